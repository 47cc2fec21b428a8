/*
 * Lists the receivables receipts and lets the user edit, delete, print or find one, or view its
 * journal entry. Unlike lists over the data module's shared datasets, this window opens its own
 * filtered dataset, which the base class needs before the window itself exists. Every action reads
 * the current row of that dataset; the amounts, the posting and the reports come from the receipt
 * and collection helpers.
 */
#include "receivables/CPC_MCXC.h"

#include "receivables/CollectionPosting.h"
#include "receivables/CollectionReceipt.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRegularExpressionValidator>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmBus_CXC::TfrmBus_CXC(data::Dataset& collections, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Recibo"), QStringLiteral("ID. Recibo:"),
                       collections, QStringLiteral("ID_REC"), CodeSearchWindow::Kind::Int32,
                       parent) {
    setObjectName(QStringLiteral("frmBus_CXC"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts 1 to 999999999: a first digit from 1 to 9, then at most eight more. This keeps the
    // id within a 32-bit integer, whose limit is 2147483647, and rules out zero and leading zeros.
    // The text box is the validator's parent and deletes it.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

namespace {

// The list's own receipts of kinds 3 to 5 of this book; the list owns it.
data::Dataset& Collections(ReceivablesContext main) {
    // Created without a parent because it is built while the base class is still being
    // initialised. The window's constructor has to adopt it, or it would never be freed.
    auto* recc = new data::Dataset(main.connection());
    // CCondicion is joined directly after IDC_DOC, so it has to supply the operator as well as the
    // value.
    recc->openTable(QStringLiteral("DAT_REC"),
                    {.filter = QStringLiteral("TIP_REC>=3 AND IDC_DOC") +
                               ReceivablesParameters::read(main.connection()).CCondicion()});
    // Receipts hold only the customer's id; the name shown in the list is looked up in DAT_CLT.
    // The field must exist before the list's columns are set up.
    recc->addLookupField(QStringLiteral("NOM_CLT"), {QStringLiteral("COD_CLT")},
                         *main.data().DAT_CLT, {QStringLiteral("ID_CLT")},
                         QStringLiteral("NOM_CLT"));
    return *recc;
}

} // namespace

TfrmMan_CXC::TfrmMan_CXC(ReceivablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cuentas por Cobrar"), Collections(main),
                 {{"ID_REC", "Recibo No.", 70},
                  {"FCH_REC", "Fecha", 80, data::DisplayFormat::Date},
                  {"COD_CLT", "Cliente No.", 70},
                  {"NOM_CLT", "Nombre", 220},
                  {"MNT_REC", "Monto", 100, data::DisplayFormat::Money}},
                 parent),
      main_(main) {
    // Takes over the dataset made by Collections, so it is deleted together with the window.
    dataset().setParent(this);
    setObjectName(QStringLiteral("frmMan_CXC"));
    setClientSize(620, 380);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    // The action is kept because the journal view is handed it along with the list.
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    useBottomButtonsRule();
}

TfrmMan_RecC* TfrmMan_CXC::cmdEditarClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty()) {
        ui::error(QStringLiteral("No hay Cuentas por Cobrar para EDITAR"), this);
        return nullptr;
    }
    data::Connection& db = main_.connection();
    const int id = rec.field("ID_REC").asInt();
    const int kind = rec.field("TIP_REC").asInt();
    const int currency = rec.field("COD_MND").asInt();
    const double rate = rec.field("TDC2_REC").asDouble();
    const int debtCurrency = AppliedCurrency(db, id, currency);
    // Both amounts count as the receipt's own: what was collected and the discount given with it.
    const Money own = rec.field("MNT_REC").asMoney() + rec.field("MNT_RPD").asMoney();
    // What it may reach: its own amount and what is still owed besides.
    const Money bound =
        CollectionBound(db, kind, rec.field("COD_DOC").asInt(), currency, rate, debtCurrency, id);
    // For kind 5 the bound is used as it stands, being taken to include the receipt's own amount
    // already; for the other kinds that amount is added. With 300 of its own and a bound of 200, a
    // receipt of kind 3 or 4 may reach 500, one of kind 5 only 200.
    const Money maximum = kind == 5 ? bound : own + bound;
    // The limit and the debt's currency are worked out from the stored row before editing starts,
    // and are captured by value so the editor gets those figures.
    return editCurrentRow(QStringLiteral("Recibos"), [this, debtCurrency, maximum] {
        return new TfrmMan_RecC(main_, dataset(), debtCurrency, maximum);
    });
}

void TfrmMan_CXC::cmdEliminarClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty()) {
        ui::error(QStringLiteral("No hay Cuentas por Cobrar para ELIMINAR"), this);
        return;
    }
    // The id is copied into the lambda before the deletion begins. ByRemovals leaves the removal
    // of the row to DeleteCollection, which deals with the whole collection and not just its line
    // in the list.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que desea eliminar este Abono"),
        [id = rec.field("ID_REC").asInt()](data::Connection& db) { DeleteCollection(db, id); },
        RowRemoval::ByRemovals);
}

void TfrmMan_CXC::cmdImprimirClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty()) {
        ui::error(QStringLiteral("No hay Cuentas por Cobrar para IMPRIMIR"), this);
        return;
    }
    // The last argument is true only when the receipt carries a discount, that is, when MNT_RPD is
    // above zero.
    ReceiptReport(main_, rec.field("ID_REC").asInt(), rec.field("MNT_RPD").asMoney() > Money())
        .engine->preview(this);
}

TfrmBus_CXC* TfrmMan_CXC::Buscar1Click() {
    auto* search = new TfrmBus_CXC(dataset());
    openChild(search);
    return search;
}

// The first text answers an empty list, the second a receipt without an entry, and the third
// begins the title of the view. ID_REC is the column that identifies the receipt.
TfrmCon_DROG* TfrmMan_CXC::EntradadeDiario1Click() {
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_REC"), EntradadeDiario1,
        {QStringLiteral("No hay Cuentas por Cobrar para Ver su Entrada de Diario"),
         QStringLiteral("Esta Cuenta por Cobrar no tiene Entrada de Diario"),
         QStringLiteral("Cuentas por Cobrar - Recibo No.: ")},
        main_.programFolder());
}

} // namespace tallora::receivables

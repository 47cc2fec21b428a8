/*
 * Enters and lists the deposits a card company makes for card sales. The editor and the list work
 * on the same dataset, the data module's DAT_DPT: the list opens the editor over its current row,
 * and a new row is put in insert state before the editor is made. On a save, checkRecord tests the
 * row, beforePost hands it to PostCardDeposit, which writes the documents that hang on it, and
 * mirrorCopy makes the twin. Later the entry number in COD_DRO leads back to the card company's
 * invoice, for the number check and for the removal.
 */
#include "bank/BAN_MDPT2.h"

#include "bank/BAN_MNCB2.h"
#include "bank/DAT_BAN.h"
#include "bank/Deposits.h"
#include "common/DocumentDelete.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "services/journalview/GEN_CDRO.h"
#include "services/payments/PurchaseInvoice.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

// An amount box, right-aligned in money format and bound to `column`. The name goes through
// fromLatin1, so it has to be plain column text that lives as long as the call.
ui::LineEdit* MoneyBox(data::Dataset& ds, const char* column) {
    auto* edit = new ui::LineEdit;
    edit->setDisplayFormat(data::DisplayFormat::Money);
    edit->setAlignment(Qt::AlignRight);
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

} // namespace

// The base class gets DAT_DPT and its key column, and dataset() then gives that same table to the
// rest of the window. The boxes are bound straight to its columns, so what is typed reaches the
// current row without a copying step at the save.
TfrmMan_DPT2::TfrmMan_DPT2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_DPT, QStringLiteral("ID_DPT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_DPT2"));
    setWindowTitle(QStringLiteral("Deposito Tarjetas Cr"));
    setFixedClientSize(560, 520);
    TBan_Dat& data = main.data();
    data::Dataset& dpt = dataset();
    suppliers_ = std::make_unique<data::Dataset>(main.connection());
    // The supplier combo offers suppliers of COD_TPV 4 and no others. The list is a member, so it
    // lives as long as the window whose combo is given it.
    suppliers_->openQuery(QStringLiteral(
        "SELECT ID_PVD, NOM_PVD, DCL_PVD FROM DAT_PVD WHERE COD_TPV = 4 ORDER BY NOM_PVD"));

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dpt, "FCH_DPT");
    txtFecha->setFixedWidth(90);
    // The two account combos show the same DAT_CBN by name and by number and are bound to the same
    // COD_CBN, so a choice in either one sets the one account of the deposit.
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(dpt, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(dpt, "COD_CBN");
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(dpt, "NDPO_DPT");
    cbxProveedor = new ui::LookupCombo;
    cbxProveedor->setObjectName(QStringLiteral("cbxProveedor"));
    cbxProveedor->setList(*suppliers_, "ID_PVD", "NOM_PVD");
    cbxProveedor->bind(dpt, "COD_PVD");
    txtNumFactura = new ui::LineEdit;
    txtNumFactura->setObjectName(QStringLiteral("txtNumFactura"));
    txtNumFactura->bind(dpt, "NFAC_DPT");
    txtNumerodeCF = new ui::LineEdit;
    txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
    txtNumerodeCF->setUpperCase(true);
    txtNumerodeCF->bind(dpt, "NCF_DPT");
    txtMonto = MoneyBox(dpt, "MNT_DPT");
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtCargos = MoneyBox(dpt, "DYC_DPT");
    txtCargos->setObjectName(QStringLiteral("txtCargos"));
    txtITBIS = MoneyBox(dpt, "IMP_DPT");
    txtITBIS->setObjectName(QStringLiteral("txtITBIS"));
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(dpt, "COD_MND");
    // Shown but never chosen here: followAccount sets COD_MND from the bank account, and a
    // currency picked by hand could disagree with it.
    cbxMoneda->setEnabled(false);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(dpt, "NOT_DPT");
    memNotas->setFixedHeight(60);
    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(dpt, "ID_DPT");
    txtCodigo->setReadOnly(true);
    // The key is for reading, so neither the Tab key nor a click stops on it.
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtCodigo->setFixedWidth(90);

    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Proveedor:"), cbxProveedor);
    fields()->addRow(QStringLiteral("Num. Factura"), txtNumFactura);
    fields()->addRow(QStringLiteral("Numero de C.F.:"), txtNumerodeCF);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Cargos:"), txtCargos);
    fields()->addRow(QStringLiteral("ITBIS Retenido:"), txtITBIS);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);

    // Both combos have to lead to followAccount, or an account picked through one of them would
    // leave the old currency on screen until the save.
    connect(cbxNombreCta, &ui::LookupCombo::keyChosen, this, &TfrmMan_DPT2::followAccount);
    connect(cbxNoCuenta, &ui::LookupCombo::keyChosen, this, &TfrmMan_DPT2::followAccount);
}

TfrmMan_DPT2::~TfrmMan_DPT2() = default;

// Reads the currency of the row's COD_CBN from the database and puts it in COD_MND. Without an
// account the query is asked for account 0. Runs when an account is picked and once more at the
// end of checkRecord.
void TfrmMan_DPT2::followAccount() {
    data::Dataset& dpt = dataset();
    // The row can be written only in insert or edit state; in any other the currency stays as
    // stored.
    if (!dpt.isEditing())
        return;
    dpt.setValue("COD_MND",
                 main_.connection()
                     .scalar(QStringLiteral("SELECT COD_MND FROM DAT_CBN WHERE ID_CBN = ?"),
                             {dpt.field("COD_CBN").asInt()})
                     .toInt());
}

// Tests run in a fixed order and stop at the first refusal, so the user sees one message at a
// time. The cheap tests on the row come first, and the number is looked up in the invoices only
// once a supplier and a number are known.
bool TfrmMan_DPT2::checkRecord() {
    data::Dataset& dpt = dataset();
    // Shows the message and gives false, so that a test can refuse in a single return.
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (dpt.field("COD_PVD").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Nombre del Proveedor"));
    // A new deposit starts with invoice number 0, so this refuses both an untouched box and a
    // negative number.
    if (dpt.field("NFAC_DPT").asInt() < 1)
        return refuse(QStringLiteral("Tiene que especificar el Numero de Factura"));
    // Trimmed, so that a number of nothing but spaces counts as missing.
    const QString ncf = dpt.field("NCF_DPT").asString().trimmed();
    if (ncf.isEmpty())
        return refuse(QStringLiteral("Tiene que introducir el Numero de Comprobante Fiscal"));
    // The card company issues one number once: among its invoices, this one's excepted.
    const bool taken =
        main_.connection()
            .scalar(QStringLiteral("SELECT 1 FROM DAT_FDC WHERE COD_PVD = ? AND NCF_FDC = ? AND "
                                   "ID_FDC <> ? LIMIT 1"),
                    {dpt.field("COD_PVD").asInt(), ncf,
                     CardDepositInvoice(main_.connection(), dpt.field("COD_DRO").asInt())})
            .isValid();
    // The format rules and the duplicate answer are judged together; an empty text means the
    // number is accepted.
    const QString refusal = TypedFiscalNumberRefusal(ncf, taken);
    if (!refusal.isEmpty())
        return refuse(refusal);
    // Only negative amounts are refused one by one, so charges or tax of 0 pass. The net is tested
    // last: 1,000.00 less 30.00 and 20.00 leaves 950.00 and passes, while 100.00 less 80.00 and
    // 30.00 leaves -10.00 and is refused. A net of exactly 0 passes.
    const Money gross = dpt.field("MNT_DPT").asMoney();
    const Money charges = dpt.field("DYC_DPT").asMoney();
    const Money tax = dpt.field("IMP_DPT").asMoney();
    if (gross.isNegative())
        return refuse(QStringLiteral("Tiene que introducir el Monto a Depositar"));
    if (charges.isNegative())
        return refuse(QStringLiteral("Tiene que introducir los Cargos"));
    if (tax.isNegative())
        return refuse(QStringLiteral("Tiene que introducir el ITBIS"));
    // Without an account the net would reach no bank ledger.
    if (dpt.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // A negative net would be a deposit taking money out of the account.
    if ((gross - charges - tax).isNegative())
        return refuse(
            QStringLiteral("Los Cargos y el ITBIS no pueden ser mayores que el Monto a Depositar"));
    // Taken again just before the save, so the stored currency is the account's own even if it
    // changed since the account was picked.
    followAccount();
    return true;
}

// New and stored deposits take the same path: the state is not used here, and PostCardDeposit gets
// the row itself.
void TfrmMan_DPT2::beforePost(data::DatasetState) {
    // What it writes first: the card deposit's post then stores its entry.
    PostCardDeposit(connection(), dataset());
}

// Unlike the post, the twin needs to know whether the row was new or edited, so the state is
// passed on. The key that comes back goes to keepTwinKey.
void TfrmMan_DPT2::mirrorCopy(int id, data::DatasetState state) {
    keepTwinKey(MirrorCardDeposit(connection(), id, state));
}

// A row still in insert or edit state at this point was not saved, so it is cancelled; otherwise
// the shared DAT_DPT would stay in that state after the window is gone. Errors are reported
// inside, since an exception must not leave a Qt event handler, and the base class still gets the
// event afterwards.
void TfrmMan_DPT2::closeEvent(QCloseEvent* event) {
    ui::runReportingErrors([this] {
        if (dataset().isEditing())
            dataset().cancel();
    });
    EditWindow::closeEvent(event);
}

// The list reads the same DAT_DPT that the editor writes. Supplier and currency are shown from
// PVD_DPT and MND_DPT, while the editor binds the codes COD_PVD and COD_MND.
TfrmMan_DPT::TfrmMan_DPT(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Deposito Tarjetas Cr"), *main.data().DAT_DPT,
                 {{"ID_DPT", "Codigo", 50},
                  {"FCH_DPT", "Fecha", 80, data::DisplayFormat::Date},
                  {"PVD_DPT", "Proveedor", 160},
                  {"NFAC_DPT", "Num. Factura", 80},
                  {"NCF_DPT", "Num. de Comp. Fiscal", 140},
                  {"MNT_DPT", "Monto", 100, data::DisplayFormat::Money},
                  {"DYC_DPT", "Cargos", 90, data::DisplayFormat::Money},
                  {"IMP_DPT", "ITBIS", 90, data::DisplayFormat::Money},
                  {"MND_DPT", "Moneda", 60},
                  {"TDC_DPT", "Tasa de Cambio", 80},
                  {"TDC2_DPT", "Tasa de Cambio 2", 80},
                  {"NOT_DPT", "Notas", 160}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DPT"));
    setClientSize(780, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_DPT::EntradadeDiario1Click);
    useBottomButtonsRule();
}

// Returns the editor opened over the current row, or null when the list is empty. The window is
// made inside the lambda, so editCurrentRow decides when that happens.
TfrmMan_DPT2* TfrmMan_DPT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Entradas para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Entradas - Edicion"),
                          [this] { return new TfrmMan_DPT2(main_); });
}

// Refuses on an empty list or when the card company's invoice has foreign applications, then asks,
// then removes the deposit with what was posted for it. The invoice is found through the entry
// number, as in the editor's checkRecord.
void TfrmMan_DPT::cmdEliminarClick() {
    data::Dataset& dpt = dataset();
    // The keys are read up front, and as 0 on an empty list, where there is no current row to read
    // them from.
    const bool empty = dpt.isEmpty();
    const int id = empty ? 0 : dpt.field("ID_DPT").asInt();
    const int entry = empty ? 0 : dpt.field("COD_DRO").asInt();
    // The refusal tests capture by reference and so must run before this method returns. The
    // removal captures id and entry by value, so it still names the right deposit if the current
    // row moves. RemoveCardDeposit takes the deposit's own row too, which removalsDeleteRow tells
    // the caller.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Entradas para ELIMINAR"),
                       DocumentDelete::Shown::AsError},
                      {[&] {
                           return HasForeignApplications(
                               main_.connection(), CardDepositInvoice(main_.connection(), entry));
                       },
                       QStringLiteral("Esta Entrada no se puede eliminar, porque\r\ntiene Pagos "
                                      "registrados."),
                       DocumentDelete::Shown::AsError}},
         .question = QStringLiteral("Esta seguro que quiere eleminar esta Entrada?"),
         .removals = [=](data::Connection& c) { RemoveCardDeposit(c, id, entry); },
         .removalsDeleteRow = true});
}

// Opens a search by deposit key over the list's own dataset, as a child window of the list.
void TfrmMan_DPT::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Deposito Tarjetas Cr"),
                                        QStringLiteral("ID. Entrada:"), dataset(),
                                        QStringLiteral("ID_DPT"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_DPT"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts 1 to 999999999: no leading zero and at most nine digits, which fits a 32-bit
    // integer, whose limit is 2147483647.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

// Opens the journal entry of the current deposit. The texts cover an empty list, a deposit without
// an entry and the heading put before the deposit's number.
void TfrmMan_DPT::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_DPT"), EntradadeDiario1,
                         {QStringLiteral("No hay Depositos para Ver su Entrada de Diario"),
                          QStringLiteral("Este Deposito no tiene Entrada de Diario"),
                          QStringLiteral("Deposito Tarjeta Cr ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank

/*
 * Runs the list window for customer discounts, showing the shared DAT_RPD dataset and tying the
 * actions on its current row to buttons and a popup menu. Editing and deleting pass the same
 * gates: both are refused while the dataset is being edited, when it is empty, or when the row has
 * SIS_RPD set to 1. An edit first works out how large the discount may be and hands that bound to
 * TfrmMan_RPD2, while a deletion leaves the database work to DeleteDiscount. Searching and the
 * journal entry view are given that same dataset.
 */
#include "receivables/CPC_MRPD.h"

#include "receivables/CPC_BRPD.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MRPD2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/DiscountPosting.h"
#include "services/debts/CustomerDebt.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_RPD::TfrmMan_RPD(TfrmMen_CPC& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Decuentos Cuentas por Cobrar"),
                 *main.data().DAT_RPD,
                 {{"ID_RPD", "Descuento No.", 80},
                  {"COD_FAC", "Factura", 70},
                  {"FCH_RPD", "Fecha", 80, data::DisplayFormat::Date},
                  {"NOM_CLT", "Cliente", 200},
                  {"MNT_RPD", "Monto", 100, data::DisplayFormat::Money},
                  {"MND_RPD", "Moneda", 60},
                  {"CCT_RPD", "Concepto", 250}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_RPD"));
    grdDatos->setObjectName(QStringLiteral("grdDecuentos"));
    setClientSize(640, 360);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [] {});
    cmdImprimir->setEnabled(false);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    useBottomButtonsRule(74, 68, 88);
}

TfrmMan_RPD2* TfrmMan_RPD::cmdEditarClick() {
    data::Dataset& rpd = dataset();
    // A new discount is open on the shared row: it is left alone.
    if (rpd.isEditing())
        return nullptr;
    if (rpd.isEmpty()) {
        ui::error(QStringLiteral("No hay Decuentos Cuentas por Cobrar para EDITAR"), this);
        return nullptr;
    }
    if (rpd.field("SIS_RPD").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Decuentos Cuentas por Cobrar del Sistema no se Puede "
                                 "EDITAR"),
                  this);
        return nullptr;
    }
    data::Connection& db = main_.connection();
    // What the invoice still owes, and what this discount already forgave of it.
    const QVariant open = db.scalar(
        QStringLiteral("SELECT ") + ReceivableBalance().sql +
            QStringLiteral(" FROM DAT_FAC INNER JOIN FAC_CXC ON FAC_CXC.COD_FAC = DAT_FAC.ID_FAC "
                           "WHERE DAT_FAC.ID_FAC = ? AND DAT_FAC.EST_FAC = 'PC'"),
        {rpd.field("COD_FAC").asInt()});
    // COD_DRO links a discount to its applications. The extra test for a value above 0 keeps a
    // discount without an entry from picking up rows that also carry 0 there. COALESCE turns no
    // match into 0, so `own` can be parsed without a null check.
    const QVariant own =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(MNT_ABN), 0) FROM CXC_ABN WHERE COD_DRO = ? "
                                 "AND COD_DRO > 0"),
                  {rpd.field("COD_DRO").asInt()});
    // The bound puts back what this discount took off. If the invoice still owes 300.00 and the
    // discount forgave 50.00, up to 350.00 is allowed. An invoice that is no longer 'PC' gives a
    // null `open`, counted as zero, so only the discount's own amount is left as the bound.
    const Money balance =
        (open.isNull() ? Money() : Money::parse(open.toString())) + Money::parse(own.toString());
    return editCurrentRow(QStringLiteral("Decuentos Cuentas por Cobrar - Edicion"),
                          [&] { return new TfrmMan_RPD2(main_, balance, TfrmMan_RPD2::FromList); });
}

void TfrmMan_RPD::cmdEliminarClick() {
    data::Dataset& rpd = dataset();
    if (rpd.isEditing())
        return;
    if (rpd.isEmpty()) {
        ui::error(QStringLiteral("No hay Decuentos Cuentas por Cobrar para ELIMINAR"), this);
        return;
    }
    if (rpd.field("SIS_RPD").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Decuento Cuentas por Cobrar del Sistema no se Puede "
                                 "ELIMINAR"),
                  this);
        return;
    }
    // The id is copied into the lambda when it is built, so the removal does not depend on which
    // row is current when it runs.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar este Decuento?"),
        [id = rpd.field("ID_RPD").asInt()](data::Connection& db) { DeleteDiscount(db, id); },
        RowRemoval::ByRemovals);
}

TfrmBus_RPD* TfrmMan_RPD::Buscar1Click() {
    auto* search = new TfrmBus_RPD(*this, dataset());
    search->setOpenedBy(Buscar1);
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_RPD::EntradadeDiario1Click() {
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_RPD"), EntradadeDiario1,
        {QStringLiteral("No hay Decuentos Cuentas por Cobrar para Ver su Entrada de Diario"),
         QStringLiteral("Este Decuento no tiene Entrada de Diario"),
         QStringLiteral("Decuento No.: ")},
        main_.Wdir);
}

} // namespace tallora::receivables

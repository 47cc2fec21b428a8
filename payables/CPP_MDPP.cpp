/*
 * Lists the discounts on supplier invoices and lets the user edit, delete or search them and open
 * their journal entry. The list works on the data module's DAT_DPP, which gets its lookup fields
 * before the grid is built on them. Editing and deleting first refuse an empty list and then a
 * discount with SIS_DPP 1. Editing also works out the highest amount the discount may have and
 * hands it to TfrmMan_DPP2, while deletion passes the discount's ID to DeleteDiscount.
 */
#include "payables/CPP_MDPP.h"

#include "payables/CPP_BDPP.h"
#include "payables/CPP_MDPP2.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::payables {

using namespace tallora;

namespace {

// The list shows the invoice by its number, the supplier and currency by name.
data::Dataset& WithDisplayFields(TCPP_Dat& data) {
    data::Dataset& dpp = *data.DAT_DPP;
    auto add = [&](const char* name, const char* key, data::Dataset& lookup, const char* lookupKey,
                   const char* result) {
        // The dataset belongs to the data module and not to this window, so the fields may already
        // be there from an earlier opening. The test keeps them from being added twice;
        // TfrmMan_DPP2 tests PVD_DPP in the same way.
        if (!dpp.hasField(QString::fromLatin1(name)))
            dpp.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, lookup,
                               {QString::fromLatin1(lookupKey)}, QString::fromLatin1(result));
    };
    // Read as: take COD_FDC, find the DAT_FDC row whose ID_FDC equals it, and show that row's
    // NFAC_FDC.
    add("NFAC_DPP", "COD_FDC", *data.DAT_FDC, "ID_FDC", "NFAC_FDC");
    add("PVD_DPP", "COD_PVD", *data.DAT_PVD, "ID_PVD", "NOM_PVD");
    add("MND_DPP", "COD_MND", *data.DAT_MND, "ID_MND", "DSC_MND");
    return dpp;
}

} // namespace

// WithDisplayFields is called as an argument of the base constructor, so the lookup fields exist
// before ListWindow receives the columns that name them.
TfrmMan_DPP::TfrmMan_DPP(PayablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Descuentos Cuentas por Pagar"),
                 WithDisplayFields(main.data()),
                 {{"ID_DPP", "Descuento No.", 80},
                  {"NFAC_DPP", "Factura", 80},
                  {"FCH_DPP", "Fecha", 80},
                  {"PVD_DPP", "Proveedor", 200},
                  {"MNT_DPP", "Monto", 100},
                  {"MND_DPP", "Moneda", 60},
                  {"CCT_DPP", "Concepto", 250}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DPP"));
    setClientSize(720, 380);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [] {});
    cmdImprimir->setEnabled(false);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    // "&Imprimir", "&Editar" and "E&liminar" 250, 169 and 88 pixels from the right.
    useBottomButtonsRule(74, 68, 88);
}

TfrmMan_DPP2* TfrmMan_DPP::cmdEditarClick() {
    data::Dataset& dpp = dataset();
    if (dpp.isEmpty()) {
        ui::error(QStringLiteral("No hay Descuentos Cuentas por Pagar para EDITAR"), this);
        return nullptr;
    }
    if (dpp.field("SIS_DPP").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Descuentos Cuentas por Pagar del Sistema no se Puede "
                                 "EDITAR"),
                  this);
        return nullptr;
    }
    // What it may cover: the invoice's open balance and its own amount.
    data::Connection& db = main_.connection();
    // A result of 0 or less counts as no payable, and the limit is then just the discount's own
    // amount.
    const int payable = PayableOf(db, dpp.field("COD_FDC").asInt());
    // The discount's own amount is added back because the open balance no longer contains it. An
    // open balance of 900 and a discount of 100 give a limit of 1000. On an invoice settled down
    // to 0, the same discount would otherwise exceed its limit and even a change to its concept
    // would be refused.
    const data::Money debt = (payable > 0 ? PayableBalance(db, payable) : data::Money()) +
                             dpp.field("MNT_DPP").asMoney();
    // The limit is copied into the lambda, so the edit window works with the balance as it was on
    // opening.
    return editCurrentRow(QStringLiteral("Descuentos Cuentas por Pagar - Edicion"),
                          [this, debt] { return new TfrmMan_DPP2(main_, debt); });
}

void TfrmMan_DPP::cmdEliminarClick() {
    data::Dataset& dpp = dataset();
    if (dpp.isEmpty()) {
        ui::error(QStringLiteral("No hay Descuentos Cuentas por Pagar para ELIMINAR"), this);
        return;
    }
    // This refusal comes before the confirmation question, so the user is not asked about a
    // discount that cannot be deleted here.
    if (dpp.field("SIS_DPP").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Decuento Cuentas por Pagar del Sistema no se Puede "
                                 "ELIMINAR"),
                  this);
        return;
    }
    // As with the payments, the ID is taken before the deletion starts and does not depend on
    // where the list stands afterwards.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar este Descuento?"),
        [id = dpp.field("ID_DPP").asInt()](data::Connection& db) { DeleteDiscount(db, id); },
        RowRemoval::ByRemovals);
}

TfrmBus_DPP* TfrmMan_DPP::BuscarClick() {
    // The search gets the list's own dataset and not a separate query, so both windows work on the
    // same rows.
    auto* search = new TfrmBus_DPP(main_, dataset());
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_DPP::EntradadeDiario1Click() {
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_DPP"), EntradadeDiario1,
        {QStringLiteral("No hay Descuentos Cuentas por Pagar para Ver su Entrada de Diario"),
         QStringLiteral("Este Decuento no tiene Entrada de Diario"),
         QStringLiteral("Decuento No.: ")},
        main_.programFolder());
}

} // namespace tallora::payables

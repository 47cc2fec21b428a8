/*
 * Drives the list of supplier invoices, where a user edits, deletes, prints or looks up a
 * purchase. Its actions work on the current row of DAT_FDC, the dataset that the main window's
 * data holds and the invoice window edits too. Edit and delete first need a list that is not empty
 * and then the approval of ownInvoice, which turns away system invoices and those tied to a stock
 * entry. Delete also stops at payments already applied. Printing goes through the main window, and
 * the journal entry through a shared service.
 */
#include "payables/CPP_MFDC.h"

#include "payables/CPP_BFDC.h"
#include "payables/CPP_MEN.h"
#include "payables/CPP_MFDC2.h"
#include "payables/DAT_CPP.h"
#include "services/journalview/GEN_CDRO.h"
#include "services/payments/PurchaseInvoice.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::payables {

using namespace tallora;

// The main window is kept by reference and must outlive this list. EntradadeDiario1 is stored as a
// member because its handler passes the action on to the journal view.
TfrmMan_FDC::TfrmMan_FDC(TfrmMen_CPP& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Factura de Compras y Gastos"),
                 *main.data().DAT_FDC,
                 {{"ID_FDC", "Codigo", 55},
                  {"FCH_FDC", "Fecha", 80, data::DisplayFormat::Date},
                  {"NFAC_FDC", "Num. Factura", 80},
                  {"PVD_FDC", "Proveedor", 200},
                  {"CND_FDC", "Condiciones", 100},
                  {"NCF_FDC", "Num. de Comp. Fiscal", 150},
                  {"NCF2_FDC", "Num. de Comp. Fiscal Modificado", 150},
                  {"CLF_FDC", "Clasificacion", 90},
                  {"STOT_FDC", "Sub-Total", 100, data::DisplayFormat::Money},
                  {"IMP_FDC", "ITBIS", 90, data::DisplayFormat::Money},
                  {"IMP2_FDC", "ITBIS Retenido", 90, data::DisplayFormat::Money},
                  {"TOT_FDC", "Total", 100, data::DisplayFormat::Money},
                  {"NOT_FDC", "Notas", 200},
                  {"EST_FDC", "Estado", 50}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_FDC"));
    setClientSize(760, 420);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* view = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = view->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    useBottomButtonsRule();
}

// Returns true when both tests pass. A SIS_FDC of 1 is refused first, before the database is asked
// about stock entries.
bool TfrmMan_FDC::ownInvoice(const QString& systemText, const QString& stockText) {
    data::Dataset& fdc = dataset();
    if (fdc.field("SIS_FDC").asInt() == 1) {
        ui::info(systemText, this);
        return false;
    }
    // A stock entry on the same entry; an invoice without entry has none to share.
    const int entry = fdc.field("COD_DRO").asInt();
    // The test for an entry above 0 keeps an invoice without one from matching stock rows whose
    // COD_DRO is also 0.
    if (entry > 0 &&
        main_.connection()
            .scalar(QStringLiteral("SELECT 1 FROM DAT_EPT WHERE COD_DRO = ? LIMIT 1"), {entry})
            .isValid()) {
        ui::error(stockText, this);
        return false;
    }
    return true;
}

// The empty test comes first because ownInvoice reads fields of the current row.
TfrmMan_FDC2* TfrmMan_FDC::cmdEditarClick() {
    data::Dataset& fdc = dataset();
    if (fdc.isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas de Compras y Gastos para EDITAR"), this);
        return nullptr;
    }
    if (!ownInvoice(QStringLiteral("Esta es una Facturas de Compras y Gastos del Sistema y no se "
                                   "puede EDITAR"),
                    QStringLiteral("Este Factura no se puede EDITAR, porque\r\nviene de una "
                                   "Entrada de Inventario")))
        return nullptr;
    // The editor is built on the same dataset as this list, so fdc still reads the invoice being
    // edited when the terms are tested below.
    auto* editor = editCurrentRow(QStringLiteral("Factura de Compras y Gastos - Edicion"),
                                  [this] { return new TfrmMan_FDC2(main_); });
    // A credit invoice already paid keeps its terms.
    if (fdc.field("EST_FDC").asString() == QLatin1String("PG") && fdc.field("COD_CND").asInt() != 1)
        editor->cbxCondiciones->setEnabled(false);
    return editor;
}

// Goes from the cheapest refusal to the costliest: empty list, foreign invoice, applied payments,
// and last the user's confirmation.
void TfrmMan_FDC::cmdEliminarClick() {
    data::Dataset& fdc = dataset();
    if (fdc.isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas de Compras y Gastos para ELIMINAR"), this);
        return;
    }
    if (!ownInvoice(QStringLiteral("No se puede eliminar una Facturas de Compras y Gastos del "
                                   "Sistema"),
                    QStringLiteral("Este Factura no se puede eliminar, porque\r\nviene de una "
                                   "Entrada de Inventario")))
        return;
    data::Connection& db = main_.connection();
    // The key is copied out before the deletion starts, and the callback below captures that copy,
    // so it does not depend on the row staying current.
    const int id = fdc.field("ID_FDC").asInt();
    if (HasForeignApplications(db, id)) {
        ui::error(QStringLiteral("Este Factura no se puede eliminar, porque\r\ntiene Pagos "
                                 "registrados."),
                  this);
        return;
    }
    // CXC_EMP is read again when the deletion reports success; a refused or cancelled one leaves
    // it as it was.
    if (deleteCurrentRow(
            QStringLiteral("Esta seguro que quiere eleminar esta Factura de Compras y Gastos?"),
            [id](data::Connection& c) { DeletePurchaseInvoice(c, id); }, RowRemoval::ByRemovals))
        main_.data().CXC_EMP->requery();
}

// Passes the key, not the row: the main window builds the report from the invoice number.
void TfrmMan_FDC::cmdImprimirClick() {
    data::Dataset& fdc = dataset();
    if (fdc.isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas de Compras y Gastos para IMPRIMIRR"), this);
        return;
    }
    main_.printInvoice(fdc.field("ID_FDC").asInt());
}

void TfrmMan_FDC::BuscarClick() {
    openChild(new TfrmBus_FDC(dataset()));
}

// The three texts are, in order, the message for an empty list, the message for an invoice without
// entry, and the start of a title that the invoice number completes.
TfrmCon_DROG* TfrmMan_FDC::EntradadeDiario1Click() {
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_FDC"), EntradadeDiario1,
        {QStringLiteral("No hay Facturas de Compras y Gastos para Ver su Entrada de Diario"),
         QStringLiteral("Esta Factura de Compras y Gastos no tiene Entrada de Diario"),
         QStringLiteral("Factura de Compras y Gastos ID#: ")},
        main_.Wdir);
}

} // namespace tallora::payables

/*
 * Lists the stored returns to suppliers and starts the work on one of them: edit, delete, print or
 * search. The edit, delete and print commands act on the current row of the data module's DAT_DVP,
 * the same dataset the return window edits, and stop with a message when the list is empty. Other
 * windows come in through OpenReturnInEdit, which opens the list, moves it to the wanted return
 * and then runs the same edit command as the button.
 */
#include "payables/CPP_MDVP.h"

#include "payables/CPP_BDVP.h"
#include "payables/CPP_MDVP2.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "payables/returns/SupplierReturn.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_DVP::TfrmMan_DVP(TfrmMen_CPP& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Devoluciones"), *main.data().DAT_DVP,
                 {{"ID_DVP", "Codigo", 55},
                  {"FCH_DVP", "Fecha", 80, data::DisplayFormat::Date},
                  {"NFAC_DVP", "Num. Factura", 80},
                  {"PVD_DVP", "Proveedor", 200},
                  {"NCF_DVP", "Num. de Comp. Fiscal", 165},
                  {"NCF2_DVP", "Num. de Comp. Fiscal Modificado", 190},
                  {"CLF_DVP", "Clasificacion", 90},
                  {"ORG_DVP", "Origen", 90},
                  {"TPG_DVP", "Tipo de Pago", 90},
                  {"MND_DVP", "Moneda", 50},
                  {"STOT_DVP", "Sub-Total", 100, data::DisplayFormat::Money},
                  {"IMP_DVP", "ITBIS", 90, data::DisplayFormat::Money},
                  {"IMP2_DVP", "ITBIS Retenido", 90, data::DisplayFormat::Money},
                  {"TOT_DVP", "Total", 100, data::DisplayFormat::Money},
                  {"NOT_DVP", "Notas", 200},
                  {"EST_DVP", "Estado", 50}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DVP"));
    setClientSize(760, 420);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    useBottomButtonsRule();
}

TfrmMan_DVP2* TfrmMan_DVP::cmdEditarClick() {
    data::Dataset& dvp = dataset();
    if (dvp.isEmpty()) {
        ui::info(QStringLiteral("No hay Devoluciones para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Devoluciones - Edicion"),
                          [this] { return new TfrmMan_DVP2(main_); });
}

void TfrmMan_DVP::cmdEliminarClick() {
    data::Dataset& dvp = dataset();
    if (dvp.isEmpty()) {
        ui::info(QStringLiteral("No hay Devoluciones para ELIMINAR"), this);
        return;
    }
    // The id is captured by value while the return is still the current row, so the deletion does
    // not depend on where the dataset stands when it runs.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta Devolucion?"),
        [id = dvp.field("ID_DVP").asInt()](data::Connection& db) { DeleteSupplierReturn(db, id); },
        RowRemoval::ByRemovals);
}

void TfrmMan_DVP::cmdImprimirClick() {
    data::Dataset& dvp = dataset();
    if (dvp.isEmpty()) {
        ui::info(QStringLiteral("No hay Devoluciones para IMPRIMIR"), this);
        return;
    }
    main_.printReturn(dvp.field("ID_DVP").asInt());
}

void TfrmMan_DVP::Buscar1Click() {
    openChild(new TfrmBus_DVP(dataset()));
}

TfrmMan_DVP2* OpenReturnInEdit(TfrmMen_CPP& main, int idDvp, bool fromCreditNotes) {
    TfrmMan_DVP* list = main.Devoluciones2Click();
    // Asked before the reread and the move below, as both would take the dataset away from a row
    // still being edited.
    if (!list->isEnabled() || list->dataset().isEditing())
        return nullptr;
    list->dataset().requery();
    if (!list->dataset().locate("ID_DVP", idDvp))
        return nullptr;
    TfrmMan_DVP2* editor = list->cmdEditarClick();
    // The flag is raised only once a window exists, because closing that window is what clears it.
    // Left at 1 without one, it would make the next return closed take the list with it.
    if (editor && fromCreditNotes)
        main.FLAG_MANT_NDC = 1;
    return editor;
}

} // namespace tallora::payables

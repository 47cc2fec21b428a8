/*
 * Lists the material exits and hands the current one to its editor or to DeleteExit. The dataset
 * preparation and the columns are free functions because the paint exits' list uses them too.
 * ExitListDataset has to run before a grid shows the columns, since two of them are lookup fields
 * that it adds.
 */
#include "inventory/INV_MSPT.h"

#include "inventory/DAT_INV.h"
#include "inventory/Exits.h"
#include "inventory/FormControls.h"
#include "inventory/INV_MSPT2.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

// The dataset belongs to the data module and outlives the window, so each lookup field is added
// only when an earlier window has not done so already.
data::Dataset& ExitListDataset(TInv_Dat& data, data::Dataset& exits) {
    // The exit shows its order's reference and its worker's name.
    if (!exits.hasField(QStringLiteral("REF_ORD")))
        exits.addLookupField(QStringLiteral("REF_ORD"), {QStringLiteral("COD_ORD")}, *data.DAT_ORD,
                             {QStringLiteral("COD_ORD")}, QStringLiteral("REF_ORD"));
    if (!exits.hasField(QStringLiteral("AJR_SPT")))
        exits.addLookupField(QStringLiteral("AJR_SPT"), {QStringLiteral("COD_AJR")}, *data.DAT_AJR,
                             {QStringLiteral("ID_AJR")}, QStringLiteral("NOM_AJR"));
    // Orders and workers are read again before the exits, so that the exits' lookups meet current
    // references and names.
    data.DAT_ORD->requery();
    data.DAT_AJR->requery();
    exits.requery();
    return exits;
}

// REF_ORD and AJR_SPT are not columns of the exit itself; they exist only once ExitListDataset has
// added them.
QList<data::GridColumn> ExitListColumns() {
    return {{QStringLiteral("ID_SPT"), QStringLiteral("ID#"), 60},
            {QStringLiteral("FCH_SPT"), QStringLiteral("Fecha"), 80, data::DisplayFormat::Date},
            {QStringLiteral("REF_ORD"), QStringLiteral("Referencia (Orden)"), 260},
            {QStringLiteral("AJR_SPT"), QStringLiteral("Ajustero"), 160},
            {QStringLiteral("TOT_SPT"), QStringLiteral("Total"), 100, data::DisplayFormat::Money},
            {QStringLiteral("NOT_SPT"), QStringLiteral("Notas"), 200}};
}

// The base is built before main_, so its arguments must come from the parameter `main`.
TfrmMan_SPT::TfrmMan_SPT(InventoryContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Materia Prima - Salidas"),
                 ExitListDataset(main.data(), *main.data().DAT_SPT), ExitListColumns(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_SPT"));
    setClientSize(900, 420);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdEditarClick(); });
}

// Also reached by a double-click, so the tests for an empty list, a running edit and the user's
// permission are made here and not left to the button. Null means that no editor was opened.
TfrmMan_SPT2* TfrmMan_SPT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Salidas para EDITAR"), this);
        return nullptr;
    }
    if (dataset().isEditing() || !main_.mayDo(InventoryAction::MantenimientoSalidas))
        return nullptr;
    return editCurrentRow(QStringLiteral("Salidas - Edicion"),
                          [&] { return new TfrmMan_SPT2(main_); });
}

void TfrmMan_SPT::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Salidas para ELIMINAR"), this);
        return;
    }
    if (dataset().isEditing() || !main_.mayDo(InventoryAction::MantenimientoSalidas))
        return;
    // The number is read before the deletion starts and captured by value, so the callback does
    // not depend on which row is current when it runs.
    const int id = dataset().value(QStringLiteral("ID_SPT")).toInt();
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta Salida?"),
        [id](data::Connection& db) { DeleteExit(db, id); }, RowRemoval::ByRemovals);
}

CodeSearchWindow* TfrmMan_SPT::BuscarClick() {
    return OpenNumberSearch(*this, QStringLiteral("Buscar - Salida"), QStringLiteral("ID. Salida:"),
                            QStringLiteral("ID_SPT"), "frmBus_SPT");
}

} // namespace tallora::inventory

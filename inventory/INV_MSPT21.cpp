/*
 * Lists the paint exits with the dataset preparation and columns of the material exits' list, but
 * on DAT_SPT2 and under a permission of its own. It works on the main window itself, because it
 * keeps MOD_SPT there set for as long as it exists.
 */
#include "inventory/INV_MSPT21.h"

#include "inventory/DAT_INV.h"
#include "inventory/Exits.h"
#include "inventory/FormControls.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MSPT.h"
#include "inventory/INV_MSPT22.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

TfrmMan_SPT21::TfrmMan_SPT21(TfrmMen_Inv& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Pinturas Salidas"),
                 ExitListDataset(main.data(), *main.data().DAT_SPT2), ExitListColumns(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_SPT21"));
    setClientSize(760, 380);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdEditarClick(); });
    // Set here and cleared in the destructor. It is a plain value and not a count, so it describes
    // one such window at a time.
    main_.MOD_SPT = 1;
}

// Writes to the main window through a reference, so the main window must outlive this list.
TfrmMan_SPT21::~TfrmMan_SPT21() {
    main_.MOD_SPT = 0;
}

TfrmMan_SPT22* TfrmMan_SPT21::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Salidas para EDITAR"), this);
        return nullptr;
    }
    if (dataset().isEditing() || !main_.mayDo(InventoryAction::MantenimientoSalidasPinturas))
        return nullptr;
    // The editor is given this list's dataset, so it works on the row chosen here.
    return editCurrentRow(QStringLiteral("Salidas - Edicion"),
                          [&] { return new TfrmMan_SPT22(main_, dataset()); });
}

void TfrmMan_SPT21::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Salidas para ELIMINAR"), this);
        return;
    }
    if (!main_.mayDo(InventoryAction::MantenimientoSalidasPinturas))
        return;
    // Taken before the deletion and captured by value, so the callback deletes the exit that was
    // current at the click.
    const int id = dataset().value(QStringLiteral("ID_SPT")).toInt();
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta Salida?"),
        [id](data::Connection& db) { DeleteExit(db, id); }, RowRemoval::ByRemovals);
}

// Searches by ID_SPT, the same field the material list uses, under a window name of its own.
CodeSearchWindow* TfrmMan_SPT21::BuscarClick() {
    return OpenNumberSearch(*this, QStringLiteral("Buscar - Salida"), QStringLiteral("ID. Salida:"),
                            QStringLiteral("ID_SPT"), "frmBus_SPT2");
}

} // namespace tallora::inventory

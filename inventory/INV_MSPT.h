#pragma once
// The material exits' list TfrmMan_SPT ("Mantenimiento - Materia Prima -
// Salidas"): edit an exit in its form, delete it with its lines, stock moves
// and twin, and find one by its number ("Buscar - Salida", TfrmBus_SPT).

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

namespace tallora::inventory {

class TInv_Dat;
class TfrmMan_SPT2;

// The exits' lists (materials and paint) show the same columns: `exits`
// with its order's reference REF_ORD and its worker's name AJR_SPT.
tallora::data::Dataset& ExitListDataset(TInv_Dat& data, tallora::data::Dataset& exits);
QList<tallora::data::GridColumn> ExitListColumns();

class TfrmMan_SPT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_SPT(InventoryContext main, QWidget* parent = nullptr);

    QPushButton *cmdEditar, *cmdEliminar;

    TfrmMan_SPT2* cmdEditarClick();
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

private:
    InventoryContext main_;
};

} // namespace tallora::inventory

#pragma once
// TfrmMan_SPT21: the paint exits ("Mantenimiento - Pinturas Salidas"): edit
// (also a double-click), delete with lines, moves and twin, and "Buscar" by
// number ("Buscar - Salida"). While it is open the main window's MOD_SPT is 1.

#include "common/MaintenanceWindows.h"

namespace tallora::inventory {

class TfrmMen_Inv;
class TfrmMan_SPT22;

class TfrmMan_SPT21 : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_SPT21(TfrmMen_Inv& main, QWidget* parent = nullptr);
    ~TfrmMan_SPT21() override;

    QPushButton *cmdEditar, *cmdEliminar;

    TfrmMan_SPT22* cmdEditarClick();
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

private:
    TfrmMen_Inv& main_;
};

} // namespace tallora::inventory

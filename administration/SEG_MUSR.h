#pragma once
// TfrmMan_USR: the user list ("Mantenimiento - Usuarios"): add, edit and
// delete users, and find one by its id from the pop-up "Buscar". Who may edit
// or delete whom is decided here and again in the save (SEG_MUSR2).

#include "common/MaintenanceWindows.h"

namespace tallora::administration {

class TfrmMen_Seg;
class TfrmMan_USR2;

class TfrmMan_USR : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_USR(TfrmMen_Seg& main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the user form it opened, or null when refused.
    TfrmMan_USR2* cmdAgregarClick();
    TfrmMan_USR2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_Seg& main_;
};

} // namespace tallora::administration

#pragma once
// TfrmMan_PVD: the supplier list ("Mantenimiento - Proveedores"): add, edit and
// delete suppliers, and find one by its key from the pop-up "Buscar".

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmMen_CPP;
class TfrmMan_PVD2;

class TfrmMan_PVD : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PVD(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the supplier window it opened, or null when refused.
    TfrmMan_PVD2* cmdAgregarClick();
    TfrmMan_PVD2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_CPP& main_;
};

} // namespace tallora::payables

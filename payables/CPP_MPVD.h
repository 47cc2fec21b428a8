#pragma once
// TfrmMan_PVD: the supplier list ("Mantenimiento - Proveedores"): add, edit and
// delete suppliers, and find one by its key from the pop-up "Buscar".

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

namespace tallora::payables {

class TfrmMan_PVD2;

class TfrmMan_PVD : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PVD(PayablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the supplier window it opened, or null when refused.
    TfrmMan_PVD2* cmdAgregarClick();
    TfrmMan_PVD2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    PayablesContext main_;
};

} // namespace tallora::payables

#pragma once
// TfrmGen_DVP: the invoice a new return is made against ("Seleccionar Factura
// de Compras y Gastos"): every purchase and expense invoice. "&Seleccionar"
// starts the return with the invoice's data and accounts (at 0) in its window
// and closes the choice; "&Cancelar" opens the choice afresh.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmMen_CPP;
class TfrmMan_DVP2;

class TfrmGen_DVP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmGen_DVP(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

    // The return window it opened; null when the list is empty.
    TfrmMan_DVP2* cmdSeleccionarClick();
    // The fresh choice it opened.
    TfrmGen_DVP* cmdCancelarClick();

private:
    TfrmMen_CPP& main_;
};

} // namespace tallora::payables

#pragma once
// TfrmGen_FAC3 ("Generar - Facturas - Propietario"): the owner step of a
// blank invoice. The customers found by id or by a part of the name; the one
// chosen, or one made here with "&Crear" (the customer form with COD_ORG 31,
// which hands the saved customer back as the owner), becomes the invoice's
// owner; "&Siguiente" bills the owner and goes on to the vehicle step.
// Closed any other way, the new invoice is cancelled.

#include "common/MaintenanceWindows.h"

namespace tallora::invoicing {

class TfrmMen_FCT;
class TfrmGen_FAC4;
class TfrmMan_CLT32;

class TfrmGen_FAC3 : public ChoiceSearchWindow {
    Q_OBJECT
public:
    explicit TfrmGen_FAC3(TfrmMen_FCT& main, QWidget* parent = nullptr);

    bool Gen = false;
    QLabel* lblPropietario; // the owner chosen, by name
    QPushButton* cmdCrear;
    QPushButton* cmdSiguiente;

    TfrmMan_CLT32* cmdCrearClick();
    // Null (after "No ha Seleccionado el Propietario") without an owner.
    TfrmGen_FAC4* cmdSiguienteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showOwner();
    TfrmMen_FCT& main_;
};

} // namespace tallora::invoicing

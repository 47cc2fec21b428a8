#pragma once
// TfrmGen_RGM2: the period of a minor-expense register generated from
// petty-cash disbursements ("Seleccionar Periodo"); "&Cancelar" goes back to
// the options.

#include "accounting/registers/RegisterPeriodChoice.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RGM2;
class TfrmGen_RGM;

class TfrmGen_RGM2 : public RegisterPeriodChoice {
    Q_OBJECT
public:
    explicit TfrmGen_RGM2(TfrmMen_Con& main, QWidget* parent = nullptr);

    TfrmMan_RGM2* cmdSeleccionarClick();
    TfrmGen_RGM* cmdCancelarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting

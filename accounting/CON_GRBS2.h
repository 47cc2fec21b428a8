#pragma once
// TfrmGen_RBS2: the period of a purchase register 606 generated from the
// documents ("Seleccionar Periodo"); "&Seleccionar" opens the register form
// and runs "&Regenerar" on it, "&Cancelar" goes back to the options.

#include "accounting/registers/RegisterPeriodChoice.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS2;
class TfrmGen_RBS;

class TfrmGen_RBS2 : public RegisterPeriodChoice {
    Q_OBJECT
public:
    explicit TfrmGen_RBS2(TfrmMen_Con& main, QWidget* parent = nullptr);

    TfrmMan_RBS2* cmdSeleccionarClick();
    TfrmGen_RBS* cmdCancelarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting

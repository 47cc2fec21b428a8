#pragma once
// TfrmMan_CCGC2: picks the account of one line of a 606 class ("Cuentas -
// Añadir" or "Cuentas - Modificar"): any account of the chart, active or not,
// by its code or by name.

#include "common/MaintenanceWindows.h"

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_CCGC2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CCGC2(TfrmMen_Con& main, QWidget* parent = nullptr);

    AccountPicker* pckCuenta; // "Codigo:", "Buscar" and "Cuenta:"

    // A line dialog: posts the line into the class form's working set.
    void cmdAceptarClick() override;

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting

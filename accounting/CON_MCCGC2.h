#pragma once
// TfrmMan_CCGC2: picks the account of one line of a 606 class ("Cuentas -
// Añadir" or "Cuentas - Modificar"): any account of the chart, active or not,
// by its code or by name.

#include "ui/ChildWindow.h"

#include <QPushButton>

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_CCGC2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CCGC2(TfrmMen_Con& main, QWidget* parent = nullptr);

    AccountPicker* pckCuenta; // "Codigo:", "Buscar" and "Cuenta:"
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();
    void cmdCancelarClick() { close(); }

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting

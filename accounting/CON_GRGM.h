#pragma once
// TfrmGen_RGM: how a new minor-expense register starts ("Generacion -
// Opciones"): from a period's petty-cash disbursements or blank. Either
// option appends the new DAT_RGM row (today, this month) and closes the form;
// the menu item stays disabled until the register is done with.
// "En Base a un &Periodo" goes on to the period (TfrmGen_RGM2).

#include "accounting/registers/RegisterStart.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RGM2;

class TfrmGen_RGM : public RegisterOptions {
    Q_OBJECT
public:
    explicit TfrmGen_RGM(TfrmMen_Con& main, QWidget* parent = nullptr);

    class TfrmGen_RGM2* cmdPeriodoClick();
    TfrmMan_RGM2* cmdBlancoClick();

private:
    void appendRegister();

    TfrmMen_Con& main_;
};

// Opens the register form on the new DAT_RGM row ("Registro de Gastos
// Menores - Generar"); nullptr, the row dropped, when no fiscal number is left.
TfrmMan_RGM2* OpenNewMinorExpenseRegister(TfrmMen_Con& main);

} // namespace tallora::accounting

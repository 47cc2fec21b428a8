#pragma once
// RegisterOptions: the first of the small forms that start a register of a
// month (the minor-expense register, the purchase register 606; the sales
// register 607 starts from it too, then asks only for a year), "Generacion -
// Opciones": "Como desea generar el Registro de <name>?" with "En Base a un
// &Periodo" and "En &Blanco". The period comes next in RegisterPeriodChoice.
//
// A form derives from it, connects the buttons to its own handlers and
// appends or opens its own register.
// On ChildWindow itself: a base, of the register options forms.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;

class RegisterOptions : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    QPushButton* cmdPeriodo;
    QPushButton* cmdBlanco;

protected:
    // `registerName`: "Gastos Menores".
    RegisterOptions(const QString& objectName, const QString& registerName, QWidget* parent);
};

} // namespace tallora::accounting

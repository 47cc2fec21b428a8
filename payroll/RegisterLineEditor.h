#pragma once
// RegisterLineEditor: one line of a register of employee lines (Registers.h),
// its employee and hours or value, written to the editor's staged lines.

#include "payroll/PayrollContext.h"
#include "payroll/Registers.h"
#include "ui/ChildWindow.h"

#include <QPushButton>

namespace tallora::ui {
class LineEdit;
class LookupCombo;
} // namespace tallora::ui

namespace tallora::payroll {

// TfrmMan_ENHE2, TfrmMan_EADEM2: one line, its employee and hours or value.
class RegisterLineEditor : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    RegisterLineEditor(PayrollContext main, const RegisterKind& kind, tallora::data::Dataset& lines,
                       QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LineEdit* txtValor;
    QPushButton *cmdAceptar, *cmdCancelar;

    void cmdAceptarClick();

private:
    const RegisterKind& kind_;
    tallora::data::Dataset& lines_;
};

} // namespace tallora::payroll

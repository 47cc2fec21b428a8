#pragma once
// RegisterLineEditor: one line of a register of employee lines (Registers.h),
// its employee and hours or value, written to the editor's staged lines: a
// line dialog, whose "&Aceptar" posts the line and leaves the save to the
// register's editor.

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"
#include "payroll/Registers.h"

namespace tallora::ui {
class LineEdit;
class LookupCombo;
} // namespace tallora::ui

namespace tallora::payroll {

// TfrmMan_ENHE2, TfrmMan_EADEM2: one line, its employee and hours or value.
class RegisterLineEditor : public EditWindow {
    Q_OBJECT
public:
    RegisterLineEditor(PayrollContext main, const RegisterKind& kind, tallora::data::Dataset& lines,
                       QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LineEdit* txtValor;

    void cmdAceptarClick() override;

private:
    const RegisterKind& kind_;
    tallora::data::Dataset& lines_;
};

} // namespace tallora::payroll

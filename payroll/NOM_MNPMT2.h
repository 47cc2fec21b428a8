#pragma once
// TfrmMan_NPMT2: one row of the ISR scale of the payroll parameters
// ("Escala ISR"), opened from TfrmMan_NPMT.

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"

namespace tallora::payroll {

class TfrmMan_NPMT2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_NPMT2(PayrollContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit *txtDesde, *txtHasta, *txtISR;
    tallora::ui::CheckBox* chkFinal;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tallora::payroll

#pragma once
// TfrmMan_ANMN2: one adjustment between the books of a run ("Empleados"),
// written to the run's working set.
// On ChildWindow itself: PayrollRun writes the row, not a dataset post as EditWindow's.

#include "data/Dataset.h"
#include "payroll/PayrollRun.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::payroll {

// One adjustment between the books: a new one moves its value and recomputes
// the employee's lines; a modified one changes the row alone.
class TfrmMan_ANMN2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_ANMN2(PayrollRun& run, const RunHeader& header,
                  std::optional<PayrollRun::Adjustment> editing, std::function<void()> done,
                  QWidget* parent = nullptr);
    ~TfrmMan_ANMN2() override;

    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LookupCombo* cbxAjuste;
    tallora::ui::LineEdit* txtValor;
    QPushButton *cmdAceptar, *cmdCancelar;

    void cmdAceptarClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PayrollRun& run_;
    RunHeader header_;
    std::optional<PayrollRun::Adjustment> editing_;
    std::function<void()> done_;
    std::unique_ptr<tallora::data::Dataset> employees_, types_, row_;
};

} // namespace tallora::payroll

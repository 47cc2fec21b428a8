#pragma once
// TfrmMan_ENMN221 (book A) and TfrmMan_ENMN222 (book B): one deduction of an
// employee's line of a run ("Empleados"), opened from the line editor and
// written to the run's working set. TfrmMan_ENMN222 stays here: it is
// TfrmMan_ENMN221 opened from a book-B line, nothing more.
// On ChildWindow itself: PayrollRun writes the row, not a dataset post as EditWindow's.

#include "data/Dataset.h"
#include "payroll/PayrollRun.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QPushButton>
#include <memory>

namespace tallora::payroll {

class TfrmMan_ENMN2;

// One deduction of a line. Book A's stamps the run's month and period.
class TfrmMan_ENMN221 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_ENMN221(TfrmMan_ENMN2& line, PayrollRun& run, const RunHeader& header,
                    std::optional<PayrollRun::DeductionRow> editing, QWidget* parent = nullptr);
    ~TfrmMan_ENMN221() override;

    QComboBox* cbxDescripcion;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::LookupCombo* cbxTipodeCalculo;
    tallora::ui::LineEdit* txtValorReal;
    QPushButton *cmdAceptar, *cmdCancelar;

    void cbxTipodeCalculoClick();
    void cmdAceptarClick();

private:
    TfrmMan_ENMN2& line_;
    PayrollRun& run_;
    RunHeader header_;
    std::optional<PayrollRun::DeductionRow> editing_;
    std::unique_ptr<tallora::data::Dataset> types_, row_;
};

class TfrmMan_ENMN222 : public TfrmMan_ENMN221 {
    Q_OBJECT
public:
    using TfrmMan_ENMN221::TfrmMan_ENMN221;
};

} // namespace tallora::payroll

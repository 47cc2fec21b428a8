#pragma once
// The editors the run form opens on one row of a run ("Empleados"):
// TfrmMan_ENMN2 (book A, with contributions) and TfrmMan_ENMN22 (book B) on
// one employee's line and its deductions; TfrmMan_ENMN221 and
// TfrmMan_ENMN222 on one deduction; TfrmMan_ANMN2 on one adjustment between
// the books. They work on the run's working set only, and every amount they
// show is PayrollLine's.

#include "payroll/PayrollRun.h"
#include "ui/ChildWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <map>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class LineEdit;
class LookupCombo;
class Grid;
} // namespace tallora::ui

namespace tallora::payroll {

class TfrmMan_ENMN221;

class TfrmMan_ENMN2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // The line of `employee` in `book` (0: a new line, its employee chosen
    // here); `header` gives the deductions' month and period; `done` runs
    // when the editor closes (the run form rebuilds its journal lines).
    TfrmMan_ENMN2(PayrollRun& run, Book book, int employee, const RunHeader& header,
                  std::function<void()> done, QWidget* parent = nullptr);
    ~TfrmMan_ENMN2() override;

    tallora::ui::LookupCombo* cbxEmpleado;
    // The amount boxes by column (PNB_EMP, NHE_EMP, ...).
    std::map<QString, tallora::ui::LineEdit*> boxes;
    tallora::ui::Grid* grdDeducciones;
    QPushButton *cmdAnadir, *cmdRemover, *cmdModificar, *cmdAceptar, *cmdCancelar;

    Book book() const { return book_; }
    int employee() const;
    // The boxes recomputed by the line's computation.
    void recalcular();
    void cbxEmpleadoClick();
    TfrmMan_ENMN221* cmdAnadirClick();
    TfrmMan_ENMN221* cmdModificarClick();
    void cmdRemoverClick();
    void cmdAceptarClick();
    // The line's values as the boxes hold them.
    LineValues values() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setValues(const LineValues& values);
    void refreshDeductions();
    TfrmMan_ENMN221* openDeduction(std::optional<PayrollRun::DeductionRow> row,
                                   const QString& caption);
    PayrollRun& run_;
    Book book_;
    RunHeader header_;
    std::function<void()> done_;
    bool isNew_;
    std::unique_ptr<tallora::data::Dataset> employees_, line_, deductions_;
};

class TfrmMan_ENMN22 : public TfrmMan_ENMN2 {
    Q_OBJECT
public:
    TfrmMan_ENMN22(PayrollRun& run, int employee, const RunHeader& header,
                   std::function<void()> done, QWidget* parent = nullptr)
        : TfrmMan_ENMN2(run, Book::B, employee, header, std::move(done), parent) {}
};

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

#pragma once
// The editors the run form opens on one employee's line of a run
// ("Empleados"): TfrmMan_ENMN2 (book A, with contributions) and
// TfrmMan_ENMN22 (book B), on the line and its deductions. They work on the
// run's working set only, and every amount they show is PayrollLine's.
// TfrmMan_ENMN22 stays here: it is TfrmMan_ENMN2 opened on book B, nothing more.
// On ChildWindow itself: PayrollRun writes the line, not a dataset post as EditWindow's.

#include "payroll/PayrollRun.h"
#include "ui/ChildWindow.h"

#include <QPushButton>
#include <QToolButton>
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
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;
    QPushButton *cmdAceptar, *cmdCancelar;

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

} // namespace tallora::payroll

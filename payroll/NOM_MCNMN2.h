#pragma once
// TfrmMan_CNMN2 (book A) and TfrmMan_CNMN22 (book B): one journal line of a
// run entered by hand ("Cuentas - Añadir/Modificar"): the account, debit or
// credit, the amount. The line is kept with the run's working set in its
// book's database (its account as that database knows it) and stays through
// the rebuilds of the automatic lines.
// TfrmMan_CNMN22 stays here: it is TfrmMan_CNMN2 opened on book B, nothing more.
// On ChildWindow itself: PayrollRun writes the line, not a dataset post as EditWindow's.

#include "payroll/PayrollRun.h"
#include "ui/ChildWindow.h"

#include <QPushButton>
#include <QRadioButton>
#include <memory>

class AccountPicker;
namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class LineEdit;
}

namespace tallora::payroll {

// A stored journal line of the working set, as the grid shows it.
struct JournalLine {
    int account = 0; // in the book's database
    Money debit, credit;
};

class TfrmMan_CNMN2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // A new line (`editing` empty) or the line `editing` of `book`; `done`
    // runs after a line was written (the run form rebuilds its journal).
    TfrmMan_CNMN2(PayrollRun& run, Book book, std::optional<JournalLine> editing,
                  std::function<void()> done, QWidget* parent = nullptr);
    ~TfrmMan_CNMN2() override;

    AccountPicker* cbxCuenta;
    QRadioButton* rbtDebitar;
    QRadioButton* rbtAcreditar;
    tallora::ui::LineEdit* txtMonto;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void rbtDebitarClick();
    void rbtAcreditarClick();
    void cmdAceptarClick();

private:
    PayrollRun& run_;
    Book book_;
    std::optional<JournalLine> editing_;
    std::function<void()> done_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
    std::unique_ptr<tallora::data::Dataset> line_;
};

class TfrmMan_CNMN22 : public TfrmMan_CNMN2 {
    Q_OBJECT
public:
    TfrmMan_CNMN22(PayrollRun& run, std::optional<JournalLine> editing, std::function<void()> done,
                   QWidget* parent = nullptr)
        : TfrmMan_CNMN2(run, Book::B, std::move(editing), std::move(done), parent) {}
};

} // namespace tallora::payroll

#pragma once
// TfrmMan_NMN3: the print options ("Nomina - Imprimir") of the current run,
// book A or B, and the bank payment file.
// On ChildWindow itself: print choices over no record, which no base holds.

#include "payroll/PayrollContext.h"
#include "payroll/PayrollLine.h"
#include "ui/ChildWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <vector>

namespace tallora::report {
class ReportEngine;
}
namespace tallora::data {
class Dataset;
}

namespace tallora::payroll {

class TfrmMan_NMN3 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // On the current run of the data module's DAT_NMN.
    explicit TfrmMan_NMN3(PayrollContext main, QWidget* parent = nullptr);

    int COD_ORG = 1; // 1 from the list, 2 after a save
    QString SIS_BD1, SIS_BD2, DDS_PMT;

    QCheckBox *chkHojas, *chkDatosGenerales, *chkEgresos, *chkDeducciones, *chkIR4, *chkArchivo;
    QRadioButton *rbtA, *rbtB;
    QPushButton *cmdAceptar, *cmdCancelar;

    void cmdAceptarClick();
    Book book() const { return rbtB->isChecked() ? Book::B : Book::A; }

    enum class Printout { Hojas, DatosGenerales, Egresos, Deducciones, IR4 };
    // The report of `printout` for run `run` in `book`, its datasets read.
    std::unique_ptr<tallora::report::ReportEngine> report(Printout printout, Book book, int run);

private:
    tallora::data::Dataset& query(const QString& sql, int run);
    PayrollContext main_;
    std::vector<std::unique_ptr<tallora::data::Dataset>> sets_;
};

} // namespace tallora::payroll

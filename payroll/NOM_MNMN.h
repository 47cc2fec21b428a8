#pragma once
// TfrmMan_NMN: the run list ("Mantenimiento - Nominas"): "&Editar" opens the
// run form on the current run, "&Imprimir" the print options; the pop-up
// searches by number ("Buscar - Nomina") and shows each book's journal entry
// from the database that book's entry lives in. TfrmMan_NMN3: the print
// options ("Nomina - Imprimir") of the current run, book A or B, and the
// bank payment file.

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"
#include "payroll/PayrollLine.h"

#include <QCheckBox>
#include <QRadioButton>

class QAction;
class TfrmCon_DROG;

namespace tallora::payroll {

class TfrmMan_NMN2;
class TfrmMan_NMN3;

class TfrmMan_NMN : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_NMN(PayrollContext main, QWidget* parent = nullptr);

    QPushButton *cmdEditar, *cmdImprimir;
    QAction *Buscar1, *EntradadeDiario1, *EntradadeDiario2;

    TfrmMan_NMN2* cmdEditarClick();
    TfrmMan_NMN3* cmdImprimirClick();
    CodeSearchWindow* BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();
    TfrmCon_DROG* EntradadeDiario2Click();

private:
    TfrmCon_DROG* openEntry(Book book, QAction* item);
    PayrollContext main_;
};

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

private:
    void printReports(Book book, int run);
    PayrollContext main_;
};

} // namespace tallora::payroll

#pragma once
// TfrmMan_NMN: the run list ("Mantenimiento - Nominas"): "&Editar" opens the
// run form on the current run, "&Imprimir" the print options; the pop-up
// searches by number ("Buscar - Nomina") and shows each book's journal entry
// from the database that book's entry lives in.

#include "common/MaintenanceWindows.h"
#include "payroll/NOM_MNMN3.h"
#include "payroll/PayrollContext.h"
#include "payroll/PayrollLine.h"

#include <memory>
#include <vector>

class QAction;
class TfrmCon_DROG;
namespace tallora::report {
class ReportEngine;
}
namespace tallora::data {
class Dataset;
}

namespace tallora::payroll {

class TfrmMan_NMN2;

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

} // namespace tallora::payroll

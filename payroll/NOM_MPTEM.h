#pragma once
// TfrmMan_PTEM: the employee loan list ("Mantenimiento - Prestamos"), with
// its search by number (TfrmBus_PTEM, "Buscar - Prestamos"). A loan that a
// saved run took an instalment from is not deleted; a deleted loan takes its
// twin with it, so that neither book goes on deducting it.

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"

namespace tallora::payroll {

class TfrmMan_PTEM2;

class TfrmMan_PTEM : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PTEM(PayrollContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    TfrmMan_PTEM2* cmdEditarClick();
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

private:
    PayrollContext main_;
};

} // namespace tallora::payroll

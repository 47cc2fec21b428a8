#pragma once
// TfrmMan_EMP: the employee list ("Mantenimiento - Empleados") with its
// editor and its guarded delete, and TfrmBus_EMP, its search by number.
// Employees are added only by hiring.
//
// One unit: the search by number serves only this list.

#include "common/MaintenanceWindows.h"

namespace tallora::hr {

class TfrmMen_RHM;
class TfrmMan_EMP2;

class TfrmMan_EMP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_EMP(TfrmMen_RHM& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // The editor over the current employee; null when refused.
    TfrmMan_EMP2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_RHM& main_;
};

class TfrmBus_EMP : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_EMP(tallora::data::Dataset& employees, QWidget* parent = nullptr);
};

// Shown when an editor is asked for while another holds the employee table.
extern const QString EmployeeBeingEditedMessage;

} // namespace tallora::hr

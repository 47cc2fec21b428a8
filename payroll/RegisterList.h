#pragma once
// RegisterList: the list of the registers of one kind (Registers.h), with
// its search by number; registers start from "&Generar", never "Agregar".

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"
#include "payroll/Registers.h"

namespace tallora::payroll {

class RegisterEditor;

// TfrmMan_NHE, TfrmMan_ADEM.
class RegisterList : public ListWindow {
    Q_OBJECT
public:
    RegisterList(PayrollContext main, const RegisterKind& kind, QWidget* parent = nullptr);

    QPushButton *cmdEditar, *cmdEliminar;

    RegisterEditor* cmdEditarClick();
    void cmdEliminarClick();
    // TfrmBus_NHE, TfrmBus_ADEM.
    CodeSearchWindow* BuscarClick();

private:
    PayrollContext main_;
    const RegisterKind& kind_;
};

} // namespace tallora::payroll

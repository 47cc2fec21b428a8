#pragma once
// TfrmMan_PTEM2: one employee loan ("Prestamos - Creacion/Edicion"): date,
// employee, value, number of instalments and notes. The save offers the loan
// to the mirror database (the switches decide), its employee as the twin's.

#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"
#include "posting/InterDatCom.h"

#include <QLineEdit>

namespace tallora::payroll {

extern const DocumentMirror LoanMirror;

class TfrmMan_PTEM2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PTEM2(PayrollContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::LineEdit* txtCantdePagos;
    tallora::ui::Memo* memNotas;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
};

} // namespace tallora::payroll

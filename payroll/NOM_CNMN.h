#pragma once
// TfrmCon_NMN: what each employee was paid in each saved run ("Consulta -
// Empleados - Pagos"): filtered by employee or date, ordered by four keys,
// printed with rptNMN20. With two books "Desea ver los Datos Consolidados?"
// decides whether the other book's lines are listed beside the own ones.
// On ChildWindow itself: its filter (txtEmpleado, dtpFecha1/2) is not QueryWindow's "Ver:".

#include "payroll/PayrollContext.h"
#include "ui/ChildWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}
namespace tallora::ui {
class Grid;
}

namespace tallora::payroll {

class TfrmCon_NMN : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_NMN(PayrollContext main, QWidget* parent = nullptr);
    ~TfrmCon_NMN() override;

    QString PDContabilidad;
    QComboBox *cbxFiltro, *cbxOrganizar;
    QLabel *lblBuscar1, *lblBuscar2;
    QSpinBox* txtEmpleado;
    QDateEdit *dtpFecha1, *dtpFecha2;
    QPushButton *cmdFiltrar, *cmdGenerarReporte;
    tallora::ui::Grid* grdDatos;
    std::unique_ptr<tallora::data::Dataset> DAT_NMN2;

    void cbxFiltroClick();
    void cmdFiltrarClick();
    void cmdGenerarReporteClick();
    std::unique_ptr<tallora::report::ReportEngine> report() const;

private:
    PayrollContext main_;
};

} // namespace tallora::payroll

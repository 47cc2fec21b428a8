#pragma once
// TfrmCon_NDC: "Consulta - Nota de Credito", the credit notes with their
// customer and fiscal number: all, one customer's, one day's or between two
// days (either order), ordered by key, date, customer or fiscal number,
// consolidated or of this book only (asked in the second book), and its
// report rptNTC_C; "&Abrir Mantenimiento" opens the chosen note's editor
// through the list. A note without fiscal number is listed too.
//
// Not on QueryWindow: its "Buscar1:"/"Buscar2:" boxes, "Organizar:" and "&Abrir Mantenimiento" do
// not fit the query frame's rows.

#include "invoicing/InvoicingContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::invoicing {

class TfrmMan_NTC;

class TfrmCon_NDC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_NDC(InvoicingContext main, QWidget* parent = nullptr);
    ~TfrmCon_NDC() override;

    enum View { Todos, PorCliente, PorDia, DesdeHasta };
    enum Order { PorCodigo, PorFecha, PorClienteOrden, PorNumerodeCF };

    QComboBox* cbxFiltro;
    QLabel* lblBuscar1;
    tallora::ui::SpinEdit* speBuscar1;
    QDateEdit* dtpBuscar1;
    QLabel* lblBuscar2;
    QDateEdit* dtpBuscar2;
    QComboBox* cbxOrganizar;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    QPushButton* cmdAbrirMantenimiento;
    tallora::ui::Grid* grdNotaCredito;

    tallora::data::Dataset& DAT_NTC_C() const { return *rows_; }

    void cbxFiltroChange();
    void cmdFiltrarClick();
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarReporteClick();
    // The list opened on the chosen note with its editor; null when refused.
    TfrmMan_NTC* cmdAbrirMantenimientoClick();

private:
    InvoicingContext main_;
    std::unique_ptr<tallora::data::Dataset> rows_;
    QString PDContabilidad;
};

} // namespace tallora::invoicing

#pragma once
// TfrmCon_REC: "Consulta - Recibos de Ingreso", the history of receipts of
// every kind: all, one customer's, one salesman's, one day's or between two
// days (either order), consolidated or of this book only, and its report
// rptREC2. Dates are compared as dates, never as text.
//
// Not on QueryWindow: one number box serves the customer and the salesman views, which the query
// frame's one party does not.

#include "receivables/ReceivablesContext.h"
#include "services/books/Consolidation.h"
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

namespace tallora::receivables {

class TfrmCon_REC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_REC(ReceivablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_REC() override;

    enum View { Todos, PorCliente, PorVendedor, PorDia, DesdeHasta };

    QString PDContabilidad;
    QComboBox* cbxVer;
    QLabel* lblNumero;
    tallora::ui::SpinEdit* speNumero;
    QLabel* lblDesde;
    QDateEdit* dtpDesde;
    QLabel* lblHasta;
    QDateEdit* dtpHasta;
    ConsolidationCheck* chkConsolidados;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    tallora::ui::Grid* grdRecibos;

    tallora::data::Dataset& DAT_REC2() const { return *rows_; }

    void cbxVerChange();
    void cmdFiltrarClick();
    // rptREC2 over what the grid shows.
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarReporteClick();

private:
    ReceivablesContext main_;
    std::unique_ptr<tallora::data::Dataset> rows_;
};

} // namespace tallora::receivables

#pragma once
// BankQuery: the query window of the bank's movements (checks; deposits,
// transfers and loans with them): "Ver:" all rows, those of one bank account
// ("Por Cuenta", by the account's key), of one day or of a span of days;
// "Organizar:" by key, date or account; "&Filtrar" reads them into the main
// window's report dataset and "&Generar Reporte" prints that dataset with the
// totals per currency. Every row of the database is shown, of both books.
//
//   TfrmCon_CHQ(TfrmMen_Ban& main)
//       : BankQuery(main, {.objectName = "frmCon_CHQ", ...}, main.reportData("DAT_CHQ"),
//                   main.reportData("TOT_DAT_CHQ")) {}

#include "bank/BankContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::bank {

class BankQuery : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    struct Shape {
        QString objectName;
        QString caption;
        QString table;        // DAT_CHQ
        QString keyColumn;    // ID_CHQ
        QString dateColumn;   // FCH_CHQ
        QString amountColumn; // MNT_CHQ, summed per currency for the report
        // The rows' statement up to its WHERE: the table joined to DAT_CBN
        // and DAT_MND by the account, with the lookups the grid shows.
        QString select;
        QList<tallora::data::GridColumn> columns;
        QString project;    // rptCHQ
        QString resultName; // the report's dataset (d_rpt_<name>)
    };
    // The report dataset of the totals per currency: DSC_MND and TOT_MND.
    static QString totalsName(const Shape& shape) {
        return QStringLiteral("TOT_") + shape.resultName;
    }

    // `result` and `totals` are the main window's report datasets of the query.
    BankQuery(BankContext main, Shape shape, tallora::data::Dataset& result,
              tallora::data::Dataset& totals, QWidget* parent = nullptr);
    ~BankQuery() override;

    enum View { Todos, PorCuenta, PorDia, DesdeHasta };
    enum Order { PorID, PorFecha, PorCuentaOrden };

    QComboBox* cbxVer;
    QComboBox* cbxOrganizar;
    QLabel* lblCuenta;
    tallora::ui::SpinEdit* speCuenta;
    QLabel* lblDia;
    tallora::ui::DateEdit* dtpDia;
    QLabel* lblDesde;
    tallora::ui::DateEdit* dtpDesde;
    QLabel* lblHasta;
    tallora::ui::DateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    tallora::ui::Grid* grdDatos;

    void cbxVerChange();
    void cmdFiltrarClick();
    void cmdGenerarReporteClick();
    // The report on the rows shown, with its totals per currency.
    std::unique_ptr<tallora::report::ReportEngine> report();

    tallora::data::Dataset& result() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BankContext main_;
    Shape shape_;
    tallora::data::Dataset& result_;
    tallora::data::Dataset& totals_;
};

} // namespace tallora::bank

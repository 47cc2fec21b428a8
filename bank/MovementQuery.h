#pragma once
// MovementQuery: the query window of the bank's movements (checks; deposits,
// transfers and loans with them): "Ver:" all rows, those of one bank account
// ("Por Cuenta", by the account's key), of one day or of a span of days;
// "Organizar:" by key, date or account; "&Filtrar" reads them into the main
// window's report dataset and "&Generar Reporte" prints that dataset with the
// totals per currency. Every row of the database is shown, of both books.
//
//   TfrmCon_CHQ(TfrmMen_Ban& main)
//       : MovementQuery(main, {.objectName = "frmCon_CHQ", ...}, main.reportData("DAT_CHQ"),
//                       main.reportData("TOT_DAT_CHQ")) {}

#include "bank/BankQuery.h"

#include <QComboBox>

namespace tallora::bank {

class MovementQuery : public BankQuery {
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
    MovementQuery(BankContext main, Shape shape, tallora::data::Dataset& result,
                  tallora::data::Dataset& totals, QWidget* parent = nullptr);
    ~MovementQuery() override;

    enum View { Todos, PorCuenta, PorDia, DesdeHasta };
    enum Order { PorID, PorFecha, PorCuentaOrden };

    QComboBox* cbxVer;
    QComboBox* cbxOrganizar;
    QLabel* lblCuenta;
    tallora::ui::SpinEdit* speCuenta;

    void cbxVerChange();
    void cmdFiltrarClick() override;
    std::unique_ptr<tallora::report::ReportEngine> report() override;

    tallora::data::Dataset& result() const;

private:
    Shape shape_;
    tallora::data::Dataset& result_;
    tallora::data::Dataset& totals_;
};

} // namespace tallora::bank

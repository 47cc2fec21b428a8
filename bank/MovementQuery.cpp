#include "bank/BankQuery.h"

#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;

BankQuery::BankQuery(BankContext main, Shape shape, data::Dataset& result, data::Dataset& totals,
                     QWidget* parent)
    : ui::ChildWindow(parent), main_(main), shape_(std::move(shape)), result_(result),
      totals_(totals) {
    setObjectName(shape_.objectName);
    setWindowTitle(shape_.caption);
    setClientSize(760, 420);

    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    cbxVer->addItems({QStringLiteral("Todos"), QStringLiteral("Por Cuenta"),
                      QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems(
        {QStringLiteral("Por ID#"), QStringLiteral("Por Fecha"), QStringLiteral("Por Cuenta")});
    lblCuenta = new QLabel(QStringLiteral("ID# Cuenta:"));
    speCuenta = new ui::SpinEdit;
    speCuenta->setObjectName(QStringLiteral("speCuenta"));
    lblDia = new QLabel(QStringLiteral("Dia:"));
    dtpDia = new ui::DateEdit;
    dtpDia->setObjectName(QStringLiteral("dtpDia"));
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    dtpDesde = new ui::DateEdit;
    dtpDesde->setObjectName(QStringLiteral("dtpDesde"));
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpHasta = new ui::DateEdit;
    dtpHasta->setObjectName(QStringLiteral("dtpHasta"));
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerarReporte->setObjectName(QStringLiteral("cmdGenerarReporte"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Ver:")));
    criteria->addWidget(cbxVer);
    criteria->addWidget(new QLabel(QStringLiteral("Organizar:")));
    criteria->addWidget(cbxOrganizar);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCuenta, speCuenta, lblDia, dtpDia,
                                                      lblDesde, dtpDesde, lblHasta, dtpHasta})
        criteria->addWidget(w);
    criteria->addWidget(cmdFiltrar);
    criteria->addStretch();
    criteria->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(criteria);
    layout->addWidget(grdDatos, 1);

    connect(cbxVer, &QComboBox::activated, this, &BankQuery::cbxVerChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &BankQuery::cmdFiltrarClick);
    connect(cmdGenerarReporte, &QPushButton::clicked, this, &BankQuery::cmdGenerarReporteClick);

    cbxVer->setCurrentIndex(Todos);
    cbxVerChange();
    cmdFiltrarClick();
    grdDatos->setDataset(result_, shape_.columns);
}

BankQuery::~BankQuery() = default;

data::Dataset& BankQuery::result() const {
    return result_;
}

void BankQuery::cbxVerChange() {
    const int view = cbxVer->currentIndex();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCuenta, speCuenta, lblDia, dtpDia,
                                                      lblDesde, dtpDesde, lblHasta, dtpHasta})
        w->setVisible(false);
    const QDate today = QDate::currentDate();
    switch (view) {
    case PorCuenta: {
        // Any account's key, however many were deleted before it.
        const int highest =
            main_.connection().scalar(QStringLiteral("SELECT MAX(ID_CBN) FROM DAT_CBN")).toInt();
        speCuenta->setBounds(1, std::max(1, highest));
        speCuenta->setValue(1);
        lblCuenta->setVisible(true);
        speCuenta->setVisible(true);
        break;
    }
    case PorDia:
        dtpDia->setValue(today);
        lblDia->setVisible(true);
        dtpDia->setVisible(true);
        break;
    case DesdeHasta:
        dtpDesde->setValue(today);
        dtpHasta->setValue(today);
        for (QWidget* w : std::initializer_list<QWidget*>{lblDesde, dtpDesde, lblHasta, dtpHasta})
            w->setVisible(true);
        break;
    default:
        break;
    }
}

void BankQuery::cmdFiltrarClick() {
    const QString table = shape_.table + QLatin1Char('.');
    QString where = QStringLiteral(" WHERE 1=1");
    QVariantList params;
    switch (cbxVer->currentIndex()) {
    case PorCuenta:
        where = QStringLiteral(" WHERE ") + table + QStringLiteral("COD_CBN = ?");
        params << speCuenta->value();
        break;
    case PorDia:
        where = QStringLiteral(" WHERE ") + table + shape_.dateColumn + QStringLiteral(" = ?");
        params << dtpDia->value();
        break;
    case DesdeHasta: {
        // The earlier date is the lower bound, whichever box holds it.
        const QDate from = std::min(dtpDesde->value(), dtpHasta->value());
        const QDate to = std::max(dtpDesde->value(), dtpHasta->value());
        where = QStringLiteral(" WHERE ") + table + shape_.dateColumn +
                QStringLiteral(" BETWEEN ? AND ?");
        params << from << to;
        break;
    }
    default:
        break;
    }
    QString order;
    switch (cbxOrganizar->currentIndex()) {
    case PorFecha:
        order = shape_.dateColumn;
        break;
    case PorCuentaOrden:
        order = QStringLiteral("COD_CBN");
        break;
    default:
        order = shape_.keyColumn;
        break;
    }
    result_.openQuery(shape_.select + where + QStringLiteral(" ORDER BY ") + table + order +
                          QStringLiteral(", ") + table + shape_.keyColumn,
                      {.params = params});
    // The select's FROM on: its joins name DAT_CBN and DAT_MND.
    const qsizetype from = shape_.select.indexOf(QStringLiteral(" FROM "));
    totals_.openQuery(QStringLiteral("SELECT DAT_MND.DSC_MND, SUM(") + table + shape_.amountColumn +
                          QStringLiteral(") AS TOT_MND") + shape_.select.mid(from) + where +
                          QStringLiteral(" GROUP BY DAT_CBN.COD_MND, DAT_MND.DSC_MND ORDER BY "
                                         "DAT_CBN.COD_MND"),
                      {.params = params});
}

std::unique_ptr<report::ReportEngine> BankQuery::report() {
    return main_.report(shape_.project,
                        {{shape_.resultName, &result_}, {totalsName(shape_), &totals_}});
}

void BankQuery::cmdGenerarReporteClick() {
    report()->preview(this);
}

void BankQuery::closeEvent(QCloseEvent* event) {
    ui::ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    result_.close();
    totals_.close();
}

} // namespace tallora::bank

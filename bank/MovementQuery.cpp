/*
 * Lists the bank movements of whichever document table a Shape describes, with totals by currency.
 * The Shape supplies the select, the table and column names and the report, while the window
 * supplies the condition and the order. Each filter reopens two datasets under the same condition,
 * and the report is built on those two, so the rows and their totals agree.
 */
#include "bank/MovementQuery.h"

#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QHBoxLayout>

namespace tallora::bank {

using namespace tallora;

// The base class is initialised before the members, so it reads the name and caption before
// `shape` is moved from. The body has to use shape_.
MovementQuery::MovementQuery(BankContext main, Shape shape, data::Dataset& result,
                             data::Dataset& totals, QWidget* parent)
    : BankQuery(main, {shape.objectName, shape.caption, {760, 420}}, parent),
      shape_(std::move(shape)), result_(result), totals_(totals) {
    fills({&result_, &totals_});
    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    // The code compares the index with the view constants, so the items must keep the order of
    // those constants. The same holds for cbxOrganizar.
    cbxVer->addItems({QStringLiteral("Todos"), QStringLiteral("Por Cuenta"),
                      QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems(
        {QStringLiteral("Por ID#"), QStringLiteral("Por Fecha"), QStringLiteral("Por Cuenta")});
    lblCuenta = new QLabel(QStringLiteral("ID# Cuenta:"));
    speCuenta = new ui::SpinEdit;
    speCuenta->setObjectName(QStringLiteral("speCuenta"));
    addDateBoxes(true);
    setCriteria(criteriaRow(QList<QWidget*>{new QLabel(QStringLiteral("Ver:")), cbxVer,
                                            new QLabel(QStringLiteral("Organizar:")), cbxOrganizar,
                                            lblCuenta, speCuenta} +
                            dateBoxes()));

    // The activated signal answers only to the user's choice, not to setCurrentIndex. That is why
    // the constructor calls cbxVerChange() itself.
    connect(cbxVer, &QComboBox::activated, this, &MovementQuery::cbxVerChange);

    cbxVer->setCurrentIndex(Todos);
    cbxVerChange();
    // The first filter runs in here and reads the combos, the account box and the date boxes, so
    // all of them must exist by now.
    showRows(result_, shape_.columns);
}

MovementQuery::~MovementQuery() = default;

data::Dataset& MovementQuery::result() const {
    return result_;
}

void MovementQuery::cbxVerChange() {
    const int view = cbxVer->currentIndex();
    lblCuenta->setVisible(view == PorCuenta);
    speCuenta->setVisible(view == PorCuenta);
    if (view == PorCuenta) {
        // Any account's key, however many were deleted before it.
        const int highest =
            main_.connection().scalar(QStringLiteral("SELECT MAX(ID_CBN) FROM DAT_CBN")).toInt();
        // On an empty table MAX is null and reads as 0, and the bounds become 1 to 1. With
        // accounts 1, 2 and 9 they are 1 to 9, and a key in the gap simply lists nothing.
        speCuenta->setBounds(1, std::max(1, highest));
        speCuenta->setValue(1);
    }
    showDateBoxes(view == PorDia, view == DesdeHasta);
}

void MovementQuery::cmdFiltrarClick() {
    const QString table = shape_.table + QLatin1Char('.');
    // The neutral condition serves the view of all rows and gives both queries a WHERE clause to
    // append to.
    QString where = QStringLiteral(" WHERE 1=1");
    QVariantList params;
    switch (cbxVer->currentIndex()) {
    case PorCuenta:
        where = QStringLiteral(" WHERE ") + table + QStringLiteral("COD_CBN = ?");
        params << speCuenta->value();
        break;
    case PorDia:
    case DesdeHasta:
        where = QStringLiteral(" WHERE ") +
                dateCondition(table + shape_.dateColumn, cbxVer->currentIndex() == PorDia, params);
        break;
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
    // The key breaks ties, so movements of the same date or account come out in a fixed order.
    result_.openQuery(shape_.select + where + QStringLiteral(" ORDER BY ") + table + order +
                          QStringLiteral(", ") + table + shape_.keyColumn,
                      {.params = params});
    // The select's FROM on: its joins name DAT_CBN and DAT_MND.
    const qsizetype from = shape_.select.indexOf(QStringLiteral(" FROM "));
    // Reusing the joins, the condition and the parameters makes the sums cover just the rows
    // listed: amounts of 100 and 50 in one currency and 30 in another give 150 and 30. The cut is
    // at the first FROM, so the select's column list must not contain a subquery.
    totals_.openQuery(QStringLiteral("SELECT DAT_MND.DSC_MND, SUM(") + table + shape_.amountColumn +
                          QStringLiteral(") AS TOT_MND") + shape_.select.mid(from) + where +
                          QStringLiteral(" GROUP BY DAT_CBN.COD_MND, DAT_MND.DSC_MND ORDER BY "
                                         "DAT_CBN.COD_MND"),
                      {.params = params});
}

// No query runs here: the report gets the datasets as the last filter left them, whatever the
// criteria show now.
std::unique_ptr<report::ReportEngine> MovementQuery::report() {
    return main_.report(shape_.project,
                        {{shape_.resultName, &result_}, {totalsName(shape_), &totals_}});
}

} // namespace tallora::bank

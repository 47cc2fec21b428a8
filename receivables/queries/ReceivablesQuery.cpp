/*
 * Builds the window and the SQL shared by the aged receivables queries. A derived window writes a
 * statement of invoice rows, adds the age columns with AgeBandsSql and passes it to openAged,
 * which shows the rows and then sums the same statement per currency. Both runs bind the same
 * parameters, so the statement and its parameter list must match exactly.
 */
#include "receivables/queries/ReceivablesQuery.h"

#include "receivables/DAT_CPC.h"

#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

QString AgeBandsSql(const QString& column, const QString& value, const QDate& day,
                    QVariantList& params) {
    // Whole days between the date and the reference day.
    const QString age = QStringLiteral("DATEDIFF(?, ") + column + QLatin1Char(')');
    // The upper bound -1 marks the open last band. With a reference day of 2026-03-01, an invoice
    // of 2026-02-10 is 19 days old and its value lands in CND_FAC3, with 0 in the other three.
    const struct {
        int from, to;
        const char* name;
    } bands[] = {
        {0, 15, "CND_FAC2"}, {16, 30, "CND_FAC3"}, {31, 60, "CND_FAC4"}, {61, -1, "CND_FAC5"}};
    QString sql;
    for (const auto& b : bands) {
        const QString range = b.to < 0 ? QStringLiteral(" >= %1").arg(b.from)
                                       : QStringLiteral(" BETWEEN %1 AND %2").arg(b.from).arg(b.to);
        sql += QStringLiteral(", CASE WHEN ") + age + range + QStringLiteral(" THEN ") + value +
               QStringLiteral(" ELSE 0 END AS ") + QString::fromLatin1(b.name);
        // Each CASE has its own ? for the day, so the day is appended once per band. The caller
        // must splice this text where these parameters fall in the statement's order.
        params << day;
    }
    return sql;
}

ReceivablesQuery::ReceivablesQuery(ReceivablesContext main, Settings s, QWidget* parent)
    : QueryWindow(main.context(),
                  {.objectName = s.objectName,
                   .caption = s.caption,
                   .views = s.views,
                   .input = s.input,
                   .party = s.party == PartyKind::Customer
                                ? Party{QStringLiteral("Cliente"), main.data().DAT_CLT.get(),
                                        QStringLiteral("ID_CLT"), QStringLiteral("NOM_CLT")}
                                : Party{QStringLiteral("Vendedor"), main.data().DAT_VND.get(),
                                        QStringLiteral("ID_VND"), QStringLiteral("NOM_VND")},
                   .checkBox = s.checkBox,
                   .datesAlways = s.datesAlways,
                   .textLabel = {},
                   .project = s.project,
                   .resultName = s.resultName,
                   .company = main.data().DAT_CMP.get()},
                  parent),
      main_(main), totals_(std::make_unique<data::Dataset>(main.connection())) {
    // Without totals grdTotales stays null, which openAged checks before it fills the grid.
    if (s.totals) {
        grdTotales = new ui::Grid;
        grdTotales->setObjectName(QStringLiteral("grdTotales"));
        grdTotales->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdTotales->setMaximumHeight(90);
        static_cast<QVBoxLayout*>(body()->layout())->addWidget(grdTotales);
    }
}

ReceivablesQuery::~ReceivablesQuery() = default;

void ReceivablesQuery::openAged(const QString& rows, const QString& order,
                                const QVariantList& params, const QList<data::GridColumn>& columns,
                                const QStringList& bands) {
    // ORDER BY is added here and not expected inside `rows`, because `rows` is reused below as a
    // subquery.
    openResult(rows + QStringLiteral(" ORDER BY ") + order, params, columns);
    QString sums = QStringLiteral("SELECT R.COD_MND, R.MND_FAC, SUM(R.TOT_FAC) AS TOT_FAC, "
                                  "SUM(R.BAL_FAC) AS BAL_FAC");
    QList<data::GridColumn> totalColumns{{"MND_FAC", "Moneda", 80},
                                         MoneyColumn("TOT_FAC", "Tot. Factura"),
                                         MoneyColumn("BAL_FAC", "Balance")};
    static const QStringList captions{"01-15", "16-30", "31-60", "61->"};
    for (const QString& band : bands) {
        sums += QStringLiteral(", SUM(R.%1) AS %1").arg(band);
        // The caption is chosen by the last digit of the band's name: CND_FAC2 gives index 0,
        // CND_FAC5 index 3. A band name must therefore end in a digit from 2 to 5.
        totalColumns << MoneyColumn(band, captions.at(band.right(1).toInt() - 2));
    }
    // The dataset is reused from one run of the query to the next, so the previous result is
    // closed first.
    totals_->close();
    totals_->openQuery(
        sums + QStringLiteral(" FROM (") + rows +
            QStringLiteral(") AS R GROUP BY R.COD_MND, R.MND_FAC ORDER BY R.COD_MND"),
        {.params = params});
    if (grdTotales)
        grdTotales->setDataset(*totals_, totalColumns);
}

} // namespace tallora::receivables

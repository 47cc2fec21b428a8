#include "assets/Depreciation.h"

#include "data/Command.h"

namespace tallora::assets {

using namespace tallora;

data::Money RunDepreciation(data::Connection& db, int asset, const QDate& runDate, int runId) {
    data::Command read(db, QStringLiteral("SELECT FCH_ACT, VAL_ACT, COD_CLS FROM DAT_ACT "
                                          "WHERE ID_ACT = ?"));
    read.bind(asset);
    read.exec();
    if (!read.next())
        return data::Money();
    const QDate acquired = read.value(0).toDate();
    const data::Money value = data::Money::parse(read.value(1).toString());
    const int assetClass = read.value(2).toInt();
    if (!acquired.isValid() || !runDate.isValid() || runDate < acquired)
        return data::Money();
    const qint64 days = acquired.daysTo(runDate);

    const data::Money earlier = data::Money::parse(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(ADA_DTA.VAL_ADA), 0) FROM ADA_DTA "
                                 "INNER JOIN DAT_ADA ON DAT_ADA.ID_ADA = ADA_DTA.COD_ADA "
                                 "WHERE ADA_DTA.COD_ACT = ? AND DAT_ADA.ID_ADA <> ? "
                                 "AND (DAT_ADA.FCH_ADA < ? OR (DAT_ADA.FCH_ADA = ? "
                                 "AND (? = 0 OR DAT_ADA.ID_ADA < ?)))"),
                  {asset, runId, runDate, runDate, runId, runId})
            .toString());
    const data::Money current = value - earlier;

    data::Command brackets(db, QStringLiteral("SELECT DDE_TDD, HTA_TDD, PDD_TDD FROM TDD_DTA "
                                              "WHERE COD_CLS = ? AND COD_CLS > 0 "
                                              "ORDER BY DDE_TDD, HTA_TDD, PDD_TDD"));
    brackets.bind(assetClass);
    brackets.exec();
    data::Money charge;
    while (brackets.next()) {
        const double from = brackets.value(0).toInt() * DaysPerMonth;
        const double to = brackets.value(1).toInt() * DaysPerMonth;
        if (double(days) > from && double(days) <= to)
            charge = current.multipliedBy(brackets.value(2).toDouble() / 100.0);
    }
    return charge;
}

} // namespace tallora::assets

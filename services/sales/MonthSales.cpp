/*
 * Adds up one month's taxed and exempt sales in a single query, using the shared rule for which
 * invoices count.
 */
#include "services/sales/MonthSales.h"

#include "data/Command.h"
#include "data/Connection.h"

#include <QDate>

namespace tallora::sales {

using tallora::data::Money;

It1MonthSales MonthSales(tallora::data::Connection& db, int year, int month) {
    const QDate from(year, month, 1);
    // The upper bound is excluded, so December 2024 runs from 1 December to before 1 January 2025.
    const QDate to = from.addMonths(1);
    // SUM over no rows is NULL; COALESCE makes it 0.
    tallora::data::Command sums(
        db, QStringLiteral("SELECT COALESCE(SUM(DAT_FAC.STOT_FAC), 0), "
                           "COALESCE(SUM(DAT_FAC.SIMP_FAC), 0) FROM DAT_FAC WHERE "
                           "DAT_FAC.FCH_FAC>=? AND DAT_FAC.FCH_FAC<? AND ") +
                NotAnnulledInvoice());
    sums.bindAll({from, to});
    sums.exec();
    It1MonthSales s;
    if (sums.next()) {
        s.subtotal = Money::parse(sums.value(0).toString());
        s.exempt = Money::parse(sums.value(1).toString());
    }
    return s;
}

} // namespace tallora::sales

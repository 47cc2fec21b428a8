/*
 * Looks in DAT_BDT for one enabled lock that covers a date.
 */
#include "accounting/ValidGen.h"

namespace tallora::accounting {

// A lock from the 10th to the 10th also covers the 3rd; one from the 5th to the 10th does not.
int IsDateLocked(tallora::data::Connection& connection, const QDate& date) {
    if (!date.isValid())
        return 0;
    const QVariant found = connection.scalar(
        QStringLiteral(
            "SELECT DAT_BDT.ID_BDT FROM DAT_BDT WHERE ((((DAT_BDT.FINI_BDT <= ?) AND "
            "(DAT_BDT.FFIN_BDT >= ?)) "
            "OR ((DAT_BDT.FFIN_BDT >= ?) AND (If(DAT_BDT.FINI_BDT = DAT_BDT.FFIN_BDT, 1, 0) = 1))) "
            "AND (DAT_BDT.HAB_BDT = 1)) LIMIT 1"),
        {date, date, date});
    return found.isValid() ? 1 : 0;
}

} // namespace tallora::accounting

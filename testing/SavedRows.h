#pragma once
// Reading back what a document's save wrote, in either database, as the
// document tests of every program compare it. A fixture brings these in with
// `using namespace tallora::testing::saved;` and names its own tables:
//
//   inline QString everything() { return saved::AllRows(SaveTables, "1, 2, 3"); }

#include "data/Connection.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QStringList>

namespace tallora::testing::saved {

inline data::Connection& db() {
    return TestInstallation::get().connection();
}

inline QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

inline QString mirror(const char* table) {
    return MirrorTable(QString::fromLatin1(table));
}

// Every row of `tables` in both databases, as comparable text, each table
// ordered by `orderBy`.
inline QString AllRows(const QStringList& tables, const char* orderBy) {
    QStringList all;
    for (const QString& table : tables)
        all << WholeRows(table, QString::fromLatin1(orderBy))
            << WholeRows(MirrorTable(table), QString::fromLatin1(orderBy));
    return all.join(QLatin1Char('\n'));
}

// The lines of entry `entry` in `table` (DRO_CTA or the mirror's) as
// "account:debit:credit", credits first, accounts by code.
inline QString entryLines(int entry, const QString& table = QStringLiteral("DRO_CTA"),
                          const QString& accounts = QStringLiteral("DAT_CTC")) {
    return value(
               QStringLiteral("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.DR_CTA, 2), ':', "
                              "ROUND(l.CR_CTA, 2)) ORDER BY l.DR_CTA > 0, c.IDN_CTC SEPARATOR ' ') "
                              "FROM %1 l JOIN %2 c ON c.ID_CTC = l.COD_CTC WHERE l.COD_DRO = ?")
                   .arg(table, accounts),
               {entry})
        .toString();
}

// The twin of row `id` of `table` (its IDC_DOC).
inline int twinOf(const char* table, const char* key, int id) {
    return value(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?")
                     .arg(QString::fromLatin1(table), QString::fromLatin1(key)),
                 {id})
        .toInt();
}

} // namespace tallora::testing::saved

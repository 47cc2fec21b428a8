#pragma once
// What credit and debit notes, collections and receipts leave reaches the
// books in cents: this counts, in both databases, the rows that hold a
// fraction of a cent where none may.
//
//   const CentsCheck cents = CheckCents(db());
//   ASSERT_TRUE(cents.fractions.isEmpty()) << cents.fractions.join('\n').toStdString();
//   std::cout << cents.rows << " rows, none with a fraction of a cent\n";
//
// Looked at: the applications that have a journal entry (a sale's own
// payment has none, and keeps the invoice's total as it is), every receipt's
// amount, amount applied and customer credit, every note's customer credit,
// every journal line.

#include "data/Connection.h"

#include <QStringList>

namespace tallora::testing {

struct CentsCheck {
    int rows = 0;          // rows looked at, both databases together
    QStringList fractions; // "<n> rows of <database.table> with a fraction of a cent"
};

inline CentsCheck CheckCents(data::Connection& db) {
    static const std::pair<const char*, const char*> Amounts[] = {
        {"CXC_ABN", "COD_DRO > 0 AND MNT_ABN <> ROUND(MNT_ABN, 2)"},
        {"DAT_REC", "MNT_REC <> ROUND(MNT_REC, 2) OR MNT_RPD <> ROUND(MNT_RPD, 2) OR CCLT_REC <> "
                    "ROUND(CCLT_REC, 2)"},
        {"DAT_NTC", "CCLT_NTC <> ROUND(CCLT_NTC, 2)"},
        {"DRO_CTA", "DR_CTA <> ROUND(DR_CTA, 2) OR CR_CTA <> ROUND(CR_CTA, 2)"},
    };
    CentsCheck check;
    for (const QString& database : {db.databaseName(), db.mirrorDatabaseName()}) {
        for (const auto& [table, fraction] : Amounts) {
            const QString from = data::Connection::qualified(database, QString::fromLatin1(table));
            check.rows += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(from)).toInt();
            const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                        .arg(from, QString::fromLatin1(fraction)))
                              .toInt();
            if (n > 0)
                check.fractions
                    << QStringLiteral("%1 rows of %2 with a fraction of a cent").arg(n).arg(from);
        }
    }
    return check;
}

} // namespace tallora::testing

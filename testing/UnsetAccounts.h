#pragma once
// A posting save against each account it takes from the parameter row, left
// unset: the save must be refused with the message naming that account, and
// neither database may change.
//
//   ForEachUnsetParameter({"CXC_CTC", "DPV_CTC"}, {"DAT_NTC", "DRO_CTA"},
//                         [&](const QString& message) {
//                             dialogs.expectError(message);
//                             editor->cmdAceptarClick();
//                             dialogs.verify();
//                         });
//
// For each column in turn the column is set to 0 in the first parameter row,
// `save` runs (a window's save or a service's, checking the refusal itself),
// the tables are compared with what they held before, and the column is put
// back. ExpectUnsetAccount checks a service's refusal.

#include "posting/SettingAccounts.h"
#include "testing/RecordSaveFailure.h"
#include "testing/TestInstallation.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace tallora::testing {

// What a save refused for parameter column `column` left unset says.
inline QString UnsetParameterMessage(const char* column) {
    return UnsetAccount(ParameterAccount(column, 0).setting).message();
}

// `save()` throws UnsetAccount saying `message`.
inline void ExpectUnsetAccount(const std::function<void()>& save, const QString& message) {
    try {
        save();
        ADD_FAILURE() << "saved, not refused: " << message.toStdString();
    } catch (const UnsetAccount& refused) {
        EXPECT_EQ(refused.message().toStdString(), message.toStdString());
    }
}

inline void ForEachUnsetParameter(const QStringList& columns, const QStringList& tables,
                                  const std::function<void(const QString& message)>& save) {
    data::Connection& db = TestInstallation::get().connection();
    for (const QString& column : columns) {
        SCOPED_TRACE(column.toStdString());
        // Our own column names, never typed text.
        const QVariant kept =
            db.scalar(QStringLiteral("SELECT %1 FROM DAT_PMT ORDER BY ID_PMT LIMIT 1").arg(column));
        db.exec(QStringLiteral("UPDATE DAT_PMT SET %1 = 0").arg(column));
        const QStringList before = RowsOfBothDatabases(db, tables);
        save(UnsetParameterMessage(column.toLatin1().constData()));
        EXPECT_EQ(RowsOfBothDatabases(db, tables), before);
        db.exec(QStringLiteral("UPDATE DAT_PMT SET %1 = ?").arg(column), {kept});
    }
}

// The same for an account another row gives (a bank account's ledger
// account): `column` of the row of `table` whose `keyColumn` is `key` set to
// 0 while `save(message)` runs, `message` what the refusal says.
inline void WithUnsetAccountOf(const QString& table, const QString& column,
                               const QString& keyColumn, int key, const QString& message,
                               const QStringList& tables,
                               const std::function<void(const QString& message)>& save) {
    data::Connection& db = TestInstallation::get().connection();
    SCOPED_TRACE((table + QLatin1Char('.') + column).toStdString());
    const QString row = QStringLiteral(" WHERE %1 = ?").arg(keyColumn);
    const QVariant kept =
        db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table) + row, {key});
    db.exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(table, column) + row, {key});
    const QStringList before = RowsOfBothDatabases(db, tables);
    save(message);
    EXPECT_EQ(RowsOfBothDatabases(db, tables), before);
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column) + row, {kept, key});
}

// What a posting to a bank account without its ledger account is refused with.
inline QString UnsetBankLedgerMessage() {
    return UnsetAccount(BankLedgerAccount(0).setting).message();
}

} // namespace tallora::testing

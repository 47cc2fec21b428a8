/*
 * Builds and runs the SQL for journal entries and for the bank and petty-cash ledgers. Journal
 * rows are only appended, to the connection's own database; ledger rows are found by (COD_TIP,
 * COD_DOC) and replaced by a delete and an insert inside one Transaction. Both ledgers share
 * deleteLedgerRow, so replacing and plain deletion select rows by the same key. PostBankLedgerRows
 * takes a whole batch and also writes the mirror's copy, finding each twin account within the
 * INSERT itself.
 */
#include "posting/Posting.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "posting/SIS_FUN.h"

using tallora::data::Connection;
using tallora::data::Money;
using tallora::data::Transaction;

namespace {

// A date as bound: an invalid date is stored as NULL, never as a zero date.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant money(Money value) {
    return QVariant::fromValue(value);
}

// Both keys are plain ints, so a call with them swapped still compiles: codDoc comes first in the
// parameters, while the statement binds codTip first.
void deleteLedgerRow(Connection& connection, const QString& database, const QString& table,
                     int codDoc, int codTip) {
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE COD_TIP = ? AND COD_DOC = ?")
                        .arg(Connection::qualified(database, table)),
                    {codTip, codDoc});
}

} // namespace

int NewJournalEntry(Connection& connection, const QString& ref, const QDate& date,
                    const QString& detail) {
    // A Command is used instead of connection.exec because the new ID_DRO is read back from it
    // after the insert.
    tallora::data::Command insert(
        connection,
        QStringLiteral("INSERT INTO %1 (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO, COD_EDM) "
                       "VALUES (0, ?, ?, ?, ?, 0)")
            .arg(Connection::qualified(connection.databaseName(), QStringLiteral("DAT_DRO"))));
    insert.bind(ref).bind(dateValue(date)).bind(detail).bind(BoolToBit(true));
    insert.exec();
    return int(insert.lastInsertId());
}

void AddJournalLine(Connection& connection, int codDro, int codCtc, Money debit, Money credit,
                    double rate, bool applyRate) {
    // Rounding each line alone can unbalance an entry. At rate 1.5, three debits of 0.3333 become
    // 0.5000 each, 1.5000 together, while a single credit of 0.9999 becomes 1.4998.
    if (applyRate) {
        debit = debit.multipliedBy(rate);
        credit = credit.multipliedBy(rate);
    }
    connection.exec(
        QStringLiteral("INSERT INTO %1 (COD_DRO, COD_CTC, DR_CTA, CR_CTA, COD_EDM) "
                       "VALUES (?, ?, ?, ?, 0)")
            .arg(Connection::qualified(connection.databaseName(), QStringLiteral("DRO_CTA"))),
        {codDro, codCtc, money(debit), money(credit)});
}

void PostBankLedger(Connection& connection, const QString& database, int codCbn, const QDate& date,
                    int codDoc, int codTip, int codRef, Money debit, Money credit,
                    const QString& description) {
    const QString table = QStringLiteral("CBN_LBN");
    Transaction tx(connection);
    // On a first posting this deletes nothing, so callers need not know whether the document
    // already has a row.
    deleteLedgerRow(connection, database, table, codDoc, codTip);
    connection.exec(QStringLiteral("INSERT INTO %1 (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, "
                                   "DR_LBN, CR_LBN, DSC_LBN, COD_EDM) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)")
                        .arg(Connection::qualified(database, table)),
                    {codCbn, dateValue(date), codTip, codDoc, codRef, money(debit), money(credit),
                     description});
    tx.commit();
}

void PostBankLedgerRows(Connection& connection, const std::vector<BankLedgerRow>& rows, int twin,
                        bool replacing) {
    // Returns before front() is called on an empty vector, and before any delete: with `replacing`
    // and no rows the old ledger rows stay. Clearing them is DeleteBankLedger's work.
    if (rows.empty())
        return;
    const QString table = QStringLiteral("CBN_LBN");
    const QString columns = QStringLiteral("(COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, "
                                           "CR_LBN, DSC_LBN, COD_EDM)");
    const BankLedgerRow& first = rows.front();
    Transaction tx(connection);
    const QString own = connection.databaseName();
    // One delete covers the batch, using the first row's key. A row with another document or type
    // would be inserted without its earlier version being removed.
    if (replacing)
        deleteLedgerRow(connection, own, table, first.document, first.type);
    QStringList tuples;
    QVariantList values;
    // Each row adds one tuple of eight placeholders and eight values in the order of `columns`, so
    // two rows bind 16 values. A new column has to be added to the list, the tuples and the values
    // alike, here and in the mirror's loop.
    for (const BankLedgerRow& row : rows) {
        tuples << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, 0)");
        values << row.account << dateValue(row.date) << row.type << row.document << row.reference
               << money(row.debit) << money(row.credit) << row.description;
    }
    connection.exec(
        QStringLiteral("INSERT INTO %1 %2 VALUES %3")
            .arg(Connection::qualified(own, table), columns, tuples.join(QStringLiteral(", "))),
        values);
    if (twin != 0) {
        const QString mirror = connection.mirrorDatabaseName();
        // The mirror's rows carry the twin's key as COD_DOC, so deleting by first.document would
        // hit another document's rows or none.
        if (replacing)
            deleteLedgerRow(connection, mirror, table, twin, first.type);
        // Each twin account is looked up in the same statement, as
        // MirrorLookup looks it up; no account (0) is not looked up among the
        // mirror's own accounts.
        const QString twinAccount =
            QStringLiteral("COALESCE((SELECT a.ID_CBN FROM %1 AS a WHERE a.IDC_DOC = ? ORDER BY "
                           "a.ID_CBN LIMIT 1), ?)")
                .arg(Connection::qualified(mirror, QStringLiteral("DAT_CBN")));
        // Both lists still hold the own database's rows, which would otherwise be sent to the
        // mirror as well.
        tuples.clear();
        values.clear();
        for (const BankLedgerRow& row : rows) {
            if (row.account == 0) {
                tuples << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, 0)");
                values << 0;
            } else {
                // The subselect brings a placeholder of its own, so this tuple takes nine values
                // where the plain one takes eight.
                tuples << QStringLiteral("(%1, ?, ?, ?, ?, ?, ?, ?, 0)").arg(twinAccount);
                // The first value feeds the lookup, the second is COALESCE's fallback when no twin
                // is found. Account 7 binds 7 and 0, so a missing twin stores 0; account -2 binds
                // -2 twice and keeps -2.
                values << row.account << (row.account < 0 ? row.account : 0);
            }
            values << dateValue(row.date) << row.type << twin << row.reference << money(row.debit)
                   << money(row.credit) << row.description;
        }
        connection.exec(QStringLiteral("INSERT INTO %1 %2 VALUES %3")
                            .arg(Connection::qualified(mirror, table), columns,
                                 tuples.join(QStringLiteral(", "))),
                        values);
    }
    tx.commit();
}

void DeleteBankLedger(Connection& connection, const QString& database, int codDoc, int codTip) {
    deleteLedgerRow(connection, database, QStringLiteral("CBN_LBN"), codDoc, codTip);
}

// Writes one database per call. For a mirrored document the caller calls again with the mirror's
// name and the twin's box and key, as PostDisbursement does.
void PostPettyCash(Connection& connection, const QString& database, int codCjs, const QDate& date,
                   int codDoc, int codTip, Money debit, Money credit) {
    const QString table = QStringLiteral("CJS_MOV");
    Transaction tx(connection);
    deleteLedgerRow(connection, database, table, codDoc, codTip);
    connection.exec(QStringLiteral("INSERT INTO %1 (COD_CJS, FCH_MOV, COD_TIP, COD_DOC, DR_MOV, "
                                   "CR_MOV, COD_EDM) VALUES (?, ?, ?, ?, ?, ?, 0)")
                        .arg(Connection::qualified(database, table)),
                    {codCjs, dateValue(date), codTip, codDoc, money(debit), money(credit)});
    tx.commit();
}

void DeletePettyCash(Connection& connection, const QString& database, int codDoc, int codTip) {
    deleteLedgerRow(connection, database, QStringLiteral("CJS_MOV"), codDoc, codTip);
}

#include "common/WorkingSets.h"

#include "data/Command.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/Transaction.h"

#include <QHash>
#include <QMutex>
#include <optional>
#include <sodium.h>
#include <vector>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::isIdentifier;
using tallora::data::TableInfo;
using tallora::data::Transaction;

namespace {

// The change-flag rows, the one kind of stored row a program owns.
const QString FlagTable = QStringLiteral("DAT_SMOD");
const QString FlagColumn = QStringLiteral("ID_SMOD");

// The token of each connection of this process, by the connection's name
// (unique in the process, never reused).
QMutex tokensMutex;
QHash<QString, QString> tokens;

QString newToken() {
    if (sodium_init() < 0)
        throw DataError(QStringLiteral("No se puede iniciar libsodium"));
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
}

bool takeLock(Connection& connection, const QString& owner) {
    return connection.scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {WorkingSetLock(owner)})
               .toInt() == 1;
}

void releaseLock(Connection& connection, const QString& owner) {
    connection.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {WorkingSetLock(owner)});
}

// "`TABLE`" and "`COLUMN`" for names read from the registry, only when they
// are identifiers the table's metadata knows; nothing otherwise.
std::optional<std::pair<QString, QString>>
checkedTarget(Connection& connection, const QString& table, const QString& column) {
    if (!isIdentifier(table) || !isIdentifier(column))
        return std::nullopt;
    const TableInfo* info = nullptr;
    try {
        info = &connection.tableInfo(table);
    } catch (const DataError& e) {
        if (e.sqlState() == QLatin1String("42S02"))
            return std::nullopt;
        throw;
    }
    const int index = info->indexOf(column);
    if (index < 0)
        return std::nullopt;
    return std::pair{Connection::quoted(info->name),
                     Connection::quoted(info->columns[size_t(index)].name)};
}

int purgeOwner(Connection& connection, const QString& owner) {
    struct Set {
        int key;
        QString table;
        QString column;
    };
    Transaction tx(connection);
    std::vector<Set> sets;
    Command records(connection, QStringLiteral("SELECT COD_TMP, TBL_TWS, COL_TWS FROM DAT_TWS "
                                               "WHERE PRP_TWS = ? FOR UPDATE"));
    records.bind(owner).exec();
    while (records.next())
        sets.push_back(
            {records.value(0).toInt(), records.value(1).toString(), records.value(2).toString()});
    for (const Set& set : sets) {
        // A record that names no working set (a stored key other than a flag
        // row, or a table or column that is not there) only goes itself.
        const bool flagRow = set.key > 0 &&
                             set.table.compare(FlagTable, Qt::CaseInsensitive) == 0 &&
                             set.column.compare(FlagColumn, Qt::CaseInsensitive) == 0;
        if (set.key >= 0 && !flagRow)
            continue;
        const auto target = checkedTarget(connection, set.table, set.column);
        if (!target)
            continue;
        connection.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(target->first, target->second),
            {set.key});
    }
    connection.exec(QStringLiteral("DELETE FROM DAT_TWS WHERE PRP_TWS = ?"), {owner});
    tx.commit();
    return int(sets.size());
}

} // namespace

QString WorkingSetLock(const QString& owner) {
    return QStringLiteral("tallora.ws.") + owner;
}

QString TakeWorkingSetOwnership(Connection& connection) {
    const QString name = connection.handle().connectionName();
    QString token;
    {
        QMutexLocker locker(&tokensMutex);
        token = tokens.value(name);
        if (token.isEmpty()) {
            token = newToken();
            tokens.insert(name, token);
            // After a reconnect the lock is taken again at once, not only at
            // the next working set: meanwhile a starting program would see it free.
            connection.onReconnect([&connection] { TakeWorkingSetOwnership(connection); });
        }
    }
    // GET_LOCK again on a lock the session holds would only count it up, and
    // one RELEASE_LOCK would then no longer free it.
    const QVariant held = connection.scalar(
        QStringLiteral("SELECT IF(IS_USED_LOCK(?) = CONNECTION_ID(), 1, GET_LOCK(?, 0))"),
        {WorkingSetLock(token), WorkingSetLock(token)});
    if (held.toInt() == 1)
        return token;

    // Another session has it: the working sets recorded so far move to a new
    // token this session holds.
    const QString fresh = newToken();
    if (!takeLock(connection, fresh))
        throw DataError(QStringLiteral("No se puede registrar el dueño de las líneas en edición"));
    connection.exec(QStringLiteral("UPDATE DAT_TWS SET PRP_TWS = ? WHERE PRP_TWS = ?"),
                    {fresh, token});
    QMutexLocker locker(&tokensMutex);
    tokens.insert(name, fresh);
    return fresh;
}

void RecordWorkingSet(Connection& connection, int temporaryKey, const QString& table,
                      const QString& keyColumn) {
    if (temporaryKey >= 0)
        throw DataError(
            QStringLiteral("Una clave temporal debe ser negativa (%1)").arg(temporaryKey));
    const QString owner = TakeWorkingSetOwnership(connection);
    connection.exec(
        QStringLiteral("INSERT INTO DAT_TWS (COD_TMP, TBL_TWS, COL_TWS, PRP_TWS, FCH_TWS) "
                       "VALUES (?, ?, ?, ?, NOW()) ON DUPLICATE KEY UPDATE "
                       "COL_TWS = VALUES(COL_TWS), PRP_TWS = VALUES(PRP_TWS), "
                       "FCH_TWS = VALUES(FCH_TWS)"),
        {temporaryKey, table, keyColumn, owner});
}

void RecordFlagRow(Connection& connection, int row) {
    const QString owner = TakeWorkingSetOwnership(connection);
    connection.exec(
        QStringLiteral("INSERT INTO DAT_TWS (COD_TMP, TBL_TWS, COL_TWS, PRP_TWS, FCH_TWS) "
                       "VALUES (?, ?, ?, ?, NOW()) ON DUPLICATE KEY UPDATE "
                       "PRP_TWS = VALUES(PRP_TWS), FCH_TWS = VALUES(FCH_TWS)"),
        {row, FlagTable, FlagColumn, owner});
}

void ForgetFlagRow(Connection& connection, int row) {
    ForgetWorkingSet(connection, row, FlagTable);
}

void ForgetWorkingSet(Connection& connection, int temporaryKey, const QString& table) {
    connection.exec(QStringLiteral("DELETE FROM DAT_TWS WHERE COD_TMP = ? AND TBL_TWS = ?"),
                    {temporaryKey, table});
}

void ForgetWorkingSets(Connection& connection, int temporaryKey, const QStringList& tables) {
    if (tables.isEmpty())
        return;
    QVariantList values{temporaryKey};
    QStringList marks;
    for (const QString& table : tables) {
        values << table;
        marks << QStringLiteral("?");
    }
    // Through the key, always: the table is small, and a scan of it would
    // wait on every record another program's open save has just forgotten.
    connection.exec(QStringLiteral("DELETE DAT_TWS FROM DAT_TWS FORCE INDEX (COD_TMP) "
                                   "WHERE COD_TMP = ? AND TBL_TWS IN (%1)")
                        .arg(marks.join(QStringLiteral(", "))),
                    values);
}

int PurgeAbandonedWorkingSets(Connection& connection) {
    QStringList owners;
    {
        Command q(connection, QStringLiteral("SELECT DISTINCT PRP_TWS FROM DAT_TWS"));
        q.exec();
        while (q.next())
            owners << q.value(0).toString();
    }
    int removed = 0;
    for (const QString& owner : owners) {
        // Held: its program runs (or this is our own). Taking the free lock
        // keeps another program starting now off this owner meanwhile.
        if (connection.scalar(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {WorkingSetLock(owner)})
                .toInt() != 1)
            continue;
        if (!takeLock(connection, owner))
            continue;
        try {
            removed += purgeOwner(connection, owner);
        } catch (const DataError&) {
            // Rolled back; the next start-up tries again. Leftovers must not
            // keep a program from starting.
        }
        releaseLock(connection, owner);
    }
    return removed;
}

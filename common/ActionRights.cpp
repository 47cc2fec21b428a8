/*
 * Reads a user's DAT_USR row into a UserRights, whole or only some columns, and tests it against a
 * list of required rights. Both public readers go through ReadUserRow, which queries the database
 * at each call, so the answer is as fresh as the call.
 */
#include "common/ActionRights.h"

#include "common/SIS_SMOD.h"
#include "data/Command.h"

bool UserRights::right(const QString& column) const {
    return BitToBool(value(column).toInt());
}

namespace {

UserRights ReadUserRow(tallora::data::Connection& db, int user, const QString& select) {
    tallora::data::Command row(
        db, QStringLiteral("SELECT %1 FROM DAT_USR WHERE ID_USR = ?").arg(select));
    row.bind(user).exec();
    // Keys are stored in upper case because UserRights::value looks them up that way. Without a
    // row the set stays empty.
    QHash<QString, QVariant> columns;
    if (row.next())
        for (int i = 0; i < row.columnCount(); ++i)
            columns.insert(row.columnName(i).toUpper(), row.value(i));
    return UserRights(std::move(columns));
}

} // namespace

UserRights ReadUserRights(tallora::data::Connection& db, int user) {
    return ReadUserRow(db, user, QStringLiteral("*"));
}

UserRights ReadUserRights(tallora::data::Connection& db, int user, const QStringList& columns) {
    const tallora::data::TableInfo& table = db.tableInfo(QStringLiteral("DAT_USR"));
    QStringList read;
    for (const QString& column : columns)
        if (table.hasColumn(column))
            read << tallora::data::Connection::quoted(table.column(column).name);
    // With no known column left there is nothing to select, so no query is sent.
    if (read.isEmpty())
        return UserRights({});
    // Works on the table's own spelling of the names, already quoted.
    read.removeDuplicates();
    return ReadUserRow(db, user, read.join(QStringLiteral(", ")));
}

bool HasRights(const UserRights& user, const QStringList& rights) {
    if (rights.isEmpty())
        return false;
    for (const QString& right : rights)
        if (!user.right(right))
            return false;
    return true;
}

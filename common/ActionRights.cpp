#include "common/ActionRights.h"

#include "common/SIS_SMOD.h"
#include "data/Command.h"

bool UserRights::right(const QString& column) const {
    return BitToBool(value(column).toInt());
}

UserRights ReadUserRights(tallora::data::Connection& db, int user) {
    tallora::data::Command row(db, QStringLiteral("SELECT * FROM DAT_USR WHERE ID_USR = ?"));
    row.bind(user).exec();
    QHash<QString, QVariant> columns;
    if (row.next())
        for (int i = 0; i < row.columnCount(); ++i)
            columns.insert(row.columnName(i).toUpper(), row.value(i));
    return UserRights(std::move(columns));
}

bool HasRights(const UserRights& user, const QStringList& rights) {
    if (rights.isEmpty())
        return false;
    for (const QString& right : rights)
        if (!user.right(right))
            return false;
    return true;
}

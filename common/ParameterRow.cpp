#include "common/ParameterRow.h"

#include "data/Command.h"

using tallora::data::Command;
using tallora::data::Connection;

ParameterRow::ParameterRow(Connection& db, const QString& database, Lock lock) {
    const QString table = database.isEmpty()
                              ? QStringLiteral("DAT_PMT")
                              : Connection::qualified(database, QStringLiteral("DAT_PMT"));
    read(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID_PMT LIMIT ?%2")
                 .arg(table, lock == ForUpdate ? QStringLiteral(" FOR UPDATE") : QString()));
}

ParameterRow ParameterRow::only(Connection& db, const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << Connection::quoted(column);
    ParameterRow row;
    row.read(db, QStringLiteral("SELECT %1 FROM DAT_PMT ORDER BY ID_PMT LIMIT ?")
                     .arg(quoted.join(QStringLiteral(", "))));
    return row;
}

void ParameterRow::read(Connection& db, const QString& sql) {
    Command q(db, sql);
    q.bind(1);
    q.exec();
    if (q.next()) {
        for (int c = 0; c < q.columnCount(); ++c)
            row_.insert(q.columnName(c).toUpper(), q.value(c));
        found_ = true;
    }
}

QVariant ParameterRow::value(const QString& column) const {
    return row_.value(column.toUpper());
}

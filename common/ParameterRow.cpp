#include "common/ParameterRow.h"

#include "data/Command.h"

using tallora::data::Command;
using tallora::data::Connection;

ParameterRow::ParameterRow(Connection& db, const QString& database, Lock lock) {
    const QString table = database.isEmpty()
                              ? QStringLiteral("DAT_PMT")
                              : Connection::qualified(database, QStringLiteral("DAT_PMT"));
    Command q(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID_PMT LIMIT 1%2")
                      .arg(table, lock == ForUpdate ? QStringLiteral(" FOR UPDATE") : QString()));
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

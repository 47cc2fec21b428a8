/*
 * Reads one DAT_PMT row into a hash keyed by upper-case column name, from which the accessors then
 * answer without touching the database again.
 */
#include "common/ParameterRow.h"

#include "data/Command.h"

#include <stdexcept>

using tallora::data::Command;
using tallora::data::Connection;

ParameterRow::ParameterRow(Connection& db, const QString& database, Lock lock) {
    const QString table = database.isEmpty()
                              ? QStringLiteral("DAT_PMT")
                              : Connection::qualified(database, QStringLiteral("DAT_PMT"));
    // Ordering by key makes LIMIT pick the same row each time when the table holds several.
    read(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID_PMT LIMIT ?%2")
                 .arg(table, lock == ForUpdate ? QStringLiteral(" FOR UPDATE") : QString()));
}

ParameterRow ParameterRow::only(Connection& db, const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << Connection::quoted(column);
    ParameterRow row;
    // Setting only_ turns on the check in value(); the public constructors leave it unset.
    row.only_.emplace();
    for (const QString& column : columns)
        row.only_->insert(column.toUpper());
    row.read(db, QStringLiteral("SELECT %1 FROM DAT_PMT ORDER BY ID_PMT LIMIT ?")
                     .arg(quoted.join(QStringLiteral(", "))));
    return row;
}

void ParameterRow::read(Connection& db, const QString& sql) {
    Command q(db, sql);
    q.bind(1);
    q.exec();
    if (q.next()) {
        // Upper-casing here and in value() makes lookups ignore letter case.
        for (int c = 0; c < q.columnCount(); ++c)
            row_.insert(q.columnName(c).toUpper(), q.value(c));
        found_ = true;
    }
}

QVariant ParameterRow::value(const QString& column) const {
    const QString name = column.toUpper();
    if (only_ && !only_->contains(name))
        throw std::logic_error("DAT_PMT." + name.toStdString() + " was not read");
    // A missing row or unknown column gives an invalid QVariant, which the typed accessors turn
    // into 0 or empty text.
    return row_.value(name);
}

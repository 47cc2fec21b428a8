#pragma once
// What the benchmarks that compare a document's save with plain statements
// share: the rows a save wrote read back as comparable text, and the plain
// statements that write the same rows (mirror copies made on the server).

#include "data/Command.h"
#include "data/Connection.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <map>
#include <vector>

namespace raw_rows {

using tallora::data::Command;
using tallora::data::Connection;

// The columns of a table that a statement writes (all but the auto-increment key).
inline QStringList writtenColumns(Connection& db, const QString& table) {
    QStringList columns;
    Command q(db, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                  "DATABASE() AND TABLE_NAME = ? AND EXTRA NOT LIKE '%auto_increment%' "
                  "ORDER BY ORDINAL_POSITION");
    q.bind(table).exec();
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

// Rows of one table as text: the columns that hold no key of the document
// (`keyColumns` and every ID_ column: its own keys, twins' keys and the links
// between its parts differ from one saved document to the next), each row one string, sorted.
inline QStringList rowsOf(Connection& db, const QString& table, const QString& where,
                          const QVariantList& values, const QStringList& keyColumns) {
    const QString bare = table.section(QLatin1Char('.'), -1).remove(QLatin1Char('`'));
    QStringList compared;
    for (const QString& column : writtenColumns(db, bare))
        if (!column.startsWith(QLatin1String("ID_")) && !keyColumns.contains(column))
            compared << column;
    Command q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(compared.join(QStringLiteral(", ")), table, where));
    q.bindAll(values).exec();
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < compared.size(); ++i)
            row << compared[i] + QLatin1Char('=') + q.value(i).toString();
        rows << row.join(QStringLiteral(" "));
    }
    rows.sort();
    return rows;
}

inline QVariantList rowValues(Connection& db, const QStringList& columns, const QString& table,
                              const QString& where, const QVariantList& keys,
                              std::vector<QVariantList>* all = nullptr) {
    Command q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columns.join(QStringLiteral(", ")), table, where));
    q.bindAll(keys).exec();
    QVariantList first;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        if (first.isEmpty())
            first = row;
        if (all)
            all->push_back(row);
        else
            break;
    }
    return first;
}

// `values` with the named columns replaced.
inline QVariantList with(const QStringList& columns, QVariantList values,
                         const std::map<QString, QVariant>& replaced) {
    for (const auto& [column, value] : replaced)
        if (const qsizetype i = columns.indexOf(column); i >= 0)
            values[i] = value;
    return values;
}

inline int insertRow(Connection& db, const QString& table, const QStringList& columns,
                     const QVariantList& values) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Command cmd(
        db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    cmd.bindAll(values).exec();
    return int(cmd.lastInsertId());
}

inline void insertRows(Connection& db, const QString& table, const QStringList& columns,
                       const std::vector<QVariantList>& rows,
                       const std::map<QString, QVariant>& replaced) {
    QStringList marks, tuples;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList values;
    for (const QVariantList& row : rows) {
        tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        values << with(columns, row, replaced);
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))),
            values);
}

// The mirror copy of rows of `table` made on the server: `keys` maps a column
// to the table its value refers to (by that table's key), written as the
// referenced row's twin key; `set` gives columns a bound value (bound first);
// a header's twin (`sourceKey` given) has the source row's key in IDC_DOC.
// Returns the new key.
inline int copyToMirror(Connection& db, const QString& mirror, const QString& table,
                        const QStringList& columns, const std::map<QString, QString>& keys,
                        const std::map<QString, QString>& keyColumns, const QStringList& set,
                        const QString& where, const QVariantList& values,
                        const QString& sourceKey = {}) {
    QStringList items, joins;
    int n = 0;
    for (const QString& column : columns) {
        if (!sourceKey.isEmpty() && column == QLatin1String("IDC_DOC")) {
            items << QStringLiteral("s.") + sourceKey;
        } else if (set.contains(column)) {
            items << QStringLiteral("?");
        } else if (auto k = keys.find(column); k != keys.end()) {
            const QString alias = QStringLiteral("r%1").arg(n++);
            joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.%3 = s.%4")
                         .arg(k->second, alias, keyColumns.at(k->second), column);
            items << QStringLiteral("COALESCE(GREATEST(%1.IDC_DOC, 0), 0)").arg(alias);
        } else {
            items << QStringLiteral("s.") + column;
        }
    }
    Command insert(
        db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 s %5 WHERE %6")
                .arg(Connection::qualified(mirror, table), columns.join(QStringLiteral(", ")),
                     items.join(QStringLiteral(", ")), table, joins.join(QLatin1Char(' ')), where));
    insert.bindAll(values).exec();
    return int(insert.lastInsertId());
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace raw_rows

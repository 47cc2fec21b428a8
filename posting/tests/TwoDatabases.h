#pragma once
// What the posting tests share: the test installation's main and mirror
// databases on one connection, the mirror switches of each database's DAT_PMT,
// and small helpers to insert a row and read values in either database.

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Money.h"
#include "testing/TestInstallation.h"

#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace posting_tests {

using Values = std::vector<std::pair<QString, QVariant>>;

struct TwoDatabases {
    tallora::data::Connection& db = tallora::testing::TestInstallation::get().connection();
    QString main = tallora::testing::TestInstallation::get().mainDatabase();
    QString mirror = tallora::testing::TestInstallation::get().mirrorDatabase();

    // Empties the tables in both databases and turns the mirror switches off in both.
    void reset(const QStringList& tables) {
        tallora::testing::TestInstallation::get().clearTables(tables);
        setSwitches(main, 0, 0);
        setSwitches(mirror, 0, 0);
    }

    void setSwitches(const QString& database, int ebd, int cgm) {
        db.exec(QStringLiteral("UPDATE %1 SET EBD_PMT = ?, CGM_PMT = ?")
                    .arg(tallora::data::Connection::qualified(database, QStringLiteral("DAT_PMT"))),
                {ebd, cgm});
    }

    // Inserts one row; returns its autoincrement key (0 for tables without one).
    int insert(const QString& database, const QString& table, const Values& values) {
        QStringList columns, marks;
        QVariantList params;
        for (const auto& [column, value] : values) {
            columns << column;
            marks << QStringLiteral("?");
            params << value;
        }
        tallora::data::Command cmd(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tallora::data::Connection::qualified(database, table),
                         columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        cmd.bindAll(params).exec();
        return int(cmd.lastInsertId());
    }

    // The first value of `SELECT <what> FROM <database>.<table> [WHERE <where>]`.
    QVariant value(const QString& database, const QString& table, const QString& what,
                   const QString& where = {}, const QVariantList& params = {}) {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2%3")
                             .arg(what, tallora::data::Connection::qualified(database, table),
                                  where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                         params);
    }

    int count(const QString& database, const QString& table, const QString& where = {},
              const QVariantList& params = {}) {
        return value(database, table, QStringLiteral("COUNT(*)"), where, params).toInt();
    }

    tallora::data::Money money(const QString& database, const QString& table, const QString& column,
                               const QString& where, const QVariantList& params = {}) {
        return tallora::data::Money::parse(
            value(database, table, column, where, params).toString());
    }

    // Every row of a query, each as its values joined by '|', in the query's order.
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        tallora::data::Command q(db, sql);
        q.bindAll(params).exec();
        QStringList result;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c)
                row << q.value(c).toString();
            result << row.join(QLatin1Char('|'));
        }
        return result;
    }
};

} // namespace posting_tests

#pragma once
// Command: one parameterised statement on a Connection. Values are bound in
// the order of the `?` placeholders; Money binds as its exact decimal text.
//
//   Command cmd(db, "INSERT INTO USR_BTR (COD_USR, ACC_BTR, FCH_BTR, HRA_BTR) VALUES (?,?,?,?)");
//   cmd.bind(userId).bind(text).bind(QDate::currentDate()).bind(time);
//   cmd.exec();
//
//   Command q(db, "SELECT ID_USR, USN_USR FROM DAT_USR WHERE COD_USG = ?");
//   q.bind(1).exec();
//   while (q.next()) use(q.value(0).toInt(), q.value("USN_USR").toString());
//
// Every failure throws DataError with the server's message and SQL state. A
// statement that finds the connection lost, outside a transaction, runs again
// once on the reopened connection (see Connection.h).
//
// A statement with values runs as a prepared statement of the connection's
// cache (see Statement.h): one round trip each time it runs. One without
// values runs as plain text through Qt Sql. A result is read whole when the
// statement runs, so other statements may run while its rows are read.

#include "FieldType.h"
#include "Money.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace tallora::data {

class Connection;
class Statement;

class Command {
public:
    Command(Connection& connection, const QString& sql);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    Command& bind(const QVariant& value);
    Command& bind(const Money& value) { return bind(QVariant::fromValue(value)); }
    Command& bindAll(const QVariantList& values);

    // Runs the statement; returns the affected rows (0 for a SELECT).
    int exec();
    int rowsAffected() const { return rowsAffected_; }
    // The autoincrement key of the row just inserted.
    qlonglong lastInsertId() const;

    // Rows of a SELECT.
    bool next();
    QVariant value(int column) const;
    // toFieldValue(value(column), type), without the text in between where it can.
    QVariant fieldValue(int column, FieldType type) const;
    QVariant value(const QString& column) const; // case-insensitive
    int columnCount() const;
    QString columnName(int column) const;
    // The result's columns as Qt Sql describes them: names, kinds, lengths,
    // and the server's column type as QSqlField::typeID().
    QSqlRecord record() const;

private:
    int execOnce();
    void dropStatement();

    Connection& connection_;
    QString sql_;
    QVariantList params_;
    std::unique_ptr<Statement> statement_; // with values: from the connection's cache
    std::unique_ptr<QSqlQuery> query_;     // without values
    // query_'s columns, asked once per result: Qt Sql builds them anew at
    // each ask, field after field.
    const QSqlRecord& queryRecord() const;
    mutable std::optional<QSqlRecord> queryRecord_;
    int rowsAffected_ = 0;
    quint64 generation_ = 0; // the connection's generation statement_ was prepared in
};

} // namespace tallora::data

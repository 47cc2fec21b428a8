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

#include "Money.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace tallora::data {

class Connection;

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
    bool next() { return query_.next(); }
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    int columnCount() const;
    QString columnName(int column) const;

    QSqlQuery& query() { return query_; }

private:
    int execOnce();
    void freshQuery();

    Connection& connection_;
    QString sql_;
    QVariantList params_;
    QSqlQuery query_;
    int rowsAffected_ = 0;
    bool prepared_ = false;  // query_ came from the connection's statement cache
    quint64 generation_ = 0; // the connection's generation query_ was prepared in
};

// Turns the last error of a query into a DataError (message from the server,
// SQL state when it can be had). Used by the data layer.
[[noreturn]] void throwQueryError(Connection& connection, const QSqlQuery& query,
                                  const QString& what = {});

} // namespace tallora::data

#pragma once
// Statement: one prepared statement on the MariaDB client handle under a
// Connection, run with the binary protocol. It is the data layer's own: Command
// runs the statements that have parameters through it, and Connection keeps
// the idle ones for reuse (see Connection::takePrepared).
//
// Qt's MySQL driver resets a prepared statement on the server before every
// execute, a round trip of its own each time. A Statement is executed as it
// stands; the server is asked to reset it only after it failed. A result is
// read whole into the client when the statement runs, so other statements can
// run on the connection while it is read, and one left half read costs
// nothing to drop.
//
// Once the client handle was closed (a reconnection), its statements may only
// be destroyed: the client library has let go of them and of their rows.
// Command and Connection tell them by the connection's generation.
//
// Values come back as Qt Sql's MySQL driver gives them under
// QSql::HighPrecision: DECIMAL, DOUBLE and TIME as their text, DATE as QDate,
// DATETIME and TIMESTAMP as QDateTime, integers by width and sign (TINYINT as
// int or uint, SMALLINT as short or ushort, INT as int or uint, BIGINT as
// qlonglong or qulonglong), texts as QString, binary strings as QByteArray,
// and NULL as a null QVariant of the column's kind (record()).

#include "FieldType.h"

#include <QByteArray>
#include <QMetaType>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <mysql.h>
#include <vector>

namespace tallora::data {

// The SQL state of a server or client error number, for when the server gives none.
QString sqlStateForCode(int code);

class Statement {
public:
    // A statement for `sql` (values as `?`) on `mysql`, prepared on the
    // server by its first exec, in the round trip that runs it. Throws
    // DataError when the client library cannot make one.
    Statement(MYSQL* mysql, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs the statement with `params` bound in order (values as toBindValue
    // gives them, or Money, bound as its exact decimal text); returns the
    // affected rows, 0 for a statement with a result. Throws DataError.
    int exec(const QVariantList& params);
    qlonglong lastInsertId() const;

    // The result's rows and columns.
    bool next();
    int columnCount() const { return int(columns_.size()); }
    QString columnName(int column) const;
    int indexOf(const QString& name) const; // case-insensitive; -1 when absent
    QVariant value(int column) const;
    // toFieldValue(value(column), type), read from the column's buffer
    // without the text in between for the kinds a dataset reads most.
    QVariant fieldValue(int column, FieldType type) const;
    QSqlRecord record() const;

    // Ready to run again: a result not read to the end is dropped (in the
    // client: no round trip), a statement that failed is reset on the server.
    // False when it cannot be used again (the connection is gone).
    bool recycle();

private:
    enum class Kind { Integer, Date, DateTime, Bytes };
    struct Column {
        QByteArray name;
        enum_field_types type = MYSQL_TYPE_NULL;
        unsigned flags = 0;
        unsigned long length = 0;
        unsigned decimals = 0;
        QByteArray table;
        Kind kind = Kind::Bytes;
        QMetaType metaType; // of the field in record(), and of a null value
        long long integer = 0;
        MYSQL_TIME time{};
        QByteArray buffer;
        unsigned long valueLength = 0;
        my_bool isNull = 0;
        my_bool truncated = 0;
    };
    struct Param {
        qint32 int32 = 0;
        qint64 int64 = 0;
        double real = 0;
        MYSQL_TIME time{};
        QByteArray bytes;
    };

    void bindParams(const QVariantList& params, unsigned long count);
    void readColumns();
    void fetchTruncated();
    [[noreturn]] void fail(const char* what);

    QByteArray sql_;
    MYSQL_STMT* stmt_ = nullptr;
    bool prepared_ = false;  // run once: the server holds it prepared
    bool spoilt_ = false;    // its first run failed: never run again
    bool failed_ = false;    // the last exec failed: reset before the next one
    bool hasResult_ = false; // a result is held in the client
    bool positioned_ = false;
    std::vector<MYSQL_BIND> paramBinds_;
    std::vector<Param> params_;
    std::vector<MYSQL_BIND> resultBinds_;
    std::vector<Column> columns_;
};

} // namespace tallora::data

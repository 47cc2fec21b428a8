#pragma once
// Connection: the one database connection of a program (or of a test). It is
// opened on a data source (see DataSources.h) with a database as the default
// schema, and knows the mirror database's name for SQL that qualifies it.
//
//   auto config = ConfigFile::read(ConfigFile::pathIn(programFolder));
//   Connection db(DataSources::load(), config);   // throws DataError
//   Command(db, "UPDATE DAT_PMT SET IMP_PMT = ?").bind(18).exec();
//
// One connection is used from one thread. Table metadata is read once and kept.

#include "DataSources.h"
#include "FieldType.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace tallora::data {

struct ConfigFile;

struct ColumnInfo {
    QString name; // as the table defines it (upper case in our schema)
    FieldType type = FieldType::Other;
    int length = 0; // characters, for texts
    bool nullable = true;
    bool autoIncrement = false;
    bool primaryKey = false;
    bool generated = false; // computed by the server: never written
    QVariant defaultValue;  // the column default in the field's representation
};

struct TableInfo {
    QString database;
    QString name;
    std::vector<ColumnInfo> columns;
    QStringList primaryKey;                   // empty for line tables without a key
    int indexOf(const QString& column) const; // case-insensitive; -1 when absent
};

class Connection {
public:
    // Opens `database` on the server of `source`. Throws DataError (without the password).
    Connection(const DataSource& source, const QString& database,
               const QString& mirrorDatabase = {});
    // The programs' way: line 1 names the data source and the database, line 2 the mirror.
    Connection(const DataSources& sources, const ConfigFile& config);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString databaseName() const { return database_; }
    QString mirrorDatabaseName() const { return mirror_; }
    QSqlDatabase& handle() { return db_; }

    // "`db`.`TABLE`" for a checked database name and one of our own table names.
    static QString qualified(const QString& database, const QString& table);
    static QString quoted(const QString& identifier);

    // Metadata of a table (default database when `database` is empty). Cached.
    const TableInfo& tableInfo(const QString& table, const QString& database = {});
    void forgetTableInfo();

    // Runs a statement with bound values; returns the affected rows.
    int exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Transactions (see Transaction.h): nested scopes join the outer one.
    int transactionDepth() const { return depth_; }

    // Prepared statements are kept for reuse, so a statement run again (a
    // document's lines, a page of rows) costs one round trip, not two. A
    // Command takes one for its SQL (prepared anew when none is idle) and
    // gives it back when it ends. Throws DataError when the SQL cannot be prepared.
    QSqlQuery takePrepared(const QString& sql);
    void giveBackPrepared(const QString& sql, QSqlQuery&& query);

private:
    friend class Transaction;
    void open(const DataSource& source);
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    QString connectionName_;
    QString database_;
    QString mirror_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    std::map<QString, std::unique_ptr<TableInfo>> tables_;
    // Idle prepared statements, most recently used last; a bounded number.
    std::list<std::pair<QString, QSqlQuery>> idle_;
};

} // namespace tallora::data

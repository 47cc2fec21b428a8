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
// Its session runs in strict SQL mode, utf8mb4 and the READ COMMITTED
// isolation level, so that saves of many programs do not lock each other out
// (see Transaction::retrying for the rare deadlock that remains).
//
// A lost connection (the server restarted, the connection was killed) is
// mended by the connection itself: a statement that fails with a "server has
// gone away" kind of error outside a transaction reopens the connection (same
// data source and database, same session settings), drops the prepared
// statements, runs the onReconnect() callbacks and runs the statement once more.
// Inside a transaction the error is thrown: the server has already rolled the
// transaction back, so the connection counts it as rolled back (depth 0,
// datasets restored, see below) and the next statement reconnects. A statement
// retried after a lost connection outside a transaction could, in the rare case
// where the server committed it just before the connection broke, run twice;
// that is no worse than the user repeating the action, and every document save
// runs in a transaction, where nothing is retried.
//
// Rollback and datasets: a Dataset that posts or deletes inside a transaction
// registers, once per transaction, how to put itself back as it was before its
// first write there (state, edit buffer, current row; see Dataset.h). When the
// outermost transaction rolls back (explicitly, by a scope left without commit,
// a failed commit, an inner scope that did not commit, or a lost connection)
// every registered dataset still alive is restored; a commit drops them.

#include "DataSources.h"
#include "FieldType.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QThread;

namespace tallora::data {

struct ConfigFile;
class Statement;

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
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }
    // The column of that name (case-insensitive); throws DataError (SQL state
    // 42S22, server code 1054, as the server's "unknown column") when absent.
    const ColumnInfo& column(const QString& name) const;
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

    // The options Qt's MySQL driver gets for `source`: the timeouts, the
    // socket, and the TLS settings of a server reached over TCP.
    static QString connectOptions(const DataSource& source);

    // "`db`.`TABLE`" for a checked database name and one of our own table names.
    static QString qualified(const QString& database, const QString& table);
    static QString quoted(const QString& identifier);

    // Metadata of a table (default database when `database` is empty). Cached:
    // the first table asked for in a database reads the columns of every table
    // there in one statement. Throws DataError for a name that is not an
    // identifier, and (42S02, 1146) for a table that does not exist.
    const TableInfo& tableInfo(const QString& table, const QString& database = {});
    // Drops what is known of tables (after DDL): they are read again when asked for.
    void forgetTableInfo();

    // Reads the columns of every table of the connection's database now, as
    // tableInfo's first miss there would: a connection opened on a worker
    // while the program builds its windows reads them there.
    void readColumns();

    // Hands the connection to `thread`: call it on the thread that opened the
    // connection (or last had it), before the other thread uses it. One
    // thread at a time uses a connection.
    void moveToThread(QThread* thread);

    // Something built from the tables' metadata (the texts of a routine's
    // statements, say), built by `build` the first time `key` is asked for
    // and kept until forgetTableInfo. Keys name what they hold: one key, one
    // type. Nothing is kept when `build` throws.
    template <class T, class Build> const T& keptWithTableInfo(const QString& key, Build&& build) {
        auto it = keptWithTableInfo_.find(key);
        if (it == keptWithTableInfo_.end())
            it = keptWithTableInfo_.emplace(key, std::make_shared<const T>(build())).first;
        return *static_cast<const T*>(it->second.get());
    }

    // Runs a statement with bound values; returns the affected rows.
    int exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Transactions (see Transaction.h): nested scopes join the outer one.
    int transactionDepth() const { return depth_; }
    // Numbers the outermost transactions of the connection (a retry is a new one).
    quint64 transactionNumber() const { return transactionId_; }

    // Of `keys`, those whose rows of `table` (in `database`, this connection's
    // own when empty) exist, locked FOR UPDATE in key order until the
    // transaction ends. Rows the transaction has locked so already are not
    // asked for again: a save that locks a document's articles for its named
    // masters and again for its stock sends one statement.
    // With `columns`, the values of them are read with the lock and kept for
    // lockedValues().
    QSet<int> lockRows(const QString& database, const QString& table, const QString& keyColumn,
                       const QList<int>& keys, const QStringList& columns = {});
    // The values of `columns` (as named to lockRows) that lockRows read with
    // the lock of row `key` in the open transaction; none when it read no
    // such values. Nobody else changes a locked row, so a save reads them
    // here instead of asking again; a write of the transaction's own to the
    // row is not seen in them.
    std::optional<QVariantList> lockedValues(const QString& database, const QString& table,
                                             const QString& keyColumn, int key,
                                             const QStringList& columns) const;

    // Values a routine gathers during the outermost transaction and writes
    // with one statement just before it commits, inside it: the first call
    // for `key` in a transaction registers `write`, each call adds `value`
    // (a value given twice counts once), and `write` gets them in the order
    // they came. Outside a transaction `write` runs at once with `value`. A
    // write that fails rolls the transaction back and the commit throws its
    // error; a transaction rolled back writes nothing.
    void gatherBeforeCommit(const QString& key, const QString& value,
                            std::function<void(const QStringList&)> write);

    // Callbacks run after the connection was reopened (and its session set up),
    // before the statement that found it lost runs again: to take again what
    // belonged to the old session (a named lock, session variables). An
    // exception from a callback leaves the statement that reconnected, which
    // is then not retried.
    void onReconnect(std::function<void()> callback);

    // How a dataset that writes inside the open transaction is put back when
    // the transaction rolls back (used by Dataset). Registered once per owner
    // and transaction; the restore must not throw and runs no SQL of its own.
    bool hasRollbackRestore(const QObject* owner) const;
    void addRollbackRestore(QObject* owner, std::function<void()> restore);

    // For tests: `hook` runs before each statement, with its SQL; what it
    // throws fails that statement (a test makes the k-th statement of a save
    // meet a deadlock so). An empty hook removes it.
    void setStatementHook(std::function<void(const QString& sql)> hook) {
        statementHook_ = std::move(hook);
    }
    // For the data layer: runs the hook for a statement about to run.
    void beforeStatement(const QString& sql) {
        if (statementHook_)
            statementHook_(sql);
    }

    // For the data layer: a statement failed because the connection is lost.
    // Inside a transaction: the transaction is counted as rolled back (depth 0,
    // datasets restored) and false is returned, the caller throwing its error.
    // Outside one: the connection is reopened (DataError when that fails) and
    // true is returned, the caller running its statement again.
    bool recoverLostConnection();
    // Reopens a connection that a failed reconnection left closed.
    void ensureOpen();
    // Changes each time the connection is reopened: prepared statements of an
    // older generation are dead.
    quint64 generation() const { return generation_; }

    // Prepared statements are kept for reuse, so a statement run again (a
    // document's lines, a page of rows) costs one round trip, not two. A
    // Command takes one for its SQL (prepared anew when none is idle) and
    // gives it back when it ends. Throws DataError when the SQL cannot be prepared.
    std::unique_ptr<Statement> takePrepared(const QString& sql);
    void giveBackPrepared(const QString& sql, std::unique_ptr<Statement> statement,
                          quint64 generation);

private:
    friend class Transaction;
    struct RollbackRestore {
        QPointer<QObject> owner;
        std::function<void()> restore;
    };
    void open(const DataSource& source);
    void setUpSession();
    void reopen();
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    // The outermost transaction ended without a commit: restore the datasets.
    void transactionRolledBack();
    // Columns of every table of `database`, for tableInfo.
    void readAllColumns(const QString& database);

    QString connectionName_;
    QString sourceName_;
    QString database_;
    QString mirror_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    quint64 transactionId_ = 0; // numbers the outermost transactions
    quint64 generation_ = 0;
    bool reconnecting_ = false;
    std::vector<std::function<void()>> reconnectCallbacks_;
    std::function<void(const QString&)> statementHook_;
    std::vector<RollbackRestore> rollbackRestores_;
    struct Gathered {
        QString key;
        QStringList values;
        std::function<void(const QStringList&)> write;
    };
    std::vector<Gathered> gathered_; // of the open transaction
    // Rows found and locked by lockRows() in transaction number lockedIn_,
    // by "db.table.key" in lower case, with the values read with them.
    struct LockedRows {
        QSet<int> keys;
        std::map<int, std::pair<QString, QVariantList>> values; // columns, upper case
    };
    std::map<QString, LockedRows> lockedRows_;
    quint64 lockedIn_ = 0;
    std::map<QString, std::unique_ptr<TableInfo>> tables_; // "db.table", lower case
    // Columns read with their whole database, of tables not yet asked for
    // (each column as the one text the reading gives it, made into metadata
    // when its table is asked for); and the databases read so.
    std::map<QString, std::vector<QString>> columnsRead_;
    std::set<QString> databasesRead_;
    std::unordered_map<QString, std::shared_ptr<const void>> keptWithTableInfo_;
    // Idle prepared statements, most recently used last; a bounded number.
    std::list<std::pair<QString, std::unique_ptr<Statement>>> idle_;
};

} // namespace tallora::data

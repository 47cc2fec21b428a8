#include "Connection.h"

#include "Command.h"
#include "ConfigFile.h"
#include "DataError.h"
#include "Statement.h"
#include "Transaction.h"

#include <QAtomicInteger>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <mysql.h>

namespace tallora::data {

namespace {

QAtomicInteger<int> connectionCounter;

FieldType typeOf(const QString& dataType, const QString& columnType) {
    const QString t = dataType.toLower();
    const bool isUnsigned = columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    if (t == QLatin1String("int") || t == QLatin1String("mediumint"))
        return isUnsigned ? FieldType::Int64 : FieldType::Int32;
    if (t == QLatin1String("smallint"))
        return isUnsigned ? FieldType::UInt16 : FieldType::Flag;
    if (t == QLatin1String("tinyint"))
        return columnType.startsWith(QLatin1String("tinyint(1)"), Qt::CaseInsensitive)
                   ? FieldType::Boolean
                   : FieldType::Flag;
    if (t == QLatin1String("bigint"))
        return FieldType::Int64;
    if (t == QLatin1String("decimal"))
        return FieldType::Money;
    if (t == QLatin1String("double") || t == QLatin1String("float"))
        return FieldType::Double;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp"))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")))
        return FieldType::Text;
    return FieldType::Other;
}

QVariant parseDefault(const QVariant& raw, FieldType type) {
    if (raw.isNull())
        return {};
    QString text = raw.toString();
    if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (text.size() >= 2 && text.front() == QLatin1Char('\'') && text.back() == QLatin1Char('\'')) {
        text = text.mid(1, text.size() - 2);
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (text.contains(QLatin1Char('('))) {
        return {}; // an expression such as current_timestamp(): the server fills it
    }
    try {
        return toFieldValue(text, type);
    } catch (const DataError&) {
        return {};
    }
}

} // namespace

int TableInfo::indexOf(const QString& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ColumnInfo& TableInfo::column(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene la columna %2").arg(this->name, name),
                        QStringLiteral("42S22"), 1054);
    return columns[size_t(index)];
}

Connection::Connection(const DataSource& source, const QString& database,
                       const QString& mirrorDatabase)
    : database_(checkedDatabaseName(database)),
      mirror_(mirrorDatabase.isEmpty() ? QString() : checkedDatabaseName(mirrorDatabase)) {
    open(source);
}

Connection::Connection(const DataSources& sources, const ConfigFile& config)
    : database_(checkedDatabaseName(config.databaseName)),
      mirror_(config.mirrorDatabaseName.isEmpty()
                  ? QString()
                  : checkedDatabaseName(config.mirrorDatabaseName)) {
    open(sources.dataSource(config.databaseName));
}

namespace {

// The client library goes on unencrypted when the server offers no TLS, TLS
// settings or not: a connection whose options ask for TLS must show a cipher.
bool encryptedAsAsked(const QSqlDatabase& db) {
    const QStringList options = db.connectOptions().split(QLatin1Char(';'));
    if (std::none_of(options.begin(), options.end(),
                     [](const QString& o) { return o.startsWith(QLatin1String("SSL_")); }))
        return true;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next() &&
           !q.value(1).toString().isEmpty();
}

// What the server or the client library said of a refused connection. It
// names the account and the server, never the password: standard error's.
QString serverText(const QSqlError& error) {
    const QString text = error.databaseText();
    return text.isEmpty() ? error.driverText() : text;
}

QString unencryptedText() {
    return QStringLiteral("el servidor no cifra la conexión (TLS) que exigen los ajustes ssl- "
                          "del origen de datos");
}

} // namespace

QString Connection::connectOptions(const DataSource& source) {
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"),
                        QStringLiteral("CLIENT_FOUND_ROWS=1")};
    if (!source.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=%1").arg(source.socket);
    // Any SSL_ option makes the client insist on TLS; with a CA it also
    // checks the server's certificate.
    if (source.usesTls()) {
        const QPair<const char*, QString> tls[] = {{"SSL_CA", source.sslCa},
                                                   {"SSL_CAPATH", source.sslCaPath},
                                                   {"SSL_CERT", source.sslCert},
                                                   {"SSL_KEY", source.sslKey},
                                                   {"SSL_CIPHER", source.sslCipher}};
        for (const auto& [option, value] : tls)
            if (!value.isEmpty())
                options << QStringLiteral("%1=%2").arg(QLatin1String(option), value);
    }
    return options.join(QLatin1Char(';'));
}

void Connection::open(const DataSource& source) {
    sourceName_ = source.name;
    connectionName_ = QStringLiteral("tallora-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    if (!db_.isValid())
        throw DataError(QStringLiteral("El controlador de MySQL/MariaDB de Qt no está instalado"));
    db_.setConnectOptions(connectOptions(source));
    if (!source.host.isEmpty())
        db_.setHostName(source.host);
    else
        db_.setHostName(QStringLiteral("localhost"));
    if (source.port > 0)
        db_.setPort(source.port);
    db_.setUserName(source.user);
    db_.setPassword(source.password);
    db_.setDatabaseName(database_);
    if (!db_.open()) {
        const QString text = serverText(db_.lastError());
        QString code = db_.lastError().nativeErrorCode();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DataError(QStringLiteral("No se puede conectar con la base de datos %1 (origen %2): "
                                       "la conexión fue rechazada")
                            .arg(database_, source.name),
                        QString(), code.toInt(), text);
    }
    if (!encryptedAsAsked(db_)) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DataError(
            QStringLiteral("No se puede conectar con la base de datos %1 (origen %2): %3")
                .arg(database_, source.name, unencryptedText()),
            QString(), 2026);
    }
    setUpSession();
}

void Connection::setUpSession() {
    // Strict mode whatever the server's default: a text too long or a bad date
    // must fail, never be cut or zeroed silently.
    //
    // Many programs save documents at once. Under REPEATABLE READ a delete or
    // locking read that finds no row locks the gap where it looked (where
    // other saves insert), and an update keeps a lock on every row it
    // examined; READ COMMITTED locks only the rows written. A save needs no
    // snapshot older than its own statements: the rows it builds on are
    // checked by their change stamps. (A server with a binary log must then
    // log by rows or mixed, MariaDB's default, not by statements.)
    //
    // One statement for the three settings: every program and every reconnect
    // pays for it before its first screen.
    exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                        "NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION', NAMES utf8mb4, "
                        "SESSION tx_isolation = 'READ-COMMITTED'"));
}

// The QSqlDatabase keeps the data source's settings: closing and opening it
// again reaches the same server, account and database.

void Connection::reopen() {
    reconnecting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{reconnecting_};
    ++generation_;
    // Closed first: the client library then detaches the dead session's
    // statements, and freeing them sends nothing over the broken link.
    db_.close();
    idle_.clear();
    if (!db_.open()) {
        const QString text = serverText(db_.lastError());
        const int code = db_.lastError().nativeErrorCode().toInt();
        throw DataError(QStringLiteral("Se perdió la conexión con la base de datos %1 (origen %2) "
                                       "y no se puede restablecer: la conexión fue rechazada")
                            .arg(database_, sourceName_),
                        QStringLiteral("08S01"), code ? code : 2006, text);
    }
    if (!encryptedAsAsked(db_)) {
        db_.close();
        throw DataError(QStringLiteral("Se perdió la conexión con la base de datos %1 (origen %2) "
                                       "y no se puede restablecer: %3")
                            .arg(database_, sourceName_, unencryptedText()),
                        QStringLiteral("08S01"), 2026);
    }
    setUpSession();
    for (const auto& callback : reconnectCallbacks_)
        callback();
}

bool Connection::recoverLostConnection() {
    if (reconnecting_)
        return false; // lost again while reconnecting: give up this statement
    if (depth_ > 0) {
        // The server rolled the transaction back when the session ended.
        depth_ = 0;
        rollbackOnly_ = false;
        gathered_.clear();
        transactionRolledBack();
        return false;
    }
    reopen();
    return true;
}

void Connection::ensureOpen() {
    if (!db_.isOpen() && !reconnecting_ && db_.isValid())
        reopen();
}

void Connection::onReconnect(std::function<void()> callback) {
    reconnectCallbacks_.push_back(std::move(callback));
}

bool Connection::hasRollbackRestore(const QObject* owner) const {
    return std::any_of(rollbackRestores_.begin(), rollbackRestores_.end(),
                       [owner](const RollbackRestore& r) { return r.owner.data() == owner; });
}

void Connection::addRollbackRestore(QObject* owner, std::function<void()> restore) {
    if (depth_ <= 0 || !owner || hasRollbackRestore(owner))
        return;
    rollbackRestores_.push_back({QPointer<QObject>(owner), std::move(restore)});
}

void Connection::transactionRolledBack() {
    // Taken out first: a restore that triggers a new registration cannot
    // disturb the walk, and nothing is restored twice.
    std::vector<RollbackRestore> restores;
    restores.swap(rollbackRestores_);
    for (RollbackRestore& r : restores) {
        if (!r.owner)
            continue; // the dataset was destroyed meanwhile
        try {
            r.restore();
        } catch (...) {
            // Runs while an exception unwinds: a view's handler that fails
            // cannot be allowed to end the program.
        }
    }
}

Connection::~Connection() {
    rollbackRestores_.clear();
    idle_.clear(); // statements go before their connection
    if (db_.isValid()) {
        if (depth_ > 0)
            db_.rollback();
        db_.close();
    }
    db_ = QSqlDatabase();
    if (!connectionName_.isEmpty())
        QSqlDatabase::removeDatabase(connectionName_);
}

QString Connection::quoted(const QString& identifier) {
    QString id = identifier;
    id.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + id + QLatin1Char('`');
}

QString Connection::qualified(const QString& database, const QString& table) {
    return quoted(checkedDatabaseName(database)) + QLatin1Char('.') + quoted(table);
}

namespace {

// The columns of information_schema.COLUMNS that describe one column, read
// for the one table and the whole database alike.
constexpr const char* ColumnSelect =
    "COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, "
    "COLUMN_DEFAULT, EXTRA, COLUMN_KEY, IS_GENERATED";

using ColumnRow = std::array<QVariant, 9>;

template <class Result> ColumnRow readColumnRow(const Result& q, int first) {
    ColumnRow row;
    for (int i = 0; i < int(row.size()); ++i)
        row[size_t(i)] = q.value(first + i);
    return row;
}

ColumnInfo columnFrom(const ColumnRow& row) {
    ColumnInfo c;
    c.name = row[0].toString();
    c.type = typeOf(row[1].toString(), row[2].toString());
    c.length = c.type == FieldType::Text ? row[3].toInt() : 0;
    c.nullable = row[4].toString() == QLatin1String("YES");
    const QString extra = row[6].toString().toLower();
    c.autoIncrement = extra.contains(QLatin1String("auto_increment"));
    c.primaryKey = row[7].toString() == QLatin1String("PRI");
    c.generated =
        row[8].toString() == QLatin1String("ALWAYS") || extra.contains(QLatin1String("generated"));
    c.defaultValue = parseDefault(row[5], c.type);
    return c;
}

QString tableKey(const QString& database, const QString& table) {
    return database.toLower() + QLatin1Char('.') + table.toLower();
}

} // namespace

namespace {

// Every column of a database, a row each: its table, and what ColumnSelect
// reads of it as one JSON array. A program uses a part of its database's
// tables: the values of the others are never made into QVariants.
constexpr const char* AllColumnsSql =
    "SELECT TABLE_NAME, JSON_ARRAY(%1) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
    "ORDER BY TABLE_NAME, ORDINAL_POSITION";

// A column's JSON array of AllColumnsSql as the values of ColumnSelect.
ColumnRow unpackedColumnRow(const QString& packed) {
    const QJsonArray values = QJsonDocument::fromJson(packed.toUtf8()).array();
    if (values.size() != qsizetype(std::tuple_size_v<ColumnRow>))
        throw DataError(
            QStringLiteral("No se pueden leer las columnas de una tabla: %1").arg(packed));
    ColumnRow row;
    for (size_t i = 0; i < row.size(); ++i) {
        const QJsonValue value = values.at(qsizetype(i));
        // As the server's own row gives them: texts, a whole number, NULL.
        if (value.isString())
            row[i] = value.toString();
        else if (value.isDouble())
            row[i] = qlonglong(value.toDouble());
    }
    return row;
}

} // namespace

// A program opens dozens of tables as it starts: the first table asked for in
// a database reads the columns of all its tables in one statement, and each
// table's metadata is made from them when it is first asked for. A table made
// after that reading (or one that does not exist) is read on its own.
const TableInfo& Connection::tableInfo(const QString& table, const QString& database) {
    const QString db = database.isEmpty() ? database_ : checkedDatabaseName(database);
    const QString name = checkedIdentifier(table, QStringLiteral("tabla"));
    const QString key = tableKey(db, name);
    auto it = tables_.find(key);
    if (it != tables_.end())
        return *it->second;

    if (databasesRead_.count(db.toLower()) == 0) {
        readAllColumns(db);
        databasesRead_.insert(db.toLower());
    }
    auto info = std::make_unique<TableInfo>();
    info->database = db;
    info->name = name;
    auto read = columnsRead_.find(key);
    if (read != columnsRead_.end()) {
        for (const QString& packed : read->second)
            info->columns.push_back(columnFrom(unpackedColumnRow(packed)));
        columnsRead_.erase(read);
    } else {
        Command q(*this,
                  QStringLiteral("SELECT %1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                 "? AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION")
                      .arg(QLatin1String(ColumnSelect)));
        q.bind(db.toLower()).bind(name.toLower()).exec();
        while (q.next())
            info->columns.push_back(columnFrom(readColumnRow(q, 0)));
    }
    if (info->columns.empty())
        throw DataError(QStringLiteral("La tabla %1.%2 no existe").arg(db, table),
                        QStringLiteral("42S02"), 1146);
    for (const ColumnInfo& c : info->columns)
        if (c.primaryKey)
            info->primaryKey << c.name;
    return *tables_.emplace(key, std::move(info)).first->second;
}

// The rows are kept as read: a program uses a part of the database's tables,
// and only those are made into metadata.
void Connection::readAllColumns(const QString& database) {
    Command q(*this, QString::fromLatin1(AllColumnsSql).arg(QLatin1String(ColumnSelect)));
    q.bind(database.toLower()).exec();
    QString table;
    std::vector<QString>* columns = nullptr;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name != table) {
            table = name;
            const QString key = tableKey(database, name);
            // A name that is not an identifier is not one of ours: never named
            // in our SQL. A table known already stays as it was read.
            columns = isIdentifier(name) && tables_.count(key) == 0 ? &columnsRead_[key] : nullptr;
            if (columns)
                columns->clear();
        }
        if (columns)
            columns->push_back(q.value(1).toString());
    }
}

void Connection::readColumns() {
    if (databasesRead_.count(database_.toLower()) != 0)
        return;
    readAllColumns(database_);
    databasesRead_.insert(database_.toLower());
}

void Connection::moveToThread(QThread* thread) {
    // The driver is the connection's only object tied to a thread.
    if (QSqlDriver* driver = db_.driver())
        driver->moveToThread(thread);
}

void Connection::forgetTableInfo() {
    tables_.clear();
    columnsRead_.clear();
    databasesRead_.clear();
    keptWithTableInfo_.clear();
}

namespace {
constexpr size_t MaxIdleStatements = 96;
}

std::unique_ptr<Statement> Connection::takePrepared(const QString& sql) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->first == sql) {
            std::unique_ptr<Statement> statement = std::move(it->second);
            idle_.erase(std::next(it).base());
            return statement;
        }
    }
    // The statement runs on the client handle under Qt's driver, so it shares
    // the session (its settings, its transaction) with everything else.
    const QVariant handle = db_.driver() ? db_.driver()->handle() : QVariant();
    MYSQL* mysql = nullptr;
    // Named after the C struct or its typedef, depending on how Qt was built.
    if (handle.isValid() &&
        (qstrcmp(handle.typeName(), "MYSQL*") == 0 || qstrcmp(handle.typeName(), "st_mysql*") == 0))
        mysql = *static_cast<MYSQL* const*>(handle.constData());
    if (!mysql)
        throw DataError(QStringLiteral("Server has gone away"), QStringLiteral("08S01"), 2006);
    return std::make_unique<Statement>(mysql, sql);
}

void Connection::giveBackPrepared(const QString& sql, std::unique_ptr<Statement> statement,
                                  quint64 generation) {
    if (generation != generation_ || !statement->recycle())
        return; // prepared in a session that is gone, or not usable again
    idle_.emplace_back(sql, std::move(statement));
    if (idle_.size() > MaxIdleStatements)
        idle_.pop_front();
}

int Connection::exec(const QString& sql, const QVariantList& params) {
    Command cmd(*this, sql);
    cmd.bindAll(params);
    return cmd.exec();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Command cmd(*this, sql);
    cmd.bindAll(params);
    cmd.exec();
    return cmd.next() ? cmd.value(0) : QVariant();
}

void Connection::beginTransaction() {
    if (depth_ == 0) {
        ensureOpen();
        bool begun = db_.transaction();
        // A connection lost while idle is found here: nothing is open yet, so
        // reconnect and begin again.
        if (!begun && DataError::isConnectionLostCode(db_.lastError().nativeErrorCode().toInt()) &&
            recoverLostConnection())
            begun = db_.transaction();
        if (!begun)
            throw DataError(QStringLiteral("No se puede iniciar la transacción: %1")
                                .arg(db_.lastError().text()),
                            QStringLiteral("HY000"), db_.lastError().nativeErrorCode().toInt());
        rollbackOnly_ = false;
        ++transactionId_;
        rollbackRestores_.clear();
        gathered_.clear();
    }
    ++depth_;
}

namespace {

QString lockedTableKey(const QString& database, const QString& table, const QString& keyColumn) {
    return (database + QLatin1Char('.') + table + QLatin1Char('.') + keyColumn).toLower();
}

QString columnsKey(const QStringList& columns) {
    return columns.join(QLatin1Char(',')).toUpper();
}

} // namespace

QSet<int> Connection::lockRows(const QString& database, const QString& table,
                               const QString& keyColumn, const QList<int>& keys,
                               const QStringList& columns) {
    const QString owner = database.isEmpty() ? databaseName() : database;
    if (depth_ > 0 && lockedIn_ != transactionId_) {
        lockedRows_.clear();
        lockedIn_ = transactionId_;
    }
    LockedRows& held = lockedRows_[lockedTableKey(owner, table, keyColumn)];
    QList<int> wanted;
    QSet<int> found;
    for (int key : keys) {
        if (depth_ > 0 && held.keys.contains(key))
            found.insert(key);
        else if (!wanted.contains(key))
            wanted << key;
    }
    if (wanted.isEmpty())
        return found;
    std::sort(wanted.begin(), wanted.end());
    QStringList marks;
    QVariantList values;
    for (int key : wanted) {
        marks << QStringLiteral("?");
        values << key;
    }
    QStringList items{quoted(keyColumn)};
    for (const QString& column : columns)
        items << quoted(column);
    Command q(*this, QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %3 FOR UPDATE")
                         .arg(items.join(QStringLiteral(", ")), qualified(owner, table),
                              quoted(keyColumn), marks.join(QStringLiteral(", "))));
    q.bindAll(values).exec();
    const QString named = columnsKey(columns);
    while (q.next()) {
        const int key = q.value(0).toInt();
        found.insert(key);
        if (depth_ == 0)
            continue;
        held.keys.insert(key);
        if (columns.isEmpty())
            continue;
        QVariantList read;
        for (qsizetype i = 0; i < columns.size(); ++i)
            read << q.value(int(i) + 1);
        held.values[key] = {named, read};
    }
    return found;
}

std::optional<QVariantList> Connection::lockedValues(const QString& database, const QString& table,
                                                     const QString& keyColumn, int key,
                                                     const QStringList& columns) const {
    if (depth_ == 0 || lockedIn_ != transactionId_)
        return std::nullopt;
    const auto rows = lockedRows_.find(
        lockedTableKey(database.isEmpty() ? databaseName() : database, table, keyColumn));
    if (rows == lockedRows_.end())
        return std::nullopt;
    const auto row = rows->second.values.find(key);
    if (row == rows->second.values.end() || row->second.first != columnsKey(columns))
        return std::nullopt;
    return row->second.second;
}

void Connection::gatherBeforeCommit(const QString& key, const QString& value,
                                    std::function<void(const QStringList&)> write) {
    if (depth_ == 0) {
        write({value});
        return;
    }
    auto it = std::find_if(gathered_.begin(), gathered_.end(),
                           [&](const Gathered& g) { return g.key == key; });
    if (it == gathered_.end())
        it = gathered_.insert(gathered_.end(), {key, {}, std::move(write)});
    if (!it->values.contains(value))
        it->values.append(value);
}

void Connection::commitTransaction() {
    if (depth_ <= 0)
        return;
    if (depth_ > 1) {
        --depth_;
        return;
    }
    if (rollbackOnly_) {
        rollbackTransaction();
        throw DataError(QStringLiteral("La transacción se deshizo porque una parte de ella falló"));
    }
    // Taken out first, so that a failed commit never writes them twice.
    std::vector<Gathered> gathered;
    gathered.swap(gathered_);
    try {
        for (const Gathered& g : gathered)
            g.write(g.values);
    } catch (...) {
        rollbackTransaction();
        throw;
    }
    depth_ = 0;
    if (!db_.commit()) {
        const QSqlError error = db_.lastError();
        db_.rollback();
        transactionRolledBack();
        throw DataError(
            QStringLiteral("No se puede confirmar la transacción: %1").arg(error.text()),
            QStringLiteral("HY000"), error.nativeErrorCode().toInt());
    }
    rollbackRestores_.clear();
}

void Connection::rollbackTransaction() {
    if (depth_ <= 0)
        return;
    if (depth_ > 1) {
        --depth_;
        rollbackOnly_ = true;
        return;
    }
    depth_ = 0;
    rollbackOnly_ = false;
    gathered_.clear();
    db_.rollback();
    transactionRolledBack();
}

} // namespace tallora::data

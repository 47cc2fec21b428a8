#include "Connection.h"

#include "Command.h"
#include "ConfigFile.h"
#include "DataError.h"
#include "Statement.h"
#include "Transaction.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>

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

void Connection::open(const DataSource& source) {
    sourceName_ = source.name;
    connectionName_ = QStringLiteral("tallora-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    if (!db_.isValid())
        throw DataError(QStringLiteral("El controlador de MySQL/MariaDB de Qt no está instalado"));
    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"),
                        QStringLiteral("CLIENT_FOUND_ROWS=1")};
    if (!source.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=%1").arg(source.socket);
    db_.setConnectOptions(options.join(QLatin1Char(';')));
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
        // The driver's text names the account and server, never the password.
        QString text = db_.lastError().databaseText();
        if (text.isEmpty())
            text = db_.lastError().driverText();
        QString code = db_.lastError().nativeErrorCode();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DataError(
            QStringLiteral("No se puede conectar con la base de datos %1 (origen %2): %3")
                .arg(database_, source.name, text),
            QString(), code.toInt());
    }
    setUpSession();
}

void Connection::setUpSession() {
    // Strict mode whatever the server's default: a text too long or a bad date
    // must fail, never be cut or zeroed silently.
    exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                        "NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION'"));
    exec(QStringLiteral("SET NAMES utf8mb4"));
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
        QString text = db_.lastError().databaseText();
        if (text.isEmpty())
            text = db_.lastError().driverText();
        const int code = db_.lastError().nativeErrorCode().toInt();
        throw DataError(QStringLiteral("Se perdió la conexión con la base de datos %1 (origen %2) "
                                       "y no se puede restablecer: %3")
                            .arg(database_, sourceName_, text),
                        QStringLiteral("08S01"), code ? code : 2006);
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

const TableInfo& Connection::tableInfo(const QString& table, const QString& database) {
    const QString db = database.isEmpty() ? database_ : checkedDatabaseName(database);
    const QString key = db.toLower() + QLatin1Char('.') + table.toLower();
    auto it = tables_.find(key);
    if (it != tables_.end())
        return *it->second;

    auto info = std::make_unique<TableInfo>();
    info->database = db;
    info->name = checkedIdentifier(table, QStringLiteral("tabla"));
    Command q(
        *this,
        QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                       "IS_NULLABLE, COLUMN_DEFAULT, EXTRA, COLUMN_KEY, IS_GENERATED "
                       "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? "
                       "ORDER BY ORDINAL_POSITION"));
    q.bind(db.toLower()).bind(table.toLower()).exec();
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        c.type = typeOf(q.value(1).toString(), q.value(2).toString());
        c.length = c.type == FieldType::Text ? q.value(3).toInt() : 0;
        c.nullable = q.value(4).toString() == QLatin1String("YES");
        const QString extra = q.value(6).toString().toLower();
        c.autoIncrement = extra.contains(QLatin1String("auto_increment"));
        c.primaryKey = q.value(7).toString() == QLatin1String("PRI");
        c.generated = q.value(8).toString() == QLatin1String("ALWAYS") ||
                      extra.contains(QLatin1String("generated"));
        c.defaultValue = parseDefault(q.value(5), c.type);
        if (c.primaryKey)
            info->primaryKey << c.name;
        info->columns.push_back(std::move(c));
    }
    if (info->columns.empty())
        throw DataError(QStringLiteral("La tabla %1.%2 no existe").arg(db, table),
                        QStringLiteral("42S02"), 1146);
    return *tables_.emplace(key, std::move(info)).first->second;
}

void Connection::forgetTableInfo() {
    tables_.clear();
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
    }
    ++depth_;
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
    db_.rollback();
    transactionRolledBack();
}

} // namespace tallora::data

#include "Command.h"

#include "Connection.h"
#include "DataError.h"
#include "FieldType.h"

#include <QSqlError>
#include <QSqlRecord>

namespace tallora::data {

namespace {

// SQL states of the server errors we meet, for when the server cannot be asked.
QString sqlStateFor(int code) {
    switch (code) {
    case 1062:
    case 1048:
    case 1452:
    case 1451:
    case 1216:
    case 1217:
        return QStringLiteral("23000");
    case 1406:
        return QStringLiteral("22001");
    case 1264:
        return QStringLiteral("22003");
    case 1292:
        return QStringLiteral("22007");
    case 1146:
        return QStringLiteral("42S02");
    case 1054:
        return QStringLiteral("42S22");
    case 1064:
    case 1044:
    case 1142:
    case 1143:
    case 1227:
        return QStringLiteral("42000");
    case 1045:
        return QStringLiteral("28000");
    case 1213:
        return QStringLiteral("40001");
    case 1053:
    case 1927:
    case 2006:
    case 2013:
    case 2055:
        return QStringLiteral("08S01");
    default:
        return QStringLiteral("HY000");
    }
}

} // namespace

void throwQueryError(Connection& connection, const QSqlQuery& query, const QString& what) {
    const QSqlError error = query.lastError();
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    const int code = error.nativeErrorCode().toInt();
    QString state;
    // Ask the server for the exact SQL state of the failed statement.
    QSqlQuery diag(connection.handle());
    if (!DataError::isConnectionLostCode(code) &&
        diag.exec(
            QStringLiteral("GET DIAGNOSTICS CONDITION 1 @tallora_state = RETURNED_SQLSTATE")) &&
        diag.exec(QStringLiteral("SELECT @tallora_state")) && diag.next())
        state = diag.value(0).toString();
    if (state.isEmpty())
        state = sqlStateFor(code);
    throw DataError(what.isEmpty() ? message : what + QStringLiteral(": ") + message, state, code);
}

Command::Command(Connection& connection, const QString& sql)
    : connection_(connection), sql_(sql), query_(connection.handle()) {
    query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query_.setForwardOnly(true);
}

Command::~Command() {
    if (prepared_)
        connection_.giveBackPrepared(sql_, std::move(query_), generation_);
}

Command& Command::bind(const QVariant& value) {
    params_ << toBindValue(value);
    return *this;
}

Command& Command::bindAll(const QVariantList& values) {
    for (const QVariant& v : values)
        bind(v);
    return *this;
}

int Command::exec() {
    connection_.ensureOpen();
    try {
        return execOnce();
    } catch (const DataError& e) {
        if (!e.isConnectionLost() || !connection_.recoverLostConnection())
            throw;
    }
    // Reconnected: once more, on a statement of the new session.
    freshQuery();
    return execOnce();
}

void Command::freshQuery() {
    query_ = QSqlQuery(connection_.handle());
    query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query_.setForwardOnly(true);
    prepared_ = false;
}

int Command::execOnce() {
    bool ok;
    if (params_.isEmpty()) {
        ok = query_.exec(sql_);
    } else {
        if (prepared_ && generation_ != connection_.generation())
            freshQuery(); // prepared in a session that is gone
        if (!prepared_) {
            query_ = connection_.takePrepared(sql_);
            prepared_ = true;
            generation_ = connection_.generation();
        }
        for (int i = 0; i < params_.size(); ++i)
            query_.bindValue(i, params_[i]);
        ok = query_.exec();
    }
    if (!ok)
        throwQueryError(connection_, query_);
    rowsAffected_ = query_.isSelect() ? 0 : query_.numRowsAffected();
    return rowsAffected_;
}

qlonglong Command::lastInsertId() const {
    return query_.lastInsertId().toLongLong();
}

QVariant Command::value(int column) const {
    return query_.value(column);
}

QVariant Command::value(const QString& column) const {
    return query_.value(column);
}

int Command::columnCount() const {
    return query_.record().count();
}

QString Command::columnName(int column) const {
    return query_.record().fieldName(column);
}

} // namespace tallora::data

/*
 * Runs one SQL text along one of two paths: with bound values, as a prepared statement borrowed
 * from the connection and given back on destruction; without values, as plain text through Qt Sql.
 * exec() brings the connection up, lets execOnce() choose the path by whether params_ is empty,
 * and repeats it once after a lost connection. execOnce() leaves only one of statement_ and query_
 * set, and the readers of rows and columns follow whichever that is, so values are bound before
 * exec() and results read after it.
 */
#include "Command.h"

#include "Connection.h"
#include "DataError.h"
#include "FieldType.h"
#include "Statement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace tallora::data {

namespace {

// The last error of a statement run as text through Qt Sql, as a DataError
// (the server's message, SQL state when it can be had).
[[noreturn]] void throwQueryError(Connection& connection, const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    const int code = error.nativeErrorCode().toInt();
    QString state;
    // Ask the server for the exact SQL state of the failed statement.
    QSqlQuery diag(connection.handle());
    // With the connection lost there is no session left to ask. If either diagnostic query fails,
    // state stays empty and is derived from the native code below.
    if (!DataError::isConnectionLostCode(code) &&
        diag.exec(
            QStringLiteral("GET DIAGNOSTICS CONDITION 1 @tallora_state = RETURNED_SQLSTATE")) &&
        diag.exec(QStringLiteral("SELECT @tallora_state")) && diag.next())
        state = diag.value(0).toString();
    if (state.isEmpty())
        state = sqlStateForCode(code);
    throw DataError::fromServer(message, state, code);
}

} // namespace

Command::Command(Connection& connection, const QString& sql) : connection_(connection), sql_(sql) {}

// The generation goes along so that the connection can discard a statement prepared in a session
// since closed, instead of caching it.
Command::~Command() {
    if (statement_)
        connection_.giveBackPrepared(sql_, std::move(statement_), generation_);
}

// Values accumulate and exec() does not clear them: a second run uses the same values, and a later
// bind() adds one more placeholder value.
Command& Command::bind(const QVariant& value) {
    // Money stays Money: the statement writes its decimal text straight into
    // the bound bytes.
    params_ << (value.userType() == qMetaTypeId<Money>() ? value : toBindValue(value));
    return *this;
}

Command& Command::bindAll(const QVariantList& values) {
    params_.reserve(params_.size() + values.size());
    for (const QVariant& v : values)
        bind(v);
    return *this;
}

int Command::exec() {
    connection_.ensureOpen();
    connection_.beforeStatement(sql_);
    try {
        return execOnce();
    } catch (const DataError& e) {
        // Inside a transaction recoverLostConnection() returns false, because the server has
        // already undone the earlier statements and repeating just this one would save a part of
        // the work.
        if (!e.isConnectionLost() || !connection_.recoverLostConnection())
            throw;
    }
    // Reconnected: once more, on a statement of the new session.
    statement_.reset();
    query_.reset();
    // Outside the try block, so a second loss reaches the caller instead of looping.
    return execOnce();
}

int Command::execOnce() {
    if (params_.isEmpty()) {
        if (statement_)
            connection_.giveBackPrepared(sql_, std::move(statement_), generation_);
        if (!query_) {
            query_ = std::make_unique<QSqlQuery>(connection_.handle());
            // High precision fetches decimals as text; going through double could round an amount.
            query_->setNumericalPrecisionPolicy(QSql::HighPrecision);
            query_->setForwardOnly(true);
        }
        // The cached columns describe the previous result, so they go before the new one arrives.
        queryRecord_.reset();
        if (!query_->exec(sql_))
            throwQueryError(connection_, *query_);
        rowsAffected_ = query_->isSelect() ? 0 : query_->numRowsAffected();
        return rowsAffected_;
    }
    query_.reset();
    // The connection may have been reopened since the last run, by this command or another.
    if (statement_ && generation_ != connection_.generation())
        statement_.reset(); // prepared in a session that is gone
    if (!statement_) {
        statement_ = connection_.takePrepared(sql_);
        generation_ = connection_.generation();
    }
    // The connection is opened with CLIENT_FOUND_ROWS, so an UPDATE counts the rows it matched,
    // even those whose values stayed the same.
    rowsAffected_ = statement_->exec(params_);
    return rowsAffected_;
}

qlonglong Command::lastInsertId() const {
    if (statement_)
        return statement_->lastInsertId();
    return query_ ? query_->lastInsertId().toLongLong() : 0;
}

bool Command::next() {
    if (!statement_)
        return query_ && query_->next();
    // The client library let go of the statements of a closed session, the
    // rows of their results included.
    if (generation_ != connection_.generation())
        throw DataError(QStringLiteral("Se perdió la conexión con la base de datos durante la "
                                       "lectura"),
                        QStringLiteral("08S01"), 2013);
    return statement_->next();
}

QVariant Command::value(int column) const {
    if (statement_)
        return statement_->value(column);
    return query_ ? query_->value(column) : QVariant();
}

QVariant Command::fieldValue(int column, FieldType type) const {
    if (statement_)
        return statement_->fieldValue(column, type);
    return toFieldValue(value(column), type);
}

QVariant Command::value(const QString& column) const {
    if (!statement_) {
        if (!query_)
            return {};
        const int index = queryRecord().indexOf(column);
        if (index < 0) {
            qWarning("Command::value: unknown field name '%s'", qPrintable(column));
            return {};
        }
        return query_->value(index);
    }
    const int index = statement_->indexOf(column);
    if (index < 0)
        qWarning("Command::value: unknown field name '%s'", qPrintable(column));
    return statement_->value(index);
}

int Command::columnCount() const {
    if (statement_)
        return statement_->columnCount();
    return query_ ? int(queryRecord().count()) : 0;
}

QString Command::columnName(int column) const {
    if (statement_)
        return statement_->columnName(column);
    return query_ ? queryRecord().fieldName(column) : QString();
}

QSqlRecord Command::record() const {
    if (statement_)
        return statement_->record();
    return query_ ? queryRecord() : QSqlRecord();
}

// Needs query_ to be set; the callers test that first.
const QSqlRecord& Command::queryRecord() const {
    if (!queryRecord_)
        queryRecord_ = query_->record();
    return *queryRecord_;
}

} // namespace tallora::data

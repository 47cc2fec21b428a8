/*
 * Binds a scope to the connection's transaction by the id read right after beginning it. commit(),
 * rollback() and the destructor compare that id with the connection's current one, so a scope that
 * outlives its transaction leaves a later one alone. The first commit() or rollback() settles the
 * scope.
 */
#include "Transaction.h"

#include "Connection.h"
#include "DataError.h"

#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QThread>

namespace tallora::data {

namespace {
QAtomicInteger<quint64> retries;
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // Read before beginTransaction(), while depth 0 still means that no transaction is open.
    outermost_ = connection_.transactionDepth() == 0;
    connection_.beginTransaction();
    id_ = connection_.transactionId_;
}

Transaction::~Transaction() {
    if (!done_ && connection_.transactionId_ == id_)
        connection_.rollbackTransaction();
}

void Transaction::commit() {
    if (done_)
        return;
    // Set first, so that a throw below does not make the destructor roll back.
    done_ = true;
    // The transaction ended under this scope (the connection was lost): what
    // it wrote is gone, so the commit must not pass for a save.
    if (connection_.transactionId_ != id_ || connection_.transactionDepth() == 0)
        throw DataError(QStringLiteral("Se perdió la conexión con la base de datos durante la "
                                       "transacción; sus cambios no se guardaron"),
                        QStringLiteral("08S01"), 2013);
    connection_.commitTransaction();
}

void Transaction::rollback() {
    if (done_)
        return;
    done_ = true;
    if (connection_.transactionId_ == id_)
        connection_.rollbackTransaction();
}

bool Transaction::isRetryable(const DataError& error) {
    return error.serverCode() == 1213 || error.serverCode() == 1205;
}

quint64 Transaction::retryCount() {
    return retries.loadRelaxed();
}

void Transaction::pauseBeforeRetry(int attempt) {
    retries.fetchAndAddRelaxed(1);
    // Attempt 1 waits 5 to 20 ms, attempt 2 waits 10 to 40; bounded() excludes its upper end,
    // hence the + 1.
    const int longest = 20 * attempt;
    QThread::msleep(ulong(QRandomGenerator::global()->bounded(longest / 4, longest + 1)));
}

} // namespace tallora::data

#include "Transaction.h"

#include "Connection.h"
#include "DataError.h"

namespace tallora::data {

Transaction::Transaction(Connection& connection) : connection_(connection) {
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

} // namespace tallora::data

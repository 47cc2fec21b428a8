#include "Transaction.h"

#include "Connection.h"

namespace tallora::data {

Transaction::Transaction(Connection& connection) : connection_(connection) {
    outermost_ = connection_.transactionDepth() == 0;
    connection_.beginTransaction();
}

Transaction::~Transaction() {
    if (!done_)
        connection_.rollbackTransaction();
}

void Transaction::commit() {
    if (done_)
        return;
    done_ = true;
    connection_.commitTransaction();
}

void Transaction::rollback() {
    if (done_)
        return;
    done_ = true;
    connection_.rollbackTransaction();
}

} // namespace tallora::data

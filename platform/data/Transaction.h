#pragma once
// Transaction: a scoped unit of work on a Connection. Commit explicitly;
// leaving the scope without commit() rolls back. Both databases (main and
// mirror) are on the one connection, so one transaction covers them.
//
//   Transaction tx(db);
//   ... writes ...
//   tx.commit();
//
// Nesting is flattened: an inner Transaction joins the outer one, its commit()
// does nothing by itself, and an inner scope left without commit() marks the
// whole transaction for rollback: the outer commit() then rolls back and throws.
//
// A rollback, of whatever kind, also puts back the datasets that posted or
// deleted inside the transaction (see Connection.h and Dataset.h), so a failed
// save can be retried as it stands. When the connection is lost inside the
// transaction, the server has rolled it back: commit() then throws rather than
// report a save that did not happen.

#include <QtGlobal>

namespace tallora::data {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOutermost() const { return outermost_; }

private:
    Connection& connection_;
    bool outermost_ = false;
    bool done_ = false;
    quint64 id_ = 0; // the connection's transaction this scope belongs to
};

} // namespace tallora::data

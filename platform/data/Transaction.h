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
//
// Saves of several programs at once can still meet in a deadlock, or wait on
// each other's locks past the server's limit. Neither says anything about the
// save itself, so a save runs through retrying(), which runs it again:
//
//   const int id = Transaction::retrying(db, [&] {
//       header.post();
//       ... lines, postings, mirror copy ...
//       return header.field("ID_DRO").asInt();
//   });

#include "DataError.h"

#include <QtGlobal>
#include <type_traits>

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

    // Runs `work` in a transaction, commits it and returns what `work` returned.
    // When that transaction is the outermost and fails with a deadlock or a
    // lock wait timeout (isRetryable), it is rolled back (the datasets written
    // in it restored) and, after a short random pause, `work` runs again in a
    // new one, up to `attempts` runs in all; the last error is thrown. Any
    // other error is thrown at once. Inside an open transaction `work` joins
    // it and is never run again here: the failure undoes the whole
    // transaction, so only its outermost owner can start over.
    // `work` must be safe to run again after a rollback: it writes through
    // datasets and SQL, and sets up anew whatever else it relies on.
    template <class Work>
    static auto retrying(Connection& connection, Work&& work, int attempts = DefaultAttempts);
    static constexpr int DefaultAttempts = 3;

    // A deadlock (server error 1213) or a lock wait timeout (1205).
    static bool isRetryable(const DataError& error);
    // How many times retrying() has started a transaction over in this process.
    static quint64 retryCount();

private:
    // Counts the retry and waits a few milliseconds, longer after each attempt,
    // so that the sessions that met do not meet again in step.
    static void pauseBeforeRetry(int attempt);

    Connection& connection_;
    bool outermost_ = false;
    bool done_ = false;
    quint64 id_ = 0; // the connection's transaction this scope belongs to
};

template <class Work>
auto Transaction::retrying(Connection& connection, Work&& work, int attempts) {
    using Result = std::invoke_result_t<Work&>;
    for (int attempt = 1;; ++attempt) {
        bool outermost = false;
        try {
            Transaction tx(connection);
            outermost = tx.isOutermost();
            if constexpr (std::is_void_v<Result>) {
                work();
                tx.commit();
                return;
            } else {
                Result result = work();
                tx.commit();
                return result;
            }
        } catch (const DataError& error) {
            // The scope has rolled back by now.
            if (!outermost || attempt >= attempts || !isRetryable(error))
                throw;
        }
        pauseBeforeRetry(attempt);
    }
}

} // namespace tallora::data

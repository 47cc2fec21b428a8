#pragma once
// DataError: the one exception type of the data layer. It carries the text to
// show (never a password or a connection secret) and, for server errors, the
// SQL state and the server's error number.
//
// Two kinds of failure have a test of their own, because callers act on them:
//  - isConflict(): a post or delete refused because another user changed or
//    deleted the row since this program read it (optimistic concurrency, see
//    Dataset.h). It is not a server error: the SQL state is empty and the
//    server code 0, so it is never mistaken for a deadlock (SQL state 40001),
//    which the server reports on its own. Made with DataError::conflict().
//  - isConnectionLost(): the connection to the server broke (client errors
//    2006 "server has gone away", 2013 "lost connection" and the like).

#include <QString>
#include <stdexcept>

namespace tallora::data {

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message, const QString& sqlState = {}, int serverCode = 0);

    // "El registro fue modificado por otro usuario" and the like.
    static DataError conflict(const QString& message);

    QString message() const { return message_; }
    QString sqlState() const { return sqlState_; }
    int serverCode() const { return serverCode_; }
    bool isConflict() const { return conflict_; }
    bool isConnectionLost() const { return isConnectionLostCode(serverCode_); }

    // The client and server error numbers that mean the connection is gone.
    static bool isConnectionLostCode(int serverCode);

private:
    QString message_;
    QString sqlState_;
    int serverCode_ = 0;
    bool conflict_ = false;
};

} // namespace tallora::data

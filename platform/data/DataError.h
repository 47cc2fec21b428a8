#pragma once
// DataError: the one exception type of the data layer. It carries the text to
// show (never a password, a connection secret or the account's name), for
// server errors the SQL state and the server's error number, and, apart, the
// server's own text where the shown one leaves it out.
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
    explicit DataError(const QString& message, const QString& sqlState = {}, int serverCode = 0,
                       const QString& detail = {});

    // "El registro fue modificado por otro usuario" and the like.
    static DataError conflict(const QString& message);
    // A statement's failure as the server or the client library told it. A
    // text that names an account ('user'@'host', a refused right) is not
    // shown: the message says the operation was refused and the text becomes
    // the detail.
    static DataError fromServer(const QString& serverText, const QString& sqlState, int serverCode);

    QString message() const { return message_; }
    // What the server itself said, when the message leaves it out (it may
    // name the account): for standard error, never for a window.
    QString detail() const { return detail_; }
    // Writes the detail, if any, to standard error under the program's name.
    void logDetail() const;
    QString sqlState() const { return sqlState_; }
    int serverCode() const { return serverCode_; }
    bool isConflict() const { return conflict_; }
    bool isConnectionLost() const { return isConnectionLostCode(serverCode_); }

    // The client and server error numbers that mean the connection is gone.
    static bool isConnectionLostCode(int serverCode);

private:
    QString message_;
    QString detail_;
    QString sqlState_;
    int serverCode_ = 0;
    bool conflict_ = false;
};

} // namespace tallora::data

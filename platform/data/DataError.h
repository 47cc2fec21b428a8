#pragma once
// DataError: the one exception type of the data layer. It carries the text to
// show (never a password or a connection secret) and, for server errors, the
// SQL state and the server's error number.

#include <QString>
#include <stdexcept>

namespace tallora::data {

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message, const QString& sqlState = {}, int serverCode = 0);

    QString message() const { return message_; }
    QString sqlState() const { return sqlState_; }
    int serverCode() const { return serverCode_; }

private:
    QString message_;
    QString sqlState_;
    int serverCode_ = 0;
};

} // namespace tallora::data

#include "DataError.h"

namespace tallora::data {

DataError::DataError(const QString& message, const QString& sqlState, int serverCode)
    : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState),
      serverCode_(serverCode) {}

DataError DataError::conflict(const QString& message) {
    DataError error(message);
    error.conflict_ = true;
    return error;
}

bool DataError::isConnectionLostCode(int serverCode) {
    switch (serverCode) {
    case 1053: // ER_SERVER_SHUTDOWN: the server is going down
    case 1927: // ER_CONNECTION_KILLED (MariaDB)
    case 2006: // CR_SERVER_GONE_ERROR
    case 2013: // CR_SERVER_LOST
    case 2055: // CR_SERVER_LOST_EXTENDED
    case 4031: // ER_CLIENT_INTERACTION_TIMEOUT (MySQL 8)
    case 5014: // CR_ERR_NET_WRITE (MariaDB's client): a new statement on a killed connection
        return true;
    default:
        return false;
    }
}

} // namespace tallora::data

/*
 * Sorts what a data layer failure has to say into the text a window may show and a detail kept
 * apart, and tells lost connections from other server errors by their number.
 */
#include "DataError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

namespace tallora::data {

// The base class gets the message as UTF-8, so a handler for std::exception reads the same text
// from what(), without the detail.
DataError::DataError(const QString& message, const QString& sqlState, int serverCode,
                     const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), detail_(detail),
      sqlState_(sqlState), serverCode_(serverCode) {}

void DataError::logDetail() const {
    if (detail_.isEmpty())
        return;
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                 detail_.toUtf8().constData());
    std::fflush(stderr);
}

DataError DataError::conflict(const QString& message) {
    DataError error(message);
    error.conflict_ = true;
    return error;
}

DataError DataError::fromServer(const QString& serverText, const QString& sqlState,
                                int serverCode) {
    // Finds a quoted account: a refusal naming 'ana'@'localhost' is replaced by the general text
    // below, while one quoting just a table name is shown as it came. Both ways keep the SQL state
    // and code.
    static const QRegularExpression account(QStringLiteral("'[^']*'@'[^']*'"));
    if (!serverText.contains(account))
        return DataError(serverText, sqlState, serverCode);
    return DataError(QStringLiteral("El servidor rechazó la operación: la cuenta de datos no tiene "
                                    "permiso para ella"),
                     sqlState, serverCode, serverText);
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

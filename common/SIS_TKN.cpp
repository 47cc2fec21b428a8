/*
 * Keeps a launcher session as a DAT_SES row and lets a started program prove it belongs to that
 * session. IssueHandOverToken returns the token in clear and stores its hash; the started program
 * reads the token with TakeHandOverToken and spends it with RedeemHandOverToken. Closing the
 * session also stops its unspent tokens from being redeemed.
 */
#include "common/SIS_TKN.h"

#include "data/Command.h"
#include "data/DataError.h"

#include <sodium.h>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;

namespace {

// SHA-256 as hex text; issuing and redeeming both go through here, since the stored hash is found
// by equality.
QString hashOf(const QString& token) {
    QByteArray bytes = token.toLatin1();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

} // namespace

int OpenLauncherSession(Connection& connection, int userId) {
    Command cmd(
        connection,
        QStringLiteral("INSERT INTO DAT_SES (COD_USR, EST_SES, FCH_SES) VALUES (?, 0, NOW())"));
    cmd.bind(userId).exec();
    return int(cmd.lastInsertId());
}

void CloseLauncherSession(Connection& connection, int sessionId) {
    connection.exec(QStringLiteral("UPDATE DAT_SES SET EST_SES = 1 WHERE ID_SES = ?"), {sessionId});
}

QString IssueHandOverToken(Connection& connection, int sessionId, int userId) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0)
        throw DataError(QStringLiteral("No se puede iniciar libsodium"));
    // 32 bytes become 64 hex digits, the exact length RedeemHandOverToken accepts.
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const QString token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
    // Spent and expired tokens of earlier starts are of no further use.
    connection.exec(QStringLiteral("DELETE FROM DAT_TKN WHERE EXP_TKN < NOW() - INTERVAL 1 DAY"));
    connection.exec(
        QStringLiteral("INSERT INTO DAT_TKN (HSH_TKN, COD_USR, COD_SES, EXP_TKN, EST_TKN) "
                       "VALUES (?, ?, ?, NOW() + INTERVAL ? SECOND, 0)"),
        {hashOf(token), userId, sessionId, HandOverSeconds});
    return token;
}

bool RedeemHandOverToken(Connection& connection, const QString& token, int userId) {
    if (token.size() != 64)
        return false;
    // The test for EST_TKN = 0 and the change to 1 are one statement, so of two calls with the
    // same token only one finds it unspent.
    const int spent = connection.exec(
        QStringLiteral(
            "UPDATE DAT_TKN T JOIN DAT_SES S ON S.ID_SES = T.COD_SES SET T.EST_TKN = 1 "
            "WHERE T.HSH_TKN = ? AND T.COD_USR = ? AND T.EST_TKN = 0 AND T.EXP_TKN >= NOW() "
            "AND S.EST_SES = 0 AND S.COD_USR = ?"),
        {hashOf(token), userId, userId});
    return spent == 1;
}

QString TakeHandOverToken() {
    const QString token = qEnvironmentVariable(HandOverVariable);
    // The value is copied first, because a second call finds the variable gone and returns empty
    // text.
    qunsetenv(HandOverVariable);
    return token;
}

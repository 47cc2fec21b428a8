/*
 * Checks the two kinds of hash kept as text: salted Argon2id hashes of passwords, verified with
 * PasswordMatches, and HMAC hashes of master keys, keyed with the installation's secret. A
 * password hash comes out different each time, so it can't be found by comparing strings. A
 * master-key hash is the same for the same secret and key, so it can.
 */
#include "common/ENC_DAT.h"

#include "data/DataError.h"

#include <gtest/gtest.h>

namespace {

TEST(HashPassword, VerifiesOnlyTheSamePassword) {
    const QString password = QStringLiteral("Contraseña 1");
    const QString hash = HashPassword(password);

    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$"))) << hash.toStdString();
    EXPECT_LE(hash.size(), 128); // fits DAT_USR.CNT_USR
    EXPECT_FALSE(hash.contains(password));

    EXPECT_TRUE(PasswordMatches(hash, password));
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("contraseña 1")));
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("Contraseña 1 ")));
    EXPECT_FALSE(PasswordMatches(hash, QString()));
}

TEST(HashPassword, SaltsEveryHash) {
    const QString a = HashPassword(QStringLiteral("igual"));
    // The salt travels inside the stored text, so the two hashes differ and each still verifies on
    // its own.
    const QString b = HashPassword(QStringLiteral("igual"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordMatches(a, QStringLiteral("igual")));
    EXPECT_TRUE(PasswordMatches(b, QStringLiteral("igual")));
}

TEST(HashPassword, EmptyPasswordStillHashes) {
    const QString hash = HashPassword(QString());
    EXPECT_TRUE(PasswordMatches(hash, QString()));
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral(" ")));
}

TEST(PasswordMatches, RefusesStoredValuesThatAreNoHash) {
    const QString good = HashPassword(QStringLiteral("secreto"));
    struct Case {
        const char* what;
        QString stored;
    };
    // Each value must give false, not an exception. The overlong one begins with a complete good
    // hash and the one with a NUL keeps every character around it, so a matching beginning is not
    // enough.
    const Case cases[] = {
        {"empty", QString()},
        {"the password itself in clear", QStringLiteral("secreto")},
        {"truncated hash", good.left(good.size() - 5)},
        {"hash with its algorithm renamed",
         QString(good).replace(QLatin1String("argon2id"), QLatin1String("argon2xx"))},
        {"longer than any hash", good + QString(200, QLatin1Char('A'))},
        {"embedded NUL", good.left(20) + QChar(0) + good.mid(20)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PasswordMatches(c.stored, QStringLiteral("secreto"))) << c.what;
}

TEST(HashMasterKey, IsHmacSha256InLowercaseHex) {
    // RFC 4231, test case 2.
    EXPECT_EQ(HashMasterKey("Jefe", QStringLiteral("what do ya want for nothing?")),
              QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
}

TEST(HashMasterKey, IsDeterministicAndKeyedByTheInstallation) {
    const QByteArray secret(32, '\x5a');
    const QString a = HashMasterKey(secret, QStringLiteral("clave"));
    // The 32 bytes of an HMAC-SHA256, at two hex digits each, make 64 characters.
    EXPECT_EQ(a.size(), 64);
    EXPECT_EQ(a, a.toLower());
    EXPECT_EQ(a, HashMasterKey(secret, QStringLiteral("clave")));
    EXPECT_NE(a, HashMasterKey(secret, QStringLiteral("Clave")));
    EXPECT_NE(a, HashMasterKey(QByteArray(32, '\x5b'), QStringLiteral("clave")));
}

TEST(HashMasterKey, EmptyKeyIsNoKey) {
    EXPECT_EQ(HashMasterKey(QByteArray(32, '\x01'), QString()), QString());
    // An empty key wins over an empty secret: the result is an empty string, not the DataError of
    // the next test.
    EXPECT_EQ(HashMasterKey(QByteArray(), QString()), QString());
}

TEST(HashMasterKey, RefusesAnEmptySecret) {
    EXPECT_THROW(HashMasterKey(QByteArray(), QStringLiteral("clave")), tallora::data::DataError);
}

} // namespace

/*
 * Turns passwords and master keys into the text stored for them. A password gets a salted hash,
 * which can be checked but not searched for; a master key gets a keyed hash that comes out the
 * same each time, so a query can find it. Both paths start libsodium through initSodium() first.
 * The older encoding shifts character codes without the library, and its decoder checks its own
 * result by encoding it again.
 */
#include "common/ENC_DAT.h"

#include "data/DataError.h"

#include <sodium.h>

#include <mutex>

namespace {

void initSodium() {
    static std::once_flag once;
    // If the start fails and this throws, the flag stays unset, so the next call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw tallora::data::DataError(
                QStringLiteral("No se puede iniciar la biblioteca criptográfica (libsodium)"));
    });
}

} // namespace

QString HashPassword(const QString& password) {
    initSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw tallora::data::DataError(
            QStringLiteral("No hay memoria suficiente para cifrar la contraseña"));
    return QString::fromLatin1(hash);
}

bool PasswordMatches(const QString& storedHash, const QString& password) {
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // The verifier reads a NUL-terminated string of at most STRBYTES bytes.
    if (hash.isEmpty() || hash.size() >= qsizetype(crypto_pwhash_STRBYTES) || hash.contains('\0'))
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

QString HashMasterKey(const QByteArray& installationSecret, const QString& masterKey) {
    if (masterKey.isEmpty())
        return {};
    if (installationSecret.isEmpty())
        throw tallora::data::DataError(
            QStringLiteral("Falta el secreto de la instalación para cifrar la clave maestra"));
    initSodium();
    const QByteArray key = masterKey.toUtf8();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(
        &state, reinterpret_cast<const unsigned char*>(installationSecret.constData()),
        size_t(installationSecret.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(key.constData()),
                                  static_cast<unsigned long long>(key.size()));
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, mac);
    // The state was derived from the secret; sodium_memzero() wipes it even where a plain memset
    // could be optimised away.
    sodium_memzero(&state, sizeof state);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), sizeof mac).toHex());
}

QString ScramblePassword(const QString& text) {
    if (text.isEmpty())
        return {};
    const int n = int(text.size());
    quint16 sum = 0;
    for (QChar c : text)
        sum = quint16(sum + c.unicode());
    // The division drops the remainder: "ab" sums to 195, so m is 97 and the result is "a",
    // U+00C2, U+00C3.
    const quint16 m = quint16(sum / n);
    QString result{QChar(m)};
    for (QChar c : text)
        result += QChar(quint16(c.unicode() + m));
    return result;
}

QString UnscramblePassword(const QString& scrambled) {
    if (scrambled.size() < 2)
        return {};
    const quint16 m = scrambled[0].unicode();
    QString text;
    for (qsizetype i = 1; i < scrambled.size(); ++i)
        text += QChar(quint16(scrambled[i].unicode() - m));
    // Encoding again rejects text that was not scrambled: "abc" decodes to U+0001 U+0002, whose
    // mean is 1, so the new text does not start with "a" and the result is empty.
    return ScramblePassword(text) == scrambled ? text : QString();
}

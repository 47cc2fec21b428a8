#pragma once
// ENC_DAT: how passwords and master keys are stored.
//
// A password is kept as an Argon2id hash (libsodium's self-describing string,
// salt and limits included), so it can be verified but not read back:
//
//   row.CNT_USR = HashPassword(typed);
//   if (PasswordMatches(row.CNT_USR, typed)) ...
//
// A master key must be unique among users, so it needs a deterministic form:
// an HMAC-SHA256 keyed with the installation secret (DataSources::
// installationSecret()), as 64 lowercase hex digits. Two users with the same
// key get the same text, and the unique index on DAT_USR refuses the second.

#include <QByteArray>
#include <QString>

// Argon2id hash of a password (interactive limits). Throws data::DataError when
// the hash cannot be made (out of memory).
QString HashPassword(const QString& password);

// True when `password` is the one hashed in `storedHash`; false for an empty or
// malformed hash.
bool PasswordMatches(const QString& storedHash, const QString& password);

// HMAC-SHA256 of the master key under the installation secret, lowercase hex
// (64 characters). An empty key gives an empty text: no key. Throws
// data::DataError when the secret is empty.
QString HashMasterKey(const QByteArray& installationSecret, const QString& masterKey);

// The reversible encoding under which earlier installations stored passwords
// and master keys. Kept only to read those values and convert them: the first
// character is the 16-bit sum of the codes divided by the length, then every
// character shifted up by it. "abc" gives "b" + U+00C3 U+00C4 U+00C5.
QString ScramblePassword(const QString& text);
// The text that ScramblePassword turned into `scrambled`; empty when
// `scrambled` is not such a value.
QString UnscramblePassword(const QString& scrambled);

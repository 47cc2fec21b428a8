#pragma once
// The patterns of LIKE searches on user text. What the user typed is matched
// literally, whatever it holds: LIKE's wildcards (% and _) and the escape
// character itself are escaped with '!', so the statement says ESCAPE '!':
//
//   q.bind(ContainsPattern(txtNombre->text()));   // "... NOM_ATR LIKE ? ESCAPE '!'"
//
// '!' rather than a backslash: a backslash is itself an escape in MariaDB's
// string literals, so it would have to be written differently in the
// statement depending on the server's SQL mode.

#include <QString>

namespace tallora::data {

// `text` with %, _ and ! escaped by '!'.
QString EscapeLike(const QString& text);
// The pattern of texts that contain `text` literally.
QString ContainsPattern(const QString& text);
// The pattern of texts that start with `text` literally.
QString StartsWithPattern(const QString& text);

} // namespace tallora::data

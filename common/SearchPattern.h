#pragma once
// The pattern of a "contains" search: the LIKE that finds texts holding what
// the user typed, literally, whatever it contains. Every search box that
// looks for a part of a name, plate or subject binds it:
//
//   q.bind(ContainsPattern(txtNombre->text()));   // "... NOM_ATR LIKE ? ESCAPE '!'"

#include <QString>

// The LIKE pattern matching texts that contain `text` literally; the escape
// character is '!' (write "LIKE ? ESCAPE '!'").
QString ContainsPattern(const QString& text);

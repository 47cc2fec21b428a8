/*
 * Turns typed text into a LIKE pattern with "!" as the escape: "50%_a" becomes "%50!%!_a%".
 */
#include "common/SearchPattern.h"

QString ContainsPattern(const QString& text) {
    QString pattern(QLatin1Char('%'));
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

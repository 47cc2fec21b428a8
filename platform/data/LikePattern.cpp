/*
 * Builds LIKE patterns from user text: the text is escaped first and the pattern's own % added
 * after, so only that one acts as a wildcard.
 */
#include "data/LikePattern.h"

namespace tallora::data {

QString EscapeLike(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        // "50%" becomes "50!%".
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString ContainsPattern(const QString& text) {
    return QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%');
}

QString StartsWithPattern(const QString& text) {
    return EscapeLike(text) + QLatin1Char('%');
}

} // namespace tallora::data

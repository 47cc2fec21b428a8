/*
 * Parsing a mask builds two results in step: the Qt input mask, and a list with one entry per
 * character the edit shows, marking it as literal or input. The conversions between stored and
 * shown text walk that list by index and never look at the Qt mask again. The two must therefore
 * agree on the number of positions, which is why case switches add to the Qt mask only.
 */
#include "EditMask.h"

#include <QStringList>
#include <stdexcept>

namespace tallora::ui {

namespace {

// Characters with a meaning in a Qt input mask: as literals they need a backslash.
bool isQtMaskCharacter(QChar c) {
    return QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c);
}

// Splits at unescaped ';'.
QStringList splitFields(const QString& mask) {
    // Starting with one empty field means the result is never empty, so the caller can read the
    // first field unchecked.
    QStringList fields{QString()};
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == QLatin1Char('\\') && i + 1 < mask.size()) {
            // The backslash stays with its character, since parse() still has to see the escape:
            // "a\;b;1" splits into "a\;b" and "1".
            fields.last() += mask[i];
            fields.last() += mask[++i];
        } else if (mask[i] == QLatin1Char(';')) {
            fields.append(QString());
        } else {
            fields.last() += mask[i];
        }
    }
    return fields;
}

} // namespace

EditMask EditMask::parse(const QString& mask) {
    const QStringList fields = splitFields(mask);
    if (fields.size() > 3 || fields[0].isEmpty())
        throw std::invalid_argument("edit mask \"" + mask.toStdString() + "\" cannot be read");
    EditMask result;
    // An absent or empty second or third field leaves the member's default in place.
    if (fields.size() > 1 && !fields[1].isEmpty()) {
        if (fields[1] != QLatin1String("0") && fields[1] != QLatin1String("1"))
            throw std::invalid_argument("edit mask \"" + mask.toStdString() +
                                        "\": second field must be 0 or 1");
        result.keepLiterals_ = fields[1] == QLatin1String("1");
    }
    if (fields.size() > 2 && !fields[2].isEmpty())
        result.blank_ = fields[2][0];

    const QString& m = fields[0];
    QString qt;
    // Adds a fixed character to both results. The escape goes into the Qt mask only, because it
    // takes no place in the shown text.
    auto literal = [&](QChar c) {
        result.positions_.push_back({true, c});
        if (isQtMaskCharacter(c))
            qt += QLatin1Char('\\');
        qt += c;
    };
    // Adds one typed position; which characters it accepts is left to the Qt code.
    auto input = [&](char qtCode) {
        result.positions_.push_back({false, QChar()});
        qt += QLatin1Char(qtCode);
    };
    // For example, "!\(999\)999\-9999" gives the Qt mask "(000)000-0000" and 13 positions.
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        switch (c.unicode()) {
        case '\\':
            if (i + 1 >= m.size())
                throw std::invalid_argument("edit mask \"" + mask.toStdString() +
                                            "\" ends with a backslash");
            literal(m[++i]);
            break;
        case '!':
            break;
        case '>':
            qt += QLatin1Char('>');
            break;
        case '<':
            // The pair must be tested before a lone "<", or its ">" would be read next as a switch
            // to capitals. Qt's "!" ends case conversion.
            if (i + 1 < m.size() && m[i + 1] == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case 'L':
            input('A');
            break;
        case 'l':
            input('a');
            break;
        case 'A':
            input('N');
            break;
        case 'a':
            input('n');
            break;
        case 'C':
            input('X');
            break;
        case 'c':
            input('x');
            break;
        // The digit codes trade places: in a Qt mask "9" is the required digit and "0" the
        // optional one.
        case '0':
            input('9');
            break;
        case '9':
            input('0');
            break;
        case '#':
            input('#');
            break;
        case '_':
            literal(QLatin1Char(' '));
            break;
        default:
            literal(c);
        }
    }
    qt += QLatin1Char(';');
    qt += result.blank_;
    result.qtMask_ = qt;
    return result;
}

// Traced with literals kept: "(809)___-____" sets `end` to 4 after the 9 and to 5 after the ")".
// The blanks and the "-" are appended beyond it and cut off again, leaving "(809)".
QString EditMask::storedText(const QString& displayText) const {
    QString stored;
    int end = -1; // in `stored`: past the last typed character and the literals right after it
    bool literalsFollow = false;
    bool blankAfterLastTyped = false;
    for (int i = 0; i < length(); ++i) {
        const Position& p = positions_[size_t(i)];
        // A shown text shorter than the mask counts as blank for the rest.
        const QChar shown = i < displayText.size() ? displayText[i] : blank_;
        if (p.literal) {
            if (keepLiterals_)
                stored += p.character;
            if (literalsFollow)
                end = int(stored.size());
        } else if (shown == blank_ || shown == QLatin1Char(' ')) {
            // A gap keeps its place as a space, so characters typed after it return to their own
            // positions: "1_3" under "999" is stored as "1 3".
            stored += QLatin1Char(' ');
            blankAfterLastTyped = true;
            literalsFollow = false;
        } else {
            stored += shown;
            end = int(stored.size());
            blankAfterLastTyped = false;
            literalsFollow = true;
        }
    }
    // Literals may have been collected by now, but without a typed character the field counts as
    // empty.
    if (end < 0)
        return {};
    // An entry left short ends after its last typed character (and the
    // literals right after it).
    if (blankAfterLastTyped)
        stored.truncate(end);
    // Blank input is already cut, so what this removes are literal blanks after the last typed
    // character.
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return stored;
}

// The result always has exactly length() characters. For "00112345678" under "999\-9999999\-9",
// the fourth character meets the literal "-", which is inserted before it, and the end result is
// "001-1234567-8".
QString EditMask::displayText(const QString& storedText) const {
    QString shown;
    int pos = 0;
    for (const QChar c : storedText) {
        // Characters beyond the last position are dropped.
        if (pos >= length())
            break;
        // A stored literal sits on its own position; a text stored without
        // literals fills the input positions in order.
        if (positions_[size_t(pos)].literal && c == positions_[size_t(pos)].character) {
            shown += c;
            ++pos;
            continue;
        }
        while (pos < length() && positions_[size_t(pos)].literal)
            shown += positions_[size_t(pos++)].character;
        if (pos >= length())
            break;
        // Reverses storedText(), which wrote blanks as spaces.
        shown += c == QLatin1Char(' ') ? blank_ : c;
        ++pos;
    }
    // Completes a short entry, so "(809)" becomes "(809)___-____"; an empty text gives the bare
    // mask.
    for (; pos < length(); ++pos)
        shown += positions_[size_t(pos)].literal ? positions_[size_t(pos)].character : blank_;
    return shown;
}

} // namespace tallora::ui

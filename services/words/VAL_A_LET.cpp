/*
 * Spells an amount by splitting it into whole units and rounded cents, then running the same digit
 * walk over each with a word list chosen by gender. The pieces carry their own trailing space, so
 * they are simply appended and the result is trimmed once at the end. Arguments are checked before
 * any of this, because the digit walk handles twelve digits at most.
 */
#include "services/words/VAL_A_LET.h"

#include <array>

using tallora::data::Money;

namespace {

// The word list in six rows of ten; Gender 1 works on a copy whose entries 0
// and 1 are masculine and whose row 3 is row 4.
using WordList = std::array<std::array<const char*, 10>, 6>;
// Rows 0 to 4 are indexed by digit - 1, which leaves index 9 free for a special form such as "UN "
// or "VEINTI". Row 5 is picked by fixed positions, so its order must not change.
constexpr WordList Words{{
    {"UNA ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE ", "UN "},
    {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ", "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ",
     "DIECINUEVE ", ""},
    {"DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ",
     "NOVENTA ", "VEINTI"},
    {"CIEN ", "DOSCIENTAS ", "TRESCIENTAS ", "CUATROCIENTAS ", "QUINIENTAS ", "SEISCIENTAS ",
     "SETECIENTAS ", "OCHOCIENTAS ", "NOVECIENTAS ", "CIENTO "},
    {"CIEN ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ", "SEISCIENTOS ",
     "SETECIENTOS ", "OCHOCIENTOS ", "NOVECIENTOS ", "CIENTO "},
    {"MIL ", "MILLON ", "MILLONES ", "CERO ", "Y ", "UNO ", "DOS ", "CON ", "", ""},
}};

constexpr qint64 MaxWhole = 999'999'999'999LL;

WordList wordsFor(int gender) {
    WordList w = Words;
    if (gender == 1) {
        w[0][0] = "UNO ";
        w[0][1] = "DOS ";
        w[3] = w[4];
    }
    return w;
}

// A whole number of up to twelve digits, read from the hundreds of thousands
// of millions (position 1) to the units (position 12).
QString wholeWords(qint64 number, const WordList& w) {
    // Padding fixes each digit's place: 1500 becomes 000000001500, with its 1 at position 9, the
    // units of the thousands.
    const QString digits = QString::number(number).rightJustified(12, QLatin1Char('0'));
    auto d = [&digits](int position) { return digits[position - 1].digitValue(); };
    QString text;
    bool started = false;
    for (int pos = 1; pos <= 12; ++pos) {
        const int digit = d(pos);
        // Leading zeros also skip the group words below, so 1500 never reaches MILLONES. Zero
        // gives an empty text, which the caller has to handle.
        if (!started && digit == 0)
            continue;
        started = true;
        const int place = (pos - 1) % 3; // 0 hundreds, 1 tens, 2 units
        const int groupStart = pos - place;
        const QString group = digits.mid(groupStart - 1, 3);
        if (place == 0 && digit > 0) {
            // Hundreds that count millions stay masculine whatever the gender.
            const auto& row = (pos == 1 || pos == 4) ? w[4] : w[3];
            if (digit == 1)
                text += QLatin1String(group.mid(1) == QLatin1String("00") ? "CIEN " : "CIENTO ");
            else
                text += QLatin1String(row[digit - 1]);
        } else if (place == 1 && digit > 0) {
            // 30 is TREINTA, 15 a single word from row 1, 25 VEINTI plus CINCO, and 35 TREINTA Y
            // plus CINCO; the units word comes on the next pass.
            const int units = d(pos + 1);
            if (units == 0)
                text += QLatin1String(w[2][digit - 1]);
            else if (digit == 1)
                text += QLatin1String(w[1][units - 1]);
            else if (digit == 2)
                text += QLatin1String(w[2][9]);
            else
                text += QLatin1String(w[2][digit - 1]) + QLatin1String(w[5][4]);
        } else if (place == 2) {
            // After a tens digit of 1 the units are already spoken. A group of exactly 001 before
            // MIL is left out too, so 1000 reads MIL.
            const int tens = d(pos - 1);
            const bool lonelyThousand = group == QLatin1String("001") && (pos == 3 || pos == 9);
            if (digit != 0 && tens != 1 && !lonelyThousand) {
                if (digit == 1 && (pos == 3 || pos == 6))
                    text += QLatin1String(w[0][9]);
                else
                    text += QLatin1String(w[0][digit - 1]);
            }
        }
        if ((pos == 3 || pos == 9) && group != QLatin1String("000"))
            text += QLatin1String(w[5][0]);
        // Singular only when the first six digits are 000001: 1,000,000 reads UN MILLON, while
        // 1,000,000,000 reads MIL MILLONES.
        if (pos == 6)
            text += QLatin1String(digits.left(6) == QLatin1String("000001") ? w[5][1] : w[5][2]);
    }
    return text;
}

} // namespace

AmountToWordsError::AmountToWordsError() : std::invalid_argument("ERROR EN ARGUMENTOS") {}

QString AmountToWords(int Gender, int CentsMode, Money Amount) {
    if (Gender < 0 || Gender > 1 || CentsMode < 0 || CentsMode > 2 || Amount.isNegative() ||
        Amount > Money::fromCents(MaxWhole * 100 + 99))
        throw AmountToWordsError();
    // Cents are the fraction times 100 plus a half, cut; 100 cents carry into
    // the units (an amount at the maximum has nothing to carry).
    qint64 whole = Amount.units() / Money::Scale;
    // For 20.995 the remainder is 9950, and (9950 + 50) / 100 gives 100, so the whole becomes 21
    // with no cents.
    qint64 cents = (Amount.units() % Money::Scale + 50) / 100;
    if (cents == 100) {
        ++whole;
        cents = 0;
    }
    const WordList w = wordsFor(Gender);
    QString text = wholeWords(whole, w);
    if (text.isEmpty())
        text = QLatin1String(w[5][3]);
    // Zero cents add nothing, not even CON. With CentsMode 1, 0.50 reads CERO CON 50/100.
    if (cents != 0) {
        text += QLatin1String(w[5][7]);
        if (CentsMode == 1)
            text += QString::number(cents) + QLatin1String("/100 ");
        else
            text += wholeWords(cents, w);
        if (CentsMode == 2)
            text += QLatin1String("CENTAVOS ");
    }
    return text.trimmed();
}

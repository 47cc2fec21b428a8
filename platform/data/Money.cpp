/*
 * Does the arithmetic, parsing and formatting of amounts held as 64-bit counts of ten-thousandths.
 * Products and quotients are formed in 128 bits and brought back by divideHalfEven(), which rounds
 * once and checks the range, while sums and whole multiples use overflow-checked operations. Text
 * enters through tryParse(), which parse() and fromDouble() also use.
 */
#include "Money.h"

#include "DataError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallora::data {

namespace {

using i128 = __int128;

// Rounds numerator/denominator to an integer, halves to even.
int64_t divideHalfEven(i128 numerator, i128 denominator) {
    if (denominator == 0)
        throw DataError(QStringLiteral("División por cero"));
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    i128 q = numerator / denominator;
    i128 r = numerator % denominator;
    // C++ division cuts towards zero, so a negative remainder is moved to the floor form for the
    // tie test below. For -25 / 10, q = -2 and r = -5 become -3 and 5; that is a tie with q odd,
    // so the result is -2.
    if (r < 0) {
        r += denominator;
        q -= 1;
    }
    i128 twice = r * 2;
    if (twice > denominator || (twice == denominator && (q % 2 != 0)))
        q += 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        throw DataError(QStringLiteral("Importe fuera de rango"));
    return int64_t(q);
}

// A double factor as an exact fraction scaled by 10^12: rates and percentages
// carry far fewer significant decimals than that.
constexpr int64_t FactorScale = 1000000000000LL;

i128 factorUnits(double factor) {
    // The limit keeps factor × 10^12 at 9.0e18 or less, within what llround() can return. A
    // divisor under half of 10^-12 becomes 0 and is then refused as a division by zero.
    if (!std::isfinite(factor) || std::fabs(factor) > 9.0e6)
        throw DataError(QStringLiteral("Factor fuera de rango"));
    return i128(std::llround(factor * double(FactorScale)));
}

// Ten-thousandths in one unit of the last of `places` decimals (0 to 4).
int64_t placesStep(int places) {
    // 4 places give 1, 2 give 100 and 0 give 10000; values outside 0 to 4 are clamped.
    int64_t step = 1;
    for (int k = std::clamp(places, 0, 4); k < 4; ++k)
        step *= 10;
    return step;
}

} // namespace

int64_t Money::checkedAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw DataError(QStringLiteral("Importe fuera de rango"));
    return r;
}

Money Money::fromDouble(double value) {
    // Up to this limit the whole part has at most the 15 digits tryParse() takes, and the scaled
    // amount fits in 64 bits.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e14)
        throw DataError(QStringLiteral("Importe fuera de rango"));
    // Through decimal text, so 0.1 becomes exactly 0.1000 and not 0.09999...
    return parse(QString::number(value, 'f', 10));
}

std::optional<Money> Money::tryParse(const QString& input) {
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    i128 whole = 0;
    int digits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        whole = whole * 10 + text[i].digitValue();
        if (++digits > 15)
            return std::nullopt;
    }
    i128 fraction = 0;
    int places = 0;
    i128 extra = 0; // digits beyond the fourth place, used for rounding
    int extraPlaces = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i) {
            if (places < 4) {
                fraction = fraction * 10 + text[i].digitValue();
                ++places;
            } else if (extraPlaces < 18) {
                // Up to 18 further digits are kept for rounding and later ones are passed over, so
                // units * pow below stays within 128 bits.
                extra = extra * 10 + text[i].digitValue();
                ++extraPlaces;
            }
            ++digits;
        }
    }
    // Anything left unread refuses the text. digits counts both sides of the point, so ".5" and
    // "5." pass but "." does not.
    if (i != text.size() || digits == 0)
        return std::nullopt;
    for (; places < 4; ++places)
        fraction *= 10;
    i128 units = whole * Scale + fraction;
    // Fifteen digits can still be too many: the largest amount is 922337203685477.5807.
    if (units > i128(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    if (extraPlaces > 0) {
        i128 pow = 1;
        for (int k = 0; k < extraPlaces; ++k)
            pow *= 10;
        // "1.00015" has units 10001 and extra 5: 100015 / 10 is a tie, and odd 10001 goes to
        // 10002, or 1.0002. The sign is applied afterwards, which halves to even allow.
        units = divideHalfEven(units * pow + extra, pow);
    }
    return Money(int64_t(negative ? -units : units));
}

Money Money::parse(const QString& text) {
    if (auto m = tryParse(text))
        return *m;
    throw DataError(QStringLiteral("\"%1\" no es un importe válido").arg(text));
}

Money Money::operator*(int64_t factor) const {
    int64_t r;
    if (__builtin_mul_overflow(units_, factor, &r))
        throw DataError(QStringLiteral("Importe fuera de rango"));
    return Money(r);
}

Money Money::multipliedBy(double factor) const {
    return Money(divideHalfEven(i128(units_) * factorUnits(factor), FactorScale));
}

Money Money::multipliedBy(Money factor) const {
    // Both operands carry Scale, so one is divided out: 2.0000 × 1.5000 is 20000 × 15000 / 10000 =
    // 30000 units.
    return Money(divideHalfEven(i128(units_) * factor.units_, Scale));
}

Money Money::dividedBy(double divisor) const {
    return Money(divideHalfEven(i128(units_) * FactorScale, factorUnits(divisor)));
}

Money Money::dividedBy(Money divisor) const {
    return Money(divideHalfEven(i128(units_) * Scale, divisor.units_));
}

Money Money::multipliedBy(double factor, int places) const {
    const int64_t step = placesStep(places);
    // Dividing by the factor's scale and the step together rounds only once. For 1.00 × 1.01495 at
    // 2 places, 101.495 steps become 101, and times 100 that is 10100 units, 1.01.
    return Money(divideHalfEven(i128(units_) * factorUnits(factor), i128(FactorScale) * step) *
                 step);
}

Money Money::dividedBy(double divisor, int places) const {
    const int64_t step = placesStep(places);
    return Money(divideHalfEven(i128(units_) * FactorScale, factorUnits(divisor) * step) * step);
}

Money Money::shareOf(Money numerator, Money denominator, int places) const {
    const int64_t step = placesStep(places);
    // Multiplies before dividing, so the ratio itself is never rounded. A payment of 50.00 with
    // 18.00 / 118.00 at 2 places gives 762.71 steps, rounded to 763, or 7.63.
    return Money(divideHalfEven(i128(units_) * numerator.units_, i128(denominator.units_) * step) *
                 step);
}

Money Money::rounded(int places) const {
    const int64_t step = placesStep(places);
    return Money(divideHalfEven(units_, step) * step);
}

QString Money::format() const {
    // The sign is taken after rounding, so -0.0040 shows as "0.00" without a minus.
    int64_t cents = rounded(2).units_ / 100;
    bool negative = cents < 0;
    uint64_t abs = negative ? uint64_t(-(cents + 1)) + 1 : uint64_t(cents);
    QString whole = QString::number(abs / 100);
    QString grouped;
    int n = whole.size();
    for (int k = 0; k < n; ++k) {
        // A comma goes in where the digits left are a multiple of three: "71909" gets it before
        // the third digit.
        if (k > 0 && (n - k) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole[k];
    }
    QString result =
        grouped + QLatin1Char('.') + QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + result : result;
}

QString Money::toSqlText() const {
    bool negative = units_ < 0;
    // Adding 1 before negating keeps the lowest 64-bit value, which has no positive counterpart,
    // from overflowing.
    uint64_t abs = negative ? uint64_t(-(units_ + 1)) + 1 : uint64_t(units_);
    // The remainder is padded to four digits: 50 units give "0.0050", not "0.50".
    QString s = QString::number(abs / Scale) + QLatin1Char('.') +
                QStringLiteral("%1").arg(abs % Scale, 4, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

} // namespace tallora::data

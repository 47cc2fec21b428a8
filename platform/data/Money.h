#pragma once
// Money: an exact amount in ten-thousandths (the four decimals of DECIMAL(19,4)
// money columns). Sums are exact; products and quotients are rounded to four
// places, halves to the even neighbour; roundedToCents() rounds to two places
// the same way. Never built from a double except through fromDouble(), which
// rounds explicitly (exchange rates are doubles).
//
//   Money a = Money::parse("1,234.50");   // throws DataError on bad text
//   Money b = a * 18;                       // exact
//   Money c = a.multipliedBy(58.25);        // rate product, rounded to 4 places
//   QString s = c.roundedToCents().format(); // "71,909.63"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace tallora::data {

class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(int64_t cents) { return Money(cents * 100); }
    static constexpr Money fromInteger(int64_t whole) { return Money(whole * Scale); }
    // Rounds to four places, halves to even.
    static Money fromDouble(double value);
    // Accepts "1234.5", "-1,234.5678", "+3.5"; refuses "(12.00)", "1e5", empty
    // text and more than 15 whole digits. Decimals past the fourth are rounded
    // to four places, halves to even ("1.23456" -> 1.2346, "0.00005" -> 0): the
    // server gives computed DECIMAL columns (SUM(x) * 1.18) with more places,
    // and fromDouble() passes through here. Users cannot type more decimals
    // than a money box keeps: the boxes (ui/DataControls) refuse them.
    static Money parse(const QString& text);
    static std::optional<Money> tryParse(const QString& text);

    constexpr int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    Money operator+(Money o) const { return Money(checkedAdd(units_, o.units_)); }
    Money operator-(Money o) const { return Money(checkedAdd(units_, -o.units_)); }
    Money operator-() const { return Money(-units_); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(int64_t factor) const;
    // Product by a quantity, percentage or rate, rounded to four places (halves to even).
    Money multipliedBy(double factor) const;
    Money multipliedBy(Money factor) const;
    // Quotient rounded to four places (halves to even); throws DataError on zero.
    Money dividedBy(double divisor) const;
    Money dividedBy(Money divisor) const;
    // The same rounded once to `places` decimals (0 to 4), halves to even: an
    // amount converted at a rate straight to the cent, never to four places
    // first (1.01495 is 1.01, not 1.0150 and then 1.02).
    Money multipliedBy(double factor, int places) const;
    Money dividedBy(double divisor, int places) const;
    // This amount's share numerator / denominator (the ITBIS that a payment
    // of part of an invoice holds: paid × ITBIS / total), rounded once to
    // `places` decimals, halves to even; throws DataError on a zero denominator.
    Money shareOf(Money numerator, Money denominator, int places) const;

    // Rounded to `places` decimals (0 to 4), halves to even.
    Money rounded(int places) const;
    Money roundedToCents() const { return rounded(2); }
    Money abs() const { return Money(units_ < 0 ? -units_ : units_); }

    constexpr auto operator<=>(const Money&) const = default;

    // Display format "###,###,###,###,##0.00": thousands separated, two decimals
    // (rounded halves to even for display).
    QString format() const;
    // The exact value with four decimals and no separators, as bound to SQL: "-1234.5000".
    QString toSqlText() const;

private:
    constexpr explicit Money(int64_t units) : units_(units) {}
    static int64_t checkedAdd(int64_t a, int64_t b);
    int64_t units_ = 0;
};

} // namespace tallora::data

Q_DECLARE_METATYPE(tallora::data::Money)

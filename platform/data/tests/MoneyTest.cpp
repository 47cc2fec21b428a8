/*
 * Checks an amount kept as a 64-bit count of ten-thousandths: how it is read from text, summed,
 * multiplied, divided, shared, rounded and shown. Amounts mostly enter through parse and are
 * compared as raw units or as four-decimal SQL text, so an error of one unit shows. Ties go to the
 * even neighbour throughout, and text that cannot be read, division by zero and overflow must end
 * in an error. The tests share no state and can run in any order.
 */
#include "data/Money.h"
#include "data/DataError.h"

#include <gtest/gtest.h>

using tallora::data::DataError;
using tallora::data::Money;

namespace {

struct ParseCase {
    const char* text;
    // Ten-thousandths of the whole, so "1" is 10000 and "0.1" is 1000.
    int64_t units;
};

TEST(Money, ParsesExactly) {
    const ParseCase cases[] = {
        {"0", 0},
        {"1", 10000},
        {"-1", -10000},
        {"0.1", 1000},
        {"1,234.56", 12345600},
        {"  42.0001 ", 420001},
        {"+3.5", 35000},
        // Past the fourth decimal: rounded to four places, halves to even.
        {"1.23456", 12346},
        {"1.23455", 12346}, // 1.2345|5 -> 1.2346 (even)
        {"1.23445", 12344}, // 1.2344|5 -> 1.2344 (even)
        {"-1.23456", -12346},
        {"0.00005", 0}, // half to even: 0.0000|5 -> 0.0000
        {"0.00015", 2}, // 0.0001|5 -> 0.0002
        {"0.000151", 2},
        {"-0.00015", -2},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::parse(QString::fromLatin1(c.text)).units(), c.units) << c.text;
}

TEST(Money, RefusesBadText) {
    // The last two are well formed but too large: 1000000000000000 would need 10^19 units, and
    // 922337203685477.5808 is one unit past the int64_t maximum. tryParse reports failure in its
    // result, where parse throws.
    for (const char* text :
         {"", "abc", "1.2.3", "--1", "1e5", "12a", "1000000000000000", "922337203685477.5808"})
        EXPECT_FALSE(Money::tryParse(QString::fromLatin1(text))) << text;
    EXPECT_THROW(Money::parse(QStringLiteral("x")), DataError);
}

TEST(Money, SumsAreExactWhereDoublesDrift) {
    Money sum;
    double drift = 0;
    // Each step adds exactly 1000 units, giving 1,000,000 units, or 100. The double drifts because
    // 0.10 has no exact binary form.
    for (int i = 0; i < 1000; ++i) {
        sum += Money::parse(QStringLiteral("0.10"));
        drift += 0.10;
    }
    EXPECT_EQ(sum, Money::fromInteger(100));
    EXPECT_NE(drift, 100.0); // the reason money is not a double
}

struct RoundCase {
    const char* value;
    int places;
    const char* expected;
};

// Rounding drops digits from the value but not from the text, which keeps four decimals. At two
// places 2.345 is a tie between 2.34 and 2.35 and goes to the even 2.34, while 2.3451 is past the
// tie and goes up. Negative amounts mirror positive ones.
TEST(Money, RoundsHalfToEven) {
    const RoundCase cases[] = {
        {"2.345", 2, "2.3400"},   {"2.355", 2, "2.3600"},   {"2.3451", 2, "2.3500"},
        {"-2.345", 2, "-2.3400"}, {"-2.355", 2, "-2.3600"}, {"0.005", 2, "0.0000"},
        {"0.015", 2, "0.0200"},   {"10.5", 0, "10.0000"},   {"11.5", 0, "12.0000"},
        {"1.2345", 4, "1.2345"},  {"1.2345", 3, "1.2340"},  {"1.2355", 3, "1.2360"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::parse(QString::fromLatin1(c.value)).rounded(c.places).toSqlText(),
                  QString::fromLatin1(c.expected))
            << c.value << " to " << c.places;
}

TEST(Money, ProductsAndQuotientsRoundToFourPlaces) {
    // 100.00 at 18% ITBIS, an amount at an exchange rate, and splits.
    EXPECT_EQ(Money::parse("100").multipliedBy(0.18).toSqlText(), "18.0000");
    EXPECT_EQ(Money::parse("1234.5678").multipliedBy(58.25).toSqlText(),
              "71913.5744"); // 71913.574350 -> even
    EXPECT_EQ(Money::parse("0.0001").multipliedBy(0.5).toSqlText(), "0.0000"); // half to even
    // The product is one and a half units, a tie between 1 and 2 that goes to the even 2; the half
    // unit above goes to 0 by the same rule.
    EXPECT_EQ(Money::parse("0.0003").multipliedBy(0.5).toSqlText(), "0.0002");
    EXPECT_EQ(Money::parse("100").dividedBy(3.0).toSqlText(), "33.3333");
    EXPECT_EQ(Money::parse("200").dividedBy(Money::parse("3")).toSqlText(), "66.6667");
    EXPECT_EQ((Money::parse("12.3456") * 3).toSqlText(), "37.0368");
    EXPECT_THROW(Money::parse("1").dividedBy(0.0), DataError);
    EXPECT_EQ(Money::fromDouble(0.1).toSqlText(), "0.1000");
    // The double nearest to 2.675 lies slightly below it, yet rounding to four places gives back
    // the decimal that was written.
    EXPECT_EQ(Money::fromDouble(2.675).toSqlText(), "2.6750");
}

// Straight to the cent, never through four places: 1.01495 is 1.01 where
// 1.0150 would give 1.02.
TEST(Money, ProductsQuotientsAndSharesRoundOnceToThePlacesAsked) {
    // The first two cases share the product 1.01495. Rounded once to two places it is 1.01;
    // through four places it becomes 1.0150, a new tie, and then 1.02. A share is the value times
    // the part over the whole: 500 × 160 / 1160 = 68.96551..., so 68.97 or 68.9655.
    const struct Case {
        const char* name;
        Money value;
        const char* expected;
    } cases[] = {
        {"a product", Money::parse("101.495").multipliedBy(0.01, 2), "1.0100"},
        {"a product through four places would round up",
         Money::parse("101.495").multipliedBy(0.01).rounded(2), "1.0200"},
        {"a product to four places", Money::parse("1234.5678").multipliedBy(58.25, 4),
         "71913.5744"},
        {"a negative product, half to even", Money::parse("-0.25").multipliedBy(0.1, 2), "-0.0200"},
        {"a quotient", Money::parse("100").dividedBy(3.0, 2), "33.3300"},
        {"a quotient to a whole", Money::parse("2.5").dividedBy(1.0, 0), "2.0000"},
        {"a share", Money::parse("500").shareOf(Money::parse("160"), Money::parse("1160"), 2),
         "68.9700"},
        {"a share, half to even",
         Money::parse("0.25").shareOf(Money::parse("1"), Money::parse("10"), 2), "0.0200"},
        {"a share to four places",
         Money::parse("500").shareOf(Money::parse("160"), Money::parse("1160"), 4), "68.9655"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toSqlText(), QString::fromLatin1(c.expected)) << c.name;
    // A default-constructed Money is zero, so this asks for a share of a zero whole.
    EXPECT_THROW(Money::parse("1").shareOf(Money::parse("1"), Money(), 2), DataError);
    EXPECT_THROW(Money::parse("1").dividedBy(0.0, 2), DataError);
}

// Rounding to two places comes before grouping: 999.995 carries over to 1,000.00 and gains a
// separator. The longest case has 17 significant digits, more than a double is sure to keep.
TEST(Money, FormatsForDisplay) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0.00"},
        {"5", "5.00"},
        {"1234.5", "1,234.50"},
        {"-1234567.891", "-1,234,567.89"},
        {"999.995", "1,000.00"},
        {"0.125", "0.12"}, // display rounds half to even too
        {"123456789012345.67", "123,456,789,012,345.67"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(Money::parse(value).format(), QString::fromLatin1(shown)) << value;
    // Text made for display can be parsed again, separators and sign included. The amount comes
    // back whole only because it has no more than two decimals.
    EXPECT_EQ(Money::parse(Money::parse("-1,234.50").format()), Money::parse("-1234.5"));
}

TEST(Money, OverflowIsAnErrorNotAWrap) {
    // One unit below the maximum, so adding 5 units or doubling leaves the int64_t range.
    Money big = Money::fromUnits(std::numeric_limits<int64_t>::max() - 1);
    EXPECT_THROW(big + Money::fromUnits(5), DataError);
    EXPECT_THROW(big * 2, DataError);
}

} // namespace

// The invoice totals: discounts, deductible, exempt lines, the ITBIS base and
// its rounding, worked out from the lines' sums.

#include "invoicing/InvoiceTotals.h"

#include <gtest/gtest.h>

using tallora::data::Money;
using namespace tallora::invoicing;

namespace {

// Amounts are written as text and parsed, so 333.33 reaches the code as the decimal it says, with
// no double literal in between.
Money M(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// The eight expected amounts are matched by position with the got array in the test below, so both
// lists must keep one order; swapped entries would still compile.
struct TotalsCase {
    const char* name;
    InvoiceTotalsInput in;
    // STOT1, STOT2, DES2, DES22, IMP2, TOT, STOT (base), SIMP
    const char* expected[8];
};

TEST(InvoiceTotals, WorkedOutFromTheLineSums) {
    // Inputs a case leaves out keep their defaults. In the first case 600 + 400 = 1000, less 10 %
    // is 900, plus 500 gives a base of 1400; 16 % of it is 224 and the total 1624. With the
    // deductible above the base, 1000 - 800 leaves 200 taxable and 348 / 1.16 = 300, so the excess
    // 100 comes off the exempt 800 and leaves 700.
    const TotalsCase cases[] = {
        {"10 % on services, none on parts",
         {.class1 = M("600"), .class2 = M("400"), .class3 = M("500"), .DES_FAC = 10, .IMP_FAC = 16},
         {"1000", "500", "100", "0", "224", "1624", "1400", "0"}},
        {"deductible of 116.00 at 16 % takes 100.00 off the base",
         {.class0 = M("1000"),
          .class3 = M("500"),
          .DES_FAC = 10,
          .IMP_FAC = 16,
          .DDC_FAC = M("116")},
         {"1000", "500", "100", "0", "208", "1508", "1300", "0"}},
        {"an exempt line leaves the sub-total and lowers the ITBIS",
         {.class1 = M("1000"),
          .class3 = M("500"),
          .exempt = M("200"),
          .DES_FAC = 10,
          .IMP_FAC = 16},
         {"1000", "500", "100", "0", "192", "1592", "1200", "200"}},
        {"no line value: all 0 whatever discounts and deductible",
         {.DES_FAC = 10, .DES21_FAC = 5, .IMP_FAC = 16, .DDC_FAC = M("116")},
         {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"100 % on both",
         {.class1 = M("300"), .class3 = M("200"), .DES_FAC = 100, .DES21_FAC = 100, .IMP_FAC = 18},
         {"300", "200", "300", "200", "0", "0", "0", "0"}},
        {"deductible above the taxable base: base and ITBIS 0",
         {.class1 = M("1000"), .exempt = M("800"), .IMP_FAC = 16, .DDC_FAC = M("348")},
         {"1000", "0", "0", "0", "0", "700", "0", "700"}},
        {"discount rounded once to four places, halves to even",
         {.class2 = M("333.33"), .DES_FAC = 12.5, .IMP_FAC = 18},
         {"333.33", "0", "41.6662", "0", "52.50", "344.1638", "291.6638", "0"}},
        {"ITBIS rounded once to the cent",
         {.class1 = M("33.33"), .IMP_FAC = 18},
         {"33.33", "0", "0", "0", "6.00", "39.33", "33.33", "0"}},
        {"rate 0",
         {.class1 = M("250"), .class3 = M("50"), .DES21_FAC = 50, .IMP_FAC = 0, .DDC_FAC = M("30")},
         {"250", "50", "0", "25", "0", "245", "245", "0"}},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceTotals t = totales(c.in);
        const Money got[8] = {t.STOT1_FAC, t.STOT2_FAC, t.DES2_FAC, t.DES22_FAC,
                              t.IMP2_FAC,  t.TOT_FAC,   t.STOT_FAC, t.SIMP_FAC};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], M(c.expected[i])) << "total " << i;
        // Rounding must not open a gap between the total and its parts: in the exempt case 1200 +
        // 200 + 192 = 1592.
        EXPECT_EQ(t.STOT_FAC + t.SIMP_FAC + t.IMP2_FAC, t.TOT_FAC);
    }
}

TEST(InvoiceTotals, NetDeductibleIsRoundedOnce) {
    // The deductible includes the tax, so it is divided by 1 plus the rate: 116 / 1.16 = 100. The
    // result keeps four places, and rate 0 gives the amount back unchanged.
    EXPECT_EQ(NetDeductible(M("116"), 16), M("100"));
    EXPECT_EQ(NetDeductible(M("100"), 18), M("84.7458")); // 84.745762...
    EXPECT_EQ(NetDeductible(M("50"), 0), M("50"));
}

} // namespace

/*
 * Checks the arithmetic of a payroll line against amounts worked out by hand, with no database.
 * GenerateLine builds a line from the inputs, the standing deductions, an amount of further
 * deductions and the contribution rates, and fills in what each standing deduction came to.
 * RecomputeLine and RecomputeAdjusted then rework an existing line in place after its fields
 * change. The last test feeds all three with seeded random input and checks the sums between
 * fields instead of fixed amounts.
 */
#include "payroll/PayrollLine.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace tallora::payroll;

namespace {

Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// Kind 1 makes a rate a percentage, so "1" on 15,000.00 gives 150.00; kind 2, used further down,
// is a fixed amount.
Contributions Percentages(const char* infotep, const char* afp, const char* ars) {
    return {{m(infotep), 1}, {m(afp), 1}, {m(ars), 1}};
}

} // namespace

TEST(PayrollLine, TheWorkedExampleInEveryPaymentColumn) {
    for (int form = 0; form <= 2; ++form) {
        SCOPED_TRACE(form);
        LineInputs in{.salary = m("30000"), .payrollType = 2, .paymentForm = form};
        in.loanInstalments = m("200");
        std::vector<Deduction> standing{{"Cooperativa", 1, m("5"), {}}};
        // Half of 30,000.00 is 15,000.00. Deductions are 200.00 + 750.00 (5 %) + 450.00 + 600.00 =
        // 2,000.00, which leaves 13,000.00; the 150.00 of Infotep is in neither sum.
        const LineValues l =
            GenerateLine(Book::A, in, standing, Money(), Percentages("1", "3", "4"));
        EXPECT_EQ(l.PNB, m("15000"));
        EXPECT_EQ(l.TING, m("15000"));
        EXPECT_EQ(l.PRE, m("200"));
        EXPECT_EQ(standing[0].real, m("750"));
        EXPECT_EQ(l.TDDC, m("750"));
        EXPECT_EQ(l.INF, m("150"));
        EXPECT_EQ(l.AFP, m("450"));
        EXPECT_EQ(l.ARS, m("600"));
        EXPECT_EQ(l.TEGR, m("2000"));
        EXPECT_EQ(l.PNN, m("13000"));
        const Money columns[] = {l.PEE, l.PEC, l.PTE};
        // Forms 0, 1 and 2 put the whole net pay in PEE, PEC and PTE in that order.
        for (int c = 0; c <= 2; ++c)
            EXPECT_EQ(columns[c], c == form ? m("13000") : Money()) << c;
    }
    LineInputs in{.salary = m("30000"), .payrollType = 2, .paymentForm = 3};
    std::vector<Deduction> none;
    EXPECT_THROW(GenerateLine(Book::A, in, none, Money(), {}), PaymentFormError);
}

TEST(PayrollLine, GrossByPayrollTypeKeptToTheCentHalvesToEven) {
    // Type 1 takes a quarter of the salary, type 2 a half, types 3 and 0 the whole. Half a cent
    // goes to the even cent: 2,500.025 down to .02, 2,500.075 up to .08.
    const struct {
        const char* salary;
        int type;
        const char* gross;
    } cases[] = {
        {"10000", 1, "2500"},       {"10000", 2, "5000"},       {"10000", 3, "10000"},
        {"10000", 0, "10000"},      {"10000.10", 1, "2500.02"}, // 2,500.025
        {"10000.30", 1, "2500.08"},                             // 2,500.075
        {"10000.05", 2, "5000.02"},                             // 5,000.025
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseGross(m(c.salary), c.type), m(c.gross)) << c.salary << " " << c.type;
}

TEST(PayrollLine, FixedAndPercentDeductionsAndAFixedInfotep) {
    LineInputs in{.salary = m("15000"), .payrollType = 3, .paymentForm = 0};
    std::vector<Deduction> standing{{"Fija", 2, m("300"), {}}, {"Porciento", 1, m("2.5"), {}}};
    Contributions c = Percentages("1", "0", "0");
    const LineValues withPercent = GenerateLine(Book::A, in, standing, Money(), c);
    EXPECT_EQ(standing[0].real, m("300"));
    EXPECT_EQ(standing[1].real, m("375"));
    EXPECT_EQ(withPercent.TDDC, m("675"));
    EXPECT_EQ(withPercent.INF, m("150"));
    c.infotep = {m("200"), 2};
    // The list comes back with its real amounts already filled; they are worked out afresh, or the
    // deductions would double and net pay would differ.
    const LineValues withFixed = GenerateLine(Book::A, in, standing, Money(), c);
    EXPECT_EQ(withFixed.INF, m("200"));
    // Infotep is posted, never deducted.
    EXPECT_EQ(withFixed.PNN, withPercent.PNN);
    EXPECT_EQ(withFixed.TEGR, withPercent.TEGR);
}

TEST(PayrollLine, BooksMoveAdjustmentsAndOnlyBookATakesContributions) {
    LineInputs in{.salary = m("20000"), .payrollType = 2, .paymentForm = 2};
    in.workerPayments = m("1500");
    in.adjustmentAtoB = m("500");
    std::vector<Deduction> none;
    const Contributions c = Percentages("1", "2.87", "3.04");
    // 10,000.00 + 1,500.00 - 500.00 moved to book B = 11,000.00; 620.00 + 315.70 + 334.40 =
    // 1,270.10 comes off.
    const LineValues a = GenerateLine(Book::A, in, none, m("620"), c);
    EXPECT_EQ(a.PNB, m("11000"));
    EXPECT_EQ(a.AFP, m("315.70"));
    EXPECT_EQ(a.ARS, m("334.40"));
    EXPECT_EQ(a.TEGR, m("1270.10"));
    EXPECT_EQ(a.PTE, m("9729.90"));
    LineInputs inB{.salary = m("6000"), .payrollType = 2, .paymentForm = 0};
    inB.workerPayments = m("800");
    inB.adjustmentAtoB = m("500");
    // Book B adds the same adjustment: 3,000.00 + 800.00 + 500.00 = 4,300.00, less 200.00 and no
    // contributions.
    const LineValues b = GenerateLine(Book::B, inB, none, m("200"), c);
    EXPECT_EQ(b.PNB, m("4300"));
    EXPECT_EQ(b.INF, Money());
    EXPECT_EQ(b.AFP, Money());
    EXPECT_EQ(b.PEE, m("4100"));
}

TEST(PayrollLine, ChristmasSalaryIsKeptThroughLaterRecomputes) {
    EXPECT_TRUE(PaysChristmas(12, 5));
    EXPECT_FALSE(PaysChristmas(12, 6));
    EXPECT_FALSE(PaysChristmas(11, 5));
    LineValues l;
    l.PNB = m("10000");
    // A twelfth of 110,000.00 earned before plus this line's 10,000.00 is 10,000.00, paid on top
    // of the 10,000.00 net.
    RecomputeAdjusted(Book::A, l, Money(), {}, 0, true, m("110000"));
    EXPECT_EQ(l.XMS, m("10000"));
    EXPECT_EQ(l.PNN, m("20000"));
    l.BNS = m("100");
    // RecomputeLine is told nothing of Christmas, so it must carry over the XMS already in the
    // line.
    RecomputeLine(Book::A, l, Money(), {}, 0);
    EXPECT_EQ(l.XMS, m("10000"));
    EXPECT_EQ(l.PNN, m("20100"));
}

// Whatever order the editors recompute a line in, the stored amounts keep
// net pay = total income - total deductions (+ Christmas) to the cent, and
// exactly one payment column holds it.
TEST(PayrollLine, NetPayIsExactWhateverTheOrderOfRecomputes) {
    QRandomGenerator rng(4711);
    // A unit is a hundredth of a cent: amount gives whole cents, while the bare fromUnits calls
    // below also give fractions that the line has to round.
    auto amount = [&](int maxCents) { return Money::fromUnits(rng.bounded(maxCents) * 100); };
    auto rate = [&] {
        return rng.bounded(2) ? Rate{Money::fromUnits(rng.bounded(100000)), 1}
                              : Rate{amount(50000), 2};
    };
    for (int round = 0; round < 500; ++round) {
        LineInputs in{.salary = Money::fromUnits(rng.bounded(1, 500000000)),
                      .payrollType = int(rng.bounded(4)),
                      .paymentForm = int(rng.bounded(3))};
        in.workerPayments = Money::fromUnits(rng.bounded(100000000));
        in.adjustmentAtoB = amount(100000);
        in.invoices = Money::fromUnits(rng.bounded(10000000));
        in.loanInstalments = amount(100000);
        std::vector<Deduction> standing;
        for (int k = int(rng.bounded(4)); k > 0; --k)
            standing.push_back(
                {"d", rng.bounded(2) ? 1 : 2, Money::fromUnits(rng.bounded(200000)), Money()});
        const Contributions c{rate(), rate(), rate()};
        const Book book = rng.bounded(2) ? Book::A : Book::B;
        LineValues l = GenerateLine(book, in, standing, amount(100000), c);
        for (int step = int(rng.bounded(5)); step > 0; --step) {
            l.NHE = Money::fromUnits(rng.bounded(10000000));
            l.SAM = Money::fromUnits(rng.bounded(10000000));
            if (rng.bounded(2))
                RecomputeLine(book, l, Money::fromUnits(rng.bounded(10000000)), c,
                              int(rng.bounded(3)));
            else
                RecomputeAdjusted(book, l, Money::fromUnits(rng.bounded(10000000)), c,
                                  int(rng.bounded(3)), rng.bounded(2), amount(10000000));
        }
        for (Money v : {l.PNB, l.TING, l.TEGR, l.TDDC, l.INF, l.AFP, l.ARS, l.PNN, l.XMS})
            EXPECT_EQ(v, Kept(v));
        // NHE and SAM were set with fractions of a cent, so these exact sums hold only if a
        // recompute also rounds the fields it was given, not just the totals.
        EXPECT_EQ(l.TING, l.PNB + l.NHE + l.BNS + l.INS + l.ALM1 + l.CXP);
        EXPECT_EQ(l.TEGR, l.TSR + l.ARS + l.AFP + l.SAM + l.PRE + l.ASA + l.PAT + l.ALM2 + l.TDDC);
        EXPECT_EQ(l.PNN, l.TING - l.TEGR + l.XMS);
        EXPECT_EQ(l.PEE + l.PEC + l.PTE, l.PNN);
        // At most one, not exactly one, because a net pay of zero leaves all three columns at
        // zero.
        EXPECT_LE(int(!l.PEE.isZero()) + int(!l.PEC.isZero()) + int(!l.PTE.isZero()), 1);
    }
}

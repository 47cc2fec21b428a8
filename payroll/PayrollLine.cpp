/*
 * Works out a payroll line step by step in a LineValues that the three entry functions,
 * GenerateLine, RecomputeLine and RecomputeAdjusted, pass from helper to helper. Order matters
 * because later steps read what earlier ones wrote: income feeds the deductions, contributions and
 * TDDC must be set before TotalDeductions, and NetPay must come before PaymentColumn. The entry
 * functions differ in where the gross comes from and in the base of book A's contributions.
 */
#include "payroll/PayrollLine.h"

namespace tallora::payroll {

Money Kept(Money amount) {
    return amount.roundedToCents();
}

Money PercentOf(Money base, Money percent) {
    return Kept(base.shareOf(percent, Money::fromInteger(100)));
}

Money RateAmount(const Rate& rate, Money base) {
    return rate.calcType == 1 ? PercentOf(base, rate.value) : Kept(rate.value);
}

Money BaseGross(Money salary, int payrollType) {
    switch (payrollType) {
    case 1:
        return Kept(salary.dividedBy(Money::fromInteger(4)));
    case 2:
        return Kept(salary.dividedBy(Money::fromInteger(2)));
    default:
        return Kept(salary);
    }
}

// The move has opposite signs in the two books, so what one loses the other gains: with aToB 300
// and bToA 100, book A gets -200 and book B +200.
Money BookGross(Book book, Money base, Money workerPayments, Money aToB, Money bToA) {
    const Money moved = book == Book::A ? bToA - aToB : aToB - bToA;
    return Kept(base + Kept(workerPayments) + Kept(moved));
}

void TotalIncome(LineValues& l) {
    // Amounts typed on the line are kept as the line stores them.
    for (Money* typed : {&l.PNB, &l.NHE, &l.BNS, &l.INS, &l.ALM1, &l.CXP})
        *typed = Kept(*typed);
    l.TING = l.PNB + l.NHE + l.BNS + l.INS + l.ALM1 + l.CXP;
}

void Contribute(LineValues& l, const Contributions& c, Money base) {
    l.INF = RateAmount(c.infotep, base);
    l.AFP = RateAmount(c.afp, base);
    l.ARS = RateAmount(c.ars, base);
}

void TotalDeductions(LineValues& l) {
    // TDDC is left out of the rounding because callers set it beforehand from amounts already kept
    // to the cent.
    for (Money* typed : {&l.TSR, &l.ARS, &l.AFP, &l.SAM, &l.PRE, &l.ASA, &l.PAT, &l.ALM2})
        *typed = Kept(*typed);
    l.TEGR = l.TSR + l.ARS + l.AFP + l.SAM + l.PRE + l.ASA + l.PAT + l.ALM2 + l.TDDC;
}

void NetPay(LineValues& l) {
    l.PNN = l.TING - l.TEGR + l.XMS;
}

Money ChristmasSalary(Money yearToDateGross, Money gross) {
    return Kept((yearToDateGross + gross).dividedBy(Money::fromInteger(12)));
}

bool PaysChristmas(int month, int period) {
    return month == 12 && (period == 4 || period == 5 || period == 7);
}

void PaymentColumn(LineValues& l, int paymentForm) {
    // Checked before the first assignment, so a refused form leaves the three columns as they
    // were.
    if (paymentForm < 0 || paymentForm > 2)
        throw PaymentFormError("payment form " + std::to_string(paymentForm));
    l.PEE = paymentForm == 0 ? l.PNN : Money();
    l.PEC = paymentForm == 1 ? l.PNN : Money();
    l.PTE = paymentForm == 2 ? l.PNN : Money();
}

LineValues GenerateLine(Book book, const LineInputs& in, std::vector<Deduction>& standing,
                        Money otherDeductions, const Contributions& contributions) {
    LineValues l;
    l.PNB = BookGross(book, BaseGross(in.salary, in.payrollType), in.workerPayments,
                      in.adjustmentAtoB, in.adjustmentBtoA);
    TotalIncome(l);
    l.PRE = Kept(in.invoices) + Kept(in.loanInstalments);
    Money deductions = Kept(otherDeductions);
    for (Deduction& d : standing) {
        // Percentages are taken on total income, so TotalIncome has to run first: 5% of a TING of
        // 20,000 gives 1,000.
        d.real = RateAmount({d.value, d.calcType}, l.TING);
        deductions += d.real;
    }
    l.TDDC = deductions;
    if (book == Book::A)
        Contribute(l, contributions, l.PNB);
    TotalDeductions(l);
    l.XMS = Kept(in.christmas);
    NetPay(l);
    PaymentColumn(l, in.paymentForm);
    return l;
}

void RecomputeLine(Book book, LineValues& l, Money deductions, const Contributions& contributions,
                   int paymentForm) {
    TotalIncome(l);
    l.TDDC = Kept(deductions);
    if (book == Book::A)
        Contribute(l, contributions, l.PNB);
    TotalDeductions(l);
    NetPay(l);
    PaymentColumn(l, paymentForm);
}

void RecomputeAdjusted(Book book, LineValues& l, Money deductions,
                       const Contributions& contributions, int paymentForm, bool paysChristmas,
                       Money yearToDateGross) {
    TotalIncome(l);
    // TING was refreshed just above, so the contributions follow the adjusted gross plus the other
    // income typed on the line.
    if (book == Book::A)
        Contribute(l, contributions, l.TING);
    l.TDDC = Kept(deductions);
    TotalDeductions(l);
    // When the run doesn't pay it, XMS keeps its earlier amount and still counts in the net pay.
    if (paysChristmas)
        l.XMS = ChristmasSalary(yearToDateGross, l.PNB);
    NetPay(l);
    PaymentColumn(l, paymentForm);
}

} // namespace tallora::payroll

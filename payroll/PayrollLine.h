#pragma once
// The arithmetic of one employee's payroll line (NMN_DTA) in one book. Pure:
// the callers read the inputs and write the results. Every amount is worked
// out to four decimals (halves to even) and kept, as the line stores it, to
// the cent (halves to even again): 10,000.10 paid by quarters gives 2,500.025
// and the line keeps 2,500.02. The totals are sums of kept amounts, so net pay
// is total income less total deductions exactly, whatever order the editors
// recompute in.
//
//   PayLine line = GenerateLine(Book::A, inputs, standing, adopted, contributions);
//   // line.values.PNN == line.values.TING - line.values.TEGR (+ the Christmas salary)

#include "data/Money.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace tallora::payroll {

using data::Money;

// Book A: the database whose CON_PMT is 1; book B: the other one.
enum class Book { A, B };

// A payment form outside 0 (cash), 1 (check) and 2 (bank transfer).
class PaymentFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The amount columns of a line, as stored.
struct LineValues {
    Money PNB, NHE, BNS, INS, ALM1, CXP, TING;
    Money TSR, INF, ARS, AFP, SAM, PRE, ASA, PAT, ALM2, TDDC, TEGR;
    Money PNN, PEE, PEC, PTE;
    // The Christmas salary the line received (added to the net pay; kept
    // through later recomputes).
    Money XMS;
};

// A percentage (calculation type 1) or a fixed amount (any other type).
struct Rate {
    Money value;
    int calcType = 2;
};

// The payroll parameter row's contributions.
struct Contributions {
    Rate infotep, afp, ars;
};

// What a line is computed from, read per book.
struct LineInputs {
    Money salary = {};   // SUBR_EMP
    int payrollType = 0; // the run's COD_TIP
    int paymentForm = 0; // COD_TPG of the employee
    Money workerPayments = {};
    Money adjustmentAtoB = {}, adjustmentBtoA = {}; // adjustment types 1 and 2
    Money invoices = {};                            // charged invoices not carried by a pending row
    Money loanInstalments = {};
    // The Christmas salary the line received before it was generated again:
    // a generation recomputes the line and keeps it.
    Money christmas = {};
};

// One standing deduction (EMP_DTA5) and the real value it takes.
struct Deduction {
    QString description;
    int calcType = 2;
    Money value; // VAL_DDC
    Money real;  // VAL2_DDC
};

// Rounds a worked-out amount to the cent the line keeps, halves to even.
Money Kept(Money amount);
// `percent` % of `base`, worked out to four places, kept to the cent.
Money PercentOf(Money base, Money percent);
// A rate's amount on `base`: the percentage for calculation type 1, else the value.
Money RateAmount(const Rate& rate, Money base);

// Step 1: the gross of the run by payroll type (1 a quarter, 2 a half, any other the whole).
Money BaseGross(Money salary, int payrollType);
// Step 2: worker payments and the adjustments between the books.
Money BookGross(Book book, Money base, Money workerPayments, Money aToB, Money bToA);
// Step 3: total income.
void TotalIncome(LineValues& line);
// Step 7 (book A): Infotep, AFP and ARS on `base`.
void Contribute(LineValues& line, const Contributions& contributions, Money base);
// Step 8: total deductions (Infotep is posted but not deducted).
void TotalDeductions(LineValues& line);
// Step 9: net pay, with the Christmas salary the line received.
void NetPay(LineValues& line);
// Step 10: the Christmas salary, a twelfth of the year's gross with this line's.
Money ChristmasSalary(Money yearToDateGross, Money gross);
// Whether a December run of `period` pays the Christmas salary.
bool PaysChristmas(int month, int period);
// Step 11: the net pay in the column of the payment form, the other two 0.
// Throws PaymentFormError for a form outside 0-2.
void PaymentColumn(LineValues& line, int paymentForm);

// The generation of a line (steps 1-9 and 11, with the Christmas salary of
// the inputs): `standing` gets its real values; `otherDeductions` is what the
// employee's other deduction rows of the run in this book deduct (hand-made
// and adopted rows). Book B takes no contributions.
LineValues GenerateLine(Book book, const LineInputs& inputs, std::vector<Deduction>& standing,
                        Money otherDeductions, const Contributions& contributions);

// The line editor's recompute (steps 3, 6, 7 in book A on the gross, 8, 9, 11):
// `deductions` is the sum of the employee's deduction rows in the run.
void RecomputeLine(Book book, LineValues& line, Money deductions,
                   const Contributions& contributions, int paymentForm);

// The adjustment editor's recompute: like RecomputeLine but book A's
// contributions on total income, and the Christmas salary given when the
// run pays it.
void RecomputeAdjusted(Book book, LineValues& line, Money deductions,
                       const Contributions& contributions, int paymentForm, bool paysChristmas,
                       Money yearToDateGross);

} // namespace tallora::payroll

#pragma once
// The totals of an invoice (DAT_FAC) from the sums of its lines, worked out
// in one place for the editor, its line and supervisor forms, the starting
// forms and the save, so that what is shown is what is stored.
//
//   services  STOT1 = class 1 + class 2 + class 0      parts  STOT2 = class 3
//   discounts DES2 = STOT1 × DES % ,  DES22 = STOT2 × DES21 %
//   net deductible  N = DDC / (1 + IMP / 100)
//   ITBIS base      B = STOT1 + STOT2 − exempt − DES2 − DES22 − N, never below 0
//   ITBIS           IMP2 = B × IMP %, to the cent
//   total           TOT = STOT1 + STOT2 − N − DES2 − DES22 + IMP2
//   STOT_FAC = B and SIMP_FAC = TOT − IMP2 − B (the untaxed part of the net
//   sale), so STOT_FAC + SIMP_FAC + IMP2_FAC = TOT_FAC; the IT-1 reads them.
//
// Every product and quotient is worked out exactly and rounded once, to four
// places (halves to even), the ITBIS to two (or as itbisPlaces says). Without line values (STOT1 +
// STOT2 not above 0) every total is 0 whatever the discounts and deductible.

#include "data/Money.h"

#include <map>

namespace tallora::data {
class Connection;
}

namespace tallora::invoicing {

struct InvoiceTotalsInput {
    // Σ VAL_FAC of the lines by class (COD_CLF 0 to 3).
    tallora::data::Money class0 = {}, class1 = {}, class2 = {}, class3 = {};
    // Σ VAL_FAC of the lines whose article is exempt of ITBIS (PEI_ATR 1).
    tallora::data::Money exempt = {};
    double DES_FAC = 0;                // services discount, percent
    double DES21_FAC = 0;              // spare-parts discount, percent
    int IMP_FAC = 0;                   // ITBIS rate, percent
    tallora::data::Money DDC_FAC = {}; // deductible as typed, ITBIS included
    // Places the ITBIS is rounded to: 2 on an invoice; a credit note keeps 4.
    int itbisPlaces = 2;
};

struct InvoiceTotals {
    tallora::data::Money STOT1_FAC, STOT2_FAC, DES2_FAC, DES22_FAC, IMP2_FAC, TOT_FAC;
    tallora::data::Money STOT_FAC; // the ITBIS base
    tallora::data::Money SIMP_FAC; // the part of the net sale outside the base
    tallora::data::Money netDeductible;
    bool operator==(const InvoiceTotals&) const = default;
};

InvoiceTotals totales(const InvoiceTotalsInput& input);

// The deductible without its ITBIS: DDC / (1 + rate / 100), rounded once to
// four places (116.00 at 16 % is 100.00).
tallora::data::Money NetDeductible(tallora::data::Money deductible, int rate);

// The line sums of the invoice's lines under `linesKey` (FAC_DTA.COD_FAC: the
// invoice's key, or the editor's temporary key), with DDC_FAC 0 when a line
// carries the deductible article DAT_FPMT.COD_ATR (`carriesDeductibleArticle`).
// Discounts, rate and deductible are the caller's.
struct InvoiceLineSums {
    InvoiceTotalsInput input;
    double TPA_FAC = 0; // Σ CTD_FAC of the lines not of class 3
    bool carriesDeductibleArticle = false;
};
InvoiceLineSums ReadInvoiceLineSums(tallora::data::Connection& db, int linesKey);

// The same read for a caller that sends it within a read of its own: one row
// per line with the columns COD_CLF, V (VAL_FAC), E (VAL_FAC when exempt, else
// 0), Q (CTD_FAC) and D (1 when the line carries the deductible article); its
// one placeholder is the lines' key. Ungrouped, so that the server builds no
// temporary table for it: InvoiceLineSumsReader adds the rows up.
QString InvoiceLineRowsSql();

// Adds up the rows of InvoiceLineRowsSql in the order they are read: each
// class's quantities first, then the classes in ascending order, so that
// TPA_FAC is the same double a per-class SUM would give.
class InvoiceLineSumsReader {
public:
    void add(int cls, tallora::data::Money value, tallora::data::Money exempt, double quantity,
             bool deductibleArticle);
    InvoiceLineSums sums() const;

private:
    struct Class {
        tallora::data::Money value, exempt;
        double quantity = 0;
        bool deductibleArticle = false;
    };
    std::map<int, Class> classes_;
};

} // namespace tallora::invoicing

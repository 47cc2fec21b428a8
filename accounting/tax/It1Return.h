#pragma once
// The IT-1 return's 41 boxes (DAT_IT1): their columns, their captions, which
// are typed and which are worked out, and the totals cascade the return form
// runs on entering and leaving a box. r is the parameter row's ITBIS rate
// (DAT_PMT.IMP_PMT) over 100; every product and difference is kept at the
// money unit of four decimals.

#include "data/Money.h"
#include "services/sales/MonthSales.h"

#include <QDate>
#include <QString>
#include <array>

namespace tallora::data {
class Connection;
}

namespace tallora::accounting {

struct It1Box {
    int number;
    const char* column;
    const char* caption;
    bool input; // typed by the user; the others are worked out
};

// Boxes 1 to 41, in box order.
const std::array<It1Box, 41>& It1Boxes();

// The values of one return, indexed by box number (index 0 unused).
using It1Values = std::array<tallora::data::Money, 42>;

// The rate r of the "16%" captions: IMP_PMT / 100.
tallora::data::Money It1Rate(int impPmt);

// Works out boxes 4, 5, 6, 10, 11 and 12, 18, 19, 23, 28 to 32, 35 and 36,
// 40 and 41, in that order, from the values at hand.
void ComputeIt1Totals(It1Values& boxes, tallora::data::Money rate);

// The sales of a month, as the invoices' save writes them.
using tallora::sales::It1MonthSales;
using tallora::sales::MonthSales;

// PRD_IT1: the year followed by the two-digit month ("201203").
QString It1Period(const QString& year, int month);

} // namespace tallora::accounting

#pragma once
// What the tax registers, returns and queries count as a sale: a customer
// invoice (DAT_FAC) that is not annulled. A debit note annuls its invoice
// (EST_FAC 'AN'); such an invoice billed nothing, so the 607 register, the
// IT-1 return and the ITBIS query leave it out. The invoice's save writes the
// sums the IT-1 reads here, so both sides of that agreement live together.
//
//   "SELECT SUM(DAT_FAC.IMP2_FAC) FROM DAT_FAC WHERE " + NotAnnulledInvoice() + " AND ..."

#include "data/Money.h"

#include <QString>

namespace tallora::data {
class Connection;
}

namespace tallora::sales {

// Our own condition on DAT_FAC (no value bound).
inline QString NotAnnulledInvoice() {
    return QStringLiteral("DAT_FAC.EST_FAC<>'AN'");
}

// The sales of a month: the sums of STOT_FAC and SIMP_FAC of the invoices
// dated from the month's first day to before the next month's, annulled ones
// left out; a month without invoices gives 0 and 0.
struct It1MonthSales {
    tallora::data::Money subtotal; // the taxed sales, STOT_FAC
    tallora::data::Money exempt;   // the exempt sales, SIMP_FAC
};
It1MonthSales MonthSales(tallora::data::Connection& db, int year, int month);

} // namespace tallora::sales

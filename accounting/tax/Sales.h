#pragma once
// What the tax registers, returns and queries count as a sale: a customer
// invoice (DAT_FAC) that is not annulled. A debit note annuls its invoice
// (EST_FAC 'AN'); such an invoice billed nothing, so the 607 register, the
// IT-1 return and the ITBIS query leave it out.
//
//   "SELECT SUM(DAT_FAC.IMP2_FAC) FROM DAT_FAC WHERE " + NotAnnulledInvoice() + " AND ..."

#include <QString>

namespace tallora::accounting {

// Our own condition on DAT_FAC (no value bound).
inline QString NotAnnulledInvoice() {
    return QStringLiteral("DAT_FAC.EST_FAC<>'AN'");
}

} // namespace tallora::accounting

#pragma once
// What a customer discount (DAT_RPD) writes besides its row: the entry
// "[DES][CXC][<customer>]" (debit the sales discounts, credit receivables, at
// the discount's sell rate in another currency), its one application to the
// invoice's receivable, the invoice's state, and every twin. The discount
// windows call these inside their save's or delete's transaction; a refusal
// throws ReceiptRefused and nothing is written.
//
// The application is in the invoice's currency: the amount converted at the
// discount's sell rate when the two currencies differ. It is bounded by the
// invoice's balance read again with its receivable locked, the discount's own
// previous application undone first, so two users never forgive more than
// the invoice owes. Application and entry are in cents.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"

namespace tallora::receivables {

// A discount as the mirror copy sees it: its entry, invoice and customer are the twins'.
extern const DocumentMirror CustomerDiscountMirror;

// `amount` of the discount's currency in the currency of invoice `invoice`.
tallora::data::Money DiscountApplied(tallora::data::Connection& db, int invoice,
                                     tallora::data::Money amount, int currency, double rate);

// Saves discount `rpd` (DAT_RPD in insert or edit): the undo of its stored
// application, the bound, the entry (new, or the same one rewritten), the
// application, the invoice's state, the row posted with its COD_DRO and
// COD_CLT, and the twins. Returns ID_RPD. Call inside a transaction.
int SaveDiscount(tallora::data::Connection& db, tallora::data::Dataset& rpd);

// Removes discount `id` with its application, entry and twins, the invoice
// set to what it now owes. Call inside a transaction.
void DeleteDiscount(tallora::data::Connection& db, int id);

} // namespace tallora::receivables

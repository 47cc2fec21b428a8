#pragma once
// The delete of a stock entry with everything it posted: its supplier
// invoice (payable and applications, check with its lines and bank-ledger
// rows, journal entry, every twin), its stock moves and cost rows in both
// databases with the articles' average cost worked out again, its lines and
// itself. In the caller's transaction (or its own).

#include "data/Connection.h"

namespace tallora::inventory {

// The invoice the entry wrote (its ID_FDC), found by the entry's journal
// entry; 0 when it has none.
int InvoiceOfEntry(tallora::data::Connection& db, int entry);
// Whether another document paid or applied an amount to the entry's invoice.
bool HasPayments(tallora::data::Connection& db, int entry);
void DeleteStockEntry(tallora::data::Connection& db, int entry);

} // namespace tallora::inventory

#pragma once
// What a collection (DAT_REC of kind 3, one credit invoice; 4, on account of
// a customer; 5, an opening balance) writes besides its row: the entry
// "[CXC][ABN][<customer>]", the applications (CXC_ABN, COD_TPG 2, COD_DOC the
// receipt) to the invoices' receivables, the invoices' states, and every twin.
// The collection forms call these inside their save's or delete's
// transaction; a refusal throws ReceiptRefused and nothing is written.
//
// An application is in its receivable's currency: the collection's amount
// plus discount converted at the receipt's sell rate. The bound is read
// again with the receivables locked: the invoice's balance (kind 3), the
// customer's open debt in the currency of the invoices (kind 4, spread over
// them oldest first, ties by ID_FAC, never leaving a rest), the opening
// balance still owed (kind 5). An invoice is 'PG' exactly when nothing is
// owed, else 'PC'; its twin follows.
//
// All of it is in cents: what is owed is a balance rounded to the cent
// (halves to even: an invoice whose total has four decimals owes its cents),
// a conversion is rounded once to the cent, and the entry is posted in cents.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "receivables/ReceiptPosting.h"

#include <set>
#include <utility>
#include <vector>

namespace tallora::receivables {

inline const QString CollectionAmountMessage =
    QStringLiteral("Tiene que especificar el Monto mayor a 0.00 y Menor al Total adeudado");

// A receivable of an invoice with its balance (ReceivableBalance) to the cent.
struct OpenReceivable {
    int invoice = 0;
    int receivable = 0;
    tallora::data::Money balance;
    int currency = 0;          // the invoice's
    QString state;             // the invoice's, as locked
    tallora::data::Money owed; // the balance, not rounded
};

// The receivables of the invoices `where` names (a condition on DAT_FAC, our
// own text with bound `params`), locked, oldest invoice first.
std::vector<OpenReceivable> LockedReceivables(tallora::data::Connection& db, const QString& where,
                                              const QVariantList& params);
// The invoices the applications of entry `entry` are on.
std::set<int> AppliedInvoices(tallora::data::Connection& db, int entry);
// Each invoice in 'PC' or 'PG' to 'PG' when its receivable owes nothing, else
// 'PC', where that changes it; its twin follows (SetInvoiceState). An invoice
// among `locked` is taken as the save read it under its lock, with `owed`
// what is left once the save's own applications are in; the others are read.
void SettleStates(tallora::data::Connection& db, const std::set<int>& invoices,
                  const std::vector<OpenReceivable>& locked = {});

// The journal entry with its lines and applications, as copied and removed.
extern const DocumentMirror EntryWithApplicationsMirror;

// `amount` of currency `from` in currency `to`, through the local currency at
// `rate`, rounded once to the cent.
tallora::data::Money Converted(tallora::data::Money amount, int from, int to, double rate);

// The currency of the invoices collection `id` applied to; `fallback` when none.
int AppliedCurrency(tallora::data::Connection& db, int id, int fallback);

// What a collection on the document of `kind` may reach (amount + discount,
// in the receipt's currency), its own applications and receipt `except`
// left out. Kind 4 names the customer and the invoices' currency `debtCurrency`.
tallora::data::Money CollectionBound(tallora::data::Connection& db, int kind, int doc,
                                     int receiptCurrency, double rate, int debtCurrency,
                                     int except = 0);

// What the save's check found: the parameters, and each receivable the
// collection applies to (locked, oldest first) with what it receives in its
// currency.
struct CollectionPlan {
    ReceivablesParameters pmt;
    std::vector<std::pair<OpenReceivable, tallora::data::Money>> applications;
};

// Before the row is posted: undoes the stored collection's applications (an
// edit) and refuses an amount above the bound or a credit above the amount
// or above what the customer has.
CollectionPlan CheckCollection(tallora::data::Connection& db, tallora::data::Dataset& rec,
                               int debtCurrency);
// Then, still before: the entry (new, or the same one rewritten) with its key
// in COD_DRO, so the row is written once.
void PostCollectionEntry(tallora::data::Connection& db, tallora::data::Dataset& rec,
                         const CollectionPlan& plan);
// After: the applications and the invoices' states.
void PostCollection(tallora::data::Connection& db, tallora::data::Dataset& rec, int id,
                    const CollectionPlan& plan);
// Last: the twins of the entry, the receipt and the applications. Returns the
// receipt twin's key, which its IDC_DOC holds now.
int MirrorCollection(tallora::data::Connection& db, tallora::data::Dataset& rec, int id,
                     tallora::data::DatasetState state);

// Removes collection `id` with its applications, entry and twins, and sets
// each invoice it paid to what it now owes; inside the caller's transaction.
void DeleteCollection(tallora::data::Connection& db, int id);

} // namespace tallora::receivables

#pragma once
// What a customer owes and holds, defined once for invoicing and receivables:
// a receivable's open balance, an order's advances, the customer's debt by
// currency and its available credit. Every list, bound and check reads these,
// so a collection's bound, the choice lists and the balance queries agree.
//
//   const DebtStatement debts = CustomerDebts({.currency = 0});
//   rows.openQuery("SELECT * FROM " + debts.sql + " AS DEU WHERE DEU.BAL_CLT > 0",
//                  {.params = debts.params});
//
// A receivable (FAC_CXC) owes its MNT_CXC less its applications (CXC_ABN). An
// opening balance (CLT_BIC) owes its VAL_BIC less the receipts of kind 5 that
// name it, each converted into the balance's currency at its sell rate. A
// returned check (DAT_DVC) owes its whole TOT_DVC in its currency: its payment
// has no document yet, so it stays owed until the returned check is deleted.

#include "data/Money.h"
#include "services/debts/SupplierDebt.h"

#include <QDate>

#include <vector>

namespace tallora::data {
class Connection;
}

// The open balance of the receivable aliased FAC_CXC (applications up to
// `asOf` when given). An expression.
DebtStatement ReceivableBalance(const QDate& asOf = {});

// What is still owed of the opening balance aliased CLT_BIC (receipts up to
// `asOf` when given). An expression.
DebtStatement OpeningBalanceOwed(const QDate& asOf = {});

// The advances of the order whose key is the SQL `orderKey` ("DAT_FAC.COD_ORD"):
// amount plus discount of its receipts of kind 1; what the order's invoice
// applies and what a receipt of kind 1 may still take. An expression.
QString OrderAdvancesSql(const QString& orderKey);

struct CustomerDebtChoice {
    int currency = -1; // DAT_MND key; -1 every currency, one row each
    // Our own condition on the documents' IDC_DOC: ">=0" or "=0".
    QString idcComparison = QStringLiteral(">=0");
};

// One row per customer and currency that has a credit invoice, an opening
// balance or a returned check, as a derived table: ID_CLT, NOM_CLT, COD_MND,
// BAL_FAC (its credit invoices' open balances), BAL_BIC (its opening balances
// still owed), BAL_DVC (its returned checks) and BAL_CLT (the three together).
// `asOf` null: what is owed now; else what was owed at the end of that day:
// invoices, opening balances, returned checks, applications and receipts
// dated up to it.
DebtStatement CustomerDebts(const CustomerDebtChoice& choice, const QDate& asOf = {});

// The credit invoices that owe something, one row each, as a derived table:
// ID_FAC, COD_CLT, NOM_CLT (null when the customer row is missing), COD_VND,
// FCH_FAC, FCHV_FAC, TOT_FAC, COD_MND, EST_FAC, ID_CXC and BAL_FAC, its
// receivable's open balance (at the end of `asOf` when given: invoices dated
// up to it, applications up to it). Cash and annulled invoices never owe;
// what these rows owe adds up to CustomerDebts' BAL_FAC. `where` is our own
// predicate on DAT_FAC (its values in `params`).
DebtStatement OpenCustomerInvoices(const QString& idcComparison, const QString& where = {},
                                   const QVariantList& params = {}, const QDate& asOf = {});

// Read at once, inside the caller's unit of work.
tallora::data::Money ReceivableBalance(tallora::data::Connection& db, int receivable);
tallora::data::Money OpeningBalanceOwed(tallora::data::Connection& db, int openingBalance,
                                        int exceptReceipt = 0);
tallora::data::Money OrderAdvances(tallora::data::Connection& db, int order, int exceptReceipt = 0);
tallora::data::Money CustomerDebt(tallora::data::Connection& db, int customer, int currency,
                                  const QString& idcComparison = QStringLiteral(">=0"));

// What the customer may still take as "Credito Cliente" in a currency: the
// advances of its invoiced orders (invoice not 'AN') beyond the invoice's
// total, and the parts of its credit notes (not 'AN') turned into its credit
// (CCLT_NTC), less the CCLT_REC its receipts already used (but `exceptReceipt`'s).
tallora::data::Money AvailableCredit(tallora::data::Connection& db, int customer, int currency,
                                     int exceptReceipt = 0);

// `amount` in currency `from` as currency `to` at sell rate `rate` (local
// currency 0 = foreign × rate), rounded once to four places. Throws DataError
// "Tiene que especificar la Tasa" when a conversion meets a rate not above 0.
tallora::data::Money ConvertedAt(tallora::data::Money amount, int from, int to, double rate);

// What invoice `invoice` (0 for a new one) of order `order` applies of the
// order's advances, in the invoice's `currency` at its sell rate `rate`: the
// advances (amount + discount of the receipts of kind 1) less the totals of
// the order's earlier invoices (lower key, not 'AN'; for a new invoice every
// other one), never below 0. The caller takes at most its total: what is
// left stays the customer's credit (AvailableCredit).
tallora::data::Money InvoiceAdvances(tallora::data::Connection& db, int order, int invoice,
                                     int currency, double rate);

// The same read as rows, for a caller that sends it within a read of its own
// (UNION ALL): K (1 an advance, 2 an earlier invoice's total), COD_MND and
// the amount, one row per receipt and invoice (ungrouped, so that the server
// builds no temporary table), then `trailingColumns` (", NULL, NULL") in
// each row; and what InvoiceAdvances makes of those rows.
DebtStatement InvoiceAdvanceRows(int order, int invoice, const QString& trailingColumns = {});
struct InvoiceAdvanceRow {
    int kind = 0;
    int currency = 0;
    tallora::data::Money amount = {};
};
tallora::data::Money InvoiceAdvancesOf(const std::vector<InvoiceAdvanceRow>& rows, int currency,
                                       double rate);

#pragma once
// What a supplier owes, in one currency, defined once: its credit invoices'
// payables less their applications, plus its opening balances less the
// opening-balance payments (type 5) made in that currency. The balances, the
// aged statement, the history of payables and the payment selection lists all
// read it from here, so they always agree with each other and with the books.
//
//   const DebtStatement debts = SupplierDebts({.currency = 0});
//   rows.openQuery("SELECT * FROM " + debts.sql + " AS DEU WHERE DEU.BAL_PVD <> 0",
//                  {.params = debts.params});
//
// Cash invoices carry no payable and never count; a return to a supplier is
// one more application on its invoice's payable.

#include <QDate>
#include <QString>
#include <QVariantList>

// A piece of SQL with the values its placeholders bind, in order.
struct DebtStatement {
    QString sql;
    QVariantList params;
};

struct DebtChoice {
    int currency = 0; // DAT_MND key; 0 the local currency
    // Our own condition on the documents' IDC_DOC: ">=0" or "=0".
    QString idcComparison = QStringLiteral(">=0");
    // Null: what is owed now. Else what was owed at the end of that day:
    // documents and applications dated up to it.
    QDate asOf;
};

// The open balance of the payable aliased FDC_CXP: MNT_CXP less its
// applications (up to `asOf` when given). An expression.
DebtStatement PayableBalance(const QDate& asOf = {});

// The credit invoices that can owe something ('PC' or 'PG', with a payable),
// one row each, as a derived table: ID_FDC, NFAC_FDC, COD_PVD, NOM_PVD,
// FCH_FDC, TOT_FDC, COD_MND, ID_CXP, EST_FDC and BAL_FDC, the payable's open
// balance. `where` is our own predicate on DAT_FDC (its values in `params`).
DebtStatement CreditInvoices(const QString& idcComparison, const QString& where = {},
                             const QVariantList& params = {});

// One row per supplier, as a derived table: ID_PVD, NOM_PVD, BAL_PBI (opening
// balances less their payments), BAL_FDC (invoice debt), BAL_PVD (the two
// together) and ID_BIP (the supplier's first opening balance in the currency,
// which its opening-balance payments name; 0 when none).
DebtStatement SupplierDebts(const DebtChoice& choice);

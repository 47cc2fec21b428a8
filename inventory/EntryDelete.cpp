/*
 * Removes a stock entry by undoing its invoice and stock before its own rows, all in one
 * transaction. The invoice is reached through the journal entry number COD_DRO stored on the
 * entry.
 */
#include "inventory/EntryDelete.h"

#include "data/Transaction.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"

namespace tallora::inventory {

using tallora::data::Connection;

int InvoiceOfEntry(Connection& db, int entry) {
    const int journal =
        db.scalar(QStringLiteral("SELECT COD_DRO FROM DAT_EPT WHERE ID_EPT = ?"), {entry}).toInt();
    // Entry 0 holds no one's invoice.
    if (journal <= 0)
        return 0;
    // If several invoices share the journal entry, the lowest ID_FDC is taken.
    return db
        .scalar(QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE COD_DRO = ? ORDER BY ID_FDC "
                               "LIMIT 1"),
                {journal})
        .toInt();
}

bool HasPayments(Connection& db, int entry) {
    return HasForeignApplications(db, InvoiceOfEntry(db, entry));
}

void DeleteStockEntry(Connection& db, int entry) {
    tallora::data::Transaction tx(db);
    // The lookup reads COD_DRO from the DAT_EPT row, so it must come before that row is deleted
    // below.
    DeletePurchaseInvoice(db, InvoiceOfEntry(db, entry));
    stock::RemoveEntryStock(db, entry, entry);
    db.exec(QStringLiteral("DELETE FROM EPT_CTA WHERE COD_EPT = ?"), {entry});
    db.exec(QStringLiteral("DELETE FROM EPT_DTA WHERE COD_EPT = ?"), {entry});
    db.exec(QStringLiteral("DELETE FROM DAT_EPT WHERE ID_EPT = ?"), {entry});
    tx.commit();
}

} // namespace tallora::inventory

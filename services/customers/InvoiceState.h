#pragma once
// A customer invoice's state as the documents that settle or annul it set it
// (receipts, collections, credit and debit notes): the new EST_FAC with a
// fresh change stamp, and the invoice copied to its twin, so both books agree.
// Used by invoicing (FACTURACION) and receivables (Clientes).

#include "data/Connection.h"
#include "posting/InterDatCom.h"

#include <QString>

// A customer invoice as its mirror copy sees it: its order, entry, customers,
// vehicle, salesman and fiscal number are the twins'.
extern const DocumentMirror CustomerInvoiceMirror;

// Sets invoice `invoice`'s EST_FAC and a new stamp, and copies it to its twin.
void SetInvoiceState(tallora::data::Connection& db, int invoice, const QString& state);

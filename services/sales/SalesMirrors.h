#pragma once
// The customer invoice and its receivable as their mirror copies see them,
// shared by invoicing (the invoice's save) and receivables (receipts and
// collections that change an invoice's state).

#include "posting/InterDatCom.h"

// The invoice row alone: its order, entry, customers, vehicle, salesman and
// fiscal number are the twins'.
extern const DocumentMirror CustomerInvoiceMirror;
// The same with its lines (FAC_DTA under the twin, the article the twin's).
extern const DocumentMirror InvoiceWithLinesMirror;
// The receivable of a credit invoice (FAC_CXC); its applications have no key
// and are written in both databases by the documents that make them.
extern const DocumentMirror ReceivableMirror;

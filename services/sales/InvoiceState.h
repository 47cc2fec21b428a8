#pragma once
// A customer invoice's state as the documents that settle or annul it set it
// (receipts, collections, discounts, credit and debit notes): the new EST_FAC
// with a fresh change stamp, and the invoice copied to its twin, so both books
// agree.

#include "data/Connection.h"

#include <QString>

// Sets invoice `invoice`'s EST_FAC and a new stamp, and copies it to its twin
// as the mirror switches say; an existing twin gets the state (and a new
// stamp when it changes) even when they say no copy.
void SetInvoiceState(tallora::data::Connection& db, int invoice, const QString& state);

// The same without the copy: the state and a new stamp here, and the state
// (a new stamp when it changes) on the invoice's twin when it has one.
void SetInvoiceStateHereAndInTwin(tallora::data::Connection& db, int invoice, const QString& state);

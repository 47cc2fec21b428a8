#pragma once
// What a debit note writes besides its own rows, and how it goes again.
//
// A debit note annuls its invoice. The rule, in the note's save:
//  - the invoice is 'AN', here and in its twin; its work order is back to
//    'CE', here and in the twin order;
//  - the invoice's receivable keeps no balance: the note applies to it what
//    is still open, to the cent (CXC_ABN, COD_TPG 4, COD_DOC the note,
//    COD_DRO the note's entry), never more than the note's total;
//  - the note's entry "[NTD][CXC][<id>]" reverses the sale once: debit
//    "Devoluciones por Ventas" (DPV_CTC) with the net and "ITBIS Cobrado"
//    (IMP_CTC) with the ITBIS, credit receivables (CXC_CTC) with the amount
//    applied and the debit-note account (NTD_CTC) with the rest (what the
//    customer had already paid, or a cash invoice's whole total); the total
//    and ITBIS to the cent, the entry in cents, at the note's sell rate
//    TDC2_NTD when it is in another currency;
//  - the stock returns (moves of type 5) for the lines whose article keeps
//    stock.
// A second save replaces the application, the entry's lines and the moves;
// the delete removes all of them and gives the invoice back its state.

#include "data/Connection.h"
#include "posting/InterDatCom.h"

#include <QString>

namespace tallora::invoicing {

// The stock-move type of a customer's return.
constexpr int ReturnMove = 5;
// CXC_ABN.COD_TPG of a debit note's application.
constexpr int DebitNoteApplication = 4;

extern const DocumentMirror DebitNoteMirror;
// The note's entry with its lines and its application.
extern const DocumentMirror DebitNoteEntryMirror;

// The state an invoice has when no debit note annuls it: a credit invoice
// 'PC' while its receivable has a balance, else 'PG'; a cash invoice 'PG'
// when a receipt of kind 2 paid it, else 'PR'.
QString InvoiceStateWithoutNote(tallora::data::Connection& db, int invoice);

// Inside the save, after the note's header and lines are posted: the
// application, the entry (returned; `entry` the note's stored one, 0 none),
// the invoice's and the order's states. Throws DataError when another note
// already annuls the invoice.
int PostDebitNote(tallora::data::Connection& db, int note, int entry);

// Inside the save, after the note's mirror copy: the entry's twin with the
// application, and the stock moves in both databases.
void MirrorDebitNote(tallora::data::Connection& db, int note, tallora::data::DatasetState state);

// Removes note `note` and everything it wrote, in the caller's transaction;
// its invoice and order get their states back in both databases.
void RemoveDebitNote(tallora::data::Connection& db, int note);

} // namespace tallora::invoicing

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
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"

#include <QDate>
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

// The parameter row's values a note posts with: a save reads them once, in
// its transaction, and hands them to each step below.
struct DebitNoteParameters {
    int CON_PMT = 0;
    bool assignsNumbers = false; // ANC_PMT 1
    int DPV_CTC = 0, IMP_CTC = 0, CXC_CTC = 0, NTD_CTC = 0;

    static DebitNoteParameters read(tallora::data::Connection& db);
};

// A note's posting: the note's values it posts from, and what it wrote.
struct DebitNotePosting {
    int invoice = 0;
    QDate date;
    tallora::data::Money total, itbis; // to the cent
    bool foreign = false;
    double rate = 0; // TDC2_NTD
    int entry = 0;
    bool newEntry = false; // posted by this save (the note had none)
    bool tagged = false;   // its tag names the note already
    int receivable = 0;
    tallora::data::Money applied; // 0: no application
    int order = 0;                // the invoice's work order

    // The values of the note row `note` holds (in any state).
    static DebitNotePosting of(tallora::data::Dataset& note);
};

// A save posts a note in two steps around the post of its row. Before it,
// with the note's key `note` (0 while a new note has none) and its stored
// entry `entry` (0 none): the invoice locked and checked, the note's earlier
// application taken back, what is open applied and the entry posted (its key
// for the row's COD_DRO). Throws DataError when another note already annuls
// the invoice.
void PostDebitNoteEntry(tallora::data::Connection& db, const DebitNoteParameters& p,
                        DebitNotePosting& posting, int note, int entry);
// After the row is posted as `note`: the entry's tag, the application, the
// invoice's state here and in its twin, and the work order's.
void FinishDebitNote(tallora::data::Connection& db, const DebitNotePosting& posting, int note);

// Both steps on a note row `note` already posted (`entry` its stored entry);
// returns the entry, for the caller to store in the row.
int PostDebitNote(tallora::data::Connection& db, int note, int entry);

// Last in the save: the twins of the entry, of the note with its lines and
// of the entry's application (each row set copied once), and the stock moves
// in both databases (a note saved again first loses its old ones).
void MirrorDebitNote(tallora::data::Connection& db, const DebitNoteParameters& p, int note,
                     const DebitNotePosting& posting, tallora::data::DatasetState state);
// The same for note `note` as stored: its entry as it stands, its
// application copied whatever it is.
void MirrorDebitNote(tallora::data::Connection& db, int note, tallora::data::DatasetState state);

// Removes note `note` and everything it wrote, in the caller's transaction;
// its invoice and order get their states back in both databases.
void RemoveDebitNote(tallora::data::Connection& db, int note);

} // namespace tallora::invoicing

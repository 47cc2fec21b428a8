#pragma once
// What a credit note (DAT_NTC with its NTC_DTA lines) computes and writes
// besides its row: its totals and ITBIS rate, the start from an invoice, its
// settlement against the invoice, its journal entry "[NTC][CXC][<id>]", its
// stock return, its twins, and its delete. The editor, the list and the
// start call these inside their save's or delete's transaction; a refusal
// throws CreditNoteRefused and, like any failure, leaves nothing written in
// either database.
//
// Settlement. What a note credits is R, its total rounded to the cent. On a
// credit invoice it applies to the receivable (CXC_ABN of COD_TPG 3, found by
// the note's entry) at most what the receivable still owes, to the cent; the
// rest of R, and the whole of a blank note or of a note on a cash invoice
// (which has no receivable), is the customer's credit CCLT_NTC, posted to
// CCLT_CTC. An invoice whose balance is at most R becomes 'PG'; a note saved
// again first takes its own application back. An annulled invoice is never
// settled, and no invoice is credited beyond its total: its notes together
// (annulled ones left out) take at most TOT_FAC, read with the invoice locked
// (CreditNoteRefused names what is left). The application is in the
// receivable's currency, converted once to the cent at the note's sell rate
// when the currencies differ; the entry is posted in cents.
//
// Stock. One move of type 4 per line whose article keeps stock (kind other
// than "Servicio"), in this database and, for an article with a twin, in the
// mirror under the article's twin (book B2 and the note's twin, or B1 and
// its own key while it has none).

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "invoicing/InvoiceTotals.h"
#include "posting/InterDatCom.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace tallora::invoicing {

class CreditNoteRefused : public std::runtime_error {
public:
    explicit CreditNoteRefused(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString CreditNoteOnAnnulledMessage =
    QStringLiteral("No puede registrar una Nota de Credito de una Factura Anulada");
// A note on invoice `invoice` above what its other notes leave of its total.
QString CreditNoteAboveRestMessage(int invoice, tallora::data::Money rest);

// The parameter row's values a note posts with: a save reads them once, in
// its transaction, and hands them to each step below.
struct CreditNoteParameters {
    int CON_PMT = 1, ANC_PMT = 0, IMP_PMT = 0;
    double TDC_PMT = 0, TDC2_PMT = 0;
    int CXC_CTC = 0, CCLT_CTC = 0, DPV_CTC = 0, IMP_CTC = 0;

    static CreditNoteParameters read(tallora::data::Connection& db);
};

// The line sums of the note's lines under `key` (a note's key or an editor's
// temporary key) whose article exists, with the note's discounts and rate:
// the invoice's totals (InvoiceTotals.h) without deductible, the ITBIS kept
// to four places.
InvoiceTotalsInput CreditNoteSums(tallora::data::Connection& db, int key, double servicesDiscount,
                                  double partsDiscount, int percent);

// The ITBIS rate of a note: on invoice `invoice` (1 or more) the invoice's own
// rate; a blank note's the parameters' IMP_PMT when customer `customer` bears
// ITBIS (IMP_CLT) and fiscal numbers are assigned (ANC_PMT 1), else 0.
int CreditNoteItbis(tallora::data::Connection& db, int invoice, int customer);
int CreditNoteItbis(tallora::data::Connection& db, const CreditNoteParameters& p, int invoice,
                    int customer);

// The start from an invoice: the deductible factor f = (100 - r) / 100 with
// r = DDC / (TOT + DDC) x 100 rounded to two places, 1 without deductible.
double DeductibleFactor(tallora::data::Money total, tallora::data::Money deductible);

// Fills the new note row `note` (in insert state) from invoice `invoice` and
// copies its lines under `linesKey`, scaled by the deductible factor; the
// caller then works out the totals and calls CorrectFirstLine.
void StartFromInvoice(tallora::data::Connection& db, tallora::data::Dataset& note, int invoice,
                      int linesKey, int user);
// Fills a blank note row (insert state).
void StartBlank(tallora::data::Connection& db, tallora::data::Dataset& note, int user);

// With a deductible, the note's total is brought to the invoice's: the
// difference less its ITBIS, rounded to two places, goes to the first line
// (by position) of class other than 3 whose quantity is not 0. Returns
// whether a line took it; with no such line nothing changes.
bool CorrectFirstLine(tallora::data::Connection& db, int invoice, int linesKey,
                      tallora::data::Money noteTotal);

// The customer's fiscal number for a note of `customer`: kept when the note
// holds one already claimed (`held`), else claimed now (0 when numbers are
// not assigned or the customer takes none). Throws FiscalNumbersExhausted.
int ClaimCreditNoteNumber(tallora::data::Connection& db, const CreditNoteParameters& p,
                          int customer, int proposed, int held, int changeStamp);

// What the posting of a note decided, from its entry to its application.
struct CreditNotePosting {
    int entry = 0;               // the note's journal entry: its COD_DRO
    bool newEntry = false;       // posted by this save (the note had none)
    bool tagged = false;         // its tag names the note already
    tallora::data::Money credit; // CCLT_NTC
    int invoice = 0;
    int receivable = 0;
    tallora::data::Money applied; // in the receivable's currency; 0: no application
    bool settles = false;         // the invoice is paid with it
    QDate date;                   // the note's
};

// A save posts a note in two steps around the post of its row. Before it:
// the stored note's applications taken back (`storedEntry` its entry, 0 for
// a new note), the settlement worked out and the entry posted (tagged with
// `id`, or untagged while a new note has no key); the caller puts `entry`
// and `credit` into the row before posting it. Throws CreditNoteRefused.
CreditNotePosting PostCreditNoteEntry(tallora::data::Connection& db, const CreditNoteParameters& p,
                                      tallora::data::Dataset& note, int id, int storedEntry);
// After the row is posted as `id`: the entry's tag, the application, the
// invoice's state.
void FinishCreditNote(tallora::data::Connection& db, const CreditNotePosting& posting, int id);

// Both steps on a note row `id` already posted: its entry's key and
// CCLT_NTC are then written to the row through `note`.
void PostCreditNote(tallora::data::Connection& db, tallora::data::Dataset& note, int id);

// Last in the save: the twins of the entry, of the note with its lines and
// of the entry's applications (each row set copied once), then the stock
// moves in both databases (a note saved again first loses its old ones).
void MirrorCreditNote(tallora::data::Connection& db, const CreditNoteParameters& p, int id,
                      const CreditNotePosting& posting, tallora::data::DatasetState state);
// The same for note `id` as stored: its entry as it stands, its
// applications copied whatever they are.
void MirrorCreditNote(tallora::data::Connection& db, int id, tallora::data::DatasetState state);

// A note as its mirror copy sees it, with its lines.
extern const DocumentMirror CreditNoteMirror;

// Removes note `id` with everything its save wrote: entry, applications (the
// invoice's state following its balance again), stock moves, lines, twins.
// The fiscal number stays used. Inside the caller's transaction.
void DeleteCreditNote(tallora::data::Connection& db, int id);

} // namespace tallora::invoicing

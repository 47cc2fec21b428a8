#pragma once
// Fiscal receipt numbers (NCF): how a numbered document takes its number from
// the series of its type, and how a series lays out and writes its numbers.
// Every numbered document (the minor-expense and informal-supplier registers,
// invoices, credit and debit notes) goes through these routines; no form keeps
// a rule of its own.
//
// A form proposes a number when its document opens (new, or edited for the
// documents that take a number again), and the save claims it:
//
//   const FiscalNumberProposal p = asignar_ncf(db, type, this);  // dialogs shown
//   if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft) { close(); return; }
//   doc.setValue("COD_NCCL", p.COD_NCCL);                        // shown to the user
//   ...
//   Transaction::retrying(db, [&] {
//       doc.post();
//       if (doc.field("COD_NCCL").asInt() != 0) {
//           const int claimed = ClaimFiscalNumber(db, type, doc.field("COD_NCCL").asInt(),
//                                                 doc.field("COD_EDM").asInt());
//           ... when claimed differs, store it in the document (and post again) ...
//       }
//   });
//
// The claim is the only place a number becomes used: one conditional update
// (unused to used) that must touch exactly one row, inside the save's
// transaction. When another session took the proposed number meanwhile, the
// next free number of the type is claimed instead; when none is left the claim
// throws FiscalNumbersExhausted and the save rolls back. Two sessions never
// hold the same number, and no path frees one.

#include "data/Connection.h"
#include "data/DataError.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Fiscal receipt types (NCF_TIP.ID_TNCF) the documents use.
namespace FiscalType {
inline constexpr int NoNumber = 5; // a customer type whose documents take no number
inline constexpr int CreditNote = 6;
inline constexpr int DebitNote = 7;
inline constexpr int MinorExpenseRegister = 8;
inline constexpr int InformalSupplierRegister = 9;
} // namespace FiscalType

extern const QString NoFiscalNumbersMessage; // "No hay Comprobantes Fiscales disponibles ..."
extern const QString FiscalMinimumMessage;   // "Ha llegado al minimo de Comprobantes Fiscales"

struct FiscalNumberProposal {
    enum class Outcome {
        NotAssigned, // ANC_PMT is not 1, or the type takes no number: COD_NCCL stays 0
        Proposed,    // COD_NCCL is the lowest unused number of the type
        NoneLeft,    // the type has no unused number: the document form closes
    };
    Outcome outcome = Outcome::NotAssigned;
    int COD_NCCL = 0;       // NCF_CTL.ID_NCCL, 0 when none
    QString NCF;            // its NCF_NCF
    int series = 0;         // its DAT_NCF.ID_NCF
    bool atMinimum = false; // the series' minimum is at least its unused numbers (this one too)
};

// The rule without dialogs: ANC_PMT of the first parameter row, then the
// unused number of type `type` with the lowest ID_NCCL among all its series.
FiscalNumberProposal ProposeFiscalNumber(tallora::data::Connection& db, int type);

// asignar_ncf: the rule as a document form applies it: NoneLeft shows the
// error NoFiscalNumbersMessage (the caller closes its form), a number at the
// series' minimum shows the information FiscalMinimumMessage and is still given.
FiscalNumberProposal asignar_ncf(tallora::data::Connection& db, int type, QWidget* parent);

// Thrown by ClaimFiscalNumber when the type has no unused number left; its
// message is NoFiscalNumbersMessage, shown by the default error dialog.
class FiscalNumbersExhausted : public tallora::data::DataError {
public:
    FiscalNumbersExhausted();
};

// Marks a number of type `type` used for a document whose change stamp is
// `changeStamp`, inside the caller's transaction (its own when there is none):
// `proposed` when it is still unused and no other session is claiming it;
// else the lowest free number of the type from the proposal on (series in the
// order they were created), passing over numbers other sessions are claiming
// at that moment; else any free number left, waiting for a claim in progress
// if need be. A proposal of another type, or 0, counts as none. Its twin in
// the mirror database (the NCF_CTL row whose IDC_DOC is the number's key) is
// marked used too, in the same transaction, whatever the mirror switches: the
// other book never gives the number again. Whichever book claims, the main
// database's row (the book-1 database's) is locked before its twin, so that
// both books claiming at once never wait for each other. Returns the key
// (ID_NCCL) of the number claimed; throws FiscalNumbersExhausted, having
// marked nothing, when none is left.
int ClaimFiscalNumber(tallora::data::Connection& db, int type, int proposed, int changeStamp);

// Number layout: characters 1 to 11 of a series' first number ("Inicio", a
// letter and ten digits) are the prefix, characters 12 to 19 an eight-digit
// sequence. The `count` numbers of a series starting at `first`, or empty
// when `first` is not 19 characters, its sequence is not eight digits, or the
// last number would need more than eight sequence digits.
std::optional<QStringList> SeriesNumbers(const QString& first, int count);

// Writes the numbers of series `series` (DAT_NCF row already saved, with its
// IDC_DOC set) into NCF_CTL with multi-row INSERTs of at most 100 rows; when
// the series has a twin, copies them into the mirror's NCF_CTL under the twin
// series and links every number with its twin both ways. Runs in the caller's
// transaction (its own when there is none). Throws DataError, writing nothing
// of its own, when the series' numbers cannot be laid out (see SeriesNumbers).
void WriteSeriesNumbers(tallora::data::Connection& db, int series);

// Deletes the numbers of series `series` and, in the mirror database, its
// twin series with the twin's numbers, in the caller's transaction (its own
// when there is none); the caller deletes the series row itself in the same
// transaction.
void DeleteSeriesNumbers(tallora::data::Connection& db, int series);

#pragma once
// What the bank program's saves and deletes write below their windows: the
// transfers' ledger rows, the bank notes with their entry and ledger rows, the
// card deposit with its invoice and system deposit, the loans with their
// entry, ledger rows and state, and the loan payment with its entry. A window
// fills its dataset and calls one of these inside its save's transaction (a
// list inside its delete's); each throws DataError, leaving the transaction to
// roll back. Checks are in bank/CheckPosting.h, deposits in bank/Deposits.h.
//
// Transfers: the receiving account's ledger row is in its own currency: the
// line's value when both accounts share a currency; from a foreign account
// into a local one the local amount the entry debits; from a local account
// into a foreign one the value at the transfer's sell rate TDC2_TCE, to the
// cent.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/PaymentDocuments.h"
#include "posting/SettingAccounts.h"

#include <QString>
#include <vector>

namespace tallora::bank {

// ---- What every bank document's entry starts from ----

// A bank account's ledger account and whether the account is kept in another
// currency; an account not found gives account 0, kept locally.
struct BankAccountPosting {
    SettingAccount ledger;
    bool foreign = false;
};
BankAccountPosting ReadBankAccountPosting(tallora::data::Connection& db, int bankAccount);

// The entry of the document whose header `document` holds: a new one, or its
// stored one (COD_DRO) replaced, with `tag`, `date` and `detail`.
JournalEntry BankDocumentEntry(tallora::data::Dataset& document, const QString& tag,
                               const QDate& date, const QString& detail);

// A document's entry posted before its header, so that the header's one post
// stores its key:
//
//   // inside the save's transaction, the header (DAT_CHQ) in insert or edit state
//   const BankEntry posted = PostBankEntryBeforeHeader(db, entry, chq);  // COD_DRO set
//   chq.post();
//   FinishBankEntry(db, posted, JournalTag::Check(id));                  // tag, twin
//
// The tag of a document not stored yet cannot name its key: the entry takes
// it from FinishBankEntry.
struct BankEntry {
    int id = 0;          // ID_DRO
    bool isNew = false;  // written by this save, not replacing a stored one
    bool tagged = false; // its tag already names the document
};
// Posts `entry` (from BankDocumentEntry; `tagged`: its tag names the stored
// document) in the own database and sets COD_DRO of `document`, which is
// being edited or inserted, to it.
BankEntry PostBankEntryBeforeHeader(tallora::data::Connection& db, const JournalEntry& entry,
                                    tallora::data::Dataset& document, bool tagged);
// After the header's post: the entry's tag `tag` when it was not written yet,
// and the entry's copy into the mirror database.
void FinishBankEntry(tallora::data::Connection& db, const BankEntry& entry, const QString& tag);
// Both at once, for a document posted already: COD_DRO of `document` follows
// the entry (with an edit and post of the header when it changed). Returns the
// entry.
int PostBankDocumentEntry(tallora::data::Connection& db, JournalEntry& entry,
                          tallora::data::Dataset& document);

// ---- Transfers (DAT_TCE) ----

inline constexpr int TransferLedgerType = 4;
extern const DocumentMirror TransferMirror;

// After the DAT_TCE row `transfer` is posted with its lines and entry: its copy
// into the mirror database and the bank-ledger rows, own and twin. Returns the
// twin's key (0 none).
int PostTransfer(tallora::data::Connection& connection, int transfer,
                 tallora::data::DatasetState state);
// Removes transfer `transfer`: its bank-ledger rows (own and twin, the
// receiving accounts' too), its twin with the twin's lines, its lines and
// itself. Its journal entry is the caller's.
void RemoveTransfer(tallora::data::Connection& connection, int transfer);

// ---- Bank notes (DAT_NCB, DAT_NDB) ----

struct BankNoteKind {
    QString suffix;        // NCB: DAT_NCB, NCB_DTA, ID_NCB, TOT_NCB ...
    QString conceptSuffix; // CCT: DAT_CCT, COD_CCT
    QString name;          // "Credito"
    int ledgerType;        // 5
    bool bankDebited;      // the bank account's ledger account takes the debit
    bool fiscalNumber;     // the note carries the bank's NCF
    QString (*tag)(const QString& id);
};
extern const BankNoteKind CreditNote, DebitNote;

// A note with its lines, the lines' concepts the twin concepts.
DocumentMirror NoteMirror(const BankNoteKind& kind);

// Removes note `id` of `kind`: its bank-ledger rows (own and twin), its twin
// with the twin's lines, its lines and itself. Its journal entry is the caller's.
void RemoveBankNote(tallora::data::Connection& connection, const BankNoteKind& kind, int id);

// The entry of the note of `kind` whose header `note` holds, before the
// header's post (in insert or edit state; its lines stored under `lineKey`):
// the bank account's ledger account takes the total (a debit when
// `kind.bankDebited`, else a credit) and one line per ledger account of the
// concepts used the other side, at the note's sell rate when the account is
// in another currency; written or replaced, COD_DRO of `note` set to it. Its
// tag and twin follow the header's post (FinishBankEntry).
BankEntry PostBankNoteEntry(tallora::data::Connection& connection, const BankNoteKind& kind,
                            tallora::data::Dataset& note, int lineKey);
// Its copy into the mirror database and its bank-ledger rows, own and twin.
void MirrorBankNote(tallora::data::Connection& connection, const BankNoteKind& kind,
                    tallora::data::Dataset& note, int id, tallora::data::DatasetState state);
// Deletes note `id` of `kind` with its entry `entry` (0 none).
void DeleteBankNote(tallora::data::Connection& connection, const BankNoteKind& kind, int id,
                    int entry);

// The "general number format" of a total in the ledger's description: the
// shortest form, a point for decimals, no thousands separator.
QString GeneralNumber(tallora::data::Money value);

// ---- Card deposits (DAT_DPT) ----

extern const DocumentMirror CardDepositMirror;

// The card deposit `dpt` holds (DAT_DPT being edited or inserted, before its
// post): its card company's cash invoice with its lines and entry, the
// system deposit of the net with its ledger row, and their twins; COD_DRO
// and COD_MND of `dpt` are set, so its post stores them.
void PostCardDeposit(tallora::data::Connection& connection, tallora::data::Dataset& dpt);

// Its copy into the mirror database, whatever the switches say. Returns the
// twin's key, which its IDC_DOC holds now.
int MirrorCardDeposit(tallora::data::Connection& connection, int id,
                      tallora::data::DatasetState state);

// The invoice of the card deposit whose entry is `entry` (0 none).
int CardDepositInvoice(tallora::data::Connection& connection, int entry);

// Removes card deposit `id` whose invoice's entry is `entry`: the invoice
// with all it wrote, the system deposit with its ledger rows and twin, the
// card deposit's twin and itself.
void RemoveCardDeposit(tallora::data::Connection& connection, int id, int entry);

// ---- Loans (DAT_PBC) and their payments (DAT_PDP) ----

// The bank-ledger movement type of a loan (a credit).
inline constexpr int LoanLedgerType = 7;
// A loan as the mirror copy sees it: its entry and account are the twins'.
extern const DocumentMirror LoanMirror;

// The loan account of loan type `type`: PBC1_CTC for type 1, else PBC2_CTC;
// LoanParameter names the parameter with it.
int LoanAccount(tallora::data::Connection& db, int type);
SettingAccount LoanParameter(tallora::data::Connection& db, int type);
// 'PG' when the principal paid on loan `loan` reaches `amount`, else 'PP'.
QString LoanState(tallora::data::Connection& db, int loan, tallora::data::Money amount);
// Sets EST_PBC of loan `loan` and of its twin: 'PG' when its payments'
// principal reaches its amount, else 'PP'.
void UpdateLoanState(tallora::data::Connection& db, int loan);
// Sets EST_PBC of loan `loan` and of its twin `twin` (0 none) to `state`.
void SetLoanState(tallora::data::Connection& db, int loan, int twin, const QString& state);

// The entry of the loan `pbc` holds (posted as `id`): the bank account's
// ledger account debited and the loan account of its type credited with the
// amount, written or replaced with its twin; COD_DRO of `pbc` follows; and its
// own bank-ledger row (a credit of the amount).
void PostLoanEntry(tallora::data::Connection& db, tallora::data::Dataset& pbc, int id);
// Its copy into the mirror database and, when it has a twin, the twin's
// bank-ledger row, which carries the twin's account and key and the own key
// as reference.
void MirrorLoan(tallora::data::Connection& db, tallora::data::Dataset& pbc, int id,
                tallora::data::DatasetState state);
// What the delete of loan `id` (twin `twin`, entry `entry`) removes besides
// its row, which the list removes: its bank-ledger rows, own and twin, its
// entry and its twin.
void RemoveLoan(tallora::data::Connection& db, int id, int twin, int entry);

// A payment as the mirror copy sees it: its entry, loan, credited account
// and check account are the twins'.
extern const DocumentMirror LoanPaymentMirror;

// What loan `loan` still owes of its principal, payment `exceptPayment` not
// counted. The loan's row is locked first, so inside a save's transaction two
// payments of one loan read it one after the other. Throws DataError when the
// loan no longer exists.
tallora::data::Money LoanBalance(tallora::data::Connection& db, int loan, int exceptPayment);

// "El Monto no puede ser mayor que el Balance del Prestamo: " and the balance.
QString LoanBalanceExceededMessage(const tallora::data::Money& balance);
// A loan payment's save refused for a principal above what the loan owes,
// read under the loan's lock (LoanBalanceExceededMessage).
class LoanBalanceExceeded : public tallora::data::DataError {
public:
    explicit LoanBalanceExceeded(const tallora::data::Money& balance)
        : DataError(LoanBalanceExceededMessage(balance)) {}
};

// The payment `pdp` holds (DAT_PDP in insert or edit state) inside the
// caller's transaction: the principal checked again against what the loan
// owes (LoanBalance, the loan locked), the row, its entry, the loan's state
// and the twins; a payment no longer made by check loses its check. Returns
// the entry.
int PostLoanPayment(tallora::data::Connection& db, tallora::data::Dataset& pdp);
// The same in its own transaction, run again after a deadlock.
void SaveLoanPayment(tallora::data::Connection& db, tallora::data::Dataset& pdp);

// Removes the row of payment `payment` of loan `loan` with its twin, and sets
// the loan's state again. Its entry and check are the caller's.
void RemoveLoanPayment(tallora::data::Connection& db, int payment, int loan);
// Deletes payment `payment` of loan `loan` with its entry `entry` (0 none) and
// the check of that entry.
void DeleteLoanPayment(tallora::data::Connection& db, int payment, int loan, int entry);

// The lines a payment's check `pdp` holds is charged to: the principal to the
// loan account of the loan's type, interest and other charges to the
// financial expenses (GFN_CTC) when there are any.
std::vector<CheckLine> LoanPaymentCheckLines(tallora::data::Connection& db,
                                             tallora::data::Dataset& pdp);

} // namespace tallora::bank

#pragma once
// What the bank program's saves and deletes write below their windows: the
// transfers' ledger rows, the bank notes' removal, the card deposit with its
// invoice and system deposit, the loans' state and the loan payment with its
// entry. A window fills its dataset and calls one of these inside its save's
// transaction; each throws DataError, leaving the transaction to roll back.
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
#include "posting/SettingAccounts.h"

#include <QString>

namespace tallora::bank {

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

// ---- Card deposits (DAT_DPT) ----

extern const DocumentMirror CardDepositMirror;

// The card deposit `dpt` holds (DAT_DPT, posted): its card company's cash
// invoice with its lines and entry, the system deposit of the net with its
// ledger row, and their twins; COD_DRO and COD_MND of `dpt` follow.
void PostCardDeposit(tallora::data::Connection& connection, tallora::data::Dataset& dpt);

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

} // namespace tallora::bank

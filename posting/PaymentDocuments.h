#pragma once
// The check (DAT_CHQ with its CHQ_CTA lines) and the petty-cash disbursement
// (DAT_DCJ) that pay a document, with their ledger rows: one check or
// disbursement per paying document, found again by the document's journal
// entry (COD_DRO). Every document that pays at once writes them through here,
// so the copy into the mirror database and the ledgers stay one routine:
//
//   Transaction tx(db);
//   ... post the DAT_CHQ row `check` with COD_DRO = the document's entry ...
//   ReplaceCheckLines(db, check, {{expenseAccount, amount}});  // or none
//   PostCheck(db, check, state, "Pago Proveedor: " + beneficiary);
//   tx.commit();
//
//   RemoveChecksOfEntry(db, entry);          // in the document's delete
//
// A check writes its bank-ledger row of movement type `CheckLedgerType` (a
// debit of MNT_CHQ, reference NUM_CHQ) in the own database and, when the check
// has a twin, the twin's row on the twin bank account in the mirror database.
// A disbursement writes its petty-cash move (type 3, a debit of MNT_DCJ) the
// same way. Each routine joins the caller's transaction (or runs in its own).
// Lookups by entry run only for an entry of 1 or more: rows under entry 0 are
// other unsaved documents', never this one's.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/Posting.h"

#include <QString>
#include <vector>

// The bank-ledger movement type of a check (a debit).
inline constexpr int CheckLedgerType = 3;
// The petty-cash movement type of a disbursement (a debit).
inline constexpr int DisbursementMoveType = 3;

// A check as the mirror copy sees it: its entry and bank account are the
// twins', its lines follow under the twin with their accounts' twins.
extern const DocumentMirror CheckMirror;
// A disbursement as the mirror copy sees it: its entry and box are the twins'.
extern const DocumentMirror DisbursementMirror;

// One account line of a check (CHQ_CTA).
struct CheckLine {
    int account = 0;
    tallora::data::Money value;
};

// The check of journal entry `entry` (its ID_CHQ), 0 when none or `entry` < 1.
int CheckOfEntry(tallora::data::Connection& connection, int entry);
// The disbursement of journal entry `entry` (its ID_DCJ), 0 when none or `entry` < 1.
int DisbursementOfEntry(tallora::data::Connection& connection, int entry);

// Replaces the CHQ_CTA lines of check `check` (1 or more) with `lines`.
void ReplaceCheckLines(tallora::data::Connection& connection, int check,
                       const std::vector<CheckLine>& lines);

// After the DAT_CHQ row `check` is posted (and its lines written): the copy
// into the mirror database with its lines, and the bank-ledger row in both
// databases, described by `ledgerText`. `state` is how the row was posted.
// Returns the twin's key (0 when none).
int PostCheck(tallora::data::Connection& connection, int check, tallora::data::DatasetState state,
              const QString& ledgerText, int ledgerType = CheckLedgerType);
// The same when the caller holds the check's posted values: `ledger` is its
// bank-ledger row (the check's key in `document`), and the row is not read
// again.
int PostCheck(tallora::data::Connection& connection, const BankLedgerRow& ledger,
              tallora::data::DatasetState state);

// After a document's row is posted (its key in `ledger.document`, posted as
// `state`): its copy into the mirror database as `mirror` describes it, and
// its bank-ledger row `ledger` in both databases (PostBankLedgerRows), the
// twin's under the twin. Returns the twin's key (0 when none).
int MirrorWithBankLedger(tallora::data::Connection& connection, const DocumentMirror& mirror,
                         const BankLedgerRow& ledger, tallora::data::DatasetState state);

// Removes check `check`: its bank-ledger rows (own and twin), its twin with
// the twin's lines, then its lines and itself.
void RemoveCheck(tallora::data::Connection& connection, int check,
                 int ledgerType = CheckLedgerType);
// Removes the checks of journal entry `entry` (none when `entry` < 1); returns how many.
int RemoveChecksOfEntry(tallora::data::Connection& connection, int entry,
                        int ledgerType = CheckLedgerType);

// After the DAT_DCJ row `disbursement` is posted: its copy into the mirror
// database and its petty-cash move in both databases. Returns the twin's key.
int PostDisbursement(tallora::data::Connection& connection, int disbursement,
                     tallora::data::DatasetState state);
// Removes disbursement `disbursement`: its petty-cash moves (own and twin),
// its twin and itself.
void RemoveDisbursement(tallora::data::Connection& connection, int disbursement);
// Removes the disbursements of journal entry `entry` (none when `entry` < 1).
int RemoveDisbursementsOfEntry(tallora::data::Connection& connection, int entry);
// What a disbursement being edited in `dcj` still lacks before it may be
// written (beneficiary, amount above 0, concept, box), as the message to show;
// empty when nothing is missing.
QString DisbursementRefusal(tallora::data::Dataset& dcj);

#pragma once
// The deposit (DAT_DPO) as every bank window writes it: the bank's own
// deposits and the system deposits a card deposit writes. A deposit credits
// its bank account in the bank ledger (movement type `DepositLedgerType`, a
// credit of MNT_DPO, reference NUM_DPO) in the own database and, when it has a
// twin, on the twin bank account in the mirror database.
//
//   Transaction tx(db);
//   ... post the DAT_DPO row `deposit` with its entry in COD_DRO ...
//   PostDeposit(db, deposit, state, "Registo de Depositos: " + concept);
//   tx.commit();
//
//   RemoveDeposit(db, deposit);   // ledger rows, twin, row (not the entry)

#include "bank/BankPosting.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"

#include <QString>

namespace tallora::bank {

// The bank-ledger movement type of a deposit (a credit).
inline constexpr int DepositLedgerType = 2;

// A deposit as the mirror copy sees it: its entry, bank account and credited
// ledger account are the twins'.
extern const DocumentMirror DepositMirror;

// After the DAT_DPO row `deposit` is posted: its copy into the mirror database
// and its bank-ledger row in both databases. Returns the twin's key (0 none).
int PostDeposit(tallora::data::Connection& connection, int deposit,
                tallora::data::DatasetState state, const QString& ledgerText);
// The same when the caller holds the deposit's posted values: `ledger` is its
// bank-ledger row (the deposit's key in `document`), and the row is not read
// again.
int PostDeposit(tallora::data::Connection& connection, const BankLedgerRow& ledger,
                tallora::data::DatasetState state);

// Removes deposit `deposit`: its bank-ledger rows (own and twin), its twin and
// itself. Its journal entry is the caller's.
void RemoveDeposit(tallora::data::Connection& connection, int deposit);

// The bank's own deposit (TfrmMan_DPO2's), whose header `dpo` holds, before
// the header's post (in insert or edit state): its entry "[DPO][<id>]" (the
// bank account's ledger account debited, the account the money comes from
// credited, at the deposit's sell rate when the bank account is in another
// currency) written or replaced, COD_DRO of `dpo` set to it. Its tag and twin
// follow the header's post (FinishBankEntry, bank/BankPosting.h).
BankEntry PostDepositEntry(tallora::data::Connection& connection, tallora::data::Dataset& dpo);
// Its copy and ledger rows (PostDeposit), the ledger text naming its concept.
// Returns what its IDC_DOC holds now.
int MirrorDeposit(tallora::data::Connection& connection, tallora::data::Dataset& dpo, int id,
                  tallora::data::DatasetState state);
// Deletes the bank's own deposit `id` with its entry `entry` (0 none).
void DeleteDeposit(tallora::data::Connection& connection, int id, int entry);

// The balance (debits − credits) of ledger account `account` in the journal,
// counting the entries the general cash counts: every entry when the
// parameter row's CON_PMT is 1, only those without a twin otherwise. The lines
// of entry `leaving` (0 none) are left out.
tallora::data::Money CashBalance(tallora::data::Connection& connection, int account,
                                 int leaving = 0);

} // namespace tallora::bank

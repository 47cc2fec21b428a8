#pragma once
// What a returned check (DAT_DVC) writes besides its row: the entry
// "[DVC][<id>]", its row of type 8 "Cheque Devuelto" in the bank ledger of
// its account (and of the twin account, under its twin), and the twins. The
// editor and the list call these inside their save's or delete's transaction.
//
// The entry credits the bank account's ledger account with the amount and
// the commission the bank took, debits the returned checks account with what
// the customer owes again (TOT_DVC: the amount, plus the commission when it
// is charged to the customer) and, when it is not, the financial expenses
// account with the commission. A check is in its bank account's currency:
// the entry is converted at its sell rate TDC2_DVC, the ledger row never
// (the bank's amount as it stands). The customer's debt (services/debts)
// counts TOT_DVC until the returned check is deleted.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "posting/InterDatCom.h"

namespace tallora::receivables {

inline constexpr int ReturnedCheckLedgerType = 8;

// A returned check as the mirror copy sees it: its entry, customer, bank and
// account are the twins'.
extern const DocumentMirror ReturnedCheckMirror;

// Before the row is posted: TOT_DVC from the amount, the commission and
// CCMS_DVC, and COD_MND the bank account's currency.
void PrepareReturnedCheck(tallora::data::Connection& db, tallora::data::Dataset& dvc);
// After: the entry (new, or the same one rewritten) with its twin, its key in COD_DRO.
void PostReturnedCheck(tallora::data::Connection& db, tallora::data::Dataset& dvc, int id,
                       tallora::data::DatasetState state);
// Last: the returned check's twin and the ledger rows, own and twin.
void MirrorReturnedCheck(tallora::data::Connection& db, tallora::data::Dataset& dvc, int id,
                         tallora::data::DatasetState state);

// Removes returned check `id` with its entry, its ledger rows and every twin.
void DeleteReturnedCheck(tallora::data::Connection& db, int id);

} // namespace tallora::receivables

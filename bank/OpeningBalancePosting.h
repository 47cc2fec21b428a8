#pragma once
// The bank's own part of an opening balance's posting (its journal entry is
// services/openingbalances'): the account the entry debits, and the first row
// of the account's bank ledger, a credit of the whole balance in the account's
// own currency ("Balance Inicial."), in each book.

#include "common/ParameterRow.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "posting/SettingAccounts.h"

namespace tallora::bank {

// The bank-ledger movement type of an opening balance (a credit).
inline constexpr int OpeningBalanceLedgerType = 1;

// The account the balance's entry debits: the ledger account of its bank
// account (DAT_CBN.COD_CTC), read inside the save.
SettingAccount OpeningBalanceAccount(tallora::data::Connection& db, const ParameterRow& pmt,
                                     tallora::data::Dataset& bib);
// The ledger row of the balance `id` (the row `bib` of CBN_BIB) in the own database.
void PostOpeningBalanceLedger(tallora::data::Connection& db, tallora::data::Dataset& bib, int id);
// The same in the mirror database: the twin account's row for the twin
// `twin`, its reference still the own key `id`.
void PostOpeningBalanceLedgerTwin(tallora::data::Connection& db, tallora::data::Dataset& bib,
                                  int id, int twin);

} // namespace tallora::bank

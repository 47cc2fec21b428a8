#pragma once
// What a register (minor-expense or informal-supplier) posts and pays, worked
// out once for both, so that its journal entry, its payment and the payment's
// ledger row agree to the cent:
//
//   debit   each line's account      its amount less its ITBIS
//   debit   IMP2_CTC (ITBIS paid)    the lines' ITBIS
//   credit  the paying account       total less ITBIS retained less ISR retained
//   credit  IMP3_CTC (ITBIS retained)
//   credit  ISR2_CTC (ISR retained)
//
// Lines of 0 are left out. The paying account is credited exactly what the
// check or disbursement pays (payment()); the check's account lines are every
// other line of the entry at debit − credit, so they add up to the check.

#include "data/Connection.h"
#include "data/Money.h"
#include "posting/JournalEntry.h"
#include "posting/PaymentDocuments.h"

#include <vector>

namespace tallora::accounting {

struct RegisterAmounts {
    struct Debit {
        int account = 0;
        tallora::data::Money amount;
    };
    std::vector<Debit> debits;          // one per register line
    tallora::data::Money itbisPaid;     // debited to IMP2_CTC
    tallora::data::Money itbisRetained; // credited to IMP3_CTC
    tallora::data::Money isrRetained;   // credited to ISR2_CTC
    tallora::data::Money total;         // the lines' totals

    tallora::data::Money payment() const { return total - itbisRetained - isrRetained; }
};

// The accounts of the parameter row a register posts to.
struct RegisterAccounts {
    int itbisPaid = 0;     // IMP2_CTC
    int itbisRetained = 0; // IMP3_CTC
    int isrRetained = 0;   // ISR2_CTC
};
RegisterAccounts ReadRegisterAccounts(tallora::data::Connection& db);

// The account a payment of type `type` credits: 1 petty cash (CCC_CTC), 2
// general cash (CCG_CTC), 3 employee loans (CPE_CTC), 4 the ledger account of
// bank account `bankAccount`; 0 when there is none. RegisterPayingSetting
// names what gives it.
int RegisterPayingAccount(tallora::data::Connection& db, int type, int bankAccount);
SettingAccount RegisterPayingSetting(tallora::data::Connection& db, int type, int bankAccount);

// Refuses (UnsetAccount) the entry of `amounts` when an account it posts to
// is unset: the paying account, the parameters' ITBIS and ISR accounts, a
// line's, each named.
void RequireRegisterAccounts(const RegisterAmounts& amounts, const SettingAccount& paying,
                             const RegisterAccounts& accounts);

// The entry's lines, the paying account's credit first.
std::vector<JournalEntry::Line> RegisterEntryLines(const RegisterAmounts& amounts,
                                                   int payingAccount,
                                                   const RegisterAccounts& accounts);

// The check's account lines (CHQ_CTA): every entry line but the paying
// account's (the first), at debit − credit.
std::vector<CheckLine> RegisterCheckLines(const std::vector<JournalEntry::Line>& entry);

// Removes the payment documents of journal entry `entry` with their lines,
// ledger rows and twins, but for the kind payment type `keepType` makes (4
// keeps the check, 1 the disbursement, any other keeps none).
void RemoveRegisterPayments(tallora::data::Connection& db, int entry, int keepType);

} // namespace tallora::accounting

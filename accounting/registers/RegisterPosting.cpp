/*
 * Turns a register's amounts into journal and check lines, after finding the accounts they post to
 * and refusing unset ones. The paying account's line comes first in the entry, and
 * RegisterCheckLines relies on that position to leave it out. The zero tests in
 * RequireRegisterAccounts and RegisterEntryLines must stay in step, or an unset account could
 * reach the entry.
 */
#include "accounting/registers/RegisterPosting.h"

#include "common/ParameterRow.h"
#include "data/Command.h"

namespace tallora::accounting {

using namespace tallora;
using data::Money;

RegisterAccounts ReadRegisterAccounts(data::Connection& db) {
    const ParameterRow pmt = ParameterRow::only(db, {"IMP2_CTC", "IMP3_CTC", "ISR2_CTC"});
    if (!pmt.found())
        return {};
    return {pmt.account("IMP2_CTC"), pmt.account("IMP3_CTC"), pmt.account("ISR2_CTC")};
}

// Returns 0 for an unset account instead of refusing it; RequireRegisterAccounts does the
// refusing.
int RegisterPayingAccount(data::Connection& db, int type, int bankAccount) {
    return RegisterPayingSetting(db, type, bankAccount).id;
}

SettingAccount RegisterPayingSetting(data::Connection& db, int type, int bankAccount) {
    switch (type) {
    case 1:
        return ReadParameterAccount(db, "CCC_CTC");
    case 2:
        return ReadParameterAccount(db, "CCG_CTC");
    case 3:
        return ReadParameterAccount(db, "CPE_CTC");
    case 4:
        return BankLedgerAccount(
            bankAccount == 0
                ? 0
                : db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                            {bankAccount})
                      .toInt());
    default:
        // An unknown type gets account 0 under the payment type's label, so the refusal points to
        // that choice.
        return {0, QStringLiteral("el Tipo de Pago")};
    }
}

void RequireRegisterAccounts(const RegisterAmounts& amounts, const SettingAccount& paying,
                             const RegisterAccounts& accounts) {
    // Required even for a payment of zero, because the entry always carries the paying line. A tax
    // account may stay unset while its amount is zero.
    RequireAccount(paying);
    const std::pair<const char*, std::pair<int, Money>> taxes[] = {
        {"IMP3_CTC", {accounts.itbisRetained, amounts.itbisRetained}},
        {"ISR2_CTC", {accounts.isrRetained, amounts.isrRetained}},
        {"IMP2_CTC", {accounts.itbisPaid, amounts.itbisPaid}}};
    for (const auto& [column, tax] : taxes)
        if (!tax.second.isZero())
            RequireAccount(ParameterAccount(column, tax.first));
    for (const RegisterAmounts::Debit& d : amounts.debits)
        if (!d.amount.isZero())
            RequireAccount({d.account, QStringLiteral("la Cuenta de cada linea del Registro")});
}

// With a total of 1180, ITBIS paid 180, ITBIS retained 54, ISR retained 100 and one debit of 1000,
// the credits are 1026, 54 and 100 and the debits 180 and 1000, both sides 1180. The entry
// balances only if the debits plus ITBIS paid equal the total.
std::vector<JournalEntry::Line> RegisterEntryLines(const RegisterAmounts& amounts,
                                                   int payingAccount,
                                                   const RegisterAccounts& accounts) {
    std::vector<JournalEntry::Line> lines;
    auto add = [&](int account, Money debit, Money credit) {
        if (!debit.isZero() || !credit.isZero())
            lines.push_back({account, debit, credit});
    };
    // The paying account always leads, so that the check's lines are the rest.
    lines.push_back({payingAccount, Money(), amounts.payment()});
    add(accounts.itbisRetained, Money(), amounts.itbisRetained);
    add(accounts.isrRetained, Money(), amounts.isrRetained);
    add(accounts.itbisPaid, amounts.itbisPaid, Money());
    // Register lines on the same account are not merged.
    for (const RegisterAmounts::Debit& d : amounts.debits)
        add(d.account, d.amount, Money());
    return lines;
}

std::vector<CheckLine> RegisterCheckLines(const std::vector<JournalEntry::Line>& entry) {
    std::vector<CheckLine> lines;
    // Starts after the paying line. In the example above, -54 - 100 + 180 + 1000 gives 1026, the
    // amount of the check.
    for (size_t i = 1; i < entry.size(); ++i)
        lines.push_back({entry[i].account, entry[i].debit - entry[i].credit});
    return lines;
}

void RemoveRegisterPayments(data::Connection& db, int entry, int keepType) {
    // The two tests are independent, so types 2 and 3 remove both kinds of document.
    if (keepType != 4)
        RemoveChecksOfEntry(db, entry);
    if (keepType != 1)
        RemoveDisbursementsOfEntry(db, entry);
}

} // namespace tallora::accounting

#include "accounting/registers/RegisterPosting.h"

#include "data/Command.h"

namespace tallora::accounting {

using namespace tallora;
using data::Money;

RegisterAccounts ReadRegisterAccounts(data::Connection& db) {
    data::Command pmt(db, QStringLiteral("SELECT IMP2_CTC, IMP3_CTC, ISR2_CTC FROM DAT_PMT "
                                         "ORDER BY ID_PMT LIMIT 1"));
    pmt.exec();
    if (!pmt.next())
        return {};
    return {pmt.value(0).toInt(), pmt.value(1).toInt(), pmt.value(2).toInt()};
}

int RegisterPayingAccount(data::Connection& db, int type, int bankAccount) {
    const char* column = nullptr;
    switch (type) {
    case 1:
        column = "CCC_CTC";
        break;
    case 2:
        column = "CCG_CTC";
        break;
    case 3:
        column = "CPE_CTC";
        break;
    case 4:
        return bankAccount == 0
                   ? 0
                   : db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                               {bankAccount})
                         .toInt();
    default:
        return 0;
    }
    return db
        .scalar(QStringLiteral("SELECT %1 FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")
                    .arg(QString::fromLatin1(column)))
        .toInt();
}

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
    for (const RegisterAmounts::Debit& d : amounts.debits)
        add(d.account, d.amount, Money());
    return lines;
}

std::vector<CheckLine> RegisterCheckLines(const std::vector<JournalEntry::Line>& entry) {
    std::vector<CheckLine> lines;
    for (size_t i = 1; i < entry.size(); ++i)
        lines.push_back({entry[i].account, entry[i].debit - entry[i].credit});
    return lines;
}

void RemoveRegisterPayments(data::Connection& db, int entry, int keepType) {
    if (keepType != 4)
        RemoveChecksOfEntry(db, entry);
    if (keepType != 1)
        RemoveDisbursementsOfEntry(db, entry);
}

} // namespace tallora::accounting

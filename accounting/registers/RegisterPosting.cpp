#include "accounting/registers/RegisterPosting.h"

#include "accounting/CON_MDCJ2.h"
#include "data/Command.h"
#include "posting/InterDatCom.h"
#include "posting/Posting.h"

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

std::vector<CheckAccountLine> RegisterCheckLines(const std::vector<JournalEntry::Line>& entry) {
    std::vector<CheckAccountLine> lines;
    for (size_t i = 1; i < entry.size(); ++i)
        lines.push_back({entry[i].account, entry[i].debit - entry[i].credit});
    return lines;
}

namespace {

const DocumentMirror RegisterCheckMirror{
    QStringLiteral("DAT_CHQ"),
    QStringLiteral("ID_CHQ"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_CBN"), QStringLiteral("DAT_CBN"), QString(), QStringLiteral("ID_CBN")}},
    {{QStringLiteral("CHQ_CTA"),
      QStringLiteral("COD_CHQ"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
      MirrorMode::LinesUnderTwin}},
};

std::vector<std::pair<int, int>> documentsOf(data::Connection& db, const QString& sql, int entry) {
    std::vector<std::pair<int, int>> found;
    data::Command q(db, sql);
    q.bind(entry).exec();
    while (q.next())
        found.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return found;
}

} // namespace

void RemoveRegisterPayments(data::Connection& db, int entry, int keepType) {
    if (entry <= 0)
        return;
    const QString mirror = db.mirrorDatabaseName();
    if (keepType != 4)
        for (auto [check, twin] : documentsOf(
                 db, QStringLiteral("SELECT ID_CHQ, IDC_DOC FROM DAT_CHQ WHERE COD_DRO = ?"),
                 entry)) {
            DeleteBankLedger(db, db.databaseName(), check, 3);
            if (twin > 0)
                DeleteBankLedger(db, mirror, twin, 3);
            MirrorRemove(db, RegisterCheckMirror, check);
            db.exec(QStringLiteral("DELETE FROM CHQ_CTA WHERE COD_CHQ = ?"), {check});
            db.exec(QStringLiteral("DELETE FROM DAT_CHQ WHERE ID_CHQ = ?"), {check});
        }
    if (keepType != 1)
        for (auto [disbursement, twin] : documentsOf(
                 db, QStringLiteral("SELECT ID_DCJ, IDC_DOC FROM DAT_DCJ WHERE COD_DRO = ?"),
                 entry)) {
            DeletePettyCash(db, db.databaseName(), disbursement, 3);
            if (twin > 0)
                DeletePettyCash(db, mirror, twin, 3);
            MirrorRemove(db, DisbursementMirror, disbursement);
            db.exec(QStringLiteral("DELETE FROM DAT_DCJ WHERE ID_DCJ = ?"), {disbursement});
        }
}

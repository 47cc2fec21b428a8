/*
 * Posts, copies and deletes deposits, and sums a ledger account's balance from the journal. A
 * deposit's entry is prepared before its header is posted; afterwards, with the key known, both
 * forms of PostDeposit end in one call that makes the mirror copy and the bank-ledger rows.
 * DepositMirror tells that call which columns hold keys to translate. Removal works through the
 * ledger rows, the twin and the row itself, and leaves the journal entry to DeleteDeposit.
 */
#include "bank/Deposits.h"

#include "bank/BankPosting.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/Posting.h"

namespace tallora::bank {

using namespace tallora;

namespace {

// Describes one translated key: the column in the deposit, the table it points to and that table's
// key column. The third member is left empty.
TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

} // namespace

// The credited account is translated too: the twin's entry credits the twin
// account, and its deposit names the same one.
const DocumentMirror DepositMirror{
    QStringLiteral("DAT_DPO"),
    QStringLiteral("ID_DPO"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN"),
     key("COD_CTC", "DAT_CTC", "ID_CTC")},
    {},
};

int PostDeposit(data::Connection& db, int deposit, data::DatasetState state,
                const QString& ledgerText) {
    // Callers may already be inside a transaction of their own, as the header's example is. A
    // throw below leaves this one uncommitted.
    data::Transaction tx(db);
    data::Command row(db, QStringLiteral("SELECT COD_CBN, FCH_DPO, NUM_DPO, MNT_DPO FROM DAT_DPO "
                                         "WHERE ID_DPO = ?"));
    row.bind(deposit).exec();
    if (!row.next())
        throw data::DataError(QStringLiteral("No existe el deposito %1").arg(deposit));
    // The braced row selects the overload that takes posted values, so this is no recursion. Only
    // the credit is set, as a deposit brings money in.
    const int twin = PostDeposit(db,
                                 {.account = row.value(0).toInt(),
                                  .date = row.value(1).toDate(),
                                  .document = deposit,
                                  .type = DepositLedgerType,
                                  .reference = row.value(2).toInt(),
                                  .credit = data::Money::parse(row.value(3).toString()),
                                  .description = ledgerText},
                                 state);
    tx.commit();
    return twin;
}

int PostDeposit(data::Connection& db, const BankLedgerRow& ledger, data::DatasetState state) {
    return MirrorWithBankLedger(db, DepositMirror, ledger, state);
}

void RemoveDeposit(data::Connection& db, int deposit) {
    // Besides having nothing to delete, key 0 would match the mirror's deposits whose IDC_DOC is
    // 0, which are those without a twin.
    if (deposit < 1)
        return;
    data::Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    // The twins are found before any of them goes.
    data::Command twins(db, QStringLiteral("SELECT ID_DPO FROM %1 WHERE IDC_DOC = ?")
                                .arg(data::Connection::qualified(mirror, "DAT_DPO")));
    // A twin carries this deposit's key in its IDC_DOC, so the mirror is searched by that column
    // and not by ID_DPO.
    twins.bind(deposit).exec();
    QList<int> keys;
    while (twins.next())
        keys.append(twins.value(0).toInt());
    // The keys were gathered first so that the query is read to its end before the deletes use the
    // same connection.
    for (int twin : keys)
        DeleteBankLedger(db, mirror, twin, DepositLedgerType);
    DeleteBankLedger(db, db.databaseName(), deposit, DepositLedgerType);
    MirrorRemove(db, DepositMirror, deposit);
    db.exec(QStringLiteral("DELETE FROM DAT_DPO WHERE ID_DPO = ?"), {deposit});
    tx.commit();
}

data::Money CashBalance(data::Connection& db, int account, int leaving) {
    const int books = ParameterRow::only(db, {"CON_PMT"}).book();
    // The text put into the query is one of two fixed conditions. IDC_DOC is 0 for an entry
    // without a twin, so the second one leaves twinned entries out.
    const QString twins =
        books == 1 ? QStringLiteral("DAT_DRO.IDC_DOC >= 0") : QStringLiteral("DAT_DRO.IDC_DOC = 0");
    // COALESCE turns the null sum of an account without lines into 0. With debits of 500 and 200
    // and a credit of 150 the balance is 550; if `leaving` is the entry holding that credit, it is
    // 700.
    const QVariant sum = db.scalar(
        QStringLiteral("SELECT COALESCE(SUM(DRO_CTA.DR_CTA - DRO_CTA.CR_CTA), 0) FROM DRO_CTA "
                       "JOIN DAT_DRO ON DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE DRO_CTA.COD_CTC = "
                       "? AND DRO_CTA.COD_DRO <> ? AND %1")
            .arg(twins),
        {account, leaving});
    return data::Money::parse(sum.toString());
}

BankEntry PostDepositEntry(data::Connection& db, data::Dataset& dpo) {
    using data::Money;
    const BankAccountPosting bank = ReadBankAccountPosting(db, dpo.field("COD_CBN").asInt());
    const SettingAccount ledgerAccount = bank.ledger;
    const bool foreign = bank.foreign;

    const Money amount = dpo.field("MNT_DPO").asMoney();
    const double rate = dpo.field("TDC2_DPO").asDouble();
    const QDate date = dpo.field("FCH_DPO").asDate();
    // A new deposit has no key for its tag yet.
    const bool stored = dpo.state() == data::DatasetState::Edit;
    // A new deposit is tagged [DPO][0] until FinishBankEntry runs after the header's post.
    const QString tag =
        JournalTag::Deposit(QString::number(stored ? dpo.field("ID_DPO").asInt() : 0));
    const QString detail = QStringLiteral("Deposito No.:%1, de Fecha:%2, de Monto:%3")
                               .arg(dpo.field("NUM_DPO").asInt())
                               .arg(data::formatDate(date), amount.format());
    JournalEntry entry = BankDocumentEntry(dpo, tag, date, detail);
    // The amount stands on the debit side here, the reverse of a check. The bank's line is kept
    // exact, so a conversion remainder can only fall on the single line that follows.
    entry.add(ledgerAccount, amount, Money(), rate, foreign).keepExact();
    entry.add(
        SettingAccount{dpo.field("COD_CTC").asInt(), QStringLiteral("la Cuenta del Catalogo")},
        Money(), amount, rate, foreign);
    return PostBankEntryBeforeHeader(db, entry, dpo, stored);
}

int MirrorDeposit(data::Connection& db, data::Dataset& dpo, int id, data::DatasetState state) {
    // The deposit as just posted: its row need not be read again.
    return PostDeposit(
        db,
        {.account = dpo.field("COD_CBN").asInt(),
         .date = dpo.field("FCH_DPO").asDate(),
         .document = id,
         .type = DepositLedgerType,
         .reference = dpo.field("NUM_DPO").asInt(),
         .credit = dpo.field("MNT_DPO").asMoney(),
         .description = QStringLiteral("Registo de Depositos: ") + dpo.field("CCT_DPO").asString()},
        state);
}

// RemoveDeposit's own transaction covers just its part. The entry and the deposit go together only
// if the caller has a transaction around both steps.
void DeleteDeposit(data::Connection& db, int id, int entry) {
    RemoveJournalEntry(db, entry);
    // Its ledger rows, its twin and itself.
    RemoveDeposit(db, id);
}

} // namespace tallora::bank

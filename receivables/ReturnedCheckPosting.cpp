/*
 * Writes and removes what a returned check causes outside its own row: a journal entry, bank
 * ledger rows and copies in the mirror database. On a save PrepareReturnedCheck runs before the
 * row is posted, PostReturnedCheck after it, since the entry's tag needs the row's key, and
 * MirrorReturnedCheck last, so that the twin copies a row that already names its entry.
 * DeleteReturnedCheck undoes the same writes. The functions open no transaction themselves and
 * rely on the caller's.
 */
#include "receivables/ReturnedCheckPosting.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/Posting.h"

namespace tallora::receivables {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

namespace {

TCampos Key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

// Used for the journal entry and for both ledger rows, so the three carry the same text.
QString Detail(Connection& db, Dataset& dvc) {
    const QString customer =
        db.scalar(QStringLiteral("SELECT NOM_CLT FROM DAT_CLT WHERE ID_CLT = ?"),
                  {dvc.field("COD_CLT").asInt()})
            .toString();
    return QStringLiteral("Cheque Devuelto del Cliente:") + customer +
           QStringLiteral(", de Fecha:") +
           dvc.field("FCH_DVC").asDate().toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" y de No.:") + dvc.field("NCHQ_DVC").asString();
}

} // namespace

const DocumentMirror ReturnedCheckMirror{
    QStringLiteral("DAT_DVC"),
    QStringLiteral("ID_DVC"),
    {Key("COD_DRO", "DAT_DRO", "ID_DRO"), Key("COD_CLT", "DAT_CLT", "ID_CLT"),
     Key("COD_BAN", "DAT_BAN", "ID_BAN"), Key("COD_CBN", "DAT_CBN", "ID_CBN")},
    {},
};

void PrepareReturnedCheck(Connection& db, Dataset& dvc) {
    const Money amount = dvc.field("MNT_DVC").asMoney();
    const Money commission = dvc.field("CMS_DVC").asMoney();
    // With an amount of 1000.00 and a commission of 50.00, TOT_DVC is 1050.00 when CCMS_DVC is 1
    // and 1000.00 otherwise.
    dvc.setValue("TOT_DVC", dvc.field("CCMS_DVC").asInt() == 1 ? amount + commission : amount);
    dvc.setValue("COD_MND",
                 db.scalar(QStringLiteral("SELECT COD_MND FROM DAT_CBN WHERE ID_CBN = ?"),
                           {dvc.field("COD_CBN").asInt()})
                     .toInt());
}

void PostReturnedCheck(Connection& db, Dataset& dvc, int id, DatasetState) {
    const ParameterRow pmt(db);
    const int returned = pmt.account("DVC_CTC");
    const int expenses = pmt.account("GFN_CTC");
    const int bank = db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                               {dvc.field("COD_CBN").asInt()})
                         .toInt();
    const Money amount = dvc.field("MNT_DVC").asMoney();
    const Money commission = dvc.field("CMS_DVC").asMoney();
    const bool charged = dvc.field("CCMS_DVC").asInt() == 1;
    const bool foreign = dvc.field("COD_MND").asInt() != 0;
    const double rate = dvc.field("TDC2_DVC").asDouble();
    // Written as !(rate > 0) so that a rate that is not a number is refused along with zero and
    // negative ones.
    if (foreign && !(rate > 0))
        throw data::DataError(QStringLiteral("Tiene que especificar la Tasa de Cambio"));

    const QString tag = JournalTag::ReturnedCheck(QString::number(id));
    const QString detail = Detail(db, dvc);
    const QDate date = dvc.field("FCH_DVC").asDate();
    const int stored = dvc.field("COD_DRO").asInt();
    // Replacing keeps the stored entry's key, so COD_DRO and whatever refers to the entry stay
    // valid after an edit.
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    // What left the bank account stays the bank's amount exactly.
    entry.add(BankLedgerAccount(bank), Money(), amount + commission, rate, foreign).keepExact();
    // Debits must equal the bank's credit. For 1000.00 and 50.00 the credit is 1050.00: either
    // this line takes 1050.00, or it takes 1000.00 and the expenses line below takes the other
    // 50.00.
    entry.add(ParameterAccount("DVC_CTC", returned), charged ? amount + commission : amount,
              Money(), rate, foreign);
    if (!charged && commission != Money())
        entry.add(ParameterAccount("GFN_CTC", expenses), commission, Money(), rate, foreign);
    const int dro = entry.post(db);
    // Whether the entry's twin is inserted or edited depends on the entry having existed, not on
    // the state of the check's row.
    MirrorSave(db, JournalEntryMirror, dro, stored > 0 ? DatasetState::Edit : DatasetState::Insert);
    // A new entry's key is known only now, so the row is posted a second time to store it; a
    // rewritten entry keeps its key and needs no second write.
    if (dro != stored) {
        dvc.edit();
        dvc.setValue("COD_DRO", dro);
        dvc.post();
    }
}

void MirrorReturnedCheck(Connection& db, Dataset& dvc, int id, DatasetState state) {
    const int twin = MirrorSave(db, ReturnedCheckMirror, id, state);
    const int account = dvc.field("COD_CBN").asInt();
    const QDate date = dvc.field("FCH_DVC").asDate();
    const int number = dvc.field("NCHQ_DVC").asInt();
    // The bank took the commission whoever bears it, so the ledger amount ignores CCMS_DVC.
    const Money left = dvc.field("MNT_DVC").asMoney() + dvc.field("CMS_DVC").asMoney();
    const QString text = Detail(db, dvc);
    PostBankLedger(db, db.databaseName(), account, date, id, ReturnedCheckLedgerType, number, left,
                   Money(), text);
    // The mirror's ledger row must carry the mirror's own keys, hence the twin's key and the
    // looked-up account; without a twin there is nothing to hang it on.
    if (twin > 0) {
        const QString mirror = db.mirrorDatabaseName();
        PostBankLedger(
            db, mirror,
            MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), account, QStringLiteral("ID_CBN")),
            date, twin, ReturnedCheckLedgerType, number, left, Money(), text);
    }
}

void DeleteReturnedCheck(Connection& db, int id) {
    // Locks the row until the transaction ends and reads the entry's key while the row still
    // exists. A check already gone is not an error.
    Command q(db, QStringLiteral("SELECT COD_DRO FROM DAT_DVC WHERE ID_DVC = ? FOR UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        return;
    const int entry = q.value(0).toInt();
    const QString mirror = db.mirrorDatabaseName();
    // The twins' ledger rows are found while the twins exist.
    Command twins(db, QStringLiteral("SELECT ID_DVC FROM %1 WHERE IDC_DOC = ?")
                          .arg(Connection::qualified(mirror, "DAT_DVC")));
    twins.bind(id).exec();
    QList<int> keys;
    while (twins.next())
        keys.append(twins.value(0).toInt());
    for (int twin : keys)
        DeleteBankLedger(db, mirror, twin, ReturnedCheckLedgerType);
    DeleteBankLedger(db, db.databaseName(), id, ReturnedCheckLedgerType);
    MirrorRemove(db, ReturnedCheckMirror, id);
    RemoveJournalEntry(db, entry);
    db.exec(QStringLiteral("DELETE FROM DAT_DVC WHERE ID_DVC = ?"), {id});
}

} // namespace tallora::receivables

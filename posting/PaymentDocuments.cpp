/*
 * Writes and removes checks and petty-cash disbursements together with their ledger rows, in the
 * own database and, for a twin, in the mirror database. Posting calls MirrorSave first, because
 * the key it returns is the one the mirror's ledger rows are filed under. Removal goes the other
 * way: ledger rows are deleted while the twins can still be found by IDC_DOC, then the twins, then
 * the own rows. The writing routines run in a Transaction and nest when they call each other, so a
 * document and its ledgers change together.
 */
#include "posting/PaymentDocuments.h"

#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/Posting.h"

using namespace tallora;

namespace {

TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

// The keys of the rows of `sql` (one bound value), read before anything is deleted.
QList<int> keysOf(data::Connection& db, const QString& sql, int value) {
    data::Command query(db, sql);
    query.bind(value).exec();
    QList<int> keys;
    while (query.next())
        keys.append(query.value(0).toInt());
    return keys;
}

} // namespace

// Filled in by a static initialiser, so code that runs in another source file's static
// initialisers cannot count on it being ready.
const DocumentMirror CheckMirror{
    QStringLiteral("DAT_CHQ"),
    QStringLiteral("ID_CHQ"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN")},
    {{QStringLiteral("CHQ_CTA"),
      QStringLiteral("COD_CHQ"),
      {key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin}},
};

const DocumentMirror DisbursementMirror{
    QStringLiteral("DAT_DCJ"),
    QStringLiteral("ID_DCJ"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CJS", "DAT_CJS", "ID_CJS")},
    {},
};

int CheckOfEntry(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    // Should several checks share the entry, the ordering picks the lowest ID_CHQ instead of
    // whichever row the database happens to reach first.
    return db
        .scalar(QStringLiteral("SELECT ID_CHQ FROM DAT_CHQ WHERE COD_DRO = ? ORDER BY ID_CHQ "
                               "LIMIT 1"),
                {entry})
        .toInt();
}

int DisbursementOfEntry(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_DCJ FROM DAT_DCJ WHERE COD_DRO = ? ORDER BY ID_DCJ "
                               "LIMIT 1"),
                {entry})
        .toInt();
}

void ReplaceCheckLines(data::Connection& db, int check, const std::vector<CheckLine>& lines) {
    // Lines under key 0 would belong to no particular check, so an unsaved check is an error here,
    // whereas the lookups and removals just return.
    if (check < 1)
        throw data::DataError(QStringLiteral("Un cheque sin guardar no lleva cuentas"));
    data::Transaction tx(db);
    // The old lines go even when `lines` is empty, which is how a check is left without accounts.
    // If a later insert throws, the transaction is not committed and the old lines stay.
    db.exec(QStringLiteral("DELETE FROM CHQ_CTA WHERE COD_CHQ = ?"), {check});
    for (const CheckLine& line : lines)
        db.exec(QStringLiteral("INSERT INTO CHQ_CTA (COD_CHQ, COD_CTC, VAL_CTC, COD_EDM) "
                               "VALUES (?, ?, ?, 0)"),
                {check, line.account, QVariant::fromValue(line.value)});
    tx.commit();
}

int PostCheck(data::Connection& db, int check, data::DatasetState state, const QString& ledgerText,
              int ledgerType) {
    data::Transaction tx(db);
    data::Command row(db, QStringLiteral("SELECT COD_CBN, FCH_CHQ, NUM_CHQ, MNT_CHQ FROM DAT_CHQ "
                                         "WHERE ID_CHQ = ?"));
    row.bind(check).exec();
    // Thrown before the mirror or a ledger is touched, so a wrong key writes nothing.
    if (!row.next())
        throw data::DataError(QStringLiteral("No existe el cheque %1").arg(check));
    // Calls the overload that takes a BankLedgerRow. `credit` is not named and so stays a default
    // Money; the check's key travels in `document`, from where MirrorWithBankLedger passes it to
    // MirrorSave.
    const int twin = PostCheck(db,
                               {.account = row.value(0).toInt(),
                                .date = row.value(1).toDate(),
                                .document = check,
                                .type = ledgerType,
                                .reference = row.value(2).toInt(),
                                .debit = data::Money::parse(row.value(3).toString()),
                                .description = ledgerText},
                               state);
    tx.commit();
    return twin;
}

int PostCheck(data::Connection& db, const BankLedgerRow& ledger, data::DatasetState state) {
    return MirrorWithBankLedger(db, CheckMirror, ledger, state);
}

int MirrorWithBankLedger(data::Connection& db, const DocumentMirror& mirror,
                         const BankLedgerRow& ledger, data::DatasetState state) {
    data::Transaction tx(db);
    // The copy has to come before the ledger, which needs the twin's key. A key of 0 makes
    // PostBankLedgerRows write the own database alone.
    const int twin = MirrorSave(db, mirror, ledger.document, state);
    // Only a freshly inserted document is sure to have no earlier ledger rows, so every other
    // state asks for a delete first. Passing Insert for a document already posted would add a
    // second row beside the old one.
    PostBankLedgerRows(db, {ledger}, twin, state != data::DatasetState::Insert);
    tx.commit();
    return twin;
}

void RemoveCheck(data::Connection& db, int check, int ledgerType) {
    if (check < 1)
        return;
    data::Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    // The twins are found before any of them goes.
    for (int twin : keysOf(db,
                           QStringLiteral("SELECT ID_CHQ FROM %1 WHERE IDC_DOC = ?")
                               .arg(data::Connection::qualified(mirror, QStringLiteral("DAT_CHQ"))),
                           check))
        DeleteBankLedger(db, mirror, twin, ledgerType);
    DeleteBankLedger(db, db.databaseName(), check, ledgerType);
    MirrorRemove(db, CheckMirror, check);
    db.exec(QStringLiteral("DELETE FROM CHQ_CTA WHERE COD_CHQ = ?"), {check});
    db.exec(QStringLiteral("DELETE FROM DAT_CHQ WHERE ID_CHQ = ?"), {check});
    tx.commit();
}

int RemoveChecksOfEntry(data::Connection& db, int entry, int ledgerType) {
    if (entry < 1)
        return 0;
    data::Transaction tx(db);
    // The keys are listed first because RemoveCheck deletes from the same table this query reads.
    const QList<int> checks =
        keysOf(db, QStringLiteral("SELECT ID_CHQ FROM DAT_CHQ WHERE COD_DRO = ?"), entry);
    // Each call joins the transaction opened above, so a failure on the third check also restores
    // the first two.
    for (int check : checks)
        RemoveCheck(db, check, ledgerType);
    tx.commit();
    return int(checks.size());
}

int PostDisbursement(data::Connection& db, int disbursement, data::DatasetState state) {
    data::Transaction tx(db);
    data::Command row(
        db, QStringLiteral("SELECT COD_CJS, FCH_DCJ, MNT_DCJ FROM DAT_DCJ WHERE ID_DCJ = ?"));
    row.bind(disbursement).exec();
    if (!row.next())
        throw data::DataError(QStringLiteral("No existe el desembolso %1").arg(disbursement));
    const int box = row.value(0).toInt();
    const QDate date = row.value(1).toDate();
    const data::Money amount = data::Money::parse(row.value(2).toString());

    const int twin = MirrorSave(db, DisbursementMirror, disbursement, state);
    // PostPettyCash replaces whatever move the disbursement had, so `state` matters to MirrorSave
    // but not here.
    PostPettyCash(db, db.databaseName(), box, date, disbursement, DisbursementMoveType, amount,
                  data::Money());
    // The mirror's move needs the mirror's keys for both the box and the document. If box 5 has
    // twin 12 and disbursement 40 has twin 9, the own move stores box 5 and document 40, the
    // mirror's stores 12 and 9.
    if (twin != 0) {
        const QString mirror = db.mirrorDatabaseName();
        PostPettyCash(
            db, mirror,
            MirrorLookup(db, mirror, QStringLiteral("DAT_CJS"), box, QStringLiteral("ID_CJS")),
            date, twin, DisbursementMoveType, amount, data::Money());
    }
    tx.commit();
    return twin;
}

void RemoveDisbursement(data::Connection& db, int disbursement) {
    if (disbursement < 1)
        return;
    data::Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    // Follows the order of RemoveCheck: the twins' moves go while the twin rows still give their
    // keys.
    for (int twin : keysOf(db,
                           QStringLiteral("SELECT ID_DCJ FROM %1 WHERE IDC_DOC = ?")
                               .arg(data::Connection::qualified(mirror, QStringLiteral("DAT_DCJ"))),
                           disbursement))
        DeletePettyCash(db, mirror, twin, DisbursementMoveType);
    DeletePettyCash(db, db.databaseName(), disbursement, DisbursementMoveType);
    MirrorRemove(db, DisbursementMirror, disbursement);
    db.exec(QStringLiteral("DELETE FROM DAT_DCJ WHERE ID_DCJ = ?"), {disbursement});
    tx.commit();
}

int RemoveDisbursementsOfEntry(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    data::Transaction tx(db);
    const QList<int> rows =
        keysOf(db, QStringLiteral("SELECT ID_DCJ FROM DAT_DCJ WHERE COD_DRO = ?"), entry);
    for (int id : rows)
        RemoveDisbursement(db, id);
    tx.commit();
    return int(rows.size());
}

// Stops at the first failed check, so the user is told of one missing item at a time. Text made
// only of spaces counts as empty, and a negative amount is refused just as 0 is.
QString DisbursementRefusal(data::Dataset& dcj) {
    if (dcj.field("BNF_DCJ").asString().trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar el Beneficiario");
    if (dcj.field("MNT_DCJ").asMoney() <= data::Money())
        return QStringLiteral("Tiene que especificar el Monto");
    if (dcj.field("CCT_DCJ").asString().trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar el Concepto");
    // A move on no box would leave petty cash short with nothing to show for it.
    if (dcj.field("COD_CJS").asInt() == 0)
        return QStringLiteral("Tiene que seleccionar una Caja");
    return {};
}

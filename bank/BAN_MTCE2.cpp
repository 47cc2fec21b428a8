#include "bank/BAN_MTCE2.h"

#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "posting/Posting.h"

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

// Writes the transfer's rows in `database` (the own or the mirror one): the
// bank account's debit and each receiving account's credit. `accounts` maps
// an own database's account key to the one of `database`.
void WriteLedger(data::Connection& db, const QString& database, int transfer, int document,
                 const std::function<int(int)>& accounts) {
    data::Command row(db, QStringLiteral("SELECT DAT_TCE.COD_CBN, FCH_TCE, NUM_TCE, MNT_TCE, "
                                         "CCT_TCE, TDC2_TCE, DAT_CBN.COD_CTC, DAT_CBN.COD_MND "
                                         "FROM DAT_TCE LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN = "
                                         "DAT_TCE.COD_CBN WHERE ID_TCE = ?"));
    row.bind(transfer).exec();
    if (!row.next())
        throw data::DataError(QStringLiteral("No existe la transferencia %1").arg(transfer));
    const int bankAccount = row.value(0).toInt();
    const QDate date = row.value(1).toDate();
    const int number = row.value(2).toInt();
    const Money amount = Money::parse(row.value(3).toString());
    const QString text = QStringLiteral("Registo de Transferencias: ") + row.value(4).toString();
    const double rate = row.value(5).toDouble();
    const int ownLedger = row.value(6).toInt();
    const int currency = row.value(7).toInt();

    PostBankLedger(db, database, accounts(bankAccount), date, document, TransferLedgerType, number,
                   amount, Money(), text);
    const QString table = data::Connection::qualified(database, QStringLiteral("CBN_LBN"));
    // Each line on another company account's ledger account brings the money in there.
    data::Command lines(db, QStringLiteral("SELECT DAT_CBN.ID_CBN, DAT_CBN.COD_MND, "
                                           "TCE_CTA.VAL_CTC FROM TCE_CTA JOIN DAT_CBN ON "
                                           "DAT_CBN.COD_CTC = TCE_CTA.COD_CTC WHERE "
                                           "TCE_CTA.COD_TCE = ? AND TCE_CTA.COD_CTC <> ? "
                                           "ORDER BY DAT_CBN.ID_CBN"));
    lines.bind(transfer).bind(ownLedger).exec();
    while (lines.next()) {
        const int receiving = lines.value(0).toInt();
        const int theirs = lines.value(1).toInt();
        const Money value = Money::parse(lines.value(2).toString());
        Money in = value;
        if (currency != 0 && theirs == 0)
            in = value.multipliedBy(rate);
        else if (currency == 0 && theirs != 0)
            in = rate > 0 ? value.dividedBy(rate).roundedToCents() : Money();
        db.exec(QStringLiteral("INSERT INTO %1 (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, "
                               "DR_LBN, CR_LBN, DSC_LBN, COD_EDM) VALUES (?, ?, ?, ?, ?, 0, ?, ?, "
                               "0)")
                    .arg(table),
                {accounts(receiving), date, TransferLedgerType, document, number,
                 QVariant::fromValue(in), text});
    }
}

} // namespace

const DocumentMirror TransferMirror{
    QStringLiteral("DAT_TCE"),
    QStringLiteral("ID_TCE"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN")},
    {{QStringLiteral("TCE_CTA"),
      QStringLiteral("COD_TCE"),
      {key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin}},
};

TfrmMan_TCE2::TfrmMan_TCE2(BankContext main, QWidget* parent)
    : TfrmMan_CHQ2(main, TransferKind, parent) {}

void TfrmMan_TCE2::mirrorCopy(int id, data::DatasetState state) {
    PostTransfer(connection(), id, state);
}

int PostTransfer(data::Connection& db, int transfer, data::DatasetState state) {
    data::Transaction tx(db);
    const int twin = MirrorSave(db, TransferMirror, transfer, state);
    DeleteBankLedger(db, db.databaseName(), transfer, TransferLedgerType);
    WriteLedger(db, db.databaseName(), transfer, transfer, [](int account) { return account; });
    if (twin != 0) {
        const QString mirror = db.mirrorDatabaseName();
        DeleteBankLedger(db, mirror, twin, TransferLedgerType);
        WriteLedger(db, mirror, transfer, twin, [&](int account) {
            return MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), account,
                                QStringLiteral("ID_CBN"));
        });
    }
    tx.commit();
    return twin;
}

void RemoveTransfer(data::Connection& db, int transfer) {
    if (transfer < 1)
        return;
    data::Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    data::Command twins(db, QStringLiteral("SELECT ID_TCE FROM %1 WHERE IDC_DOC = ?")
                                .arg(data::Connection::qualified(mirror, "DAT_TCE")));
    twins.bind(transfer).exec();
    QList<int> keys;
    while (twins.next())
        keys.append(twins.value(0).toInt());
    for (int twin : keys)
        DeleteBankLedger(db, mirror, twin, TransferLedgerType);
    DeleteBankLedger(db, db.databaseName(), transfer, TransferLedgerType);
    MirrorRemove(db, TransferMirror, transfer);
    db.exec(QStringLiteral("DELETE FROM TCE_CTA WHERE COD_TCE = ?"), {transfer});
    db.exec(QStringLiteral("DELETE FROM DAT_TCE WHERE ID_TCE = ?"), {transfer});
    tx.commit();
}

} // namespace tallora::bank

/*
 * Writes the journal entries, bank-ledger rows and mirror-database twins of transfers, bank notes,
 * card deposits, loans and loan payments, and takes them away again. A document holds its entry's
 * key in COD_DRO, which decides whether a save replaces an entry or makes one; twins are tied to
 * their originals through IDC_DOC. Removals follow those links, so the keys are gathered before
 * the rows that hold them go. Here only PostTransfer, RemoveTransfer and SaveLoanPayment start a
 * transaction; the other functions of several steps count on the caller's to stand or fall as a
 * whole.
 */
#include "bank/BankPosting.h"

#include "bank/Deposits.h"

#include "common/NamedMasters.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/PaymentDocuments.h"
#include "posting/Posting.h"
#include "services/payments/PurchaseInvoice.h"

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

// One foreign key of a mirrored table: `column` holds a key of `table`, whose own key column is
// `referenced`. The twin needs the mirror's key there in place of ours.
TCampos key(const QString& column, const char* table, const char* referenced) {
    return {column, QString::fromLatin1(table), QString(), QString::fromLatin1(referenced)};
}

TCampos key(const char* column, const char* table, const char* referenced) {
    return key(QString::fromLatin1(column), table, referenced);
}

// The transfer's bank-ledger rows: the bank account's debit and each
// receiving account's credit, read with the transfer in one statement.
std::vector<BankLedgerRow> TransferLedger(data::Connection& db, int transfer) {
    // Each line on another company account's ledger account brings the money
    // in there (the transfer's own ledger account, 0 without one, is left out).
    data::Command read(
        db, QStringLiteral("SELECT T.COD_CBN, T.FCH_TCE, T.NUM_TCE, T.MNT_TCE, T.CCT_TCE, "
                           "T.TDC2_TCE, B.COD_MND, R.ID_CBN, R.COD_MND, L.VAL_CTC FROM DAT_TCE T "
                           "LEFT JOIN DAT_CBN B ON B.ID_CBN = T.COD_CBN LEFT JOIN (TCE_CTA L JOIN "
                           "DAT_CBN R ON R.COD_CTC = L.COD_CTC) ON L.COD_TCE = T.ID_TCE AND "
                           "L.COD_CTC <> COALESCE(B.COD_CTC, 0) WHERE T.ID_TCE = ? ORDER BY "
                           "R.ID_CBN"));
    // The LEFT JOINs keep the transfer's own columns even when no line matches, so getting no row
    // at all means that the transfer itself does not exist.
    read.bind(transfer).exec();
    if (!read.next())
        throw data::DataError(QStringLiteral("No existe la transferencia %1").arg(transfer));
    const int bankAccount = read.value(0).toInt();
    const QDate date = read.value(1).toDate();
    const int number = read.value(2).toInt();
    const Money amount = Money::parse(read.value(3).toString());
    const QString text = QStringLiteral("Registo de Transferencias: ") + read.value(4).toString();
    const double rate = read.value(5).toDouble();
    const int currency = read.value(6).toInt();

    // The paying account's row comes first, for the whole amount in its own currency; the
    // receiving accounts follow in the order of their keys.
    std::vector<BankLedgerRow> rows{{.account = bankAccount,
                                     .date = date,
                                     .document = transfer,
                                     .type = TransferLedgerType,
                                     .reference = number,
                                     .debit = amount,
                                     .description = text}};
    // The first row is already fetched, hence the test at the end. `continue` jumps to that test,
    // so the single row of a transfer without receiving accounts, whose ID_CBN is null, adds
    // nothing and ends the loop.
    do {
        if (read.value(7).isNull())
            continue;
        const int theirs = read.value(8).toInt();
        const Money value = Money::parse(read.value(9).toString());
        // VAL_CTC is in the paying account's currency. At a rate of 50, 100.00 from a foreign
        // account arrives in a local one as 5000.00, and 5000.00 from a local account arrives in a
        // foreign one as 100.00. A rate of zero or less gives 0.00 instead of a division by zero.
        // When both currencies are zero, or both nonzero, the value passes unchanged.
        Money in = value;
        if (currency != 0 && theirs == 0)
            in = value.multipliedBy(rate);
        else if (currency == 0 && theirs != 0)
            in = rate > 0 ? value.dividedBy(rate).roundedToCents() : Money();
        rows.push_back({.account = read.value(7).toInt(),
                        .date = date,
                        .document = transfer,
                        .type = TransferLedgerType,
                        .reference = number,
                        .credit = in,
                        .description = text});
    } while (read.next());
    return rows;
}

// The system deposit of the card deposit whose invoice's entry is `entry`.
int SystemDepositOf(data::Connection& db, int entry) {
    // A key below 1 means that no entry is stored yet; without this test the query could match a
    // deposit whose COD_DRO is 0.
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_DPO FROM DAT_DPO WHERE COD_DRO = ? AND SIS_DPO = 1 "
                               "ORDER BY ID_DPO LIMIT 1"),
                {entry})
        .toInt();
}

// The keys that both payment mirrors translate. DOC_TPG is added for checks only, because
// PostLoanPayment sets it to 0 for the other payment types.
std::vector<TCampos> PaymentKeys(bool checkAccount) {
    std::vector<TCampos> keys{
        {QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
        {QStringLiteral("COD_PBC"), QStringLiteral("DAT_PBC"), QString(), QStringLiteral("ID_PBC")},
        {QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(),
         QStringLiteral("ID_CTC")}};
    if (checkAccount)
        keys.push_back({QStringLiteral("DOC_TPG"), QStringLiteral("DAT_CBN"), QString(),
                        QStringLiteral("ID_CBN")});
    return keys;
}

// A payment made otherwise than by check names no bank account in DOC_TPG.
const DocumentMirror CashPaymentMirror{
    QStringLiteral("DAT_PDP"), QStringLiteral("ID_PDP"), PaymentKeys(false), {}};

// A bank account as its documents post with it; none found leaves it empty.
struct BankAccountRow {
    // 0 when the bank account has no ledger account or was not found.
    int ledger = 0;
    // 0 is the local currency; any other value makes the amounts of the account foreign.
    int currency = 0;
    QString name, number;
    bool foreign() const { return currency != 0; }
};

BankAccountRow ReadBankAccount(data::Connection& db, int bankAccount) {
    const KeptRow row(db, BankAccountMaster(), bankAccount);
    if (!row.found())
        return {};
    return {row.value("COD_CTC").toInt(), row.value("COD_MND").toInt(),
            row.value("NOM_CBN").toString(), row.value("CTA_CBN").toString()};
}

} // namespace

// Gives the two things an entry line needs of a bank account, without exposing the whole row;
// PostLoanEntry builds its lines from them.
BankAccountPosting ReadBankAccountPosting(data::Connection& db, int bankAccount) {
    const BankAccountRow bank = ReadBankAccount(db, bankAccount);
    return {BankLedgerAccount(bank.ledger), bank.foreign()};
}

// COD_DRO decides: above 0 the entry replaces that one, otherwise it is a new one. The document
// must therefore still hold its stored key when this is called.
JournalEntry BankDocumentEntry(data::Dataset& document, const QString& tag, const QDate& date,
                               const QString& detail) {
    const int stored = document.field("COD_DRO").asInt();
    return stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                      : JournalEntry(tag, date, detail);
}

// For a document still in insert or edit state: the entry's key is only set in the row, and the
// document's own post writes it. `tagged` says whether the entry's tag already names the
// document's key. FinishBankEntry must follow that post, to correct the tag if needed and to
// mirror the entry.
BankEntry PostBankEntryBeforeHeader(data::Connection& db, const JournalEntry& entry,
                                    data::Dataset& document, bool tagged) {
    // Read before the key is set below, because `isNew` depends on the old value.
    const int stored = document.field("COD_DRO").asInt();
    const int dro = entry.post(db);
    if (dro != stored)
        document.setValue("COD_DRO", dro);
    return {.id = dro, .isNew = stored <= 0, .tagged = tagged};
}

// The second half of PostBankEntryBeforeHeader, for when the document has its key. The tag is
// corrected before the entry is mirrored, so that the twin takes the final REF_DRO and not the one
// made with key 0.
void FinishBankEntry(data::Connection& db, const BankEntry& entry, const QString& tag) {
    if (!entry.tagged)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"), {tag, entry.id});
    MirrorSave(db, JournalEntryMirror, entry.id,
               entry.isNew ? data::DatasetState::Insert : data::DatasetState::Edit);
}

// For a document that is already posted: its key is known and the tag final, so the entry is
// mirrored at once. The document is reopened and posted again only when the entry's key changed,
// as it does when COD_DRO was 0.
int PostBankDocumentEntry(data::Connection& db, JournalEntry& entry, data::Dataset& document) {
    const int stored = document.field("COD_DRO").asInt();
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    if (dro != stored) {
        document.edit();
        document.setValue("COD_DRO", dro);
        document.post();
    }
    return dro;
}

// The header's entry and bank account and the ledger account of each TCE_CTA line are keys to
// translate. PostTransfer and RemoveTransfer use this same description, so what one writes the
// other finds.
const DocumentMirror TransferMirror{
    QStringLiteral("DAT_TCE"),
    QStringLiteral("ID_TCE"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN")},
    {{QStringLiteral("TCE_CTA"),
      QStringLiteral("COD_TCE"),
      {key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin}},
};

// DAT_TCE and TCE_CTA must be stored before the call, since TransferLedger reads the transfer from
// the database. The twin is saved first because the ledger rows need its key, and the transaction
// keeps a twin from being left without them. The last argument of PostBankLedgerRows is true for
// an edit, when rows of an earlier save may exist.
int PostTransfer(data::Connection& db, int transfer, data::DatasetState state) {
    data::Transaction tx(db);
    const int twin = MirrorSave(db, TransferMirror, transfer, state);
    PostBankLedgerRows(db, TransferLedger(db, transfer), twin, state != data::DatasetState::Insert);
    tx.commit();
    return twin;
}

void RemoveTransfer(data::Connection& db, int transfer) {
    // Key 0 is no transfer, and going on with it could match mirror rows whose IDC_DOC is 0.
    if (transfer < 1)
        return;
    data::Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    // The mirror's ledger rows are filed under the twin's own key, so the twins' keys are
    // collected before MirrorRemove takes the twins away. Transfer 12 with twin 40 has its rows
    // under 12 here and under 40 in the mirror.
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
    // The lines go before their header, so that none is ever left pointing at a transfer that is
    // gone.
    db.exec(QStringLiteral("DELETE FROM TCE_CTA WHERE COD_TCE = ?"), {transfer});
    db.exec(QStringLiteral("DELETE FROM DAT_TCE WHERE ID_TCE = ?"), {transfer});
    tx.commit();
}

// Money coming in: the entry debits the bank's ledger account and credits the concepts. 5 is the
// type of its bank-ledger rows, and the two flags are bankDebited and fiscalNumber.
const BankNoteKind CreditNote{
    QStringLiteral("NCB"),      QStringLiteral("CCT"), QStringLiteral("Credito"), 5, true, false,
    &JournalTag::BankCreditNote};
// Money going out, with the sides of the entry reversed. This kind has a fiscal number, which
// MirrorBankNote reads from NCF_NDB.
const BankNoteKind DebitNote{
    QStringLiteral("NDB"),     QStringLiteral("DCT"), QStringLiteral("Debito"), 6, false, true,
    &JournalTag::BankDebitNote};

// A note with its lines, the lines' concepts the twin concepts.
DocumentMirror NoteMirror(const BankNoteKind& kind) {
    // For the credit note this gives DAT_NCB with key ID_NCB, its lines in NCB_DTA under COD_NCB,
    // and the concept key COD_CCT pointing at DAT_CCT.
    const QString s = kind.suffix;
    return {QStringLiteral("DAT_") + s,
            QStringLiteral("ID_") + s,
            {key(QStringLiteral("COD_DRO"), "DAT_DRO", "ID_DRO"),
             key(QStringLiteral("COD_CBN"), "DAT_CBN", "ID_CBN")},
            {{s + QStringLiteral("_DTA"),
              QStringLiteral("COD_") + s,
              {TCampos{QStringLiteral("COD_") + kind.conceptSuffix,
                       QStringLiteral("DAT_") + kind.conceptSuffix, QString(),
                       QStringLiteral("ID_") + kind.conceptSuffix}},
              MirrorMode::LinesUnderTwin}}};
}

// Follows the order of RemoveTransfer, but in the caller's transaction. The journal entry is not
// touched here; DeleteBankNote removes it as well.
void RemoveBankNote(data::Connection& db, const BankNoteKind& kind, int id) {
    if (id < 1)
        return;
    const QString s = kind.suffix;
    const QString mirror = db.mirrorDatabaseName();
    data::Command twins(db, QStringLiteral("SELECT ID_%1 FROM %2 WHERE IDC_DOC = ?")
                                .arg(s, data::Connection::qualified(mirror, "DAT_" + s)));
    twins.bind(id).exec();
    QList<int> keys;
    while (twins.next())
        keys.append(twins.value(0).toInt());
    for (int twin : keys)
        DeleteBankLedger(db, mirror, twin, kind.ledgerType);
    DeleteBankLedger(db, db.databaseName(), id, kind.ledgerType);
    MirrorRemove(db, NoteMirror(kind), id);
    db.exec(QStringLiteral("DELETE FROM %1_DTA WHERE COD_%1 = ?").arg(s), {id});
    db.exec(QStringLiteral("DELETE FROM DAT_%1 WHERE ID_%1 = ?").arg(s), {id});
}

// The concepts' amounts are read from the stored lines under `lineKey`, given apart because a new
// note has no key yet, so the lines must be in the database before this call. The note itself must
// still be unposted: its post writes the entry's key, and FinishBankEntry comes after.
BankEntry PostBankNoteEntry(data::Connection& db, const BankNoteKind& kind, data::Dataset& note,
                            int lineKey) {
    const QString s = kind.suffix;
    auto column = [&](const char* prefix) { return QString::fromLatin1(prefix) + s; };
    const BankAccountRow bank = ReadBankAccount(db, note.field("COD_CBN").asInt());
    const SettingAccount ledgerAccount = BankLedgerAccount(bank.ledger);
    const bool foreign = bank.foreign();
    const QString detail = QStringLiteral("Notas de %1 de la Cta. de Banco:%2 de Numero:%3")
                               .arg(kind.name, bank.name, bank.number);

    const Money total = note.field(column("TOT_")).asMoney();
    const double rate = note.field(column("TDC2_")).asDouble();
    const QDate date = note.field(column("FCH_")).asDate();
    // A new note has no key for its tag yet.
    const bool stored = note.state() == data::DatasetState::Edit;
    const QString tag = kind.tag(QString::number(stored ? note.field(column("ID_")).asInt() : 0));
    JournalEntry entry = BankDocumentEntry(note, tag, date, detail);
    // The bank's line is the note's total exactly; every line at the note's one rate.
    if (kind.bankDebited)
        entry.add(ledgerAccount, total, Money(), rate, foreign).keepExact();
    else
        entry.add(ledgerAccount, Money(), total, rate, foreign).keepExact();
    // One line per ledger account of the concepts used.
    const QString c = kind.conceptSuffix;
    // Concepts that share a ledger account are merged: 300.00 and 200.00 on the same account give
    // one line of 500.00. The total posted for the bank is balanced by these sums.
    data::Command shares(
        db, QStringLiteral("SELECT DAT_%2.COD_CTC, SUM(%1_DTA.MNT_%1) FROM %1_DTA JOIN DAT_%2 ON "
                           "DAT_%2.ID_%2 = %1_DTA.COD_%2 WHERE %1_DTA.COD_%1 = ? GROUP BY "
                           "DAT_%2.COD_CTC ORDER BY DAT_%2.COD_CTC")
                .arg(s, c));
    shares.bind(lineKey).exec();
    while (shares.next()) {
        const Money share = Money::parse(shares.value(1).toString());
        const SettingAccount conceptAccount{
            shares.value(0).toInt(), QStringLiteral("la Cuenta del Catalogo de cada Concepto")};
        if (kind.bankDebited)
            entry.add(conceptAccount, Money(), share, rate, foreign);
        else
            entry.add(conceptAccount, share, Money(), rate, foreign);
    }
    // The tag of an edited note already has its key, while that of a new one was made with 0;
    // `stored` passes this on as `tagged`, so FinishBankEntry rewrites only the latter.
    return PostBankEntryBeforeHeader(db, entry, note, stored);
}

// Runs once the note has its key `id`, which serves as both the document and the reference of the
// ledger row. `state` is passed in because the note's own state may have changed with its post.
void MirrorBankNote(data::Connection& db, const BankNoteKind& kind, data::Dataset& note, int id,
                    data::DatasetState state) {
    auto column = [&](const char* prefix) { return QString::fromLatin1(prefix) + kind.suffix; };
    const Money total = note.field(column("TOT_")).asMoney();
    const QDate date = note.field(column("FCH_")).asDate();
    // Month, day and year without leading zeros: the fifth of March 2020 reads 3-5-2020.
    QString text = QStringLiteral("Nota de %1, Fecha: %2-%3-%4")
                       .arg(kind.name)
                       .arg(date.month())
                       .arg(date.day())
                       .arg(date.year());
    if (kind.fiscalNumber)
        text += QStringLiteral(" y NCF: ") + note.field("NCF_NDB").asString();
    text += QStringLiteral(" y Monto Total: ") + GeneralNumber(total);
    // The bank ledger's sides are the reverse of the journal's: money coming into the account is a
    // credit here. A credit note of 500.00 debits the bank in the entry but is written as a credit
    // of 500.00 in the bank ledger, as a transfer's receiving accounts are.
    const Money debit = kind.bankDebited ? Money() : total;
    const Money credit = kind.bankDebited ? total : Money();
    MirrorWithBankLedger(db, NoteMirror(kind),
                         {.account = note.field("COD_CBN").asInt(),
                          .date = date,
                          .document = id,
                          .type = kind.ledgerType,
                          .reference = id,
                          .debit = debit,
                          .credit = credit,
                          .description = text},
                         state);
}

void DeleteBankNote(data::Connection& db, const BankNoteKind& kind, int id, int entry) {
    RemoveJournalEntry(db, entry);
    // Its ledger rows, its twin with the twin's lines, its lines and itself.
    RemoveBankNote(db, kind, id);
}

// Writes the number without trailing zeros: 1250.50 gives 1250.5 and 1000.00 gives 1000. Fifteen
// significant digits hide the binary remainder that seventeen would show, such as
// 0.10000000000000001 for 0.1. A value that needs an exponent even at seventeen digits, such as
// 1e17, is written with four fixed decimals.
QString GeneralNumber(Money value) {
    return QString::number(value.toDouble(), 'g', 17).contains(QLatin1Char('e'))
               ? QString::number(value.toDouble(), 'f', 4)
               : QString::number(value.toDouble(), 'g', 15);
}

// No line tables: the amounts of a card deposit stand in its header, and their split is kept by
// the invoice that PostCardDeposit saves.
const DocumentMirror CardDepositMirror{
    QStringLiteral("DAT_DPT"),
    QStringLiteral("ID_DPT"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN"),
     key("COD_PVD", "DAT_PVD", "ID_PVD")},
    {},
};

// Saves a purchase invoice with its entry, then a system deposit of the net with its ledger rows,
// and last sets the entry and currency in `dpt`, which the caller still has to post. On an edit
// the invoice and the deposit of the earlier save are found through the entry's key and updated.
void PostCardDeposit(data::Connection& db, data::Dataset& dpt) {
    // Taken before anything is saved: this old key is the link to both the earlier invoice and the
    // earlier system deposit.
    const int storedEntry = dpt.field("COD_DRO").asInt();
    const int storedInvoice = CardDepositInvoice(db, storedEntry);
    const bool newInvoice = storedInvoice == 0;

    const BankAccountRow bank = ReadBankAccount(db, dpt.field("COD_CBN").asInt());
    const int bankLedger = bank.ledger;
    const int currency = bank.currency;
    const bool foreign = bank.foreign();
    const ParameterRow pmt = ParameterRow::only(db, {"CCG_CTC", "IMP3_CTC"});
    const int cash = pmt.account("CCG_CTC");
    const int taxAccount = pmt.account("IMP3_CTC");
    const int supplier = dpt.field("COD_PVD").asInt();
    const KeptRow company(db, SupplierMaster(), supplier);
    const QVariant supplierAccount = company.value("COD_CTC");
    const QString supplierName = company.value("NOM_PVD").toString();

    const Money gross = dpt.field("MNT_DPT").asMoney();
    const Money charges = dpt.field("DYC_DPT").asMoney();
    const Money tax = dpt.field("IMP_DPT").asMoney();
    // With a gross of 1000.00, charges of 30.00 and tax of 5.40 the net is 964.60. The entry
    // credits the general cash with 1000.00 and debits the bank with 964.60, the supplier's
    // account with 30.00 and the tax account with 5.40, so it balances.
    const Money net = gross - charges - tax;
    const double rate = dpt.field("TDC2_DPT").asDouble();
    const QDate date = dpt.field("FCH_DPT").asDate();
    const QString ncf = dpt.field("NCF_DPT").asString().trimmed();

    // The invoice: a paid cash invoice of the system, credited to the general cash.
    const struct {
        int account;
        Money value;
    } lines[] = {{bankLedger, net}, {supplierAccount.toInt(), charges}, {taxAccount, tax}};
    // Its expense class: the lowest of the first line whose account has one.
    int expenseClass = 0;
    {
        data::Command classes(db, QStringLiteral("SELECT COD_CTC, MIN(COD_CGC) FROM CGC_DTA WHERE "
                                                 "COD_CTC IN (?, ?, ?) AND COD_CGC > 0 GROUP BY "
                                                 "COD_CTC"));
        for (const auto& line : lines)
            classes.bind(line.account);
        classes.exec();
        // The query returns its accounts in no useful order, so the classes are put in a hash and
        // looked up in the order of `lines`: bank, supplier, tax. An account without a class
        // yields 0 and the next is tried; with none the invoice keeps 0.
        QHash<int, int> classOf;
        while (classes.next())
            classOf.insert(classes.value(0).toInt(), classes.value(1).toInt());
        for (const auto& line : lines)
            if (expenseClass == 0)
                expenseClass = classOf.value(line.account);
    }
    data::Dataset fdc(db);
    fdc.openTable(QStringLiteral("DAT_FDC"), {.filter = QStringLiteral("ID_FDC = ?"),
                                              .params = {storedInvoice},
                                              .firstPageWhenNeeded = newInvoice});
    // A new invoice was opened with the filter on key 0 and finds no row, so it is appended.
    if (!newInvoice && !fdc.isEmpty()) {
        fdc.edit();
    } else {
        fdc.append();
        // These defaults are set on a new invoice only. An edited one keeps its stored values,
        // above all COD_DRO, which ties it to its entry.
        for (const char* zero : {"IDC_DOC", "COD_DRO", "COD_EPT", "DOC_TPG", "COD_CTC"})
            fdc.setValue(QString::fromLatin1(zero), 0);
        fdc.setValue("NCF2_FDC", QString());
        fdc.setValue("COD_CND", 1);
        fdc.setValue("COD_CLF", 2);
        fdc.setValue("COD_ORG", 1);
        fdc.setValue("COD_TPG", 2);
        fdc.setValue("SIS_FDC", 1);
    }
    fdc.setValue("FCH_FDC", date);
    fdc.setValue("COD_PVD", supplier);
    fdc.setValue("NFAC_FDC", dpt.field("NFAC_DPT").asInt());
    fdc.setValue("NCF_FDC", ncf);
    fdc.setValue("COD_MND", currency);
    // The invoice counts the charges alone as subtotal and total; the tax stands apart in
    // IMP2_FDC. In the example above that is 30.00 and 5.40, while gross and net appear only in
    // the entry and the deposit.
    fdc.setValue("STOT_FDC", charges);
    fdc.setValue("IMP_FDC", Money());
    fdc.setValue("COD_TIMP", 0);
    fdc.setValue("IMP2_FDC", tax);
    fdc.setValue("TDC_FDC", dpt.field("TDC_DPT").asDouble());
    fdc.setValue("TDC2_FDC", rate);
    fdc.setValue("TOT_FDC", charges);
    fdc.setValue("NOT_FDC", dpt.field("NOT_DPT").asString());
    fdc.setValue("COD_CGC", expenseClass);

    PurchaseInvoiceSave save;
    // The same values as COD_CND and COD_TPG of a new invoice above; the pairs have to be kept
    // equal.
    save.openingTerms = 1;
    save.openingPaymentType = 2;
    save.supplierName = supplierName;
    if (!newInvoice)
        save.entryDetail =
            QStringLiteral("Registro Deposito de Tarjetas con el Numero de Comprobante Fiscal: ") +
            ncf;
    // Both callbacks capture locals by reference, so they may run only while this function is
    // active, as they do inside SavePurchaseInvoice.
    save.saveLines = [&](int invoice, bool isNew) {
        // A new invoice has no lines to replace.
        if (!isNew)
            db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ?"), {invoice});
        // Nine values for the three groups of the statement, each in the order invoice, account,
        // amount. Another element in `lines` would need another group here and another placeholder
        // in the expense class query.
        QVariantList values;
        for (const auto& line : lines)
            values << invoice << line.account << QVariant::fromValue(line.value);
        db.exec(QStringLiteral("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC, COD_EDM) VALUES "
                               "(?, ?, ?, 0), (?, ?, ?, 0), (?, ?, ?, 0)"),
                values);
    };
    // The card company's deposit settles the gross: the general cash gives
    // it, the bank takes the net and the invoice's charges and ITBIS the rest.
    save.entryLines = [&](JournalEntry& entry) {
        entry.add(ParameterAccount("CCG_CTC", cash), Money(), gross, rate, foreign);
        // The bank's line is the net exactly; a remainder lands off it.
        entry.add(BankLedgerAccount(bankLedger), net, Money(), rate, foreign).keepExact();
        entry.add(
            SettingAccount{supplierAccount.toInt(), QStringLiteral("la Cuenta del Proveedor")},
            charges, Money(), rate, foreign);
        entry.add(ParameterAccount("IMP3_CTC", taxAccount), tax, Money(), rate, foreign);
    };
    SavePurchaseInvoice(db, fdc, save);
    // Its entry goes first (its lines are given), so the invoice's post stored it.
    const int dro = fdc.field("COD_DRO").asInt();

    // The system deposit of the net, written whole.
    int deposit = SystemDepositOf(db, storedEntry);
    // The deposit was looked up by the old entry key and not by `dro`, since its row still names
    // the entry of the earlier save until the update below.
    const bool newDeposit = deposit == 0;
    // One list serves both statements, so its order must match the placeholders of the insert and
    // of the update alike; the update takes the deposit's key as one value more.
    const QVariantList values{
        date, dpt.field("COD_CBN").asInt(), dpt.field("NDPO_DPT").asInt(),   cash,
        dro,  QVariant::fromValue(net),     dpt.field("TDC_DPT").asDouble(), rate};
    if (newDeposit) {
        data::Command insert(db, QStringLiteral("INSERT INTO DAT_DPO (IDC_DOC, COD_TIP, CCT_DPO, "
                                                "SIS_DPO, FCH_DPO, COD_CBN, NUM_DPO, COD_CTC, "
                                                "COD_DRO, MNT_DPO, TDC_DPO, TDC2_DPO) VALUES (0, "
                                                "2, '', 1, ?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.bindAll(values).exec();
        deposit = int(insert.lastInsertId());
    } else {
        db.exec(
            QStringLiteral("UPDATE DAT_DPO SET FCH_DPO = ?, COD_CBN = ?, NUM_DPO = ?, COD_CTC = "
                           "?, COD_DRO = ?, MNT_DPO = ?, TDC_DPO = ?, TDC2_DPO = ? WHERE "
                           "ID_DPO = ?"),
            QVariantList(values) << deposit);
    }
    // The net is money coming into the account, hence a credit. The row is filed under the system
    // deposit's key, not the card deposit's.
    PostDeposit(db,
                {.account = dpt.field("COD_CBN").asInt(),
                 .date = date,
                 .document = deposit,
                 .type = DepositLedgerType,
                 .reference = dpt.field("NDPO_DPT").asInt(),
                 .credit = net,
                 .description = QStringLiteral("Registo de Depositos por Tarjetas Cr: ")},
                newDeposit ? data::DatasetState::Insert : data::DatasetState::Edit);

    // The card deposit, not posted yet, takes its entry and currency with its post.
    if (dro != storedEntry)
        dpt.setValue("COD_DRO", dro);
    // The currency is the bank account's, whatever the row held before.
    if (dpt.field("COD_MND").asInt() != currency)
        dpt.setValue("COD_MND", currency);
}

// Apart from PostCardDeposit because that one runs before the card deposit is posted, when a new
// row has no key to mirror by.
int MirrorCardDeposit(data::Connection& db, int id, data::DatasetState state) {
    return MirrorSave(db, CardDepositMirror, id, state, true);
}

void RemoveCardDeposit(data::Connection& db, int id, int entry) {
    // Both are found through the entry's key on their own rows, so they are looked up before the
    // first removal. Deleting the invoice takes the entry with it; without an invoice the entry is
    // removed by itself.
    const int invoice = CardDepositInvoice(db, entry);
    const int deposit = SystemDepositOf(db, entry);
    // The invoice with its entry, lines and twins.
    if (invoice > 0)
        DeletePurchaseInvoice(db, invoice);
    else
        RemoveJournalEntry(db, entry);
    RemoveDeposit(db, deposit);
    MirrorRemove(db, CardDepositMirror, id, true);
    db.exec(QStringLiteral("DELETE FROM DAT_DPT WHERE ID_DPT = ?"), {id});
}

const DocumentMirror LoanMirror{
    QStringLiteral("DAT_PBC"),
    QStringLiteral("ID_PBC"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_CBN"), QStringLiteral("DAT_CBN"), QString(), QStringLiteral("ID_CBN")}},
    {},
};

int LoanAccount(data::Connection& db, int type) {
    return LoanParameter(db, type).id;
}

// Type 1 uses PBC1_CTC and every other value PBC2_CTC. PostLoanPayment makes the same choice by
// itself, so a change here has to be made there too.
SettingAccount LoanParameter(data::Connection& db, int type) {
    return ReadParameterAccount(db, type == 1 ? "PBC1_CTC" : "PBC2_CTC");
}

QString LoanState(data::Connection& db, int loan, Money amount) {
    const Money paid = Money::parse(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(MNT_PDP), 0) FROM DAT_PDP WHERE COD_PBC = ?"),
                  {loan})
            .toString());
    return amount - paid > Money() ? QStringLiteral("PP") : QStringLiteral("PG");
}

// Works the state out again from the stored payments, so it must run after they have changed. A
// loan that no longer exists is passed over without an error.
void UpdateLoanState(data::Connection& db, int loan) {
    data::Command row(db, QStringLiteral("SELECT MNT_PBC, IDC_DOC FROM DAT_PBC WHERE ID_PBC = ?"));
    row.bind(loan).exec();
    if (!row.next())
        return;
    SetLoanState(db, loan, row.value(1).toInt(),
                 LoanState(db, loan, Money::parse(row.value(0).toString())));
}

void SetLoanState(data::Connection& db, int loan, int twin, const QString& state) {
    db.exec(QStringLiteral("UPDATE DAT_PBC SET EST_PBC = ? WHERE ID_PBC = ?"), {state, loan});
    // `twin` is the key of the loan's row in the mirror, which the loan keeps in IDC_DOC; with 0,
    // or without a mirror database, there is no second row to update.
    if (twin != 0 && !db.mirrorDatabaseName().isEmpty())
        db.exec(QStringLiteral("UPDATE %1 SET EST_PBC = ? WHERE ID_PBC = ?")
                    .arg(data::Connection::qualified(db.mirrorDatabaseName(),
                                                     QStringLiteral("DAT_PBC"))),
                {state, twin});
}

// The loan must be posted already, since the tag takes its key at once and PostBankDocumentEntry
// reopens the row to store a new entry's key. The entry debits the bank and credits the loan
// account; the bank ledger shows the same amount as a credit, its side for money coming in.
void PostLoanEntry(data::Connection& db, data::Dataset& pbc, int id) {
    const BankAccountPosting bank = ReadBankAccountPosting(db, pbc.field("COD_CBN").asInt());
    const SettingAccount ledgerAccount = bank.ledger;
    const bool foreign = bank.foreign;
    const SettingAccount loanAccount = LoanParameter(db, pbc.field("COD_TIP").asInt());

    const Money amount = pbc.field("MNT_PBC").asMoney();
    const double rate = pbc.field("TDC2_PBC").asDouble();
    const QDate date = pbc.field("FCH_PBC").asDate();
    const QString number = pbc.field("NUM_PBC").asString();
    const QString detail = QStringLiteral("Prestamo No.:") + number +
                           QStringLiteral(", de Fecha:") + data::formatDate(date) +
                           QStringLiteral(", de Monto:") + amount.format();
    const QString tag = JournalTag::BankLoan(QString::number(id));
    JournalEntry entry = BankDocumentEntry(pbc, tag, date, detail);
    entry.add(ledgerAccount, amount, Money(), rate, foreign)
        .keepExact()
        .add(loanAccount, Money(), amount, rate, foreign);
    PostBankDocumentEntry(db, entry, pbc);
    PostBankLedger(db, db.databaseName(), pbc.field("COD_CBN").asInt(), date, id, LoanLedgerType,
                   id, Money(), amount,
                   QStringLiteral("Registo de Prestamo: No.:") + number + QStringLiteral(", ") +
                       pbc.field("NTS_PBC").asString());
}

void MirrorLoan(data::Connection& db, data::Dataset& pbc, int id, data::DatasetState state) {
    // Without a twin there is no document in the mirror for a ledger row to belong to.
    const int twin = MirrorSave(db, LoanMirror, id, state);
    if (twin == 0)
        return;
    // The twin's row carries the twin's account and key, and the own key as reference.
    const QString mirror = db.mirrorDatabaseName();
    // The account's key is looked up in the mirror because ours may belong to a different account
    // there.
    PostBankLedger(db, mirror,
                   MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), pbc.field("COD_CBN").asInt(),
                                QStringLiteral("ID_CBN")),
                   pbc.field("FCH_PBC").asDate(), twin, LoanLedgerType, id, Money(),
                   pbc.field("MNT_PBC").asMoney(),
                   QStringLiteral("Registo de Prestamo: No.:") + pbc.field("NUM_PBC").asString() +
                       QStringLiteral(", ") + pbc.field("NTS_PBC").asString());
}

// The loan's own DAT_PBC row is left to the caller. The twin's key is passed in, so its ledger
// rows can go before MirrorRemove takes the twin.
void RemoveLoan(data::Connection& db, int id, int twin, int entry) {
    DeleteBankLedger(db, db.databaseName(), id, LoanLedgerType);
    if (twin != 0)
        DeleteBankLedger(db, db.mirrorDatabaseName(), twin, LoanLedgerType);
    RemoveJournalEntry(db, entry);
    MirrorRemove(db, LoanMirror, id);
}

const DocumentMirror LoanPaymentMirror{
    QStringLiteral("DAT_PDP"), QStringLiteral("ID_PDP"), PaymentKeys(true), {}};

// FOR UPDATE keeps the loan's row locked until the transaction ends, so this belongs inside one.
// `exceptPayment` leaves out the payment being edited: on a loan of 10000.00 with payments of
// 3000.00 and 2000.00, editing the first gives 8000.00, the most it may become. A new payment
// passes 0 and leaves none out.
Money LoanBalance(data::Connection& db, int loan, int exceptPayment) {
    data::Command row(db,
                      QStringLiteral("SELECT MNT_PBC FROM DAT_PBC WHERE ID_PBC = ? FOR UPDATE"));
    row.bind(loan).exec();
    if (!row.next())
        throw data::DataError(QStringLiteral("El Prestamo con el ID: %1 ya no existe").arg(loan));
    const Money amount = Money::parse(row.value(0).toString());
    const Money paid = Money::parse(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(MNT_PDP), 0) FROM DAT_PDP WHERE COD_PBC = ? "
                                 "AND ID_PDP <> ?"),
                  {loan, exceptPayment})
            .toString());
    return amount - paid;
}

QString LoanBalanceExceededMessage(const Money& balance) {
    return QStringLiteral("El Monto no puede ser mayor que el Balance del Prestamo: ") +
           balance.format();
}

// Checks the payment against the balance, posts its entry, posts the payment itself, mirrors it
// and sets the loan's state; it returns the entry's key. `pdp` must be in insert or edit state,
// and the call inside a transaction.
int PostLoanPayment(data::Connection& db, data::Dataset& pdp) {
    // Kept now because the post below ends the insert or edit state, while the twin is saved after
    // it and still needs to know which it was.
    const data::DatasetState state = pdp.state();
    pdp.setValue("TOT_PDP", pdp.field("MNT_PDP").asMoney() + pdp.field("INT_PDP").asMoney() +
                                pdp.field("OCF_PDP").asMoney());
    const int loan = pdp.field("COD_PBC").asInt();
    // Another user's payment of the loan may have been saved since the check
    // before the question or the check dialog: what is owed is read again
    // with the loan locked, so two payments never take more than it owes.
    LockNamedMasters(db, pdp);
    const Money owed =
        LoanBalance(db, loan, state == data::DatasetState::Edit ? pdp.field("ID_PDP").asInt() : 0);
    // Only the principal is compared: with 2500.00 owed, 2500.00 of principal and 150.00 of
    // interest is accepted, while 2500.01 of principal is refused. The exception leaves before
    // anything is posted.
    if (pdp.field("MNT_PDP").asMoney() > owed)
        throw LoanBalanceExceeded(owed);
    // A loan without a bank still has its type; the loan's twin and the
    // payment's bank account's currency come with it.
    data::Command read(db, QStringLiteral("SELECT P.COD_TIP, COALESCE(B.NOM_BAN, ''), P.NUM_PBC, "
                                          "P.IDC_DOC, C.COD_MND FROM DAT_PBC P LEFT JOIN DAT_BAN "
                                          "B ON B.ID_BAN = P.COD_BAN LEFT JOIN DAT_CBN C ON "
                                          "C.ID_CBN = ? WHERE P.ID_PBC = ?"));
    // The bank account is bound first because its placeholder stands in the join, ahead of the
    // WHERE.
    read.bind(pdp.field("COD_CBN").asInt()).bind(loan).exec();
    const bool found = read.next();
    const int loanType = found ? read.value(0).toInt() : 0;
    const QString bankName = found ? read.value(1).toString() : QString();
    const QString number = found ? read.value(2).toString() : QString();
    const int loanTwin = found ? read.value(3).toInt() : 0;
    // Without a bank account the joined currency is null and reads as 0, so the payment is not
    // foreign.
    const bool foreign = found && read.value(4).toInt() != 0;

    const int payType = pdp.field("COD_TPG").asInt();
    const bool byCheck = payType == 4;
    // A payment that was made by check before would otherwise keep naming the check's bank
    // account.
    if (!byCheck)
        pdp.setValue("DOC_TPG", 0);
    // Types 1 to 3 are paid from an account of the parameter row. Type 4 takes the ledger account
    // of the check's bank account, named in DOC_TPG. For another type COD_CTC stays as the row has
    // it.
    const char* cashColumn = payType == 1   ? "CCC_CTC"
                             : payType == 2 ? "CCG_CTC"
                             : payType == 3 ? "CPE_CTC"
                                            : nullptr;
    const ParameterRow pmt = ParameterRow::only(
        db, {"CCC_CTC", "CCG_CTC", "CPE_CTC", "GFN_CTC", "PBC1_CTC", "PBC2_CTC"});
    if (cashColumn)
        pdp.setValue("COD_CTC", pmt.account(cashColumn));
    else if (byCheck)
        pdp.setValue("COD_CTC",
                     db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                               {pdp.field("DOC_TPG").asInt()})
                         .toInt());

    // The entry first, so that the payment's post stores its key; a new
    // payment's key reaches the entry's tag after the post.
    const char* loanColumn = loanType == 1 ? "PBC1_CTC" : "PBC2_CTC";
    const int expenses = pmt.account("GFN_CTC");
    const double rate = pdp.field("TDC2_PDP").asDouble();
    const Money charges = pdp.field("INT_PDP").asMoney() + pdp.field("OCF_PDP").asMoney();
    const QDate date = pdp.field("FCH_PDP").asDate();
    const bool stored = state == data::DatasetState::Edit;
    const QString detail = QStringLiteral("Pago de Prestamo del Banco: ") + bankName +
                           QStringLiteral(" y de Numero: ") + number;
    JournalEntry entry = BankDocumentEntry(
        pdp, JournalTag::LoanPayment(QString::number(stored ? pdp.field("ID_PDP").asInt() : 0)),
        date, detail);
    const int paidFrom = pdp.field("COD_CTC").asInt();
    // With a principal of 2500.00, interest of 120.00 and other charges of 30.00, the paying
    // account is credited with 2650.00, the loan account debited with 2500.00 and the expenses
    // with 150.00. The paying account's line is kept exact, so that it agrees with the payment's
    // total.
    entry
        .add(cashColumn ? ParameterAccount(cashColumn, paidFrom) : BankLedgerAccount(paidFrom),
             Money(), pdp.field("TOT_PDP").asMoney(), rate, foreign)
        .keepExact()
        .add(ParameterAccount(loanColumn, pmt.account(loanColumn)), pdp.field("MNT_PDP").asMoney(),
             Money(), rate, foreign);
    // A payment of principal alone gets no expense line, and the entry already balances without
    // it.
    if (!charges.isZero())
        entry.add(ParameterAccount("GFN_CTC", expenses), charges, Money(), rate, foreign);
    const BankEntry posted = PostBankEntryBeforeHeader(db, entry, pdp, stored);
    pdp.post();
    const int id = pdp.field("ID_PDP").asInt();
    FinishBankEntry(db, posted, JournalTag::LoanPayment(QString::number(id)));
    // A payment no longer made by check loses its check, lines, ledger rows
    // and twins; a new entry has none.
    if (!byCheck && !posted.isNew)
        RemoveChecksOfEntry(db, posted.id);
    MirrorSave(db, byCheck ? LoanPaymentMirror : CashPaymentMirror, id, state);
    // What the loan owes now, read above under its lock, less this payment.
    SetLoanState(db, loan, loanTwin,
                 owed - pdp.field("MNT_PDP").asMoney() > Money() ? QStringLiteral("PP")
                                                                 : QStringLiteral("PG"));
    return posted.id;
}

// Gives the lowest key when several invoices share the entry, and 0 when there is none. A new
// invoice starts with COD_DRO 0, so looking up entry 0 could match one that has nothing to do with
// the deposit.
int CardDepositInvoice(data::Connection& db, int entry) {
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE COD_DRO = ? ORDER BY ID_FDC "
                               "LIMIT 1"),
                {entry})
        .toInt();
}

// Supplies the transaction in which the loan's lock has to last from the balance check to the new
// state.
void SaveLoanPayment(data::Connection& db, data::Dataset& pdp) {
    data::Transaction::retrying(db, [&] { return PostLoanPayment(db, pdp); });
}

// The twin goes while the payment still exists. The state is worked out after the delete, since it
// sums the payments that are left: a loan of 1000.00 settled by this payment alone goes back from
// PG to PP.
void RemoveLoanPayment(data::Connection& db, int payment, int loan) {
    MirrorRemove(db, LoanPaymentMirror, payment);
    // The loan owes again what this payment paid.
    db.exec(QStringLiteral("DELETE FROM DAT_PDP WHERE ID_PDP = ?"), {payment});
    UpdateLoanState(db, loan);
}

// The checks are found through the entry, so they go before it. All keys are passed in, as the
// payment's row is gone by the end.
void DeleteLoanPayment(data::Connection& db, int payment, int loan, int entry) {
    RemoveChecksOfEntry(db, entry);
    RemoveJournalEntry(db, entry);
    RemoveLoanPayment(db, payment, loan);
}

// The same split as the debits of PostLoanPayment, so the check's lines add up to principal,
// interest and other charges. The amounts come from the dataset, so the payment need not be saved
// yet.
std::vector<CheckLine> LoanPaymentCheckLines(data::Connection& db, data::Dataset& pdp) {
    const int loanType = db.scalar(QStringLiteral("SELECT COD_TIP FROM DAT_PBC WHERE ID_PBC = ?"),
                                   {pdp.field("COD_PBC").asInt()})
                             .toInt();
    std::vector<CheckLine> lines{{LoanAccount(db, loanType), pdp.field("MNT_PDP").asMoney()}};
    const Money charges = pdp.field("INT_PDP").asMoney() + pdp.field("OCF_PDP").asMoney();
    if (!charges.isZero())
        lines.push_back({ParameterRow::only(db, {"GFN_CTC"}).account("GFN_CTC"), charges});
    return lines;
}

} // namespace tallora::bank

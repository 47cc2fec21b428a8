#include "payables/returns/SupplierReturn.h"

#include "common/ParameterRow.h"
#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "payables/SupplierPayments.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/Posting.h"
#include "services/debts/SupplierDebt.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"
#include "services/stock/LedgerStock.h"

#include <QSet>

namespace tallora::payables {

using namespace tallora;
using data::Connection;
using data::Money;

namespace {

TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

// The accounts of the parameter row a return posts to besides the payables'.
struct ReturnAccounts {
    int dvp1 = 0, dvp2 = 0, imp2 = 0, imp3 = 0;
};

// The parameter columns a return posts with.
ParameterRow returnParameters(Connection& db) {
    return ParameterRow::only(db, PayablesParameters::Columns +
                                      QStringList{"DVP1_CTC", "DVP2_CTC", "IMP2_CTC", "IMP3_CTC"});
}

ReturnAccounts returnAccounts(const ParameterRow& q) {
    if (!q.found())
        return {};
    return {q.account("DVP1_CTC"), q.account("DVP2_CTC"), q.account("IMP2_CTC"),
            q.account("IMP3_CTC")};
}

// The accounts of a return's main line and of its ITBIS line, with the
// parameters that give them.
std::vector<SettingAccount> returnLineAccounts(const PayablesParameters& pmt,
                                               const ReturnAccounts& accounts,
                                               const ReturnAmounts& a) {
    const SettingAccount byOrigin = a.origin == 2 ? ParameterAccount("DVP2_CTC", accounts.dvp2)
                                                  : ParameterAccount("DVP1_CTC", accounts.dvp1);
    SettingAccount main = ParameterAccount("DPP_CTC", pmt.DPP_CTC);
    if (a.paymentType == 1)
        main = byOrigin;
    else if (a.paymentType == 2)
        // A cash invoice's return through general cash debits that cash; its
        // credit goes to the returns, or the entry would cancel itself.
        main = a.terms == 1 ? byOrigin : ParameterAccount("CCG_CTC", pmt.CCG_CTC);
    return {main, ParameterAccount("IMP2_CTC", accounts.imp2)};
}

std::vector<SettingAccount> returnLineAccounts(Connection& db, const ReturnAmounts& a) {
    const ParameterRow row = returnParameters(db);
    return returnLineAccounts(PayablesParameters::from(row), returnAccounts(row), a);
}

// The invoice a return is made against, locked for the save.
struct ReturnedInvoice {
    int terms = 0;
    int stockEntry = 0;
    // What its remark needs, with the balance still to be set.
    LockedInvoice locked;
};

ReturnedInvoice lockInvoice(Connection& db, int invoice) {
    data::Command q(db, QStringLiteral("SELECT COD_CND, COD_EPT, EST_FDC, IDC_DOC, COD_EDM FROM "
                                       "DAT_FDC WHERE ID_FDC = ? FOR UPDATE"));
    q.bind(invoice).exec();
    if (!q.next())
        throw data::DataError(QStringLiteral("La Factura de Gastos %1 no existe").arg(invoice));
    return {q.value(0).toInt(),
            q.value(1).toInt(),
            {invoice, q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(), Money()}};
}

// The articles return `id` has moves of in `database`, under book `book`.
QList<int> returnedArticles(Connection& db, const QString& database, int book, int id) {
    QList<int> articles;
    data::Command q(db, QStringLiteral("SELECT DISTINCT COD_ATR FROM %1 WHERE COD_CON = ? AND "
                                       "COD_TIP = ? AND COD_DOC = ?")
                            .arg(Connection::qualified(database, QStringLiteral("ATR_EXT"))));
    q.bindAll({book, stock::SupplierReturnMove, id}).exec();
    while (q.next())
        articles << q.value(0).toInt();
    return articles;
}

// Removes the return's stock moves in both databases; returns the articles
// they were of, per database.
std::pair<QList<int>, QList<int>> removeMoves(Connection& db, int book, int id) {
    const QString own = db.databaseName(), mirror = db.mirrorDatabaseName();
    auto articles =
        std::make_pair(returnedArticles(db, own, book, id), returnedArticles(db, mirror, book, id));
    for (const QString& database : {own, mirror})
        stock::DeleteMoves(db, database, book, stock::SupplierReturnMove, id);
    return articles;
}

// After the return's moves changed: the stock entry's cost rows again, and
// the average cost of every article the return had or has.
void recomputeCost(Connection& db, int stockEntry,
                   const std::pair<QList<int>, QList<int>>& touched) {
    // The articles' rows first, as every cost computation takes them, so a
    // return and an entry of one article compute one after the other.
    stock::LockArticles(db, touched.first);
    QList<int> twins;
    for (int article : touched.second)
        if (article > 0)
            twins << article;
    stock::LockArticles(db, twins, db.mirrorDatabaseName());
    if (stockEntry > 0)
        stock::SaveEntryStock(db, stockEntry, stockEntry);
    for (int article : QSet<int>(touched.first.begin(), touched.first.end()))
        stock::RefreshAverageCost(db, db.databaseName(), article);
    for (int article : QSet<int>(touched.second.begin(), touched.second.end()))
        if (article > 0)
            stock::RefreshAverageCost(db, db.mirrorDatabaseName(), article);
}

int stockEntryOf(Connection& db, int invoiceEntry) {
    if (invoiceEntry <= 0)
        return 0;
    return db.scalar(QStringLiteral("SELECT ID_EPT FROM DAT_EPT WHERE ID_EPT = ?"), {invoiceEntry})
        .toInt();
}

// The deposit type (DPO_TIP) of the deposit a return paid back by check writes.
constexpr int SystemDepositType = 2;

// The system deposit of a return paid back by check: its entry and bank
// account are the twins' in the mirror.
const DocumentMirror SystemDepositMirror{
    QStringLiteral("DAT_DPO"),
    QStringLiteral("ID_DPO"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_CBN", "DAT_CBN", "ID_CBN")},
    {},
};

// The system deposit a return wrote under journal entry `entry`, locked; 0
// when none (or no entry yet: rows under 0 are other unsaved documents').
int systemDepositOf(Connection& db, int entry) {
    if (entry < 1)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT ID_DPO FROM DAT_DPO WHERE COD_DRO = ? AND SIS_DPO = 1 "
                               "ORDER BY ID_DPO LIMIT 1 FOR UPDATE"),
                {entry})
        .toInt();
}

// Removes the system deposits of journal entry `entry` with their twins and
// their bank-ledger rows in both databases.
void removeSystemDeposits(Connection& db, int entry) {
    if (entry < 1)
        return;
    const QString mirror = db.mirrorDatabaseName();
    QList<int> deposits;
    {
        data::Command q(db, QStringLiteral("SELECT ID_DPO FROM DAT_DPO WHERE COD_DRO = ? AND "
                                           "SIS_DPO = 1 FOR UPDATE"));
        q.bind(entry).exec();
        while (q.next())
            deposits << q.value(0).toInt();
    }
    for (int deposit : deposits) {
        // The twins are found before any of them goes.
        QList<int> twins;
        {
            data::Command q(db, QStringLiteral("SELECT ID_DPO FROM %1 WHERE IDC_DOC = ?")
                                    .arg(Connection::qualified(mirror, QStringLiteral("DAT_DPO"))));
            q.bind(deposit).exec();
            while (q.next())
                twins << q.value(0).toInt();
        }
        for (int twin : twins)
            DeleteBankLedger(db, mirror, twin, ReturnLedgerType);
        DeleteBankLedger(db, db.databaseName(), deposit, ReturnLedgerType);
        MirrorRemove(db, SystemDepositMirror, deposit);
        db.exec(QStringLiteral("DELETE FROM DAT_DPO WHERE ID_DPO = ?"), {deposit});
    }
}

struct SystemDeposit {
    int entry = 0;       // the return's journal entry
    int bankAccount = 0; // DAT_CBN the supplier's check went into
    QDate date;
    Money amount;
    QString text;
};

// Writes (or rewrites) the system deposit of a return, its twin and its
// bank-ledger rows; `previousEntry` is the entry it was filed under before
// this save. The ledger rows are keyed by the deposit, as every deposit's are.
void postSystemDeposit(Connection& db, int previousEntry, const SystemDeposit& d) {
    int deposit = systemDepositOf(db, previousEntry);
    data::DatasetState state = data::DatasetState::Edit;
    if (deposit > 0) {
        const int stamp =
            db.scalar(QStringLiteral("SELECT COD_EDM FROM DAT_DPO WHERE ID_DPO = ?"), {deposit})
                .toInt();
        db.exec(QStringLiteral("UPDATE DAT_DPO SET COD_CBN = ?, COD_DRO = ?, FCH_DPO = ?, "
                               "MNT_DPO = ?, CCT_DPO = ?, COD_EDM = ? WHERE ID_DPO = ?"),
                {d.bankAccount, d.entry, d.date, QVariant::fromValue(d.amount), d.text,
                 data::NewChangeStamp(stamp), deposit});
    } else {
        state = data::DatasetState::Insert;
        data::Command insert(
            db, QStringLiteral("INSERT INTO DAT_DPO (IDC_DOC, COD_CBN, COD_DRO, COD_TIP, COD_CTC, "
                               "FCH_DPO, NUM_DPO, MNT_DPO, CCT_DPO, SIS_DPO, COD_EDM) "
                               "VALUES (0, ?, ?, ?, 0, ?, 0, ?, ?, 1, ?)"));
        insert
            .bindAll({d.bankAccount, d.entry, SystemDepositType, d.date,
                      QVariant::fromValue(d.amount), d.text, data::NewChangeStamp(0)})
            .exec();
        deposit = int(insert.lastInsertId());
    }
    const int twin = MirrorSave(db, SystemDepositMirror, deposit, state);
    PostBankLedger(db, db.databaseName(), d.bankAccount, d.date, deposit, ReturnLedgerType, 0,
                   Money(), d.amount, d.text);
    if (twin > 0) {
        const QString mirror = db.mirrorDatabaseName();
        PostBankLedger(db, mirror,
                       MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), d.bankAccount,
                                    QStringLiteral("ID_CBN")),
                       d.date, twin, ReturnLedgerType, 0, Money(), d.amount, d.text);
    }
}

} // namespace

const DocumentMirror SupplierReturnMirror{
    QStringLiteral("DAT_DVP"),
    QStringLiteral("ID_DVP"),
    {key("COD_DRO", "DAT_DRO", "ID_DRO"), key("COD_FDC", "DAT_FDC", "ID_FDC"),
     key("COD_PVD", "DAT_PVD", "ID_PVD"), key("COD_CTC", "DAT_CTC", "ID_CTC")},
    {{QStringLiteral("DVP_CTA"),
      QStringLiteral("COD_DVP"),
      {key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin}},
};

std::vector<ReturnAccountLine> ReturnAccountLines(Connection& db, const ReturnAmounts& a) {
    const std::vector<SettingAccount> accounts = returnLineAccounts(db, a);
    std::vector<ReturnAccountLine> lines{{accounts[0].id, a.total - a.tax}};
    if (a.tax > Money())
        lines.push_back({accounts[1].id, a.tax});
    return lines;
}

void RebuildReturnAccountLines(Connection& db, int workingKey, const ReturnAmounts& amounts) {
    if (workingKey >= 0)
        throw data::DataError(QStringLiteral("Las cuentas se rehacen solo en su copia de trabajo"));
    db.exec(QStringLiteral("DELETE FROM DVP_CTA WHERE COD_DVP = ?"), {workingKey});
    for (const ReturnAccountLine& line : ReturnAccountLines(db, amounts))
        db.exec(
            QStringLiteral("INSERT INTO DVP_CTA (COD_DVP, COD_CTC, VAL_CTC, COD_EDM) "
                           "VALUES (?, ?, ?, ?)"),
            {workingKey, line.account, QVariant::fromValue(line.value), data::NewChangeStamp(0)});
}

QString ReturnRefusal(data::Dataset& row, const ReturnShown& shown) {
    const auto fiscal = [&row](const char* column) {
        return row.field(QString::fromLatin1(column)).asString().remove(QLatin1Char(' ')).size() ==
               19;
    };
    if (shown.supplierName.trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar el Nombre del Proveedor");
    if (row.field("NFAC_DVP").asInt() <= 0)
        return QStringLiteral("Tiene que especificar el Numero de Factura");
    if (!fiscal("NCF_DVP") || !fiscal("NCF2_DVP"))
        return QStringLiteral("Tiene que introducir el Numero de Comprobante Fiscal");
    if (shown.paymentTypeText.trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar la Forma en que le Pagaron la Devolucion");
    if (row.field("STOT_DVP").asMoney() <= Money())
        return QStringLiteral("Tiene que introducir el Sub-Total");
    if (row.field("IMP_DVP").asMoney() < Money())
        return QStringLiteral("Tiene que introducir el ITBIS");
    if (shown.originText.trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar el Origen");
    if (shown.currencyText.trimmed().isEmpty())
        return QStringLiteral("Tiene que especificar la Moneda");
    if (shown.accountLines == 0)
        return QStringLiteral("Tiene que especificar las Cuentas a Registrar");
    if (shown.accountsTotal != row.field("TOT_DVP").asMoney())
        return QStringLiteral(
            "El total a acreditar y debitar es diferente al total,\n\rde la Factura de Gastos");
    return {};
}

int SaveSupplierReturn(Connection& db, data::Dataset& dvp, const SupplierReturnSave& save) {
    data::Transaction tx(db);
    const data::DatasetState state = dvp.state();
    const bool isNew = state == data::DatasetState::Insert;
    const ParameterRow parameters = returnParameters(db);
    const PayablesParameters pmt = PayablesParameters::from(parameters);
    const ReturnAccounts accounts = returnAccounts(parameters);
    const int invoice = dvp.field("COD_FDC").asInt();
    ReturnedInvoice fdc = lockInvoice(db, invoice);
    const bool credit = fdc.terms != 1;
    const QDate date = dvp.field("FCH_DVP").asDate();
    const Money total = dvp.field("TOT_DVP").asMoney();
    const Money withheld = dvp.field("IMP2_DVP").asMoney();
    const bool foreign = dvp.field("COD_MND").asInt() != 0;
    const double rate = dvp.field("TDC2_DVP").asDouble();
    const int origin = dvp.field("COD_ORG").asInt();
    const int storedEntry = isNew ? 0 : dvp.field("COD_DRO").asInt();

    // The return's earlier application is undone before the balance is read.
    std::vector<int> touched = RemoveApplications(db, storedEntry);
    int payable = 0;
    const Money applied = total - withheld;
    std::vector<LockedInvoice> locked;
    if (credit) {
        // The invoice's payable, locked, and what it owes: one statement.
        data::Command q(db, QStringLiteral("SELECT ID_CXP, %1 FROM FDC_CXP WHERE COD_FDC = ? "
                                           "FOR UPDATE")
                                .arg(::PayableBalance().sql));
        q.bind(invoice).exec();
        payable = q.next() ? q.value(0).toInt() : 0;
        if (payable <= 0 || applied > money(q.value(1)))
            throw PaymentRefused(AmountAboveDebtMessage);
        // The invoice's remark takes it as read here.
        fdc.locked.balance = money(q.value(1)) - applied;
        locked.push_back(fdc.locked);
        if (std::find(touched.begin(), touched.end(), invoice) == touched.end())
            touched.push_back(invoice);
    }

    // The account the return debits: how the cash invoice was paid, or the
    // payables of the invoice's origin.
    SettingAccount debited{dvp.field("COD_CTC").asInt(), QStringLiteral("la Cuenta a Debitar")};
    // The bank account the supplier's check went into (payment type 4).
    int bankAccount = 0;
    if (!credit) {
        const SettingAccount paid =
            PayAccount(db, pmt, dvp.field("COD_TPG").asInt(), dvp.field("DOC_TPG").asInt());
        if (paid.id != 0 || dvp.field("COD_TPG").asInt() != 0) {
            debited = paid;
            if (dvp.field("COD_TPG").asInt() == 4)
                bankAccount = dvp.field("DOC_TPG").asInt();
        }
    } else if (origin == 1) {
        debited = ParameterAccount("CXP1_CTC", pmt.CXP1_CTC);
    } else if (origin == 2) {
        debited = ParameterAccount("CXP2_CTC", pmt.CXP2_CTC);
    }
    dvp.setValue("COD_CTC", debited.id);
    dvp.setValue("COD_EDM", data::NewChangeStamp(dvp.field("COD_EDM").asInt()));

    const QString detail = QStringLiteral("Devolucion al Proveedor: ") + save.supplierName +
                           QStringLiteral(" ,y con el Numero de Comprobante Fiscal: ") +
                           dvp.field("NCF_DVP").asString();
    // What the entry debits the bank account: the money the bank ledger
    // shows coming in.
    Money deposited;
    // The entry of return `returnId` (0: not known yet, its tag completed
    // later) crediting the account lines filed under `linesKey`.
    auto postEntry = [&](int returnId, int linesKey) {
        const QString tag =
            JournalTag::SupplierReturn(returnId > 0 ? QString::number(returnId) : QString());
        JournalEntry entry = storedEntry > 0
                                 ? JournalEntry::replacing(storedEntry, tag, date, detail)
                                 : JournalEntry(tag, date, detail);
        entry.add(debited, total - withheld, Money(), rate, foreign);
        if (withheld > Money())
            entry.add(ParameterAccount("IMP3_CTC", accounts.imp3), withheld, Money(), rate,
                      foreign);
        // A line the parameters left without its account is named by the
        // parameter that gives it.
        std::vector<SettingAccount> unset = returnLineAccounts(
            pmt, accounts,
            {.paymentType = dvp.field("COD_TPG").asInt(), .origin = origin, .terms = fdc.terms});
        std::erase_if(unset, [](const SettingAccount& a) { return a.id != 0; });
        data::Command lines(db, QStringLiteral("SELECT COD_CTC, VAL_CTC FROM DVP_CTA WHERE "
                                               "COD_DVP = ?"));
        lines.bind(linesKey).exec();
        while (lines.next())
            entry.add(SettingAccount{lines.value(0).toInt(),
                                     unset.empty() ? QStringLiteral(
                                                         "la Cuenta de cada linea de la Devolucion")
                                                   : unset.front().setting},
                      Money(), money(lines.value(1)), rate, foreign);
        if (bankAccount > 0)
            deposited = entry.storedLines().front().debit;
        return entry.post(db);
    };

    // With the account lines readable where they wait, the entry goes first
    // and the row is written once, with its entry; a new return's entry has
    // its tag completed once the return has its key. Otherwise the row goes
    // first and takes its entry in a second write.
    const bool entryFirst = save.accountsKey != 0;
    int dro = 0;
    if (entryFirst) {
        dro = postEntry(isNew ? 0 : dvp.field("ID_DVP").asInt(), save.accountsKey);
        dvp.setValue("COD_DRO", dro);
    }
    dvp.post();
    const int id = dvp.field("ID_DVP").asInt();
    if (save.saveLines)
        save.saveLines(id, isNew);
    if (!entryFirst) {
        dro = postEntry(id, id);
    } else if (isNew) {
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::SupplierReturn(QString::number(id)), dro});
    }
    if (credit)
        db.exec(QStringLiteral("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                               "VALUES (?, ?, ?, ?, 0)"),
                {payable, dro, date, QVariant::fromValue(applied)});
    RemarkInvoices(db, pmt, touched, locked);

    if (!entryFirst) {
        // The row just posted is the dataset's current one (shown by its set
        // or not); asking whether the set is empty would read a page of it.
        if (dvp.field("ID_DVP").asInt() != id) {
            db.exec(QStringLiteral("UPDATE DAT_DVP SET COD_DRO = ? WHERE ID_DVP = ?"), {dro, id});
        } else {
            dvp.edit();
            dvp.setValue("COD_DRO", dro);
            dvp.post();
        }
    }
    // The entry's header goes before its applications, then the return.
    MirrorSave(db, PaymentEntryMirror, dro,
               storedEntry > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    MirrorSave(db, SupplierReturnMirror, id, state);
    if (bankAccount > 0)
        postSystemDeposit(
            db, storedEntry,
            {.entry = dro,
             .bankAccount = bankAccount,
             .date = date,
             .amount = deposited,
             .text = QStringLiteral("Devolucion al Proveedor: ") + save.supplierName});
    else
        removeSystemDeposits(db, storedEntry);

    // Stock: only what came in by a stock entry goes back out of stock. A
    // new return has no moves yet to take back (its key is new).
    const int stockEntry = stockEntryOf(db, fdc.stockEntry);
    std::pair<QList<int>, QList<int>> moved;
    const int book = isNew && stockEntry <= 0 ? 0 : stock::Book(db);
    if (!isNew)
        moved = removeMoves(db, book, id);
    if (stockEntry > 0) {
        QList<stock::Move> own, mirror;
        data::Command lines(db, QStringLiteral("SELECT DVP_DTA.COD_ATR, DVP_DTA.CNT_ATR, "
                                               "COALESCE(DAT_ATR.IDC_DOC, 0) FROM DVP_DTA LEFT "
                                               "JOIN DAT_ATR ON DAT_ATR.ID_ATR = DVP_DTA.COD_ATR "
                                               "WHERE DVP_DTA.COD_DVP = ?"));
        lines.bind(id).exec();
        while (lines.next()) {
            const int article = lines.value(0).toInt();
            const int twin = lines.value(2).toInt();
            const double quantity = lines.value(1).toDouble();
            own << stock::Move{article, quantity};
            moved.first << article;
            // An article without a twin has no row to stand for it there.
            if (twin > 0) {
                mirror << stock::Move{twin, quantity};
                moved.second << twin;
            }
        }
        stock::WriteMoves(db, db.databaseName(), book, stock::SupplierReturnMove, id, date, own);
        stock::WriteMoves(db, db.mirrorDatabaseName(), book, stock::SupplierReturnMove, id, date,
                          mirror);
    }
    recomputeCost(db, stockEntry, moved);
    tx.commit();
    return id;
}

void DeleteSupplierReturn(Connection& db, int id) {
    if (id <= 0)
        return;
    data::Transaction tx(db);
    data::Command row(db, QStringLiteral("SELECT COD_DRO, COD_FDC FROM DAT_DVP WHERE ID_DVP = ? "
                                         "FOR UPDATE"));
    row.bind(id).exec();
    if (!row.next())
        return;
    const int entry = row.value(0).toInt();
    const int invoice = row.value(1).toInt();
    const int stockEntry = stockEntryOf(
        db, db.scalar(QStringLiteral("SELECT COD_EPT FROM DAT_FDC WHERE ID_FDC = ?"), {invoice})
                .toInt());
    const std::vector<int> touched = RemoveApplications(db, entry);
    removeSystemDeposits(db, entry);
    RemoveJournalEntry(db, entry);
    const auto moved = removeMoves(db, stock::Book(db), id);
    MirrorRemove(db, SupplierReturnMirror, id);
    db.exec(QStringLiteral("DELETE FROM DVP_DTA WHERE COD_DVP = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM DVP_CTA WHERE COD_DVP = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM DAT_DVP WHERE ID_DVP = ?"), {id});
    RemarkInvoices(db, PayablesParameters::read(db), touched);
    recomputeCost(db, stockEntry, moved);
    tx.commit();
}

} // namespace tallora::payables

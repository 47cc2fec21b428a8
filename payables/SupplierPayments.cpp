/*
 * Turns a supplier payment or discount into journal lines and amounts applied to invoices, and
 * takes all of it back on a delete. A save undoes what an edited row had applied, reads the open
 * payables under lock, checks the amount, posts the entry, inserts the applications, re-marks the
 * invoices, then posts the row and copies entry and row to the mirror. The order matters: balances
 * are right only after the undo, and applications carry the key of the posted entry. The list of
 * touched invoices runs through the whole save, so one that only lost an application is re-marked
 * too. A refusal can come after the first writes, so the caller's transaction has to roll them
 * back.
 */
#include "payables/SupplierPayments.h"

#include "common/ChangeStamps.h"
#include "common/NamedMasters.h"
#include "common/ParameterRow.h"
#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/PaymentDocuments.h"
#include "services/debts/SupplierDebt.h"

#include <QSet>
#include <algorithm>

namespace tallora::payables {

using namespace tallora;
using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

// toStdString() encodes as UTF-8 and message() decodes the same way, so accented letters in the
// Spanish texts survive the trip through what().
PaymentRefused::PaymentRefused(const QString& message)
    : std::runtime_error(message.toStdString()) {}

namespace {

// A null reads as zero, so callers can compare and subtract without testing for it.
Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// Describes one reference of a mirrored row: the column, then the table and key column it points
// at.
TCampos Key(const char* column, const char* table, const char* key) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(key)};
}

QString MirrorTable(Connection& db, const char* table) {
    return Connection::qualified(db.mirrorDatabaseName(), QString::fromLatin1(table));
}

// An open payable of a supplier as the on-account payment applies it.
struct OpenPayable {
    int idCxp;
    int idFdc;
    // 1 debits the local payables account when a payment is applied; other values debit the
    // international one.
    int origin;
    Money balance;
    QString state;
    // IDC_DOC, the key of the invoice's row in the mirror database; not above 0 when it has none.
    int twin;
    // COD_EDM as read with the balance; RemarkInvoices derives the next stamp from it.
    int stamp;
    // Among the rows the lock took: a row that came to match between the
    // lock and the read is not held.
    bool held;
};

// Locks the payables of invoice `idFdc` (or of every credit invoice of
// supplier `idPvd` in 'PC' under `condition`), oldest invoice first, ties by
// key, and reads their balances.
std::vector<OpenPayable> LockPayables(Connection& db, const QString& where,
                                      const QVariantList& params) {
    // The rows are locked first: a locking read cannot carry the sums.
    Command lock(db, QStringLiteral("SELECT FDC_CXP.ID_CXP FROM FDC_CXP INNER JOIN DAT_FDC ON "
                                    "DAT_FDC.ID_FDC = FDC_CXP.COD_FDC WHERE ") +
                         where + QStringLiteral(" FOR UPDATE"));
    // Both queries take the same condition and the same parameters, so `where` may name only
    // DAT_FDC and FDC_CXP and must hold its placeholders in the order of `params`.
    lock.bindAll(params).exec();
    QSet<int> held;
    while (lock.next())
        held.insert(lock.value(0).toInt());
    // A payable of 100.00 with applications of 30.00 and 20.00 reads as 50.00. Without the
    // COALESCE, a payable with no applications would give a null difference, which MoneyOf would
    // turn into zero debt.
    Command q(db,
              QStringLiteral(
                  "SELECT FDC_CXP.ID_CXP, DAT_FDC.ID_FDC, DAT_FDC.COD_ORG, "
                  "FDC_CXP.MNT_CXP - COALESCE((SELECT SUM(CXP_ABN.MNT_ABN) FROM CXP_ABN "
                  "WHERE CXP_ABN.COD_CXP = FDC_CXP.ID_CXP), 0) AS BAL_CXP, "
                  "DAT_FDC.EST_FDC, DAT_FDC.IDC_DOC, DAT_FDC.COD_EDM "
                  "FROM FDC_CXP INNER JOIN DAT_FDC ON DAT_FDC.ID_FDC = FDC_CXP.COD_FDC WHERE ") +
                  where + QStringLiteral(" ORDER BY DAT_FDC.FCH_FDC, DAT_FDC.ID_FDC"));
    q.bindAll(params).exec();
    std::vector<OpenPayable> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                        MoneyOf(q.value(3)), q.value(4).toString(), q.value(5).toInt(),
                        q.value(6).toInt(), held.contains(q.value(0).toInt())});
    return rows;
}

// An amount decided on before the entry exists; it becomes one CXP_ABN row once the entry is
// posted and has a key.
struct Application {
    int idCxp;
    Money amount;
};

// The invoices of `rows` held by their lock, as their remark takes them once
// `applications` are in (an invoice has one payable).
std::vector<LockedInvoice> AsLocked(const std::vector<OpenPayable>& rows,
                                    const std::vector<Application>& applications) {
    std::vector<LockedInvoice> locked;
    for (const OpenPayable& row : rows) {
        // A row that is not held is left out, so RemarkInvoices finds no match for it and reads it
        // again with a lock of its own.
        if (!row.held)
            continue;
        // The balance was read before the save's applications were inserted, so they are taken off
        // here: 100.00 with 40.00 applied leaves 60.00 and the invoice stays 'PC'; with 100.00
        // applied it leaves 0.00 and becomes 'PG'.
        Money balance = row.balance;
        for (const Application& a : applications)
            if (a.idCxp == row.idCxp)
                balance -= a.amount;
        locked.push_back({row.idFdc, row.state, row.twin, row.stamp, balance});
    }
    return locked;
}

void InsertApplication(Connection& db, int idCxp, int entry, const QDate& date, Money amount) {
    Command(db, QStringLiteral("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                               "VALUES (?, ?, ?, ?, 0)"))
        .bind(idCxp)
        .bind(entry)
        .bind(date)
        .bind(amount)
        .exec();
}

// An edit often applies to the same invoice it has just undone; listing it once gives it a single
// remark. The order of first appearance is kept.
void AppendUnique(std::vector<int>& to, int value) {
    if (std::find(to.begin(), to.end(), value) == to.end())
        to.push_back(value);
}

// Opening balance `idBip` and its twin take fresh stamps: a payment changed
// what they owe.
void RenewOpeningBalance(Connection& db, const PayablesParameters& pmt, int idBip) {
    RenewChangeStamp(db, QStringLiteral("PVD_BIP"), QStringLiteral("ID_BIP"), idBip);
    const int twin =
        db.scalar(QStringLiteral("SELECT IDC_DOC FROM PVD_BIP WHERE ID_BIP = ?"), {idBip}).toInt();
    // The twin is touched only when the row names one and the parameters have the mirror switched
    // on.
    if (twin > 0 && pmt.EBD_PMT)
        RenewChangeStamp(db, MirrorTable(db, "PVD_BIP"), QStringLiteral("ID_BIP"), twin);
}

// The entry's twin and its applications' twins (entry, lines, then the
// applications, which name the entry's twin).
void MirrorEntry(Connection& db, int entry, DatasetState state) {
    // Call it after the applications are inserted: PaymentEntryMirror takes CXP_ABN along with the
    // entry, so an earlier call would find none of the new ones.
    MirrorSave(db, PaymentEntryMirror, entry, state);
}

} // namespace

// The result is spliced into SQL right after a column name, so it has to stay one of these two
// constants. A null column satisfies neither.
QString BookCondition(int conPmt) {
    return conPmt == 1 ? QStringLiteral(">=0") : QStringLiteral("=0");
}

// read() passes this list on as the columns to fetch, so a parameter that from() comes to use has
// to be added here as well.
const QStringList PayablesParameters::Columns{"CON_PMT", "EBD_PMT", "CXP1_CTC", "CXP2_CTC",
                                              "DPP_CTC", "CCC_CTC", "CCG_CTC",  "CPE_CTC",
                                              "TDC_PMT", "TDC2_PMT"};

PayablesParameters PayablesParameters::read(Connection& db) {
    return from(ParameterRow::only(db, Columns));
}

PayablesParameters PayablesParameters::from(const ParameterRow& q) {
    PayablesParameters p;
    // With no parameter row the defaults of the struct stand: book 1, mirror off, and every
    // account 0.
    if (q.found()) {
        p.CON_PMT = q.book();
        p.EBD_PMT = q.value("EBD_PMT").toInt() == 1;
        p.CXP1_CTC = q.account("CXP1_CTC");
        p.CXP2_CTC = q.account("CXP2_CTC");
        p.DPP_CTC = q.account("DPP_CTC");
        p.CCC_CTC = q.account("CCC_CTC");
        p.CCG_CTC = q.account("CCG_CTC");
        p.CPE_CTC = q.account("CPE_CTC");
        p.TDC_PMT = q.rate();
        p.TDC2_PMT = q.rate2();
    }
    return p;
}

QString PayablesParameters::CCondicion() const {
    return BookCondition(CON_PMT);
}

// Only type 4 looks at `docTpg`, reading the bank account's ledger account from DAT_CBN; the other
// types take their account straight from the parameters.
SettingAccount PayAccount(Connection& db, const PayablesParameters& pmt, int codTpg, int docTpg) {
    switch (codTpg) {
    case 1:
        return ParameterAccount("CCC_CTC", pmt.CCC_CTC);
    case 2:
        return ParameterAccount("CCG_CTC", pmt.CCG_CTC);
    case 3:
        return ParameterAccount("CPE_CTC", pmt.CPE_CTC);
    case 4:
        return BankLedgerAccount(
            db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"), {docTpg})
                .toInt());
    default:
        // Account 0 comes with the words for what is still to be chosen. Nothing is thrown here,
        // so a caller must test the type itself, as SavePayment does.
        return {0, QStringLiteral("el Tipo de Pago")};
    }
}

// Takes no lock, so the figure can be out of date by the time something is saved. The saves use
// the balances from LockPayables instead.
Money PayableBalance(Connection& db, int idCxp) {
    return MoneyOf(db.scalar(
        QStringLiteral("SELECT FDC_CXP.MNT_CXP - COALESCE((SELECT SUM(MNT_ABN) FROM CXP_ABN WHERE "
                       "COD_CXP = FDC_CXP.ID_CXP), 0) FROM FDC_CXP WHERE ID_CXP = ?"),
        {idCxp}));
}

int PayableOf(Connection& db, int idFdc) {
    return db.scalar(QStringLiteral("SELECT ID_CXP FROM FDC_CXP WHERE COD_FDC = ?"), {idFdc})
        .toInt();
}

Money OpeningBalanceDebt(Connection& db, int idBip, int exceptPayment) {
    // What the supplier's opening balances owe in the row's currency, as the
    // lists read it, with the payment being edited given back.
    Command bip(db, QStringLiteral("SELECT COD_PVD, COD_MND FROM PVD_BIP WHERE ID_BIP = ?"));
    bip.bind(idBip).exec();
    // An unknown opening balance owes nothing, so no positive amount fits under it.
    if (!bip.next())
        return Money();
    const int supplier = bip.value(0).toInt();
    const int currency = bip.value(1).toInt();
    const QString book = PayablesParameters::read(db).CCondicion();
    const DebtStatement debts =
        SupplierDebts({.currency = currency, .idcComparison = book, .asOf = {}});
    // The edited payment is already taken off in the debt, so it is added back: with 500.00 still
    // owed and a payment of 200.00 being edited, the ceiling is 700.00. The inner conditions on
    // type, supplier, currency and book keep a payment from being added back where it was not
    // counted. The parameters follow the order of the placeholders: the inner select, the debt
    // statement, then the outer supplier.
    return MoneyOf(db.scalar(
        QStringLiteral("SELECT DEU.BAL_PBI + COALESCE((SELECT SUM(MNT_RPP) FROM DAT_RPP WHERE "
                       "ID_RPP = ? AND TIP_RPP = 5 AND COD_PVD = ? AND COD_MND = ? AND IDC_DOC") +
            book + QStringLiteral("), 0) FROM ") + debts.sql +
            QStringLiteral(" AS DEU WHERE DEU.ID_PVD = ?"),
        QVariantList{exceptPayment, supplier, currency} + debts.params + QVariantList{supplier}));
}

// Run it after applications are inserted or removed, since an invoice not in `locked` gets its
// state from the balance in the database at that moment. Entries in `locked` must already have the
// new applications taken off.
void RemarkInvoices(Connection& db, const PayablesParameters& pmt, const std::vector<int>& invoices,
                    const std::vector<LockedInvoice>& locked) {
    for (int invoice : invoices) {
        LockedInvoice read;
        const auto known = std::find_if(locked.begin(), locked.end(), [&](const LockedInvoice& l) {
            return l.invoice == invoice;
        });
        if (known != locked.end()) {
            read = *known;
        } else {
            // The inner join yields no row for an invoice without a payable, which is then
            // skipped. FOR UPDATE holds the invoice from this read to the update below.
            Command q(db,
                      QStringLiteral(
                          "SELECT DAT_FDC.EST_FDC, DAT_FDC.IDC_DOC, DAT_FDC.COD_EDM, "
                          "FDC_CXP.MNT_CXP - COALESCE((SELECT SUM(MNT_ABN) FROM CXP_ABN WHERE "
                          "COD_CXP = FDC_CXP.ID_CXP), 0) FROM DAT_FDC INNER JOIN FDC_CXP ON "
                          "FDC_CXP.COD_FDC = DAT_FDC.ID_FDC WHERE DAT_FDC.ID_FDC = ? FOR UPDATE"));
            q.bind(invoice).exec();
            if (!q.next())
                continue;
            read = {invoice, q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                    MoneyOf(q.value(3))};
        }
        // An invoice in any other state keeps both its state and its stamp.
        if (read.state != QLatin1String("PC") && read.state != QLatin1String("PG"))
            continue;
        const int twin = read.twin;
        // A balance of 0.01 is enough for 'PC'; exactly 0.00 or below gives 'PG'.
        const QString wanted = read.balance > Money() ? QStringLiteral("PC") : QStringLiteral("PG");
        // A fresh stamp even when the state stays: an invoice window open on
        // it meanwhile must not write its old state back, nor save the invoice
        // over what was applied to it without reading it again. The twin's
        // applications changed with the invoice's: so does its stamp.
        db.exec(QStringLiteral("UPDATE DAT_FDC SET EST_FDC = ?, COD_EDM = ? WHERE ID_FDC = ?"),
                {wanted, data::NewChangeStamp(read.stamp), invoice});
        // The twin's own stamp is not read here, so it is renewed inside the statement and not
        // worked out from read.stamp.
        if (twin > 0 && pmt.EBD_PMT)
            db.exec(QStringLiteral("UPDATE %1 SET EST_FDC = ?, %2 WHERE ID_FDC = ?")
                        .arg(MirrorTable(db, "DAT_FDC"), ChangeStampRenewal()),
                    {wanted, twin});
    }
}

std::vector<int> RemoveApplications(Connection& db, int entry) {
    std::vector<int> invoices;
    // A row saved without an entry has nothing applied under it.
    if (entry <= 0)
        return invoices;
    // The invoices have to be collected before the deletes below, because the rows being deleted
    // are what leads from the entry to them. The caller must pass the result to RemarkInvoices, or
    // the invoices keep a state that no longer fits their balance.
    Command q(db, QStringLiteral("SELECT DISTINCT FDC_CXP.COD_FDC FROM CXP_ABN INNER JOIN FDC_CXP "
                                 "ON FDC_CXP.ID_CXP = CXP_ABN.COD_CXP WHERE CXP_ABN.COD_DRO = ?"));
    q.bind(entry).exec();
    while (q.next())
        invoices.push_back(q.value(0).toInt());
    MirrorDelete(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("DAT_DRO"),
                 QStringLiteral("CXP_ABN"), entry, QStringLiteral("ID_DRO"),
                 QStringLiteral("COD_DRO"), MirrorDeleteMode::LinesOfTwin, false);
    db.exec(QStringLiteral("DELETE FROM CXP_ABN WHERE COD_DRO = ?"), {entry});
    return invoices;
}

// Payments and discounts share this description. Both line tables hang on COD_DRO; journal lines
// refer to an account and applications to a payable.
const DocumentMirror PaymentEntryMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {{QStringLiteral("DRO_CTA"),
      QStringLiteral("COD_DRO"),
      {Key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin},
     {QStringLiteral("CXP_ABN"),
      QStringLiteral("COD_DRO"),
      {Key("COD_CXP", "FDC_CXP", "ID_CXP")},
      MirrorMode::LinesUnderTwin}},
};

const DocumentMirror& PaymentMirror(int tipRpp) {
    // The three kinds differ only in the table that COD_DOC refers to.
    auto mirror = [](const char* documentTable, const char* documentKey) {
        return DocumentMirror{QStringLiteral("DAT_RPP"),
                              QStringLiteral("ID_RPP"),
                              {Key("COD_DRO", "DAT_DRO", "ID_DRO"),
                               Key("COD_PVD", "DAT_PVD", "ID_PVD"),
                               Key("COD_DOC", documentTable, documentKey)},
                              {}};
    };
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const DocumentMirror invoice = mirror("DAT_FDC", "ID_FDC");
    static const DocumentMirror supplier = mirror("DAT_PVD", "ID_PVD");
    static const DocumentMirror opening = mirror("PVD_BIP", "ID_BIP");
    return tipRpp == 3 ? invoice : tipRpp == 4 ? supplier : opening;
}

const DocumentMirror DiscountMirror{
    QStringLiteral("DAT_DPP"),
    QStringLiteral("ID_DPP"),
    {Key("COD_DRO", "DAT_DRO", "ID_DRO"), Key("COD_FDC", "DAT_FDC", "ID_FDC"),
     Key("COD_PVD", "DAT_PVD", "ID_PVD")},
    {},
};

QString PaymentDetail(int tipRpp, int codDoc, int codPvd) {
    // Only an invoice payment shows the document number; the other two texts carry the supplier's.
    switch (tipRpp) {
    case 3:
        return QStringLiteral("Abono a la Factura No.: %1").arg(codDoc);
    case 4:
        return QStringLiteral("Abono a Cuenta del Proveedor No.: %1").arg(codPvd);
    default:
        return QStringLiteral("Abono a Balance Inicial del Proveedor No.: %1").arg(codPvd);
    }
}

int SavePayment(Connection& db, Dataset& rpp) {
    // Kept from before the post, because the mirror saves at the end need to know whether this was
    // an insert or an edit.
    const DatasetState state = rpp.state();
    // A supplier deleted since the payment was started refuses it.
    LockNamedMasters(db, rpp);
    const PayablesParameters pmt = PayablesParameters::read(db);
    const int type = rpp.field("TIP_RPP").asInt();
    const int document = rpp.field("COD_DOC").asInt();
    const int supplier = rpp.field("COD_PVD").asInt();
    // Lets OpeningBalanceDebt give the edited payment back; 0 on an insert, when there is none.
    const int payment = state == DatasetState::Edit ? rpp.field("ID_RPP").asInt() : 0;
    const QDate date = rpp.field("FCH_RPP").asDate();
    const Money amount = rpp.field("MNT_RPP").asMoney();
    const double rate = rpp.field("TDC2_RPP").asDouble();
    const bool convert = rpp.field("COD_MND").asInt() != 0;
    const int payType = rpp.field("COD_TPG").asInt();
    int entry = state == DatasetState::Edit ? rpp.field("COD_DRO").asInt() : 0;

    if (amount <= Money())
        throw PaymentRefused(AmountNotPositiveMessage);
    const SettingAccount payAccount = PayAccount(db, pmt, payType, rpp.field("DOC_TPG").asInt());
    // For a type outside 1 to 4 PayAccount has returned account 0, and the save stops here before
    // anything is undone or posted.
    if (payType < 1 || payType > 4)
        throw PaymentRefused(QStringLiteral("Tiene que especificar el Tipo de Pago"));

    // An edited payment starts from its invoices as they were without it.
    std::vector<int> touched;
    // Undoing comes before any balance is read. If an invoice of 100.00 was paid in full and the
    // payment is edited to 80.00, the balance would otherwise read 0.00 and the 80.00 be refused.
    if (entry > 0) {
        touched = RemoveApplications(db, entry);
        // A payment no longer made by check or from petty cash loses them.
        if (payType != 4)
            RemoveChecksOfEntry(db, entry);
        if (payType != 1)
            RemoveDisbursementsOfEntry(db, entry);
    }

    const QString ref = QStringLiteral("[CXP][ABN][%1]").arg(supplier);
    JournalEntry journal =
        entry > 0
            ? JournalEntry::replacing(entry, ref, date, PaymentDetail(type, document, supplier))
            : JournalEntry(ref, date, PaymentDetail(type, document, supplier));
    // After the account come the debit and then the credit. The pay account is credited with the
    // whole amount, and the branch for the type below debits the same total.
    journal.add(payAccount, Money(), amount, rate, convert);

    std::vector<Application> applications;
    // The payables read under lock, whose invoices the remark need not read.
    std::vector<OpenPayable> rows;
    if (type == 3) {
        rows = LockPayables(db,
                            QStringLiteral("DAT_FDC.ID_FDC = ? AND DAT_FDC.EST_FDC IN ('PC','PG')"),
                            {document});
        // A balance of 60.00 accepts 60.00 and refuses 60.01. No rows means the invoice is
        // missing, has no payable, or is in neither 'PC' nor 'PG'.
        if (rows.empty() || amount > rows.front().balance)
            throw PaymentRefused(AmountAboveDebtMessage);
        const OpenPayable& row = rows.front();
        journal.add(row.origin == 1 ? ParameterAccount("CXP1_CTC", pmt.CXP1_CTC)
                                    : ParameterAccount("CXP2_CTC", pmt.CXP2_CTC),
                    amount, Money(), rate, convert);
        applications.push_back({row.idCxp, amount});
        AppendUnique(touched, row.idFdc);
    } else if (type == 4) {
        // Spreads the amount over the invoices, oldest first. Paying 150.00 against 100.00 of
        // origin 1 and then 80.00 of origin 2 applies 100.00 and 50.00, so `foreign` is 50.00 and
        // the debits are 100.00 to CXP1_CTC and 50.00 to CXP2_CTC. Paying 200.00 applies 100.00
        // and 80.00; the 20.00 left over joins the local debit, making it 120.00.
        Money left = amount;
        Money foreign;
        // The open invoices, and those an edit's undone applications opened
        // again but that are not marked again yet.
        QString where = QStringLiteral("DAT_FDC.COD_PVD = ? AND DAT_FDC.IDC_DOC") +
                        pmt.CCondicion() + QStringLiteral(" AND (DAT_FDC.EST_FDC = 'PC'");
        QVariantList params{supplier};
        // Three touched invoices give "IN (?, ?, ?)". The test for empty is needed because
        // repeated() would get -1 and a lone placeholder would have no value. The parentheses
        // around the OR keep the supplier and book conditions in force for these invoices too.
        if (!touched.empty()) {
            where += QStringLiteral(" OR DAT_FDC.ID_FDC IN (?") +
                     QStringLiteral(", ?").repeated(int(touched.size()) - 1) + QLatin1Char(')');
            for (int invoice : touched)
                params << invoice;
        }
        where += QLatin1Char(')');
        rows = LockPayables(db, where, params);
        for (const OpenPayable& row : rows) {
            if (left <= Money())
                break;
            // Skips a payable with nothing owed, which would otherwise get an application of zero
            // or less.
            if (row.balance <= Money())
                continue;
            const Money applied = std::min(row.balance, left);
            left -= applied;
            if (row.origin != 1)
                foreign += applied;
            applications.push_back({row.idCxp, applied});
            AppendUnique(touched, row.idFdc);
        }
        // What found no open invoice stays on the local payables account.
        if (amount - foreign > Money())
            journal.add(ParameterAccount("CXP1_CTC", pmt.CXP1_CTC), amount - foreign, Money(), rate,
                        convert);
        // Each debit is added only when above zero, so a payment that falls on one account has no
        // empty line for the other.
        if (foreign > Money())
            journal.add(ParameterAccount("CXP2_CTC", pmt.CXP2_CTC), foreign, Money(), rate,
                        convert);
    } else {
        // Locking the opening balance makes a second payment on the same row wait here before it
        // reads the debt. This type writes no applications; the payment row itself is what lowers
        // the debt.
        Command bip(db, QStringLiteral("SELECT COD_ORG FROM PVD_BIP WHERE ID_BIP = ? FOR UPDATE"));
        bip.bind(document).exec();
        if (!bip.next() || amount > OpeningBalanceDebt(db, document, payment))
            throw PaymentRefused(AmountAboveDebtMessage);
        // The account the opening balance credited.
        journal.add(bip.value(0).toInt() == 2 ? ParameterAccount("CXP2_CTC", pmt.CXP2_CTC)
                                              : ParameterAccount("CXP1_CTC", pmt.CXP1_CTC),
                    amount, Money(), rate, convert);
        RenewOpeningBalance(db, pmt, document);
    }

    // Posted before the applications are inserted, since each of them stores the entry's key in
    // COD_DRO.
    entry = journal.post(db);
    for (const Application& a : applications)
        InsertApplication(db, a.idCxp, entry, date, a.amount);
    // `touched` can hold invoices missing from `rows`, for instance when an edit moves the payment
    // to another supplier; those are read afresh, with their old applications already gone.
    RemarkInvoices(db, pmt, touched, AsLocked(rows, applications));

    rpp.setValue("COD_DRO", entry);
    rpp.setValue("SIS_RPP", 1);
    rpp.post();
    const int id = rpp.field("ID_RPP").asInt();
    // The entry is mirrored before the payment row, whose COD_DRO refers to it.
    MirrorEntry(db, entry, state);
    MirrorSave(db, PaymentMirror(type), id, state);
    return id;
}

void DeletePayment(Connection& db, int idRpp) {
    Command q(db, QStringLiteral("SELECT COD_DRO, TIP_RPP, COD_DOC FROM DAT_RPP WHERE ID_RPP = ? "
                                 "FOR UPDATE"));
    q.bind(idRpp).exec();
    // A payment that is already gone is not an error; nothing is changed.
    if (!q.next())
        return;
    const int entry = q.value(0).toInt();
    const PayablesParameters pmt = PayablesParameters::read(db);
    if (q.value(1).toInt() == 5)
        RenewOpeningBalance(db, pmt, q.value(2).toInt());
    if (entry > 0) {
        // The applications go first, so the remark sees the debt restored: an invoice of 100.00
        // paid in full by this payment is back at 100.00 and returns to 'PC'. No locked rows are
        // passed, so each invoice is read under its own lock.
        const std::vector<int> touched = RemoveApplications(db, entry);
        RemarkInvoices(db, pmt, touched);
        RemoveChecksOfEntry(db, entry);
        RemoveDisbursementsOfEntry(db, entry);
        RemoveJournalEntry(db, entry, PaymentEntryMirror);
    }
    // Kind 3 is passed whatever TIP_RPP says: the variants name the same table and key and differ
    // only in where COD_DOC points.
    MirrorRemove(db, PaymentMirror(3), idRpp);
    db.exec(QStringLiteral("DELETE FROM DAT_RPP WHERE ID_RPP = ?"), {idRpp});
}

int SaveDiscount(Connection& db, Dataset& dpp) {
    const DatasetState state = dpp.state();
    const PayablesParameters pmt = PayablesParameters::read(db);
    const int invoice = dpp.field("COD_FDC").asInt();
    const QDate date = dpp.field("FCH_DPP").asDate();
    const Money amount = dpp.field("MNT_DPP").asMoney();
    int entry = state == DatasetState::Edit ? dpp.field("COD_DRO").asInt() : 0;

    Command fdc(db,
                QStringLiteral("SELECT COD_PVD, COD_ORG, COD_MND FROM DAT_FDC WHERE ID_FDC = ?"));
    fdc.bind(invoice).exec();
    if (!fdc.next() || fdc.value(0).toInt() < 1)
        throw PaymentRefused(
            QStringLiteral("Tiene que especificar un Proveedor del maestro de Proveedores"));
    const int supplier = fdc.value(0).toInt();
    const int origin = fdc.value(1).toInt();
    // Stricter than the payment of an invoice, which sends any origin other than 1 to CXP2_CTC.
    if (origin != 1 && origin != 2)
        throw PaymentRefused(QStringLiteral("Tiene que especificar el Origen"));
    // Supplier, origin and currency are overwritten from the invoice, so what the row held for
    // them before does not count.
    dpp.setValue("COD_PVD", supplier);
    dpp.setValue("COD_ORG", origin);
    dpp.setValue("COD_MND", fdc.value(2).toInt());
    const bool convert = fdc.value(2).toInt() != 0;
    const double rate = dpp.field("TDC2_DPP").asDouble();

    std::vector<int> touched;
    // As in SavePayment, the old discount is given back before the balance is read, so an edit is
    // measured against the debt without it.
    if (entry > 0)
        touched = RemoveApplications(db, entry);
    const std::vector<OpenPayable> rows = LockPayables(
        db, QStringLiteral("DAT_FDC.ID_FDC = ? AND DAT_FDC.EST_FDC IN ('PC','PG')"), {invoice});
    // An amount equal to the balance passes and leaves the invoice 'PG'. The test for empty stands
    // before front(), which needs at least one row.
    if (amount <= Money() || rows.empty() || amount > rows.front().balance)
        throw PaymentRefused(DiscountAmountMessage);

    const QString ref = QStringLiteral("[DES][CXP][%1]").arg(supplier);
    const QString detail =
        QStringLiteral("Abono a la Factura No.: %1, por Concepto de Descuento de Cuentas por Pagar")
            .arg(invoice);
    JournalEntry journal = entry > 0 ? JournalEntry::replacing(entry, ref, date, detail)
                                     : JournalEntry(ref, date, detail);
    journal.add(ParameterAccount("DPP_CTC", pmt.DPP_CTC), Money(), amount, rate, convert)
        .add(origin == 1 ? ParameterAccount("CXP1_CTC", pmt.CXP1_CTC)
                         : ParameterAccount("CXP2_CTC", pmt.CXP2_CTC),
             amount, Money(), rate, convert);
    entry = journal.post(db);
    InsertApplication(db, rows.front().idCxp, entry, date, amount);
    // When an edit moves the discount to another invoice, the old one is already in the list and
    // the new one joins it, so both are re-marked.
    AppendUnique(touched, invoice);
    RemarkInvoices(db, pmt, touched, AsLocked(rows, {{rows.front().idCxp, amount}}));

    dpp.setValue("COD_DRO", entry);
    dpp.post();
    const int id = dpp.field("ID_DPP").asInt();
    MirrorEntry(db, entry, state);
    MirrorSave(db, DiscountMirror, id, state);
    return id;
}

void DeleteDiscount(Connection& db, int idDpp) {
    Command q(db, QStringLiteral("SELECT COD_DRO FROM DAT_DPP WHERE ID_DPP = ? FOR UPDATE"));
    q.bind(idDpp).exec();
    if (!q.next())
        return;
    const int entry = q.value(0).toInt();
    if (entry > 0) {
        const std::vector<int> touched = RemoveApplications(db, entry);
        // Comes after the removal, so the state follows from the balance without this discount.
        RemarkInvoices(db, PayablesParameters::read(db), touched);
        RemoveJournalEntry(db, entry, PaymentEntryMirror);
    }
    MirrorRemove(db, DiscountMirror, idDpp);
    db.exec(QStringLiteral("DELETE FROM DAT_DPP WHERE ID_DPP = ?"), {idDpp});
}

} // namespace tallora::payables

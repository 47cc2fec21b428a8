#include "services/payments/PurchaseInvoice.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/PaymentDocuments.h"

#include <algorithm>

using namespace tallora;
using data::Money;

namespace {

TCampos key(const char* column, const char* table, const char* alias, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString::fromLatin1(alias),
            QString::fromLatin1(referenced)};
}

const std::vector<TCampos> InvoiceKeys{
    key("COD_DRO", "DAT_DRO", "", "ID_DRO"), key("COD_PVD", "DAT_PVD", "", "ID_PVD"),
    key("COD_CTC", "DAT_CTC", "", "ID_CTC"), key("COD_CTC2", "DAT_CTC", "DAT_CTC2", "ID_CTC")};

const MirrorLineSet InvoiceLines{QStringLiteral("FDC_CTA"),
                                 QStringLiteral("COD_FDC"),
                                 {key("COD_CTC", "DAT_CTC", "", "ID_CTC")},
                                 MirrorMode::LinesUnderTwin};

std::vector<TCampos> withCheckAccount() {
    std::vector<TCampos> keys = InvoiceKeys;
    keys.push_back(key("DOC_TPG", "DAT_CBN", "", "ID_CBN"));
    return keys;
}

// The posting accounts of the parameter row an invoice uses, read at once.
struct Accounts {
    int cce1 = 0, cce2 = 0, imp3 = 0, ccc = 0, ccg = 0, cpe = 0, cxp1 = 0, cxp2 = 0;
};

const QStringList AccountColumns{"CCE1_CTC", "CCE2_CTC", "IMP3_CTC", "CCC_CTC",
                                 "CCG_CTC",  "CPE_CTC",  "CXP1_CTC", "CXP2_CTC"};

// `at(i)`: the account of AccountColumns[i].
template <class At> Accounts accountsAt(At at) {
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

Accounts postingAccounts(data::Connection& db) {
    const ParameterRow pmt = ParameterRow::only(db, AccountColumns);
    return accountsAt([&](int i) { return pmt.account(AccountColumns[i]); });
}

// An invoice's account line: the account and the amount it debits.
struct InvoiceLine {
    int account = 0;
    QVariant value;
};

std::vector<InvoiceLine> invoiceLines(data::Connection& db, int linesKey) {
    data::Command q(db, QStringLiteral("SELECT COD_CTC, VAL_CTC FROM FDC_CTA WHERE COD_FDC = ?"));
    q.bind(linesKey).exec();
    std::vector<InvoiceLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1)});
    return lines;
}

// The posting accounts and the invoice's lines under `linesKey`, in one
// round trip: a row for each line (one with no line when there are none),
// every row with the accounts. The save needs both, and a statement more
// is a good part of what a save costs.
Accounts accountsAndLines(data::Connection& db, int linesKey, std::vector<InvoiceLine>& lines) {
    QStringList columns;
    for (const QString& column : AccountColumns)
        columns << QStringLiteral("p.") + column;
    // The first parameter row by its key: the lowest key is found in the index alone.
    data::Command q(db, QStringLiteral("SELECT %1, l.COD_CTC, l.VAL_CTC FROM DAT_PMT AS p LEFT "
                                       "JOIN FDC_CTA AS l ON l.COD_FDC = ? WHERE p.ID_PMT = "
                                       "(SELECT MIN(ID_PMT) FROM DAT_PMT)")
                            .arg(columns.join(QStringLiteral(", "))));
    q.bind(linesKey).exec();
    if (!q.next()) {
        // No parameter row: no accounts, and the lines on their own.
        lines = invoiceLines(db, linesKey);
        return {};
    }
    const Accounts accounts = accountsAt([&](int i) { return q.value(i).toInt(); });
    const int n = int(AccountColumns.size());
    do {
        if (!q.value(n).isNull())
            lines.push_back({q.value(n).toInt(), q.value(n + 1)});
    } while (q.next());
    return accounts;
}

// With what gives it, so that an unset one refuses the entry naming it: a
// cash invoice without a payment type, or a credit one without an origin,
// credits nothing.
SettingAccount creditedAccount(data::Connection& db, const Accounts& accounts, int terms,
                               int paymentType, int origin, int paymentSource, int current) {
    if (terms == 1) {
        switch (paymentType) {
        case 1:
            return ParameterAccount("CCC_CTC", accounts.ccc);
        case 2:
            return ParameterAccount("CCG_CTC", accounts.ccg);
        case 3:
            return current != 0 ? SettingAccount{current, QString()}
                                : ParameterAccount("CPE_CTC", accounts.cpe);
        case 4:
            if (paymentSource <= 0)
                return {0, QStringLiteral("la Cuenta de Banco")};
            return BankLedgerAccount(
                db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                          {paymentSource})
                    .toInt());
        default:
            return {current, QStringLiteral("el Tipo de Pago")};
        }
    }
    if (origin == 1)
        return ParameterAccount("CXP1_CTC", accounts.cxp1);
    if (origin == 2)
        return ParameterAccount("CXP2_CTC", accounts.cxp2);
    return {current, QStringLiteral("el Origen")};
}

Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

int payableOf(data::Connection& db, int invoice) {
    return db.scalar(QStringLiteral("SELECT ID_CXP FROM FDC_CXP WHERE COD_FDC = ?"), {invoice})
        .toInt();
}

// Locks the stored invoice and its payable until the save's transaction ends,
// before anything that checks what is applied to it is read: a payment locks
// the payable before it applies to it, so either it committed first and the
// checks see it, or it waits for this save and finds what it left.
void lockInvoice(data::Connection& db, int invoice) {
    if (invoice > 0)
        db.exec(QStringLiteral("SELECT DAT_FDC.ID_FDC, FDC_CXP.ID_CXP FROM DAT_FDC LEFT JOIN "
                               "FDC_CXP ON FDC_CXP.COD_FDC = DAT_FDC.ID_FDC WHERE DAT_FDC.ID_FDC "
                               "= ? FOR UPDATE"),
                {invoice});
}

// The payable `payable` goes with every application and its twin's.
void removePayable(data::Connection& db, int payable) {
    if (payable < 1)
        return;
    const QString own = db.databaseName(), mirror = db.mirrorDatabaseName();
    MirrorDelete(db, own, mirror, QStringLiteral("FDC_CXP"), QStringLiteral("CXP_ABN"), payable,
                 QStringLiteral("ID_CXP"), QStringLiteral("COD_CXP"), MirrorDeleteMode::LinesOfTwin,
                 false);
    MirrorRemove(db, PayableMirror, payable);
    db.exec(QStringLiteral("DELETE FROM CXP_ABN WHERE COD_CXP = ?"), {payable});
    db.exec(QStringLiteral("DELETE FROM FDC_CXP WHERE ID_CXP = ?"), {payable});
}

// The payable's own application (COD_DRO -1), in both databases; `fresh`: the
// payable was made by this save and has none to replace.
void writeOwnApplication(data::Connection& db, int payable, int twin, const QDate& date,
                         Money amount, bool fresh) {
    const QString mirrorAbn =
        data::Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("CXP_ABN"));
    if (!fresh)
        db.exec(QStringLiteral("DELETE FROM CXP_ABN WHERE COD_CXP = ? AND COD_DRO = -1"),
                {payable});
    db.exec(QStringLiteral("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                           "VALUES (?, -1, ?, ?, 0)"),
            {payable, date, QVariant::fromValue(amount)});
    if (twin < 1)
        return;
    if (!fresh)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CXP = ? AND COD_DRO = -1").arg(mirrorAbn),
                {twin});
    db.exec(QStringLiteral("INSERT INTO %1 (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                           "VALUES (?, -1, ?, ?, 0)")
                .arg(mirrorAbn),
            {twin, date, QVariant::fromValue(amount)});
}

} // namespace

const DocumentMirror PurchaseInvoiceMirror{
    QStringLiteral("DAT_FDC"), QStringLiteral("ID_FDC"), InvoiceKeys, {InvoiceLines}};
const DocumentMirror PurchaseInvoiceByCheckMirror{
    QStringLiteral("DAT_FDC"), QStringLiteral("ID_FDC"), withCheckAccount(), {InvoiceLines}};
const DocumentMirror PayableMirror{QStringLiteral("FDC_CXP"),
                                   QStringLiteral("ID_CXP"),
                                   {key("COD_FDC", "DAT_FDC", "", "ID_FDC")},
                                   {}};

bool HasForeignApplications(data::Connection& db, int invoice) {
    if (invoice < 1)
        return false;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CXP_ABN INNER JOIN FDC_CXP ON "
                                    "CXP_ABN.COD_CXP = FDC_CXP.ID_CXP WHERE CXP_ABN.COD_DRO >= 0 "
                                    "AND FDC_CXP.COD_FDC = ?"),
                     {invoice})
               .toInt() > 0;
}

int CreditedAccount(data::Connection& db, int terms, int paymentType, int origin, int paymentSource,
                    int current) {
    return creditedAccount(db, postingAccounts(db), terms, paymentType, origin, paymentSource,
                           current)
        .id;
}

int SavePurchaseInvoice(data::Connection& db, data::Dataset& fdc, const PurchaseInvoiceSave& save) {
    data::Transaction tx(db);
    const bool isNew = fdc.state() == data::DatasetState::Insert;
    const int terms = fdc.field("COD_CND").asInt();
    const bool cash = terms == 1;
    const int paymentType = fdc.field("COD_TPG").asInt();
    const Money total = fdc.field("TOT_FDC").asMoney();
    const Money withheld = save.withholding ? fdc.field("IMP2_FDC").asMoney() : Money();
    const int stockEntry = fdc.field("COD_EPT").asInt();
    const QDate date = fdc.field("FCH_FDC").asDate();

    std::vector<InvoiceLine> workingLines;
    const Accounts accounts = save.workingKey != 0
                                  ? accountsAndLines(db, save.workingKey, workingLines)
                                  : postingAccounts(db);
    const SettingAccount credited =
        creditedAccount(db, accounts, terms, paymentType, fdc.field("COD_ORG").asInt(),
                        fdc.field("DOC_TPG").asInt(), fdc.field("COD_CTC").asInt());
    fdc.setValue("COD_CTC", credited.id);
    // A charge a payroll run already deducted stays as it was deducted.
    std::optional<EmployeeCharge> charge = save.charge;
    bool adopted = false;
    if (save.keepsCharge && !isNew) {
        data::Command row(db, QStringLiteral("SELECT COD_EMP, COD_PNMN, COD_PMES, VAL2_DDC FROM "
                                             "NMN_DTA2 WHERE COD_FDC = ? AND COD_NMN > 0 LIMIT 1"));
        row.bind(fdc.field("ID_FDC").asInt()).exec();
        if (row.next()) {
            adopted = true;
            charge = EmployeeCharge{row.value(0).toInt(), row.value(1).toInt(),
                                    row.value(2).toInt(), money(row.value(3))};
        }
    }
    if (save.keepsCharge) {
        fdc.setValue("CCE_FDC", charge ? 1 : 0);
        fdc.setValue("COD_EMP", charge ? charge->employee : 0);
    }
    const int storedId = isNew ? 0 : fdc.field("ID_FDC").asInt();
    lockInvoice(db, storedId);

    // The payable and what the invoice owes, known before anything is written.
    int payable = isNew ? 0 : payableOf(db, storedId);
    Money own;
    QString state = QStringLiteral("PG");
    if (!cash) {
        const Money stockPaid =
            stockEntry > 0
                ? money(db.scalar(QStringLiteral("SELECT SUM(MNT_RPP) FROM DAT_RPP WHERE "
                                                 "TIP_RPP = 1 AND COD_DOC = ?"),
                                  {stockEntry}))
                : Money();
        own = withheld + stockPaid;
        // A payable made by this save has no other applications yet.
        const Money others =
            payable > 0 ? money(db.scalar(QStringLiteral("SELECT SUM(MNT_ABN) FROM CXP_ABN WHERE "
                                                         "COD_CXP = ? AND COD_DRO <> -1"),
                                          {payable}))
                        : Money();
        // Never below what others paid on it.
        if (others > Money() && total - own < others)
            throw data::DataError(QStringLiteral("La factura %1 tiene pagos registrados por %2; "
                                                 "su total no puede ser menor")
                                      .arg(storedId)
                                      .arg(others.format()));
        if (total - own - others > Money())
            state = QStringLiteral("PC");
    } else if (payable > 0 && HasForeignApplications(db, storedId)) {
        throw data::DataError(
            QStringLiteral("La factura %1 tiene pagos registrados y no puede ser de contado")
                .arg(storedId));
    }

    // The journal entry.
    const bool foreign = fdc.field("COD_MND").asInt() != 0;
    const double rate = fdc.field("TDC2_FDC").asDouble();
    // Read as stored: a save run again after a rollback finds its own entry gone.
    const int storedEntry = isNew ? 0 : PurchaseInvoiceEntry(db, storedId);
    const QString detail = QStringLiteral("Factura de Gastos del Proveedor: ") + save.supplierName +
                           QStringLiteral(" ,y con el Numero de Comprobante Fiscal: ") +
                           fdc.field("NCF_FDC").asString();
    auto postEntry = [&](int invoice, const std::vector<InvoiceLine>& lines) {
        const QString tag =
            JournalTag::SupplierInvoice(invoice > 0 ? QString::number(invoice) : QString());
        const QString& text = save.entryDetail.isEmpty() ? detail : save.entryDetail;
        JournalEntry entry = storedEntry > 0 ? JournalEntry::replacing(storedEntry, tag, date, text)
                                             : JournalEntry(tag, date, text);
        if (save.entryLines) {
            save.entryLines(entry);
            return entry.post(db);
        }
        if (charge) {
            // The employee owes what payroll deducts from him.
            entry
                .add(ParameterAccount("CCE1_CTC", accounts.cce1), charge->amount, Money(), rate,
                     foreign)
                .add(ParameterAccount("CCE2_CTC", accounts.cce2), Money(), charge->amount, rate,
                     foreign);
        }
        entry.add(credited, Money(), total - withheld, rate, foreign);
        if (withheld > Money())
            entry.add(ParameterAccount("IMP3_CTC", accounts.imp3), Money(), withheld, rate,
                      foreign);
        for (const InvoiceLine& line : lines)
            entry.add(SettingAccount{line.account,
                                     QStringLiteral("la Cuenta de cada linea de la Factura")},
                      money(line.value), Money(), rate, foreign);
        return entry.post(db);
    };

    // With the lines readable where they wait (or not needed: the entry's
    // lines are given), the entry goes first and the header is written once,
    // with its entry and state; a new invoice's entry has its tag completed
    // once the invoice has its key. Otherwise the header
    // goes first and, when the entry is a new one, takes it in a second write.
    int dro = 0;
    if (save.workingKey != 0 || save.entryLines) {
        dro = postEntry(storedId, workingLines);
        fdc.setValue("COD_DRO", dro);
    } else if (storedEntry > 0) {
        fdc.setValue("COD_DRO", storedEntry); // replaced in place: keeps its key
    }
    fdc.setValue("EST_FDC", state);
    fdc.post();
    const int id = fdc.field("ID_FDC").asInt();
    if (save.saveLines)
        save.saveLines(id, isNew);
    if (dro == 0) {
        dro = postEntry(id, invoiceLines(db, id));
        if (dro != storedEntry) {
            // The header shows its entry; a dataset whose filter let the new
            // row go out of view has it written to the row instead. The row
            // just posted is current either way: asking whether the set is
            // empty would read a page of it.
            if (fdc.field("ID_FDC").asInt() == id) {
                fdc.edit();
                fdc.setValue("COD_DRO", dro);
                fdc.post();
            } else {
                db.exec(QStringLiteral("UPDATE DAT_FDC SET COD_DRO = ? WHERE ID_FDC = ?"),
                        {dro, id});
            }
        }
    } else if (isNew) {
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::SupplierInvoice(QString::number(id)), dro});
    }
    MirrorSave(db, JournalEntryMirror, dro,
               storedEntry > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);

    bool freshPayable = false;
    if (!cash) {
        if (payable > 0) {
            db.exec(QStringLiteral("UPDATE FDC_CXP SET MNT_CXP = ? WHERE ID_CXP = ?"),
                    {QVariant::fromValue(total), payable});
        } else {
            data::Command insert(db, QStringLiteral("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) "
                                                    "VALUES (?, ?)"));
            insert.bind(id).bind(total).exec();
            payable = int(insert.lastInsertId());
            freshPayable = true;
        }
    } else if (payable > 0) {
        removePayable(db, payable);
        payable = 0;
    }

    MirrorSave(db, cash && paymentType == 4 ? PurchaseInvoiceByCheckMirror : PurchaseInvoiceMirror,
               id, isNew ? data::DatasetState::Insert : data::DatasetState::Edit);
    if (payable > 0) {
        // A payable inserted by this save has no twin yet: its twin is made by
        // one statement, with nothing read first.
        const int twin =
            MirrorSave(db, PayableMirror, payable,
                       freshPayable ? data::DatasetState::Insert : data::DatasetState::Edit);
        writeOwnApplication(db, payable, twin, date, own, freshPayable);
    }

    // Payments this invoice no longer makes (a new one has made none yet).
    if (!isNew && !(cash && paymentType == 4))
        RemoveChecksOfEntry(db, dro);
    if (!isNew && !(cash && paymentType == 1))
        RemoveDisbursementsOfEntry(db, dro);

    if (save.keepsCharge && !adopted) {
        if (!isNew)
            db.exec(QStringLiteral("DELETE FROM NMN_DTA2 WHERE COD_FDC = ?"), {id});
        if (save.charge)
            db.exec(QStringLiteral("INSERT INTO NMN_DTA2 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, "
                                   "COD_PMES, DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) "
                                   "VALUES (0, ?, ?, ?, ?, ?, 2, ?, ?, ?)"),
                    {id, save.charge->employee, save.charge->period, save.charge->month,
                     fdc.field("NOT_FDC").asString().left(70),
                     QVariant::fromValue(save.charge->amount),
                     QVariant::fromValue(save.charge->amount), fdc.field("COD_EDM").asInt()});
    }
    tx.commit();
    return id;
}

int PurchaseInvoiceEntry(data::Connection& db, int invoice) {
    return db.scalar(QStringLiteral("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?"), {invoice})
        .toInt();
}

std::vector<CheckLine> PurchaseInvoiceCheckLines(data::Connection& db, int invoice) {
    data::Command header(db, QStringLiteral("SELECT TOT_FDC, IMP2_FDC, COD_MND, TDC2_FDC FROM "
                                            "DAT_FDC WHERE ID_FDC = ?"));
    header.bind(invoice).exec();
    if (!header.next())
        return {};
    const Money withheld = money(header.value(1));
    const bool foreign = header.value(2).toInt() != 0;
    const double rate = header.value(3).toDouble();
    // The entry's own amounts: the bank's credit kept exact, the ITBIS kept
    // back credited against its line, every line converted alike.
    JournalEntry entry{QString(), QDate(), QString()};
    entry.add(0, Money(), money(header.value(0)) - withheld, rate, foreign).keepExact();
    if (withheld > Money())
        entry.add(postingAccounts(db).imp3, Money(), withheld, rate, foreign);
    data::Command lines(db, QStringLiteral("SELECT COD_CTC, VAL_CTC FROM FDC_CTA WHERE "
                                           "COD_FDC = ?"));
    lines.bind(invoice).exec();
    while (lines.next())
        entry.add(lines.value(0).toInt(), money(lines.value(1)), Money(), rate, foreign);
    const std::vector<JournalEntry::Line> stored = entry.storedLines();
    std::vector<CheckLine> result;
    for (size_t i = 1; i < stored.size(); ++i) {
        const Money value = stored[i].debit - stored[i].credit;
        auto same = std::find_if(result.begin(), result.end(), [&](const CheckLine& line) {
            return line.account == stored[i].account;
        });
        if (same != result.end())
            same->value += value;
        else
            result.push_back({stored[i].account, value});
    }
    std::erase_if(result, [](const CheckLine& line) { return line.value.isZero(); });
    return result;
}

void DeletePurchaseInvoice(data::Connection& db, int invoice) {
    if (invoice < 1)
        return;
    data::Transaction tx(db);
    lockInvoice(db, invoice);
    if (HasForeignApplications(db, invoice))
        throw data::DataError(
            QStringLiteral("La factura %1 tiene pagos registrados y no se puede eliminar")
                .arg(invoice));
    // A charge a saved payroll run deducted stays with the run.
    const QVariant run = db.scalar(
        QStringLiteral("SELECT COD_NMN FROM NMN_DTA2 WHERE COD_FDC = ? AND COD_NMN > 0 LIMIT 1"),
        {invoice});
    if (run.isValid())
        throw data::DataError(QStringLiteral("La factura %1 esta descontada en la Nomina %2 y no "
                                             "se puede eliminar")
                                  .arg(invoice)
                                  .arg(run.toInt()));
    const int entry = PurchaseInvoiceEntry(db, invoice);
    removePayable(db, payableOf(db, invoice));
    RemoveChecksOfEntry(db, entry);
    RemoveDisbursementsOfEntry(db, entry);
    db.exec(QStringLiteral("DELETE FROM NMN_DTA2 WHERE COD_FDC = ?"), {invoice});
    RemoveJournalEntry(db, entry);
    MirrorRemove(db, PurchaseInvoiceMirror, invoice);
    db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ?"), {invoice});
    db.exec(QStringLiteral("DELETE FROM DAT_FDC WHERE ID_FDC = ?"), {invoice});
    tx.commit();
}

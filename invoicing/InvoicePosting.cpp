#include "invoicing/InvoicePosting.h"

#include "common/ChangeStamps.h"
#include "common/NamedMasters.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "invoicing/InvoiceTotals.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "services/debts/CustomerDebt.h"
#include "services/fiscal/FiscalNumbers.h"

#include <algorithm>

namespace tallora::invoicing {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

const QString OrderBilledCondition = QStringLiteral(
    "EXISTS (SELECT 1 FROM DAT_FAC bf WHERE bf.COD_ORD = o.ID_ORD AND bf.EST_FAC <> 'AN' AND NOT "
    "EXISTS (SELECT 1 FROM FAC_DTA bl WHERE bl.COD_FAC = bf.ID_FAC AND bl.COD_ATR = (SELECT "
    "COD_ATR FROM DAT_FPMT LIMIT 1)))");

const QString OrderNotBillableMessage =
    QStringLiteral("La Orden de Trabajo especificada no se puede Facturar");

const QString DueDateOutOfRangeMessage = QStringLiteral(
    "La Fecha de Vencimiento de esta Factura esta fuera de las fechas que se pueden guardar");

InvoiceRefused::InvoiceRefused(const QString& message) : DataError(message) {}

namespace {

Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// What the save reads before it writes, in one round trip: the parameter
// row's values, the billed party's credit limit and fiscal type, the line
// sums, and the order's advances with its earlier invoices' totals.
struct SaveReads {
    int CON_PMT = 1, ANC_PMT = 0, CXC_CTC = 0, IVC_CTC = 0, IMP_CTC = 0, CCLT_CTC = 0;
    Money LDC_CLT;
    int NCTP_CLT = 0;
    InvoiceLineSums lines;
    std::vector<InvoiceAdvanceRow> advances;
};

SaveReads ReadForSave(Connection& db, int customer, int linesKey, int order, int invoice) {
    SaveReads r;
    // Rows by kind K: 0 the billed party, 1 and 2 the advance rows, 3 a line,
    // 4 the parameter row (the first by ID_PMT, as ParameterRow reads it);
    // each column mixes only integers with doubles or with decimals, so that
    // no amount is read through a double. Nothing is grouped on the server:
    // the lines and the advances are added up here.
    QVariantList params{customer, linesKey};
    QString sql =
        QStringLiteral("SELECT 0 AS K, NULL, C.LDC_CLT, C.NCTP_CLT, NULL, NULL, NULL FROM DAT_CLT "
                       "C WHERE C.ID_CLT = ? UNION ALL SELECT 3, L.COD_CLF, L.V, L.E, L.D, L.Q, "
                       "NULL FROM (") +
        InvoiceLineRowsSql() +
        QStringLiteral(") AS L UNION ALL SELECT 4, P.CON_PMT, P.ANC_PMT, P.CXC_CTC, P.IVC_CTC, "
                       "P.IMP_CTC, P.CCLT_CTC FROM DAT_PMT P WHERE P.ID_PMT = (SELECT "
                       "MIN(ID_PMT) FROM DAT_PMT)");
    if (order > 0) {
        const DebtStatement advances =
            InvoiceAdvanceRows(order, invoice, QStringLiteral(", NULL, NULL, NULL, NULL"));
        sql += QStringLiteral(" UNION ALL ") + advances.sql;
        params += advances.params;
    }
    Command q(db, sql);
    q.bindAll(params).exec();
    InvoiceLineSumsReader lines;
    const auto whole = [&q](int i) { return qRound(q.value(i).toDouble()); };
    while (q.next()) {
        switch (whole(0)) {
        case 0:
            r.LDC_CLT = MoneyOf(q.value(2));
            r.NCTP_CLT = whole(3);
            break;
        case 3:
            lines.add(whole(1), MoneyOf(q.value(2)), MoneyOf(q.value(3)), q.value(5).toDouble(),
                      whole(4) == 1);
            break;
        case 4:
            r.CON_PMT = whole(1);
            r.ANC_PMT = whole(2);
            r.CXC_CTC = whole(3);
            r.IVC_CTC = whole(4);
            r.IMP_CTC = whole(5);
            r.CCLT_CTC = whole(6);
            break;
        default:
            r.advances.push_back({whole(0), whole(1), MoneyOf(q.value(2))});
            break;
        }
    }
    r.lines = lines.sums();
    return r;
}

// The stored invoice as it is now, locked with its receivable until the
// save's transaction ends: a collection locks the receivable before it
// applies to it, so either it committed first and is seen here, or it waits.
struct Stored {
    QString EST_FAC;
    int COD_DRO = 0, COD_CND = 0, COD_NCCL = 0, COD_ORD = 0, receivable = 0;
    Money applied;          // applications of other documents (COD_DRO not -1)
    bool collected = false; // receipts or applications of other documents
};

Stored ReadStored(Connection& db, int id) {
    Stored s;
    Command q(db, QStringLiteral("SELECT DAT_FAC.EST_FAC, DAT_FAC.COD_DRO, DAT_FAC.COD_CND, "
                                 "DAT_FAC.COD_NCCL, DAT_FAC.COD_ORD, FAC_CXC.ID_CXC FROM DAT_FAC "
                                 "LEFT JOIN FAC_CXC ON FAC_CXC.COD_FAC = DAT_FAC.ID_FAC WHERE "
                                 "DAT_FAC.ID_FAC = ? FOR UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        throw data::DataError::conflict(
            QStringLiteral("La Factura %1 fue eliminada por otro usuario").arg(id));
    s.EST_FAC = q.value(0).toString();
    s.COD_DRO = q.value(1).toInt();
    s.COD_CND = q.value(2).toInt();
    s.COD_NCCL = q.value(3).toInt();
    s.COD_ORD = q.value(4).toInt();
    s.receivable = q.value(5).toInt();
    Command r(db,
              QStringLiteral("SELECT COALESCE((SELECT SUM(MNT_ABN) FROM CXC_ABN WHERE COD_CXC = "
                             "? AND COD_DRO <> -1), 0), (SELECT COUNT(*) FROM CXC_ABN WHERE "
                             "COD_CXC = ? AND COD_DRO <> -1) + (SELECT COUNT(*) FROM DAT_REC "
                             "WHERE TIP_REC IN (2, 3) AND COD_DOC = ?)"));
    r.bindAll({s.receivable, s.receivable, id}).exec();
    if (r.next()) {
        s.applied = MoneyOf(r.value(0));
        s.collected = r.value(1).toInt() > 0;
    }
    return s;
}

// What the billed party owes in local currency (foreign debts at `rate`), its
// own invoice's open balance left out, and its credit limit (0: none).
Money DebtInLocalCurrency(Connection& db, int customer, int ownReceivable, double rate) {
    const DebtStatement debts = CustomerDebts({});
    QVariantList params = debts.params;
    params << customer;
    Command q(db, QStringLiteral("SELECT COD_MND, BAL_CLT FROM ") + debts.sql +
                      QStringLiteral(" AS DEU WHERE DEU.ID_CLT = ?"));
    q.bindAll(params).exec();
    Money owed;
    while (q.next()) {
        const Money balance = MoneyOf(q.value(1));
        if (balance > Money())
            owed += ConvertedAt(balance, q.value(0).toInt(), 0, rate);
    }
    if (ownReceivable > 0) {
        Command own(db,
                    QStringLiteral("SELECT DAT_FAC.COD_MND FROM FAC_CXC INNER JOIN DAT_FAC ON "
                                   "DAT_FAC.ID_FAC = FAC_CXC.COD_FAC WHERE FAC_CXC.ID_CXC = ?"));
        own.bind(ownReceivable).exec();
        const int currency = own.next() ? own.value(0).toInt() : 0;
        const Money open = ReceivableBalance(db, ownReceivable);
        if (open > Money())
            owed -= ConvertedAt(open, currency, 0, rate);
    }
    return owed;
}

// The receivable, its applications and their twins, and the twin's own
// application rows; the invoice turned cash.
void RemoveReceivable(Connection& db, int receivable) {
    if (receivable < 1)
        return;
    const QString mirrorAbn =
        Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("CXC_ABN"));
    const QString mirrorCxc =
        Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("FAC_CXC"));
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_DRO = -1 AND COD_CXC IN (SELECT ID_CXC FROM "
                           "%2 WHERE IDC_DOC = ?)")
                .arg(mirrorAbn, mirrorCxc),
            {receivable});
    MirrorRemove(db, ReceivableMirror, receivable);
    db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_CXC = ? AND COD_DRO = -1"), {receivable});
    db.exec(QStringLiteral("DELETE FROM FAC_CXC WHERE ID_CXC = ?"), {receivable});
}

// The receivable's advance application (COD_DRO -1), in both databases.
void WriteAdvanceApplication(Connection& db, int receivable, int twin, const QDate& date,
                             Money amount, bool fresh) {
    const QString mirrorAbn =
        Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("CXC_ABN"));
    if (!fresh)
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_CXC = ? AND COD_DRO = -1"),
                {receivable});
    db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                           "VALUES (?, -1, ?, ?, 0)"),
            {receivable, date, QVariant::fromValue(amount)});
    if (twin < 1)
        return;
    if (!fresh)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CXC = ? AND COD_DRO = -1").arg(mirrorAbn),
                {twin});
    db.exec(QStringLiteral("INSERT INTO %1 (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                           "VALUES (?, -1, ?, ?, 0)")
                .arg(mirrorAbn),
            {twin, date, QVariant::fromValue(amount)});
}

// EST_ORD of order `order` here and on its twin: the mirror's row whose
// IDC_DOC is the order (the first by key, as MirrorLookup finds it), in one
// statement.
void SetOrderState(Connection& db, int order, const QString& state) {
    if (order <= 0)
        return;
    db.exec(QStringLiteral("UPDATE DAT_ORD SET EST_ORD = ?, ") + ChangeStampRenewal() +
                QStringLiteral(" WHERE ID_ORD = ?"),
            {state, order});
    db.exec(
        QStringLiteral("UPDATE %1 SET EST_ORD = ?, ")
                .arg(Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("DAT_ORD"))) +
            ChangeStampRenewal() + QStringLiteral(" WHERE IDC_DOC = ? ORDER BY ID_ORD LIMIT 1"),
        {state, order});
}

} // namespace

int SaveInvoice(Connection& db, Dataset& fac, const InvoiceSave& save) {
    data::Transaction tx(db);
    const bool isNew = fac.state() == DatasetState::Insert;
    const int storedId = isNew ? 0 : fac.field("ID_FAC").asInt();
    const Stored stored = isNew ? Stored{} : ReadStored(db, storedId);
    if (stored.EST_FAC == QStringLiteral("AN"))
        throw InvoiceRefused(AnnulledInvoiceMessage);
    const int customer = fac.field("COD_CLT").asInt();
    const int order = fac.field("COD_ORD").asInt();
    const int linesKey = save.workingKey != 0 ? save.workingKey : storedId;
    // Saves for one customer, or on one order, go one at a time: the credit
    // limit and the order's advances are read below. A customer deleted
    // meanwhile refuses the save (his delete locks him too).
    if (!db.scalar(QStringLiteral("SELECT c.ID_CLT FROM DAT_CLT c LEFT JOIN DAT_ORD o ON o.ID_ORD "
                                  "= ? WHERE c.ID_CLT = ? FOR UPDATE"),
                   {order, customer})
             .isValid())
        throw MasterGone(CustomerMaster().goneMessage.arg(customer));
    const SaveReads pmt = ReadForSave(db, customer, linesKey, order, storedId);
    const int previousOrder = isNew ? save.openingOrder : stored.COD_ORD;

    // Terms: a collected credit invoice stays credit.
    if (!isNew && stored.COD_CND > 1 && stored.collected && fac.field("COD_CND").asInt() <= 1)
        fac.setValue("COD_CND", stored.COD_CND);
    const int terms = fac.field("COD_CND").asInt();
    const bool credit = terms > 1;
    const int openingTerms = isNew ? 0 : stored.COD_CND;

    // The totals, from the lines where they wait.
    const InvoiceLineSums& sums = pmt.lines;
    InvoiceTotalsInput in = sums.input;
    in.DES_FAC = fac.field("DES_FAC").asDouble();
    in.DES21_FAC = fac.field("DES21_FAC").asDouble();
    in.IMP_FAC = fac.field("IMP_FAC").asInt();
    in.DDC_FAC = sums.carriesDeductibleArticle ? Money() : fac.field("DDC_FAC").asMoney();
    const InvoiceTotals t = totales(in);
    fac.setValue("DDC_FAC", in.DDC_FAC);
    fac.setValue("TPA_FAC", sums.TPA_FAC);
    fac.setValue("STOT1_FAC", t.STOT1_FAC);
    fac.setValue("STOT2_FAC", t.STOT2_FAC);
    fac.setValue("DES2_FAC", t.DES2_FAC);
    fac.setValue("DES22_FAC", t.DES22_FAC);
    fac.setValue("IMP2_FAC", t.IMP2_FAC);
    fac.setValue("TOT_FAC", t.TOT_FAC);
    fac.setValue("STOT_FAC", t.STOT_FAC);
    fac.setValue("SIMP_FAC", t.SIMP_FAC);
    if (!(t.TOT_FAC > Money()))
        throw InvoiceRefused(DeductibleTotalMessage);
    if (t.TOT_FAC < stored.applied)
        throw InvoiceRefused(CollectedTotalMessage.arg(stored.applied.format()));

    const int currency = fac.field("COD_MND").asInt();
    const bool foreign = currency != 0;
    const double rate = fac.field("TDC2_FAC").asDouble();
    if (foreign && !(rate > 0))
        throw InvoiceRefused(QStringLiteral("Tiene que especificar la Tasa"));
    const Money advances = InvoiceAdvancesOf(pmt.advances, currency, rate);
    // What the receivable takes of them: never more than the invoice still owes.
    const Money applied = std::min(advances, t.TOT_FAC - stored.applied);

    // State and credit check.
    QString state = isNew ? QString() : stored.EST_FAC;
    if (state != QStringLiteral("PG")) {
        state = credit ? QStringLiteral("PC") : QStringLiteral("PR");
        if (!(t.TOT_FAC > advances))
            state = QStringLiteral("PG");
    }
    if (credit && state != QStringLiteral("PG")) {
        const Money limit = pmt.LDC_CLT;
        if (!limit.isZero()) {
            // An edited invoice counts for what it will still owe, its own
            // open balance left out of the rest; a new one for its total.
            const Money owed = DebtInLocalCurrency(db, customer, stored.receivable, rate);
            if (limit < ConvertedAt(t.TOT_FAC - stored.applied, currency, 0, rate) + owed)
                throw InvoiceRefused(CreditLimitMessage);
        }
    }

    // The fiscal number: the one shown is a proposal; a stored invoice keeps
    // the number it already took. Any other is claimed here or not stored.
    int ncf = fac.field("COD_NCCL").asInt();
    if (isNew || ncf != stored.COD_NCCL || ncf == 0) {
        const int type = pmt.NCTP_CLT;
        ncf = pmt.ANC_PMT == 1 && type != FiscalType::NoNumber && type > 0
                  ? ClaimFiscalNumber(db, type, ncf, fac.field("COD_EDM").asInt())
                  : 0;
        fac.setValue("COD_NCCL", ncf);
    }

    // "Codigo B": one increment of the counter, read back under its lock.
    if (isNew) {
        int idn = 0;
        if (pmt.CON_PMT == 2 || fac.field("IDC_DOC").asInt() >= 1) {
            db.exec(QStringLiteral("UPDATE DAT_FPMT SET IDN_FAC = IDN_FAC + 1"));
            idn = db.scalar(QStringLiteral("SELECT IDN_FAC FROM DAT_FPMT LIMIT 1")).toInt();
        }
        fac.setValue("IDN_FAC", idn);
    }

    // The entry goes before the header when the invoice had none or is to
    // lose it; it is written from the totals, so it needs no lines.
    int dro = isNew ? 0 : stored.COD_DRO;
    if (!credit && dro > 0) {
        RemoveJournalEntry(db, dro);
        dro = 0;
    }
    if (!isNew && (openingTerms > 1 || stored.receivable > 0) && !credit)
        RemoveReceivable(db, stored.receivable);
    const QDate date = fac.field("FCH_FAC").asDate();
    const QString detail = QStringLiteral("Cta. por Cobrar de una Factura del Cliente:") +
                           save.ownerName + QStringLiteral(" y de Monto Total:") +
                           t.TOT_FAC.format();
    auto postEntry = [&](int id) {
        const QString tag = JournalTag::CustomerInvoice(id > 0 ? QString::number(id) : QString());
        JournalEntry entry = dro > 0 ? JournalEntry::replacing(dro, tag, date, detail)
                                     : JournalEntry(tag, date, detail);
        const Money net = t.TOT_FAC - t.IMP2_FAC;
        entry.add(ParameterAccount("CXC_CTC", pmt.CXC_CTC), t.TOT_FAC - applied, Money(), rate,
                  foreign);
        if (applied > Money())
            entry.add(ParameterAccount("CCLT_CTC", pmt.CCLT_CTC), applied, Money(), rate, foreign);
        entry.add(ParameterAccount("IVC_CTC", pmt.IVC_CTC), Money(), net, rate, foreign);
        if (t.IMP2_FAC > Money())
            entry.add(ParameterAccount("IMP_CTC", pmt.IMP_CTC), Money(), t.IMP2_FAC, rate, foreign);
        return entry.post(db);
    };
    const int storedEntry = dro;
    if (credit)
        dro = postEntry(storedId);
    fac.setValue("COD_DRO", dro);
    fac.setValue("EST_FAC", state);
    fac.post();
    const int id = fac.field("ID_FAC").asInt();
    if (save.saveLines)
        save.saveLines(id, isNew);
    if (credit && isNew)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::CustomerInvoice(QString::number(id)), dro});

    // Work orders, as OrderBilledCondition has it: a deductible invoice
    // leaves them as they are; another invoice's save bills its order and
    // puts the one it no longer bills back to closed unless another invoice
    // still bills it.
    const bool deductibleInvoice = pmt.lines.carriesDeductibleArticle;
    const int openingOrder = previousOrder;
    if (!deductibleInvoice) {
        if (openingOrder > 0 && openingOrder != order &&
            !db.scalar(QStringLiteral("SELECT 1 FROM DAT_ORD o WHERE o.ID_ORD = ? AND ") +
                           OrderBilledCondition,
                       {openingOrder})
                 .isValid())
            SetOrderState(db, openingOrder, QStringLiteral("CE"));
        SetOrderState(db, order, QStringLiteral("FC"));
    }

    // Twins: entry, invoice with its lines, receivable, its application.
    if (dro > 0)
        MirrorSave(db, JournalEntryMirror, dro,
                   storedEntry > 0 ? DatasetState::Edit : DatasetState::Insert);
    MirrorSave(db, InvoiceWithLinesMirror, id, isNew ? DatasetState::Insert : DatasetState::Edit);
    if (credit) {
        int receivable = stored.receivable;
        const bool fresh = receivable == 0;
        if (fresh) {
            Command insert(db, QStringLiteral("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC, COD_EDM) "
                                              "VALUES (?, ?, ?)"));
            insert.bind(id).bind(t.TOT_FAC).bind(fac.field("COD_EDM").asInt()).exec();
            receivable = int(insert.lastInsertId());
        } else {
            db.exec(QStringLiteral("UPDATE FAC_CXC SET MNT_CXC = ?, COD_EDM = ? WHERE ID_CXC = ?"),
                    {QVariant::fromValue(t.TOT_FAC), fac.field("COD_EDM").asInt(), receivable});
        }
        const int twin = MirrorSave(db, ReceivableMirror, receivable,
                                    fresh ? DatasetState::Insert : DatasetState::Edit);
        WriteAdvanceApplication(db, receivable, twin, date, applied, fresh);
    }
    tx.commit();
    return id;
}

QString OtherOrderInProcessMessage(Connection& db, int invoice) {
    Command q(db, QStringLiteral(
                      "SELECT DAT_VHC.PLC_VHC, DAT_ORD.ID_ORD FROM DAT_FAC INNER JOIN DAT_ORD ON "
                      "DAT_ORD.COD_VHC = DAT_FAC.COD_VHC AND DAT_ORD.ID_ORD <> DAT_FAC.COD_ORD "
                      "LEFT JOIN DAT_VHC ON DAT_VHC.ID_VHC = DAT_FAC.COD_VHC WHERE "
                      "DAT_FAC.ID_FAC = ? AND DAT_FAC.COD_VHC > 0 AND DAT_ORD.EST_ORD = 'PR' "
                      "ORDER BY DAT_ORD.ID_ORD LIMIT 1"));
    q.bind(invoice).exec();
    if (!q.next())
        return {};
    return QStringLiteral("El Vehiculo ") + q.value(0).toString() +
           QStringLiteral(" tiene tambien La Orden No.:") + q.value(1).toString() +
           QStringLiteral(" en proceso.");
}

std::optional<DeductibleInvoiceStart> DeductibleInvoiceFor(Connection& db, int invoice) {
    const ParameterRow pmt = ParameterRow::only(db, {"ANC_PMT", "TDC_PMT", "TDC2_PMT"});
    if (!pmt.found())
        return std::nullopt;
    Command q(db, QStringLiteral("SELECT F.DDC_FAC, F.COD_ORD, F.COD_CLT2, F.COD_VHC, F.IMP_FAC, "
                                 "F.COD_MND, (SELECT COD_ATR FROM DAT_FPMT LIMIT 1) FROM DAT_FAC F "
                                 "WHERE F.ID_FAC = ?"));
    q.bind(invoice).exec();
    if (!q.next())
        return std::nullopt;
    const Money deductible = MoneyOf(q.value(0));
    if (!(deductible > Money()))
        return std::nullopt;
    DeductibleInvoiceStart d;
    d.COD_ORD = q.value(1).toInt();
    d.COD_CLT = q.value(2).toInt();
    d.COD_VHC = q.value(3).toInt();
    const int rate = q.value(4).toInt();
    d.IMP_FAC = pmt.value("ANC_PMT").toInt() == 1 ? rate : 0;
    d.COD_MND = q.value(5).toInt();
    d.TDC_FAC = pmt.rate();
    d.TDC2_FAC = pmt.rate2();
    d.FCH_FAC = QDate::currentDate();
    d.COD_ATR = q.value(6).toInt();
    d.PRE_FAC = NetDeductible(deductible, rate).roundedToCents();
    return d;
}

void AppendDeductibleInvoice(Dataset& fac, const DeductibleInvoiceStart& start) {
    fac.append();
    fac.setValue("IDC_DOC", 0);
    fac.setValue("IDN_FAC", 0);
    fac.setValue("FCH_FAC", start.FCH_FAC);
    fac.setValue("COD_TIP", 1);
    fac.setValue("COD_FAC", 0);
    fac.setValue("COD_ORD", start.COD_ORD);
    fac.setValue("COD_DRO", 0);
    fac.setValue("COD_CLT", start.COD_CLT);
    fac.setValue("COD_CLT2", start.COD_CLT);
    fac.setValue("COD_VHC", start.COD_VHC);
    fac.setValue("COD_CND", 0);
    fac.setValue("COD_NCCL", 0);
    for (const char* zero :
         {"STOT1_FAC", "STOT2_FAC", "DES2_FAC", "DES22_FAC", "IMP2_FAC", "TOT_FAC", "DDC_FAC"})
        fac.setValue(QString::fromLatin1(zero), Money());
    fac.setValue("DES_FAC", 0);
    fac.setValue("DES21_FAC", 0);
    fac.setValue("IMP_FAC", start.IMP_FAC);
    fac.setValue("COD_MND", start.COD_MND);
    fac.setValue("TDC_FAC", start.TDC_FAC);
    fac.setValue("TDC2_FAC", start.TDC2_FAC);
    fac.setValue("NOT_FAC", QString());
    fac.setValue("EST_FAC", QStringLiteral("PR"));
    fac.setValue("COD_EDM", 0);
}

} // namespace tallora::invoicing

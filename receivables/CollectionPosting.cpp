/*
 * Checks, posts and deletes customer collections, keeping the state of the invoices in line with
 * what they still owe. CheckCollection comes first: it undoes an edited collection's applications,
 * locks the debts, tests the amount and returns a plan. PostCollectionEntry then writes the
 * journal entry and stores its number in COD_DRO, which PostCollection puts on the application
 * rows before SettleStates updates the invoices. MirrorCollection copies the result to the twins,
 * and DeleteCollection takes it all back. The row locks and the early delete need one surrounding
 * transaction, which the caller has to hold.
 */
#include "receivables/CollectionPosting.h"

#include "data/Command.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "receivables/ReceiptPosting.h"
#include "services/debts/CustomerDebt.h"

#include <algorithm>
#include <set>

namespace tallora::receivables {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

namespace {

Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

} // namespace

// `where` becomes part of the statement, and its question marks are filled from `params` in order.
// Rows come by invoice date and then by id, which settles ties and fixes the order in which money
// is applied. Each row carries the debt twice: rounded to cents for bounds and sharing out, and
// unrounded as `owed` for SettleStates.
std::vector<OpenReceivable> LockedReceivables(Connection& db, const QString& where,
                                              const QVariantList& params) {
    Command q(db,
              QStringLiteral("SELECT DAT_FAC.ID_FAC, FAC_CXC.ID_CXC, ") + ReceivableBalance().sql +
                  QStringLiteral(", DAT_FAC.COD_MND, DAT_FAC.EST_FAC FROM DAT_FAC INNER JOIN "
                                 "FAC_CXC ON "
                                 "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC WHERE ") +
                  where + QStringLiteral(" ORDER BY DAT_FAC.FCH_FAC, DAT_FAC.ID_FAC FOR UPDATE"));
    q.bindAll(params).exec();
    std::vector<OpenReceivable> rows;
    while (q.next()) {
        const Money owed = MoneyOf(q.value(2));
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), owed.roundedToCents(),
                        q.value(3).toInt(), q.value(4).toString(), owed});
    }
    return rows;
}

namespace {

// A customer's open credit invoices in `currency`, oldest first.
std::vector<OpenReceivable> OpenInvoices(Connection& db, int customer, int currency,
                                         const QString& condition) {
    // `condition` is glued directly onto DAT_FAC.IDC_DOC, so it has to begin with the rest of that
    // comparison.
    return LockedReceivables(db,
                             QStringLiteral("DAT_FAC.COD_CLT = ? AND DAT_FAC.COD_MND = ? AND "
                                            "DAT_FAC.COD_CND > 1 AND DAT_FAC.EST_FAC = 'PC' AND "
                                            "DAT_FAC.IDC_DOC") +
                                 condition,
                             {customer, currency});
}

} // namespace

// The invoices are found through the application rows, so this must run before those rows are
// deleted. The set holds an invoice once even if several applications point to it.
std::set<int> AppliedInvoices(Connection& db, int entry) {
    Command q(db, QStringLiteral("SELECT DISTINCT FAC_CXC.COD_FAC FROM CXC_ABN INNER JOIN FAC_CXC "
                                 "ON FAC_CXC.ID_CXC = CXC_ABN.COD_CXC WHERE CXC_ABN.COD_DRO = ?"));
    q.bind(entry).exec();
    std::set<int> invoices;
    while (q.next())
        invoices.insert(q.value(0).toInt());
    return invoices;
}

// An invoice becomes 'PC' while its rounded debt is above zero, else 'PG': 0.01 left gives 'PC',
// 0.004 gives 'PG'. For an invoice found in `locked` the caller's figures are used without a
// query, so they must already include the change just made. The others are read afresh, and one
// without a row is skipped. States other than these two are left as they are.
void SettleStates(Connection& db, const std::set<int>& invoices,
                  const std::vector<OpenReceivable>& locked) {
    for (int invoice : invoices) {
        QString state;
        Money left;
        const auto known = std::find_if(locked.begin(), locked.end(), [&](const OpenReceivable& r) {
            return r.invoice == invoice;
        });
        if (known != locked.end()) {
            state = known->state;
            left = known->owed;
        } else {
            // Locked, so a collection on the same invoice waits for this state.
            Command q(db,
                      QStringLiteral("SELECT DAT_FAC.EST_FAC, ") + ReceivableBalance().sql +
                          QStringLiteral(" FROM DAT_FAC INNER JOIN FAC_CXC ON FAC_CXC.COD_FAC "
                                         "= DAT_FAC.ID_FAC WHERE DAT_FAC.ID_FAC = ? FOR UPDATE"));
            q.bind(invoice).exec();
            if (!q.next())
                continue;
            state = q.value(0).toString();
            left = MoneyOf(q.value(1));
        }
        if (state != QStringLiteral("PC") && state != QStringLiteral("PG"))
            continue;
        const QString owed =
            left.roundedToCents() > Money() ? QStringLiteral("PC") : QStringLiteral("PG");
        if (owed != state)
            SetInvoiceState(db, invoice, owed);
    }
}

namespace {

int CustomerOf(Dataset& rec) {
    return rec.field("COD_CLT").asInt();
}

QString Detail(int kind, int doc, int customer) {
    switch (kind) {
    case 3:
        return QStringLiteral("Abono a la Factura No.: ") + QString::number(doc);
    case 4:
        return QStringLiteral("Abono a Cuenta del Cliente No.: ") + QString::number(customer);
    default:
        return QStringLiteral("Abono a Balance Inicial del Cliente No.: ") +
               QString::number(customer);
    }
}

} // namespace

// The CXC_ABN block must stay last in this list: EntryApplicationsMirror below copies it with
// lines.back(). That copy also needs this object to be built first, which its earlier place in the
// same source file ensures.
const DocumentMirror EntryWithApplicationsMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {{QStringLiteral("DRO_CTA"),
      QStringLiteral("COD_DRO"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
      MirrorMode::LinesUnderTwin},
     {QStringLiteral("CXC_ABN"),
      QStringLiteral("COD_DRO"),
      {{QStringLiteral("COD_CXC"), QStringLiteral("FAC_CXC"), QString(), QStringLiteral("ID_CXC")},
       {QStringLiteral("COD_DOC"), QStringLiteral("DAT_REC"), QString(), QStringLiteral("ID_REC")}},
      MirrorMode::LinesUnderTwin}},
};

namespace {

// The applications alone, filed under the entry's twin.
const DocumentMirror EntryApplicationsMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {EntryWithApplicationsMirror.lines.back()},
};

} // namespace

// `rate` is the worth of one foreign unit in currency 0. At 58.50, 10.00 foreign becomes 585.00 in
// currency 0, and 585.00 becomes 10.00 going back. Going back with a rate of zero or less gives
// zero instead of dividing by it.
Money Converted(Money amount, int from, int to, double rate) {
    if (from == to)
        return amount;
    if (to == 0)
        return amount.multipliedBy(rate, 2);
    if (from == 0)
        return rate > 0 ? amount.dividedBy(rate, 2) : Money();
    return amount;
}

// One application is enough to name the currency, since the invoices planned for one collection
// share it. `fallback` covers a receipt without an entry or without applications.
int AppliedCurrency(Connection& db, int id, int fallback) {
    const QVariant currency = db.scalar(
        QStringLiteral("SELECT DAT_FAC.COD_MND FROM DAT_REC INNER JOIN CXC_ABN ON "
                       "CXC_ABN.COD_DRO = DAT_REC.COD_DRO INNER JOIN FAC_CXC ON FAC_CXC.ID_CXC = "
                       "CXC_ABN.COD_CXC INNER JOIN DAT_FAC ON DAT_FAC.ID_FAC = FAC_CXC.COD_FAC "
                       "WHERE DAT_REC.ID_REC = ? AND DAT_REC.COD_DRO > 0 LIMIT 1"),
        {id});
    return currency.isValid() ? currency.toInt() : fallback;
}

namespace {

// What a collection may reach and the receivables it would apply to, locked,
// oldest first, in the invoices' currency `currency`.
struct Reach {
    Money bound;
    std::vector<OpenReceivable> receivables;
    int currency = 0;
};

Reach CollectionReach(Connection& db, int kind, int doc, int receiptCurrency, double rate,
                      int debtCurrency, int except, const QString& condition) {
    // Back into the receipt's currency: what it may receive, never more than
    // converts into what is owed.
    auto back = [&](Money owed, int currency) {
        if (currency == receiptCurrency)
            return owed;
        Money bound = Converted(owed, currency, receiptCurrency, rate);
        // Rounding the converted bound up could let in more than is owed. At 58.50, a debt of
        // 100.00 is about 1.7094 foreign; taken as 1.71 it would convert back to over 100.00, so a
        // cent comes off and 1.70, worth 99.45, is the bound.
        while (bound > Money() && Converted(bound, receiptCurrency, currency, rate) > owed)
            bound -= Money::fromCents(1);
        return bound;
    };
    Reach r;
    if (kind == 3) {
        r.receivables = LockedReceivables(
            db, QStringLiteral("DAT_FAC.ID_FAC = ? AND DAT_FAC.EST_FAC = 'PC'"), {doc});
        if (r.receivables.empty())
            return r;
        // One receivable is collected: the first.
        r.receivables.resize(1);
        r.currency = r.receivables.front().currency;
        r.bound = back(r.receivables.front().balance, r.currency);
        return r;
    }
    if (kind == 4) {
        r.currency = debtCurrency;
        r.receivables = OpenInvoices(db, doc, debtCurrency, condition);
        // Invoices without a positive balance add nothing and take nothing off: 100.00, -20.00 and
        // 50.00 give 150.00. CheckCollection skips them in the same way when it shares out the
        // money.
        Money owed;
        for (const OpenReceivable& open : r.receivables)
            if (open.balance > Money())
                owed += open.balance;
        r.bound = back(owed, debtCurrency);
        return r;
    }
    // Locking the row first makes collections on the same opening balance take turns. This branch
    // leaves `receivables` empty, so no applications are planned. `except` is used only here: for
    // the other kinds CheckCollection deletes the edited receipt's applications beforehand.
    db.scalar(QStringLiteral("SELECT ID_BIC FROM CLT_BIC WHERE ID_BIC = ? FOR UPDATE"), {doc});
    const int currency =
        db.scalar(QStringLiteral("SELECT COD_MND FROM CLT_BIC WHERE ID_BIC = ?"), {doc}).toInt();
    r.bound = back(OpeningBalanceOwed(db, doc, except).roundedToCents(), currency);
    return r;
}

} // namespace

// Asking for the bound takes the same row locks as a collection does. The condition is read only
// for kind 4, the one kind that uses it.
Money CollectionBound(Connection& db, int kind, int doc, int receiptCurrency, double rate,
                      int debtCurrency, int except) {
    return CollectionReach(db, kind, doc, receiptCurrency, rate, debtCurrency, except,
                           kind == 4 ? ReceivablesParameters::read(db).CCondicion() : QString())
        .bound;
}

// Changes data before it can refuse: an edit loses its old applications first, so a ReceiptRefused
// must lead to a rollback. `rec` may be altered too, in CCLT_REC and NTAR_REC.
CollectionPlan CheckCollection(Connection& db, Dataset& rec, int debtCurrency) {
    CollectionPlan plan;
    plan.pmt = ReceivablesParameters::read(db);
    const int id = rec.state() == DatasetState::Edit ? rec.field("ID_REC").asInt() : 0;
    if (id > 0) {
        // The edit starts from what the collection's undo leaves.
        const int entry = rec.field("COD_DRO").asInt();
        const std::set<int> invoices = AppliedInvoices(db, entry);
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_DRO = ? AND COD_DRO > 0"), {entry});
        // An invoice this collection had paid off is 'PG' and goes back to 'PC' here. Without
        // that, CollectionReach, which looks for 'PC' only, would not find it.
        SettleStates(db, invoices);
    }
    const Money amount = rec.field("MNT_REC").asMoney();
    // Money and discount count against the bound together: 90.00 with a discount of 10.00 uses up
    // 100.00.
    const Money received = amount + rec.field("MNT_RPD").asMoney();
    const int currency = rec.field("COD_MND").asInt();
    const double rate = rec.field("TDC2_REC").asDouble();
    const Reach reach =
        CollectionReach(db, rec.field("TIP_REC").asInt(), rec.field("COD_DOC").asInt(), currency,
                        rate, debtCurrency, id, plan.pmt.CCondicion());
    if (!(amount > Money()) || received > reach.bound)
        throw ReceiptRefused(CollectionAmountMessage);
    // The part paid from the customer's credit may exceed neither the collected amount nor the
    // credit available. With the flag off the field is cleared, so an old figure does not stay on
    // the row.
    if (rec.field("PCCLT_REC").asInt() != 0) {
        const Money credit = rec.field("CCLT_REC").asMoney();
        if (credit > amount ||
            credit > AvailableCredit(db, CustomerOf(rec), rec.field("COD_MND").asInt(), id))
            throw ReceiptRefused(CreditMessage);
    } else {
        rec.setValue("CCLT_REC", Money());
    }
    // Only the last four characters of a longer card number stay on the row.
    const QString card = rec.field("NTAR_REC").asString().trimmed();
    if (card.size() > 4)
        rec.setValue("NTAR_REC", card.right(4));

    // What each receivable receives, oldest first, in its currency: the
    // receivables as the bound read them, still locked.
    Money rest = Converted(received, currency, reach.currency, rate);
    for (const OpenReceivable& r : reach.receivables) {
        if (rec.field("TIP_REC").asInt() == 3) {
            plan.applications.push_back({r, rest});
            break;
        }
        if (!(rest > Money()))
            break;
        if (!(r.balance > Money()))
            continue;
        // With 120.00 to share over balances of 100.00 and 50.00, the first is paid in full and
        // the second gets 20.00.
        const Money applied = r.balance <= rest ? r.balance : rest;
        rest -= applied;
        plan.applications.push_back({r, applied});
    }
    return plan;
}

void PostCollectionEntry(Connection& db, Dataset& rec, const CollectionPlan& plan) {
    const ReceivablesParameters& pmt = plan.pmt;
    const int kind = rec.field("TIP_REC").asInt();
    const int doc = rec.field("COD_DOC").asInt();
    const int customer = CustomerOf(rec);
    const double rate = rec.field("TDC2_REC").asDouble();
    const bool foreign = rec.field("COD_MND").asInt() != 0;
    const Money amount = rec.field("MNT_REC").asMoney();
    const Money discount = rec.field("MNT_RPD").asMoney();
    const Money received = amount + discount;
    const Money credit =
        rec.field("PCCLT_REC").asInt() != 0 ? rec.field("CCLT_REC").asMoney() : Money();
    const QDate date = rec.field("FCH_REC").asDate();

    const QString tag = JournalTag::Collection(QString::number(customer));
    const QString detail = Detail(kind, doc, customer);
    const int stored = rec.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.inCents();
    if (amount - credit > Money())
        entry.add(ParameterAccount("CCG_CTC", pmt.CCG_CTC), amount - credit, Money(), rate,
                  foreign);
    if (credit > Money())
        entry.add(ParameterAccount("CCLT_CTC", pmt.CCLT_CTC), credit, Money(), rate, foreign);
    entry.add(ParameterAccount("CXC_CTC", pmt.CXC_CTC), Money(), received, rate, foreign);
    if (discount > Money())
        entry.add(rec.field("COD_TIMP").asInt() != 0 ? ParameterAccount("RPD2_CTC", pmt.RPD2_CTC)
                                                     : ParameterAccount("RPD_CTC", pmt.RPD_CTC),
                  discount, Money(), rate, foreign);
    const int dro = entry.post(db);
    if (dro != stored)
        rec.setValue("COD_DRO", dro);
}

void PostCollection(Connection& db, Dataset& rec, int id, const CollectionPlan& plan) {
    if (plan.applications.empty())
        return;
    const int dro = rec.field("COD_DRO").asInt();
    const QDate date = rec.field("FCH_REC").asDate();
    // Every application in one statement.
    QStringList rows;
    QVariantList values;
    std::set<int> touched;
    // Each invoice as its lock read it, less what it receives here (an
    // invoice has one receivable).
    std::vector<OpenReceivable> locked;
    for (const auto& [r, applied] : plan.applications) {
        rows << QStringLiteral("(?, 2, ?, ?, ?, ?, 0)");
        values << r.receivable << id << dro << date << QVariant::fromValue(applied);
        touched.insert(r.invoice);
        locked.push_back(r);
        // The locked figures were read before this insert, so the applied amount is taken off by
        // hand. An invoice owing 100.00 that receives 100.00 ends at zero, and SettleStates marks
        // it 'PG'.
        locked.back().owed -= applied;
    }
    db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DOC, COD_DRO, FCH_ABN, "
                           "MNT_ABN, COD_EDM) VALUES ") +
                rows.join(QStringLiteral(", ")),
            values);
    SettleStates(db, touched, locked);
}

int MirrorCollection(Connection& db, Dataset& rec, int id, DatasetState state) {
    const int entry = rec.field("COD_DRO").asInt();
    MirrorSave(db, JournalEntryMirror, entry, state);
    const int twin = MirrorSave(db, ReceiptMirror(rec.field("TIP_REC").asInt()), id, state);
    // The applications name the receipt's twin: copied after it, under the
    // entry's twin as it stands.
    MirrorSaveLines(db, EntryApplicationsMirror, entry);
    return twin;
}

void DeleteCollection(Connection& db, int id) {
    Command q(db, QStringLiteral("SELECT TIP_REC, COD_DRO FROM DAT_REC WHERE ID_REC = ? FOR "
                                 "UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        return;
    const int kind = q.value(0).toInt();
    const int entry = q.value(1).toInt();
    // Read now, because the links vanish with the applications. Without an entry there are none to
    // undo, and the empty set makes the final SettleStates do nothing.
    const std::set<int> invoices = entry > 0 ? AppliedInvoices(db, entry) : std::set<int>{};
    MirrorRemove(db, ReceiptMirror(kind), id);
    if (entry > 0) {
        MirrorRemove(db, EntryWithApplicationsMirror, entry);
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_DRO = ?"), {entry});
        RemoveJournalEntry(db, entry);
    }
    db.exec(QStringLiteral("DELETE FROM DAT_REC WHERE ID_REC = ?"), {id});
    // Runs last, once the applications are gone, so that the balances it reads show the debt
    // restored and a 'PG' invoice can return to 'PC'.
    SettleStates(db, invoices);
}

} // namespace tallora::receivables

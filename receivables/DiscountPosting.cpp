/*
 * Saves and deletes a customer discount as one unit with its journal entry, its application to the
 * invoice and its twins. A save first undoes the stored application, then measures the invoice
 * afresh under lock, so an edit is judged as if the discount had never been there. The entry is
 * posted before the row because the row carries its key, and the twins are copied last, from
 * finished rows. Both paths collect the affected invoices in a set and settle their states after
 * the applications have changed.
 */
#include "receivables/DiscountPosting.h"

#include "data/Command.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "receivables/CollectionPosting.h"
#include "receivables/ReceiptPosting.h"

namespace tallora::receivables {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

const DocumentMirror CustomerDiscountMirror{
    QStringLiteral("DAT_RPD"),
    QStringLiteral("ID_RPD"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_FAC"), QStringLiteral("DAT_FAC"), QString(), QStringLiteral("ID_FAC")},
     {QStringLiteral("COD_CLT"), QStringLiteral("DAT_CLT"), QString(), QStringLiteral("ID_CLT")}},
    {},
};

Money DiscountApplied(Connection& db, int invoice, Money amount, int currency, double rate) {
    const int invoiceCurrency =
        db.scalar(QStringLiteral("SELECT COD_MND FROM DAT_FAC WHERE ID_FAC = ?"), {invoice})
            .toInt();
    return Converted(amount, currency, invoiceCurrency, rate);
}

int SaveDiscount(Connection& db, Dataset& rpd) {
    const DatasetState state = rpd.state();
    const ReceivablesParameters pmt = ReceivablesParameters::read(db);
    const int invoice = rpd.field("COD_FAC").asInt();
    const QDate date = rpd.field("FCH_RPD").asDate();
    const Money amount = rpd.field("MNT_RPD").asMoney();
    const int currency = rpd.field("COD_MND").asInt();
    const double rate = rpd.field("TDC2_RPD").asDouble();
    const int stored = state == DatasetState::Edit ? rpd.field("COD_DRO").asInt() : 0;

    // The edit starts from what undoing its own application leaves.
    std::set<int> touched;
    // Settling here matters for the query below, which accepts just 'PC' invoices: one that this
    // very discount had brought to 'PG' goes back to 'PC' and can be found again.
    if (stored > 0) {
        touched = AppliedInvoices(db, stored);
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_DRO = ?"), {stored});
        SettleStates(db, touched);
    }
    const std::vector<OpenReceivable> rows = LockedReceivables(
        db, QStringLiteral("DAT_FAC.ID_FAC = ? AND DAT_FAC.EST_FAC = 'PC'"), {invoice});
    const Money applied = DiscountApplied(db, invoice, amount, currency, rate);
    // The converted figure is tested too, because a small amount can round away: 0.01 in local
    // currency at a rate of 50 is 0.0002, which becomes 0.00. The empty test must stay ahead of
    // front().
    if (!(amount > Money()) || !(applied > Money()) || rows.empty() ||
        applied > rows.front().balance)
        throw ReceiptRefused(CollectionAmountMessage);
    const int customer =
        db.scalar(QStringLiteral("SELECT COD_CLT FROM DAT_FAC WHERE ID_FAC = ?"), {invoice})
            .toInt();
    if (customer < 1)
        throw ReceiptRefused(
            QStringLiteral("Tiene que especificar un Cliente del maestro de Clientes"));

    const QString tag = JournalTag::CustomerDiscount(QString::number(customer));
    const QString detail = QStringLiteral("Abono a la Factura No.: ") + QString::number(invoice) +
                           QStringLiteral(", por Concepto de Descuento de Cuentas por Cobrar");
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    const bool foreign = currency != 0;
    entry.inCents();
    // Both lines carry the amount in the discount's own currency with its rate, so they balance;
    // only the application below uses the converted figure.
    entry.add(ParameterAccount("RPD_CTC", pmt.RPD_CTC), amount, Money(), rate, foreign)
        .add(ParameterAccount("CXC_CTC", pmt.CXC_CTC), Money(), amount, rate, foreign);
    const int dro = entry.post(db);
    db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN, COD_EDM) "
                           "VALUES (?, ?, ?, ?, 0)"),
            {rows.front().receivable, dro, date, QVariant::fromValue(applied)});
    // If the edit moved the discount to another invoice, the set now holds the old and the new
    // one, and both get their state settled.
    touched.insert(invoice);
    OpenReceivable settled = rows.front();
    settled.owed -= applied;
    SettleStates(db, touched, {settled});

    rpd.setValue("COD_CLT", customer);
    rpd.setValue("COD_DRO", dro);
    rpd.post();
    const int id = rpd.field("ID_RPD").asInt();
    // The entry's twin goes first, since the discount's twin refers to it through COD_DRO.
    MirrorSave(db, EntryWithApplicationsMirror, dro, state);
    MirrorSave(db, CustomerDiscountMirror, id, state);
    return id;
}

void DeleteDiscount(Connection& db, int id) {
    Command q(db, QStringLiteral("SELECT COD_DRO FROM DAT_RPD WHERE ID_RPD = ? FOR UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        return;
    const int entry = q.value(0).toInt();
    std::set<int> touched;
    MirrorRemove(db, CustomerDiscountMirror, id);
    if (entry > 0) {
        // The invoices are found through the applications, so they must be read before those are
        // deleted.
        touched = AppliedInvoices(db, entry);
        MirrorRemove(db, EntryWithApplicationsMirror, entry);
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_DRO = ?"), {entry});
        RemoveJournalEntry(db, entry);
    }
    db.exec(QStringLiteral("DELETE FROM DAT_RPD WHERE ID_RPD = ?"), {id});
    SettleStates(db, touched);
}

} // namespace tallora::receivables

/*
 * Checks, posts and deletes income receipts: kind 1 is an advance on an order, kind 2 a payment on
 * an invoice. A save runs in a fixed order: CheckIncomeReceipt locks the document and returns what
 * it still owes, PostIncomeReceiptEntry puts the entry's key in the row, and once the row is
 * stored PostIncomeReceipt uses its new ID and that same rest. MirrorIncomeReceipt then copies the
 * result. The locking reads protect the figures only while a transaction is open, so callers must
 * hold one throughout.
 */
#include "receivables/ReceiptPosting.h"

#include "common/ChangeStamps.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

// The message is stored as UTF-8, so whoever shows what() has to decode it as such to keep the
// accents.
ReceiptRefused::ReceiptRefused(const QString& message)
    : std::runtime_error(message.toStdString()) {}

ReceivablesParameters ReceivablesParameters::read(Connection& db) {
    // Only the columns below, not the whole row: every receipt's save reads them.
    const ParameterRow q =
        ParameterRow::only(db, {"CON_PMT", "CXC_CTC", "CCLT_CTC", "IVD_CTC", "IMP_CTC", "RPD_CTC",
                                "RPD2_CTC", "CCG_CTC", "TDC_PMT", "TDC2_PMT"});
    ReceivablesParameters p;
    // Without a parameter row the caller gets the default values, not an exception.
    if (!q.found())
        return p;
    p.CON_PMT = q.book();
    p.CXC_CTC = q.account("CXC_CTC");
    p.CCLT_CTC = q.account("CCLT_CTC");
    p.IVD_CTC = q.account("IVD_CTC");
    p.IMP_CTC = q.account("IMP_CTC");
    p.RPD_CTC = q.account("RPD_CTC");
    p.RPD2_CTC = q.account("RPD2_CTC");
    p.CCG_CTC = q.account("CCG_CTC");
    p.TDC_PMT = q.rate();
    p.TDC2_PMT = q.rate2();
    return p;
}

QString ReceivablesParameters::CCondicion() const {
    return CON_PMT == 1 ? QStringLiteral(">=0") : QStringLiteral("=0");
}

namespace {

TCampos Key(const char* column, const char* table, const char* key) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(key)};
}

// A missing row and an SQL NULL both count as zero.
Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

DocumentMirror ReceiptMirrorFor(const char* docTable, const char* docKey) {
    std::vector<TCampos> keys{Key("COD_DRO", "DAT_DRO", "ID_DRO"),
                              Key("COD_CLT", "DAT_CLT", "ID_CLT"),
                              Key("COD_VND", "DAT_VND", "ID_VND")};
    keys.push_back(Key("COD_DOC", docTable, docKey));
    return {QStringLiteral("DAT_REC"), QStringLiteral("ID_REC"), keys, {}};
}

} // namespace

// The mirrors differ only in the table COD_DOC points to, so a receipt must be copied and removed
// with the mirror of its own kind. Kinds 2 and 3 share the invoice's.
const DocumentMirror& ReceiptMirror(int kind) {
    static const DocumentMirror advance = ReceiptMirrorFor("DAT_ORD", "ID_ORD");
    static const DocumentMirror invoice = ReceiptMirrorFor("DAT_FAC", "ID_FAC");
    static const DocumentMirror customer = ReceiptMirrorFor("DAT_CLT", "ID_CLT");
    static const DocumentMirror balance = ReceiptMirrorFor("CLT_BIC", "ID_BIC");
    switch (kind) {
    case 1:
        return advance;
    case 4:
        return customer;
    case 5:
        return balance;
    default:
        return invoice;
    }
}

// What the document owes with receipt `exceptReceipt` left out, so that an edit does not count
// against itself; 0 leaves none out. Locking the order or invoice row makes a second receipt on it
// wait for the first. For an invoice of 1000.00 with 300.00 advanced on its order and 200.00 from
// other receipts, the rest is 500.00.
Money ReceiptRest(Connection& db, int kind, int doc, int exceptReceipt) {
    // To the cent: what a receipt can take (an order or invoice whose total
    // has four decimals is owed its cents).
    if (kind == 1) {
        const Money total = MoneyOf(db.scalar(
            QStringLiteral("SELECT TOT_ORD FROM DAT_ORD WHERE ID_ORD = ? FOR UPDATE"), {doc}));
        return (total - OrderAdvances(db, doc, exceptReceipt)).roundedToCents();
    }
    Command q(db, QStringLiteral("SELECT TOT_FAC, COD_ORD FROM DAT_FAC WHERE ID_FAC = ? FOR "
                                 "UPDATE"));
    q.bind(doc).exec();
    if (!q.next())
        return Money();
    const Money total = MoneyOf(q.value(0));
    const int order = q.value(1).toInt();
    const Money advances = order > 0 ? OrderAdvances(db, order) : Money();
    // Discounts count along with the money, as both reduce what the invoice owes.
    const Money received = MoneyOf(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(MNT_REC + MNT_RPD), 0) FROM DAT_REC WHERE "
                                 "TIP_REC = 2 AND COD_DOC = ? AND ID_REC <> ?"),
                  {doc, exceptReceipt}));
    return (total - advances - received).roundedToCents();
}

// The part of `received` that is tax, in the proportion the invoice has it. With a total of
// 1180.00 and tax of 180.00, receiving 590.00 gives 90.00.
Money ReceiptItbis(Connection& db, int invoice, Money received) {
    Command q(db,
              QStringLiteral("SELECT TOT_FAC, IMP2_FAC, IMP_FAC FROM DAT_FAC WHERE ID_FAC = ?"));
    q.bind(invoice).exec();
    if (!q.next())
        return Money();
    const Money total = MoneyOf(q.value(0));
    if (total > Money())
        return received.shareOf(MoneyOf(q.value(1)), total, 2);
    // With no positive total to divide by, the tax is taken out of a tax-included amount by its
    // percentage: at 18, 590.00 * 18 / 118 is again 90.00.
    const int percent = q.value(2).toInt();
    return received.shareOf(Money::fromInteger(percent), Money::fromInteger(100 + percent), 2);
}

Money CheckIncomeReceipt(Connection& db, Dataset& rec) {
    const int kind = rec.field("TIP_REC").asInt();
    const int id = rec.state() == DatasetState::Edit ? rec.field("ID_REC").asInt() : 0;
    const Money amount = rec.field("MNT_REC").asMoney();
    const Money received = amount + rec.field("MNT_RPD").asMoney();
    // Read again here: the order may have been invoiced since the editor opened.
    if (kind == 1 && id > 0 && AdvanceIsInvoiced(db, id))
        throw ReceiptRefused(ReceiptInvoicedEditMessage);
    const Money rest = ReceiptRest(db, kind, rec.field("COD_DOC").asInt(), id);
    // The money alone must be positive, but the bound is on money plus discount: with a rest of
    // 500.00, 450.00 and a discount of 50.00 pass, while a discount of 50.01 is refused.
    if (!(amount > Money()) || received > rest)
        throw ReceiptRefused(RestExceededMessage);
    if (rec.field("PCCLT_REC").asInt() != 0) {
        // The credit is a portion of the amount, not an addition to it, so it can't exceed the
        // amount even when the customer has more.
        const Money credit = rec.field("CCLT_REC").asMoney();
        if (credit > amount || credit > AvailableCredit(db, rec.field("COD_CLT").asInt(),
                                                        rec.field("COD_MND").asInt(), id))
            throw ReceiptRefused(CreditMessage);
    } else {
        rec.setValue("CCLT_REC", Money());
    }
    // Only the last four digits of a card are kept.
    const QString card = rec.field("NTAR_REC").asString().trimmed();
    if (card.size() > 4)
        rec.setValue("NTAR_REC", card.right(4));
    return rest;
}

void PostIncomeReceiptEntry(Connection& db, Dataset& rec) {
    const ReceivablesParameters pmt = ReceivablesParameters::read(db);
    const int kind = rec.field("TIP_REC").asInt();
    const int doc = rec.field("COD_DOC").asInt();
    const Money amount = rec.field("MNT_REC").asMoney();
    const Money discount = rec.field("MNT_RPD").asMoney();
    const Money received = amount + discount;
    const bool credit = rec.field("PCCLT_REC").asInt() != 0;
    const Money creditUsed = credit ? rec.field("CCLT_REC").asMoney() : Money();
    const bool foreign = rec.field("COD_MND").asInt() != 0;
    const double rate = rec.field("TDC_REC").asDouble();

    // A new receipt has no key yet: PostIncomeReceipt completes the tag.
    const int id = rec.state() == DatasetState::Edit ? rec.field("ID_REC").asInt() : 0;
    const QString tag = JournalTag::Receipt(id > 0 ? QString::number(id) : QString());
    const QString detail = QStringLiteral("Entrada por Recibo de:") + amount.format();
    const QDate date = rec.field("FCH_REC").asDate();
    const int stored = rec.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.inCents();
    // When credit covers the whole amount there is no money line at all.
    if (amount - creditUsed != Money())
        entry.add(ParameterAccount("CCG_CTC", pmt.CCG_CTC), amount - creditUsed, Money(), rate,
                  foreign);
    if (creditUsed > Money())
        entry.add(ParameterAccount("CCLT_CTC", pmt.CCLT_CTC), creditUsed, Money(), rate, foreign);
    if (kind == 1) {
        // An advance is credited to the same account that used credit is debited from, and no tax
        // is split off it.
        entry.add(ParameterAccount("CCLT_CTC", pmt.CCLT_CTC), Money(), received, rate, foreign);
    } else {
        const Money itbis = ReceiptItbis(db, doc, received);
        // Taking the rest by subtraction makes the two credits add up to `received` exactly,
        // whatever the tax was rounded to.
        entry.add(ParameterAccount("IVD_CTC", pmt.IVD_CTC), Money(), received - itbis, rate,
                  foreign);
        if (itbis > Money())
            entry.add(ParameterAccount("IMP_CTC", pmt.IMP_CTC), Money(), itbis, rate, foreign);
    }
    if (discount > Money())
        entry.add(rec.field("COD_TIMP").asInt() != 0 ? ParameterAccount("RPD2_CTC", pmt.RPD2_CTC)
                                                     : ParameterAccount("RPD_CTC", pmt.RPD_CTC),
                  discount, Money(), rate, foreign);
    const int dro = entry.post(db);
    if (dro != stored)
        rec.setValue("COD_DRO", dro);
}

void PostIncomeReceipt(Connection& db, Dataset& rec, int id, DatasetState state, Money rest) {
    // Only a new receipt needs this; an edit's entry was already tagged with its ID.
    if (state == DatasetState::Insert)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::Receipt(QString::number(id)), rec.field("COD_DRO").asInt()});
    if (rec.field("TIP_REC").asInt() == 2) {
        // What the invoice owed besides this receipt, less what it received:
        // both to the cent.
        const Money received = rec.field("MNT_REC").asMoney() + rec.field("MNT_RPD").asMoney();
        // `rest` must be the figure CheckIncomeReceipt returned, which leaves this receipt out.
        // Against a rest of 500.00, receiving 500.00 gives 'PG' and 499.99 gives 'PR'.
        const bool covered = !(rest - received > Money());
        SetInvoiceState(db, rec.field("COD_DOC").asInt(),
                        covered ? QStringLiteral("PG") : QStringLiteral("PR"));
    }
}

int MirrorIncomeReceipt(Connection& db, Dataset& rec, int id, DatasetState state) {
    // The entry is copied before the receipt, whose twin refers to the entry's twin through
    // COD_DRO.
    MirrorSave(db, JournalEntryMirror, rec.field("COD_DRO").asInt(), state);
    return MirrorSave(db, ReceiptMirror(rec.field("TIP_REC").asInt()), id, state);
}

// Locking read: an invoice on the order saved meanwhile is seen, and waits.
bool AdvanceIsInvoiced(Connection& db, int id) {
    // An invoice in 'AN' does not count. With no other invoice on the order no row comes back, and
    // the scalar is then invalid.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM DAT_REC INNER JOIN DAT_FAC ON DAT_FAC.COD_ORD = "
                               "DAT_REC.COD_DOC WHERE DAT_REC.ID_REC = ? AND DAT_REC.TIP_REC = 1 "
                               "AND DAT_FAC.EST_FAC <> 'AN' LIMIT 1 FOR UPDATE"),
                {id})
        .isValid();
}

void DeleteIncomeReceipt(Connection& db, int id) {
    Command q(db, QStringLiteral("SELECT TIP_REC, COD_DOC, COD_DRO FROM DAT_REC WHERE ID_REC = ? "
                                 "FOR UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        return;
    const int kind = q.value(0).toInt();
    const int doc = q.value(1).toInt();
    const int dro = q.value(2).toInt();
    // Tested before anything is removed, so a refusal leaves the receipt, its entry and its twin
    // as they were.
    if (kind == 1 && AdvanceIsInvoiced(db, id))
        throw ReceiptRefused(ReceiptInvoicedDeleteMessage);
    MirrorRemove(db, ReceiptMirror(kind), id);
    RemoveJournalEntry(db, dro);
    db.exec(QStringLiteral("DELETE FROM DAT_REC WHERE ID_REC = ?"), {id});
    // The row is already deleted, so the rest no longer counts this receipt. Only an invoice
    // marked 'PG' that owes again is changed; other states stay.
    if (kind == 2 && ReceiptRest(db, 2, doc) > Money() &&
        db.scalar(QStringLiteral("SELECT EST_FAC FROM DAT_FAC WHERE ID_FAC = ?"), {doc})
                .toString() == QStringLiteral("PG"))
        SetInvoiceState(db, doc, QStringLiteral("PR"));
}

// The mask has a fixed length and tells nothing of the card's own; an empty number stays empty
// instead of showing asterisks.
QString MaskedCard(const QString& stored) {
    return stored.isEmpty() ? QString() : QStringLiteral("************") + stored.right(4);
}

} // namespace tallora::receivables

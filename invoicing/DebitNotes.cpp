#include "invoicing/DebitNotes.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Money.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "services/debts/CustomerDebt.h"
#include "services/sales/InvoiceState.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"

namespace tallora::invoicing {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DatasetState;
using tallora::data::Money;

namespace {

TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

Money MoneyOf(const QVariant& v) {
    return Money::parse(v.toString());
}

QString Mirror(Connection& db, const char* table) {
    return Connection::qualified(db.mirrorDatabaseName(), QString::fromLatin1(table));
}

// The state of work order `order` and of its twin, when it is `from` (any when empty).
void SetOrderStates(Connection& db, int order, const QString& state, const QString& from = {}) {
    if (order <= 0)
        return;
    const QString only = from.isEmpty() ? QString() : QStringLiteral(" AND EST_ORD = ?");
    QVariantList own{state, order};
    if (!from.isEmpty())
        own << from;
    db.exec(QStringLiteral("UPDATE DAT_ORD SET EST_ORD = ? WHERE ID_ORD = ?") + only, own);
    const int twin = MirrorLookup(db, db.mirrorDatabaseName(), QStringLiteral("DAT_ORD"), order,
                                  QStringLiteral("ID_ORD"));
    if (twin <= 0)
        return;
    QVariantList other{state, twin};
    if (!from.isEmpty())
        other << from;
    db.exec(
        QStringLiteral("UPDATE %1 SET EST_ORD = ? WHERE ID_ORD = ?").arg(Mirror(db, "DAT_ORD")) +
            only,
        other);
}

void DeleteNoteMoves(Connection& db, int note, int twin) {
    const int book = stock::Book(db);
    const int other = book == 1 ? 2 : 1;
    stock::DeleteMoves(db, db.databaseName(), book, ReturnMove, note);
    stock::DeleteMoves(db, db.mirrorDatabaseName(), book, ReturnMove, note);
    if (twin > 0)
        stock::DeleteMoves(db, db.mirrorDatabaseName(), other, ReturnMove, twin);
}

} // namespace

const DocumentMirror DebitNoteMirror{
    QStringLiteral("DAT_NTD"),
    QStringLiteral("ID_NTD"),
    {key("COD_FAC", "DAT_FAC", "ID_FAC"), key("COD_DRO", "DAT_DRO", "ID_DRO"),
     key("COD_CLT", "DAT_CLT", "ID_CLT"), key("COD_VND", "DAT_VND", "ID_VND"),
     key("COD_NCCL", "NCF_CTL", "ID_NCCL")},
    {{QStringLiteral("NTD_DTA"),
      QStringLiteral("COD_NTD"),
      {key("COD_ATR", "DAT_ATR", "ID_ATR")},
      MirrorMode::LinesUnderTwin}},
};

const DocumentMirror DebitNoteEntryMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {{QStringLiteral("DRO_CTA"),
      QStringLiteral("COD_DRO"),
      {key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin},
     {QStringLiteral("CXC_ABN"),
      QStringLiteral("COD_DRO"),
      {key("COD_CXC", "FAC_CXC", "ID_CXC"), key("COD_DOC", "DAT_NTD", "ID_NTD")},
      MirrorMode::LinesUnderTwin}},
};

QString InvoiceStateWithoutNote(Connection& db, int invoice) {
    const QVariant receivable =
        db.scalar(QStringLiteral("SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ?"), {invoice});
    if (receivable.isValid() && !receivable.isNull())
        return ReceivableBalance(db, receivable.toInt()).roundedToCents() > Money()
                   ? QStringLiteral("PC")
                   : QStringLiteral("PG");
    const bool paid = db.scalar(QStringLiteral("SELECT 1 FROM DAT_REC WHERE TIP_REC = 2 AND "
                                               "COD_DOC = ? LIMIT 1"),
                                {invoice})
                          .isValid();
    return paid ? QStringLiteral("PG") : QStringLiteral("PR");
}

int PostDebitNote(Connection& db, int note, int entry) {
    Command n(db, QStringLiteral("SELECT COD_FAC, FCH_NTD, TOT_NTD, IMP2_NTD, COD_MND, TDC2_NTD "
                                 "FROM DAT_NTD WHERE ID_NTD = ?"));
    n.bind(note).exec();
    if (!n.next())
        throw data::DataError(QStringLiteral("La Nota de Debito No.: %1 no existe").arg(note));
    const int invoice = n.value(0).toInt();
    const QDate date = n.value(1).toDate();
    // What the note reverses is its total and ITBIS to the cent.
    const Money total = MoneyOf(n.value(2)).roundedToCents();
    const Money itbis = MoneyOf(n.value(3)).roundedToCents();
    const bool foreign = n.value(4).toInt() != 0;
    const double rate = n.value(5).toDouble();

    Command f(db, QStringLiteral("SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ? FOR UPDATE"));
    f.bind(invoice).exec();
    if (!f.next())
        throw data::DataError(QStringLiteral("La Factura No.: %1 no existe").arg(invoice));
    const int order = f.value(0).toInt();
    // One invoice is annulled once: a second note would reverse its sale again.
    if (db.scalar(QStringLiteral("SELECT 1 FROM DAT_NTD WHERE COD_FAC = ? AND ID_NTD <> ? LIMIT 1"),
                  {invoice, note})
            .isValid())
        throw data::DataError(QStringLiteral("La Factura No.: %1 ya fue Anulada").arg(invoice));

    // What the note applied before is open again; then it takes what is open.
    db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_TPG = ? AND COD_DOC = ?"),
            {DebitNoteApplication, note});
    const QVariant receivable = db.scalar(
        QStringLiteral("SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ? FOR UPDATE"), {invoice});
    Money applied;
    if (receivable.isValid() && !receivable.isNull()) {
        applied = ReceivableBalance(db, receivable.toInt()).roundedToCents();
        if (applied > total)
            applied = total;
        if (applied < Money())
            applied = Money();
    }

    const ParameterRow pmt(db);
    const QString tag = JournalTag::DebitNote(QString::number(note));
    const QString detail = QStringLiteral("Nota de Debito para la Factura No.: ") +
                           QString::number(invoice) + QStringLiteral(" y de Monto Total:") +
                           total.format();
    JournalEntry posting = entry > 0 ? JournalEntry::replacing(entry, tag, date, detail)
                                     : JournalEntry(tag, date, detail);
    posting.inCents();
    posting.add(ParameterAccount("DPV_CTC", pmt.account("DPV_CTC")), total - itbis, Money(), rate,
                foreign);
    if (itbis > Money())
        posting.add(ParameterAccount("IMP_CTC", pmt.account("IMP_CTC")), itbis, Money(), rate,
                    foreign);
    if (applied > Money())
        posting.add(ParameterAccount("CXC_CTC", pmt.account("CXC_CTC")), Money(), applied, rate,
                    foreign);
    if (!(total - applied).isZero())
        posting.add(ParameterAccount("NTD_CTC", pmt.account("NTD_CTC")), Money(), total - applied,
                    rate, foreign);
    const int dro = posting.post(db);

    if (applied > Money())
        db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DOC, COD_DRO, FCH_ABN, "
                               "MNT_ABN, COD_EDM) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {receivable.toInt(), DebitNoteApplication, note, dro, date,
                 QVariant::fromValue(applied)});
    SetInvoiceState(db, invoice, QStringLiteral("AN"));
    SetOrderStates(db, order, QStringLiteral("CE"));
    return dro;
}

void MirrorDebitNote(Connection& db, int note, DatasetState state) {
    const int entry =
        db.scalar(QStringLiteral("SELECT COD_DRO FROM DAT_NTD WHERE ID_NTD = ?"), {note}).toInt();
    // The entry first (the note names it), the note, then the entry again: its
    // application names the note's twin.
    MirrorSave(db, DebitNoteEntryMirror, entry, state);
    const int twin = MirrorSave(db, DebitNoteMirror, note, state);
    MirrorSave(db, DebitNoteEntryMirror, entry, DatasetState::Edit);

    const QDate date =
        db.scalar(QStringLiteral("SELECT FCH_NTD FROM DAT_NTD WHERE ID_NTD = ?"), {note}).toDate();
    const int book = stock::Book(db);
    DeleteNoteMoves(db, note, twin);
    stock::InsertReturnMoves(db, {QStringLiteral("NTD_DTA"), QStringLiteral("COD_NTD")},
                             QStringLiteral("CTD_NTD"), note, ReturnMove, date, book,
                             twin > 0 ? (book == 1 ? 2 : 1) : book, twin > 0 ? twin : note);
}

void RemoveDebitNote(Connection& db, int note) {
    Command n(db, QStringLiteral("SELECT COD_FAC, COD_DRO, IDC_DOC FROM DAT_NTD WHERE ID_NTD = ? "
                                 "FOR UPDATE"));
    n.bind(note).exec();
    if (!n.next())
        return;
    const int invoice = n.value(0).toInt();
    const int entry = n.value(1).toInt();
    const int twin = n.value(2).toInt();
    db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_TPG = ? AND COD_DOC = ?"),
            {DebitNoteApplication, note});
    RemoveJournalEntry(db, entry, DebitNoteEntryMirror);
    DeleteNoteMoves(db, note, twin);
    MirrorRemove(db, DebitNoteMirror, note);
    db.exec(QStringLiteral("DELETE FROM NTD_DTA WHERE COD_NTD = ?"), {note});
    db.exec(QStringLiteral("DELETE FROM DAT_NTD WHERE ID_NTD = ?"), {note});

    const QVariant order = db.scalar(
        QStringLiteral("SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ? FOR UPDATE"), {invoice});
    if (!order.isValid())
        return;
    SetInvoiceState(db, invoice, InvoiceStateWithoutNote(db, invoice));
    // An order invoiced again meanwhile keeps its new invoice.
    SetOrderStates(db, order.toInt(), QStringLiteral("FC"), QStringLiteral("CE"));
}

} // namespace tallora::invoicing

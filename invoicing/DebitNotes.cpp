/*
 * Posts, mirrors and removes the note that annuls an invoice. A save runs in order on one
 * DebitNotePosting: PostDebitNoteEntry locks the invoice and posts the journal entry,
 * FinishDebitNote writes what needs the note's key, and MirrorDebitNote copies the result to the
 * mirror database and writes the stock moves. Each step reads what the earlier ones left in the
 * posting, so the order matters. RemoveDebitNote takes the same writes back and then works out the
 * invoice's state afresh.
 */
#include "invoicing/DebitNotes.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Money.h"
#include "invoicing/NoteMirror.h"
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

// The third member stays an empty string; callers give the column, the table it points to and that
// table's key.
TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

// Goes through the value's text, so no double stands between the database and the amount.
Money MoneyOf(const QVariant& v) {
    return Money::parse(v.toString());
}

QString Mirror(Connection& db, const char* table) {
    return Connection::qualified(db.mirrorDatabaseName(), QString::fromLatin1(table));
}

// The state of work order `order` and of its twin, when it is `from` (any when empty).
void SetOrderStates(Connection& db, int order, const QString& state, const QString& from = {}) {
    // An invoice without a work order arrives here as 0, because a null COD_ORD reads as 0.
    if (order <= 0)
        return;
    // The same condition ends both statements, so `from` must be the last value in both lists.
    // RemoveDebitNote passes 'FC' from 'CE': an order in any other state is left as it is.
    const QString only = from.isEmpty() ? QString() : QStringLiteral(" AND EST_ORD = ?");
    QVariantList own{state, order};
    if (!from.isEmpty())
        own << from;
    db.exec(QStringLiteral("UPDATE DAT_ORD SET EST_ORD = ? WHERE ID_ORD = ?") + only, own);
    // The twin has its own key in the mirror database, and its state is tested there on its own,
    // whatever happened to the local order.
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

void DeleteNoteMoves(Connection& db, int book, int note, int twin) {
    // The books are 1 and 2: book 1 gives 2, and book 2 gives 1.
    const int other = book == 1 ? 2 : 1;
    // Moves under the note's own book and key are deleted in both databases, since a note without
    // a twin has its mirror moves under them too. The twin's moves stand under the other book and
    // the twin's key.
    stock::DeleteMoves(db, db.databaseName(), book, ReturnMove, note);
    stock::DeleteMoves(db, db.mirrorDatabaseName(), book, ReturnMove, note);
    if (twin > 0)
        stock::DeleteMoves(db, db.mirrorDatabaseName(), other, ReturnMove, twin);
}

} // namespace

// COD_DRO points to the journal entry, while the entry's CXC_ABN rows point back to the note
// through COD_DOC. The two descriptions therefore go together to MirrorNoteWithEntry.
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

// The application hangs under the entry by its COD_DRO, beside the entry's account lines, so it is
// described here and not with the note's own lines.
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
    // A receivable row is what tells a credit invoice from a cash one.
    const QVariant receivable =
        db.scalar(QStringLiteral("SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ?"), {invoice});
    // The balance is rounded before the test, so a leftover of 0.004 counts as paid.
    // RemoveDebitNote must delete the note's application first, or the balance would still be
    // reduced by it.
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

DebitNoteParameters DebitNoteParameters::read(Connection& db) {
    const ParameterRow pmt =
        ParameterRow::only(db, {"CON_PMT", "ANC_PMT", "DPV_CTC", "IMP_CTC", "CXC_CTC", "NTD_CTC"});
    DebitNoteParameters p;
    p.CON_PMT = pmt.book();
    p.assignsNumbers = pmt.value("ANC_PMT").toInt() == 1;
    p.DPV_CTC = pmt.account("DPV_CTC");
    p.IMP_CTC = pmt.account("IMP_CTC");
    p.CXC_CTC = pmt.account("CXC_CTC");
    p.NTD_CTC = pmt.account("NTD_CTC");
    return p;
}

// Fills just the values taken from the row. The receivable, the amount applied, the order and the
// entry keep their defaults until PostDebitNoteEntry sets them.
DebitNotePosting DebitNotePosting::of(tallora::data::Dataset& note) {
    DebitNotePosting posting;
    posting.invoice = note.field("COD_FAC").asInt();
    posting.date = note.field("FCH_NTD").asDate();
    // What the note reverses is its total and ITBIS to the cent.
    posting.total = note.field("TOT_NTD").asMoney().roundedToCents();
    posting.itbis = note.field("IMP2_NTD").asMoney().roundedToCents();
    posting.foreign = note.field("COD_MND").asInt() != 0;
    posting.rate = note.field("TDC2_NTD").asDouble();
    return posting;
}

void PostDebitNoteEntry(Connection& db, const DebitNoteParameters& p, DebitNotePosting& posting,
                        int note, int entry) {
    const int invoice = posting.invoice;
    // The invoice and its receivable, locked together.
    Command f(db, QStringLiteral("SELECT DAT_FAC.COD_ORD, FAC_CXC.ID_CXC FROM DAT_FAC LEFT JOIN "
                                 "FAC_CXC ON FAC_CXC.COD_FAC = DAT_FAC.ID_FAC WHERE "
                                 "DAT_FAC.ID_FAC = ? FOR UPDATE"));
    // The lock makes a second save on the same invoice wait, so the check for another note below
    // can't be overtaken. The LEFT JOIN lets a cash invoice through with a null ID_CXC.
    f.bind(invoice).exec();
    if (!f.next())
        throw data::DataError(QStringLiteral("La Factura No.: %1 no existe").arg(invoice));
    posting.order = f.value(0).toInt();
    const QVariant receivable = f.value(1);
    // One invoice is annulled once: a second note would reverse its sale again.
    if (db.scalar(QStringLiteral("SELECT 1 FROM DAT_NTD WHERE COD_FAC = ? AND ID_NTD <> ? LIMIT 1"),
                  {invoice, note})
            .isValid())
        throw data::DataError(QStringLiteral("La Factura No.: %1 ya fue Anulada").arg(invoice));

    // What the note applied before is open again (a new note applied
    // nothing); then it takes what is open.
    if (note > 0)
        db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_TPG = ? AND COD_DOC = ?"),
                {DebitNoteApplication, note});
    // The amount applied is the open balance held between zero and the total. For a total of
    // 1180.00, a balance of 500.00 applies 500.00, one of 2000.00 applies 1180.00 and a negative
    // one applies nothing. Without a receivable it stays zero.
    const Money total = posting.total;
    Money applied;
    if (receivable.isValid() && !receivable.isNull()) {
        posting.receivable = receivable.toInt();
        applied = ReceivableBalance(db, posting.receivable).roundedToCents();
        if (applied > total)
            applied = total;
        if (applied < Money())
            applied = Money();
    }
    posting.applied = applied;

    // A new note's entry is posted before the note has its key; its tag is
    // written again once the key is known (FinishDebitNote).
    posting.tagged = note > 0;
    const QString tag = JournalTag::DebitNote(note > 0 ? QString::number(note) : QString());
    const QString detail = QStringLiteral("Nota de Debito para la Factura No.: ") +
                           QString::number(invoice) + QStringLiteral(" y de Monto Total:") +
                           total.format();
    // A stored entry is replaced under its key; with `entry` 0 a new one is made.
    JournalEntry posted = entry > 0 ? JournalEntry::replacing(entry, tag, posting.date, detail)
                                    : JournalEntry(tag, posting.date, detail);
    posted.inCents();
    const double rate = posting.rate;
    const bool foreign = posting.foreign;
    // The net is the total less the ITBIS, not a separately rounded figure, so the sides agree.
    // With total 1180.00, ITBIS 180.00 and 500.00 applied, the debits are 1000.00 and 180.00, the
    // credits 500.00 and 680.00.
    posted.add(ParameterAccount("DPV_CTC", p.DPV_CTC), total - posting.itbis, Money(), rate,
               foreign);
    if (posting.itbis > Money())
        posted.add(ParameterAccount("IMP_CTC", p.IMP_CTC), posting.itbis, Money(), rate, foreign);
    if (applied > Money())
        posted.add(ParameterAccount("CXC_CTC", p.CXC_CTC), Money(), applied, rate, foreign);
    // When the receivable takes the whole total there is no rest, and the line is left out.
    if (!(total - applied).isZero())
        posted.add(ParameterAccount("NTD_CTC", p.NTD_CTC), Money(), total - applied, rate, foreign);
    posting.entry = posted.post(db);
    posting.newEntry = posting.entry != entry;
}

void FinishDebitNote(Connection& db, const DebitNotePosting& posting, int note) {
    // A note that had its key before the entry was posted already has the right tag.
    if (!posting.tagged)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::DebitNote(QString::number(note)), posting.entry});
    // No row is written for a zero application. MirrorDebitNote makes the same test to tell
    // whether there is one to copy.
    if (posting.applied > Money())
        db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DOC, COD_DRO, FCH_ABN, "
                               "MNT_ABN, COD_EDM) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {posting.receivable, DebitNoteApplication, note, posting.entry, posting.date,
                 QVariant::fromValue(posting.applied)});
    // The annulled invoice's state only: its twin follows, nothing else of it is copied.
    SetInvoiceStateHereAndInTwin(db, posting.invoice, QStringLiteral("AN"));
    // No `from` is given, so the order goes to 'CE' from whatever state it is in.
    SetOrderStates(db, posting.order, QStringLiteral("CE"));
}

// Reads the stored row and rounds as DebitNotePosting::of does. Mirroring is not part of this: the
// caller stores the returned entry in the row and then calls MirrorDebitNote.
int PostDebitNote(Connection& db, int note, int entry) {
    Command n(db, QStringLiteral("SELECT COD_FAC, FCH_NTD, TOT_NTD, IMP2_NTD, COD_MND, TDC2_NTD "
                                 "FROM DAT_NTD WHERE ID_NTD = ?"));
    n.bind(note).exec();
    if (!n.next())
        throw data::DataError(QStringLiteral("La Nota de Debito No.: %1 no existe").arg(note));
    DebitNotePosting posting;
    posting.invoice = n.value(0).toInt();
    posting.date = n.value(1).toDate();
    posting.total = MoneyOf(n.value(2)).roundedToCents();
    posting.itbis = MoneyOf(n.value(3)).roundedToCents();
    posting.foreign = n.value(4).toInt() != 0;
    posting.rate = n.value(5).toDouble();
    PostDebitNoteEntry(db, DebitNoteParameters::read(db), posting, note, entry);
    FinishDebitNote(db, posting, note);
    return posting.entry;
}

void MirrorDebitNote(Connection& db, const DebitNoteParameters& p, int note,
                     const DebitNotePosting& posting, DatasetState state) {
    // The note's twin key comes back from here, and both the deletion and the insertion of moves
    // below depend on it.
    const int twin =
        MirrorNoteWithEntry(db, DebitNoteMirror, note, DebitNoteEntryMirror, posting.entry,
                            posting.newEntry, posting.applied > Money(), state);
    const int book = p.CON_PMT;
    // A new note has no moves yet.
    if (state != DatasetState::Insert)
        DeleteNoteMoves(db, book, note, twin);
    // With book 1 and twin 57, the mirror's moves go under book 2 and key 57; without a twin they
    // keep book 1 and the note's own key. DeleteNoteMoves looks under the same pairs, so the two
    // must change together.
    stock::InsertReturnMoves(db, {QStringLiteral("NTD_DTA"), QStringLiteral("COD_NTD")},
                             QStringLiteral("CTD_NTD"), note, ReturnMove, posting.date, book,
                             twin > 0 ? (book == 1 ? 2 : 1) : book, twin > 0 ? twin : note);
}

void MirrorDebitNote(Connection& db, int note, DatasetState state) {
    Command q(db, QStringLiteral("SELECT COD_DRO, FCH_NTD FROM DAT_NTD WHERE ID_NTD = ?"));
    q.bind(note).exec();
    if (!q.next())
        return;
    // The entry as it stands, its application copied whatever it is.
    DebitNotePosting stored;
    // The entry is already stored, so newEntry keeps its default of false.
    stored.entry = q.value(0).toInt();
    stored.date = q.value(1).toDate();
    MirrorDebitNote(db, DebitNoteParameters::read(db), note, stored, state);
}

void RemoveDebitNote(Connection& db, int note) {
    Command n(db, QStringLiteral("SELECT COD_FAC, COD_DRO, IDC_DOC FROM DAT_NTD WHERE ID_NTD = ? "
                                 "FOR UPDATE"));
    n.bind(note).exec();
    if (!n.next())
        return;
    // The keys are read out now because the row that holds them is deleted below.
    const int invoice = n.value(0).toInt();
    const int entry = n.value(1).toInt();
    const int twin = n.value(2).toInt();
    // Taking the application away reopens the receivable, which InvoiceStateWithoutNote measures
    // at the end.
    db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_TPG = ? AND COD_DOC = ?"),
            {DebitNoteApplication, note});
    RemoveJournalEntry(db, entry, DebitNoteEntryMirror);
    DeleteNoteMoves(db, stock::Book(db), note, twin);
    MirrorRemove(db, DebitNoteMirror, note);
    db.exec(QStringLiteral("DELETE FROM NTD_DTA WHERE COD_NTD = ?"), {note});
    db.exec(QStringLiteral("DELETE FROM DAT_NTD WHERE ID_NTD = ?"), {note});

    // An invalid result means the invoice itself is gone, and no state is left to restore. A null
    // COD_ORD goes on and becomes order 0, which SetOrderStates ignores.
    const QVariant order = db.scalar(
        QStringLiteral("SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ? FOR UPDATE"), {invoice});
    if (!order.isValid())
        return;
    SetInvoiceState(db, invoice, InvoiceStateWithoutNote(db, invoice));
    // An order invoiced again meanwhile keeps its new invoice.
    SetOrderStates(db, order.toInt(), QStringLiteral("FC"), QStringLiteral("CE"));
}

} // namespace tallora::invoicing

/*
 * Drafts, totals, numbers, posts, mirrors and deletes the credit notes of invoices. A draft starts
 * from an invoice or blank; saving posts its journal entry, applies the note to what the invoice's
 * receivable still owes and leaves the rest as customer credit, then copies note, entry and stock
 * moves to the mirror database. CreditNotePosting carries the result from the posting to the steps
 * after it, because a new note's entry is posted before the note has a key. Nothing here opens a
 * transaction itself: the caller's must span the steps, so that row locks last and a refusal
 * undoes what was already changed.
 */
#include "invoicing/CreditNotes.h"

#include "common/ChangeStamps.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "invoicing/NoteMirror.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "services/debts/CustomerDebt.h"
#include "services/fiscal/FiscalNumbers.h"
#include "services/sales/InvoiceState.h"
#include "services/stock/DocumentStock.h"

#include <algorithm>

namespace tallora::invoicing {

using data::Command;
using data::Connection;
using data::Dataset;
using data::DatasetState;
using data::Money;

// The text is kept as UTF-8 in what(), so read it back with QString::fromStdString or fromUtf8 to
// keep its accents.
CreditNoteRefused::CreditNoteRefused(const QString& message)
    : std::runtime_error(message.toStdString()) {}

// `rest` is in the invoice's currency. PostCreditNoteEntry passes zero when the other notes
// already exceed the invoice, so the user never reads a negative amount.
QString CreditNoteAboveRestMessage(int invoice, Money rest) {
    return QStringLiteral("La Factura No.: %1 solo tiene %2 por acreditar")
        .arg(invoice)
        .arg(rest.format());
}

namespace {

// NULL counts as zero, as with a receivable or total that was never filled in. Other values are
// parsed from their text.
Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// One foreign key for a mirror description: `column` holds the key `key` of `table`.
TCampos Key(const char* column, const char* table, const char* key) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(key)};
}

// The journal entry of a note with its applications (COD_DOC the note).
const DocumentMirror NoteEntryMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {{QStringLiteral("DRO_CTA"),
      QStringLiteral("COD_DRO"),
      {Key("COD_CTC", "DAT_CTC", "ID_CTC")},
      MirrorMode::LinesUnderTwin},
     {QStringLiteral("CXC_ABN"),
      QStringLiteral("COD_DRO"),
      {Key("COD_CXC", "FAC_CXC", "ID_CXC"), Key("COD_DOC", "DAT_NTC", "ID_NTC")},
      MirrorMode::LinesUnderTwin}},
};

const stock::LineTable NoteLines{QStringLiteral("NTC_DTA"), QStringLiteral("COD_NTC")};
// Part of what identifies a note's stock moves. Inserting and deleting must use the same value, or
// the old moves would stay beside the new ones when a note is saved again.
constexpr int ReturnMoveType = 4;
constexpr int CreditNotePayment = 3; // CXC_ABN.COD_TPG of a credit note

// `amount` of currency `from` in currency `to`, through the local currency at
// `rate`, rounded once to the cent.
Money Converted(Money amount, int from, int to, double rate) {
    // The same currency returns the amount untouched, not even rounded.
    if (from == to)
        return amount;
    // Currency 0 is the local one. At rate 60, 100.00 foreign becomes 6000.00 local, and 100.00
    // local becomes 1.67 foreign.
    return to == 0 ? amount.multipliedBy(rate, 2) : amount.dividedBy(rate, 2);
}

// What the other notes on invoice `invoice` (all but `note`, annulled ones
// left out) credit, each its total to the cent in the invoice's `currency`.
Money OtherNotesOn(Connection& db, int invoice, int note, int currency) {
    // The note itself is left out so that saving it again does not count its old total against it:
    // with notes of 300 and 200 on an invoice, reposting the second counts only 300. Each note is
    // converted at its own TDC2_NTC.
    Command q(db, QStringLiteral("SELECT TOT_NTC, COD_MND, TDC2_NTC FROM DAT_NTC WHERE COD_FAC = ? "
                                 "AND ID_NTC <> ? AND EST_NTC <> 'AN'"));
    q.bind(invoice).bind(note).exec();
    Money credited;
    while (q.next())
        credited += Converted(MoneyOf(q.value(0)).roundedToCents(), q.value(1).toInt(), currency,
                              q.value(2).toDouble());
    return credited;
}

// Takes back the applications of entry `entry`: the rows go, and each invoice
// they paid that owes again leaves 'PG'.
void TakeBackApplications(Connection& db, int entry) {
    // Zero means the note has no entry yet, so there is nothing to take back.
    if (entry <= 0)
        return;
    // Read before the delete, because the invoices are found through the very rows that go.
    Command q(db, QStringLiteral("SELECT DISTINCT FAC_CXC.COD_FAC, FAC_CXC.ID_CXC FROM CXC_ABN "
                                 "INNER JOIN FAC_CXC ON FAC_CXC.ID_CXC = CXC_ABN.COD_CXC WHERE "
                                 "CXC_ABN.COD_DRO = ?"));
    q.bind(entry).exec();
    QList<std::pair<int, int>> paid;
    while (q.next())
        paid << std::pair{q.value(0).toInt(), q.value(1).toInt()};
    // The rows go before the balances are taken, so each balance is the one that stands without
    // them.
    db.exec(QStringLiteral("DELETE FROM CXC_ABN WHERE COD_DRO = ?"), {entry});
    for (const auto& [invoice, receivable] : paid) {
        // Locks the invoice row, so its state cannot change between this reading and the update.
        const QString state =
            db.scalar(QStringLiteral("SELECT EST_FAC FROM DAT_FAC WHERE ID_FAC = ? FOR UPDATE"),
                      {invoice})
                .toString();
        // Only a paid invoice is moved back; one in another state keeps it. Rounding to the cent
        // keeps a leftover such as 0.004 from reopening an invoice.
        if (state == QStringLiteral("PG") &&
            ReceivableBalance(db, receivable).roundedToCents() > Money())
            SetInvoiceState(db, invoice, QStringLiteral("PC"));
    }
}

// Removes the moves in both forms MirrorCreditNote can have written to the mirror database: under
// the note's own key and book when there was no twin, and under the twin's key in the other book.
// The books are 1 and 2.
void DeleteNoteMoves(Connection& db, const CreditNoteParameters& p, int id, int twin) {
    const int other = p.CON_PMT == 1 ? 2 : 1;
    stock::DeleteMoves(db, db.databaseName(), p.CON_PMT, ReturnMoveType, id);
    stock::DeleteMoves(db, db.mirrorDatabaseName(), p.CON_PMT, ReturnMoveType, id);
    if (twin > 0)
        stock::DeleteMoves(db, db.mirrorDatabaseName(), other, ReturnMoveType, twin);
}

} // namespace

CreditNoteParameters CreditNoteParameters::read(Connection& db) {
    const ParameterRow q =
        ParameterRow::only(db, {"CON_PMT", "ANC_PMT", "IMP_PMT", "TDC_PMT", "TDC2_PMT", "CXC_CTC",
                                "CCLT_CTC", "DPV_CTC", "IMP_CTC"});
    CreditNoteParameters p;
    // Without a parameter row the struct goes back as constructed, and the caller gets no sign of
    // it.
    if (!q.found())
        return p;
    p.CON_PMT = q.book();
    // Tested against 1 by the functions below: with another value, blank notes bear no ITBIS and
    // no fiscal number is claimed.
    p.ANC_PMT = q.value("ANC_PMT").toInt();
    p.IMP_PMT = q.itbisPercent();
    p.TDC_PMT = q.rate();
    // Becomes the note's TDC2_NTC, the rate its conversions and its journal entry use.
    p.TDC2_PMT = q.rate2();
    p.CXC_CTC = q.account("CXC_CTC");
    p.CCLT_CTC = q.account("CCLT_CTC");
    p.DPV_CTC = q.account("DPV_CTC");
    p.IMP_CTC = q.account("IMP_CTC");
    return p;
}

// The keys by which a note points to its invoice, entry, customer and COD_NCCL row, each with the
// table it leads to. The lines hang from the note's twin and name only their article.
const DocumentMirror CreditNoteMirror{
    QStringLiteral("DAT_NTC"),
    QStringLiteral("ID_NTC"),
    {Key("COD_FAC", "DAT_FAC", "ID_FAC"), Key("COD_DRO", "DAT_DRO", "ID_DRO"),
     Key("COD_CLT", "DAT_CLT", "ID_CLT"), Key("COD_NCCL", "NCF_CTL", "ID_NCCL")},
    {{QStringLiteral("NTC_DTA"),
      QStringLiteral("COD_NTC"),
      {Key("COD_ATR", "DAT_ATR", "ID_ATR")},
      MirrorMode::LinesUnderTwin}},
};

// Adds up the lines stored under `key` by class, as input for the totals calculation. The join is
// an inner one, so a line counts only if its article exists in DAT_ATR.
InvoiceTotalsInput CreditNoteSums(Connection& db, int key, double servicesDiscount,
                                  double partsDiscount, int percent) {
    // The note's lines first, by its key: with the articles first the server
    // would read every line of each article.
    Command q(db, QStringLiteral("SELECT l.COD_CLF, l.VAL_NTC, a.PEI_ATR FROM NTC_DTA l "
                                 "STRAIGHT_JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE "
                                 "l.COD_NTC = ?"));
    q.bind(key).exec();
    InvoiceTotalsInput in;
    while (q.next()) {
        const Money value = MoneyOf(q.value(1));
        switch (q.value(0).toInt()) {
        case 1:
            in.class1 += value;
            break;
        case 2:
            in.class2 += value;
            break;
        case 3:
            in.class3 += value;
            break;
        // Class 0, a NULL class and unknown classes all land here, so no line that was read is
        // lost from the sums.
        default:
            in.class0 += value;
            break;
        }
        // Exempt value is counted on top of its class, not instead of it: an exempt line of 100 in
        // class 2 adds 100 to class2 and 100 to exempt.
        if (q.value(2).toInt() == 1)
            in.exempt += value;
    }
    in.DES_FAC = servicesDiscount;
    in.DES21_FAC = partsDiscount;
    in.IMP_FAC = percent;
    // The ITBIS keeps four decimals at this stage; PostCreditNoteEntry rounds it to the cent.
    in.itbisPlaces = 4;
    return in;
}

// With an invoice the parameters are not looked at, so an empty set is passed and the reading of
// the parameter row is spared.
int CreditNoteItbis(Connection& db, int invoice, int customer) {
    return invoice > 0 ? CreditNoteItbis(db, CreditNoteParameters{}, invoice, customer)
                       : CreditNoteItbis(db, CreditNoteParameters::read(db), invoice, customer);
}

int CreditNoteItbis(Connection& db, const CreditNoteParameters& p, int invoice, int customer) {
    // A note on an invoice bears the invoice's own percent, whatever the parameters say today. An
    // invoice that is not found gives 0.
    if (invoice > 0)
        return db.scalar(QStringLiteral("SELECT IMP_FAC FROM DAT_FAC WHERE ID_FAC = ?"), {invoice})
            .toInt();
    const bool bears =
        db.scalar(QStringLiteral("SELECT IMP_CLT FROM DAT_CLT WHERE ID_CLT = ?"), {customer})
            .toInt() != 0;
    // With no invoice both the customer and the parameters must agree: at IMP_PMT 18 the result is
    // 18, or 0 if the customer's IMP_CLT is 0 or the customer is not found.
    return bears && p.ANC_PMT == 1 ? p.IMP_PMT : 0;
}

// The share of the lines left once the deductible is taken off, where total plus deductible is the
// full amount. For 900 and 100 the deductible is 10.00 percent and the factor 0.9.
double DeductibleFactor(Money total, Money deductible) {
    // No deductible leaves the lines whole; the second test keeps the division below from a zero
    // or negative divisor.
    if (!(deductible > Money()) || !(total + deductible > Money()))
        return 1.0;
    // The percent is rounded to two places, so the scaled lines can miss the total: for 2000 and
    // 1000 it is 33.33, the factor is 0.6667 and lines of 3000 come to 2000.10. CorrectFirstLine
    // makes up for such differences.
    const Money r = (deductible * 100).dividedBy(total + deductible).rounded(2);
    return (100.0 - r.toDouble()) / 100.0;
}

// Fills the note's header from the invoice and copies the invoice's lines under `linesKey`, which
// is separate from the note's key because the draft may not have one yet. The caller must have the
// dataset ready to take values and posts it itself.
void StartFromInvoice(Connection& db, Dataset& note, int invoice, int linesKey, int user) {
    const CreditNoteParameters p = CreditNoteParameters::read(db);
    Command q(db, QStringLiteral("SELECT COD_CLT, STOT1_FAC, STOT2_FAC, DES_FAC, DES2_FAC, "
                                 "DES21_FAC, DES22_FAC, COD_MND, TOT_FAC, NOT_FAC, DDC_FAC FROM "
                                 "DAT_FAC WHERE ID_FAC = ?"));
    q.bind(invoice).exec();
    // An unknown invoice leaves the note untouched and copies no lines.
    if (!q.next())
        return;
    // The customer is passed as 0 because an invoice's percent is read from the invoice alone.
    const int itbis = CreditNoteItbis(db, p, invoice, 0);
    note.setValue("IDC_DOC", 0);
    note.setValue("FCH_NTC", QDate::currentDate());
    note.setValue("COD_FAC", invoice);
    note.setValue("COD_CLT", q.value(0).toInt());
    note.setValue("STOT1_NTC", MoneyOf(q.value(1)));
    note.setValue("STOT2_NTC", MoneyOf(q.value(2)));
    note.setValue("DES_NTC", q.value(3).toDouble());
    note.setValue("DES2_NTC", MoneyOf(q.value(4)));
    note.setValue("DES21_NTC", q.value(5).toDouble());
    note.setValue("DES22_NTC", MoneyOf(q.value(6)));
    note.setValue("IMP_CLT", itbis > 0 ? 1 : 0);
    note.setValue("IMP_NTC", itbis);
    note.setValue("IMP2_NTC", Money());
    note.setValue("COD_MND", q.value(7).toInt());
    // The rates come from today's parameters, while the currency is the invoice's.
    note.setValue("TDC_NTC", p.TDC_PMT);
    note.setValue("TDC2_NTC", p.TDC2_PMT);
    note.setValue("TOT_NTC", MoneyOf(q.value(8)));
    // Stays zero until posting, when PostCreditNote writes the part that no receivable took.
    note.setValue("CCLT_NTC", Money());
    note.setValue("NOT_NTC", q.value(9).toString());
    note.setValue("EST_NTC", QStringLiteral("PR"));
    note.setValue("COD_USR1", user);
    note.setValue("COD_USR2", 0);
    note.setValue("COD_EDM", 0);

    // Only lines are scaled by the deductible; price and value take the same factor, so they stay
    // in step with the unchanged quantity.
    const double f = DeductibleFactor(MoneyOf(q.value(8)), MoneyOf(q.value(10)));
    Command lines(db, QStringLiteral("SELECT CTD_FAC, COD_TIP, COD_ATR, DSC_ATR, PRE_FAC, VAL_FAC, "
                                     "COD_CLF FROM FAC_DTA WHERE COD_FAC = ?"));
    lines.bind(invoice).exec();
    while (lines.next())
        db.exec(QStringLiteral("INSERT INTO NTC_DTA (COD_NTC, CTD_NTC, COD_TIP, COD_ATR, DSC_ATR, "
                               "PRE_NTC, VAL_NTC, COD_CLF, COD_EDM) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, 0)"),
                {linesKey, lines.value(0).toDouble(), lines.value(1).toInt(),
                 lines.value(2).toInt(), lines.value(3).toString(),
                 MoneyOf(lines.value(4)).multipliedBy(f).toSqlText(),
                 MoneyOf(lines.value(5)).multipliedBy(f).toSqlText(), lines.value(6).toInt()});
}

void StartBlank(Connection& db, Dataset& note, int user) {
    const CreditNoteParameters p = CreditNoteParameters::read(db);
    note.setValue("IDC_DOC", 0);
    note.setValue("FCH_NTC", QDate::currentDate());
    // Without an invoice there is no receivable to apply to, and posting turns the entire note
    // into customer credit.
    note.setValue("COD_FAC", 0);
    note.setValue("COD_CLT", 0);
    for (const char* zero :
         {"STOT1_NTC", "STOT2_NTC", "DES2_NTC", "DES22_NTC", "IMP2_NTC", "TOT_NTC", "CCLT_NTC"})
        note.setValue(QString::fromLatin1(zero), Money());
    note.setValue("DES_NTC", 0.0);
    note.setValue("DES21_NTC", 0.0);
    // The customer, once chosen, decides whether a blank note bears ITBIS.
    note.setValue("IMP_CLT", 1);
    // Set as if the customer bore ITBIS; CreditNoteItbis gives the percent that holds once the
    // customer is known.
    note.setValue("IMP_NTC", p.ANC_PMT == 1 ? p.IMP_PMT : 0);
    note.setValue("COD_MND", 0);
    note.setValue("TDC_NTC", p.TDC_PMT);
    note.setValue("TDC2_NTC", p.TDC2_PMT);
    note.setValue("NOT_NTC", QString());
    note.setValue("EST_NTC", QStringLiteral("PR"));
    note.setValue("COD_USR1", user);
    note.setValue("COD_USR2", 0);
    note.setValue("COD_EDM", 0);
}

// Shifts the rounding difference left by DeductibleFactor onto one line. True means a line has
// changed, so totals worked out earlier no longer match the lines.
bool CorrectFirstLine(Connection& db, int invoice, int linesKey, Money noteTotal) {
    Command q(db, QStringLiteral("SELECT TOT_FAC, DDC_FAC, IMP_FAC FROM DAT_FAC WHERE ID_FAC = ?"));
    q.bind(invoice).exec();
    if (!q.next())
        return false;
    const Money total = MoneyOf(q.value(0));
    // Without a deductible the lines were copied whole, and a note that already equals the invoice
    // needs nothing.
    if (!(MoneyOf(q.value(1)) > Money()) || noteTotal == total)
        return false;
    // The difference is brought back to its value before ITBIS, since the line holds none. With
    // 2000.00 against 2000.10 at 18 percent, -0.10 / 1.18 gives -0.08.
    const Money difference =
        (total - noteTotal).dividedBy(1.0 + q.value(2).toInt() / 100.0).rounded(2);
    // The first line of the services page; one without quantity cannot take it.
    const QString which =
        QStringLiteral(" WHERE COD_NTC = ? AND COD_CLF <> 3 AND CTD_NTC <> 0 LIMIT 1");
    Command first(db, QStringLiteral("SELECT CTD_NTC, PRE_NTC FROM NTC_DTA") + which);
    first.bind(linesKey).exec();
    if (!first.next())
        return false;
    const double quantity = first.value(0).toDouble();
    // The difference is spread over the quantity: -0.08 on a quantity of 2 lowers the price by
    // 0.04.
    const Money price = MoneyOf(first.value(1)) + difference.dividedBy(quantity);
    // ChangeStampRenewal supplies the last assignment of the SET list, so the comma before it has
    // to stay.
    db.exec(QStringLiteral("UPDATE NTC_DTA SET PRE_NTC = ?, VAL_NTC = ?, ") + ChangeStampRenewal() +
                which,
            {price.toSqlText(), price.multipliedBy(quantity).toSqlText(), linesKey});
    return true;
}

// Returns the number the note is to carry. The order of the tests matters: a customer without
// fiscal numbers gets 0 even if the note holds one, and a held number is kept before a new one is
// claimed.
int ClaimCreditNoteNumber(Connection& db, const CreditNoteParameters& p, int customer, int proposed,
                          int held, int changeStamp) {
    if (p.ANC_PMT != 1)
        return held;
    if (db.scalar(QStringLiteral("SELECT NCTP_CLT FROM DAT_CLT WHERE ID_CLT = ?"), {customer})
            .toInt() == FiscalType::NoNumber)
        return 0;
    // Saving a note again must not use up a second number.
    if (held > 0)
        return held;
    return ClaimFiscalNumber(db, FiscalType::CreditNote, proposed, changeStamp);
}

// Posts the note's journal entry and works out how much the invoice's receivable takes, but leaves
// the application rows and the paid state to FinishCreditNote, which needs the note's key.
// `storedEntry` is the entry to replace, or 0. Throws CreditNoteRefused for an annulled invoice or
// too large a note.
CreditNotePosting PostCreditNoteEntry(Connection& db, const CreditNoteParameters& p, Dataset& note,
                                      int id, int storedEntry) {
    // What the note credits is its total to the cent, R; its ITBIS to the
    // cent and the rest of R are what it gives back of the sale.
    const Money T = note.field("TOT_NTC").asMoney();
    const Money R = T.roundedToCents();
    const Money I = note.field("IMP2_NTC").asMoney().roundedToCents();
    // Taken by subtraction and not rounded by itself, so both parts always add up to R: a total of
    // 1180.0049 with ITBIS of 180.0007 gives 1180.00, 180.00 and 1000.00.
    const Money N = R - I;
    const int invoice = note.field("COD_FAC").asInt();
    const int currency = note.field("COD_MND").asInt();
    const double rate = note.field("TDC2_NTC").asDouble();
    CreditNotePosting posting;
    posting.invoice = invoice;
    posting.date = note.field("FCH_NTC").asDate();

    // Must come before the balance is read, or the note's own earlier application would count as a
    // payment. A refusal further down comes after these rows are gone, so the caller has to roll
    // back.
    TakeBackApplications(db, storedEntry);

    // What the invoice's receivable still owes takes the note first.
    Money appliedInNote; // the application in the note's currency
    if (invoice > 0) {
        // Locked, so two notes on one invoice are checked one after the other.
        Command q(db,
                  QStringLiteral("SELECT DAT_FAC.EST_FAC, DAT_FAC.COD_MND, FAC_CXC.ID_CXC, "
                                 "DAT_FAC.TOT_FAC FROM DAT_FAC LEFT JOIN FAC_CXC ON "
                                 "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC WHERE DAT_FAC.ID_FAC = ? FOR "
                                 "UPDATE"));
        q.bind(invoice).exec();
        if (q.next()) {
            if (q.value(0).toString() == QStringLiteral("AN"))
                throw CreditNoteRefused(CreditNoteOnAnnulledMessage);
            // The join is a left one: an invoice without a receivable is still checked, and its
            // NULL key reads as 0.
            posting.receivable = q.value(2).toInt();
            const int owedIn = q.value(1).toInt();
            const Money whole = Converted(R, currency, owedIn, rate);
            // The invoice is credited at most its total, whatever its notes.
            const Money rest =
                MoneyOf(q.value(3)).roundedToCents() - OtherNotesOn(db, invoice, id, owedIn);
            // With an invoice of 1000 and other notes of 700, the rest is 300 and a note of 400 is
            // refused. Both sides are in the invoice's currency.
            if (whole > rest)
                throw CreditNoteRefused(
                    CreditNoteAboveRestMessage(invoice, std::max(rest, Money())));
            const Money owed = posting.receivable > 0
                                   ? ReceivableBalance(db, posting.receivable).roundedToCents()
                                   : Money();
            if (owed > Money()) {
                // The receivable takes no more than it owes: a note of 1000 against 600 owed
                // applies 600 and leaves 400 as credit.
                posting.applied = std::min(whole, owed);
                // A note applied whole uses R itself, since converting there and back can drift:
                // 100.00 at rate 60 is 1.67, and back again 100.20, which would make the credit
                // negative.
                appliedInNote = posting.applied == whole
                                    ? R
                                    : Converted(posting.applied, owedIn, currency, rate);
                // Only noted here; the invoice becomes 'PG' in FinishCreditNote, together with the
                // application row.
                posting.settles = !(owed - posting.applied > Money());
            }
        }
    }
    posting.credit = R - appliedInNote;

    const QString detail = QStringLiteral("Nota de Credito para la Factura No.: ") +
                           QString::number(invoice) + QStringLiteral(" y de Monto Total:") +
                           T.format();
    // A new note's entry is posted before the note has its key; its tag is
    // written again once the key is known (FinishCreditNote).
    posting.tagged = id > 0;
    const QString tag = JournalTag::CreditNote(id > 0 ? QString::number(id) : QString());
    // A stored entry is replaced, not added to, so saving a note again does not book it twice.
    JournalEntry entry = storedEntry > 0
                             ? JournalEntry::replacing(storedEntry, tag, posting.date, detail)
                             : JournalEntry(tag, posting.date, detail);
    entry.inCents();
    const bool foreign = currency != 0;
    if (appliedInNote > Money())
        entry.add(ParameterAccount("CXC_CTC", p.CXC_CTC), Money(), appliedInNote, rate, foreign);
    if (posting.credit > Money())
        entry.add(ParameterAccount("CCLT_CTC", p.CCLT_CTC), Money(), posting.credit, rate, foreign);
    entry.add(ParameterAccount("DPV_CTC", p.DPV_CTC), N, Money(), rate, foreign);
    if (I > Money())
        entry.add(ParameterAccount("IMP_CTC", p.IMP_CTC), I, Money(), rate, foreign);
    posting.entry = entry.post(db);
    // Tells the mirror whether the entry is another than the one the note had before.
    posting.newEntry = posting.entry != storedEntry;
    return posting;
}

// Runs after PostCreditNoteEntry, once the note has its key `id`, and completes what needed that
// key: the entry's tag, the application row and the invoice's state.
void FinishCreditNote(Connection& db, const CreditNotePosting& posting, int id) {
    if (!posting.tagged)
        db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
                {JournalTag::CreditNote(QString::number(id)), posting.entry});
    // The amount stored is in the invoice's currency, as the receivable's balance is.
    if (posting.applied > Money()) {
        db.exec(QStringLiteral("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DOC, COD_DRO, FCH_ABN, "
                               "MNT_ABN, COD_EDM) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {posting.receivable, CreditNotePayment, id, posting.entry, posting.date,
                 posting.applied.toSqlText()});
        if (posting.settles)
            SetInvoiceState(db, posting.invoice, QStringLiteral("PG"));
    }
}

// Posts a note that already has its key, so both steps can run in a row.
void PostCreditNote(Connection& db, Dataset& note, int id) {
    const int stored = note.field("COD_DRO").asInt();
    const CreditNotePosting posting =
        PostCreditNoteEntry(db, CreditNoteParameters::read(db), note, id, stored);
    FinishCreditNote(db, posting, id);
    // The note is written again only if its entry or its credit has changed.
    if (posting.entry != stored || note.field("CCLT_NTC").asMoney() != posting.credit) {
        note.edit();
        note.setValue("COD_DRO", posting.entry);
        note.setValue("CCLT_NTC", posting.credit);
        note.post();
    }
}

// Copies the note and its entry to the mirror database and writes the stock moves anew from the
// lines. It needs the entry posted and, for an applied note, its CXC_ABN row in place.
void MirrorCreditNote(Connection& db, const CreditNoteParameters& p, int id,
                      const CreditNotePosting& posting, DatasetState state) {
    const int twin = MirrorNoteWithEntry(db, CreditNoteMirror, id, NoteEntryMirror, posting.entry,
                                         posting.newEntry, posting.applied > Money(), state);

    // A new note has no moves yet.
    if (state != DatasetState::Insert)
        DeleteNoteMoves(db, p, id, twin);
    const int other = p.CON_PMT == 1 ? 2 : 1;
    // With a twin the mirrored moves go under the twin's key in the other book, without one under
    // the note's own. For book 1, note 12 and twin 40, that is book 2 and 40. DeleteNoteMoves
    // relies on this same choice.
    stock::InsertReturnMoves(db, NoteLines, QStringLiteral("CTD_NTC"), id, ReturnMoveType,
                             posting.date, p.CON_PMT, twin > 0 ? other : p.CON_PMT,
                             twin > 0 ? twin : id);
}

// For a note already stored: the entry and date are read back from its row, so COD_DRO must have
// been written first.
void MirrorCreditNote(Connection& db, int id, DatasetState state) {
    Command q(db, QStringLiteral("SELECT COD_DRO, FCH_NTC FROM DAT_NTC WHERE ID_NTC = ?"));
    q.bind(id).exec();
    if (!q.next())
        return;
    // The entry as it stands, its applications copied whatever they are.
    CreditNotePosting stored;
    stored.entry = q.value(0).toInt();
    stored.date = q.value(1).toDate();
    MirrorCreditNote(db, CreditNoteParameters::read(db), id, stored, state);
}

void DeleteCreditNote(Connection& db, int id) {
    const CreditNoteParameters p = CreditNoteParameters::read(db);
    // Locks the note while it is taken apart; both keys are read now because the row is gone at
    // the end.
    Command q(db,
              QStringLiteral("SELECT COD_DRO, IDC_DOC FROM DAT_NTC WHERE ID_NTC = ? FOR UPDATE"));
    q.bind(id).exec();
    if (!q.next())
        return;
    const int entry = q.value(0).toInt();
    const int twin = q.value(1).toInt();
    if (entry > 0) {
        MirrorRemove(db, NoteEntryMirror, entry);
        // Before the entry is removed, since the applications are found by its key; invoices that
        // owe again leave 'PG' here.
        TakeBackApplications(db, entry);
        RemoveJournalEntry(db, entry);
    }
    // Uses the twin's key read at the start to reach the moves in the mirror database.
    DeleteNoteMoves(db, p, id, twin);
    // The mirror goes while the note's row, which holds the twin's key in IDC_DOC, still exists.
    MirrorRemove(db, CreditNoteMirror, id);
    db.exec(QStringLiteral("DELETE FROM NTC_DTA WHERE COD_NTC = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM DAT_NTC WHERE ID_NTC = ?"), {id});
}

} // namespace tallora::invoicing

// Debit notes: what a note annuls in both books, its second save, its delete,
// the fiscal number and a save that fails.

#include "invoicing/DebitNotes.h"
#include "data/Transaction.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_GNTP.h"
#include "invoicing/FCT_MNTD2.h"
#include "invoicing/FCT_MNTP2.h"
#include "invoicing/NoteLines.h"
#include "invoicing/NoteLists.h"
#include "invoicing/NoteReports.h"
#include "invoicing/tests/NotesFixture.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/debts/CustomerDebt.h"
#include "services/fiscal/FiscalNumbers.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/UnsetAccounts.h"

#include <QDir>
#include <QPointer>
#include <QTest>

using namespace notes_testing;

namespace {

// Asked after every save of a note. A test must announce its answer before it accepts the editor.
const QString PrintQuestion = QStringLiteral("Desea imprimir esta Nota de Debito?");
const QString DeleteQuestion =
    QStringLiteral("Esta seguro que quiere eleminar esta Nota de Debito?");

// The keys of an invoice made for a test, each with its twin's key in the mirror. For a cash
// invoice both receivable keys stay 0.
struct Invoice {
    int id = 0, twin = 0, receivable = 0, receivableTwin = 0, order = 0, orderTwin = 0;
};

// Builds invoices directly in the tables, annuls them through the real windows (choice, editor,
// list) and compares rows, states and ledger balances in both databases. The helpers follow one
// another: invoice(), perhaps collect(), then annul() and removeNote().
class DebitNoteTest : public NotesTest {
protected:
    static void SetUpTestSuite() { InstallReports({"rptNTD"}); }
    void SetUp() override {
        NotesTest::SetUp();
        // Numbered only where a test asks for it.
        db().exec("UPDATE DAT_PMT SET ANC_PMT = 0");
    }

    // Fiscal numbers of type 7: `free` unused ones.
    static void debitNumbers(int free) {
        // The series starts at the number that the first row of NCF_CTL below also gets, so the
        // first one handed out is known to the tests.
        db().exec("INSERT INTO DAT_NCF (INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "('A010010010700000001', 7, ?, 0)",
                  {free});
        const int series = lastId("DAT_NCF", "ID_NCF");
        // The counter is the last digit of the number, so `free` must not go above 9 or the number
        // grows a digit too long.
        for (int i = 1; i <= free; ++i)
            db().exec("INSERT INTO NCF_CTL (COD_NCF, NCF_NCF, USD_NCF) VALUES (?, ?, 0)",
                      {series, QStringLiteral("A01001001070000000%1").arg(i)});
    }

    // An invoice of 1,160.00 (a part 2 x 300 with a twin, a twinless part
    // 1 x 100, a service 1 x 300; ITBIS 16 %) of a work order, with their
    // twins. A credit invoice (terms 2) has its receivable and its entry; a
    // cash one (terms 1) neither.
    Invoice invoice(bool credit, double servicesDiscount = 0, double partsDiscount = 0) {
        // The order comes first because the invoice names it. Both get a twin, and their states
        // fit together: an invoiced order is FC.
        Invoice f;
        db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, EST_ORD) VALUES ('2026-03-01', ?, "
                  "'FC')",
                  {customer});
        f.order = lastId("DAT_ORD", "ID_ORD");
        f.orderTwin = AddTwin("DAT_ORD", "ID_ORD", f.order, "EST_ORD", {"FC"});
        const Money services = Money::fromInteger(300), parts = Money::fromInteger(700);
        // Each discount is taken on its own part of the invoice. With 10 and 5 that is 30.00 of
        // the 300.00 in services and 35.00 of the 700.00 in parts, 65.00 together.
        const Money discount =
            services.multipliedBy(servicesDiscount / 100) + parts.multipliedBy(partsDiscount / 100);
        // The tax is taken after the discounts. Without any it is 160.00 on 1,000.00, for a total
        // of 1,160.00; with 10 and 5 it is 149.60 on 935.00, for a total of 1,084.60.
        const Money tax = (services + parts - discount).multipliedBy(0.16);
        const Money total = services + parts - discount + tax;
        // PC is the state of an unpaid credit invoice and PR that of an unpaid cash one. The
        // delete of a note has to bring the same state back.
        const QString state = credit ? QStringLiteral("PC") : QStringLiteral("PR");
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_ORD, COD_CLT, COD_CND, COD_VND, ENA_FAC, "
                  "STOT1_FAC, STOT2_FAC, DES_FAC, DES2_FAC, DES21_FAC, DES22_FAC, IMP_FAC, "
                  "IMP2_FAC, TOT_FAC, EST_FAC) VALUES ('2026-03-02', ?, ?, ?, ?, 'Juan Diaz', "
                  "300, 700, ?, ?, ?, ?, 16, ?, ?, ?)",
                  {f.order, customer, credit ? 2 : 1, salesman, servicesDiscount,
                   QVariant::fromValue(services.multipliedBy(servicesDiscount / 100)),
                   partsDiscount, QVariant::fromValue(parts.multipliedBy(partsDiscount / 100)),
                   QVariant::fromValue(tax), QVariant::fromValue(total), state});
        f.id = lastId("DAT_FAC", "ID_FAC");
        db().exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_ATR, DSC_ATR, PRE_FAC, VAL_FAC, "
                  "COD_CLF) VALUES (?, 2, ?, ' ', 300, 600, 3), (?, 1, ?, ' ', 100, 100, 3), "
                  "(?, 1, ?, ' ', 300, 300, 1)",
                  {f.id, part, f.id, loosePart, f.id, service});
        f.twin = AddTwin("DAT_FAC", "ID_FAC", f.id, "EST_FAC, TOT_FAC",
                         {state, QVariant::fromValue(total)});
        // A cash invoice ends here, without receivable or entry, so a note on it has no receivable
        // to credit.
        if (!credit)
            return f;
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                  {f.id, QVariant::fromValue(total)});
        f.receivable = lastId("FAC_CXC", "ID_CXC");
        f.receivableTwin = AddTwin("FAC_CXC", "ID_CXC", f.receivable, "COD_FAC, MNT_CXC",
                                   {f.twin, QVariant::fromValue(total)});
        // A row with an amount of 0 takes nothing off the receivable, whose balance starts at the
        // full total.
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, -1, "
                  "'2026-03-02', 0)",
                  {f.receivable});
        // Receivables are debited with the total, against sales without the tax and the tax by
        // itself: 1,160.00 against 1,000.00 and 160.00. Taking sales as total less tax keeps the
        // entry balanced with discounts as well.
        const int entry = JournalEntry(QStringLiteral("[FAC][CXC][1]"), QDate(2026, 3, 2), "Venta")
                              .add(receivables, total, Money())
                              .add(chart.sales, Money(), total - tax)
                              .add(itbis, Money(), tax)
                              .post(db());
        // The entry is posted here and not by a window of the program, so it is copied to the
        // mirror explicitly. Without the copy the receivables balance there would miss the sale.
        MirrorSave(db(), JournalEntryMirror, entry, data::DatasetState::Insert);
        db().exec("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?", {entry, f.id});
        return f;
    }

    // A collection of `amount` applied to the invoice's receivable (and its
    // entry: cash against receivables).
    void collect(const Invoice& f, Money amount) {
        // The ledger moves in both databases, since the entry is mirrored, but the application in
        // CXC_ABN is written only in this one. The invoice's state is not touched, so a test that
        // collects in full sets it itself.
        const int entry = JournalEntry(QStringLiteral("[CXC][ABN][1]"), QDate(2026, 3, 3), "Abono")
                              .add(chart.cash, amount, Money())
                              .add(receivables, Money(), amount)
                              .post(db());
        MirrorSave(db(), JournalEntryMirror, entry, data::DatasetState::Insert);
        // COD_TPG is 2 here. The application a note makes carries 4, which is how the tests count
        // the two apart.
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DOC, COD_DRO, FCH_ABN, MNT_ABN) "
                  "VALUES (?, 2, 1, ?, '2026-03-03', ?)",
                  {f.receivable, entry, QVariant::fromValue(amount)});
    }

    // Null when the invoice is not among those offered or when the selection is refused, as it is
    // without a fiscal number. Callers check the result before they use it.
    TfrmMan_NTD2* startNote(int invoice) {
        QPointer<TfrmGen_NTD> choice = p->NotasdeDebito1Click();
        if (!choice || !choice->invoices().locate("ID_FAC", invoice))
            return nullptr;
        return choice->cmdSeleccionarClick();
    }
    // Saves the open editor without printing; the note's key.
    int save(TfrmMan_NTD2* editor) {
        // A function that returns a value cannot use ASSERT, so a missing editor is recorded as a
        // failure and answered with 0, which callers catch by asking for a key above 0.
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return 0;
        p.data->DAT_NTD->setValue("COD_VND", salesman);
        // Answered with No, so that no preview stays open behind the checks that follow.
        dialogs.expectConfirm(PrintQuestion, false);
        editor->cmdAceptarClick();
        dialogs.verify();
        settle();
        return lastId("DAT_NTD", "ID_NTD");
    }
    // The whole way from the choice of invoices to the saved note, for tests that need nothing
    // changed in the editor.
    int annul(int invoice) { return save(startNote(invoice)); }

    void removeNote(int note) {
        TfrmMan_NTD* list = p->NotasdeDebito2Click();
        ASSERT_NE(list, nullptr);
        // The list is read again before the search, so that it knows a note saved since it was
        // last filled.
        list->dataset().requery();
        ASSERT_TRUE(list->dataset().locate("ID_NTD", note));
        dialogs.expectConfirm(DeleteQuestion, true);
        list->cmdEliminarClick();
        dialogs.verify();
    }

    // `id` has to belong to the database asked: the twin's key goes with `inMirror`, the record's
    // own key without it.
    static QString stateOf(const char* table, const char* key, const char* state, int id,
                           bool inMirror = false) {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(QString::fromLatin1(state),
                              inMirror ? mirror(table) : QString::fromLatin1(table),
                              QString::fromLatin1(key)),
                     {id})
            .toString();
    }
    // The entry's lines "code:debit:credit", debits first, by account code.
    static QString entryLines(int entry, bool inMirror = false) {
        // DR_CTA = 0 is false, and so sorts first, for a debit line. Each database joins its own
        // accounts, since their keys may differ between the two while the codes can be compared.
        // Rounding to two places fixes the text.
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.DR_CTA, "
                                    "2), ':', ROUND(l.CR_CTA, 2)) ORDER BY l.DR_CTA = 0, "
                                    "c.IDN_CTC SEPARATOR ' ') FROM %1 l JOIN %2 c ON c.ID_CTC "
                                    "= l.COD_CTC WHERE l.COD_DRO = ?")
                         .arg(inMirror ? mirror("DRO_CTA") : QStringLiteral("DRO_CTA"),
                              inMirror ? mirror("DAT_CTC") : QStringLiteral("DAT_CTC")),
                     {entry})
            .toString();
    }
    // The key of the journal entry the note posted, in this database. The entry's IDC_DOC leads on
    // to its twin.
    static int noteEntry(int note) {
        return value("SELECT COD_DRO FROM DAT_NTD WHERE ID_NTD = ?", {note}).toInt();
    }
};

// Goes through everything one save writes: states, application, ledger entry, fiscal number and
// stock moves, each in this database and in the mirror.
TEST_F(DebitNoteTest, ANoteOnAnUnpaidCreditInvoiceAnnulsItInBothBooks) {
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    debitNumbers(2);
    const Invoice f = invoice(true);
    const int note = annul(f.id);
    ASSERT_GT(note, 0);
    const int twin = value("SELECT IDC_DOC FROM DAT_NTD WHERE ID_NTD = ?", {note}).toInt();
    ASSERT_GT(twin, 0);

    // The same outcome is asked of each database under its own keys: the invoice annulled, its
    // order out of FC and into CE, and the receivables account back at zero.
    for (bool inMirror : {false, true}) {
        SCOPED_TRACE(inMirror ? "mirror" : "own");
        EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", inMirror ? f.twin : f.id, inMirror),
                  "AN");
        EXPECT_EQ(
            stateOf("DAT_ORD", "ID_ORD", "EST_ORD", inMirror ? f.orderTwin : f.order, inMirror),
            "CE");
        // Receivables show nothing of the invoice any more, in the ledger as in the receivable.
        EXPECT_EQ(balanceOf(receivables, inMirror), Money());
    }
    EXPECT_EQ(ReceivableBalance(db(), f.receivable), Money());
    const int entryTwin =
        value("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {noteEntry(note)}).toInt();
    // Every key in the copied application must be a mirror key. One of this database's keys copied
    // as it stands would point to some other record there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CXC = ? AND MNT_ABN = 1160 "
                                   "AND COD_TPG = 4 AND COD_DOC = ? AND COD_DRO = ?")
                        .arg(mirror("CXC_ABN")),
                    {f.receivableTwin, twin, entryTwin}),
              1)
        << "the application's twin on the twin receivable, of the twin note and entry";
    // Sales and ITBIS back, the receivable credited: debits N + I, credit T.
    EXPECT_EQ(entryLines(noteEntry(note)), "2102:160.00:0.00 4103:1000.00:0.00 1103:0.00:1160.00");
    // Compared by account code and amount, so the two entries agree even where their keys do not.
    EXPECT_EQ(
        entryLines(value("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {noteEntry(note)}).toInt(),
                   true),
        entryLines(noteEntry(note)));
    // The reference keeps this database's note key in both ledgers, unlike the linked columns,
    // which are translated to the twin's.
    for (const QString& entries : {QStringLiteral("DAT_DRO"), mirror("DAT_DRO")})
        EXPECT_EQ(value(QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?").arg(entries),
                        {entries == QStringLiteral("DAT_DRO") ? noteEntry(note) : entryTwin})
                      .toString(),
                  QStringLiteral("[NTD][CXC][%1]").arg(note));

    // The fiscal number of type 7, used.
    EXPECT_EQ(value("SELECT n.NCF_NCF FROM DAT_NTD d JOIN NCF_CTL n ON n.ID_NCCL = d.COD_NCCL "
                    "WHERE d.ID_NTD = ? AND n.USD_NCF = 1",
                    {note})
                  .toString(),
              "A010010010700000001");

    // The parts come back, the service does not; the mirror's move names the
    // twin note and the twin article, and the twinless part has none there.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CON, '/', COD_DOC, '/', COD_ATR, '/', CNT_EXT) "
                    "ORDER BY COD_ATR) FROM ATR_EXT WHERE COD_TIP = 5")
                  .toString(),
              QStringLiteral("1/%1/%2/2,1/%1/%3/1").arg(note).arg(part).arg(loosePart));
    // The mirror gets one move against two here: 2 of the part that has a twin, under the twin's
    // key. The move starts with 2 there and with 1 in this database.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CON, '/', COD_DOC, '/', "
                                   "COD_ATR, '/', CNT_EXT)) FROM %1 WHERE COD_TIP = 5")
                        .arg(mirror("ATR_EXT")))
                  .toString(),
              QStringLiteral("2/%1/%2/2").arg(twin).arg(partTwin));

    // No note offers it again.
    QPointer<TfrmGen_NTD> choice = p->NotasdeDebito1Click();
    // An annulled invoice leaves the choice, so the ordinary way to a second note on it is closed.
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->invoices().locate("ID_FAC", f.id));
    choice->close();
}

// Editing a saved note goes through the same save, which must recognise its own earlier work: one
// entry with three lines, one application, one set of moves and one fiscal number.
TEST_F(DebitNoteTest, SavedAgainANoteAppliesPostsAndMovesOnce) {
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    debitNumbers(2);
    const Invoice f = invoice(true);
    const int note = annul(f.id);
    const int entry = noteEntry(note);
    TfrmMan_NTD* list = p->NotasdeDebito2Click();
    ASSERT_TRUE(list->dataset().locate("ID_NTD", note));
    // The list hands back its editor under a more general type, and for debit notes it is this
    // one.
    auto* editor = static_cast<TfrmMan_NTD2*>(list->cmdEditarClick());
    ASSERT_NE(editor, nullptr);
    p.data->DAT_NTD->setValue("ENA_NTD", "Pedro Diaz");
    save(editor);

    EXPECT_EQ(noteEntry(note), entry);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {entry}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CXC_ABN WHERE COD_TPG = 4"), 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TPG = 4").arg(mirror("CXC_ABN"))),
        1);
    EXPECT_EQ(ReceivableBalance(db(), f.receivable), Money());
    // Two moves, one for each of the two parts, and a single one in the mirror, as after the first
    // save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_EXT WHERE COD_TIP = 5"), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 5").arg(mirror("ATR_EXT"))),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_NTD"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_NTD"))), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1"), 1)
        << "the note keeps its fiscal number";

    // A second note on the same invoice (from a choice opened before the
    // first was saved) would reverse the sale again: refused.
    db().exec("INSERT INTO DAT_NTD (FCH_NTD, COD_FAC, COD_CLT, TOT_NTD) VALUES (CURDATE(), ?, ?, "
              "1160)",
              {f.id, customer});
    const int second = lastId("DAT_NTD", "ID_NTD");
    // Posting is called directly, because the choice would no longer offer the invoice. It must
    // throw before it applies anything, and the count below shows that the first note's
    // application is still the only one.
    EXPECT_THROW(data::Transaction::retrying(db(), [&] { return PostDebitNote(db(), second, 0); }),
                 data::DataError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CXC_ABN WHERE COD_TPG = 4"), 1);
}

// The receivable is credited only with what is still open, and the rest becomes a debt to the
// customer on 2103. With 300.00 of 1,160.00 collected that makes 860.00 and 300.00; collected in
// full, or sold for cash, all of it goes to 2103.
TEST_F(DebitNoteTest, WhatWasPaidIsOwedBackAndTheDeleteGivesTheInvoiceItsStateAgain) {
    const struct Case {
        const char* what;
        bool credit;
        int collected;      // applied by a collection
        bool paidByReceipt; // a cash invoice paid by a receipt of kind 2
        const char* lines;  // the note's entry
        const char* before; // the invoice's state without the note
    } cases[] = {
        {"unpaid credit", true, 0, false, "2102:160.00:0.00 4103:1000.00:0.00 1103:0.00:1160.00",
         "PC"},
        {"partly collected", true, 300, false,
         "2102:160.00:0.00 4103:1000.00:0.00 1103:0.00:860.00 2103:0.00:300.00", "PC"},
        {"collected in full", true, 1160, false,
         "2102:160.00:0.00 4103:1000.00:0.00 2103:0.00:1160.00", "PG"},
        {"unpaid cash", false, 0, false, "2102:160.00:0.00 4103:1000.00:0.00 2103:0.00:1160.00",
         "PR"},
        {"cash paid by a receipt", false, 0, true,
         "2102:160.00:0.00 4103:1000.00:0.00 2103:0.00:1160.00", "PG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Invoice f = invoice(c.credit);
        if (c.collected > 0)
            collect(f, Money::fromInteger(c.collected));
        if (c.paidByReceipt)
            db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, MNT_REC) VALUES (2, ?, 1160)",
                      {f.id});
        // Collections and receipts are written straight into the tables here, so the state they
        // would leave is set explicitly before the note looks at the invoice.
        db().exec("UPDATE DAT_FAC SET EST_FAC = ? WHERE ID_FAC = ?", {c.before, f.id});
        // Earlier rounds leave their invoices and entries in the ledger, so each round compares
        // with the balance at its own start instead of with zero.
        const Money receivablesBefore = balanceOf(receivables);
        const Money mirrorBefore = balanceOf(receivables, true);
        // What the note may take off receivables: 860.00 after a collection of 300.00, and nothing
        // for a cash invoice, which never had a receivable.
        const Money open = c.credit ? Money::fromInteger(1160 - c.collected) : Money();
        const int note = annul(f.id);
        ASSERT_GT(note, 0);
        EXPECT_EQ(entryLines(noteEntry(note)), c.lines);
        EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", f.id), "AN");
        if (c.credit) {
            EXPECT_EQ(ReceivableBalance(db(), f.receivable), Money());
        }
        EXPECT_EQ(balanceOf(receivables), receivablesBefore - open);
        EXPECT_EQ(balanceOf(receivables, true), mirrorBefore - open);

        removeNote(note);
        settle();
        // The delete has to undo the note in both databases. The invoice gets back the state it
        // had, PG included, and not simply that of a new invoice, while its order returns to FC.
        for (bool inMirror : {false, true}) {
            SCOPED_TRACE(inMirror ? "mirror" : "own");
            EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", inMirror ? f.twin : f.id, inMirror),
                      c.before);
            EXPECT_EQ(
                stateOf("DAT_ORD", "ID_ORD", "EST_ORD", inMirror ? f.orderTwin : f.order, inMirror),
                "FC");
            EXPECT_EQ(balanceOf(receivables, inMirror),
                      inMirror ? mirrorBefore : receivablesBefore);
            // Whole tables can be counted, because each round deletes its note before the next one
            // starts.
            for (const char* table : {"DAT_NTD", "NTD_DTA"})
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                                    .arg(inMirror ? mirror(table) : QString::fromLatin1(table))),
                          0)
                    << table;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TPG = 4")
                                .arg(inMirror ? mirror("CXC_ABN") : QStringLiteral("CXC_ABN"))),
                      0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 5")
                                .arg(inMirror ? mirror("ATR_EXT") : QStringLiteral("ATR_EXT"))),
                      0);
        }
        if (c.credit) {
            // Only the note's own application is taken back. What was collected before stays
            // applied, so 860.00 is open again in the second case.
            EXPECT_EQ(ReceivableBalance(db(), f.receivable),
                      Money::fromInteger(1160 - c.collected));
        }
        // The brackets are ordinary characters to LIKE in MySQL, so this finds the references that
        // begin with [NTD]. No entry of a deleted note may be left.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO WHERE REF_DRO LIKE '[NTD]%'"), 0);
    }
}

TEST_F(DebitNoteTest, WithTheMirrorSwitchesOffTheInvoicesTwinStillFollowsItsState) {
    const Invoice f = invoice(true);
    // Switched off only once the invoice has its twin, so that there is a twin whose state must
    // follow.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    // The edit stamps of the invoice and its twin as "own/twin". They are compared half by half,
    // since both rows must get a new one.
    const auto stamps = [&] {
        return value(QStringLiteral("SELECT CONCAT(f.COD_EDM, '/', t.COD_EDM) FROM DAT_FAC f, %1 t "
                                    "WHERE f.ID_FAC = ? AND t.ID_FAC = ?")
                         .arg(mirror("DAT_FAC")),
                     {f.id, f.twin})
            .toString();
    };
    QString before = stamps();
    const int note = annul(f.id);
    ASSERT_GT(note, 0);
    EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", f.id), "AN");
    EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", f.twin, true), "AN");
    EXPECT_NE(stamps().section('/', 0, 0), before.section('/', 0, 0))
        << "an editor open on it is stale";
    EXPECT_NE(stamps().section('/', 1, 1), before.section('/', 1, 1));

    // Taken again after the note, so that the next comparison shows the change made by the delete
    // alone.
    before = stamps();
    removeNote(note);
    settle();
    EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", f.id), "PC");
    EXPECT_EQ(stateOf("DAT_FAC", "ID_FAC", "EST_FAC", f.twin, true), "PC");
    EXPECT_NE(stamps().section('/', 0, 0), before.section('/', 0, 0));
}

// The invoice takes 10 % off its services and 5 % off its parts, 30.00 and 35.00. The note has to
// take off the same 65.00 at once, or its ITBIS would not be 149.60 and its total not 1,084.60.
TEST_F(DebitNoteTest, TheNoteTakesTheInvoicesTwoDiscountsAsOne) {
    const Invoice f = invoice(true, 10, 5);
    const int note = annul(f.id);
    EXPECT_EQ(value("SELECT TOT_NTD FROM DAT_NTD WHERE ID_NTD = ?", {note}).toString(),
              value("SELECT TOT_FAC FROM DAT_FAC WHERE ID_FAC = ?", {f.id}).toString());
    EXPECT_EQ(value("SELECT IMP2_NTD FROM DAT_NTD WHERE ID_NTD = ?", {note}).toString(),
              value("SELECT IMP2_FAC FROM DAT_FAC WHERE ID_FAC = ?", {f.id}).toString());
}

// The note's totals: every line counts, one whose article is gone too; the
// exempt articles stay out of the ITBIS base.
TEST_F(DebitNoteTest, TheTotalsLeaveTheExemptArticlesOutOfTheItbis) {
    // Marks the part that sells for 100.00 as exempt. The invoice built here still carries 160.00
    // of ITBIS, so the 144.00 expected below can only come from the note's own calculation.
    db().exec("UPDATE DAT_ATR SET PEI_ATR = 1 WHERE ID_ATR = ?", {loosePart});
    const Invoice f = invoice(false);
    QPointer<TfrmMan_NTD2> editor = startNote(f.id);
    ASSERT_FALSE(editor.isNull());
    data::Dataset& note = *p.data->DAT_NTD;
    // 1,000.00 of lines, 100.00 of them exempt: ITBIS 16 % of 900.00.
    editor->totales();
    EXPECT_EQ(note.field("STOT_NTD").asMoney(), Money::fromInteger(1000));
    EXPECT_EQ(note.field("IMP2_NTD").asMoney(), Money::fromInteger(144));
    EXPECT_EQ(note.field("TOT_NTD").asMoney(), Money::fromInteger(1144));
    // A line with article 0 finds no article to say whether it is exempt, and so counts as taxed:
    // 16 % of 900.00 + 50.00 is 152.00. Until the note is saved its lines are kept under the
    // editor's temporary key.
    db().exec("INSERT INTO NTD_DTA (COD_NTD, CTD_NTD, COD_ATR, DSC_ATR, PRE_NTD, VAL_NTD) VALUES "
              "(?, 1, 0, ' ', 50, 50)",
              {editor->temporaryKey()});
    editor->totales();
    EXPECT_EQ(note.field("STOT_NTD").asMoney(), Money::fromInteger(1050));
    EXPECT_EQ(note.field("IMP2_NTD").asMoney(), Money::fromInteger(152));
    editor->close();
    settle();
}

// A number is given only when ANC_PMT is 1 and the customer is not of type 5. The second and third
// cases each change one of the two conditions.
TEST_F(DebitNoteTest, TheFiscalNumberFollowsTheParametersAndTheCustomersType) {
    const struct Case {
        const char* what;
        int anc;          // DAT_PMT.ANC_PMT
        int customerType; // NCTP_CLT
        bool numbered;
    } cases[] = {
        {"numbered documents, ordinary customer", 1, 2, true},
        {"customer of type 5", 1, 5, false},
        {"numbers switched off", 0, 2, false},
    };
    // More numbers than are needed, so a note without one is the result of the rule and not of a
    // series that ran out.
    debitNumbers(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE DAT_PMT SET ANC_PMT = ?", {c.anc});
        db().exec("UPDATE DAT_CLT SET NCTP_CLT = ? WHERE ID_CLT = ?", {c.customerType, customer});
        // A number used in an earlier round stays used, so only the growth is checked: one more
        // for a numbered note, none otherwise.
        const int used = count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1");
        const int note = annul(invoice(true).id);
        EXPECT_EQ(value("SELECT COD_NCCL FROM DAT_NTD WHERE ID_NTD = ?", {note}).toInt() != 0,
                  c.numbered);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1"),
                  used + (c.numbered ? 1 : 0));
    }
}

TEST_F(DebitNoteTest, WithoutAFiscalNumberOrWhenTheMirrorFailsNothingIsWritten) {
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    // Every table a note's save can touch. Their rows in both databases are compared before and
    // after, so a partial write anywhere would show.
    const QStringList tables{"DAT_NTD", "NTD_DTA", "DAT_FAC", "FAC_CXC", "CXC_ABN",
                             "DAT_DRO", "DRO_CTA", "ATR_EXT", "DAT_ORD", "NCF_CTL"};
    const Invoice f = invoice(true);

    // None at all: the editor does not open.
    dialogs.expectError(NoFiscalNumbersMessage);
    EXPECT_EQ(startNote(f.id), nullptr);
    dialogs.verify();
    settle();
    // The refused start must not leave a half-begun note in the dataset, or the next start would
    // meet a record still in edit.
    EXPECT_FALSE(p.data->DAT_NTD->isEditing());

    // The one proposed is taken by another session before the save.
    debitNumbers(1);
    TfrmMan_NTD2* editor = startNote(f.id);
    ASSERT_NE(editor, nullptr);
    p.data->DAT_NTD->setValue("COD_VND", salesman);
    // Changed behind the open editor, which still holds the number it proposed. The save has to
    // look again instead of relying on what it found when it opened.
    db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
    // Taken after the number was marked as used, so that the test's own change does not count as a
    // difference.
    const QStringList before = RowsOfBothDatabases(db(), tables);
    EXPECT_THROW(editor->cmdAceptarClick(), data::DataError);
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
    editor->close();
    settle();

    // The mirror copy fails.
    db().exec("UPDATE NCF_CTL SET USD_NCF = 0");
    // The number is free again, so nothing but the failing copy can stop this third attempt.
    editor = startNote(f.id);
    ASSERT_NE(editor, nullptr);
    p.data->DAT_NTD->setValue("COD_VND", salesman);
    ExpectMirrorFailureKeepsForm(editor, tables);
    editor->close();
}

// "Si" to the print question after the save, and "&Imprimir" of the list:
// once the editor (or the list) is gone, the note's preview is open.
TEST_F(DebitNoteTest, EachPrintShowsTheNoteOnceItsFormIsGone) {
    // Each round makes its own invoice and note. In the first the print question gets a Yes, in
    // the second a No, and the list does the printing.
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        QPointer<QWidget> asker = startNote(invoice(true).id);
        // A guarded pointer turns null when its window is destroyed, which is how the test can
        // tell that the form is gone.
        ASSERT_FALSE(asker.isNull());
        p.data->DAT_NTD->setValue("COD_VND", salesman);
        dialogs.expectConfirm(PrintQuestion, !fromList);
        static_cast<TfrmMan_NTD2*>(asker.data())->cmdAceptarClick();
        dialogs.verify();
        settle();
        EXPECT_TRUE(asker.isNull()) << "the editor closes";
        // From here on `asker` stands for the list, so the check below waits for the window that
        // really asked for the print.
        if (fromList)
            asker = PrintedFromTheLastRow(p->NotasdeDebito2Click());
        // The note's total is the text to be found in the preview, which tells it from an empty
        // page.
        ExpectOnePreviewOnceGone(asker, QStringLiteral("1,160.00"));
    }
}

// Each account a note posts to (on a credit invoice paid in part, so it
// credits receivables and the debit-note account both), left unset in the
// parameters, refuses its save naming it, through the editor and through the
// save itself, and nothing is written.
TEST_F(DebitNoteTest, EachUnsetAccountRefusesTheSave) {
    const Invoice f = invoice(true);
    // 160.00 collected leaves 1,000.00 on the receivable, so the note credits both accounts. If
    // either amount were zero, its unset account might go unnoticed.
    collect(f, Money::fromInteger(160));
    ForEachUnsetParameter(
        {"NTD_CTC", "DPV_CTC", "IMP_CTC", "CXC_CTC"},
        {"DAT_NTD", "NTD_DTA", "DAT_FAC", "CXC_ABN", "DAT_DRO", "DRO_CTA", "ATR_EXT", "DAT_ORD"},
        [&](const QString& message) {
            // The editor is opened afresh for each unset account and closed again after the
            // refusal, so that the next round finds the invoice free.
            QPointer<TfrmMan_NTD2> editor = startNote(f.id);
            ASSERT_FALSE(editor.isNull());
            p.data->DAT_NTD->setValue("COD_VND", salesman);
            ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
            editor->close();
            settle();
            ExpectUnsetAccount(
                [&] {
                    // The note is inserted inside the same transaction as the posting, so the
                    // refusal rolls it back too and no note without an entry is left.
                    data::Transaction::retrying(db(), [&] {
                        db().exec("INSERT INTO DAT_NTD (FCH_NTD, COD_FAC, COD_CLT, TOT_NTD, "
                                  "IMP2_NTD) VALUES ('2026-03-05', ?, ?, 1160, 160)",
                                  {f.id, customer});
                        return PostDebitNote(db(), lastId("DAT_NTD", "ID_NTD"), 0);
                    });
                },
                message);
        });
}

TEST_F(DebitNoteTest, PrintedNoteRendersLikeItsReference) {
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Ejemplo', '101000001')");
    // The program already holds the company's record, so it has to read the new one before the
    // report uses it.
    p.data->DAT_CMP->requery();
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    debitNumbers(1);
    const int note = annul(invoice(true).id);
    // The printed page shows keys and a date that would differ from run to run. They are set to
    // fixed values so that the text can match the stored one, and the lines follow their note to
    // key 7.
    db().exec("UPDATE DAT_NTD SET FCH_NTD = '2026-03-15', ID_NTD = 7 WHERE ID_NTD = ?", {note});
    db().exec("UPDATE NTD_DTA SET COD_NTD = 7 WHERE COD_NTD = ?", {note});
    // Without a condition, as the table holds just this one note.
    db().exec("UPDATE DAT_NTD SET COD_FAC = 31");
    // The report is laid out as for printing but rendered as plain text, which can be compared
    // with a reference file.
    const QString text =
        report::renderText(NoteReport(*p.main, NoteKind::Debit, 7).engine->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptNTD.txt")));
}

} // namespace

namespace {

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> the
// debit-note editor over an invoice's lines and the order-note editor with a
// line, as PNG files in the folder.
TEST_F(DebitNoteTest, PicturesOfTheNoteEditors) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Skipped in ordinary runs: the pictures are for looking at, and nothing in them is compared.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    debitNumbers(1);
    // A fixed size keeps the pictures comparable, and the window has to be shown for its children
    // to be laid out.
    p->resize(1280, 860);
    p->show();
    TfrmMan_NTD2* editor = startNote(invoice(true).id);
    ASSERT_NE(editor, nullptr);
    p.data->DAT_NTD->setValue("COD_VND", salesman);
    // Gives the event loop time to lay out and paint the editor before the main window is captured
    // with it.
    QTest::qWait(300);
    p->grab().save(QDir(folder).filePath("facturacion-nota-debito.png"));
    editor->close();
    settle();

    QPointer<TfrmGen_NTP> options = p->NotasdePedido1Click();
    ASSERT_TRUE(options);
    TfrmMan_NTP2* order = options->cmdBlancoClick();
    ASSERT_NE(order, nullptr);
    p.data->DAT_NTP->setValue("COD_CLT", customer);
    // The customer is set in the dataset and not picked in the box, so the box's handler is called
    // explicitly. The article in the line below is treated the same way.
    order->cbxClienteClick();
    p.data->DAT_NTP->setValue("COD_VND", salesman);
    p.data->DAT_NTP->setValue("ENA_NTP", "Juan Diaz");
    auto* line = qobject_cast<NoteLineEditor*>(order->cmdAnadirClick());
    ASSERT_NE(line, nullptr);
    p.data->NTP_DTA->setValue("COD_ATR", part);
    line->cbxProductoClick();
    p.data->NTP_DTA->setValue("CTD_NTP", 2.5);
    // Accepting the line closes its editor and returns to the order note, so the picture shows the
    // note with the line in it.
    line->cmdAceptarClick();
    settle();
    QTest::qWait(300);
    p->grab().save(QDir(folder).filePath("facturacion-nota-pedido.png"));
    // The order note is closed without being accepted, since only its picture is wanted.
    order->close();
}

} // namespace

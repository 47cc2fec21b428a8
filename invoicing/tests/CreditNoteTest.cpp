// Credit notes against a real database, through the running invoicing
// program: the totals and the ITBIS a note takes, the start from an invoice,
// the save's settlement, entry, fiscal number, stock return and twins, a
// failed save, the delete, the list's search, the query and the reports.

#include "data/Dataset.h"
#include "data/Transaction.h"
#include "invoicing/CreditNotes.h"
#include "invoicing/DebitNotes.h"
#include "invoicing/FCT_BNTC.h"
#include "invoicing/FCT_CNDC.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_MFAC3.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/FCT_MNTC2.h"
#include "invoicing/FCT_MPFAC2.h"
#include "invoicing/FCT_MPFAC3.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/fiscal/FiscalNumbers.h"
#include "testing/CentsCheck.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/Sessions.h"
#include "testing/StatementsSent.h"
#include "testing/UnsetAccounts.h"

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

using namespace tallora;
using namespace tallora::testing;
using tallora::data::Money;

// GoogleTest looks for PrintTo by argument-dependent lookup, so this overload has to stand in the
// global namespace, where QString is declared. Moved into the unnamed namespace below it would no
// longer be found, and a failed comparison would print the string's characters as a container
// instead of quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Takes the amount as text so that an expected value such as 1508.0046 reaches Money exactly,
// without passing through a double on the way.
Money M(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// A note's totals are the invoice's without deductible and with the ITBIS
// kept to four places: the corrected lines of an invoice with a deductible
// come to 1,508.0046, not 1,508.00; class 0 counts among the services and an
// exempt line stays in the total but leaves the ITBIS base.
TEST(CreditNoteTotalsTest, TheInvoicesTotalsWithTheItbisToFourPlaces) {
    // The discount DES_FAC comes off the services and not off the parts. First case: 928.56 less
    // 10 % is 835.704, plus 464.30 of parts is 1,300.004; 16 % of that is 208.00064, kept as
    // 208.0006, and the sum is 1,508.0046. Third case: 1,080 + 500 = 1,580, of which 1,380 is
    // taxed, giving 220.80 and a total of 1,800.80.
    const struct Case {
        const char* name;
        InvoiceTotalsInput in;
        const char* itbis;
        const char* total;
    } cases[] = {
        {"the invoice's lines after the correction",
         {.class1 = M("928.56"), .class3 = M("464.30"), .DES_FAC = 10, .IMP_FAC = 16},
         "208.0006",
         "1508.0046"},
        {"a class-0 line among the services",
         {.class0 = M("100"), .class2 = M("50"), .DES_FAC = 10, .IMP_FAC = 16},
         "21.6",
         "156.6"},
        {"an exempt line keeps its value, not its ITBIS",
         {.class1 = M("1200"),
          .class3 = M("500"),
          .exempt = M("200"),
          .DES_FAC = 10,
          .IMP_FAC = 16},
         "220.8",
         "1800.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceTotalsInput in = c.in;
        // Set here for the whole table, so that the cases list amounts and percentages only. It is
        // what makes the first case keep 208.0006 instead of dropping to whole cents.
        in.itbisPlaces = 4;
        const InvoiceTotals t = totales(in);
        EXPECT_EQ(t.IMP2_FAC, M(c.itbis));
        EXPECT_EQ(t.TOT_FAC, M(c.total));
    }
}

// The factor is the invoice's total over the total before the deductible, to four places: 1,508 /
// (1,508 + 116) = 0.92857, so 0.9286. An invoice without deductible gives 1, and so does one with
// both amounts at zero, where the division itself would have no result.
TEST(CreditNoteTotalsTest, TheDeductibleFactor) {
    EXPECT_DOUBLE_EQ(DeductibleFactor(M("1508"), M("116")), 0.9286);
    EXPECT_DOUBLE_EQ(DeductibleFactor(M("1508"), M("0")), 1.0);
    EXPECT_DOUBLE_EQ(DeductibleFactor(M("0"), M("0")), 1.0);
}

// SetUp empties these tables and everything() photographs them, so the list decides what the
// "nothing was written" tests can notice. A table that the save starts to write belongs here,
// otherwise a row left behind in it by a failed save goes unseen.
inline const QStringList NoteTables{"DAT_NTC", "NTC_DTA", "DAT_FAC", "FAC_DTA", "FAC_CXC",
                                    "CXC_ABN", "DAT_DRO", "DRO_CTA", "ATR_EXT", "NCF_CTL"};

// Each test gets a freshly filled database and a running program logged in as the administrator.
// Tests drive the windows by calling their click handlers, then compare the tables of this book
// and of the mirror. The helpers below build the invoices, open the editor, save, and read back
// what a save wrote as short texts that a case table can hold.
class CreditNoteTest : public ::testing::Test {
protected:
    // The order matters: accounts come before the parameters that hold their keys, articles before
    // the rows that refer to them, and the program starts last, so that it opens and logs in with
    // everything already in place.
    void SetUp() override {
        TestInstallation::get().clearTables(NoteTables +
                                            QStringList{"DAT_NCF", "DAT_REC", "DAT_CLT", "DAT_ATR",
                                                        "ATR_DTA", "USR_BTR", "DAT_SMOD"});
        ClearUsers();
        // A user of group 2 with a few rights, needed by the delete test, which has to show that
        // somebody who is not an administrator is turned away.
        AddUser({.login = "CAJA", .group = 2, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        cxc =
            AddAccount({.code = 1201, .name = "Ctas por Cobrar", .superior = chart.currentAssets});
        cclt = AddAccount({.code = 2201,
                           .name = "Ctas por Pagar Clientes",
                           .superior = chart.currentLiabilities});
        itbis = AddAccount(
            {.code = 2301, .name = "ITBIS Cobrado", .superior = chart.currentLiabilities});
        dpv = AddAccount({.code = 4201, .name = "Devoluciones", .superior = chart.salesIncome});
        // The account keys are bound in the order of the columns: receivables, customers' credit,
        // ITBIS, returns and sales. CON_PMT is the book the program works in; tests that need the
        // other book set it to 2 while the program is stopped.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 1, "
                  "IMP_PMT = 16, TDC_PMT = 58, TDC2_PMT = 59, CXC_CTC = ?, CCLT_CTC = ?, "
                  "IMP_CTC = ?, DPV_CTC = ?, NTC_CTC = ?",
                  {cxc, cclt, itbis, dpv, chart.sales});
        // Ana has a twin in the mirror and Luis has none. Most invoices and notes are hers, so
        // their rows can be followed into both databases.
        ana = AddCustomer({.name = "Ana Diaz"});
        anaTwin = AddTwin("DAT_CLT", "ID_CLT", ana, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        luis = AddCustomer({.name = "Luis Perez", .taxId = "00100000029"});
        // Ana pays ITBIS and Luis is exempt. The ITBIS test relies on this difference to tell
        // whether a note took its rate from the customer or from the invoice.
        db().exec("UPDATE DAT_CLT SET IMP_CLT = 1 WHERE ID_CLT = ?", {ana});
        db().exec("UPDATE DAT_CLT SET IMP_CLT = 0 WHERE ID_CLT = ?", {luis});
        // The service never moves stock, the first part moves in both books because it has a twin,
        // and the second part, without a twin, moves in this book alone.
        // AnEditedNoteSavedTwiceWritesEverythingOnce tells the three apart.
        service = article("SRV", 2, false);
        part = article("PTA", 1, true);
        loosePart = article("PTB", 1, false);
        exempt = article("EXE", 1, true, 1);
        // Files the part under section 1, from whose article list TheSaleLineFormsAddTheNotesLines
        // picks it.
        db().exec("INSERT INTO ATR_DTA (COD_ATR, COD_CLS) VALUES (?, 1)", {part});
        db().exec("INSERT INTO DAT_NCF (INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "('B0400000001', 6, 8, 0)");
        const int series = db().scalar("SELECT MAX(ID_NCF) FROM DAT_NCF").toInt();
        // Eight free fiscal numbers, B0400000001 to B0400000008, the counter padded with zeros to
        // eight digits. A saved note uses one up, so a test that saves more than eight new notes
        // needs more rows here.
        for (int n = 1; n <= 8; ++n)
            db().exec("INSERT INTO NCF_CTL (COD_NCF, NCF_NCF, USD_NCF) VALUES (?, ?, 0)",
                      {series, QStringLiteral("B04%1").arg(n, 8, 10, QLatin1Char('0'))});
        // An empty handler, so that a program asking to end does not take the test process with
        // it; TearDown removes it again.
        SetEndProgramHandler([] {});
        p = StartInvoicing();
        p.login("ADMIN", TestInstallation::AdminPassword);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a program without a session.
        ASSERT_TRUE(p->sessionOpen());
    }
    // The program stops before the parameters are touched, and the book goes back to 1 because
    // some tests leave it at 2. The last settle() lets whatever the stop left pending finish
    // before the next test begins.
    void TearDown() override {
        p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        settle();
    }

    // Uses the code as the article's name too, so a printed note can be searched for "SRV" or
    // "PTA". The twin is made after the row, since it needs the row's key.
    static int article(const char* code, int kind, bool twin, int exemptOfItbis = 0) {
        db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR, COD_CSA, PEI_ATR) VALUES (?, ?, ?, ?)",
                  {QString::fromLatin1(code), QString::fromLatin1(code), kind, exemptOfItbis});
        // The row just inserted has the highest key, because keys grow and nobody else inserts
        // articles while the fixture is being set up.
        const int id = db().scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt();
        if (twin)
            AddTwin("DAT_ATR", "ID_ATR", id, "NOM_ATR", {QString::fromLatin1(code)});
        return id;
    }

    // Written in the cases in this order, for instance {3, part, 2, "250"}: a spare part, two
    // pieces at 250. The price is text so that it becomes Money without rounding, and the line's
    // value is worked out by whoever inserts it.
    struct Line {
        int classification;
        int article;
        double quantity;
        const char* price;
    };
    // An invoice of `terms` (1 cash, 2 credit: with its receivable and the
    // invoice save's advance row of 0), with its twin.
    int invoice(int terms, const char* total, int percent, const std::vector<Line>& lines,
                const char* state = "PC", const char* deductible = "0", double des = 0,
                int customer = 0) {
        // The total is stored as given and not computed from the lines, so the caller has to pass
        // one that fits them: 1000 of service less 10 % plus 500 of parts, with 16 % ITBIS, is
        // 1624, and with a deductible of 116 it is 1508. Customer 0 stands for Ana.
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, TOT_FAC, IMP_FAC, DES_FAC, "
                  "DDC_FAC, EST_FAC) VALUES (CURDATE(), ?, ?, ?, ?, ?, ?, ?)",
                  {customer ? customer : ana, terms, QString::fromLatin1(total), percent, des,
                   QString::fromLatin1(deductible), QString::fromLatin1(state)});
        const int id = db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        for (const Line& l : lines)
            db().exec(
                "INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_ATR, PRE_FAC, VAL_FAC, COD_CLF) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {id, l.quantity, l.article, QString::fromLatin1(l.price),
                 (Money::parse(QString::fromLatin1(l.price)).multipliedBy(l.quantity)).toSqlText(),
                 l.classification});
        // Only a credit invoice gets a receivable. A cash invoice has no FAC_CXC row, which is why
        // the tests expect an empty result when they ask what it owes.
        if (terms > 1) {
            db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                      {id, QString::fromLatin1(total)});
            // LAST_INSERT_ID() is the key of the receivable inserted just before on this
            // connection, so no other insert may come between the two. The row of 0 also keeps
            // SUM(MNT_ABN) from being NULL on an invoice without payments, which would turn the
            // balance "amount less payments" into NULL as well.
            db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) VALUES (LAST_INSERT_ID(), "
                      "-1, 0)");
        }
        // Gives the twin the same state as the invoice, so that a later difference between
        // state(id) and state(id, true) can come only from what the test did.
        AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC", {QString::fromLatin1(state)});
        return id;
    }

    // A note started from invoice `id` through the options and the choice.
    TfrmMan_NTC2* fromInvoice(int id) {
        // Goes the way a user does: the menu item, the options, the choice of invoice, the editor.
        // The invoice must be one the choice offers, so an annulled one cannot be used here.
        TfrmGen_NTC* options = p->NotasdeCredito1Click();
        EXPECT_NE(options, nullptr);
        TfrmGen_NTC2* choice = options->cmdFacturaClick();
        // Reports the failure and returns null, since GoogleTest's fatal assertions cannot be used
        // in a function that returns a value. Callers check the pointer before they use the
        // editor.
        if (!choice->invoices().locate("ID_FAC", id)) {
            ADD_FAILURE() << "invoice " << id << " not offered";
            return nullptr;
        }
        TfrmMan_NTC2* editor = choice->cmdSeleccionarClick();
        settle();
        return editor;
    }
    TfrmMan_NTC2* blank(int customer) {
        TfrmMan_NTC2* editor = p->NotasdeCredito1Click()->cmdBlancoClick();
        settle();
        // Puts the customer into the record and then calls the handler that picking one in the
        // combo box would call, because that is where the note takes over what depends on its
        // customer, such as the ITBIS. Customer 0 gives a note without one.
        p.data->DAT_NTC->setValue("COD_CLT", customer);
        editor->cbxClienteClick();
        return editor;
    }
    // The editor's working lines replaced by `lines`.
    static void setLines(TfrmMan_NTC2* editor, const std::vector<Line>& lines) {
        // The rows are written straight into the table under the editor's working key, past the
        // line forms. The editor knows nothing of that, so it is told afterwards: first to show
        // its lines again, then to recompute the totals. Without the second call the header would
        // keep the totals of the lines just deleted.
        db().exec("DELETE FROM NTC_DTA WHERE COD_NTC = ?", {editor->DTA_COD()});
        for (const Line& l : lines)
            db().exec(
                "INSERT INTO NTC_DTA (COD_NTC, CTD_NTC, COD_ATR, PRE_NTC, VAL_NTC, COD_CLF) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {editor->DTA_COD(), l.quantity, l.article, QString::fromLatin1(l.price),
                 Money::parse(QString::fromLatin1(l.price)).multipliedBy(l.quantity).toSqlText(),
                 l.classification});
        editor->pctDetallesChange();
        editor->recompute();
    }
    // Saves and returns the note's key (0 when the editor stayed open).
    int save(TfrmMan_NTC2* editor) {
        // The editor deletes itself after a successful save, so the guarded pointer turning null
        // is the sign of success. A refused or failed save leaves it open and gives 0.
        QPointer<TfrmMan_NTC2> open(editor);
        // Fills in the receiver only when the test has not set one, because a note without it is
        // refused and most tests are about something else.
        if (p.data->DAT_NTC->field("ENA_NTC").asString().isEmpty())
            p.data->DAT_NTC->setValue("ENA_NTC", QStringLiteral("Juan Rosario"));
        editor->cmdAceptarClick();
        settle();
        if (open)
            return 0;
        // The highest key is the saved note's when it is new. For a stored note saved again it is
        // right only while no later note exists, which holds in the tests that do this.
        return db().scalar("SELECT MAX(ID_NTC) FROM DAT_NTC").toInt();
    }
    // The column's name goes into the statement as text because SQL takes no parameter there; the
    // key is bound. The value is returned as it came, and each test converts it to a number or to
    // Money.
    static QVariant note(int id, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM DAT_NTC WHERE ID_NTC = ?")
                               .arg(QString::fromLatin1(column)),
                           {id});
    }
    // A mirror row names its counterpart in this book in IDC_DOC, so the twin invoice is found
    // with the same key as the invoice itself.
    static QString state(int invoice, bool twin = false) {
        return db()
            .scalar(twin ? QStringLiteral("SELECT EST_FAC FROM %1 WHERE IDC_DOC = ?")
                               .arg(MirrorTable("DAT_FAC"))
                         : QStringLiteral("SELECT EST_FAC FROM DAT_FAC WHERE ID_FAC = ?"),
                    {invoice})
            .toString();
    }
    // "<amount>" of each application of note `id`'s entry.
    static QString applications(int id) {
        // One text for all the applications, so a case can state them in full: "580.00" for one,
        // and a second by mistake would show as "580.00,580.00". With none, GROUP_CONCAT is NULL
        // and the text is empty, which is how the cases write "nothing applied".
        return db()
            .scalar("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 2) ORDER BY MNT_ABN) FROM CXC_ABN WHERE "
                    "COD_DRO = (SELECT COD_DRO FROM DAT_NTC WHERE ID_NTC = ?) AND COD_TPG = 3 AND "
                    "COD_DOC = ?",
                    {id, id})
            .toString();
    }
    // The same in the mirror: the twin applications filed under the twin of
    // the note's entry, naming the note's twin.
    static QString mirrorApplications(int id) {
        // Reaches the mirror rows through the IDC_DOC of the entry and of the note, not through
        // keys of this book. An application copied with the wrong entry or the wrong note is
        // therefore missing from the text and not silently counted.
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 2) ORDER BY MNT_ABN) FROM "
                                   "%1 WHERE COD_DRO = (SELECT e.IDC_DOC FROM DAT_DRO e JOIN "
                                   "DAT_NTC n ON n.COD_DRO = e.ID_DRO WHERE n.ID_NTC = ?) AND "
                                   "COD_TPG = 3 AND COD_DOC = (SELECT IDC_DOC FROM DAT_NTC WHERE "
                                   "ID_NTC = ?)")
                        .arg(MirrorTable("CXC_ABN")),
                    {id, id})
            .toString();
    }
    // The tag of the note's entry and of its twin.
    static QStringList tags(int id) {
        // Both tags are read with this book's entry key, directly here and through IDC_DOC in the
        // mirror. The settlement test expects two equal texts, so the twin's tag carries this
        // book's note key too.
        const QVariant entry = note(id, "COD_DRO");
        return {db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                db().scalar(QStringLiteral("SELECT REF_DRO FROM %1 WHERE IDC_DOC = ?")
                                .arg(MirrorTable("DAT_DRO")),
                            {entry})
                    .toString()};
    }
    // The note's entry as "account:debit:credit", credits first.
    static QString entry(int id) {
        // "DR_CTA > 0" is 0 for credit lines and 1 for debit lines, so sorting by it puts the
        // credits first, and the account number settles the order within each group. Four decimals
        // are shown so that a fraction of a cent would appear in the comparison.
        return db()
            .scalar("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.DR_CTA, 4), ':', "
                    "ROUND(l.CR_CTA, 4)) ORDER BY l.DR_CTA > 0, c.IDN_CTC SEPARATOR ' ') FROM "
                    "DRO_CTA l JOIN DAT_CTC c ON c.ID_CTC = l.COD_CTC WHERE l.COD_DRO = (SELECT "
                    "COD_DRO FROM DAT_NTC WHERE ID_NTC = ?)",
                    {id})
            .toString();
    }
    // An entry without lines sums to NULL, which also reads as 0 here. The tests therefore check
    // the entry's lines or its applications as well, and use this for the balance alone.
    static bool balanced(int id) {
        return db().scalar("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = (SELECT "
                           "COD_DRO FROM DAT_NTC WHERE ID_NTC = ?)",
                           {id})
                   .toDouble() == 0.0;
    }
    // A picture of the tables in both databases, to be taken before and after an action and
    // compared. It includes NTC_DTA, where an open editor keeps its working lines, so both
    // pictures have to be taken with the editor in the same condition, open or closed.
    static QStringList everything() { return RowsOfBothDatabases(db(), NoteTables); }

    InvoicingProgram p;
    // Stands in for the message boxes. A test announces the text it expects before the action that
    // raises it, because the box is answered while the handler is still running, and verify()
    // afterwards shows whether it came.
    ui::ScriptedDialogs dialogs;
    int cxc = 0, cclt = 0, itbis = 0, dpv = 0;
    int ana = 0, anaTwin = 0, luis = 0;
    int service = 0, part = 0, loosePart = 0, exempt = 0;
};

// The start from an invoice with a deductible: the lines scaled by the
// factor, the first service line taking the rounding; without deductible the
// lines as they were; with parts only nothing can take it; a first line
// without quantity is passed over.
TEST_F(CreditNoteTest, StartingFromAnInvoiceScalesItsLinesAndCorrectsTheFirst) {
    const struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* deductible;
        const char* total;
        const char* expectedLines; // "class:value" in order
        const char* expectedTotal;
    } cases[] = {
        {"deductible",
         {{1, service, 1, "1000"}, {3, part, 1, "500"}},
         "116",
         "1508",
         "1:928.5600 3:464.3000",
         "1508.0046"},
        {"no deductible",
         {{1, service, 1, "1000"}, {3, part, 1, "500"}},
         "0",
         "1624",
         "1:1000.0000 3:500.0000",
         "1624.0000"},
        {"parts only", {{3, part, 2, "500"}}, "116", "1508", "3:928.6000", "1077.1760"},
        {"a first line without quantity",
         {{1, service, 0, "300"}, {2, service, 1, "1000"}, {3, part, 1, "500"}},
         "116",
         "1508",
         "1:0.0000 2:928.5600 3:464.3000",
         "1508.0046"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The discount of 10 % is part of the case: without it neither 1,624 nor the corrected
        // 928.56 would come out of these lines.
        const int fac = invoice(2, c.total, 16, c.lines, "PC", c.deductible, 10);
        TfrmMan_NTC2* editor = fromInvoice(fac);
        ASSERT_NE(editor, nullptr);
        // Reads the working lines from the table under the editor's own key, since the note has
        // not been saved and has no key yet.
        const QString lines =
            db().scalar("SELECT GROUP_CONCAT(CONCAT(COD_CLF, ':', VAL_NTC) SEPARATOR ' ') FROM "
                        "NTC_DTA WHERE COD_NTC = ?",
                        {editor->DTA_COD()})
                .toString();
        EXPECT_EQ(lines, QString::fromLatin1(c.expectedLines));
        EXPECT_EQ(p.data->DAT_NTC->field("TOT_NTC").asMoney(), M(c.expectedTotal));
        editor->close();
        settle();
    }
    // Every editor was closed without saving, so closing has to take its working lines away and
    // must not leave a header behind.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NTC_DTA").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NTC").toInt(), 0);
}

// A note on an invoice bears that invoice's ITBIS, whatever its customer is
// now; a blank note its customer's.
// "&Aceptar" refuses a note without lines on either page, without customer
// or without whom receives it, and the editor stays open; a note of spare
// parts only is saved while the services page, empty, is shown.
TEST_F(CreditNoteTest, TheChecksRefuseANoteWithoutLinesCustomerOrReceiver) {
    // The table holds one reason for refusal per case, with the rest of the note in order, so a
    // refusal cannot come from another check. The last case has lines on the parts page alone and
    // has to pass.
    const struct Case {
        const char* name;
        std::vector<Line> lines;
        bool customer;
        const char* receiver;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {"no lines", {}, true, "Juan Rosario", "No se han Detallado Productos para Registrar"},
        {"no customer",
         {{1, service, 1, "500"}},
         false,
         "Juan Rosario",
         "Tiene que seleccionar un Cliente"},
        {"nobody receives it",
         {{1, service, 1, "500"}},
         true,
         " ",
         "Tiene que especificar quien recibe la Nota De Credito"},
        {"spare parts only", {{3, part, 1, "500"}}, true, "Juan Rosario", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = db().scalar("SELECT COUNT(*) FROM DAT_NTC").toInt();
        QPointer<TfrmMan_NTC2> editor = blank(c.customer ? ana : 0);
        ASSERT_FALSE(editor.isNull());
        setLines(editor, c.lines);
        // A single blank stands for nobody. It is not an empty text, so a check for emptiness
        // alone would let it through. The test sets the receiver and presses the button itself,
        // where save() would step in for an empty one.
        p.data->DAT_NTC->setValue("ENA_NTC", QString::fromLatin1(c.receiver));
        if (c.refusal)
            dialogs.expectError(QString::fromLatin1(c.refusal));
        editor->cmdAceptarClick();
        settle();
        dialogs.verify();
        // The guarded pointer is null exactly when the note was saved, so one comparison covers
        // both outcomes; the count of notes then shows that a refusal stored nothing.
        EXPECT_EQ(editor.isNull(), c.refusal == nullptr);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NTC").toInt(),
                  before + (c.refusal ? 0 : 1));
        if (editor)
            editor->close();
        // A saved note opens its print question. It is closed here so that it does not stay open
        // into the next case.
        for (TfrmMan_NTC7* question : p->findChildren<TfrmMan_NTC7*>())
            question->close();
        settle();
    }
}

TEST_F(CreditNoteTest, TheNotesItbisFollowsItsInvoiceOrItsCustomer) {
    // The two invoices cross the rates on purpose: the untaxed one belongs to Ana, who pays ITBIS,
    // and the taxed one to Luis, who is exempt. If a note took its rate from the customer, both
    // cases would fail.
    const int untaxed = invoice(2, "1000", 0, {{1, service, 1, "1000"}});
    const int taxed = invoice(2, "1160", 16, {{1, service, 1, "1000"}}, "PC", "0", 0, luis);
    const struct Case {
        const char* name;
        int invoice;
        int customer;
        int percent;
        const char* total;
    } cases[] = {
        {"an invoice without ITBIS", untaxed, 0, 0, "1000"},
        {"a taxed invoice of a customer now exempt", taxed, 0, 16, "1160"},
        {"a blank note of an exempt customer", 0, luis, 0, "1000"},
        {"a blank note of a taxed customer", 0, ana, 16, "1160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_NTC2* editor = c.invoice ? fromInvoice(c.invoice) : blank(c.customer);
        ASSERT_NE(editor, nullptr);
        // A note from an invoice already has that invoice's line of 1,000; a blank one gets the
        // same line here, so the four totals differ by the ITBIS alone.
        if (!c.invoice)
            setLines(editor, {{1, service, 1, "1000"}});
        // Checked in the open editor and again in the stored row, because the save could still
        // replace the rate or the total that the user was shown.
        EXPECT_EQ(p.data->DAT_NTC->field("IMP_NTC").asInt(), c.percent);
        EXPECT_EQ(p.data->DAT_NTC->field("TOT_NTC").asMoney(), M(c.total));
        const int id = save(editor);
        ASSERT_GT(id, 0);
        EXPECT_EQ(note(id, "IMP_NTC").toInt(), c.percent);
        EXPECT_EQ(Money::parse(note(id, "TOT_NTC").toString()), M(c.total));
    }
}

// The settlement: an application never above what the receivable owes, the
// rest the customer's credit; the invoice 'PG' only when nothing is owed; a
// cash invoice and a blank note all credit; every entry balanced; the twin
// invoice follows.
TEST_F(CreditNoteTest, TheSettlementAppliesAtMostTheOpenBalanceAndCreditsTheRest) {
    // The first two cases share this invoice and depend on their order: the first note takes 580
    // of the 1,160 and leaves it 'PC', the second takes the other 580 and turns it 'PG'.
    const int credit = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    const int unpaidCash = invoice(1, "1160", 16, {{1, service, 1, "1000"}}, "PR");
    const int paidCash = invoice(1, "1160", 16, {{1, service, 1, "1000"}}, "PG");
    // The receipt that paid the cash invoice. The money has already come in, so the whole note
    // becomes the customer's credit and the invoice stays 'PG'.
    db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC) VALUES (2, ?, ?, 1160)",
              {paidCash, ana});
    // A line of 500 bears 80 of ITBIS, so the note is 580: returns (4201) and ITBIS (2301) are
    // debited, and the credit goes to the receivables (1201) when it is applied to an invoice or
    // to the customers' account (2201) when it is kept as credit.
    const struct Case {
        const char* name;
        int invoice;
        const char* line; // the note's one service line, ITBIS 16 %
        const char* applied;
        const char* customerCredit;
        const char* state;
        const char* entry;
    } cases[] = {
        {"half the balance", credit, "500", "580.00", "0", "PC",
         "1201:0.0000:580.0000 2301:80.0000:0.0000 4201:500.0000:0.0000"},
        {"the other half", credit, "500", "580.00", "0", "PG",
         "1201:0.0000:580.0000 2301:80.0000:0.0000 4201:500.0000:0.0000"},
        {"an unpaid cash invoice", unpaidCash, "500", "", "580", "PR",
         "2201:0.0000:580.0000 2301:80.0000:0.0000 4201:500.0000:0.0000"},
        {"a cash invoice paid by its receipt", paidCash, "1000", "", "1160", "PG",
         "2201:0.0000:1160.0000 2301:160.0000:0.0000 4201:1000.0000:0.0000"},
        {"a blank note", 0, "500", "", "580", "",
         "2201:0.0000:580.0000 2301:80.0000:0.0000 4201:500.0000:0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_NTC2* editor = c.invoice ? fromInvoice(c.invoice) : blank(ana);
        ASSERT_NE(editor, nullptr);
        setLines(editor, {{1, service, 1, c.line}});
        const int id = save(editor);
        ASSERT_GT(id, 0);
        EXPECT_EQ(applications(id), QString::fromLatin1(c.applied));
        EXPECT_EQ(mirrorApplications(id), QString::fromLatin1(c.applied));
        // The list holds the same text twice, once for the entry and once for its twin.
        EXPECT_EQ(tags(id), QStringList(2, QStringLiteral("[NTC][CXC][%1]").arg(id)));
        EXPECT_EQ(Money::parse(note(id, "CCLT_NTC").toString()), M(c.customerCredit));
        EXPECT_EQ(entry(id), QString::fromLatin1(c.entry));
        EXPECT_TRUE(balanced(id));
        if (c.invoice) {
            EXPECT_EQ(state(c.invoice), QString::fromLatin1(c.state));
            EXPECT_EQ(state(c.invoice, true), QString::fromLatin1(c.state));
        }
    }
    // A note above what is owed: 580 applied, 120 the customer's.
    const int other = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    // A payment of 580 booked by hand, so that 580 of the 1,160 is left open. The note of 700 is
    // then below the invoice's total, which lets it through, but above what is still owed, which
    // splits it.
    db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) SELECT ID_CXC, 2, 99, 580 "
              "FROM FAC_CXC WHERE COD_FAC = ?",
              {other});
    TfrmMan_NTC2* editor = fromInvoice(other);
    ASSERT_NE(editor, nullptr);
    // The price is chosen to reach a round total: 603.4483 bears 96.5517 of ITBIS at four places,
    // together 700.0000.
    setLines(editor, {{1, service, 1, "603.4483"}});
    EXPECT_EQ(p.data->DAT_NTC->field("TOT_NTC").asMoney(), M("700"));
    const int id = save(editor);
    ASSERT_GT(id, 0);
    EXPECT_EQ(applications(id), QStringLiteral("580.00"));
    EXPECT_EQ(Money::parse(note(id, "CCLT_NTC").toString()), M("120"));
    EXPECT_EQ(state(other), QStringLiteral("PG"));
    EXPECT_TRUE(balanced(id));
    // Each note took a number of its own.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 6);
    // Five notes from the cases and one after them. Together with the count of used numbers above,
    // six different values show that no two notes share one.
    EXPECT_EQ(
        db().scalar("SELECT COUNT(DISTINCT COD_NCCL) FROM DAT_NTC WHERE COD_NCCL > 0").toInt(), 6);
}

// What a note credits is its total to the cent: 7,808.018 (the invoice's
// lines with the ITBIS to four places) credits 7,808.02 and settles the
// invoice of 7,808.02; 998.162 credits 998.16. Its application, entry lines
// and customer credit are in cents in both databases, the ITBIS line its
// ITBIS to the cent, the returns line the rest of the rounded total.
TEST_F(CreditNoteTest, ANoteCreditsItsTotalToTheCentAndSettlesByIt) {
    // 16 % of 6,731.05 is 1,076.968, so the note's total is 7,808.018 while the invoice was stored
    // as 7,808.02. Comparing unrounded amounts would leave 0.002 owing, and the invoice would
    // never become 'PG'.
    const std::vector<Line> sale{{1, service, 1, "6731.05"}}; // 7,808.02 with 16 % ITBIS
    // The partial cases round down: 860.4845 bears 137.6775, together 998.162, credited as 998.16.
    // The ITBIS line is 137.68 and the returns line is what remains, 860.48, so the entry
    // balances; 7,808.02 less 998.16 leaves 6,809.86 owing. Rounding each line by itself could
    // leave debit and credit a cent apart.
    const struct Case {
        const char* name;
        int terms;               // 0: a blank note
        std::vector<Line> lines; // the note's; empty: as started from the invoice
        const char* total;       // TOT_NTC as stored
        const char* applied;     // "" when none
        const char* customerCredit;
        const char* state; // the invoice's afterwards
        const char* owed;  // what its receivable owes afterwards
        const char* entry;
    } cases[] = {
        {"a credit invoice in full, rounded up",
         2,
         {},
         "7808.018",
         "7808.02",
         "0",
         "PG",
         "0.00",
         "1201:0.0000:7808.0200 2301:1076.9700:0.0000 4201:6731.0500:0.0000"},
        {"part of a credit invoice, rounded down",
         2,
         {{1, service, 1, "860.4845"}},
         "998.162",
         "998.16",
         "0",
         "PC",
         "6809.86",
         "1201:0.0000:998.1600 2301:137.6800:0.0000 4201:860.4800:0.0000"},
        {"a cash invoice in full, rounded up",
         1,
         {},
         "7808.018",
         "",
         "7808.02",
         "PR",
         "",
         "2201:0.0000:7808.0200 2301:1076.9700:0.0000 4201:6731.0500:0.0000"},
        {"part of a cash invoice, rounded down",
         1,
         {{1, service, 1, "860.4845"}},
         "998.162",
         "",
         "998.16",
         "PR",
         "",
         "2201:0.0000:998.1600 2301:137.6800:0.0000 4201:860.4800:0.0000"},
        {"a blank note, rounded up", 0, sale, "7808.018", "", "7808.02", "", "",
         "2201:0.0000:7808.0200 2301:1076.9700:0.0000 4201:6731.0500:0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Terms 0 mean a blank note, and key 0 then makes the checks on the invoice below drop
        // out.
        const int fac =
            c.terms ? invoice(c.terms, "7808.02", 16, sale, c.terms == 1 ? "PR" : "PC") : 0;
        TfrmMan_NTC2* editor = fac ? fromInvoice(fac) : blank(ana);
        ASSERT_NE(editor, nullptr);
        // Empty lines mean the note keeps what the start from the invoice gave it; without a
        // deductible those are the invoice's own lines.
        if (!c.lines.empty())
            setLines(editor, c.lines);
        const int id = save(editor);
        ASSERT_GT(id, 0);
        EXPECT_EQ(Money::parse(note(id, "TOT_NTC").toString()), M(c.total));
        EXPECT_EQ(applications(id), QString::fromLatin1(c.applied));
        EXPECT_EQ(Money::parse(note(id, "CCLT_NTC").toString()), M(c.customerCredit));
        EXPECT_EQ(entry(id), QString::fromLatin1(c.entry));
        if (fac) {
            EXPECT_EQ(state(fac), QString::fromLatin1(c.state));
            EXPECT_EQ(state(fac, true), QString::fromLatin1(c.state));
            // A cash invoice has no receivable, so the query finds no row and the expected text is
            // empty. Otherwise the expected amount goes through Money to be written with the same
            // four decimals as the database gives.
            EXPECT_EQ(db().scalar("SELECT ROUND(MNT_CXC - (SELECT SUM(MNT_ABN) FROM CXC_ABN "
                                  "WHERE COD_CXC = ID_CXC), 4) FROM FAC_CXC WHERE COD_FAC = ?",
                                  {fac})
                          .toString(),
                      *c.owed ? Money::parse(QString::fromLatin1(c.owed)).toSqlText() : QString());
        }
        // Nothing the note wrote in either database holds a fraction of a cent.
        for (const QString& where : {QStringLiteral("%1"), MirrorTable(QStringLiteral("%1"))}) {
            // `where` is a pattern for a table's name, plain for this book and qualified for the
            // mirror, so one condition serves both databases. A row counts when a column differs
            // from itself rounded to two places.
            const auto fractions = [&](const char* table, const char* columns) {
                return db()
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                .arg(where.arg(QString::fromLatin1(table)),
                                     QString::fromLatin1(columns)))
                    .toInt();
            };
            EXPECT_EQ(fractions("DRO_CTA", "DR_CTA <> ROUND(DR_CTA, 2) OR CR_CTA <> "
                                           "ROUND(CR_CTA, 2)"),
                      0)
                << where.toStdString();
            EXPECT_EQ(fractions("CXC_ABN", "MNT_ABN <> ROUND(MNT_ABN, 2)"), 0)
                << where.toStdString();
            EXPECT_EQ(fractions("DAT_NTC", "CCLT_NTC <> ROUND(CCLT_NTC, 2)"), 0)
                << where.toStdString();
        }
        EXPECT_TRUE(balanced(id));
    }
}

// No invoice is credited beyond its total: a second full note is refused
// naming what is left, notes in part go up to the total, a stored note saved
// again does not count against itself, and blank notes take any amount.
TEST_F(CreditNoteTest, AnInvoiceIsCreditedAtMostItsTotal) {
    // The limit is the invoice's total and does not depend on its terms: a cash invoice, which has
    // no receivable to compare with, is held to it as well.
    for (const int terms : {2, 1}) {
        SCOPED_TRACE(terms == 2 ? "a credit invoice" : "a cash invoice");
        const int fac =
            invoice(terms, "1160", 16, {{1, service, 1, "1000"}}, terms == 2 ? "PC" : "PR");
        const int first = save(fromInvoice(fac));
        ASSERT_GT(first, 0);
        QPointer<TfrmMan_NTC2> editor = fromInvoice(fac);
        ASSERT_FALSE(editor.isNull());
        // Taken after the second editor has opened, because its working lines are already in the
        // tables; a picture from before would differ even though the refused save wrote nothing.
        const QStringList before = everything();
        dialogs.expectError(
            QStringLiteral("La Factura No.: %1 solo tiene 0.00 por acreditar").arg(fac));
        // The choice still offers an invoice credited in full and the editor opens on it; the
        // refusal comes at the save, where the other notes of the invoice are added up.
        EXPECT_EQ(save(editor), 0);
        dialogs.verify();
        EXPECT_EQ(everything(), before);
        ASSERT_FALSE(editor.isNull());
        editor->close();
        settle();
        // The stored note saved again.
        TfrmMan_NTC* list = p->NotasdeCredito2Click();
        ASSERT_TRUE(list->dataset().locate("ID_NTC", first));
        // The note of 1,160 is the whole of what was credited. If it counted against itself,
        // nothing would be left and saving it unchanged would be refused.
        EXPECT_EQ(save(list->cmdEditarClick()), first);
        list->close();
        settle();
    }
    const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    QPointer<TfrmMan_NTC2> editor = fromInvoice(fac);
    setLines(editor, {{1, service, 1, "500"}});
    ASSERT_GT(save(editor), 0); // 580.00 of 1,160.00
    editor = fromInvoice(fac);
    // 500.01 bears 80.0016 of ITBIS, together 580.0116 or 580.01 in cents: one cent above the
    // 580.00 that is left.
    setLines(editor, {{1, service, 1, "500.01"}}); // 580.01
    dialogs.expectError(
        QStringLiteral("La Factura No.: %1 solo tiene 580.00 por acreditar").arg(fac));
    EXPECT_EQ(save(editor), 0);
    dialogs.verify();
    ASSERT_FALSE(editor.isNull());
    // The same editor goes on after the refusal: with the line back at 500 its note takes exactly
    // the rest, and the invoice becomes 'PG'.
    setLines(editor, {{1, service, 1, "500"}});
    ASSERT_GT(save(editor), 0);
    EXPECT_EQ(state(fac), QStringLiteral("PG"));
    // A blank note has no invoice whose total could limit it, so two of 5,800 each pass for the
    // same customer.
    for (int i = 0; i < 2; ++i) {
        TfrmMan_NTC2* loose = blank(ana);
        setLines(loose, {{1, service, 1, "5000"}});
        EXPECT_GT(save(loose), 0);
    }
}

// Two users crediting one invoice in full at once: the second to get the
// invoice's lock sees the first's note and is refused.
TEST_F(CreditNoteTest, TwoUsersCreditingOneInvoiceAtOnceCreditItOnce) {
    const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    // A third connection, apart from the two that credit. It holds the invoice's row so that both
    // sessions can arrive at the lock and wait there, instead of one finishing before the other
    // has begun.
    auto holder = TestInstallation::get().connect();
    data::Transaction hold(*holder);
    holder->exec("SELECT ID_FAC FROM DAT_FAC WHERE ID_FAC = ? FOR UPDATE", {fac});
    auto credit = [&](data::Connection& session) {
        data::Dataset note(session);
        note.openTable("DAT_NTC", {.filter = "ID_NTC = 0"});
        // The record is appended inside the retried block, so an attempt repeated after a lock
        // conflict starts from a new record and not from the remains of the last one.
        data::Transaction::retrying(session, [&] {
            note.append();
            note.setValue("FCH_NTC", QDate(2026, 3, 1));
            note.setValue("COD_FAC", fac);
            note.setValue("COD_CLT", ana);
            note.setValue("TOT_NTC", M("1160"));
            note.setValue("IMP2_NTC", M("160"));
            note.setValue("ENA_NTC", QStringLiteral("Juan Rosario"));
            note.post();
            PostCreditNote(session, note, note.field("ID_NTC").asInt());
            return 0;
        });
    };
    // One session ends without an error. The other reads the credited amount only after it has the
    // lock, finds 0.00 left and gets the refusal.
    EXPECT_EQ(TwoSessionsAtOnce(hold, credit),
              QStringList({QString(), QStringLiteral("La Factura No.: %1 solo tiene 0.00 "
                                                     "por acreditar")
                                          .arg(fac)}));
    // The refused session had already inserted its note when the posting turned it down, so a
    // single row here shows that its transaction was rolled back as a whole.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NTC").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT ROUND(SUM(MNT_ABN), 2) FROM CXC_ABN").toString(),
              QStringLiteral("1160.00"));
}

// Each account a note posts to, left unset in the parameters, refuses its
// save naming it, through the editor and through the save itself, and
// nothing is written.
TEST_F(CreditNoteTest, EachUnsetAccountRefusesTheSave) {
    // The columns follow the accounts of the entry: a note on a credit invoice posts to the
    // receivables, a blank one to the customers' credit, and both to returns and ITBIS.
    const struct Case {
        const char* name;
        bool onInvoice;
        QStringList columns;
    } cases[] = {
        {"on a credit invoice", true, {"CXC_CTC", "DPV_CTC", "IMP_CTC"}},
        {"a blank note", false, {"CCLT_CTC", "DPV_CTC", "IMP_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
        // Runs the steps once per column with that account unset and hands over the message that
        // has to name it. The tables given are the ones that must come out unchanged.
        ForEachUnsetParameter(c.columns, NoteTables, [&](const QString& message) {
            QPointer<TfrmMan_NTC2> editor = c.onInvoice ? fromInvoice(fac) : blank(ana);
            ASSERT_FALSE(editor.isNull());
            setLines(editor, {{1, service, 1, "500"}});
            dialogs.expectError(message);
            EXPECT_EQ(save(editor), 0);
            dialogs.verify();
            ASSERT_FALSE(editor.isNull());
            // Closes the refused editor, and with it its working lines, before the posting is
            // tried by itself.
            editor->close();
            settle();
            // Posts the same 580 without any window, so the refusal is shown to belong to the
            // posting and not just to the editor's checks. The note is inserted in the same
            // transaction and has to vanish with it.
            ExpectUnsetAccount(
                [&] {
                    data::Dataset note(db());
                    note.openTable("DAT_NTC", {.filter = "ID_NTC = 0"});
                    data::Transaction::retrying(db(), [&] {
                        note.append();
                        note.setValue("FCH_NTC", QDate(2026, 3, 1));
                        note.setValue("COD_FAC", c.onInvoice ? fac : 0);
                        note.setValue("COD_CLT", ana);
                        note.setValue("TOT_NTC", M("580"));
                        note.setValue("IMP2_NTC", M("80"));
                        note.post();
                        PostCreditNote(db(), note, note.field("ID_NTC").asInt());
                        return 0;
                    });
                },
                message);
        });
    }
}

// A note saved twice keeps one application, one set of entry lines and one
// move per stocked line; a service line never moves, and a part without a
// twin moves in this book only.
TEST_F(CreditNoteTest, AnEditedNoteSavedTwiceWritesEverythingOnce) {
    // One line of each sort: a service, two pieces of the part with a twin and one of the part
    // without. They sum to 2,000, and the note with ITBIS to 2,320, which settles the invoice.
    const int fac = invoice(
        2, "2320", 16, {{1, service, 1, "1000"}, {3, part, 2, "250"}, {3, loosePart, 1, "500"}});
    TfrmMan_NTC2* editor = fromInvoice(fac);
    ASSERT_NE(editor, nullptr);
    const int id = save(editor);
    ASSERT_GT(id, 0);
    const int twin = note(id, "IDC_DOC").toInt();
    ASSERT_GT(twin, 0);
    // Together with the first save the note is written three times, so leftovers of an earlier
    // save would show as doubled rows in the counts below.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TfrmMan_NTC* list = p->NotasdeCredito2Click();
        ASSERT_TRUE(list->dataset().locate("ID_NTC", id));
        TfrmMan_NTC2* again = list->cmdEditarClick();
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(save(again), id);
        EXPECT_EQ(applications(id), QStringLiteral("2320.00"));
        EXPECT_EQ(
            db().scalar("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {note(id, "COD_DRO")})
                .toInt(),
            3);
        // The part's two pieces and the loose part's one, in the order of their keys, and no row
        // for the service. The blank in the pattern is turned into the comma that GROUP_CONCAT
        // puts between rows.
        EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(CONCAT(COD_ATR, ':', CNT_EXT) ORDER BY "
                              "COD_ATR) FROM ATR_EXT WHERE COD_CON = 1 AND COD_TIP = 4 AND "
                              "COD_DOC = ?",
                              {id})
                      .toString(),
                  QStringLiteral("%1:2 %2:1").arg(part).arg(loosePart).replace(' ', ','));
        // The mirror holds a single move, under book 2 and the twin's article key. The loose part
        // has no article there to move, so it must not appear.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CON, ':', COD_ATR, "
                                             "':', CNT_EXT)) FROM %1 WHERE COD_TIP = 4")
                                  .arg(MirrorTable("ATR_EXT")))
                      .toString(),
                  QStringLiteral("2:%1:2").arg(db().scalar("SELECT IDC_DOC FROM DAT_ATR WHERE "
                                                           "ID_ATR = ?",
                                                           {part})
                                                   .toInt()));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = (SELECT "
                                             "IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?)")
                                  .arg(MirrorTable("CXC_ABN")),
                              {note(id, "COD_DRO")})
                      .toInt(),
                  1);
        EXPECT_EQ(state(fac), QStringLiteral("PG"));
    }
    // The first save took the lowest free number. Saving again keeps it, so after three saves one
    // number is used and not three.
    EXPECT_EQ(note(id, "COD_NCCL").toInt(),
              db().scalar("SELECT MIN(ID_NCCL) FROM NCF_CTL").toInt());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 1);
}

// A save that fails in the mirror copy, finds no fiscal number left or an
// annulled invoice writes nothing anywhere and keeps the editor open.
TEST_F(CreditNoteTest, AFailedSaveWritesNothing) {
    // The line has to be a part with a twin: it is the one whose stock move is written to the
    // mirror, where the first block makes the insert fail. A service would be saved without
    // touching that table.
    const int fac = invoice(2, "1160", 16, {{3, part, 1, "1000"}});
    const QStringList before = everything();
    {
        TfrmMan_NTC2* editor = fromInvoice(fac);
        ASSERT_NE(editor, nullptr);
        // The refusal lasts as long as this object, to the end of the block, so the following
        // blocks fail for their own reasons.
        RefusedWrite refused(MirrorTable("ATR_EXT"), "INSERT");
        dialogs.expectError(CreditNoteSaveFailedMessage);
        EXPECT_EQ(save(editor), 0);
        dialogs.verify();
        EXPECT_EQ(p.data->DAT_NTC->field("ENA_NTC").asString(), QStringLiteral("Juan Rosario"));
        editor->close();
        settle();
    }
    // Compared after the editor has closed, because the first picture was taken before it opened
    // and has no working lines in it. The two blocks below compare while their editor is open and
    // therefore take pictures of their own.
    EXPECT_EQ(everything(), before);
    {
        TfrmMan_NTC2* editor = fromInvoice(fac);
        ASSERT_NE(editor, nullptr);
        // Another program took the last numbers meanwhile.
        db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
        const QStringList taken = everything();
        dialogs.expectError(NoFiscalNumbersMessage);
        EXPECT_EQ(save(editor), 0);
        dialogs.verify();
        EXPECT_EQ(everything(), taken);
        editor->close();
        settle();
    }
    {
        // The invoice was annulled while its note was being typed.
        db().exec("UPDATE NCF_CTL SET USD_NCF = 0");
        TfrmMan_NTC2* editor = fromInvoice(fac);
        ASSERT_NE(editor, nullptr);
        // Annulled after the editor has opened, since an annulled invoice is not offered for a
        // note. The save has to look at the state anew and cannot rely on what was true when the
        // note was started.
        db().exec("UPDATE DAT_FAC SET EST_FAC = 'AN' WHERE ID_FAC = ?", {fac});
        const QStringList annulled = everything();
        dialogs.expectError(CreditNoteOnAnnulledMessage);
        EXPECT_EQ(save(editor), 0);
        dialogs.verify();
        EXPECT_EQ(everything(), annulled);
        editor->close();
        settle();
    }
}

// Only an administrator deletes; the delete takes away everything the save
// wrote, in both databases, and the invoice owes again; the number stays used.
TEST_F(CreditNoteTest, TheDeleteUndoesTheNoteAndReopensItsInvoice) {
    const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    // Taken after the invoice and before the note, so it is the condition to which the delete has
    // to return.
    const QStringList before = everything();
    const int id = save(fromInvoice(fac));
    ASSERT_GT(id, 0);
    ASSERT_EQ(state(fac), QStringLiteral("PG"));
    p.stop();
    p = StartInvoicing();
    p.login("CAJA", UserPassword);
    TfrmMan_NTC* list = p->NotasdeCredito2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate("ID_NTC", id));
    dialogs.expectError("No tiene permisos suficientes para Eliminar esta Nota");
    list->cmdEliminarClick();
    dialogs.verify();
    // The refusal must come before anything is deleted; the note is still found by its key.
    EXPECT_EQ(note(id, "ID_NTC").toInt(), id);
    p.stop();
    p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    list = p->NotasdeCredito2Click();
    ASSERT_TRUE(list->dataset().locate("ID_NTC", id));
    // The second argument is the answer given: yes, so the delete goes on.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Nota de Credito?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(state(fac), QStringLiteral("PC"));
    EXPECT_EQ(state(fac, true), QStringLiteral("PC"));
    QStringList after = everything();
    QStringList expected = before;
    // What stays: the invoice's new stamp, its twin's, and the number used.
    const auto without = [](QStringList rows, const QString& table) {
        rows.removeIf([&](const QString& row) { return row.contains(table); });
        return rows;
    };
    // The rows are texts that name their table, so removing those with ".DAT_FAC:" or ".NCF_CTL:"
    // takes out both databases' copies. The invoice's state is therefore checked separately above,
    // and the used number below.
    EXPECT_EQ(without(without(after, ".DAT_FAC:"), ".NCF_CTL:"),
              without(without(expected, ".DAT_FAC:"), ".NCF_CTL:"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 1);
}

// The list finds a note by its own key in its own book and by its twin's key
// with the other book's letter.
TEST_F(CreditNoteTest, TheListsOtherBookLetterFindsTheTwin) {
    const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    const int first = save(fromInvoice(fac));
    ASSERT_GT(first, 0);
    // Sets a twin key that cannot be mistaken for the note's own, which is a small number in this
    // test.
    db().exec("UPDATE DAT_NTC SET IDC_DOC = 777 WHERE ID_NTC = ?", {first});
    p.stop();
    // The book is changed with the program stopped, and the program then starts and logs in as
    // book 2.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_NTC* list = p->NotasdeCredito2Click();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->cbxEstadoAB->isVisibleTo(list));
    list->cbxEstadoAB->setCurrentIndex(0); // "A": the other book
    list->speNoNota->setValue(777);
    EXPECT_TRUE(list->cmdBuscarClick());
    EXPECT_EQ(list->dataset().field("ID_NTC").asInt(), first);
    list->cbxEstadoAB->setCurrentIndex(1); // "B": this book
    list->speNoNota->setValue(first);
    EXPECT_TRUE(list->cmdBuscarClick());
    // With this book's letter the number is taken as the note's own key, and no note has key 777,
    // so the same number that was found before is now refused.
    list->speNoNota->setValue(777);
    dialogs.expectError("So se encontro la Nota");
    EXPECT_FALSE(list->cmdBuscarClick());
    dialogs.verify();
}

// The query: every note (one without fiscal number too) in book 1; in book 2
// the consolidated rows or this book's only, as answered; dates in either
// order; the report shows what the grid shows with the book's mark.
TEST_F(CreditNoteTest, TheQueryConsolidatesPerBookAndTakesDatesInEitherOrder) {
    const int number = db().scalar("SELECT MIN(ID_NCCL) FROM NCF_CTL").toInt();
    // Three notes told apart by their totals: 100 has a fiscal number and no twin, 200 has
    // neither, and 300 has a twin (IDC_DOC 41) but no number.
    db().exec("INSERT INTO DAT_NTC (FCH_NTC, COD_CLT, COD_NCCL, IDC_DOC, TOT_NTC, IMP2_NTC) VALUES "
              "('2026-03-01', ?, ?, 0, 100, 0), ('2026-03-05', ?, 0, 0, 200, 0), "
              "('2026-03-09', ?, 0, 41, 300, 0)",
              {ana, number, luis, ana});
    InstallReports({"rptNTC_C"});
    // Walks the grid's dataset and joins the totals in the order shown, so one text checks both
    // which notes appear and how they are sorted.
    auto totals = [](TfrmCon_NDC* query) {
        QStringList shown;
        data::Dataset& rows = query->DAT_NTC_C();
        for (rows.first(); !rows.eof(); rows.next())
            shown << QString::number(rows.field("TOT_NTC").asMoney().toDouble());
        return shown.join(QLatin1Char(' '));
    };
    TfrmCon_NDC* query = p->NotadeCredito1Click();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(totals(query), QStringLiteral("100 200 300"));
    query->cbxFiltro->setCurrentIndex(TfrmCon_NDC::DesdeHasta);
    // The later date is given first. The range is then 2 to 9 March, which leaves out the note of
    // the 1st.
    query->dtpBuscar1->setDate({2026, 3, 9});
    query->dtpBuscar2->setDate({2026, 3, 2});
    query->cmdFiltrarClick();
    EXPECT_EQ(totals(query), QStringLiteral("200 300"));
    query->cbxFiltro->setCurrentIndex(TfrmCon_NDC::PorCliente);
    query->speBuscar1->setValue(ana);
    // Sorted by fiscal number, Ana's note without one comes before the one that has B0400000001,
    // so 300 precedes 100.
    query->cbxOrganizar->setCurrentIndex(TfrmCon_NDC::PorNumerodeCF);
    query->cmdFiltrarClick();
    EXPECT_EQ(totals(query), QStringLiteral("300 100"));
    query->close();
    settle();

    p.stop();
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    const QString asked = QStringLiteral("Desea ver los Datos Consolidados?");
    // In book 2 the query asks as soon as it opens, so the answer has to be ready before the menu
    // item is clicked, and it asks again at each filtering.
    dialogs.expectConfirm(asked, true);
    query = p->NotadeCredito1Click();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(totals(query), QStringLiteral("100 200 300"));
    dialogs.expectConfirm(asked, false);
    query->cmdFiltrarClick();
    dialogs.verify();
    // Without consolidation the note that has a twin is left out, and the two with IDC_DOC 0
    // remain.
    EXPECT_EQ(totals(query), QStringLiteral("100 200"));
    // The report is laid out after the second answer, so it must not hold the 300.00 that the grid
    // no longer shows.
    const QString text = report::renderText(query->report()->layOut());
    EXPECT_TRUE(text.contains(QStringLiteral("Luis Perez"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B0400000001"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("300.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("*"))) << text.toStdString();
}

// The printed note: its customer, fiscal number, both kinds of lines and its totals.
TEST_F(CreditNoteTest, ThePrintedNoteShowsItsPartiesLinesAndTotals) {
    const int fac = invoice(2, "1740", 16, {{1, service, 1, "1000"}, {3, part, 1, "500"}});
    TfrmMan_NTC2* editor = fromInvoice(fac);
    ASSERT_NE(editor, nullptr);
    // The description is written to the working line before the save, which then has to carry it
    // over to the note's stored lines.
    db().exec("UPDATE NTC_DTA SET DSC_ATR = '  Puerta delantera  ' WHERE COD_NTC = ? AND "
              "COD_CLF = 3",
              {editor->DTA_COD()});
    const int id = save(editor);
    ASSERT_GT(id, 0);
    InstallReports({"rptNTC"});
    // Rendering the laid-out report as text lets the test look for words and amounts without a
    // printer or a window. 240.00 is the ITBIS on 1,500 and 1,740.00 the total.
    const QString text =
        report::renderText(CreditNoteReport(InvoicingContext(*p), id).engine->layOut());
    for (const char* expected : {"Ana Diaz", "B0400000001", "Juan Rosario", "SRV", "PTA",
                                 "Puerta delantera", "1,000.00", "500.00", "240.00", "1,740.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

// The note a customer keeps, under the company's letterhead: the customer
// with its RNC or cedula, each line's article and description.
TEST_F(CreditNoteTest, ThePrintedNoteRendersLikeItsReference) {
    SetCompany();
    // The company was changed after the program had opened its data, so its record is read again;
    // otherwise the letterhead would come from the older one.
    p.data->DAT_CMP->requery();
    db().exec("UPDATE DAT_ATR SET NOM_ATR = 'PINTURA DE PUERTA' WHERE ID_ATR = ?", {service});
    db().exec("UPDATE DAT_ATR SET NOM_ATR = 'PUERTA DELANTERA IZQUIERDA' WHERE ID_ATR = ?", {part});
    const int fac = invoice(2, "1740", 16, {{1, service, 1, "1000"}, {3, part, 1, "500"}});
    TfrmMan_NTC2* editor = fromInvoice(fac);
    ASSERT_NE(editor, nullptr);
    db().exec(
        "UPDATE NTC_DTA SET DSC_ATR = 'Con moldura cromada' WHERE COD_NTC = ? AND COD_CLF = 3",
        {editor->DTA_COD()});
    const int id = save(editor);
    ASSERT_GT(id, 0);
    // Key, date and invoice number would differ from run to run, so they are set to the values in
    // the reference text. This comes after the save, which needs the real ones.
    db().exec(
        "UPDATE DAT_NTC SET ID_NTC = 9, FCH_NTC = '2026-03-15', COD_FAC = 44 WHERE ID_NTC = ?",
        {id});
    // The lines follow the note to its new key; left under the old one they would be missing from
    // the printed note.
    db().exec("UPDATE NTC_DTA SET COD_NTC = 9 WHERE COD_NTC = ?", {id});
    InstallReports({"rptNTC"});
    const QString text =
        report::renderText(CreditNoteReport(InvoicingContext(*p), 9).engine->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptNTC.txt")));
}

// A picture for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// display (Xvfb), the screen once a note is saved and "&Aceptar" given to
// its print question: the note's preview over the program.
TEST_F(CreditNoteTest, ScreenshotOfThePreviewAfterTheSave) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Without a folder there is nowhere to put the picture, so the test counts as skipped and not
    // as failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    InstallReports({"rptNTC"});
    SetCompany({.name = "TALLER LA CEIBA",
                .taxId = "1-01-23456-7",
                .address = "CALLE LAS PALMAS 12, LOS ALMENDROS, SANTO DOMINGO ESTE"});
    p.data->DAT_CMP->requery();
    db().exec("UPDATE DAT_ATR SET NOM_ATR = 'PINTURA DE PUERTA' WHERE ID_ATR = ?", {service});
    db().exec("UPDATE DAT_ATR SET NOM_ATR = 'PUERTA DELANTERA IZQUIERDA' WHERE ID_ATR = ?", {part});
    p->resize(1280, 800);
    p->show();
    const int id =
        save(fromInvoice(invoice(2, "1740", 16, {{1, service, 1, "1000"}, {3, part, 1, "500"}})));
    ASSERT_GT(id, 0);
    QPointer<TfrmMan_NTC7> question = p->findChild<TfrmMan_NTC7*>();
    ASSERT_FALSE(question.isNull());
    question->cmdAceptarClick();
    settle();
    // Gives the preview time to be laid out and painted, because the grab takes whatever the
    // screen shows at that moment. Window 0 stands for the whole screen.
    QTest::qWait(600);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath("nota-de-credito-vista-previa.png"));
    TakeOpenPreviews();
}

// "&Aceptar" of the print question after a note's save and from the list:
// once the question (and the list) are gone, the note's preview is open.
TEST_F(CreditNoteTest, ThePrintQuestionShowsTheNoteOnceItsFormsAreGone) {
    InstallReports({"rptNTC"});
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        const int fac = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
        const int id = save(fromInvoice(fac));
        ASSERT_GT(id, 0);
        // Stays null in the first round, where no list is involved.
        QPointer<QWidget> list;
        if (fromList) {
            settle();
            // The save has opened a print question of its own. It is closed first, so that the one
            // found further down is surely the list's.
            if (auto* question = p->findChild<TfrmMan_NTC7*>())
                question->close();
            settle();
            TfrmMan_NTC* notes = p->NotasdeCredito2Click();
            ASSERT_NE(notes, nullptr);
            notes->dataset().requery();
            ASSERT_TRUE(notes->dataset().locate("ID_NTC", id));
            notes->cmdImprimirClick();
            list = notes;
        }
        QPointer<TfrmMan_NTC7> question = p->findChild<TfrmMan_NTC7*>();
        ASSERT_FALSE(question.isNull());
        // The question carries the key of the note to print, and it must be that of the note just
        // saved or chosen.
        EXPECT_EQ(question->ID_NTC, id);
        question->cmdAceptarClick();
        settle();
        EXPECT_TRUE(question.isNull()) << "the question closes";
        // The total 1,160.00 identifies the preview as this note's.
        ExpectOnePreviewOnceGone(list, QStringLiteral("1,160.00"));
    }
}

// The invoice's line forms serve the note: its picker's caption, its lines
// under the note's working key and in its totals, a product taken twice.
TEST_F(CreditNoteTest, TheSaleLineFormsAddTheNotesLines) {
    TfrmMan_NTC2* editor = blank(ana);
    // The line form works on this shared dataset, so the test can type into the open line by
    // setting its columns.
    data::Dataset& lines = *p.data->NTC_DTA;
    // Two rounds with the same article, section and class. A note's lines may repeat an article,
    // so the second must pass without a refusal.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* chooser = static_cast<TfrmMan_FAC3*>(editor->cmdAnadirClick());
        ASSERT_NE(chooser, nullptr);
        TfrmMan_PFAC3* list = chooser->sectionClick(1);
        settle();
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Notas de Credito - Parte Frontal"));
        ASSERT_TRUE(list->articles().locate("ID_ATR", part));
        QPointer<TfrmMan_PFAC2> line = list->cmdSeleccionarClick();
        ASSERT_NE(line, nullptr);
        settle();
        // The classification is set first and its handler called, as a choice in the combo box
        // would do. Quantity and price follow it, so whatever the handler fills in cannot
        // overwrite them.
        lines.setValue("COD_CLF", 3);
        line->cbxClasificacionClick();
        lines.setValue("CTD_NTC", 2.0);
        lines.setValue("PRE_NTC", M("50"));
        line->cmdAceptarClick();
        settle();
        EXPECT_TRUE(line.isNull());
    }
    // The chooser, the list and the line form each disable the editor while open; it is enabled
    // again only if the last of them is properly gone.
    EXPECT_TRUE(editor->isEnabled());
    // Two lines of 2 x 50 make 200 of spare parts, and 232 with ITBIS.
    EXPECT_EQ(p.data->DAT_NTC->field("STOT2_NTC").asMoney(), M("200"));
    EXPECT_EQ(p.data->DAT_NTC->field("TOT_NTC").asMoney(), M("232"));
    const int id = save(editor);
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM NTC_DTA WHERE COD_NTC = ? AND COD_ATR = ?", {id, part})
            .toInt(),
        2);
    // Two moves of two pieces each: the lines with the same article stay separate and both count.
    EXPECT_EQ(
        db().scalar("SELECT SUM(CNT_EXT) FROM ATR_EXT WHERE COD_TIP = 4 AND COD_DOC = ?", {id})
            .toDouble(),
        4.0);
}

// "Notas de &Credito" stays off from the options to the editor's close; the
// choice offers no annulled invoice and, cancelled, brings the options back.
TEST_F(CreditNoteTest, TheGenerateItemStaysOffFromTheOptionsToTheEditor) {
    const int open = invoice(2, "1160", 16, {{1, service, 1, "1000"}});
    // An annulled invoice like the open one in all else, so that its absence from the choice can
    // come only from its state.
    const int annulled = invoice(2, "1160", 16, {{1, service, 1, "1000"}}, "AN");
    QAction* item = p->NotasdeCredito1;
    TfrmGen_NTC* options = p->NotasdeCredito1Click();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(item->isEnabled());
    QPointer<TfrmGen_NTC2> choice = options->cmdFacturaClick();
    settle();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(choice->invoices().locate("ID_FAC", open));
    EXPECT_FALSE(choice->invoices().locate("ID_FAC", annulled));
    // Presses the button itself instead of calling a handler, so the connection between the two is
    // tested as well.
    choice->cmdCancelar->click();
    settle();
    EXPECT_TRUE(choice.isNull());
    EXPECT_FALSE(item->isEnabled());
    // Cancelling brings back one options window, not a second beside the first.
    const auto again = p->findChildren<TfrmGen_NTC*>();
    ASSERT_EQ(again.size(), 1);
    QPointer<TfrmMan_NTC2> editor = again.front()->cmdBlancoClick();
    settle();
    ASSERT_FALSE(editor.isNull());
    EXPECT_FALSE(item->isEnabled());
    editor->close();
    settle();
    // Enabled when the editor closes, even though no note was saved.
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NTC").toInt(), 0);
}

// Years of invoices: either invoice chooser, credit note's or debit note's,
// reaches the newest and the oldest by the key and its end without a count,
// a few statements each, none walking an offset from the top.
TEST_F(CreditNoteTest, TheInvoiceChoosersReachAnyInvoiceWithoutReadingFromTheTop) {
    // seq_1_to_1500 is a virtual table of MariaDB's sequence engine, so one statement inserts
    // 1,500 invoices. SetUp emptied the table, so the lowest and highest key below are both from
    // this insert.
    db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, EST_FAC) SELECT CURDATE(), ?, 'PC' FROM "
              "seq_1_to_1500",
              {ana});
    const int oldest = db().scalar("SELECT MIN(ID_FAC) FROM DAT_FAC").toInt();
    const int newest = db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } choosers[] = {
        {"credit note", [&]() -> QWidget* { return p->NotasdeCredito1Click()->cmdFacturaClick(); }},
        {"debit note", [&]() -> QWidget* { return p->NotasdeDebito1Click(); }},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = c.open();
        settle();
        ASSERT_TRUE(window);
        // Null for the debit note's window, and that tells the two choosers apart, as they share
        // no type that offers invoices().
        auto* credit = qobject_cast<TfrmGen_NTC2*>(window);
        data::Dataset& invoices =
            credit ? credit->invoices() : static_cast<TfrmGen_NTD*>(window.data())->invoices();
        // Jumps from one end to the other and back, so neither direction can profit from rows that
        // are already loaded.
        for (const int id : {newest, oldest, newest}) {
            const QStringList sent = tallora::testing::StatementsSentBy(
                invoices.connection(), [&] { EXPECT_TRUE(invoices.locate("ID_FAC", id)); });
            EXPECT_EQ(invoices.field("ID_FAC").asInt(), id);
            // A bound on the number of statements and not on time, so the result does not depend
            // on the machine. Paging through 1,500 invoices would exceed it at once.
            EXPECT_LE(sent.size(), 4) << sent.join('\n').toStdString();
            EXPECT_EQ(tallora::testing::ReadingFromTheTop(sent), "");
        }
        // Moves away from the newest invoice first, because last() would otherwise have nothing to
        // do and the measurement would prove nothing.
        invoices.first();
        const QStringList sent =
            tallora::testing::StatementsSentBy(invoices.connection(), [&] { invoices.last(); });
        EXPECT_EQ(invoices.field("ID_FAC").asInt(), newest);
        EXPECT_LE(sent.size(), 2) << sent.join('\n').toStdString();
        EXPECT_EQ(tallora::testing::ReadingFromTheTop(sent), "");
        window->close();
        settle();
    }
}

// "&Abrir Mantenimiento" edits the chosen note through the list, which goes
// with the editor.
TEST_F(CreditNoteTest, TheQueryOpensTheChosenNotesEditorThroughTheList) {
    const int first = save(fromInvoice(invoice(2, "1160", 16, {{1, service, 1, "1000"}})));
    const int second = save(fromInvoice(invoice(2, "1160", 16, {{1, service, 1, "1000"}})));
    ASSERT_GT(second, first);
    TfrmCon_NDC* query = p->NotadeCredito1Click();
    ASSERT_NE(query, nullptr);
    // The older of the two notes is chosen, so an editor that simply opened the latest one would
    // be noticed.
    ASSERT_TRUE(query->DAT_NTC_C().locate("ID_NTC", first));
    QPointer<TfrmMan_NTC> list = query->cmdAbrirMantenimientoClick();
    ASSERT_FALSE(list.isNull());
    settle();
    const auto editors = p->findChildren<TfrmMan_NTC2*>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors.front()->windowTitle(), QStringLiteral("Notas de Credito - Edicion"));
    EXPECT_EQ(p.data->DAT_NTC->field("ID_NTC").asInt(), first);
    dialogs.expectError(
        "No puede Abrir en modo de EDICION una NOTA DE CREDITO con otra siendo Trabajada");
    // While one note is being edited the query refuses to open another and returns no list.
    EXPECT_EQ(query->cmdAbrirMantenimientoClick(), nullptr);
    dialogs.verify();
    editors.front()->close();
    settle();
    // The list was opened only as the way to the editor, so closing the editor has to close it
    // too.
    EXPECT_TRUE(list.isNull());
}

// The list's search (its item stays disabled): by number, by customer, by
// salesman; the chosen note becomes the list's current one.
TEST_F(CreditNoteTest, TheSearchMovesTheListToTheChosenNote) {
    // The keys are consecutive, and the totals 100, 200 and 300 name the notes in the results.
    // Luis has two of them, and salesman 7 has one of his.
    db().exec("INSERT INTO DAT_NTC (FCH_NTC, COD_CLT, COD_VND, TOT_NTC) VALUES ('2026-03-01', ?, "
              "0, 100), ('2026-03-02', ?, 7, 200), ('2026-03-03', ?, 0, 300)",
              {ana, luis, luis});
    // The fixture does not empty the salesmen, so rows left from elsewhere are removed before the
    // two known ones go in.
    db().exec("DELETE FROM DAT_VND");
    db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (7, 'Maria'), (8, 'Pedro')");
    const int first = db().scalar("SELECT MIN(ID_NTC) FROM DAT_NTC").toInt();
    TfrmMan_NTC* list = p->NotasdeCredito2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    EXPECT_FALSE(list->Buscar1->isEnabled());
    // The handler is called directly, since the disabled item could not be clicked.
    TfrmBus_NTC* search = list->Buscar1Click();
    auto found = [search] {
        QStringList ids;
        for (search->results().first(); !search->results().eof(); search->results().next())
            ids << QString::number(search->results().field("TOT_NTC").asMoney().toDouble());
        return ids.join(QLatin1Char(' '));
    };
    search->speIDNotadeCredito->setText(QString::number(first + 1));
    search->cmdBuscarClick();
    EXPECT_EQ(found(), QStringLiteral("200"));
    search->cbxBuscarpor->setCurrentIndex(TfrmBus_NTC::ByCustomer);
    // Placing the customers' dataset on a row is what choosing a customer in the window amounts
    // to; the search reads the current one.
    ASSERT_TRUE(search->customers().locate("ID_CLT", luis));
    search->cmdBuscarClick();
    EXPECT_EQ(found(), QStringLiteral("200 300"));
    search->results().last();
    search->cmdSeleccionarClick();
    EXPECT_EQ(list->dataset().field("ID_NTC").asInt(), first + 2);
    search->cbxBuscarpor->setCurrentIndex(TfrmBus_NTC::BySalesman);
    ASSERT_TRUE(search->salesmen().locate("ID_VND", 7));
    search->cmdBuscarClick();
    EXPECT_EQ(found(), QStringLiteral("200"));
    // Pedro has no notes, so the result is empty and selecting must say so instead of moving the
    // list.
    ASSERT_TRUE(search->salesmen().locate("ID_VND", 8));
    search->cmdBuscarClick();
    dialogs.expectInfo("No hay resultados para seleccionar");
    search->cmdSeleccionarClick();
    dialogs.verify();
}

// A seeded random run of credit and debit notes saved and deleted through
// their saves: on cash and credit invoices in pesos and dollars whose totals
// have cents or four decimals, in full, in part and above what is left, in
// the invoice's currency or the other, blank notes, notes saved again. After
// every step: no application, journal line or customer credit of a note
// with a fraction of a cent in either database, every entry balanced, no
// invoice credited beyond its total, a credit invoice 'PG' exactly when its
// cents are paid, its twin in the same state. The seed is printed;
// TALLORA_SEED repeats a run.
TEST_F(CreditNoteTest, RandomNotesLeaveEverythingInCents) {
    // The seed goes into the failure trace and to the output, so a failed run can be repeated. A
    // seed gives the same steps only with the same standard library, because the results of
    // uniform_int_distribution are left to the implementation.
    const unsigned seed = qEnvironmentVariableIsSet("TALLORA_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("TALLORA_SEED"))
                              : std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "TALLORA_SEED=" << seed);
    std::cout << "TALLORA_SEED=" << seed << "\n";
    std::mt19937 random(seed);
    // A number from 0 to n - 1, both included; n must be at least 1.
    auto below = [&](int64_t n) {
        return std::uniform_int_distribution<int64_t>(0, n - 1)(random);
    };
    // The debit note tables are not among NoteTables, so SetUp has left them as they were; the
    // mirror's copy is emptied by the statement after this one.
    TestInstallation::get().clearTables({"DAT_NTD", "NTD_DTA"});
    db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable("DAT_NTD")));
    const int debitNotes = AddAccount({.code = 2401, .name = "Nta. de Debito"});
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 0, NTD_CTC = ?", {debitNotes});
    constexpr double Rate = 58.4737;
    // Currency 0 is the peso and 1 the dollar. To pesos the amount is multiplied by the rate and
    // to dollars divided by it, in both cases to cents: 100 dollars are 5,847.37 pesos. An amount
    // already in the right currency keeps its four decimals.
    const auto inCurrency = [&](Money amount, int from, int to) {
        return from == to ? amount
               : to == 0  ? amount.multipliedBy(Rate, 2)
                          : amount.dividedBy(Rate, 2);
    };

    struct Invoice {
        int id, terms, currency;
        Money total;
    };
    std::vector<Invoice> invoices;
    std::vector<int> creditNotes, debitNotesSaved;
    std::map<QString, int> outcomes;
    const auto count = [](const QString& sql) { return db().scalar(sql).toInt(); };

    // A note of `total` (ITBIS 16 % of it to four places) in `currency` on
    // invoice `fac` (0 blank), new or the stored `edit`, saved as its editor saves it.
    auto saveCreditNote = [&](int fac, Money total, int currency, int edit) {
        data::Dataset note(db());
        // For a new note `edit` is 0, the filter matches no row, and the dataset opens empty and
        // ready for the append.
        note.openTable("DAT_NTC", {.filter = "ID_NTC = ?", .params = {edit}});
        return data::Transaction::retrying(db(), [&] {
            const data::DatasetState state =
                edit ? data::DatasetState::Edit : data::DatasetState::Insert;
            // An edited note keeps its invoice, customer and currency; only its total and ITBIS
            // change. It is read again inside the transaction, so a repeated attempt starts from
            // what is stored.
            if (edit) {
                note.requery();
                note.edit();
            } else {
                note.append();
                note.setValue("FCH_NTC", QDate(2026, 3, 1));
                note.setValue("COD_FAC", fac);
                note.setValue("COD_CLT", ana);
                note.setValue("ENA_NTC", QStringLiteral("Juan Rosario"));
                note.setValue("COD_MND", currency);
                note.setValue("TDC2_NTC", Rate);
            }
            note.setValue("TOT_NTC", total);
            // The ITBIS contained in a total that includes it: 16/116 of 1,160 is 160.
            note.setValue("IMP2_NTC",
                          total.shareOf(Money::fromInteger(16), Money::fromInteger(116), 4));
            note.post();
            const int id = note.field("ID_NTC").asInt();
            // Posting comes before the copy to the mirror, since the mirror has to receive what
            // the posting wrote. Both are in the note's transaction, so a refusal undoes the note
            // as well.
            PostCreditNote(db(), note, id);
            MirrorCreditNote(db(), id, state);
            return id;
        });
    };
    auto saveDebitNote = [&](const Invoice& f, Money total) {
        return data::Transaction::retrying(db(), [&] {
            data::Command insert(db(), "INSERT INTO DAT_NTD (FCH_NTD, COD_FAC, COD_CLT, TOT_NTD, "
                                       "IMP2_NTD, COD_MND, TDC2_NTD) VALUES ('2026-03-02', ?, ?, "
                                       "?, ?, ?, ?)");
            insert.bind(f.id)
                .bind(ana)
                .bind(total)
                .bind(total.shareOf(Money::fromInteger(16), Money::fromInteger(116), 4))
                .bind(f.currency)
                .bind(Rate)
                .exec();
            const int id = int(insert.lastInsertId());
            const int entry = PostDebitNote(db(), id, 0);
            // The entry's key exists only after the posting, so it is stored in the debit note
            // now, before the mirror copies the note.
            db().exec("UPDATE DAT_NTD SET COD_DRO = ? WHERE ID_NTD = ?", {entry, id});
            MirrorDebitNote(db(), id, data::DatasetState::Insert);
            return id;
        });
    };
    // Every broken rule, one a line.
    auto broken = [&] {
        // Collects all the broken rules instead of stopping at the first, because one wrong amount
        // often breaks several and together they show where it came from.
        QStringList out = CheckCents(db()).fractions;
        for (const QString& where : {QStringLiteral("%1"), MirrorTable(QStringLiteral("%1"))}) {
            if (const int n = count(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_DRO FROM %1 "
                                                   "GROUP BY COD_DRO HAVING SUM(DR_CTA) <> "
                                                   "SUM(CR_CTA)) AS U")
                                        .arg(where.arg(QStringLiteral("DRO_CTA"))));
                n > 0)
                out << QStringLiteral("%1 unbalanced entries").arg(n);
        }
        for (const Invoice& f : invoices) {
            const QString name = QStringLiteral("invoice %1: ").arg(f.id);
            Money credited;
            data::Command notes(db(), "SELECT TOT_NTC, COD_MND FROM DAT_NTC WHERE COD_FAC = ?");
            notes.bind(f.id).exec();
            // Each note is rounded to cents before it is converted and added, the way it is
            // credited. Adding unrounded totals could report an excess that no note has.
            while (notes.next())
                credited += inCurrency(Money::parse(notes.value(0).toString()).roundedToCents(),
                                       notes.value(1).toInt(), f.currency);
            if (credited > f.total.roundedToCents())
                out << name + "credited " + credited.toSqlText();
            const QString own = state(f.id);
            if (own != state(f.id, true))
                out << name + own + ", its twin " + state(f.id, true);
            // A cash invoice has no receivable to compare with, and an annulled one is neither
            // 'PC' nor 'PG' whatever it owes.
            if (f.terms < 2 || own == QStringLiteral("AN"))
                continue;
            const Money owed = Money::parse(
                db().scalar("SELECT MNT_CXC - (SELECT SUM(MNT_ABN) FROM CXC_ABN WHERE COD_CXC = "
                            "ID_CXC) FROM FAC_CXC WHERE COD_FAC = ?",
                            {f.id})
                    .toString());
            // Compared in cents: an invoice of four decimals with 0.0049 left counts as paid and
            // must be 'PG', while one with a whole cent left must still be 'PC'. A negative
            // balance is wrong in either state.
            if (owed.roundedToCents().isNegative() ||
                own != (owed.roundedToCents() > Money() ? "PC" : "PG"))
                out << name + own + " owing " + owed.toSqlText();
        }
        return out.join(QLatin1Char('\n'));
    };

    for (int step = 0; step < 160; ++step) {
        // The first three steps create invoices so that the later ones have something to work on.
        // After that, one step in ten adds an invoice and five in ten try a note.
        const int action = step < 3 ? 0 : int(below(10));
        QString did;
        if (action == 0 || invoices.empty()) {
            // One invoice in three is a cash sale and one in four is in dollars. A third of the
            // totals have four decimals, from 5,000.0000 to 24,999.9999; the others are in cents,
            // from 50.00 to 20,049.99.
            const int terms = below(3) == 0 ? 1 : 2;
            const int currency = below(4) == 0 ? 1 : 0;
            // Cents, or four decimals as four-decimal lines leave them.
            const Money total = below(3) == 0 ? Money::fromUnits(50000000 + below(200000000))
                                              : Money::fromCents(5000 + below(2000000));
            // Kept in a variable because invoice() takes plain character pointers, which must stay
            // valid until it returns.
            const QByteArray t = total.toSqlText().toLatin1();
            const int id = invoice(terms, t.constData(), 16, {{1, service, 1, t.constData()}},
                                   terms == 1 ? "PR" : "PC");
            db().exec("UPDATE DAT_FAC SET COD_MND = ? WHERE ID_FAC = ?", {currency, id});
            invoices.push_back({id, terms, currency, total});
            did = QStringLiteral("invoice %1 of %2").arg(id).arg(total.toSqlText());
        } else if (action <= 5) {
            // A note on an invoice or blank: in full, in part, or too much.
            const Invoice& f = invoices[size_t(below(int(invoices.size())))];
            const bool isBlank = below(8) == 0;
            // 1 - currency switches between 0 and 1, so about a fifth of the notes are in the
            // other currency and go through the rate.
            const int currency = below(5) == 0 ? 1 - f.currency : f.currency;
            const int kind = int(below(3));
            const Money full = inCurrency(f.total, f.currency, currency);
            // In part means from 0.0001 up to the full amount; too much means from 0.0001 to
            // 500.0000 above it. An excess below half a cent may round away and be accepted, in
            // which case it is counted among the parts.
            const Money total = kind == 0   ? full
                                : kind == 1 ? Money::fromUnits(1 + below(full.units()))
                                            : full + Money::fromUnits(1 + below(5000000));
            did = QStringLiteral("note of %1 in %2 on %3")
                      .arg(total.toSqlText())
                      .arg(currency)
                      .arg(isBlank ? 0 : f.id);
            const QStringList before = everything();
            try {
                creditNotes.push_back(saveCreditNote(isBlank ? 0 : f.id, total, currency, 0));
                ++outcomes[isBlank ? "blank" : kind == 0 ? "full" : "part"];
            } catch (const CreditNoteRefused& refused) {
                did += " refused: " + refused.message();
                ++outcomes["refused"];
                // A refusal is an expected outcome here, but it must leave both databases exactly
                // as they were.
                EXPECT_EQ(everything(), before) << did.toStdString();
            }
        } else if (action == 6 && !creditNotes.empty()) {
            const int id = creditNotes[size_t(below(int(creditNotes.size())))];
            const Money total = Money::fromUnits(1 + below(300000000));
            did = QStringLiteral("note %1 saved again for %2").arg(id).arg(total.toSqlText());
            const QStringList before = everything();
            try {
                // The invoice and currency passed here have no effect, because an edited note
                // keeps its own. The new total, up to 30,000, may exceed what the invoice has left
                // and be refused.
                saveCreditNote(0, total, 0, id);
                ++outcomes["saved again"];
            } catch (const CreditNoteRefused& refused) {
                did += " refused: " + refused.message();
                EXPECT_EQ(everything(), before) << did.toStdString();
            }
        } else if (action == 7 && !creditNotes.empty()) {
            const size_t at = size_t(below(int(creditNotes.size())));
            did = QStringLiteral("delete of note %1").arg(creditNotes[at]);
            data::Transaction::retrying(db(), [&] { DeleteCreditNote(db(), creditNotes[at]); });
            // Removed from the list too, so that later steps pick only notes that still exist.
            creditNotes.erase(creditNotes.begin() + std::ptrdiff_t(at));
            ++outcomes["deleted"];
        } else if (action == 8) {
            const Invoice& f = invoices[size_t(below(int(invoices.size())))];
            // An annulled invoice takes no debit note. The step ends here without the check, since
            // nothing has changed since the last one.
            if (state(f.id) == QStringLiteral("AN"))
                continue;
            did = QStringLiteral("debit note on %1").arg(f.id);
            debitNotesSaved.push_back(saveDebitNote(f, f.total));
            ++outcomes["debit note"];
        } else if (!debitNotesSaved.empty()) {
            const size_t at = size_t(below(int(debitNotesSaved.size())));
            did = QStringLiteral("delete of debit note %1").arg(debitNotesSaved[at]);
            data::Transaction::retrying(db(), [&] { RemoveDebitNote(db(), debitNotesSaved[at]); });
            debitNotesSaved.erase(debitNotesSaved.begin() + std::ptrdiff_t(at));
            ++outcomes["debit note deleted"];
        }
        // Checked after each step and not once at the end, so a failure names the very action that
        // caused it.
        const QString fault = broken();
        ASSERT_TRUE(fault.isEmpty()) << "step " << step << " (" << did.toStdString() << "):\n"
                                     << fault.toStdString();
    }
    std::cout << "Both databases: " << CheckCents(db()).rows
              << " applications, receipts, notes and journal lines, none with a fraction of a "
                 "cent\n";
    // A run in which one of these never happened would pass without having tested it, so each
    // outcome must have occurred at least once.
    for (const char* path : {"full", "part", "refused", "saved again", "deleted", "debit note"})
        EXPECT_GT(outcomes[path], 0) << path;
}

} // namespace

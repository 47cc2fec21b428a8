// The IT-1 return (its totals cascade, "&Regenerar", save, list and print)
// and the ITBIS query (range, consolidation, annulled invoices, reports).

#include "accounting/CON_CIMP.h"
#include "accounting/CON_MIT1.h"
#include "accounting/CON_MIT12.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/TaxFixture.h"
#include "platform/ui/tests/Printing.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/ReferenceFile.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFocusEvent>
#include <QPointer>
#include <QTest>
#include <functional>

using namespace tallora::accounting;

using namespace tax_test;

namespace {

// The dates sit on the edges the tests need: both ends of March, a day inside it, and the first
// day of April, which a March range must leave out.
const QDate Mar1(2012, 3, 1), Mar5(2012, 3, 5), Mar31(2012, 3, 31), Apr1(2012, 4, 1);

// Tests work on the form's dataset rather than by typing, so each one decides when the totals are
// worked out: newReturn gives a form for a known month, setBox changes a box, then totales or an
// event of the form recalculates. ItbisQueryTest derives from this class to reuse these helpers
// and the installed reports.
class TaxReturnsTest : public TaxTestBase {
protected:
    // Runs once per suite, not per test; ItbisQueryTest inherits it, so the reports are installed
    // for that suite too.
    static void SetUpTestSuite() {
        InstallReports({"rptIT1", "rptANA_VEN", "rptANA_COM", "rptRES_IMP"});
    }

    // A new return from the menu, for March 2012.
    static TfrmMan_IT12* newReturn(AccountingProgram& a) {
        // The form is fetched with newest straight after the click, so a form left over from an
        // earlier case must be closed and flushed first.
        a->FormulariodeIT11Click();
        auto* form = newest<TfrmMan_IT12>(a);
        form->dataset().setValue("PAN_IT1", QStringLiteral("2012"));
        form->dataset().setValue("COD_MES", 3);
        // Works out the totals of the still empty boxes, so a test starts from calculated values
        // for the chosen year and month.
        form->totales();
        return form;
    }
    // Boxes are numbered from 1 as on the form, while It1Boxes is indexed from 0, hence the number
    // less 1. The txtCasilla widgets, by contrast, are indexed by the box number itself.
    static Money box(TfrmMan_IT12* form, int number) {
        return form->dataset()
            .field(QString::fromLatin1(It1Boxes()[size_t(number - 1)].column))
            .asMoney();
    }
    // Changes the dataset only: the totals stay as they were until totales, a focus event,
    // "&Regenerar" or "&Aceptar" works them out.
    static void setBox(TfrmMan_IT12* form, int number, const char* value) {
        form->dataset().setValue(QString::fromLatin1(It1Boxes()[size_t(number - 1)].column),
                                 money(value));
    }
};

// Each case types a few boxes into a new return and checks only the totals that its branch of the
// cascade decides; boxes not typed count as zero.
TEST_F(TaxReturnsTest, It1TotalsCascadeFromTheTypedBoxes) {
    // At rate 16, "sales" gives 100 + 100 = 200 in box 4, 1000 - 200 = 800 in box 5 and 128 in box
    // 6. A negative difference is moved to a credit box, not shown with its sign: 160 - 180 leaves
    // 0 in box 11 and 20 in box 12. Box 30 takes 30% of the tax, 1000 x 0.16 x 0.30 = 48. In the
    // last case 0.07 x 0.048 = 0.00336 is kept as 0.0034, so amounts are rounded to four decimals,
    // not to cents.
    const struct {
        const char* name;
        QList<std::pair<int, const char*>> typed;
        QList<std::pair<int, const char*>> expected;
    } cases[] = {
        {"sales", {{1, "1000"}, {2, "100"}, {3, "100"}}, {{4, "200"}, {5, "800"}, {6, "128.00"}}},
        {"paid above collected",
         {{1, "1000"}, {7, "100"}, {8, "50"}, {9, "30"}},
         {{6, "160"}, {10, "180"}, {11, "0"}, {12, "20"}, {18, "0"}, {19, "20"}}},
        {"tax to pay less credits",
         {{1, "1000"}, {13, "60"}, {14, "40"}},
         {{11, "160"}, {12, "0"}, {18, "60"}, {19, "0"}, {23, "60"}, {41, "60"}}},
        {"credits above the tax",
         {{1, "1000"}, {15, "100"}, {16, "100"}},
         {{18, "0"}, {19, "40"}, {23, "0"}}},
        {"penalties", {{1, "100"}, {20, "1"}, {21, "2"}, {22, "3"}}, {{18, "16"}, {23, "22"}}},
        {"retained by societies", {{26, "1000"}, {25, "1000"}}, {{30, "48.00"}, {29, "160.00"}}},
        {"retained, all four",
         {{24, "100"}, {27, "10"}, {33, "5"}, {37, "1"}, {38, "1"}, {39, "1"}},
         {{28, "16"}, {31, "1.6"}, {32, "17.6"}, {35, "12.6"}, {36, "0"}, {40, "15.6"}}},
        {"retained credit", {{24, "100"}, {34, "20"}}, {{35, "0"}, {36, "4"}, {41, "0"}}},
        {"four decimals kept", {{1, "10.03"}, {26, "0.07"}}, {{6, "1.6048"}, {30, "0.0034"}}},
    };
    // One program serves all the cases, so each one has to close its form before the next opens.
    auto a = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_IT12* form = newReturn(a);
        for (const auto& [number, value] : c.typed)
            setBox(form, number, value);
        form->totales();
        for (const auto& [number, value] : c.expected)
            EXPECT_EQ(box(form, number), money(value)) << "box " << number;
        form->close();
        // close leaves the deletion to the event loop, which does not run here; without the flush
        // the closed form could linger among the windows that newest searches.
        flush();
    }
    // Each form closed without "&Aceptar" left nothing behind.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_IT1").toInt(), 0);
}

TEST_F(TaxReturnsTest, It1TotalsTakeTheStoredItbisRateNotOneTypedAndNotAccepted) {
    auto a = start();
    // The parameter form is open with 18 typed over the stored 16.
    a->Parametros1Click();
    // Puts 18 in the form's dataset without accepting it, so the table still holds 16. A box 6 of
    // 180 instead of 160 would show that the unsaved value had been used.
    a.data->DAT_PMT->setValue("IMP_PMT", 18);
    TfrmMan_IT12* form = newReturn(a);
    setBox(form, 1, "1000");
    form->totales();
    EXPECT_EQ(box(form, 6), money("160"));
    form->close();
    flush();
}

// Checks which focus events recalculate, by sending them straight to the box widgets; no real
// keyboard focus or display is needed.
TEST_F(TaxReturnsTest, It1LeavingOrEnteringABoxWorksTheTotalsOut) {
    auto a = start();
    TfrmMan_IT12* form = newReturn(a);
    EXPECT_EQ(form->windowTitle(), "Formulario de IT1 - Generar");
    // The period is derived from the year and month set in newReturn: 2012 and 3 give 201203, the
    // month padded to two digits.
    EXPECT_EQ(form->dataset().field("PRD_IT1").asString(), "201203");
    // Box 6 is a calculated total and cannot be typed over; box 7 is entered by the user.
    EXPECT_TRUE(form->txtCasilla[6]->isReadOnly());
    EXPECT_FALSE(form->txtCasilla[7]->isReadOnly());
    const struct {
        int box;
        QEvent::Type event;
    } cases[] = {
        {1, QEvent::FocusOut},
        {1, QEvent::FocusIn},
        {14, QEvent::FocusOut},
        {25, QEvent::FocusIn},
    };
    for (const auto& c : cases) {
        // Folds box and event into one number for the failure message: box 14 with FocusOut (9)
        // shows as 1409.
        SCOPED_TRACE(c.box * 100 + int(c.event));
        // Brings box 6 back to 0 first. Without this the 80 left by the previous case would
        // satisfy the check even if the event did nothing.
        setBox(form, 1, "0");
        form->totales();
        setBox(form, 1, "500");
        QFocusEvent event(c.event);
        QCoreApplication::sendEvent(form->txtCasilla[size_t(c.box)], &event);
        // 500 x 16% = 80, which can only come from the event, as totales was last called with box
        // 1 at 0.
        EXPECT_EQ(box(form, 6), money("80"));
    }
    // Entering a box of the second page leaves the totals as they were.
    setBox(form, 1, "1000");
    // Box 14 recalculates when it is left, as the cases above show, but not when it is entered:
    // box 6 stays at 80 although box 1 now asks for 160.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(form->txtCasilla[14], &in);
    EXPECT_EQ(box(form, 6), money("80"));
}

// The invoices lie on both sides of each month's limits. Box 1 takes subtotal plus taxes and box 3
// the taxes alone, so March gives 1160 + 580 = 1740 and 160 + 80 = 240; the state PG counts like
// the default PC.
TEST_F(TaxReturnsTest, It1RegenerateTakesTheMonthsInvoicesButAnnulledOnes) {
    AddInvoice({.date = Mar1, .subtotal = "1000", .taxes = "160"});
    AddInvoice({.date = Mar31, .subtotal = "500", .taxes = "80", .state = "PG"});
    AddInvoice({.date = Mar5, .subtotal = "9000", .taxes = "1440", .state = "AN"});
    AddInvoice({.date = Apr1, .subtotal = "7000", .taxes = "1120"});
    AddInvoice({.date = QDate(2012, 2, 29), .subtotal = "3000", .taxes = "480"});
    AddInvoice({.date = QDate(2012, 12, 31), .subtotal = "200", .taxes = "32"});
    AddInvoice({.date = QDate(2013, 1, 1), .subtotal = "100", .taxes = "16"});
    const struct {
        const char* year;
        int month;
        const char* box1;
        const char* box3;
    } cases[] = {
        {"2012", 3, "1740", "240"}, // 2012/3/1 to before 2012/4/1, the annulled one left out
        {"2012", 12, "232", "32"},  // December ends before January 1 of the next year
        {"2011", 6, "0", "0"},      // a month without invoices counts 0
    };
    auto a = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        TfrmMan_IT12* form = newReturn(a);
        form->dataset().setValue("PAN_IT1", QString::fromLatin1(c.year));
        form->dataset().setValue("COD_MES", c.month);
        // A typed value that regenerating must replace, even with 0 in the month without invoices.
        setBox(form, 1, "5");
        setBox(form, 24, "100");
        setBox(form, 27, "10");
        ui::ScriptedDialogs dialogs;
        form->cmdRegenerarClick();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_EQ(box(form, 1), money(c.box1));
        EXPECT_EQ(box(form, 3), money(c.box3));
        // The retention boxes stay as typed, and the totals follow.
        EXPECT_EQ(box(form, 24), money("100"));
        EXPECT_EQ(box(form, 27), money("10"));
        // Box 2 was left empty, so box 5 is box 1 less box 3 alone: 1740 - 240 = 1500 for March.
        EXPECT_EQ(box(form, 5), money(c.box1) - money(c.box3));
        EXPECT_EQ(box(form, 28), money("16"));
        form->close();
        flush();
    }
}

// Answers as scripted and records what `probe` says at each question.
class ProbingDialogs : public ui::ScriptedDialogs {
public:
    // Must be set before the first question, since calling an empty std::function throws.
    std::function<QString()> probe;
    QStringList seen;
    // The probe runs before the answer is given, so it sees the state at the moment of the
    // question. The answer still comes from the base class, which keeps expectConfirm and verify
    // working.
    bool confirm(const QString& text, QWidget* parent) override {
        seen << probe();
        return ScriptedDialogs::confirm(text, parent);
    }
};

TEST_F(TaxReturnsTest, It1PrintQuestionComesAfterTheSaveAndBeforeTheFormCloses) {
    auto a = start();
    // A QPointer turns null when the form is deleted, so both the probe and the check after the
    // flush can ask about a form that may be gone.
    QPointer<TfrmMan_IT12> form = newReturn(a);
    setBox(form, 1, "500");
    {
        ProbingDialogs dialogs;
        dialogs.probe = [&] {
            // Counting rows with 500 in TFAC_IT1 proves that the typed value itself was stored by
            // then, not merely that a row existed.
            return QStringLiteral("form %1, saved %2")
                .arg(form && !form->isHidden() ? "open" : "closed")
                .arg(db().scalar("SELECT COUNT(*) FROM DAT_IT1 WHERE TFAC_IT1 = 500").toInt());
        };
        dialogs.expectConfirm("Desea Imprimir el Formulario de IT1?", false);
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(dialogs.seen, QStringList{"form open, saved 1"});
    }
    flush();
    EXPECT_TRUE(!form || form->isHidden());
    db().exec("DELETE FROM DAT_IT1");
}

// Follows one return through its whole life: saved, listed beside a second one, edited, deleted,
// and finally the refusals of an empty list.
TEST_F(TaxReturnsTest, It1SaveListEditDeleteAndPrint) {
    auto a = start();
    TfrmMan_IT12* form = newReturn(a);
    setBox(form, 1, "1000");
    setBox(form, 26, "1000");
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea Imprimir el Formulario de IT1?", false);
        // totales is not called after setBox here, so the stored totals checked below also show
        // that accepting works them out.
        form->cmdAceptarClick();
        dialogs.verify();
    }
    flush();
    const int id = db().scalar("SELECT MAX(ID_IT1) FROM DAT_IT1").toInt();
    // 160 is the tax on box 1, 48 comes from box 26 (30% of 160), and the total is 160 + 48 = 208.
    EXPECT_EQ(db().scalar("SELECT CONCAT(PRD_IT1, ' ', ICLT_IT1, ' ', ITR30_IT1, ' ', TOT_IT1) "
                          "FROM DAT_IT1 WHERE ID_IT1 = ?",
                          {id})
                  .toString(),
              "201203 160.0000 48.0000 208.0000");
    EXPECT_TRUE(a->FormulariodeIT11->isEnabled());

    // A second return, and lines under both: deleting one leaves the other.
    a->FormulariodeIT12Click();
    auto* list = newest<TfrmMan_IT1>(a);
    db().exec("INSERT INTO DAT_IT1 (PAN_IT1, COD_MES, PRD_IT1) VALUES ('2012', 4, '201204')");
    const int other = db().scalar("SELECT MAX(ID_IT1) FROM DAT_IT1").toInt();
    // One line under each return, so the deletion below can show that it takes its own lines and
    // no others.
    db().exec("INSERT INTO IT1_DTA (COD_IT1) VALUES (?), (?)", {id, other});
    // The second return was inserted directly in the table, behind the list's dataset, which has
    // to be read again to include it.
    list->dataset().requery();
    list->dataset().locate("ID_IT1", id);
    EXPECT_EQ(list->dataset().field("MES_IT1").asString(), "Marzo");

    TfrmMan_IT12* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "Formulario IT1 - Edicion");
    // The list is disabled while its editor is open and must be enabled again once the editor has
    // closed.
    EXPECT_FALSE(list->isEnabled());
    setBox(edit, 2, "100");
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea Imprimir el Formulario de IT1?", false);
        edit->cmdAceptarClick();
        dialogs.verify();
    }
    flush();
    EXPECT_TRUE(list->isEnabled());
    // Box 2 now takes 100 from the 1000 of box 1, leaving 900 before tax.
    EXPECT_EQ(db().scalar("SELECT TIG_IT1 FROM DAT_IT1 WHERE ID_IT1 = ?", {id}).toString(),
              "900.0000");

    // Edit and delete act on the list's current row, so the return is located again before the
    // deletion.
    list->dataset().locate("ID_IT1", id);
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Esta seguro que quiere eliminar este Formulario IT1?", true);
        list->cmdEliminarClick();
        dialogs.verify();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_IT1").toInt(), 1);
    // With both lines still there the text would be two keys joined by a comma, which toInt turns
    // into 0, so this one check covers number and owner.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(COD_IT1) FROM IT1_DTA").toInt(), other);
    db().exec("DELETE FROM DAT_IT1");
    db().exec("DELETE FROM IT1_DTA");
    list->dataset().requery();
    // Each action on the empty list must show its own error message and do nothing else; verify
    // fails if the message did not appear.
    const struct {
        std::function<void()> action;
        const char* refusal;
    } empty[] = {
        {[&] { list->cmdEditarClick(); }, "No hay Formularios IT1 para EDITAR"},
        {[&] { list->cmdEliminarClick(); }, "No hay Formularios IT1 para ELIMINAR"},
        {[&] { list->cmdImprimirClick(); }, "No hay Formularios IT1 para IMPRIMIR"},
    };
    for (const auto& c : empty) {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(c.refusal);
        c.action();
        dialogs.verify();
    }
}

// Closing without accepting must discard the new row and leave the menu item usable again.
TEST_F(TaxReturnsTest, It1CancelledNewReturnLeavesNoRow) {
    auto a = start();
    TfrmMan_IT12* form = newReturn(a);
    setBox(form, 1, "1000");
    form->close();
    flush();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_IT1").toInt(), 0);
    EXPECT_TRUE(a->FormulariodeIT11->isEnabled());
}

// The ITBIS query over March 2012: three invoices (one annulled), two supplier
// invoices, and a copied invoice and supplier invoice from the other book.
class ItbisQueryTest : public TaxReturnsTest {
protected:
    // The amounts are chosen so that a wrong total tells which row slipped in or was missed: in
    // March 160 + 80 + 40 = 280 collected and 90 + 30 + 7 = 127 paid, while the annulled 999, the
    // April 500 and the February 1000 must stay out.
    void SetUp() override {
        // Comes first because it empties the customer and invoice tables that the rows below are
        // written to.
        TaxReturnsTest::SetUp();
        const int ana = AddCustomer({.name = "Ana Diaz"});
        const int luis = AddCustomer({.name = "Luis Pena"});
        AddInvoice({.date = Mar1, .itbis = "160", .ncf = "A010010010100000001", .customer = ana});
        AddInvoice({.date = Mar31, .itbis = "80", .customer = luis, .state = "PG"});
        AddInvoice({.date = Mar5,
                    .itbis = "999",
                    .ncf = "A010010010100000002",
                    .customer = ana,
                    .state = "AN"});
        AddInvoice({.date = Mar5, .itbis = "40", .customer = luis, .twinLink = 9});
        AddInvoice({.date = Apr1, .itbis = "500", .customer = luis});
        AddSupplierInvoice(Mar5, "90", "A010010010100000123");
        AddSupplierInvoice(Mar31, "30", "A010010010100000124");
        // The last argument is the link to the other book, which makes this a copied invoice, not
        // a supplier number.
        AddSupplierInvoice(Mar5, "7", "A010010010100000125", 4);
        AddSupplierInvoice(QDate(2012, 2, 29), "1000", "A010010010100000120");
    }
    static TfrmCon_IMP* query(AccountingProgram& a, QDate from, QDate to,
                              bool consolidated = true) {
        // Opens a new query window on each call; a test that calls query twice works with the
        // latest one.
        a->ITBIS1Click();
        auto* w = newest<TfrmCon_IMP>(a);
        w->dtpDesde->setDate(from);
        w->dtpHasta->setDate(to);
        w->chkConsolidados->setChecked(consolidated);
        w->cmdFiltrarClick();
        return w;
    }
    // Joins the ITBIS amounts in the order the query returns them, so a comparison checks the rows
    // and their order. The expected order is by date, not by insertion: 160 (March 1), 40 (March
    // 5), 80 (March 31).
    static QString sales(TfrmCon_IMP* w) {
        QStringList ids;
        data::Dataset& v = w->ANA_VEN();
        for (v.first(); !v.eof(); v.next())
            ids << v.field("IMP2_FAC").asMoney().format();
        return ids.join(' ');
    }
};

TEST_F(ItbisQueryTest, CollectedPaidAndDifferenceOverTheRange) {
    // Book 2 without consolidation drops the two copied rows: 280 - 40 = 240 and 127 - 7 = 120.
    // Starting on March 5 loses the 160 and gives 120 - 127 = -7, so the balance may be negative.
    // The mark is empty in book 1, "*" for book 2 alone and "*+" when consolidated.
    const struct {
        const char* name;
        int book;
        QDate from, to;
        bool consolidated;
        const char* collected;
        const char* paid;
        const char* balance;
        const char* sales;
        int purchases;
        const char* mark;
    } cases[] = {
        {"book 1", 1, Mar1, Mar31, true, "280.00", "127.00", "153.00", "160.00 40.00 80.00", 3, ""},
        {"dates reversed", 1, Mar31, Mar1, true, "280.00", "127.00", "153.00", "160.00 40.00 80.00",
         3, ""},
        {"end date included", 1, Mar5, Mar31, true, "120.00", "127.00", "-7.00", "40.00 80.00", 3,
         ""},
        {"book 2 consolidated", 2, Mar1, Mar31, true, "280.00", "127.00", "153.00",
         "160.00 40.00 80.00", 3, "*+"},
        {"book 2 own rows", 2, Mar1, Mar31, false, "240.00", "120.00", "120.00", "160.00 80.00", 2,
         "*"},
        {"book 1 ignores the box", 1, Mar1, Mar31, false, "280.00", "127.00", "153.00",
         "160.00 40.00 80.00", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The book is set before the program starts and logs in, so each case runs a fresh program
        // under its own book.
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {c.book});
        auto a = start();
        TfrmCon_IMP* w = query(a, c.from, c.to, c.consolidated);
        // In book 1 the box is hidden and its value has no effect, as the last case shows by
        // clearing it and still getting 280.
        EXPECT_EQ(w->chkConsolidados->isHidden(), c.book == 1);
        EXPECT_EQ(w->txtCobrado->text(), c.collected);
        EXPECT_EQ(w->txtPagado->text(), c.paid);
        EXPECT_EQ(w->txtAPagar->text(), c.balance);
        EXPECT_EQ(sales(w), c.sales);
        EXPECT_EQ(w->ANA_COM().recordCount(), c.purchases);
        for (const char* name : {"rptANA_VEN", "rptANA_COM", "rptRES_IMP"})
            EXPECT_EQ(w->report(QString::fromLatin1(name))->parameter("PDContabilidad"), c.mark);
        a.stop();
        flush();
    }
}

// A detail report without rows is null rather than an empty page, and callers have to allow for
// that; the summary is available as long as it has its own row.
TEST_F(ItbisQueryTest, ReportsOfEmptyDataAreSkipped) {
    auto a = start();
    // No supplier invoice in April; one customer invoice.
    TfrmCon_IMP* w = query(a, Apr1, Apr1);
    EXPECT_EQ(w->txtPagado->text(), "0.00");
    EXPECT_EQ(w->report("rptANA_COM"), nullptr);
    EXPECT_EQ(w->cmdReporteComprasClick(), nullptr);
    EXPECT_NE(w->report("rptANA_VEN"), nullptr);
    EXPECT_NE(w->report("rptRES_IMP"), nullptr);
    // Nothing at all: the sales are skipped too, the summary still has its row.
    w = query(a, QDate(2011, 1, 1), QDate(2011, 1, 2));
    EXPECT_EQ(w->report("rptANA_VEN"), nullptr);
    EXPECT_EQ(w->txtAPagar->text(), "0.00");
}

// The reports as the shop sees them: compared with their references, and
// left as PDF in TALLORA_REPORT_PDF_DIR when it is set, to look at.
TEST_F(ItbisQueryTest, ReportsMatchTheirReferences) {
    auto a = start();
    // The PDF is written before the comparison, so it can be looked at even when the text does not
    // match.
    auto matches = [](report::ReportEngine& engine, const QString& name) {
        if (const QByteArray dir = qgetenv("TALLORA_REPORT_PDF_DIR"); !dir.isEmpty())
            engine.exportTo(report::ExportFormat::Pdf,
                            QString::fromLocal8Bit(dir) + "/" + name + ".pdf");
        return MatchesReference(report::renderText(engine.layOut()),
                                QStringLiteral(TALLORA_TEST_DATA "/") + name + ".txt");
    };
    TfrmCon_IMP* w = query(a, Mar1, Mar31);
    for (const char* name : {"rptANA_VEN", "rptANA_COM", "rptRES_IMP"})
        EXPECT_TRUE(matches(*w->report(QString::fromLatin1(name)), QString::fromLatin1(name)));

    TfrmMan_IT12* form = newReturn(a);
    // The customer invoices of this suite carry only the ITBIS column, with subtotal and taxes at
    // 0, so regenerating puts 0 in boxes 1 and 3; the figures of the printed form come from the
    // two boxes typed next.
    form->cmdRegenerarClick();
    setBox(form, 7, "50");
    setBox(form, 26, "1000");
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea Imprimir el Formulario de IT1?", false);
        form->cmdAceptarClick();
    }
    flush();
    const int id = db().scalar("SELECT MAX(ID_IT1) FROM DAT_IT1").toInt();
    // Fixes the key and the date, so that the text compared with the reference does not depend on
    // the run.
    db().exec("UPDATE DAT_IT1 SET ID_IT1 = 1, FCH_IT1 = '2012-04-10' WHERE ID_IT1 = ?", {id});
    It1ReturnReport it1(*a, 1);
    EXPECT_TRUE(matches(it1.engine(), "rptIT1"));
}

} // namespace

namespace {

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> (and a
// real display, e.g. under Xvfb) the IT-1 form of a regenerated month and the
// ITBIS query are saved as PNGs in the folder.
TEST_F(ItbisQueryTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    // Gives the form real sales to show: box 1 becomes 14500 and box 3 2000, which leaves 12500
    // and a tax of 2000, less the 950 typed in box 7.
    AddInvoice({.date = Mar5, .subtotal = "12500", .taxes = "2000"});
    auto a = start();
    a->showMaximized();
    auto save = [&](const QString& name) {
        // Replaces the maximized size with a fixed one, so the pictures have the same dimensions
        // on any display.
        a->resize(1280, 800);
        // Lets the event loop run for a moment so that the resized windows are laid out and
        // painted before the grab.
        QTest::qWait(400);
        a->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmMan_IT12* form = newReturn(a);
    form->cmdRegenerarClick();
    setBox(form, 7, "950");
    setBox(form, 26, "1000");
    form->totales();
    save("it1-casillas-1-15");
    form->pgcCasillas->setCurrentIndex(2);
    save("it1-casillas-24-36");
    form->close();
    flush();
    query(a, Mar1, Mar31);
    save("consulta-itbis");
}

} // namespace

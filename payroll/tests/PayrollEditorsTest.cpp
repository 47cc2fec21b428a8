// The editors of a run's rows as a user drives them: the line editors of both
// books and their deductions, the adjustments between the books, and the
// run form's "&Cancelar" leaving the stored run as it was.

#include "PayrollFixture.h"
#include "common/Program.h"
#include "payroll/BankFile.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_CNMN.h"
#include "payroll/NOM_MANMN2.h"
#include "payroll/NOM_MEN.h"
#include "payroll/NOM_MENMN2.h"
#include "payroll/NOM_MENMN221.h"
#include "payroll/NOM_MNMN.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/NOM_MNPMT.h"
#include "payroll/RegisterEditor.h"
#include "payroll/RegisterLineEditor.h"
#include "payroll/RegisterList.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/RunningProgram.h"
#include "ui/DataControls.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace payrolltest;
using namespace tallora;
using namespace tallora::testing;
using tallora::testing::MatchesReference;

namespace {

using Nomina = RunningProgram<TfrmMen_Nom, TNom_Dat>;

// Lifecycle of these tests: SetUp clears what earlier tests left, the test body stores its rows
// and then calls start(), and the program runs until TearDown. Handlers such as cmdAceptarClick
// are called directly on the forms. No event loop runs between the steps, so a test calls settle()
// after each window it closes or accepts before looking at the result.
class Editors : public PayrollTest {
protected:
    void SetUp() override {
        PayrollTest::SetUp();
        // These tables are emptied here by name so that the absolute counts in the tests hold,
        // such as no row in NPMT_DTA after a removal or exactly one register after an accept.
        TestInstallation::get().clearTables(
            {"NPMT_DTA", "DAT_NHE", "NHE_DTA", "DAT_ADEM", "ADEM_DTA"});
        ClearUsers();
        // The handler is a no-op for the whole test, so an end of the program asked for by a form
        // doesn't reach whatever handler the test process would otherwise have.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The program is stopped while the no-op handler is still in place. Only then is the
        // handler cleared and the base fixture taken down.
        p.stop();
        SetEndProgramHandler({});
        PayrollTest::TearDown();
    }
    // Call this after the test has stored the rows the program should find. The user is added
    // first because the login that follows needs it, and the four rights go with that user.
    void start() {
        AddUser({.login = "NOMINA",
                 .group = 1,
                 .rights = {"NMAC_EST", "NMMT_EST", "NMCN_EST", "NMRT_EST"}});
        p = Nomina::start({QStringLiteral("Nomina")});
        p.login(QStringLiteral("NOMINA"), UserPassword);
    }
    // Windows that delete themselves through deleteLater stay alive until a DeferredDelete event
    // is delivered, and no event loop is running to do it. This delivers those events at once. A
    // plain pointer to a window that has just been accepted or closed must not be used afterwards.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The run form on saved run `id`, or on a new run of `h` generated.
    TfrmMan_NMN2* openRun(int id, const RunHeader& h = Header()) {
        data::Dataset& nmn = *p.data->DAT_NMN;
        // A non-zero id opens a stored run: the requery makes the dataset see rows written
        // directly to the database, and locate makes the run the current row before it is put in
        // edit. With 0 the menu's own handler creates the run instead, and `h` is used only on
        // that path.
        if (id) {
            nmn.requery();
            EXPECT_TRUE(nmn.locate("ID_NMN", id));
            nmn.edit();
            auto* form = new TfrmMan_NMN2(*p);
            p->showChild(form);
            return form;
        }
        TfrmMan_NMN2* form = p->Nomina1Click();
        nmn.setValue("PAN_NMN", h.year);
        nmn.setValue("COD_MES", h.month);
        nmn.setValue("COD_TIP", h.type);
        // The handler of the type runs after the type is set and before the period, in the order a
        // user fills the form. Regenerating comes last because it needs the complete header to
        // produce the lines.
        form->cbxTipoNominaClick();
        nmn.setValue("COD_PNM", h.period);
        form->cmdRegenerarClick();
        return form;
    }
    // Selecting all first makes the typed keys replace the old value instead of adding to it.
    // editingFinished is emitted by hand because neither Return nor a loss of focus happens here,
    // and without it a form listening for that signal wouldn't recompute.
    static void type(ui::LineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        emit box->editingFinished();
    }
    // Setting the key in code doesn't emit activated, which Qt keeps for a choice by the user, so
    // it is emitted here. A failed ASSERT_GE leaves only this helper: the test is marked as failed
    // but carries on with its next line.
    static void choose(ui::LookupCombo* combo, int key) {
        combo->setCurrentKey(key);
        ASSERT_GE(combo->currentIndex(), 0) << "no item " << key;
        emit combo->activated(combo->currentIndex());
    }
    // The rows of the run in every table, to compare before and after.
    std::vector<std::string> snapshot(int id) {
        std::vector<std::string> out;
        for (const QString& d : {own(), mirror()})
            for (const char* t : {"NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA"}) {
                // Every column is read, whatever the table holds, so a change in any field shows
                // up in the comparison. Each row is prefixed with its database and table, which
                // keeps equal rows of different tables apart.
                tallora::data::Command q(
                    db(), QStringLiteral("SELECT * FROM %1 WHERE COD_NMN = ?").arg(in(d, t)));
                q.bind(id).exec();
                while (q.next()) {
                    QStringList row;
                    for (int i = 0; i < q.columnCount(); ++i)
                        row << q.value(i).toString();
                    out.push_back((d + '.' + t + ':' + row.join(',')).toStdString());
                }
            }
        // The queries have no ORDER BY, so the database may return the rows in any order. Sorting
        // makes two snapshots equal whenever their rows are.
        std::sort(out.begin(), out.end());
        return out;
    }

    Nomina p;
    // Expected messages and answers are queued here before the click that raises them, in the
    // order in which the clicks will come.
    ui::ScriptedDialogs dialogs;
};

// One book: 30,000.00 by halves, Infotep 1 %, AFP 3 %, ARS 4 %, a 5 %
// standing deduction and a loan of 1,200.00 in 6.
class OneBookEditors : public Editors {
protected:
    // The half-month gross is 15,000.00. From it go AFP 450.00, ARS 600.00, the standing deduction
    // 750.00 and a loan instalment of 1,200 / 6 = 200.00, in all 2,000.00, which leaves a net of
    // 13,000.00. Infotep is 150.00 but isn't taken from the employee's net. The tests of this
    // fixture build on these figures.
    void SetUp() override {
        Editors::SetUp();
        addEmployee(own(), {.id = 5});
        addStandingDeduction(own(), 5, 1, "5");
        addParameters(own(), "1", "3", "4");
        addLoan(own(), 5, "1200", 6);
    }
};

} // namespace

TEST_F(OneBookEditors, OvertimeTypedIsRecomputedByTheLineComputationAndPosted) {
    start();
    TfrmMan_NMN2* form = openRun(0);
    ASSERT_EQ(form->NMN_DTA1->recordCount(), 1);
    TfrmMan_ENMN2* editor = form->cmdModificarEmpleadoClick(Book::A);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->cbxEmpleado->isEnabled()) << "the employee of a line stays";
    // 1,000.00 of overtime raises the income to 16,000.00 while the gross stays at 15,000.00. The
    // percentages are taken on the gross, so the total deducted remains 450 + 600 + 750 + 200 =
    // 2,000.00 and the whole 1,000.00 reaches the net pay.
    type(editor->boxes["NHE_EMP"], QStringLiteral("1000"));
    const LineValues v = editor->values();
    EXPECT_EQ(v.TING, M("16000"));
    EXPECT_EQ(v.INF, M("150")) << "contributions stay on the gross";
    EXPECT_EQ(v.TEGR, M("2000"));
    EXPECT_EQ(v.PNN, M("14000"));
    EXPECT_EQ(v.PEE, M("14000"));
    // The net pay sits wholly in PEE, and the other two payment fields must stay at zero.
    EXPECT_EQ(v.PEC + v.PTE, Money());
    editor->cmdAceptarClick();
    settle();
    // The dataset is put back on its first row before reading, since the test shouldn't depend on
    // where the accepted edit left the cursor.
    form->NMN_DTA1->first();
    EXPECT_EQ(form->NMN_DTA1->field("PNN_EMP").asMoney(), M("14000"));
    EXPECT_EQ(form->NMN_DTA1->field("TING_EMP").asMoney(), M("16000"));
    // The journal follows the line: cash paid is the new net pay.
    EXPECT_EQ(MoneyOf(db().scalar("SELECT SUM(DR_CTA) FROM NMN_CTA WHERE COD_NMN = ? AND "
                                  "COD_CTC = ?",
                                  {form->DTA_COD, DebitAccount(0)})),
              M("14000"));
}

TEST_F(OneBookEditors, DeductionGridButtonsOnAnEmptyGridAndARemovedDeduction) {
    start();
    TfrmMan_NMN2* form = openRun(0);
    TfrmMan_ENMN2* editor = form->cmdModificarEmpleadoClick(Book::A);
    ASSERT_NE(editor, nullptr);
    // The standing 5 % deduction is the grid's one row; removing it frees 750.00.
    editor->cmdRemoverClick();
    EXPECT_EQ(editor->values().TDDC, Money());
    // Without the 750.00 the net is 15,000 - 450 - 600 - 200 = 13,750.00. The editor recomputes as
    // soon as the row is removed, before anything is accepted.
    EXPECT_EQ(editor->values().PNN, M("13750"));
    dialogs.expectError(QStringLiteral("No hay Empleados para MODIFICAR"))
        .expectError(QStringLiteral("No hay Empleados para REMOVER"));
    // The grid is now empty, so both buttons must refuse with a message, and the modify handler
    // returns null instead of opening an editor.
    EXPECT_EQ(editor->cmdModificarClick(), nullptr);
    editor->cmdRemoverClick();
}

TEST_F(OneBookEditors, ANewLineCopiesStandingDeductionsWithTheirValueAndKeepsAdoptedRows) {
    addEmployee(own(), {.id = 6, .name = QStringLiteral("Luis"), .salary = "10000"});
    addStandingDeduction(own(), 6, 1, "10");
    const RunHeader h = Header();
    // The charge carries the month and period of the header the run will use, and it is stored
    // before the program starts, so that generating the run picks it up.
    addCharge(own(), 6, "300", h.month, h.period);
    start();
    TfrmMan_NMN2* form = openRun(0);
    // Luis has a line and the charged invoice's row; his line is removed, then added by hand.
    ASSERT_EQ(form->NMN_DTA1->recordCount(), 2);
    // The remove button acts on the current row, so the dataset must stand on Luis's line before
    // the click.
    ASSERT_TRUE(form->NMN_DTA1->locate("COD_EMP", 6));
    dialogs.expectConfirm(QStringLiteral("Esta seguro que quiere eleminar a Luis Diaz de esta "
                                         "Nomina?"),
                          true);
    form->cmdRemoverEmpleadoClick(Book::A);
    // The charged invoice's row stays with the run though its line went.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN = ? AND COD_FDC > 0",
                          {form->DTA_COD})
                  .toInt(),
              1);
    TfrmMan_ENMN2* editor = form->cmdAnadirEmpleadoClick(Book::A);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->cbxEmpleado->isEnabled());
    // The gross is typed before the employee is chosen, so that the 10 % copied on choosing him
    // already has 5,000.00 to work on and gives 500.00.
    type(editor->boxes["PNB_EMP"], QStringLiteral("5000"));
    choose(editor->cbxEmpleado, 6);
    // The standing 10 % takes 500.00 at once, the invoice's 300.00 is still deducted.
    const LineValues v = editor->values();
    EXPECT_EQ(v.TDDC, M("800"));
    // AFP is 3 % of 5,000.00 = 150.00 and ARS 4 % = 200.00. The net is therefore 5,000 - 800 - 150
    // - 200 = 3,850.00. Luis has no loan.
    EXPECT_EQ(v.PNN, M("5000") - M("800") - M("150") - M("200"));
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(form->NMN_DTA1->recordCount(), 2);
    // Exactly two rows: the copied standing deduction and the invoice's row that had stayed with
    // the run. A third would mean that one of them was added twice.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN = ? AND COD_EMP = 6",
                          {form->DTA_COD})
                  .toInt(),
              2);

    // A new line given up leaves none of its copied deductions.
    editor = form->cmdAnadirEmpleadoClick(Book::A);
    addEmployee(own(), {.id = 8, .name = QStringLiteral("Eva")});
    addStandingDeduction(own(), 8, 2, "50");
    editor->close();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN = ? AND COD_EMP = 8",
                          {form->DTA_COD})
                  .toInt(),
              0);
}

TEST_F(OneBookEditors, EditsOfASavedRunAreGoneAfterTheRunFormsCancel) {
    const int id = saveRun(Header());
    // The reference is taken before the program starts, so it holds the run exactly as saveRun
    // stored it.
    const auto before = snapshot(id);
    start();
    TfrmMan_NMN2* form = openRun(id);
    TfrmMan_ENMN2* editor = form->cmdModificarEmpleadoClick(Book::A);
    ASSERT_NE(editor, nullptr);
    type(editor->boxes["BNS_EMP"], QStringLiteral("700"));
    TfrmMan_ENMN221* deduction = editor->cmdAnadirClick();
    ASSERT_NE(deduction, nullptr);
    // The editors form a chain in which each waits, disabled, for the one opened from it. The
    // deduction has to be accepted and settled before the line editor can be used again.
    EXPECT_FALSE(editor->isEnabled()) << "the line editor waits for its deduction editor";
    deduction->cbxDescripcion->setCurrentText(QStringLiteral("Club"));
    type(deduction->txtValor, QStringLiteral("125"));
    deduction->cmdAceptarClick();
    settle();
    EXPECT_TRUE(editor->isEnabled());
    // The standing 750.00 plus the typed 125.00, which counts as an amount because no type of
    // calculation is chosen. The bonus of 700.00 doesn't raise the 5 %, which is still taken on
    // the 15,000.00 gross.
    EXPECT_EQ(editor->values().TDDC, M("875"));
    editor->cmdAceptarClick();
    settle();
    // Checks that the form's working run, kept under DTA_COD, really has rows at this point.
    // Without them the comparison after the cancel would prove little.
    EXPECT_NE(snapshot(form->DTA_COD), std::vector<std::string>{});
    // The line and its deduction were both accepted, but the run itself is closed without
    // accepting, and that alone must undo everything below it.
    form->close();
    settle();
    EXPECT_EQ(snapshot(id), before);
    // The snapshot reads only rows under the run's own key, so it can't notice working rows left
    // behind under a negative one. These two counts cover that.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN < 0").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN < 0").toInt(), 0);
}

namespace {

// Two books: own CON_PMT 2, so book A is the mirror. Ana is 3 in A (20,000.00)
// and 7 in B (8,600.00), both by halves.
class TwoBookEditors : public Editors {
protected:
    void SetUp() override {
        Editors::SetUp();
        // The books are set up first because bookA() and bookB() depend on that setting. The twin
        // numbers must point at each other, 3 to 7 and 7 to 3, since an adjustment uses them to
        // find the same person in the other book.
        setBooks(2);
        addEmployee(bookA(), {.id = 3, .salary = "20000", .paymentForm = 2, .twin = 7});
        addEmployee(bookB(), {.id = 7, .salary = "8600", .paymentForm = 0, .twin = 3});
        addParameters(own(), "1", "3", "4");
        // Both databases get the same rates. By halves Ana's gross is 10,000.00 in A, less 300.00
        // AFP and 400.00 ARS, so 9,300.00 net. In B it is 4,300.00 and nothing is deducted unless
        // it is typed.
        addParameters(bookA(), "1", "3", "4");
    }
};

} // namespace

TEST_F(TwoBookEditors, BookBKeepsTypedContributionsAndTakesPercentOfItsOwnIncome) {
    start();
    TfrmMan_NMN2* form = openRun(0);
    ASSERT_EQ(form->NMN_DTA2->recordCount(), 1);
    TfrmMan_ENMN2* editor = form->cmdModificarEmpleadoClick(Book::B);
    ASSERT_NE(editor, nullptr);
    // Both books share the class TfrmMan_ENMN2, so the object name is what shows that the editor
    // for book B was opened.
    EXPECT_EQ(editor->objectName(), QStringLiteral("frmMan_ENMN22"));
    type(editor->boxes["INF_EMP"], QStringLiteral("10"));
    type(editor->boxes["ARS_EMP"], QStringLiteral("20"));
    type(editor->boxes["AFP_EMP"], QStringLiteral("30"));
    TfrmMan_ENMN221* deduction = editor->cmdAnadirClick();
    ASSERT_NE(deduction, nullptr);
    deduction->cbxDescripcion->setCurrentText(QStringLiteral("Cooperativa"));
    type(deduction->txtValor, QStringLiteral("5"));
    // Type 1 reads the value as a percentage: 5 % of book B's 4,300.00 is 215.00. Choosing the
    // type after typing the value also checks that the choice alone recomputes the amount shown.
    choose(deduction->cbxTipodeCalculo, 1);
    EXPECT_EQ(deduction->txtValorReal->text(), QStringLiteral("215.00"));
    deduction->cmdAceptarClick();
    settle();
    const LineValues v = editor->values();
    EXPECT_EQ(v.TING, M("4300"));
    EXPECT_EQ(v.INF, M("10"));
    EXPECT_EQ(v.ARS, M("20"));
    EXPECT_EQ(v.AFP, M("30"));
    EXPECT_EQ(v.TDDC, M("215"));
    // The 50.00 is the typed ARS 20.00 plus AFP 30.00, which gives a net of 4,035.00. The typed
    // Infotep of 10.00 is kept in the line but not deducted.
    EXPECT_EQ(v.PNN, M("4300") - M("215") - M("50"));
    // Book B's deduction carries no month or period stamp; book A's would.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COD_PMES FROM %1 WHERE COD_NMN = ?")
                              .arg(in(bookB(), "NMN_DTA2")),
                          {form->DTA_COD})
                  .toInt(),
              0);
}

TEST_F(TwoBookEditors, ANewAdjustmentMovesTheGrossAndAModifiedOneMovesNothing) {
    struct Case {
        int month, period;
        const char* christmasA; // a twelfth of the year's gross with this line's
    };
    // One ordinary month and one December, because only the latter pays the Christmas salary. No
    // earlier run of the year is stored, so the year's gross is this line's alone: 9,000 / 12 =
    // 750.00.
    for (const Case& c : {Case{3, 4, "0"}, Case{12, 5, "750"}}) {
        SCOPED_TRACE(c.month);
        start();
        TfrmMan_NMN2* form = openRun(0, Header(c.month, c.period));
        TfrmMan_ANMN2* adj = form->cmdAnadirAjusteClick();
        ASSERT_NE(adj, nullptr);
        // The employee is picked by the number in book B. The line in book A is reached through
        // the twin number 3.
        choose(adj->cbxEmpleado, 7);
        choose(adj->cbxAjuste, 1);
        type(adj->txtValor, QStringLiteral("1000"));
        adj->cmdAceptarClick();
        settle();
        const LineValues a = form->run().lineOf(Book::A, 3);
        const LineValues b = form->run().lineOf(Book::B, 7);
        // The adjustment takes 1,000.00 out of A, from 10,000.00 to 9,000.00, and puts it into B,
        // from 4,300.00 to 5,300.00, so the sum of the two books doesn't change.
        EXPECT_EQ(a.PNB, M("9000"));
        EXPECT_EQ(b.PNB, M("5300"));
        EXPECT_EQ(a.INF, M("90")) << "book A's contributions on its total income";
        EXPECT_EQ(a.AFP, M("270"));
        EXPECT_EQ(a.XMS, M(c.christmasA));
        // Ana's payment form in A puts her pay in PTE: 9,000 - 270 - 360 = 8,370.00 in March and
        // 9,120.00 in December with the 750.00 added. Infotep's 90.00 isn't part of the
        // subtraction.
        EXPECT_EQ(a.PTE, M("9000") - M("270") - M("360") + M(c.christmasA));
        // In B her pay goes to PEE. In December it has its own twelfth, 5,300 / 12 = 441.67, which
        // makes 5,741.67.
        EXPECT_EQ(b.PEE, M("5300") + (c.month == 12 ? M("441.67") : Money()));

        // A later line-editor recompute keeps the Christmas salary.
        TfrmMan_ENMN2* editor = form->cmdModificarEmpleadoClick(Book::A);
        ASSERT_NE(editor, nullptr);
        // Accepted with nothing typed, so any difference afterwards could come only from the
        // recompute.
        editor->cmdAceptarClick();
        settle();
        EXPECT_EQ(form->run().lineOf(Book::A, 3).XMS, M(c.christmasA));

        // So does "&Regenerar": a regeneration is a recompute.
        const LineValues given = form->run().lineOf(Book::A, 3);
        form->cmdRegenerarClick();
        const LineValues regenerated = form->run().lineOf(Book::A, 3);
        EXPECT_EQ(regenerated.XMS, M(c.christmasA));
        EXPECT_EQ(regenerated.PTE, given.PTE);
        EXPECT_EQ(form->run().lineOf(Book::B, 7).PEE, b.PEE);

        // Modifying the adjustment changes its row alone.
        ASSERT_EQ(form->NMN_DTA3->recordCount(), 1);
        adj = form->cmdModificarAjusteClick();
        ASSERT_NE(adj, nullptr);
        type(adj->txtValor, QStringLiteral("3000"));
        adj->cmdAceptarClick();
        settle();
        // Had the modified value been applied to the lines, A would have dropped further and B
        // risen. Only VAL_AJT of the adjustment's row may become 3,000.00.
        EXPECT_EQ(form->run().lineOf(Book::A, 3).PNB, M("9000"));
        EXPECT_EQ(form->run().lineOf(Book::B, 7).PNB, M("5300"));
        form->NMN_DTA3->first();
        EXPECT_EQ(form->NMN_DTA3->field("VAL_AJT").asMoney(), M("3000"));
        form->close();
        settle();
        // The next case calls start() again, so the program must be stopped within the loop. The
        // form was closed without accepting, so this case leaves no saved run to add to the next
        // one's year.
        p.stop();
    }
}

TEST_F(OneBookEditors, RunListRefusesWhatAnEmptyListCannotDoAndHidesTheSecondEntry) {
    start();
    TfrmMan_NMN* list = p->Nomina2Click();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(p->Nomina2Click(), list) << "opened once";
    // This installation keeps one book, so there is no second journal entry to open. The two-book
    // test below expects the same action to be visible.
    EXPECT_FALSE(list->EntradadeDiario2->isVisible());
    dialogs.expectError(QStringLiteral("No hay Nominas para EDITAR"))
        .expectError(QStringLiteral("No hay Nominas para IMPRIMIR"))
        .expectError(QStringLiteral("No hay Registros de Nomina para Ver su Entrada de Diario"));
    // Each handler must return null after its message, which tells callers that no window was
    // opened.
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    EXPECT_EQ(list->cmdImprimirClick(), nullptr);
    EXPECT_EQ(list->EntradadeDiario1Click(), nullptr);
}

TEST_F(OneBookEditors, PrintOptionsWithNoBoxStayOpenAndTheFileGoesToTheDocumentsOrProgramFolder) {
    const int id = saveRun(Header());
    // The leading zeros are deliberate: the account must reach the file as text, not as the number
    // 42.
    db().exec("UPDATE DAT_EMP SET CTA_EMP = '00042'");
    // Puts the whole net pay into PTE_EMP and empties PEE_EMP, so that the line has an amount for
    // the payment file.
    db().exec("UPDATE NMN_DTA SET PTE_EMP = PNN_EMP, PEE_EMP = 0 WHERE COD_NMN = ?", {id});
    QTemporaryDir folder;
    db().exec("UPDATE DAT_PMT SET DDS_PMT = ?", {folder.path()});
    start();
    TfrmMan_NMN* list = p->Nomina2Click();
    ASSERT_TRUE(list->dataset().locate("ID_NMN", id));
    // A QPointer turns null when the window is destroyed, so the same variable can show first that
    // the refused options stayed open and later that the accepted ones are gone.
    QPointer<TfrmMan_NMN3> options = list->cmdImprimirClick();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(list->isEnabled());
    dialogs.expectError(QStringLiteral("Tiene que seleccionar alguna opcion de Impresion"));
    options->cmdAceptarClick();
    settle();
    ASSERT_FALSE(options.isNull()) << "the options stay open";
    options->chkArchivo->setChecked(true);
    // The message is compared with the complete path, so links in the temporary folder's path are
    // resolved first. Otherwise two spellings of one folder would fail the comparison.
    const QString path =
        QDir(QDir(folder.path()).canonicalPath()).filePath(BankPaymentFileName(id, Book::A));
    dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + path);
    options->cmdAceptarClick();
    settle();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The run's net is 15,000 - 2,000 = 13,000, written without decimals. The line ends in CR LF,
    // which is why the file is opened without text mode.
    EXPECT_EQ(file.readAll(), QByteArray("00042,13000\r\n"));
    EXPECT_TRUE(options.isNull());
    EXPECT_TRUE(list->isEnabled());

    // With no documents folder named, the file goes to the program folder.
    db().exec("UPDATE DAT_PMT SET DDS_PMT = ''");
    options = list->cmdImprimirClick();
    ASSERT_NE(options, nullptr);
    options->chkArchivo->setChecked(true);
    const QString inProgram = QDir(QDir(TestInstallation::get().programFolder()).canonicalPath())
                                  .filePath(BankPaymentFileName(id, Book::A));
    dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + inProgram);
    options->cmdAceptarClick();
    settle();
    EXPECT_TRUE(QFile::exists(inProgram));
    // The temporary folder removes itself with its contents, but the program folder outlasts the
    // test, so this file has to be deleted by hand.
    QFile::remove(inProgram);
}

TEST_F(TwoBookEditors, EachEntryOfTheListIsReadInItsBooksDatabase) {
    const int id = saveRun(Header());
    // Saving the run posts one entry for each book and keeps both numbers with the run. Each
    // number means something only in its own book's database.
    const int entryA = entryOf(id, "COD_DRO"), entryB = entryOf(id, "COD_DRO2");
    ASSERT_GT(entryA, 0);
    ASSERT_GT(entryB, 0);
    start();
    TfrmMan_NMN* list = p->Nomina2Click();
    EXPECT_TRUE(list->EntradadeDiario2->isVisible());
    ASSERT_TRUE(list->dataset().locate("ID_NMN", id));
    const struct {
        Book book;
        QString database;
        int entry;
    } cases[] = {{Book::A, bookA(), entryA}, {Book::B, bookB(), entryB}};
    for (const auto& c : cases) {
        TfrmCon_DROG* view =
            c.book == Book::A ? list->EntradadeDiario1Click() : list->EntradadeDiario2Click();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->DAT_DRO().field("ID_DRO").asInt(), c.entry);
        // The number alone wouldn't prove which database was read, since both may hold an entry
        // with that number. The reference and the count of lines are compared with the book's own
        // tables.
        EXPECT_EQ(view->DAT_DRO().field("REF_DRO").asString(),
                  db().scalar(QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?")
                                  .arg(in(c.database, "DAT_DRO")),
                              {c.entry})
                      .toString());
        EXPECT_EQ(view->DRO_CTA().recordCount(),
                  db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?")
                                  .arg(in(c.database, "DRO_CTA")),
                              {c.entry})
                      .toInt());
        view->close();
        settle();
    }
}

TEST_F(Editors, ParametersRowCreatedOnAcceptOnlyTheTypeBesideAFPDecidesAndTheLunchPairSaved) {
    const int account = AddAccount({.code = 6105, .name = QStringLiteral("Almuerzos")});
    start();
    TfrmMan_NPMT* form = p->Parametros1Click();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(p->Parametros1->isEnabled());
    // Closed without accepting, so the parameters row must not come into being merely because the
    // form was opened.
    form->close();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NPMT").toInt(), 0) << "cancelled: no row";
    EXPECT_TRUE(p->Parametros1->isEnabled());

    form = p->Parametros1Click();
    type(form->txtAFP, QStringLiteral("300"));
    choose(form->cbxTipoAFP, 2);
    type(form->txtARS, QStringLiteral("4"));
    choose(form->cbxTipoARS, 1);
    AccountPicker* lunch = form->cuentas.at(QStringLiteral("ALM2_CTC"));
    // The picker is given the code 6105 and the search resolves it to an account. What gets stored
    // in ALM2_CTC is the key returned by AddAccount, not the code.
    lunch->txtCodigo->setText(QStringLiteral("6105"));
    lunch->cmdBuscarClick();
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NPMT").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT ALM2_CTC FROM DAT_NPMT").toInt(), account);
    // No run is stored under this key. The object is made only to read the contributions back
    // through the code that payroll runs use.
    PayrollRun run(db(), -4242);
    const Contributions c = run.contributions();
    EXPECT_EQ(c.afp.calcType, 2);
    // With type 2 the 300 is an amount, so it stays 300.00 on an income of 15,000.00. With type 1
    // the 4 is a percentage and gives 600.00.
    EXPECT_EQ(c.afp.value, M("300"));
    EXPECT_EQ(c.ars.calcType, 1);
    EXPECT_EQ(RateAmount(c.afp, M("15000")), M("300")) << "a fixed AFP whatever the income";
    EXPECT_EQ(RateAmount(c.ars, M("15000")), M("600"));

    // The second opening edits the same row.
    form = p->Parametros1Click();
    EXPECT_EQ(form->txtAFP->text(), QStringLiteral("300.00"));
    form->close();
    settle();
}

TEST_F(Editors, IsrScaleRowsAddedModifiedAndRemoved) {
    start();
    TfrmMan_NPMT* form = p->Parametros1Click();
    ASSERT_NE(form, nullptr);
    dialogs.expectError(QStringLiteral("No hay Escalas para MODIFICAR"))
        .expectError(QStringLiteral("No hay Escalas para REMOVER"));
    // With no rows in the scale both buttons must refuse. No editor opens, so the parameters form
    // stays enabled for the additions that follow.
    EXPECT_EQ(form->cmdModificarClick(), nullptr);
    form->cmdRemoverClick();
    TfrmMan_NPMT2* scale = form->cmdAnadirClick();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->windowTitle(), QStringLiteral("Escala ISR - Creacion"));
    EXPECT_FALSE(form->isEnabled());
    type(scale->txtDesde, QStringLiteral("0"));
    type(scale->txtHasta, QStringLiteral("34685"));
    type(scale->txtISR, QStringLiteral("15"));
    // A click toggles the box as a user would: it turns the mark on here, and the second click, in
    // the modification below, turns it off again.
    scale->chkFinal->click();
    scale->cmdAceptarClick();
    settle();
    EXPECT_TRUE(form->isEnabled());
    // Joining the columns compares the whole row in one check. The row is already in NPMT_DTA once
    // its own editor is accepted, while the parameters form is still open.
    EXPECT_EQ(
        db().scalar("SELECT CONCAT(HTA_ISR, '/', PCT_ISR, '/', FIN_ISR) FROM NPMT_DTA").toString(),
        QStringLiteral("34685.0000/15.0000/1"));
    scale = form->cmdModificarClick();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->windowTitle(), QStringLiteral("Escla ISR - Modificar"));
    EXPECT_TRUE(scale->chkFinal->isChecked());
    type(scale->txtISR, QStringLiteral("20"));
    scale->chkFinal->click();
    scale->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT CONCAT(PCT_ISR, '/', FIN_ISR) FROM NPMT_DTA").toString(),
              QStringLiteral("20.0000/0"));
    // The removal asks for no confirmation, so none is queued, and the row is gone from the table
    // at once.
    form->cmdRemoverClick();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NPMT_DTA").toInt(), 0);
    form->close();
    settle();
}

TEST_F(Editors, RegistersOfOvertimeAndAdvancesStageTheirLinesAndRefuseWhatIsIncomplete) {
    addEmployee(own(), {.id = 5});
    addEmployee(own(), {.id = 6, .name = QStringLiteral("Luis")});
    // The same steps run for both kinds of register through pointers to the menu's handlers.
    // Overtime repeats "0" where advances try "-5", so a negative value is tried for advances
    // only.
    const struct {
        const RegisterKind& kind;
        RegisterEditor* (TfrmMen_Nom::*generate)();
        RegisterList* (TfrmMen_Nom::*list)();
        const char *zero, *negative, *value;
    } cases[] = {
        {OvertimeRegisters(), &TfrmMen_Nom::RegistrodeHorasExtras1Click,
         &TfrmMen_Nom::RegistrodeHorasExtras2Click, "0", "0", "3"},
        {Advances(), &TfrmMen_Nom::Adelantos1Click, &TfrmMen_Nom::Adelantos2Click, "0", "-5",
         "1500"},
    };
    start();
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.kind.table);
        const QString lines = QString::fromLatin1(c.kind.lineTable);
        SCOPED_TRACE(table.toStdString());
        auto count = [&](const QString& t) {
            return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
        };
        // A new register given up leaves nothing.
        RegisterEditor* editor = (p.operator->()->*c.generate)();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), c.kind.creation);
        // The project box exists only for a kind of register that names a project. For the other
        // its pointer is null and must not be used.
        EXPECT_EQ(editor->cbxProyecto != nullptr, !c.kind.project.isEmpty());
        RegisterLineEditor* line = editor->cmdAnadirClick();
        choose(line->cbxEmpleado, 5);
        type(line->txtValor, QString::fromLatin1(c.value));
        line->cmdAceptarClick();
        settle();
        editor->close();
        settle();
        // The line had been accepted into the editor, yet closing the register without accepting
        // must leave neither a header nor a line.
        EXPECT_EQ(count(table), 0);
        EXPECT_EQ(count(lines), 0);

        // Empty refused; a line without employee, or with nothing in it, refused.
        editor = (p.operator->()->*c.generate)();
        dialogs.expectError(QStringLiteral("No se han Detallado Empleados para Registrar"));
        // A refused accept keeps the window open, so the same editor goes on to receive lines. The
        // same holds for the refused lines below, where one line editor is corrected step by step
        // until it is accepted.
        editor->cmdAceptarClick();
        line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(editor->isEnabled());
        type(line->txtValor, QString::fromLatin1(c.value));
        dialogs.expectError(QStringLiteral("Tiene que especificar el Empleado"));
        line->cmdAceptarClick();
        choose(line->cbxEmpleado, 5);
        for (const char* bad : {c.zero, c.negative}) {
            type(line->txtValor, QString::fromLatin1(bad));
            dialogs.expectError(QStringLiteral("Tiene que especificar la Cantidad"));
            line->cmdAceptarClick();
        }
        type(line->txtValor, QString::fromLatin1(c.value));
        line->cmdAceptarClick();
        settle();
        // The same employee twice is accepted.
        line = editor->cmdAnadirClick();
        choose(line->cbxEmpleado, 5);
        type(line->txtValor, QString::fromLatin1(c.value));
        line->cmdAceptarClick();
        settle();
        editor->cmdAceptarClick();
        settle();
        ASSERT_EQ(count(table), 1);
        const int id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                                       .arg(QString::fromLatin1(c.kind.key), table))
                           .toInt();
        ASSERT_GT(id, 0);
        // Lines are counted once under the register's key and once over the whole table. Both must
        // be 2: a higher total would mean lines left under some other key.
        const QString linesOf = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                    .arg(lines, QString::fromLatin1(c.kind.lineKey));
        EXPECT_EQ(db().scalar(linesOf, {id}).toInt(), 2);
        EXPECT_EQ(count(lines), 2) << "nothing left under a temporary key";

        // A saved register edited and cancelled is as stored; search refused meanwhile.
        RegisterList* list = (p.operator->()->*c.list)();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->dataset().locate(QString::fromLatin1(c.kind.key), id));
        editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), c.kind.edition);
        // Two removals take out both stored lines, and the added one is for employee 6, who
        // appears in no stored line. Any trace of this edit can therefore be told from the
        // original rows.
        editor->cmdRemoverClick();
        editor->cmdRemoverClick();
        line = editor->cmdAnadirClick();
        choose(line->cbxEmpleado, 6);
        type(line->txtValor, QString::fromLatin1(c.value));
        line->cmdAceptarClick();
        settle();
        CodeSearchWindow* search = list->BuscarClick();
        search->txtValor->setText(QString::number(id));
        // The list is held by the open editor, so the search must answer with a message instead of
        // moving to another register.
        dialogs.expectInfo(QStringLiteral("En este momento no se puede realizar la Busqueda"));
        search->cmdBuscarClick();
        search->close();
        editor->close();
        settle();
        EXPECT_EQ(db().scalar(linesOf, {id}).toInt(), 2);
        EXPECT_EQ(count(lines), 2);
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_EMP = 6").arg(lines))
                .toInt(),
            0);

        // Deleting a register takes its lines.
        ASSERT_TRUE(list->dataset().locate(QString::fromLatin1(c.kind.key), id));
        dialogs.expectConfirm(c.kind.deleteQuestion, true);
        list->cmdEliminarClick();
        EXPECT_EQ(count(table), 0);
        EXPECT_EQ(count(lines), 0);
        // The only register has just been deleted, so the list is empty and both edit and delete
        // must refuse with the messages of this kind of register.
        dialogs.expectError(c.kind.noneToEdit).expectError(c.kind.noneToDelete);
        EXPECT_EQ(list->cmdEditarClick(), nullptr);
        list->cmdEliminarClick();
        list->close();
        settle();
    }
}

TEST_F(TwoBookEditors, EachPrintoutOfBothBooksAsCommitted) {
    InstallReports({"rptNMN1", "rptNMN2", "rptNMN2b", "rptNMN221", "rptNMN222", "rptNMN3"});
    // Different types give the same amount in each book: 2 % of A's 10,000.00 gross and a fixed
    // 200.00 in B. The deduction printouts thus have a row to show for both.
    addStandingDeduction(bookA(), 3, 1, "2");
    addStandingDeduction(bookB(), 7, 2, "200");
    // The run numbered 12 whatever ran before, as the references show it.
    const int saved = saveRun(Header());
    const int id = 12;
    // The number appears in the reference texts, so it has to be fixed. The header and the lines
    // and deductions in both databases are renumbered together, or the printouts would find a run
    // without its rows.
    db().exec("UPDATE DAT_NMN SET ID_NMN = ? WHERE ID_NMN = ?", {id, saved});
    for (const QString& d : {bookA(), bookB()})
        for (const char* t : {"NMN_DTA", "NMN_DTA2"})
            db().exec(QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_NMN = ?").arg(in(d, t)),
                      {id, saved});
    start();
    TfrmMan_NMN* list = p->Nomina2Click();
    ASSERT_TRUE(list->dataset().locate("ID_NMN", id));
    TfrmMan_NMN3* options = list->cmdImprimirClick();
    ASSERT_NE(options, nullptr);
    using P = TfrmMan_NMN3::Printout;
    const struct {
        P printout;
        const char* name;
    } printouts[] = {{P::Hojas, "rptNMN1"},
                     {P::DatosGenerales, "rptNMN2"},
                     {P::Egresos, "rptNMN221"},
                     {P::Deducciones, "rptNMN222"},
                     {P::IR4, "rptNMN3"}};
    // Two books by five printouts make ten reference files, named by report and book, such as
    // rptNMN1_A.txt and rptNMN1_B.txt. A change in layout or figures needs the matching reference
    // changed as well.
    for (const Book book : {Book::A, Book::B})
        for (const auto& r : printouts) {
            const QString name = QString::fromLatin1(r.name) +
                                 (book == Book::A ? QStringLiteral("_A") : QStringLiteral("_B"));
            SCOPED_TRACE(name.toStdString());
            // The report is built directly for a printout and book, without the option boxes, and
            // rendered as text so that a difference can be read line by line.
            const QString text =
                report::renderText(options->report(r.printout, book, id)->layOut());
            EXPECT_TRUE(
                MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/") + name + ".txt"));
        }
    options->close();
    settle();
}

TEST_F(TwoBookEditors, PaymentQueryFiltersOrdersAndMarksTheConsolidation) {
    InstallReports({"rptNMN20"});
    const int march = saveRun(Header(3, 4));
    const int april = saveRun(Header(4, 4));
    start();
    // Walks the query's dataset from its first row and reduces each row to run and net pay, such
    // as "7:4,300.00" for run 7. The order is kept, because the order is part of what is checked.
    auto rows = [](TfrmCon_NMN* q) {
        std::vector<std::string> out;
        data::Dataset& d = *q->DAT_NMN2;
        for (d.first(); !d.eof(); d.next())
            out.push_back(QStringLiteral("%1:%2")
                              .arg(d.field("ID_NMN").asInt())
                              .arg(d.field("PNN_EMP").asMoney().format())
                              .toStdString());
        return out;
    };
    // Book A's net is 10,000 - 300 - 400 = 9,300.00, and book B's is its full 4,300.00. The
    // amounts tell the books apart, and the run number tells March from April.
    const std::string aM = QStringLiteral("%1:9,300.00").arg(march).toStdString();
    const std::string bM = QStringLiteral("%1:4,300.00").arg(march).toStdString();
    const std::string aA = QStringLiteral("%1:9,300.00").arg(april).toStdString();
    const std::string bA = QStringLiteral("%1:4,300.00").arg(april).toStdString();
    const QString question = QStringLiteral("Desea ver los Datos Consolidados?");
    // Opening lists everything of both books, as asked.
    dialogs.expectConfirm(question, true);
    TfrmCon_NMN* q = p->PagosNMNClick();
    ASSERT_NE(q, nullptr);
    // The mark shows what the listing covers: "*+" when both books were asked for and "*" when
    // only one was.
    EXPECT_EQ(q->PDContabilidad, QStringLiteral("*+"));
    EXPECT_EQ(rows(q), (std::vector<std::string>{bM, aM, bA, aA}));
    EXPECT_TRUE(report::renderText(q->report()->layOut()).contains(QStringLiteral("*+")));

    // Employees are filtered by their number in book B: 7 finds Ana in both books, while 3, her
    // number in A, finds nothing. Filter 3 gives the same rows with its two dates reversed. An
    // unconsolidated listing contains book B's rows only.
    const struct {
        int filter, order;
        bool consolidated;
        int employee;
        QDate from, to;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, false, 0, {}, {}, {bM, bA}},
        {1, 0, true, 7, {}, {}, {bM, aM, bA, aA}},
        {1, 0, true, 3, {}, {}, {}},
        {2, 0, true, 0, QDate(2026, 4, 15), {}, {bA, aA}},
        {3, 0, true, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {bM, aM}},
        {3, 0, true, 0, QDate(2026, 3, 31), QDate(2026, 3, 1), {bM, aM}},
        {0, 1, false, 0, {}, {}, {bM, bA}},
        {0, 2, false, 0, {}, {}, {bM, bA}},
        {0, 3, true, 0, {}, {}, {bM, aM, bA, aA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter * 10 + c.order);
        q->cbxFiltro->setCurrentIndex(c.filter);
        // Setting the index in code doesn't emit activated, so the filter's handler is called
        // directly. It runs before the values are filled in, as it would when a user picks the
        // filter first.
        q->cbxFiltroClick();
        q->cbxOrganizar->setCurrentIndex(c.order);
        if (c.employee)
            q->txtEmpleado->setValue(c.employee);
        if (c.from.isValid())
            q->dtpFecha1->setDate(c.from);
        if (c.to.isValid())
            q->dtpFecha2->setDate(c.to);
        // The question is asked again on every filtering, so an answer must be queued for each
        // case and not just for the opening.
        dialogs.expectConfirm(question, c.consolidated);
        q->cmdFiltrarClick();
        EXPECT_EQ(rows(q), c.expected);
        EXPECT_EQ(q->PDContabilidad, c.consolidated ? QStringLiteral("*+") : QStringLiteral("*"));
    }
    dialogs.expectConfirm(question, false);
    q->cmdFiltrarClick();
    const QString text = report::renderText(q->report()->layOut());
    EXPECT_TRUE(text.contains(QStringLiteral("*"))) << text.toStdString();
    // The check for "*" alone would also pass on "*+". This one is what proves that the mark of
    // the consolidated listing is gone.
    EXPECT_FALSE(text.contains(QStringLiteral("*+")));
    q->close();
    settle();
}

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// display (Xvfb), the line editor, the print options, the parameters and the
// overtime editor.
TEST_F(OneBookEditors, Screenshots) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    const int id = saveRun(Header());
    start();
    p->resize(1280, 800);
    p->show();
    auto shoot = [&](const char* name) {
        // The wait runs the event loop so that the window is laid out and painted before it is
        // grabbed.
        QTest::qWait(400);
        p->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    };
    TfrmMan_NMN2* form = openRun(id);
    TfrmMan_ENMN2* line = form->cmdModificarEmpleadoClick(Book::A);
    type(line->boxes["NHE_EMP"], QStringLiteral("1000"));
    shoot("nomina_line_editor.png");
    // Both windows are closed without accepting, so the typed overtime appears in the picture but
    // isn't kept in the saved run.
    line->close();
    form->close();
    settle();
    TfrmMan_NMN* list = p->Nomina2Click();
    TfrmMan_NMN3* options = list->cmdImprimirClick();
    shoot("nomina_print_options.png");
    options->close();
    list->close();
    settle();
    TfrmMan_NPMT* parameters = p->Parametros1Click();
    parameters->resize(640, 520);
    shoot("nomina_parameters.png");
    parameters->close();
    settle();
    RegisterEditor* overtime = p->RegistrodeHorasExtras1Click();
    RegisterLineEditor* entry = overtime->cmdAnadirClick();
    choose(entry->cbxEmpleado, 5);
    type(entry->txtValor, QStringLiteral("6"));
    entry->cmdAceptarClick();
    settle();
    shoot("nomina_overtime_editor.png");
    overtime->close();
    settle();
}

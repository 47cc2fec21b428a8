// The Nomina program as a user runs it: its menus by rights, the loans, and
// the run form from "&Generar" to its save or its cancel.

#include "PayrollFixture.h"
#include "common/Program.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MEN.h"
#include "payroll/NOM_MNMN.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/NOM_MPTEM.h"
#include "payroll/NOM_MPTEM2.h"
#include "services/accounts/AccountPicker.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"
#include "testing/RightsAtTheAction.h"
#include "testing/RunningProgram.h"
#include "testing/UnsetAccounts.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QTest>

using namespace payrolltest;
using namespace tallora;
using namespace tallora::testing;

namespace {

using Nomina = RunningProgram<TfrmMen_Nom, TNom_Dat>;

class NominaProgram : public PayrollTest {
protected:
    // The empty handler stands in for the program's ending, so that a window asking to end the
    // program does not end the test run.
    void SetUp() override {
        PayrollTest::SetUp();
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The program stops while its handler and database are still there; only then are the
        // handler reset and the base fixture torn down.
        p.stop();
        SetEndProgramHandler({});
        PayrollTest::TearDown();
    }
    // Adds the NOMINA user only when it is absent, with access plus the maintenance, query and
    // report rights, then starts the program and logs in. Tests put their employees and parameters
    // in the database before calling it.
    void start(const char* login = "NOMINA") {
        if (!db().scalar("SELECT 1 FROM DAT_USR WHERE USN_USR = 'NOMINA'").isValid())
            AddUser({.login = "NOMINA",
                     .group = 1,
                     .rights = {"NMAC_EST", "NMMT_EST", "NMCN_EST", "NMRT_EST"}});
        p = Nomina::start({QStringLiteral("Nomina")});
        p.login(QString::fromLatin1(login), UserPassword);
    }
    // Windows that delete themselves on close wait for the event loop, which these tests mostly do
    // not run. Sending the deferred deletes by hand finishes the closing, so call this before
    // checking that a form is gone or its menu item is back on.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Nomina p;
    ui::ScriptedDialogs dialogs;
};

} // namespace

// Each user in the table has the access right NMAC_EST and at most one more, so a menu that
// follows the wrong right shows up. NMMT_EST governs both Generar and Mantenimiento. NADA has
// maintenance without access and must not get in.
TEST_F(NominaProgram, MenusFollowTheRights) {
    AddUser({.login = "SOLO", .group = 3, .rights = {"NMAC_EST"}});
    AddUser({.login = "MANT", .group = 3, .rights = {"NMAC_EST", "NMMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"NMAC_EST", "NMCN_EST"}});
    AddUser({.login = "REPO", .group = 3, .rights = {"NMAC_EST", "NMRT_EST"}});
    AddUser({.login = "NADA", .group = 3, .rights = {"NMMT_EST"}});
    p = Nomina::start({QStringLiteral("Nomina")});
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Nomina"));
    const struct {
        const char* user;
        bool generate, maintain, query, report;
    } cases[] = {
        {"SOLO", false, false, false, false},
        {"MANT", true, true, false, false},
        {"CONS", false, false, true, false},
        {"REPO", false, false, false, true},
    };
    for (const auto& c : cases) {
        // The first round starts with no session, so there is no user to change from yet.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(QString::fromLatin1(c.user), UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.generate) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintain) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.query) << c.user;
        EXPECT_EQ(p->Reportes1->menuAction()->isEnabled(), c.report) << c.user;
    }
    // The reports menu can be enabled, as for REPO, but holds no entries.
    EXPECT_TRUE(p->Reportes1->actions().isEmpty());
    p->CambiardeUsuario1Click();
    // The message comes up during the login call, so it has to be expected beforehand.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Nomina");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
}

TEST_F(NominaProgram, ARightTakenAwayRefusesTheNextUse) {
    start();
    ExpectEveryWindowTakesRights(*p);
    // Pairs each menu item with the right it needs. The items that generate and the items that
    // open lists all depend on NMMT_EST.
    ExpectRightsReadAtTheAction(*p, "NOMINA",
                                {{p->Nomina1, "NMMT_EST"},
                                 {p->Prestamos1, "NMMT_EST"},
                                 {p->Adelantos1, "NMMT_EST"},
                                 {p->RegistrodeHorasExtras1, "NMMT_EST"},
                                 {p->ListaPTEM, "NMMT_EST"},
                                 {p->Nomina2, "NMMT_EST"},
                                 {p->Adelantos2, "NMMT_EST"},
                                 {p->RegistrodeHorasExtras2, "NMMT_EST"}});
}

TEST_F(NominaProgram, LoanEditorRefusesNoValueAndCopiesToTheMirrorByTheSwitches) {
    // The two employees name each other as twins, 5 here and 15 in the mirror, so a copied loan
    // can be told from a plain one by its employee code.
    addEmployee(own(), {.id = 5, .twin = 15});
    addEmployee(mirror(), {.id = 15, .twin = 5});
    start();
    p.data->DAT_EMP->requery();
    TfrmMan_PTEM2* editor = p->Prestamos1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Prestamos - Creacion"));
    // The menu item is off while its editor is open and comes back once the editor is gone, as
    // checked after the save.
    EXPECT_FALSE(p->Prestamos1->isEnabled());
    data::Dataset& loans = *p.data->DAT_PTEM;
    // Value and employee are both unset at this point, and only the value is reported: it is
    // checked first. The employee's message appears once the value is there.
    dialogs.expectError("Tiene que especificar un Valor mayor que 0");
    editor->cmdAceptarClick();
    dialogs.verify();
    loans.setValue("VAL_PTEM", M("1200"));
    dialogs.expectError("Tiene que especificar un Empleado");
    editor->cmdAceptarClick();
    dialogs.verify();
    loans.setValue("COD_EMP", 5);
    loans.setValue("CNT_PTEM", 6);
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PTEM").toInt(), 1);
    // IDC_DOC holds the key of the loan's copy; 0 means that there is none.
    EXPECT_EQ(db().scalar("SELECT IDC_DOC FROM DAT_PTEM").toInt(), 0) << "mirror off: no copy";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(in(mirror(), "DAT_PTEM")))
                  .toInt(),
              0);
    EXPECT_TRUE(p->Prestamos1->isEnabled());

    // With the switches on, the next save makes the twin, naming the twin employee.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    TfrmMan_PTEM* list = p->ListaPTEMClick();
    ASSERT_NE(list, nullptr);
    TfrmMan_PTEM2* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Prestamos - Edicion"));
    // Nothing is changed before accepting: saving an existing loan is enough to create its copy
    // once the switches are on.
    edit->cmdAceptarClick();
    settle();
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_PTEM").toInt();
    ASSERT_GT(twin, 0);
    // Looks the copy up by the key kept in the own loan. It must carry employee 15, the twin, and
    // not the own code 5.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COD_EMP FROM %1 WHERE ID_PTEM = ?")
                              .arg(in(mirror(), "DAT_PTEM")),
                          {twin})
                  .toInt(),
              15);

    // The delete takes the twin.
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Prestamos?", true);
    // Both counts below drop to zero, so the copy in the mirror goes with the own loan.
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PTEM").toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(in(mirror(), "DAT_PTEM")))
                  .toInt(),
              0);
}

// Another user's run takes an instalment of the loan between its delete's
// question and its answer: the delete sees it and keeps the loan.
TEST_F(NominaProgram, ALoanDeleteSeesARunSavedDuringItsQuestion) {
    addEmployee(own(), {.id = 5});
    start();
    TfrmMan_PTEM* list = nullptr;
    // The helper receives the steps as callbacks. open stores the window in list and remove uses
    // it, so open has to run first; list is captured by reference for that reason.
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "loan",
         .table = "DAT_PTEM",
         .key = "ID_PTEM",
         .store = [&] { return addLoan(own(), 5, "900", 3); },
         .open = [&]() -> ListWindow* { return list = p->ListaPTEMClick(); },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Prestamos?",
         .refusal = "El Prestamo no se puede eliminar, porque\r\ntiene Nominas relacionadas",
         .nameIt =
             [](data::Connection& other, int id) {
                 // Written through the second connection, as another user's program would do it.
                 // 300 is one of the three instalments of the 900 loan.
                 other.exec("INSERT INTO PTEM_NMN (COD_NMN, COD_PTEM, VAL_CUO) VALUES (1, ?, 300)",
                            {id});
             }});
}

TEST_F(NominaProgram, ALoanARunTookFromIsNotDeleted) {
    addEmployee(own(), {.id = 5});
    addParameters(own(), "0", "0", "0");
    addLoan(own(), 5, "900", 3);
    // The saved run takes an instalment from the loan, and that link is what blocks the delete.
    saveRun(Header());
    start();
    TfrmMan_PTEM* list = p->ListaPTEMClick();
    ASSERT_NE(list, nullptr);
    // Only the refusal is expected here, with no question before it, unlike the delete that meets
    // a run saved in the meantime.
    dialogs.expectError("El Prestamo no se puede eliminar, porque\r\ntiene Nominas relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PTEM").toInt(), 1);

    // The search finds a loan by its number, and says so while one is edited.
    const int second = addLoan(own(), 5, "100", 1);
    // The second loan went straight into the database, so the list has to be read again to hold
    // it; first() then gives the search a known starting row.
    list->dataset().requery();
    list->dataset().first();
    CodeSearchWindow* search = list->BuscarClick();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Buscar - Prestamos"));
    search->txtValor->setText(QString::number(second));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_PTEM").asInt(), second);
    // Puts the list's dataset in edit state, in which a search, which would move the current row,
    // is refused with a message.
    list->dataset().edit();
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->cmdBuscarClick();
    dialogs.verify();
    // Leaves the edit state again, so the test does not end with a row half edited.
    list->dataset().cancel();
}

TEST_F(NominaProgram, RunFormGeneratesSavesAndItsCancelLeavesTheStoredRun) {
    addEmployee(own(), {.id = 5});
    addStandingDeduction(own(), 5, 1, "5");
    addParameters(own(), "1", "3", "4");
    start();
    TfrmMan_NMN2* form = p->Nomina1Click();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(p->Nomina1->isEnabled());
    data::Dataset& nmn = *p.data->DAT_NMN;
    // A new run starts with the period text of the current month.
    EXPECT_EQ(nmn.field("PRD_NMN").asString(), Header(QDate::currentDate().month()).periodText());
    EXPECT_EQ(form->pgcNomina->count(), 2) << "one book: Nomina and Diario";
    nmn.setValue("COD_TIP", 2);
    // Setting the field is not a click on the box, so the handler that follows a choice of type is
    // called directly, before the period is set.
    form->cbxTipoNominaClick();
    nmn.setValue("COD_PNM", 4);
    form->cmdRegenerarClick();
    // One employee gives one line, and the run's journal has ten; the same ten are counted again
    // after the cancel.
    EXPECT_EQ(form->NMN_DTA1->recordCount(), 1);
    EXPECT_EQ(form->NMN_CTA1->recordCount(), 10);
    form->cmdAceptarClick();
    settle();
    const int id = db().scalar("SELECT MAX(ID_NMN) FROM DAT_NMN").toInt();
    ASSERT_GT(id, 0);
    // The gross is 15000, as the check further down shows. 13200 is that less 12 percent, the 5 +
    // 3 + 4 set up above: 15000 - 1800.
    EXPECT_EQ(line(own(), id, 5).PNN, M("13200"));
    EXPECT_TRUE(p->Nomina1->isEnabled());

    // A saved run edited from the list, regenerated on another salary and
    // cancelled stays as stored.
    db().exec("UPDATE DAT_EMP SET SUBR_EMP = 50000");
    TfrmMan_NMN* list = p->Nomina2Click();
    ASSERT_NE(list, nullptr);
    // The list must stand on the saved run, because editing takes the current row.
    ASSERT_TRUE(list->dataset().locate("ID_NMN", id));
    TfrmMan_NMN2* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Nominas - Edicion"));
    edit->cmdRegenerarClick();
    ASSERT_EQ(edit->NMN_DTA1->recordCount(), 1);
    edit->NMN_DTA1->first();
    // Half of the new salary of 50000, so the regenerated line uses the salary as it is now and
    // not the one the run was saved with.
    EXPECT_EQ(edit->NMN_DTA1->field("PNB_EMP").asMoney(), M("25000"));
    edit->close();
    settle();
    // The stored line still has the old gross of 15000: regenerating worked on a separate set of
    // rows.
    EXPECT_EQ(line(own(), id, 5).PNB, M("15000"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_CTA WHERE COD_NMN = ?", {id}).toInt(), 10);
    // While a run is being edited its rows stand under a negative COD_NMN. Closing without saving
    // must remove them from all three tables.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN < 0").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN < 0").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_CTA WHERE COD_NMN < 0").toInt(), 0);
}

// The run's print options, after its save (the run form gone) and from the
// run list: "&Aceptar" closes them and the run's preview stays open.
TEST_F(NominaProgram, TheRunsPrintOptionsFollowItsSaveAndThePrintOutlivesThem) {
    InstallReports({"rptNMN2"});
    addEmployee(own(), {.id = 5});
    addParameters(own(), "1", "3", "4");
    start();
    // Origin 2 is the options window opened by the save, origin 1 the one opened from the run
    // list. Each round generates and saves a run of its own.
    for (const int origin : {2, 1}) {
        SCOPED_TRACE(origin == 2 ? "after the save" : "from the list");
        // QPointer turns null when the window is deleted, which is how the checks below see that a
        // form has really gone and not merely been hidden.
        QPointer<TfrmMan_NMN2> form = p->Nomina1Click();
        ASSERT_FALSE(form.isNull());
        data::Dataset& nmn = *p.data->DAT_NMN;
        nmn.setValue("COD_TIP", 2);
        form->cbxTipoNominaClick();
        nmn.setValue("COD_PNM", 4);
        form->cmdRegenerarClick();
        form->cmdAceptarClick();
        settle();
        EXPECT_TRUE(form.isNull()) << "the save closes the run form";
        // The run just saved has the highest key, also in the second round.
        const int id = db().scalar("SELECT MAX(ID_NMN) FROM DAT_NMN").toInt();
        QPointer<TfrmMan_NMN3> options = p->findChild<TfrmMan_NMN3*>();
        ASSERT_FALSE(options.isNull()) << "the save opens the print options";
        EXPECT_EQ(options->COD_ORG, 2);
        EXPECT_EQ(options->windowTitle(), QStringLiteral("Nomina - Imprimir"));
        QPointer<QWidget> list;
        if (origin == 1) {
            // The save opens its options in this round too; they are closed first, so that the
            // window tested is the one from the list.
            options->close();
            settle();
            TfrmMan_NMN* runs = p->Nomina2Click();
            ASSERT_NE(runs, nullptr);
            // Reads the list again so that the run saved a moment ago can be located.
            runs->dataset().requery();
            ASSERT_TRUE(runs->dataset().locate("ID_NMN", id));
            options = runs->cmdImprimirClick();
            ASSERT_FALSE(options.isNull());
            EXPECT_EQ(options->COD_ORG, 1);
            list = runs;
        }
        options->chkDatosGenerales->setChecked(true);
        options->cmdAceptarClick();
        settle();
        EXPECT_TRUE(options.isNull()) << "the options close";
        // list is null in the round after the save, when no run list was opened.
        ExpectOnePreviewOnceGone(list, QStringLiteral("Nomina ID#: %1 ").arg(id));
    }
}

// A run whose pair's account the parameters leave unset is refused by the
// form's save, naming the pair, and nothing is written.
TEST_F(NominaProgram, TheRunFormRefusesAPairWithoutItsAccount) {
    addEmployee(own(), {.id = 5});
    addStandingDeduction(own(), 5, 1, "5");
    addParameters(own(), "1", "3", "4");
    start();
    TfrmMan_NMN2* form = p->Nomina1Click();
    ASSERT_NE(form, nullptr);
    data::Dataset& nmn = *p.data->DAT_NMN;
    nmn.setValue("COD_TIP", 2);
    form->cbxTipoNominaClick();
    nmn.setValue("COD_PNM", 4);
    // Sets the account to 0, which stands for unset, after the form was opened and before the
    // journal is built.
    db().exec("UPDATE DAT_NPMT SET INF1_CTC = 0");
    form->cmdRegenerarClick();
    const QStringList tables{"DAT_NMN", "NMN_DTA", "NMN_CTA", "DAT_DRO", "DRO_CTA"};
    // Taken after regenerating, so the form's working rows are already included and a difference
    // can only come from the save.
    const QStringList before = RowsOfBothDatabases(db(), tables);
    tallora::testing::ExpectUnsetAccount(
        [&] { form->cmdAceptarClick(); },
        "Tiene que especificar las Cuentas de Infotep en los Parametros de Nomina");
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
    // The header row is still a new, unsaved one: the refusal leaves the form open for the user to
    // go on.
    EXPECT_EQ(nmn.state(), data::DatasetState::Insert);
    form->close();
    settle();
}

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// display (Xvfb), the run form of two books and the loan editor.
TEST_F(NominaProgram, Screenshots) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Without the variable the test counts as skipped and not as failed, so ordinary runs need no
    // display.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    setBooks(2);
    addEmployee(bookA(), {.id = 3, .salary = "20000", .paymentForm = 2, .twin = 7});
    addEmployee(bookB(), {.id = 7, .salary = "6000", .paymentForm = 0, .twin = 3});
    addEmployee(bookA(), {.id = 4, .name = QStringLiteral("Pedro"), .salary = "32000", .twin = 8});
    addEmployee(bookB(), {.id = 8, .name = QStringLiteral("Pedro"), .salary = "9000", .twin = 4});
    addStandingDeduction(bookA(), 3, 1, "2");
    addStandingDeduction(bookB(), 7, 2, "200");
    addParameters(own(), "1", "2.87", "3.04");
    addParameters(bookA(), "1", "2.87", "3.04");
    addLoan(bookA(), 4, "3000", 6);
    // The accounts may already exist under these keys; the statement then only updates their
    // names.
    db().exec("INSERT INTO DAT_CTC (ID_CTC, IDN_CTC, NOM_CTC, IDO_CTC) VALUES (1001, 610101, "
              "'Sueldos', '610101'), (1002, 110101, 'Caja General', '110101') ON DUPLICATE KEY "
              "UPDATE NOM_CTC = VALUES(NOM_CTC)");
    start();
    p->resize(1280, 800);
    p->show();
    TfrmMan_NMN2* form = p->Nomina1Click();
    ASSERT_NE(form, nullptr);
    p.data->DAT_NMN->setValue("COD_TIP", 2);
    form->cbxTipoNominaClick();
    p.data->DAT_NMN->setValue("COD_PNM", 4);
    form->cmdRegenerarClick();
    form->resize(1200, 640);
    // The wait runs the event loop, so that layout and painting are finished before the window is
    // grabbed.
    QTest::qWait(400);
    p->grab().save(QDir(folder).filePath("nomina_run_form.png"));
    // The second tab shows the other book, as the picture's file name says.
    form->pgcNomina->setCurrentIndex(1);
    QTest::qWait(200);
    p->grab().save(QDir(folder).filePath("nomina_run_form_book_b.png"));
    form->close();
    settle();
    TfrmMan_PTEM2* loan = p->Prestamos1Click();
    ASSERT_NE(loan, nullptr);
    QTest::qWait(400);
    p->grab().save(QDir(folder).filePath("nomina_loan_editor.png"));
    loan->close();
}

TEST_F(NominaProgram, HandJournalLinesAreCheckedKeptThroughRebuildsAndRemoved) {
    // With this setting book A is the mirror database, so a journal line entered for it has to be
    // stored under the mirror's key of the account.
    setBooks(2);
    addEmployee(bookA(), {.id = 3, .twin = 7});
    addEmployee(bookB(), {.id = 7, .salary = "6000", .twin = 3});
    addParameters(own(), "1", "3", "4");
    addParameters(bookA(), "1", "3", "4");
    // An account with its twin: book A (the mirror here) knows it under another key.
    const int account = AddAccount({.code = 6101, .name = QStringLiteral("Sueldos")});
    // IDC_DOC gives the account's key in the mirror, the one expected in book A's journal.
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {account}).toInt();
    ASSERT_GT(twin, 0);
    start();
    TfrmMan_NMN2* form = p->Nomina1Click();
    ASSERT_NE(form, nullptr);
    p.data->DAT_NMN->setValue("COD_TIP", 2);
    p.data->DAT_NMN->setValue("COD_PNM", 4);
    form->cmdRegenerarClick();
    // The number of generated lines is the base for the later counts: one more with the hand line,
    // the same again after its removal.
    const int automatic = form->NMN_CTA1->recordCount();
    ASSERT_GT(automatic, 0);

    TfrmMan_CNMN2* editor = form->cmdAnadirCuentaClick(Book::A);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Cuentas - Añadir"));
    // The run form is locked while its line editor is open and unlocked once the editor has
    // closed.
    EXPECT_FALSE(form->isEnabled());
    // The account is checked before the amount, so an empty editor reports the account first.
    dialogs.expectError("No ha seleccionado una Cuenta");
    editor->cmdAceptarClick();
    dialogs.verify();
    editor->cbxCuenta->txtCodigo->setText(QStringLiteral("6101"));
    editor->cbxCuenta->cmdBuscarClick();
    dialogs.expectError("No se ha especificado un Monto");
    editor->cmdAceptarClick();
    dialogs.verify();
    // Selecting everything lets the typed 25 replace what the box shows instead of being added to
    // it.
    editor->txtMonto->selectAll();
    QTest::keyClicks(editor->txtMonto, QStringLiteral("25"));
    editor->rbtAcreditarClick();
    editor->cmdAceptarClick();
    settle();
    EXPECT_TRUE(form->isEnabled());
    // Counts the hand lines of this run's working set in book A: AUT_CTA 0 tells them from
    // generated ones, the account is the twin key, and the 25 stands as credit with no debit. The
    // form's DTA_COD is the key its rows are kept under.
    auto handLines = [&] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN = ? AND AUT_CTA = 0 "
                                   "AND COD_CTC = ? AND CR_CTA = 25 AND DR_CTA = 0")
                        .arg(in(bookA(), "NMN_CTA")),
                    {form->DTA_COD, twin})
            .toInt();
    };
    EXPECT_EQ(handLines(), 1);
    form->cmdRegenerarClick();
    EXPECT_EQ(handLines(), 1) << "kept through the rebuild";
    EXPECT_EQ(form->NMN_CTA1->recordCount(), automatic + 1);

    // Modified: the picker shows the own account; removed: gone.
    ASSERT_TRUE(form->NMN_CTA1->locate("AUT_CTA", 0));
    TfrmMan_CNMN2* modify = form->cmdModificarCuentaClick(Book::A);
    ASSERT_NE(modify, nullptr);
    // The row stores the mirror's key, yet the picker must show the own account, so the key is
    // translated back when the line is opened.
    EXPECT_EQ(modify->cbxCuenta->account(), account);
    EXPECT_TRUE(modify->rbtAcreditar->isChecked());
    modify->close();
    settle();
    // Located again, so that the removal acts on the hand line whatever row is current after the
    // editor closed.
    ASSERT_TRUE(form->NMN_CTA1->locate("AUT_CTA", 0));
    form->cmdRemoverCuentaClick(Book::A);
    EXPECT_EQ(handLines(), 0);
    EXPECT_EQ(form->NMN_CTA1->recordCount(), automatic);
    form->close();
    settle();
}

// A save that fails at its last step (book A's entry, in the mirror
// database here) leaves both databases as they were and the form as the user
// had it, its working set whole, so that "&Aceptar" can run again.
TEST_F(NominaProgram, AFailedSaveChangesNothingAndCanRunAgain) {
    setBooks(2);
    addEmployee(bookA(), {.id = 3, .twin = 7});
    addEmployee(bookB(), {.id = 7, .salary = "6000", .twin = 3});
    addParameters(own(), "1", "3", "4");
    addParameters(bookA(), "1", "3", "4");
    addLoan(bookA(), 3, "900", 3);
    const RunHeader h = Header();
    // The charge belongs to the month and period of h. The form below is given the same values, so
    // that the run picks the charge up.
    const int charge = addCharge(bookA(), 3, "400", h.month, h.period);
    start();
    TfrmMan_NMN2* form = p->Nomina1Click();
    ASSERT_NE(form, nullptr);
    data::Dataset& nmn = *p.data->DAT_NMN;
    nmn.setValue("PAN_NMN", h.year);
    nmn.setValue("COD_MES", h.month);
    nmn.setValue("FCH_NMN", h.date);
    nmn.setValue("COD_TIP", 2);
    nmn.setValue("COD_PNM", h.period);
    form->cmdRegenerarClick();
    const QStringList tables{"DAT_NMN", "NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA",
                             "DAT_DRO", "DRO_CTA", "DAT_PTEM", "PTEM_NMN"};
    // Taken with the working rows in place: after the failure those must still be there, and
    // nothing else may have been added.
    const QStringList before = RowsOfBothDatabases(db(), tables);

    // The name includes the database, so the hook meets the insert of book A's entry and not the
    // one in the own database.
    const QString entryTable = in(bookA(), "DAT_DRO");
    bool failed = false;
    Connection& program = p->connection();
    // Throws once, at the first matching insert. The flag lets later statements through and proves
    // afterwards that the failure really happened; without it the test could pass without testing
    // anything. The lambda refers to local variables, so the hook must be removed before they go.
    program.setStatementHook([&](const QString& sql) {
        if (!failed && sql.contains(QStringLiteral("INSERT INTO ") + entryTable)) {
            failed = true;
            throw data::DataError(QStringLiteral("Falla de prueba"));
        }
    });
    EXPECT_THROW(form->cmdAceptarClick(), data::DataError);
    program.setStatementHook({});
    ASSERT_TRUE(failed);
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
    EXPECT_EQ(nmn.state(), data::DatasetState::Insert);
    // The charge is not marked as taken by a run, so the next attempt can include it.
    EXPECT_EQ(pendingRun(bookA(), charge), 0);

    // The same form is accepted again without regenerating, which works only if its working rows
    // survived the failure.
    form->cmdAceptarClick();
    settle();
    const int id = db().scalar("SELECT MAX(ID_NMN) FROM DAT_NMN").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    // One instalment of the loan: 900 in 3 parts is 300.
    EXPECT_EQ(line(bookA(), id, 3).PRE, M("300"));
    EXPECT_GT(entryOf(id, "COD_DRO"), 0);
    // The saved run's form closed: its working set became the run, nothing of
    // it is left under the temporary key in either database.
    for (const QString& database : {own(), mirror()})
        for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA", "NMN_DTA3"})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN < 0")
                                      .arg(in(database, table)))
                          .toInt(),
                      0)
                << database.toStdString() << "." << table;
    // The table of working sets must not keep an entry for the saved run's temporary key either.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TWS WHERE COD_TMP < 0").toInt(), 0);
}

TEST_F(NominaProgram, ALoanSaveWhoseCopyFailsKeepsTheForm) {
    addEmployee(own(), {.id = 5, .twin = 15});
    addEmployee(mirror(), {.id = 15, .twin = 5});
    // With the switches on and a twin employee present, saving the loan also writes a copy to the
    // mirror, and that is the step made to fail.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    start();
    p.data->DAT_EMP->requery();
    TfrmMan_PTEM2* editor = p->Prestamos1Click();
    ASSERT_NE(editor, nullptr);
    p.data->DAT_PTEM->setValue("VAL_PTEM", M("500"));
    p.data->DAT_PTEM->setValue("COD_EMP", 5);
    p.data->DAT_PTEM->setValue("CNT_PTEM", 2);
    // The helper is given the editor and the table to watch; the loan must be filled in completely
    // before this, or the save would stop at the form's own checks.
    ExpectMirrorFailureKeepsForm(editor, {"DAT_PTEM"});
    editor->close();
}

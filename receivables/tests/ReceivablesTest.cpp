// The receivables program: start-up (alone and from the launcher), its
// datasets, menus by rights and at the action, the book-2 frame, change of
// user, the customer lookup and the customer list report.

#include "common/Program.h"
#include "common/SIS_TKN.h"
#include "data/Dataset.h"
#include "receivables/CPC_MCLT.h"
#include "receivables/CPC_MCLT2.h"
#include "receivables/tests/ReceivablesProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/customers/CNS_CCLT.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QMdiArea>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Clears users, rights, customers and sessions before each test. The DAT_PMT row is kept, and only
// its CON_PMT is put back to 1.
class ReceivablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "DAT_CLT", "CLT_DTA", "DAT_SES", "DAT_TKN"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        // The empty handler is in place before a test starts a program, and TearDown replaces it
        // with {} so the lambda does not outlast the test.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // Repeated from SetUp because BookTwoFramesTheTitle leaves a 2 here; TearDown also runs
        // when an ASSERT ends a test early.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        // No event loop runs between tests, so windows closed with a deferred delete would
        // otherwise live on into the next one.
        Settle();
    }
    // Made anew for each test. An expected dialog is queued before the call that raises it, and
    // verify() follows that call.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ReceivablesTest, StartsWithItsDatasetsInOrder) {
    auto p = StartReceivables();
    EXPECT_EQ(p->windowTitle(), "Clientes");
    EXPECT_EQ(p->lastTopIndex(), 6);
    QStringList opened;
    // A dataset without a table name is listed as QUERY, and names are compared in upper case. The
    // comparison covers order as well as content, so a dataset added to or moved in the opening
    // sequence changes this list too.
    for (const data::Dataset* d : p.data->openedDatasets())
        opened << (d->tableName().isEmpty() ? QStringLiteral("QUERY") : d->tableName().toUpper());
    EXPECT_EQ(opened, QStringList({"DAT_CMP", "CTC_TIP", "CTC_CSE", "DAT_CTC", "QUERY",
                                   "QUERY",   "DAT_CND", "DAT_MND", "EST_BLN", "IMP_TIP",
                                   "DAT_CBN", "DAT_BAN", "NCF_CTL", "NCF_TIP", "CLT_PRC",
                                   "DAT_CLT", "QUERY",   "QUERY",   "CLT_DTA", "CLT_BIC",
                                   "DAT_VND", "DAT_REC", "DAT_RPD", "DAT_TPG", "DAT_DVC"}));
    // Only the customer fiscal types, and no chart root.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NCF_TIP WHERE ID_TNCF <= 5").toInt(),
              p.data->NCF_TIP2->recordCount());
    // Both counts come from running the condition in SQL, not from fixed numbers, so they hold for
    // whatever rows the installation has.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CTC WHERE ID_CTC > 0").toInt(),
              p.data->DAT_CTC->recordCount());
    // The timer has its interval of 10000 ms, ten seconds, but is not started.
    EXPECT_FALSE(p->tmrCuentasporC2.isActive()) << "receivables polls nothing";
    EXPECT_EQ(p->tmrCuentasporC2.interval(), 10000);
    EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled()) << "no session yet";
    EXPECT_FALSE(p->PagosDVC1->isVisible());
    EXPECT_FALSE(p->PagosDVC2->isVisible());
    EXPECT_EQ(p->Listado1->shortcut(), QKeySequence(Qt::Key_F11));
}

// The menus each combination of rights enables, the refusal without access and
// the session's log rows.
TEST_F(ReceivablesTest, MenusFollowRights) {
    // CCAC_EST is in each case because it admits the user to the module. CCMT_EST turns on both
    // entries and maintenance, CCCN_EST queries and CCRT_EST reports; with CCAC_EST alone, as for
    // SOLO, those four menus stay off.
    const struct Case {
        const char* user;
        QStringList rights;
        bool entries, maintenance, queries, reports;
    } cases[] = {
        {"CONSULTA", {"CCAC_EST", "CCCN_EST"}, false, false, true, false},
        {"SOLO", {"CCAC_EST"}, false, false, false, false},
        {"MANT", {"CCAC_EST", "CCMT_EST"}, true, true, false, false},
        {"REPO", {"CCAC_EST", "CCRT_EST"}, false, false, false, true},
        {"TODO", {"CCAC_EST", "CCMT_EST", "CCCN_EST", "CCRT_EST"}, true, true, true, true},
    };
    for (const Case& c : cases)
        AddUser({.login = c.user, .group = 3, .rights = c.rights});
    // This user holds working rights but CPAC_EST in place of CCAC_EST, so the refusal below shows
    // that maintenance and queries rights do not admit anyone by themselves.
    AddUser({.login = "NADA", .group = 3, .rights = {"CPAC_EST", "CCMT_EST", "CCCN_EST"}});
    auto p = StartReceivables();
    for (const Case& c : cases) {
        // One program serves all the cases. The first round has no session to leave; later rounds
        // end the previous user's, and the log count at the end relies on that.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Entradas1->menuAction()->isEnabled(), c.entries) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.queries) << c.user;
        EXPECT_EQ(p->Listado1->isEnabled(), c.queries) << c.user << ": F11 with its menu";
        EXPECT_EQ(p->Reportes1->menuAction()->isEnabled(), c.reports) << c.user;
        EXPECT_TRUE(p->MensajeriaInterna1->menuAction()->isEnabled()) << c.user;
        EXPECT_TRUE(p->Usuarios1->menuAction()->isEnabled()) << c.user;
        EXPECT_TRUE(p->Salir1->isEnabled()) << c.user;
    }
    p->CambiardeUsuario1Click();
    EXPECT_FALSE(p->tmrMensajeria.isActive()) << "change of user stops the message timer";
    // Queued before the login because the refusal is shown inside that call.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Clientes");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT ACC_BTR FROM USR_BTR LIMIT 1").toString(),
              "Inicio de Sesion en, Clientes");
    // Five cases give five ended sessions: four changes of user inside the loop and one after it.
    // The refused login of NADA must not add a sixth.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = 'Sesion Terminada en, "
                          "Clientes'")
                  .toInt(),
              int(std::size(cases)));
}

TEST_F(ReceivablesTest, RightsAreReadAgainAtTheAction) {
    // The user holds both rights named in the pairs below; a pair with a third right would need it
    // added here.
    AddUser({.login = "DERECHOS", .group = 3, .rights = {"CCAC_EST", "CCMT_EST", "CCCN_EST"}});
    auto p = StartReceivables();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Each item is paired with the right its action needs. The two ListadoDVC items go with
    // maintenance, and only Listado1 with queries.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Clientes1, "CCMT_EST"},
                                 {p->RecibodeIngreso2, "CCMT_EST"},
                                 {p->CuentasporCobrar2, "CCMT_EST"},
                                 {p->BalancesIniciales1, "CCMT_EST"},
                                 {p->Listado1, "CCCN_EST"},
                                 {p->DecuentosCuentasporCobrar2, "CCMT_EST"},
                                 {p->ListadoDVC1, "CCMT_EST"},
                                 {p->ListadoDVC2, "CCMT_EST"}});
}

// F11 is the lookup's shortcut: without the queries right it opens nothing,
// though the menu's shortcut would still fire if its item were on.
TEST_F(ReceivablesTest, F11OpensTheLookupOnlyWithTheQueriesRight) {
    AddCustomer({.name = "Ana Diaz"});
    AddCustomer({.name = "Luis Perez"});
    AddUser({.login = "MANT", .group = 3, .rights = {"CCAC_EST", "CCMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"CCAC_EST", "CCCN_EST"}});
    auto p = StartReceivables();
    p.login("MANT", UserPassword);
    EXPECT_FALSE(p->Listado1->isEnabled());
    // Calling the handler directly goes past the disabled item, so this shows that the handler
    // itself refuses, returning null and opening no window.
    EXPECT_EQ(p->Listado1Click(), nullptr);
    EXPECT_EQ(OpenChildWindows(*p), 0);
    p->CambiardeUsuario1Click();
    p.login("CONS", UserPassword);
    auto* lookup = qobject_cast<customers::TfrmCon_CLT*>(p->Listado1Click());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->windowTitle(), "Consulta - Clientes");
    EXPECT_EQ(lookup->cbxBuscarpor->currentText(), "Todos");
    EXPECT_EQ(lookup->results().recordCount(), 2) << "every customer listed";
    // The lookup reads over the program's own connection and does not open a second one.
    EXPECT_EQ(&lookup->results().connection(), &p->connection());
    EXPECT_FALSE(p->Listado1->isEnabled()) << "open once";
    // While the lookup is open, a further click hands back the same window instead of making
    // another.
    EXPECT_EQ(p->Listado1Click(), lookup);
    // After change of user the item is a dead key until a session allows it.
    p->CambiardeUsuario1Click();
    // The lookup closed by the change of user is destroyed first, so the click below cannot be
    // answered with the old window.
    Settle();
    EXPECT_EQ(p->Listado1Click(), nullptr);
    // Run again before the search, since findChild would still find a window that is only waiting
    // for its deletion.
    Settle();
    EXPECT_EQ(p->mdiArea()->findChild<customers::TfrmCon_CLT*>(), nullptr);
}

TEST_F(ReceivablesTest, BookTwoFramesTheTitle) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The title belongs to the application and outlives the program started here, so it is kept
    // and put back once the inner block has ended that program.
    const QString title = ui::Application::title();
    {
        auto p = StartReceivables();
        EXPECT_EQ(p->windowTitle(), "-Clientes-");
        EXPECT_EQ(p->CON_PMT, 2);
    }
    ui::Application::setTitle(title);
}

// The launcher's token opens the session once; the same token again finds the login form.
TEST_F(ReceivablesTest, LauncherTokenOpensTheSessionOnce) {
    const int luis = AddUser({.login = "LUIS", .rights = {"CCAC_EST", "CCMT_EST"}});
    // The token is issued for one launcher session and one user, so the session is opened first.
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    for (bool first : {true, false}) {
        // The token travels in the environment and the user's id as the third argument; both must
        // be set before the program starts.
        qputenv(HandOverVariable, token.toLatin1());
        auto p = ReceivablesProgram::start({"Clientes", "1", QString::number(luis)});
        // The loop value is also the expected result: the first round has a session, no login form
        // and maintenance on, the second the reverse.
        EXPECT_EQ(p->sessionOpen(), first);
        EXPECT_EQ(bool(p->loginForm), !first);
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), first);
        p.stop();
        // Removed so that the last start below runs without a token and has to ask for a login.
        qunsetenv(HandOverVariable);
    }
    auto alone = StartReceivables();
    EXPECT_FALSE(alone->sessionOpen());
    EXPECT_TRUE(alone->loginForm);
}

// Change of user with a customer being written: nothing of it is saved, and
// its products' working set goes too.
TEST_F(ReceivablesTest, ChangeOfUserWithACustomerEditorOpenSavesNothing) {
    const int customer = AddCustomer({.name = "Ana Diaz"});
    auto p = StartReceivables();
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_CLT* list = p->Clientes1Click();
    ASSERT_NE(list, nullptr);
    TfrmMan_CLT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    // The new name is only set in the dataset, not posted, so the change of user has to drop a
    // pending edit.
    p.data->DAT_CLT->setValue("NOM_CLT", "OTRO NOMBRE");
    editor->cmdAnadirClick();
    p.data->CLT_DTA->setValue("CTD_ATR", 2);
    // This row is posted and so really is in the database. Cancelling the edit would not remove
    // it; it has to be deleted, which the count of 0 below checks.
    p.data->CLT_DTA->post();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CLT_DTA").toInt(), 1) << "the working set";
    p->CambiardeUsuario1Click();
    Settle();
    EXPECT_EQ(p->mdiArea()->findChild<TfrmMan_CLT2*>(), nullptr);
    EXPECT_EQ(p->mdiArea()->findChild<TfrmMan_CLT*>(), nullptr);
    EXPECT_FALSE(p.data->DAT_CLT->isEditing());
    EXPECT_EQ(db().scalar("SELECT NOM_CLT FROM DAT_CLT WHERE ID_CLT = ?", {customer}).toString(),
              "Ana Diaz");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CLT_DTA").toInt(), 0);
    EXPECT_TRUE(p->loginForm);
}

TEST_F(ReceivablesTest, CustomerListReportRendersLikeItsReference) {
    InstallReports({"rptLCLT"});
    // SetUp does not clear this table, so its rows go first and the rendered text can depend only
    // on the company inserted here.
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Ejemplo', '101000001')");
    // Ids and values are fixed so the text comes out the same on each run. The second customer has
    // no telephone or mail, which covers blank columns.
    db().exec("INSERT INTO DAT_CLT (ID_CLT, NOM_CLT, DCL_CLT, NCTP_CLT, TL1_CLT, EML_CLT) VALUES "
              "(3, 'ANA DIAZ', '00100000011', 1, '(809)555-0101', 'ANA@CORREO.DO'), "
              "(4, 'SEGUROS DEL CARIBE', '101000033', 2, '', '')");
    auto p = StartReceivables();
    const QString text = report::renderText(p->customerListReport()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptLCLT.txt")));
}

} // namespace

// The human-resources program: its menus by rights, the book-2 frame, the
// launcher's hand-over, and a new application from "&Generar".

#include "common/SIS_TKN.h"
#include "hr/RHM_MSLI2.h"
#include "hr/tests/HrProgram.h"
#include "testing/RightsAtTheAction.h"
#include "ui/Application.h"

#include <QDate>
#include <QMenu>

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

using ProgramTest = HrTest;

// Checks the fixed parts of the main window first, then signs in four users of the same group
// whose rights differ, so that a difference between them comes from the rights.
TEST_F(ProgramTest, MenusFollowRightsAndTheHiddenItemsStayHidden) {
    EXPECT_EQ(p->windowTitle(), "Recursos Humanos");
    EXPECT_EQ(p->lastTopIndex(), 6);
    EXPECT_TRUE(p->Reportes1->actions().isEmpty());
    EXPECT_FALSE(p->SalidaSLI->isVisible());
    EXPECT_FALSE(p->Eventualidades1->isVisible());

    // RHAC_EST is given to all four, since each has to get a session open; SOLO has nothing else,
    // which shows that this right alone enables none of the menus checked.
    AddUser({.login = "SOLO", .group = 3, .rights = {"RHAC_EST"}});
    AddUser({.login = "MANT", .group = 3, .rights = {"RHAC_EST", "RHMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"RHAC_EST", "RHCN_EST"}});
    AddUser({.login = "REPO", .group = 3, .rights = {"RHAC_EST", "RHRT_EST"}});
    // The three flags are the expected state of Generar, Mantenimiento and Reportes. Generar goes
    // with RHMT_EST, so MANT has the first two flags set, while REPO has only the third.
    const struct Case {
        const char* user;
        bool generate, maintenance, reports;
    } cases[] = {
        {"SOLO", false, false, false},
        {"MANT", true, true, false},
        {"CONS", false, false, false},
        {"REPO", false, false, true},
    };
    for (const Case& c : cases) {
        // Ends the running session first; the login on the next lines then belongs to the new
        // user.
        p->CambiardeUsuario1Click();
        settle();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.generate) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        // Consultas stays hidden for all four, even for CONS, who holds RHCN_EST.
        EXPECT_FALSE(p->Consultas1->menuAction()->isVisible()) << c.user;
        EXPECT_EQ(p->Reportes1->menuAction()->isEnabled(), c.reports) << c.user;
        // Without the maintenance right nothing opens, whatever the menu shows.
        EXPECT_EQ(p->ListaEMPClick() != nullptr, c.maintenance) << c.user;
        // The handlers are called directly, past the disabled menu, to prove that they check the
        // right themselves and return null without it.
        EXPECT_EQ(p->Contratacion1Click() != nullptr, c.generate) << c.user;
        EXPECT_EQ(p->AdmdeFondosdePensionesAFP1Click() != nullptr, c.maintenance) << c.user;
        settle();
    }
    // Opening the windows must not leave an application row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_SLI"), 0);
}

// Starts with the right granted and hands the main window to shared checks, which need a session
// that is already open.
TEST_F(ProgramTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"RHAC_EST", "RHMT_EST"}});
    p->CambiardeUsuario1Click();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Each menu action is paired with the right it must ask for when used. A new menu item that
    // needs a right belongs in this list too.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->ListaEMP, "RHMT_EST"},
                                 {p->SolicitudesdeEmpleo1, "RHMT_EST"},
                                 {p->SolicitudesdeEmpleo2, "RHMT_EST"},
                                 {p->Departamentos1, "RHMT_EST"},
                                 {p->AdmdeFondosdePensionesAFP1, "RHMT_EST"},
                                 {p->AdmdeRiesgosdeSaludARS1, "RHMT_EST"},
                                 {p->Contratacion1, "RHMT_EST"}});
}

TEST_F(ProgramTest, BookTwoFramesTheTitle) {
    // The fixture's program is stopped before the parameter row changes, so that the one started
    // below reads book 2 as it starts.
    p.stop();
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The application title is shared by the whole process, so it is kept here and put back after
    // the second program has gone.
    const QString title = ui::Application::title();
    {
        // The inner block ends this program before the title and the parameter row are restored.
        auto two = StartHr();
        EXPECT_EQ(two->windowTitle(), "-Recursos Humanos-");
    }
    ui::Application::setTitle(title);
    // Back to book 1, which the other tests start from.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
}

TEST_F(ProgramTest, LauncherHandOverOpensTheSessionAtOnce) {
    p.stop();
    const int luis = AddUser({.login = "LUIS", .rights = {"RHAC_EST", "RHMT_EST"}});
    // The token is issued for a launcher session of the same user whose id is passed on the
    // command line below.
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    // The token travels in the environment, not among the arguments, so it must be set before the
    // program starts.
    qputenv(HandOverVariable, token.toLatin1());
    auto handed = StartHr({"PERSONAL", "1", QString::number(luis)});
    // Cleared at once, so that the second start further down finds no token.
    qunsetenv(HandOverVariable);
    EXPECT_TRUE(handed->sessionOpen());
    EXPECT_EQ(handed->IDU_Act, luis);
    EXPECT_TRUE(handed->Mantenimiento1->menuAction()->isEnabled());
    // The first program is stopped before another one is started in the same process.
    handed.stop();
    // An id that matches no user: the login form.
    auto alone = StartHr({"PERSONAL", "1", "999999"});
    EXPECT_FALSE(alone->sessionOpen());
    EXPECT_TRUE(alone->loginForm);
}

// A new application shows today and the zero birth date; cancelled, it leaves nothing.
TEST_F(ProgramTest, NewApplicationStartsInProcessAndCancelledLeavesNothing) {
    TfrmMan_SLI2* editor = p->SolicitudesdeEmpleo1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Solicitudes de Empleo - Creacion");
    // The menu item stays disabled while its editor is open, and is enabled again once that has
    // closed.
    EXPECT_FALSE(p->SolicitudesdeEmpleo1->isEnabled());
    data::Dataset& sli = *p.data->DAT_SLI;
    EXPECT_EQ(sli.field("FCH_SLI").asDate(), QDate::currentDate());
    // 1899-12-30 is day zero of the date type used by Delphi and OLE, and stands here for a birth
    // date not yet given.
    EXPECT_EQ(sli.field("FCHN_SLI").asDate(), QDate(1899, 12, 30));
    EXPECT_EQ(sli.field("EST_SLI").asString(), "PR");
    // Opens a line in SLI_DTA3, the table the next statements fill.
    editor->cmdAnadirClick(2);
    sli.setValue("NOM_SLI", "Ana");
    p.data->SLI_DTA3->setValue("NTS_SLI", "Buen trabajador");
    // The line is posted before the editor closes, so cancelling has to deal with a finished line
    // as well as with the unsaved application.
    p.data->SLI_DTA3->post();
    editor->close();
    settle();
    EXPECT_TRUE(p->SolicitudesdeEmpleo1->isEnabled());
    // Both tables are counted, since a line left without its application would not show in the
    // first count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_SLI"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SLI_DTA3"), 0);
}

} // namespace

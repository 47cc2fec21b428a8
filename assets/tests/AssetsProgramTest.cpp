// The program's shell: its menus and rights, checked again at each action; the
// new run from "&Generar"; the change flags raised by saves of assets,
// brackets and runs.

#include "assets/tests/AssetsProgram.h"
#include "assets/CDA_CACT.h"
#include "assets/CDA_MACT.h"
#include "assets/CDA_MACT2.h"
#include "assets/CDA_MADA2.h"
#include "assets/CDA_MDTDD2.h"
#include "assets/CDA_MTDD.h"
#include "assets/CDA_MTDD2.h"
#include "common/SIS_TKN.h"
#include "testing/RightsAtTheAction.h"

#include <QMdiArea>
#include <QMenu>

using namespace assets_test;
using namespace tallora;
using namespace tallora::testing;

namespace {

// Leaves starting the program to the tests: each adds its users first, starts its own program and
// stops it at the end. The tables are emptied before each test and not after it, so a failed test
// leaves its rows to be looked at.
class AssetsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAssets();
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        // Windows closed with deleteLater() go only when a deferred-delete event reaches them, and
        // no event loop runs between tests. Sending the events by hand keeps such a window from
        // living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedDialogs dialogs;
};

// CAAC_EST lets a user into the program, CAMT_EST opens the maintenance side and CACN_EST the
// queries. MANT and CONS each hold the first and one of the others, so each menu is seen both
// enabled and disabled. NADA holds both of the others but not CAAC_EST, and so gets no session at
// all.
TEST_F(AssetsProgramTest, MenusFollowTheRights) {
    AddUser({.login = "MANT", .group = 3, .rights = {"CAAC_EST", "CAMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"CAAC_EST", "CACN_EST"}});
    AddUser({.login = "NADA", .group = 3, .rights = {"CDAC_EST", "CAMT_EST", "CACN_EST"}});
    auto p = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
    EXPECT_EQ(p->windowTitle(), "Control de Activos");
    EXPECT_FALSE(p->Generar1->menuAction()->isEnabled()) << "no session yet";
    EXPECT_FALSE(p->tmrPATRIMONIO2.isActive());
    const struct Case {
        const char* user;
        bool maintenance, queries;
    } cases[] = {{"MANT", true, false}, {"CONS", false, true}};
    for (const Case& c : cases) {
        // The first user finds no session open; the second has to close MANT's before logging in.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.queries) << c.user;
        // Refused at the action too, whatever the menus show.
        EXPECT_EQ(p->Depreciaciones1Click() != nullptr, c.maintenance) << c.user;
        CloseChildWindows(*p);
        EXPECT_EQ(p->ActivosFijos1Click() != nullptr, c.maintenance) << c.user;
        EXPECT_EQ(p->Depreciaciones2Click() != nullptr, c.maintenance) << c.user;
        EXPECT_EQ(p->TabladeDepreciaciones1Click() != nullptr, c.maintenance) << c.user;
        EXPECT_EQ(p->ActivosFijos2Click() != nullptr, c.queries) << c.user;
        // Nothing may stay open for the next user, and the count of 0 child windows after the loop
        // relies on this too.
        CloseChildWindows(*p);
    }
    // "&Consultas" > "&Depreciaciones" opens nothing.
    p->Depreciaciones3->trigger();
    EXPECT_EQ(OpenChildWindows(*p), 0);

    p->CambiardeUsuario1Click();
    // Scripted before the login, because the message comes up while login() is still running.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Control de Activos");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
    // SetUp emptied the log, so the row read here was written by one of this test's own sessions.
    EXPECT_EQ(db().scalar("SELECT ACC_BTR FROM USR_BTR LIMIT 1").toString(),
              "Inicio de Sesion en, Control de Activos");
    p.stop();
}

// The user starts with all three rights, so each action is allowed until its right is taken away.
// Each pair below names a menu action and the right it needs; a menu action added to the program
// needs its pair here.
TEST_F(AssetsProgramTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"CAAC_EST", "CAMT_EST", "CACN_EST"}});
    auto p = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Depreciaciones1, "CAMT_EST"},
                                 {p->ActivosFijos1, "CAMT_EST"},
                                 {p->TabladeDepreciaciones1, "CAMT_EST"},
                                 {p->Depreciaciones2, "CAMT_EST"},
                                 {p->ActivosFijos2, "CACN_EST"}});
    p.stop();
}

// INTEGRADOR's "Control de Activos" starts the program with "1" and the user's id.
TEST_F(AssetsProgramTest, TheLaunchersHandOverOpensTheSessionAtOnce) {
    const int luis = AddUser({.login = "LUIS", .rights = {"CAAC_EST", "CACN_EST"}});
    // The arguments carry only the "1" and the user's id; the token travels in the environment. It
    // must be set before start(), which reads it, and is removed right after so that no later
    // program started by this process finds it.
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    qputenv(HandOverVariable, token.toLatin1());
    auto p = AssetsProgram::start({"PATRIMONIO", "1", QString::number(luis)});
    qunsetenv(HandOverVariable);
    EXPECT_TRUE(p->sessionOpen());
    EXPECT_EQ(p->IDU_Act, luis);
    EXPECT_FALSE(p->loginForm);
    EXPECT_TRUE(p->Consultas1->menuAction()->isEnabled());
    // LUIS holds CACN_EST but not CAMT_EST: a session handed over follows the user's rights just
    // as a typed login does.
    EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled());
    p.stop();
}

// Empties the tables before the base starts the program and logs ADMIN in, so the program never
// opens on rows left by another test.
class AssetsShellTest : public WithAssets<::testing::Test> {
protected:
    void SetUp() override {
        ClearAssets();
        WithAssets::SetUp();
    }
};

// A run takes its lines from the active assets, and the only asset here is "IC", so the run opens
// with none. Accepting it is refused and leaves the window open, which is why the test can still
// cancel it.
TEST_F(AssetsShellTest, ANewRunWithNoActiveAssetHasNoLinesAndIsRefused) {
    AddAsset({.name = "Fuera de servicio", .state = "IC"});
    TfrmMan_ADA2* run = p->Depreciaciones1Click();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->windowTitle(), "Depreciaciones - Creacion");
    EXPECT_FALSE(p->Depreciaciones1->isEnabled()) << "one run at a time";
    EXPECT_EQ(p.data->ADA_DTA->recordCount(), 0);
    dialogs.expectError("No se han Detallado Activos para Registrar");
    run->cmdAceptarClick();
    dialogs.verify();
    run->cmdCancelarClick();
    // Lets the cancelled window be deleted before the menu is looked at; the action is enabled
    // again once the run is gone.
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_ADA").toInt(), 0);
    // Counts the rows whatever their COD_ADA, so lines left behind by a run that was never stored
    // would show here as well.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADA_DTA").toInt(), 0);
    EXPECT_TRUE(p->Depreciaciones1->isEnabled());
}

// Each save must raise both flags, DAT_ACT and ACT_DTA, in a row of DAT_SMOD that the test itself
// adds. flags() joins the two columns, so "11" means both are raised; lower() sets them back to 0
// before the next save, or the earlier save's flags would pass for the new one's.
TEST_F(AssetsShellTest, SavesOfAssetsBracketsAndRunsRaiseTheFlags) {
    const int account = AddAccount({.code = 6105});
    db().exec("UPDATE DAT_PMT SET ADA_CTC = ?", {account});
    db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
    auto flags = [] {
        return db()
            .scalar("SELECT CONCAT(DAT_ACT, ACT_DTA) FROM DAT_SMOD WHERE ID_SMOD = 77")
            .toString();
    };
    auto lower = [] { db().exec("UPDATE DAT_SMOD SET DAT_ACT = 0, ACT_DTA = 0"); };

    TfrmMan_ACT* assets = p->ActivosFijos1Click();
    TfrmMan_ACT2* asset = assets->cmdAgregarClick();
    p.data->DAT_ACT->setValue("DSC_ACT", QStringLiteral("Elevador"));
    p.data->DAT_ACT->setValue("VAL_ACT", money("500.00"));
    p.data->DAT_ACT->setValue("COD_CTC", account);
    asset->cmdAceptarClick();
    settle();
    EXPECT_EQ(flags(), "11") << "asset";

    lower();
    // The editor opens on the class the dataset stands on, so the class is chosen first.
    p.data->ACT_CLS->locate("ID_CLS", 1);
    TfrmMan_TDD2* table = p->TabladeDepreciaciones1Click()->cmdEditarClick();
    ASSERT_NE(table, nullptr);
    table->cmdAnadirClick();
    // The bracket's editor is looked up among the MDI area's children, as the click's result is
    // not kept.
    auto* bracket = p->mdiArea()->findChild<TfrmMan_DTDD2*>();
    p.data->TDD_DTA->setValue("HTA_TDD", 12);
    p.data->TDD_DTA->setValue("PDD_TDD", 10.0);
    bracket->cmdAceptarClick();
    lower(); // only the table's acceptance counts
    table->cmdAceptarClick();
    settle();
    EXPECT_EQ(flags(), "11") << "brackets";

    lower();
    TfrmMan_ADA2* run = p->Depreciaciones1Click();
    run->cmdAceptarClick();
    settle();
    // Shows that the run was really stored, so the flags checked next come from a save and not
    // from a refused one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_ADA").toInt(), 1);
    EXPECT_EQ(flags(), "11") << "run";
}

} // namespace

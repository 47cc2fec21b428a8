// The inventory program: start-up (alone and from the launcher), menus by
// rights, the book-2 frame, the inventory schema and the article list report.

#include "common/Program.h"
#include "common/SIS_TKN.h"
#include "data/Transaction.h"
#include "inventory/tests/InventoryProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Drives the inventory program through its own windows and menu actions against one shared test
// installation, whose connection db() returns, and checks the outcome on the form, in the datasets
// or in the tables. A test first prepares rows, files or expected dialogs, then starts the program
// and, where rights matter, logs a user in. That order counts, because start-up and login act on
// what is already there. The database, the application title and the environment outlive a single
// test, so the fixture or the test itself puts back what it changed.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Holds what the tests share: a known state before each one and the restoring of process-wide
// settings after it. GoogleTest builds a new fixture object per test, so dialogs starts without
// expectations left by an earlier test.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying these tables lets a test insert fixed keys such as ID_ATR 1 and read log rows
        // that can only be its own. Tables that ship with rows, such as ATR_CSA, are not in the
        // list, and the schema test reads them.
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "DAT_ATR", "DAT_UND", "DAT_FAM"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        // An empty handler stands in for the program's end, so a start that fails leaves the test
        // process running and its status can be checked.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // Book 1 is restored here as well as in SetUp, so a test that switches to book 2 does not
        // pass it on to tests outside this fixture.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        // Objects given to deleteLater() are normally destroyed by a running event loop.
        // Delivering the DeferredDelete events by hand destroys them now, before the next test
        // begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedDialogs dialogs;
};

TEST_F(InventoryTest, StartsWithItsDatasetsInOrder) {
    auto p = StartInventory();
    EXPECT_EQ(p->windowTitle(), "Inventario");
    EXPECT_EQ(p->lastTopIndex(), 7);
    EXPECT_EQ(p->MOD_SPT, 0);
    EXPECT_FALSE(p->tmrInventario2.isActive()) << "inventory polls nothing";
    const auto& opened = p.data->openedDatasets();
    // An assertion rather than an expectation: the indexed reads below would run past the end of a
    // shorter list.
    ASSERT_EQ(opened.size(), 33u);
    // The comparisons are by address, so they check that the very dataset object held by data was
    // opened at that position, not just one for the same table.
    EXPECT_EQ(opened.front(), p.data->DAT_VHC2.get());
    EXPECT_EQ(opened[1], p.data->DAT_ALM.get());
    EXPECT_EQ(opened[15], p.data->DAT_ATR.get());
    EXPECT_EQ(opened.back(), p.data->DAT_PSC.get());
    for (const auto* ds : opened)
        EXPECT_TRUE(ds->isOpen());
    EXPECT_EQ(p.data->ATR_CSA->recordCount(), 4);
    // The scale settings: a device path and a rate above 16 bits.
    EXPECT_EQ(p.data->DAT_LPM.value("PRT1_PMT").toString(), "/dev/ttyUSB0");
    QSqlQuery rates(p.data->SIS_BD_LPM->handle());
    // exec() and next() are joined because value(0) is only valid once the query is positioned on
    // a row.
    ASSERT_TRUE(rates.exec("SELECT MAX(DSC_BPS) FROM PMT_BPS") && rates.next());
    // 115200 does not fit in an unsigned 16-bit field, whose limit is 65535, so a narrower column
    // would fail here.
    EXPECT_EQ(rates.value(0).toInt(), 115200);
    // A QMenu is switched on and off through its menuAction(), which is the entry shown in the
    // menu bar.
    EXPECT_FALSE(p->Generar1->menuAction()->isEnabled()) << "no session yet";
}

// Each case: the user's rights and what the menus then allow.
TEST_F(InventoryTest, MenusFollowRights) {
    auto p = StartInventory();
    // The flags are filled by position, in the order declared here, so a new one must be added at
    // the same place in every row. In the MATE row, for example, the fourth, sixth, seventh and
    // eighth are true: salidas, retornos, mantenimiento and mantSalidas.
    const struct Case {
        const char* user;
        QStringList rights;
        bool generar, entradas, especiales, salidas, pinturas, retornos, mantenimiento, mantSalidas,
            consultas, reportes;
    } cases[] = {
        {"SOLO",
         {"INAC_EST"},
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        // Entries off, generation on: the top item is enabled, every entry item is not.
        {"GENE",
         {"INAC_EST", "INGR_EST"},
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        {"ENTR",
         {"INAC_EST", "INGR_EST", "INEN_EST"},
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        // Exits without either handling right: no material or paint exits.
        {"SALI",
         {"INAC_EST", "INGR_EST", "INSL_EST", "INMT_EST"},
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         false},
        {"PINT",
         {"INAC_EST", "INGR_EST", "INSL_EST", "MAPT_EST", "INMT_EST"},
         true,
         false,
         false,
         false,
         true,
         false,
         true,
         false,
         false,
         false},
        {"MATE",
         {"INAC_EST", "INGR_EST", "INSL_EST", "MAMT_EST", "INMT_EST"},
         true,
         false,
         false,
         true,
         false,
         true,
         true,
         true,
         false,
         false},
        {"CONS",
         {"INAC_EST", "INCN_EST", "INRT_EST"},
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        AddUser({.login = c.user, .group = 3, .rights = c.rights});
        // One program instance serves all the cases. The first pass finds no session; later passes
        // must leave the previous user's before logging in the next.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.generar) << c.user;
        EXPECT_EQ(p->Entradas1->isEnabled(), c.entradas) << c.user;
        // Disabling a menu does not change the enabled flag of the actions inside it, so Entradas2
        // counts as reachable only if its menu is on too. ENTR has entradas true but mantenimiento
        // false, which gives false here.
        EXPECT_EQ(p->Entradas2->isEnabled() && p->Mantenimiento1->menuAction()->isEnabled(),
                  c.entradas && c.mantenimiento)
            << c.user;
        EXPECT_EQ(p->EntradasVerificacion1->isEnabled(), c.especiales) << c.user;
        EXPECT_EQ(p->EntradasEspeciales1->isEnabled(), c.especiales) << c.user;
        EXPECT_EQ(p->Salidas1->isEnabled(), c.salidas) << c.user;
        EXPECT_EQ(p->SalidasPinturas1->isEnabled(), c.pinturas) << c.user;
        EXPECT_EQ(p->Retornos1->isEnabled(), c.retornos) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.mantenimiento) << c.user;
        EXPECT_EQ(p->Salidas2->isEnabled(), c.mantSalidas) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.consultas) << c.user;
        EXPECT_EQ(p->Reportes1->menuAction()->isEnabled(), c.reportes) << c.user;
        // The menu item and the check made at the action are compared with the same flag, so the
        // two cannot drift apart unnoticed.
        EXPECT_EQ(p->mayDo(InventoryAction::GenerarSalidasPinturas), c.pinturas) << c.user;
        EXPECT_FALSE(p->CostosdeVenta1->isEnabled()) << c.user;
        EXPECT_TRUE(p->Salir1->isEnabled()) << c.user;
    }
    // A right taken away during the session refuses the action though its item is on.
    p->CambiardeUsuario1Click();
    p.login("PINT", UserPassword);
    ASSERT_TRUE(p->SalidasPinturas1->isEnabled());
    // The right is changed straight in the user's row with no new login, so the refusal below can
    // only come from reading the row again.
    db().exec("UPDATE DAT_USR SET MAPT_EST = 0 WHERE USN_USR = 'PINT'");
    EXPECT_FALSE(p->mayDo(InventoryAction::GenerarSalidasPinturas));

    // Without the access right the session does not open.
    AddUser({.login = "NADA", .group = 3, .rights = {"CPAC_EST", "INMT_EST"}});
    p->CambiardeUsuario1Click();
    // The message appears while login() runs, so it has to be expected beforehand; verify() then
    // settles whether it was shown.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Inventario");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT ACC_BTR FROM USR_BTR LIMIT 1").toString(),
              "Inicio de Sesion en, Inventario");
}

TEST_F(InventoryTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS",
             .group = 1,
             .rights = {"INAC_EST", "INGR_EST", "INMT_EST", "INCN_EST", "INEN_EST", "INSL_EST",
                        "MAPT_EST", "MAMT_EST"}});
    auto p = StartInventory();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Each pair names a menu action and the rights column it depends on. The user above holds
    // every column listed, so each action starts out permitted and a refusal can be put down to
    // the right withdrawn.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Almacenes1, "INMT_EST"},
                                 {p->Unidades1, "INMT_EST"},
                                 {p->Familias1, "INMT_EST"},
                                 {p->Envases1, "INMT_EST"},
                                 {p->CatalogodeProductos1, "INMT_EST"},
                                 {p->Formulas1, "INMT_EST"},
                                 {p->EntradasVerificacion1, "INGR_EST"},
                                 {p->Entradas2, "INEN_EST"},
                                 {p->EntradasEspeciales2, "INEN_EST"},
                                 {p->Salidas2, "MAMT_EST"},
                                 {p->SalidasEspeciales2, "INSL_EST"},
                                 {p->SalidasPinturas2, "MAPT_EST"},
                                 {p->Existencia1, "INCN_EST"}});
    p.stop();
}

TEST_F(InventoryTest, MissingScaleSettingsStopTheStart) {
    // The file is put in place first so that its removal must succeed; the failure that follows
    // then has one known cause.
    InstallScaleSettings();
    const QString file =
        TestInstallation::get().programFolder() + QStringLiteral("/Datos/BD/SIS_BD_LPM.mdb");
    ASSERT_TRUE(QFile::remove(file));
    dialogs.expectError("No se encuentra el archivo de la balanza: " + file);
    {
        // The inner block ends the program before the dialogs are verified and the file is looked
        // for again, so anything done while closing is covered too.
        auto p = InventoryProgram::start({"INVENTARIO"});
        EXPECT_EQ(ProgramEndStatus(), FailedStartStatus);
    }
    dialogs.verify();
    EXPECT_FALSE(QFile::exists(file)) << "nothing made in its place";
    // The settings file belongs to the shared installation, so it is put back for the tests that
    // follow.
    InstallScaleSettings();
}

TEST_F(InventoryTest, BookTwoFramesTheTitle) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The title is held by the application, not by the program object. It is saved before the
    // start and restored after the inner block has destroyed the program, so the book-2 form does
    // not reach other tests.
    const QString title = ui::Application::title();
    {
        auto p = StartInventory();
        EXPECT_EQ(p->windowTitle(), "-Inventario-");
        EXPECT_EQ(p->CON_PMT, 2);
    }
    ui::Application::setTitle(title);
}

TEST_F(InventoryTest, LauncherHandOverOpensTheSessionAtOnce) {
    const int luis = AddUser({.login = "LUIS", .rights = {"INAC_EST", "INMT_EST"}});
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    // The token travels in an environment variable, while the arguments carry the user's id. The
    // variable stays set for the second start, so both starts receive the same input and only the
    // token's use differs.
    qputenv(HandOverVariable, token.toLatin1());
    InstallScaleSettings();
    auto p = InventoryProgram::start({"INVENTARIO", "1", QString::number(luis)});
    EXPECT_TRUE(p->sessionOpen());
    EXPECT_EQ(p->IDU_Act, luis);
    EXPECT_FALSE(p->loginForm);
    EXPECT_TRUE(p->Mantenimiento1->menuAction()->isEnabled());
    p.stop();
    // The token is spent: the same hand-over again asks for a login.
    auto again = InventoryProgram::start({"INVENTARIO", "1", QString::number(luis)});
    EXPECT_FALSE(again->sessionOpen());
    EXPECT_TRUE(again->loginForm);
    // The environment belongs to the whole process; a variable left behind would be seen by later
    // starts.
    qunsetenv(HandOverVariable);
}

// The tables inventory owns, each with its key (none for line tables), in both
// databases, and the rows it ships.
TEST_F(InventoryTest, SchemaHoldsEveryInventoryTable) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"DAT_ATR", "ID_ATR"},   {"ATR_CSA", "ID_CSA"},   {"ATR_CLS", "ID_CLS"},
        {"ATR_DTA", ""},         {"ATR_EVS", ""},         {"DAT_ALM", "ID_ALM"},
        {"DAT_FAM", "ID_FAM"},   {"DAT_UND", "ID_UND"},   {"DAT_EVS", "ID_EVS"},
        {"DAT_EPT", "ID_EPT"},   {"EPT_DTA", ""},         {"EPT_CTA", ""},
        {"DAT_EEPT", "ID_EEPT"}, {"EEPT_DTA", ""},        {"DAT_SPT", "ID_SPT"},
        {"SPT_DTA", ""},         {"DAT_SEPT", "ID_SEPT"}, {"SEPT_DTA", ""},
        {"DAT_FPT", "ID_FPT"},   {"FPT_DTA", ""},         {"SPT_FPT", ""},
        {"ATR_EXT", ""},         {"ATR_HCV", "SEQ_HCV"},  {"ATR_CVP", ""},
        {"ATR_SPV", ""},         {"DAT_MTR", ""},         {"Dat_PMT_INV", "ID_PMT"},
        {"DAT_AJR", "ID_AJR"},   {"DAT_PSC", "ID_PSC"},   {"DAT_ORD", "ID_ORD"},
    };
    for (const QString& database :
         {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
        for (const auto& t : tables) {
            // Adds the database and table to any failure message inside the loop, since the checks
            // run the same line for every pair.
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            const auto& info = db().tableInfo(QString::fromLatin1(t.table), database);
            // The conditional looks at the first character of the key: a table listed without one
            // is compared with an empty list, while DAT_ALM is compared with a list holding just
            // ID_ALM.
            EXPECT_EQ(info.primaryKey,
                      *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{});
        }
    }
    EXPECT_EQ(db().scalar("SELECT DSC_CSA FROM ATR_CSA WHERE ID_CSA = 4").toString(), "Pinturas");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Dat_PMT_INV WHERE Partes_pmt = ''").toInt(), 1);
    const auto& atr = db().tableInfo("DAT_ATR", TestInstallation::get().mainDatabase());
    for (const char* column : {"PRE1_ATR", "PRE3_ATR", "COD_SFAM", "RPP2_ATR", "AJR_CAM"})
        EXPECT_TRUE(atr.hasColumn(QString::fromLatin1(column))) << column;
}

TEST_F(InventoryTest, ArticleListReportRendersLikeItsReference) {
    InstallReports({"rptLATR"});
    db().exec("INSERT INTO DAT_UND (ID_UND, NOM_UND) VALUES (1, 'Unidad'), (2, 'Galon')");
    // The two articles differ in class, unit and price format: 4500.5 and 4410.1234 carry one and
    // four decimals, 1200 and 0 none. Their COD_UND2 values point to the units inserted just
    // before.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_UND2, PRU_ATR, "
              "PRU2_ATR) VALUES (1, 'BM-001', 'Bumper delantero', 1, 1, 4500.5, 4410.1234), "
              "(2, 'PT-010', 'Pintura blanca', 4, 2, 1200, 0)");
    auto p = StartInventory();
    const QString text = report::renderText(p->articleListReport()->layOut());
    // The path is joined at compile time from adjacent literals, so TALLORA_TEST_DATA has to be
    // defined as a quoted string.
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptLATR.txt")));
}

} // namespace

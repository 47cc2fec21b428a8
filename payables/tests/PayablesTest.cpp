// The payables program: start-up (alone and from the launcher), menus by
// rights, the book-2 frame, the payables schema and the supplier list report.

#include "common/Program.h"
#include "common/SIS_TKN.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "payables/tests/PayablesProgram.h"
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
#include <gtest/gtest.h>

using namespace tallora::payables;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Runs the tests' own SQL on the connection of the shared installation, so a setting or row the
// program must find at start, such as CON_PMT = 2, has to be written before the program is
// started.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// The installation outlives each test, so SetUp clears what an earlier test may have left and
// TearDown puts the changed settings back.
class PayablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start-up test reads a USR_BTR row without naming a user, and the report test inserts
        // suppliers with the fixed keys 3 and 4, so old rows in these tables would disturb both.
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_PVD"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        // This handler is callable and does nothing; TearDown passes an empty value instead, which
        // takes it away again.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        // Qt destroys objects given to deleteLater when their DeferredDelete events are delivered,
        // so the events are sent by hand here rather than left for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedDialogs dialogs;
};

TEST_F(PayablesTest, StartsWithItsDatasetsAndMenusFollowRights) {
    auto p = StartPayables();
    EXPECT_EQ(p->windowTitle(), "Proveedores");
    EXPECT_EQ(p->lastTopIndex(), 6);
    // The pointer is tested before isOpen(), so a dataset that was not created fails the check
    // instead of crashing the test.
    EXPECT_TRUE(p.data->CXC_EMP && p.data->CXC_EMP->isOpen()) << "every dataset opened";
    EXPECT_FALSE(p->tmrCuentasporP2.isActive()) << "payables polls nothing";
    EXPECT_EQ(p->tmrCuentasporP2.interval(), 10000);
    EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled()) << "no session yet";
    // The periods offered to an employee charge and the articles' exempt mark.
    db().exec("INSERT INTO NMN_PNM (ID_PNM, COD_TIP, DSC_PNM) VALUES (4, 1, 'Cuarta'), (5, 1, "
              "'Quinta'), (6, 2, 'Sexta') ON DUPLICATE KEY UPDATE COD_TIP = COD_TIP");
    // The dataset was opened at start, before these rows were inserted, so it must be queried
    // again to see them.
    p.data->NMN_PNM->requery();
    // Periods 4 and 5 are inserted with COD_TIP 1 and period 6 with 2; the expected count of 2
    // fits the first pair, with 6 left out.
    EXPECT_EQ(p.data->NMN_PNM->recordCount(), 2);

    AddUser({.login = "SOLO", .group = 3, .rights = {"CPAC_EST", "CPPR_EST"}});
    AddUser({.login = "MANT", .group = 3, .rights = {"CPAC_EST", "CPMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"CPAC_EST", "CPCN_EST"}});
    AddUser({.login = "REPO", .group = 3, .rights = {"CPAC_EST", "CPRT_EST"}});
    // This user holds the maintenance right but has CDAC_EST where the others have CPAC_EST, so
    // the refusal below shows that a menu right alone opens no session.
    AddUser({.login = "NADA", .group = 3, .rights = {"CDAC_EST", "CPMT_EST"}});
    // CPMT_EST is expected to enable two menus, entries and maintenance, while CPPR_EST of the
    // first user enables none of the four.
    const struct Case {
        const char* user;
        bool entries, maintenance, queries, reports;
    } cases[] = {
        {"SOLO", false, false, false, false},
        {"MANT", true, true, false, false},
        {"CONS", false, false, true, false},
        {"REPO", false, false, false, true},
    };
    for (const Case& c : cases) {
        // The first pass finds no session to close; each later pass must end the previous user's
        // session before the next login.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Entradas1->menuAction()->isEnabled(), c.entries) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.queries) << c.user;
        EXPECT_EQ(p->Reportes1->menuAction()->isEnabled(), c.reports) << c.user;
        EXPECT_TRUE(p->Salir1->isEnabled()) << c.user;
    }
    // Without the access right the session does not open.
    p->CambiardeUsuario1Click();
    // The message appears during the login call, so it has to be announced to the scripted dialogs
    // beforehand.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Proveedores");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
    const QString started = db().scalar("SELECT ACC_BTR FROM USR_BTR LIMIT 1").toString();
    EXPECT_EQ(started, "Inicio de Sesion en, Proveedores");
}

TEST_F(PayablesTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    // The user starts with both rights that the actions below depend on, so a refusal can come
    // from the right being withdrawn and not from one missing at login.
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"CPAC_EST", "CPMT_EST", "CPCN_EST"}});
    auto p = PayablesProgram::start({QStringLiteral("Proveedores")});
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Each pair names an action and the right whose loss must refuse it: eight depend on CPMT_EST
    // and the last two on CPCN_EST.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Proveedores1, "CPMT_EST"},
                                 {p->FacturasdeCompras1, "CPMT_EST"},
                                 {p->FacturasdeCompras2, "CPMT_EST"},
                                 {p->BalancesIniciales1, "CPMT_EST"},
                                 {p->CuentasporPagar2, "CPMT_EST"},
                                 {p->DescuentosCuentasporPagar2, "CPMT_EST"},
                                 {p->Devoluciones1, "CPMT_EST"},
                                 {p->Devoluciones2, "CPMT_EST"},
                                 {p->HistoricodePagos1, "CPCN_EST"},
                                 {p->NotasdeCredito1, "CPCN_EST"}});
    p.stop();
}

TEST_F(PayablesTest, BookTwoFramesTheTitle) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The title belongs to the whole application, so it is saved before the start and restored
    // after the inner block has destroyed the program, when that program can no longer change it.
    const QString title = ui::Application::title();
    {
        auto p = StartPayables();
        EXPECT_EQ(p->windowTitle(), "-Proveedores-");
        EXPECT_EQ(p->CON_PMT, 2);
    }
    ui::Application::setTitle(title);
}

TEST_F(PayablesTest, LauncherHandOverOpensTheSessionAtOnce) {
    const int luis = AddUser({.login = "LUIS", .rights = {"CPAC_EST", "CPMT_EST"}});
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    // The token travels in the environment while the user's number is the third argument, so the
    // variable must be set before start() is called.
    qputenv(HandOverVariable, token.toLatin1());
    auto p = PayablesProgram::start({"Proveedores", "1", QString::number(luis)});
    EXPECT_TRUE(p->sessionOpen());
    EXPECT_EQ(p->IDU_Act, luis);
    EXPECT_FALSE(p->loginForm);
    EXPECT_TRUE(p->Mantenimiento1->menuAction()->isEnabled());
    // Alone, it asks for a login.
    p.stop();
    // The second start must find neither token nor user number, otherwise it would not show the
    // stand-alone path that asks for a login.
    qunsetenv(HandOverVariable);
    auto alone = PayablesProgram::start({"Proveedores"});
    EXPECT_FALSE(alone->sessionOpen());
    EXPECT_TRUE(alone->loginForm);
}

// The tables payables owns, each with its key (none for line and application
// tables), and the unique payable of an invoice.
TEST_F(PayablesTest, SchemaHoldsEveryPayablesTable) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"DAT_PVD", "ID_PVD"}, {"PVD_TIP", "ID_TPV"}, {"DAT_FDC", "ID_FDC"}, {"FDC_CTA", ""},
        {"FDC_CXP", "ID_CXP"}, {"FDC_CLF", "ID_CLF"}, {"FDC_ORG", "ID_ORG"}, {"PVD_BIP", "ID_BIP"},
        {"DAT_DPP", "ID_DPP"}, {"CXP_ABN", ""},       {"DAT_RPP", "ID_RPP"}, {"DAT_DVP", "ID_DVP"},
        {"DVP_DTA", ""},       {"DVP_CTA", ""},       {"DVP_TPG", "ID_TPG"},
    };
    for (const QString& database :
         {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
        for (const auto& t : tables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            const auto& info = db().tableInfo(QString::fromLatin1(t.table), database);
            // An empty key string begins with the null character, so "" expects an empty list;
            // "ID_PVD" expects a list of exactly that column, and a composite key would fail.
            EXPECT_EQ(info.primaryKey,
                      *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{});
        }
    }
    data::Transaction tx(db()); // rolled back
    // Invoice 7 takes its first payable of 10; a second of 20 must throw, so the uniqueness lies
    // on COD_FDC and not on the amount.
    db().exec("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) VALUES (7, 10)");
    EXPECT_THROW(db().exec("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) VALUES (7, 20)"),
                 data::DataError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CGC").toInt(), 11);
    EXPECT_EQ(db().scalar("SELECT DSC_ORG FROM FDC_ORG WHERE ID_ORG = 2").toString(),
              "Internacional");
    EXPECT_EQ(db().scalar("SELECT ID_CND FROM DAT_CND WHERE ID_CND = 1").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_MND WHERE ID_MND IN (0, 1)").toInt(), 2);
}

TEST_F(PayablesTest, SupplierListReportRendersLikeItsReference) {
    InstallReports({"rptLPVD"});
    // The company table is emptied first, so the row inserted next is the one the report can find.
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Ejemplo', '101000001')");
    db().exec("INSERT INTO DAT_PVD (ID_PVD, NOM_PVD, DCL_PVD, COD_TPV, TL1_PVD, EML_PVD) VALUES "
              "(3, 'Pinturas del Este', '101000022', 1, '(809)555-0101', 'ventas@pinturas.do'), "
              "(4, 'Visa Cards', '101000033', 4, '', '')");
    auto p = StartPayables();
    // The layout is turned into plain text so that it can be compared with a stored file.
    const QString text = report::renderText(p->supplierListReport()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptLPVD.txt")));
}

} // namespace

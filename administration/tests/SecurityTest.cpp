// The security program: its change-flag row, its session texts, the launcher's
// hand-over, and the user log: who may read it, its filters and its report.

#include "administration/SEG_CBTR.h"
#include "administration/tests/AdministrationPrograms.h"
#include "common/Program.h"
#include "common/SIS_TKN.h"
#include "common/WorkingSets.h"
#include "data/Command.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tallora::administration;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Counts the flag rows of all running programs, not just of the one under test.
int flagRows() {
    return db().scalar("SELECT COUNT(*) FROM DAT_SMOD").toInt();
}

// Writes straight to the log table, so a test can place rows on past days and at chosen times.
void logRow(int user, const QString& action, const QDate& day, const QString& time) {
    db().exec("INSERT INTO USR_BTR (COD_USR, ACC_BTR, FCH_BTR, HRA_BTR) VALUES (?, ?, ?, ?)",
              {user, action, day, time});
}

// Reads the rows in the order the dataset holds them, so callers can check the sorting as well.
// Walking moves the cursor, hence the const_cast, and leaves it at the end.
QStringList shownActions(const data::Dataset& log) {
    QStringList actions;
    data::Dataset& ds = const_cast<data::Dataset&>(log);
    for (ds.first(); !ds.eof(); ds.next())
        actions << ds.field("ACC_BTR").asString();
    return actions;
}

class SecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "SEG_LOG"});
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The environment belongs to the whole test process: a token left here would reach the
        // next program started.
        qunsetenv(HandOverVariable);
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedDialogs dialogs;
};

TEST_F(SecurityTest, FlagRowAndSessionTextsLastAsLongAsTheProgram) {
    {
        auto p = StartSecurity();
        // The row is there before anyone logs in, so it belongs to the program and not to the
        // session.
        ASSERT_EQ(flagRows(), 1);
        EXPECT_EQ(db().scalar("SELECT ID_SMOD FROM DAT_SMOD").toInt(), p->ID_SMOD);
        // A second one running registers its own row.
        auto other = StartSecurity();
        EXPECT_EQ(flagRows(), 2);
        EXPECT_NE(other->ID_SMOD, p->ID_SMOD);
        // Stopping one program must remove its own row and leave the other's.
        other.stop();
        EXPECT_EQ(flagRows(), 1);
        p.login("ADMIN", TestInstallation::AdminPassword);
        ASSERT_TRUE(p->sessionOpen());
        EXPECT_TRUE(p->Mantenimiento1->menuAction()->isEnabled());
        EXPECT_TRUE(p->CambiardeUsuario1->shortcut().isEmpty());
        p->close(); // "&Salir": logs the session's end
    }
    // The block above has ended and destroyed the program, so its row must be gone.
    EXPECT_EQ(flagRows(), 0);
    data::Command rows(db(), "SELECT ACC_BTR FROM USR_BTR ORDER BY ACC_BTR");
    rows.exec();
    QStringList texts;
    while (rows.next())
        texts << rows.value(0).toString();
    // The second program ran without a login and adds no text. The texts are compared letter by
    // letter, in the order of the query.
    EXPECT_EQ(texts,
              (QStringList{"Inicio de Sesion en, Seguridad", "Sesion Terminada en, Seguriad"}));
}

// A program killed while it runs leaves its flag row; the next program to
// start removes it with the killed program's working sets.
TEST_F(SecurityTest, AKilledProgramsFlagRowGoesAtTheNextStart) {
    // A connection of its own plays the killed program, because MySQL ties a named lock to the
    // connection that took it and only that one can release it.
    auto killed = TestInstallation::get().connect();
    const int row = RegisterFlagRow(*killed);
    // The flag row is also entered in DAT_TWS, with its id in COD_TMP; PRP_TWS names the owner,
    // from which the lock's name is made.
    const QString owner =
        db().scalar("SELECT PRP_TWS FROM DAT_TWS WHERE COD_TMP = ? AND TBL_TWS = 'DAT_SMOD'", {row})
            .toString();
    ASSERT_FALSE(owner.isEmpty());
    // Its session is lost as a killed program's is: nobody holds its lock.
    killed->scalar("SELECT RELEASE_LOCK(?)", {WorkingSetLock(owner)});
    ASSERT_EQ(flagRows(), 1);

    auto p = StartSecurity();
    // One row is the old one removed and the new one added. Without the clean-up there would be
    // two.
    EXPECT_EQ(flagRows(), 1);
    EXPECT_EQ(db().scalar("SELECT ID_SMOD FROM DAT_SMOD").toInt(), p->ID_SMOD);
    // Looks for the owner and not for the table, so none of its working sets may remain.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TWS WHERE PRP_TWS = ?", {owner}).toInt(), 0);
    p.stop();
    EXPECT_EQ(flagRows(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TWS WHERE TBL_TWS = 'DAT_SMOD'").toInt(), 0)
        << "a program that ends forgets its row";
}

TEST_F(SecurityTest, LauncherHandOverOpensTheSessionAtOnce) {
    // Access to both programs and the queries of the security one, but no maintenance right: this
    // is why Mantenimiento1 is expected disabled and Consultas1 enabled.
    const int luis = AddUser({.login = "LUIS", .rights = {"SGAC_EST", "SGCN_EST", "AUAC_EST"}});
    for (const bool audit : {false, true}) {
        // Each program gets a fresh token from a fresh launcher session; nothing is reused from
        // the round before.
        const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
        qputenv(HandOverVariable, token.toLatin1());
        // The arguments name the program and the user, while the token travels in the environment.
        const QStringList arguments{audit ? "AUDITORIA" : "SEGURIDAD", "1", QString::number(luis)};
        if (audit) {
            auto p = AuditProgram::start(arguments);
            EXPECT_TRUE(p->sessionOpen());
            EXPECT_EQ(p->IDU_Act, luis);
            EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled());
        } else {
            auto p = SecurityProgram::start(arguments);
            EXPECT_TRUE(p->sessionOpen());
            EXPECT_EQ(p->IDU_Act, luis);
            EXPECT_FALSE(p->loginForm);
            EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled());
            EXPECT_TRUE(p->Consultas1->menuAction()->isEnabled());
        }
    }
    // Without a token: the login form.
    qunsetenv(HandOverVariable);
    // The same kind of arguments as before, so the user id alone does not open a session.
    auto p = SecurityProgram::start({"SEGURIDAD", "1", QString::number(luis)});
    EXPECT_FALSE(p->sessionOpen());
    EXPECT_TRUE(p->loginForm);
}

TEST_F(SecurityTest, LogIsForAdministratorsOnly) {
    // Group 2 with the right to queries: the menu entry's right is there, and the group alone
    // causes the refusal.
    AddUser({.login = "SUPER", .group = 2, .rights = {"SGAC_EST", "SGCN_EST"}});
    auto p = StartSecurity();
    p.login("SUPER", UserPassword);
    // The answer is prepared before the click, because the message appears during it.
    dialogs.expectInfo("Debe ser Administrador para ver la Bitacora de Usuarios");
    EXPECT_EQ(p->BitacoradeUsuarios1Click(), nullptr);
    dialogs.verify();
    // The refusal comes before the log is opened, so no row has been read.
    EXPECT_FALSE(p.data->USR_BTR->isOpen());
}

TEST_F(SecurityTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"SGAC_EST", "SGMT_EST", "SGCN_EST"}});
    auto p = StartSecurity();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // The two entries hang on different columns: the user list on the maintenance right, the log
    // on the query right.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Usuarios2, "SGMT_EST"}, {p->BitacoradeUsuarios1, "SGCN_EST"}});
    p.stop();
}

TEST_F(SecurityTest, FiltersChooseTheirRows) {
    // Ids above the number of users, as after deletes.
    for (int i = 0; i < 3; ++i)
        ClearUsers(), AddUser({.login = QStringLiteral("X%1").arg(i)});
    // The users added and cleared before have used up ids, so this one is higher than the number
    // of users.
    const int ana = AddUser({.login = "ANA", .name = "Ana Diaz"});
    const int users = db().scalar("SELECT COUNT(*) FROM DAT_USR").toInt();
    // Guards the set-up: with equal numbers, a filter that took a position or a count for an id
    // could pass unseen.
    ASSERT_GT(ana, users);
    const QDate today = QDate::currentDate();
    // Just names for ten and nine days ago, whatever weekday they fall on.
    const QDate monday = today.addDays(-10), tuesday = today.addDays(-9);
    // Inserted out of date order on purpose: "antes" is the oldest and comes last, yet the
    // unfiltered list is expected to begin with it.
    logRow(ana, "hoy-ana", today, "08:00:00");
    logRow(1, "hoy-admin", today, "09:00:00");
    logRow(ana, "lunes", monday, "10:00:00");
    logRow(1, "martes", tuesday, "10:00:00");
    logRow(1, "antes", today.addDays(-30), "10:00:00");

    auto p = StartSecurity();
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmCon_BTR* w = p->BitacoradeUsuarios1Click();
    ASSERT_NE(w, nullptr);
    // The window opens on today's rows, before any filter has been applied.
    const QStringList atStart = shownActions(*p.data->USR_BTR);
    EXPECT_TRUE(atStart.contains("hoy-ana") && atStart.contains("hoy-admin") &&
                !atStart.contains("lunes"));

    // Dates left empty are not typed in. The reversed case runs from the later day to the earlier
    // one and still expects both, so the bounds are put in order and both ends count.
    const struct Case {
        const char* name;
        int filter;
        QDate from, to;
        QStringList expected; // besides the session's own rows of today
    } cases[] = {
        {"Hoy", TfrmCon_BTR::Hoy, {}, {}, {"hoy-ana", "hoy-admin"}},
        {"Todos", TfrmCon_BTR::Todos, {}, {}, {"antes", "lunes", "martes", "hoy-ana", "hoy-admin"}},
        {"Por Usuario", TfrmCon_BTR::PorUsuario, {}, {}, {"lunes", "hoy-ana"}},
        {"Por Dia", TfrmCon_BTR::PorDia, monday, {}, {"lunes"}},
        {"Desde - Hasta reversed", TfrmCon_BTR::DesdeHasta, tuesday, monday, {"lunes", "martes"}},
    };
    for (const Case& c : cases) {
        // The filter is chosen first, as it decides what the search fields below stand for.
        w->cbxFiltro->setCurrentIndex(c.filter);
        if (c.filter == TfrmCon_BTR::PorUsuario) {
            EXPECT_EQ(w->lblBuscar1->text(), "ID# Usuario:");
            // Looked up by the id stored with the entry, not by its place in the list; findData
            // gives -1 if it is missing.
            w->cbxUsuario->setCurrentIndex(w->cbxUsuario->findData(ana));
            ASSERT_GE(w->cbxUsuario->currentIndex(), 0);
        }
        if (c.from.isValid())
            w->dtpBuscar1->setDate(c.from);
        if (c.to.isValid())
            w->dtpBuscar2->setDate(c.to);
        w->cmdFiltrarClick();
        QStringList shown = shownActions(*p.data->USR_BTR);
        shown.removeAll("Inicio de Sesion en, Seguridad");
        EXPECT_EQ(shown, c.expected) << c.name;
    }
}

TEST_F(SecurityTest, ReportLogsItselfFirstAndRendersTheLog) {
    InstallReports({"rptBTR"});
    logRow(1, "Creacion de Usuario", QDate(2026, 3, 2), "10:15:00");
    logRow(1, "Modificacion de Usuario", QDate(2026, 3, 3), "11:20:00");
    auto p = StartSecurity();
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmCon_BTR* w = p->BitacoradeUsuarios1Click();
    ASSERT_NE(w, nullptr);
    w->cbxFiltro->setCurrentIndex(TfrmCon_BTR::DesdeHasta);
    // Fixed dates for rows and range keep the printed text the same from run to run, as the
    // reference file needs.
    w->dtpBuscar1->setDate(QDate(2026, 3, 1));
    w->dtpBuscar2->setDate(QDate(2026, 3, 31));
    w->cmdFiltrarClick();
    auto* preview = w->cmdGenerarReporteClick();
    ASSERT_NE(preview, nullptr);
    preview->close();
    // User 1 is the ADMIN who asked for the report.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ? AND COD_USR = 1",
                          {"Generacion, Reporte de Bitacora de Usuarios"})
                  .toInt(),
              1);
    const QString text = report::renderText(p->logReport()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptBTR.txt")));
    // A missing report file: the log row is written all the same.
    QFile::remove(TestInstallation::get().programFolder() + "/Datos/Reportes/rptBTR.rav");
    EXPECT_ANY_THROW(w->cmdGenerarReporteClick());
    // One row from the first report and one from the failed attempt, which shows that the log is
    // written before the report file is loaded.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                          {"Generacion, Reporte de Bitacora de Usuarios"})
                  .toInt(),
              2);
}

} // namespace

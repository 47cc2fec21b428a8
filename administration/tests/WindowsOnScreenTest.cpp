// SEGURIDAD and AUDITORIA in a main window the size of a 1280x800 screen:
// every window opened over the others keeps its buttons inside the visible
// area, and no header or value of a first page is cut, over users and a log
// with the long names and actions of a working shop. With
// TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb) it also saves the
// windows as PNG.
// On a new installation every list box of a code table, in every window the
// menus and "&Agregar" open, lists the rows the installation ships.

#include "ui/WindowsOnScreen.h"
#include "administration/tests/AdministrationPrograms.h"
#include "data/ConfigFile.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Returns at once when TALLORA_SCREENSHOTS is unset or empty, so ordinary runs pay nothing for it.
// The wait keeps the event loop turning for 400 ms, which lets pending layout and paint events
// finish before the window is grabbed.
void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Captions of the entries for leaving, closing the session and changing user, written with their &
// marks as the menus carry them. Both walks through the menus receive this list.
const QStringList LeaveOpen{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                            QStringLiteral("C&ambiar de Usuario")};

// Fixture for the two layout tests: it fills the tables with long texts before each one, since
// short rows would fit any column and prove nothing about its width.
class AdministrationWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The log and the messages start empty, so the rows added below are the ones the windows
        // show. The users come next because the log and the message need the key that AddUser
        // returns for Ana.
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "SEG_LOG", "DAT_MSJ", "MSJ_DTA"});
        ClearUsers();
        const int ana = AddUser({.login = "AMARTINEZ",
                                 .name = "Ana Altagracia Martinez de los Santos",
                                 .rights = {"CDAC_EST"}});
        const int jose =
            AddUser({.login = "JRODRIGUEZ", .name = "Jose Miguel Rodriguez Peña", .group = 1});
        // Both users get an identity number and a telephone of full length, so those columns are
        // measured with real widths too.
        db().exec("UPDATE DAT_USR SET CDL_USR = '001-1234567-8', TEL_USR = '(809)555-0101' "
                  "WHERE ID_USR IN (?, ?)",
                  {ana, jose});
        const QDate today = QDate::currentDate();
        const char* actions[] = {
            "Inicio de Sesion en, Contabilidad",
            "Modificacion de Entrada de Diario ID# 1234567, Referencia [FDC][1234567]",
            "Creacion de Factura de Compra ID# 98765, Distribuidora de Pinturas y Solventes "
            "del Caribe",
            "Eliminacion de Salida de Materiales ID# 4512 de la Orden de Trabajo 88123",
        };
        // Odd rows go to user 1 and even rows to Ana. The hour is built from the index: i = 0
        // gives 10:45:30 and i = 3 gives 13:45:30, so no two rows share a time.
        for (int i = 0; i < 4; ++i)
            db().exec("INSERT INTO USR_BTR (COD_USR, ACC_BTR, FCH_BTR, HRA_BTR) VALUES (?, ?, ?, "
                      "?)",
                      {i % 2 ? 1 : ana, QString::fromUtf8(actions[i]), today,
                       QStringLiteral("1%1:45:30").arg(i)});
        // A message in the administrator's inbox.
        db().exec("INSERT INTO DAT_MSJ (ID_MSJ, FCH_MSJ, HRA_MSJ, COD_USR, AST_MSJ, MSJ_MSJ, "
                  "EST_MSJ, COD_EDM) VALUES (1, ?, '08:15:00', ?, 'Revision de los permisos de "
                  "los usuarios del departamento de contabilidad', 'Favor revisar', 1, 0)",
                  {today, ana});
        // Ties message 1 to user 1, the administrator who logs in. The key was given explicitly in
        // the insert above so that COD_MSJ can name it here.
        db().exec("INSERT INTO MSJ_DTA (COD_MSJ, COD_USR, EST_MSJ, COD_EDM) VALUES (1, 1, 1, 0)");
        InstallReports({"rptBTR"});
        // A handler that does nothing stands in while the test runs; TearDown takes it away again.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        // Objects released with deleteLater wait for the event loop, which may not run again
        // between tests. Delivering those events now destroys them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AdministrationWindowsOnScreen, SeguridadsWindowsKeepTheirButtonsAndColumnsWhole) {
    auto p = StartSecurity();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ui::ShowAtSize(*p, 1280, 800);
    const QStringList opened = ui::OpenEveryMenuWindow(*p, LeaveOpen);
    // With no window open, the counts would agree at zero and both lists below would be empty.
    // Naming entries that must have been opened keeps the test from passing that way.
    EXPECT_TRUE(opened.contains("&Usuarios") && opened.contains("&Bitacora de Usuarios") &&
                opened.contains("&Bandeja de Entrada"))
        << opened.join(", ").toStdString();
    // One subwindow per opened caption: an entry that opened nothing, or two that shared a window,
    // would make the numbers differ.
    EXPECT_EQ(p->mdiArea()->subWindowList().size(), opened.size());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    screenshot(*p, "seguridad-ventanas");
    if (!qEnvironmentVariableIsEmpty("TALLORA_SCREENSHOTS"))
        for (QMdiSubWindow* window : p->mdiArea()->subWindowList())
            if (window->windowTitle().contains(u"Usuarios")) {
                // Activating the window brings it to the front, so the others don't cover it in
                // the picture.
                p->mdiArea()->setActiveSubWindow(window);
                screenshot(*p, "seguridad-usuarios");
            }
    p.stop();
}

TEST_F(AdministrationWindowsOnScreen, AuditoriasWindowsKeepTheirButtonsAndColumnsWhole) {
    // The parameter form reads the data-source file of the program's folder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto& installation = TestInstallation::get();
    // Written before the menus are walked, because "&Parametros" reads it on opening. The folder
    // is declared ahead of the program, so it is removed after the program is gone.
    data::ConfigFile::write(data::ConfigFile::pathIn(folder.path()),
                            {installation.mainDatabase(), installation.mirrorDatabase()});
    auto p = StartAudit();
    p.login("ADMIN", TestInstallation::AdminPassword);
    p->Wdir = folder.path();
    ui::ShowAtSize(*p, 1280, 800);
    const QStringList opened = ui::OpenEveryMenuWindow(*p, LeaveOpen);
    EXPECT_TRUE(opened.contains("&Parametros")) << opened.join(", ").toStdString();
    EXPECT_EQ(p->mdiArea()->subWindowList().size(), opened.size());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    screenshot(*p, "auditoria-ventanas");
    p.stop();
}

TEST(AdministrationLists, ListsOfCodeTablesListTheirRows) {
    tallora::testing::NewShop shop;
    {
        // Each program has its own block, so SEGURIDAD is destroyed before AUDITORIA starts, while
        // the shop declared outside outlasts both.
        auto p = StartSecurity();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
        tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*p));
    }
    {
        auto p = StartAudit();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
        tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*p));
    }
}

} // namespace

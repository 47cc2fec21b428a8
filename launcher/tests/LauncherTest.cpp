// The launcher: its window, its session, the module buttons and the start of
// a module program with the hand-over token.

#include "common/INC_SEG.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "common/SIS_TKN.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "launcher/DAT_ITG.h"
#include "launcher/ITG_MEN.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/MainWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora::launcher;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Delivers the pending deleteLater() deletions at once. Outside a running event loop they would
// wait, and a check made right after a login could still find the old form.
void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test an empty session, token and log state, and a program folder to fill. Users and
// program files are made first, then start() builds the launcher and login() opens a session; the
// buttons are judged at login, so a file added later would come too late.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD", "DAT_MSJ", "MSJ_DTA"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        // Counts program ends instead of letting them take their course; closing the window once
        // must leave ended at 1.
        SetEndProgramHandler([this] { ++ended; });
        folder = QDir(TestInstallation::get().programFolder());
    }
    void TearDown() override {
        // As RunProgram ends: the data module goes before the window it names.
        if (main && data)
            CloseProgram(*main, *data);
        data.reset();
        main.reset();
        // rmdir() removes an empty folder and remove() a file. A listed name that no longer
        // exists, such as a temporary file already renamed, just makes remove() return false.
        for (const QString& name : made) {
            if (QFileInfo(folder.filePath(name)).isDir())
                folder.rmdir(name);
            else
                folder.remove(name);
        }
        // The handler captures this fixture, which is destroyed after TearDown, so leaving it set
        // would leave a dangling pointer for a later test.
        SetEndProgramHandler({});
    }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    static int addUser(const QString& login, const QStringList& rights) {
        return AddUser({.login = login, .name = login.toLower(), .rights = rights});
    }

    // A program file beside the launcher; `script` is its text.
    void addProgram(const QString& name, const QString& script = "#!/bin/sh\nexit 0\n") {
        QFile file(folder.filePath(name));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();
        // The owner's execute bit lets the system run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made << name;
    }

    // Builds the parts in the order they depend on each other: the data module takes a reference
    // to the window, so the window comes first. Wdir points to the test folder, where addProgram()
    // puts its files. Call it after the users and programs are in place.
    TfrmMen_ITG& start() {
        main = std::make_unique<TfrmMen_ITG>();
        main->Wdir = folder.path();
        auto* splash = new TfrmInc_SIS;
        data = std::make_unique<TITG_Dat>(*main, *splash, QStringList{"INTEGRADOR"});
        ResetProgramEnd();
        data->DataModuleCreate();
        return *main;
    }

    // Needs the login form to be up, so it follows start() or CambiardeUsuario1Click(). The
    // timer's slot is called by hand rather than waited for, then the pending deletions run so
    // that the closed form is really gone.
    void login(const QString& user) {
        main->loginForm->txtUsuario->setText(user);
        main->loginForm->txtContrasena->setText(UserPassword);
        main->loginForm->cmdAceptarClick();
        main->tmrProgramaTimer();
        processDeletes();
    }

    // Turns each log row into "user text"; user 7 logging in gives "7 Inicio de Sesion en,
    // Tallora®".
    QStringList log() {
        QStringList rows;
        data::Command q(db(), "SELECT COD_USR, ACC_BTR FROM USR_BTR");
        q.exec();
        while (q.next())
            rows << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toString());
        return rows;
    }

    // The module buttons in the window's own order with the exit button last. The caption test
    // compares texts by position and depends on that order.
    QList<QPushButton*> allButtons() const {
        QList<QPushButton*> buttons;
        for (const auto& m : main->moduleButtons())
            buttons << m.button;
        return buttons << main->cmdSalir;
    }

    QDir folder;
    QStringList made;
    int ended = 0;
    // Declared before data, so that even without TearDown's resets the data module would be
    // destroyed first.
    std::unique_ptr<TfrmMen_ITG> main;
    std::unique_ptr<TITG_Dat> data;
    ui::ScriptedDialogs dialogs;
};

TEST_F(Launcher, WindowButtonsAndStatusBeforeLogin) {
    main = std::make_unique<TfrmMen_ITG>();
    main->tmrProgramaTimer(); // before the start-up has finished
    EXPECT_EQ(main->stbPrograma->text(0), "Usuario: ");
    EXPECT_EQ(main->stbPrograma->text(1), "Fecha: " + data::formatDate(QDate::currentDate()));
    EXPECT_TRUE(main->stbPrograma->text(2).startsWith("Hora: "));
    // The bare window without a data module goes before start() builds the complete one.
    main.reset();

    TfrmMen_ITG& m = start();
    EXPECT_EQ(m.windowTitle(), QString::fromUtf8("Tallora®"));
    EXPECT_EQ(m.centralWidget()->size(), QSize(737, 390));
    EXPECT_EQ(m.lastTopIndex(), 2);
    EXPECT_FALSE(m.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QStringList captions{"Administracion de Ordenes",
                               "Auditoria",
                               "Banco",
                               "Control de Activos",
                               "Contabildad",
                               "Clientes",
                               "Proveedores",
                               "Facturacion",
                               "Inventario",
                               "Nomina",
                               "Recursos Humanos",
                               "Seguridad",
                               "Salir"};
    QStringList shown;
    // isHidden() asks for the button's own state; isVisible() would also be false whenever the
    // window itself is not shown.
    for (QPushButton* b : allButtons()) {
        shown << b->text();
        EXPECT_EQ(b->size(), QSize(176, 80));
        EXPECT_TRUE(b->font().bold());
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    }
    EXPECT_EQ(shown, captions);
    ASSERT_TRUE(m.loginForm);
}

// Checks that a module button is enabled when the user has the right and a program file exists,
// and in no other combination, then follows two users through their sessions.
TEST_F(Launcher, ButtonsNeedTheRightAndTheProgramFile) {
    const int luis = addUser("LUIS", {"CDAC_EST", "BCAC_EST", "SGAC_EST", "ADAC_EST", "NMAC_EST"});
    const int ana = addUser("ANA", {});
    addProgram("CONTABILIDAD");
    addProgram("INVENTARIO");
    addProgram("SEGURIDAD");
    addProgram("PEDIDOS");
    // No case below expects a button for this file: its presence must leave the twelve results as
    // they are.
    addProgram("MECANICA");
    ASSERT_TRUE(folder.mkdir("Nomina")); // a folder is no program file
    made << "Nomina";

    TfrmMen_ITG& m = start();
    login("LUIS");
    EXPECT_TRUE(m.sessionOpen());
    EXPECT_FALSE(m.loginForm);
    EXPECT_TRUE(ui::isTopMenuEnabled(m.menuBar(), 2));
    struct Case {
        QPushButton* button;
        bool enabled;
    } cases[] = {
        {m.cmdContabildad, true}, // right and file
        {m.cmdSeguridad, true},   // right and file
        {m.cmdPEDIDOS, true},     // right and file
        {m.cmdBanco, false},      // right, no file
        {m.cmdNomina, false},     // right, a folder of that name
        {m.cmdInventario, false}, // file, no right
        {m.cmdAuditoria, false},   {m.cmdPATRIMONIO, false}, {m.cmdClientes, false},
        {m.cmdProveedores, false}, {m.cmdFaturacion, false}, {m.cmdPERSONAL, false},
    };
    // After login a button the user may not use is shown but disabled; hiding is for the time when
    // nobody is logged in.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.button->isHidden()) << c.button->text().toStdString();
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.button->text().toStdString();
    }
    EXPECT_FALSE(m.cmdSalir->isHidden());
    EXPECT_TRUE(m.cmdSalir->isEnabled());
    ASSERT_NE(m.launcherSession(), 0);
    // EST_SES is 0 while a session is open and 1 once it is closed.
    EXPECT_EQ(db().scalar("SELECT EST_SES FROM DAT_SES WHERE ID_SES = ? AND COD_USR = ?",
                          {m.launcherSession(), luis})
                  .toInt(),
              0);

    // Change of user: buttons hidden, launcher session closed; any valid user
    // gets the next session, even with every button disabled.
    const int first = m.launcherSession();
    m.tmrProgramaTimer();
    // Shows that a name had been filled in, so the bare text further down comes from the change of
    // user and not from the start.
    EXPECT_NE(m.stbPrograma->text(0), "Usuario: ");
    m.CambiardeUsuario1Click();
    for (QPushButton* b : allButtons())
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    // The login form is up: the status bar names no one, also after a tick.
    EXPECT_EQ(m.stbPrograma->text(0), "Usuario: ");
    m.tmrProgramaTimer();
    EXPECT_EQ(m.stbPrograma->text(0), "Usuario: ");
    EXPECT_EQ(m.launcherSession(), 0);
    // first was read before the change, because launcherSession() is already 0 here.
    EXPECT_EQ(db().scalar("SELECT EST_SES FROM DAT_SES WHERE ID_SES = ?", {first}).toInt(), 1);
    EXPECT_FALSE(m.tmrMensajeria.isActive());
    login("ANA");
    EXPECT_TRUE(m.sessionOpen());
    EXPECT_TRUE(m.tmrMensajeria.isActive()) << "messages are polled again";
    // ANA has no rights, so the program files alone enable nothing. The exit button is left out of
    // this loop because it needs no right.
    for (const auto& b : m.moduleButtons())
        EXPECT_FALSE(b.button->isEnabled()) << b.button->text().toStdString();
    m.close();
    EXPECT_EQ(ended, 1);
    // Two rows for each user: the change of user ended the first session, closing the window the
    // second.
    EXPECT_EQ(log(), QStringList({QString::fromUtf8("%1 Inicio de Sesion en, Tallora®").arg(luis),
                                  QString::fromUtf8("%1 Sesion Terminada en, Tallora®").arg(luis),
                                  QString::fromUtf8("%1 Inicio de Sesion en, Tallora®").arg(ana),
                                  QString::fromUtf8("%1 Sesion Terminada en, Tallora®").arg(ana)}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_SES WHERE EST_SES = 0").toInt(), 0);
}

// Clicks a module button whose program is a shell script that writes down its two arguments and
// the variable named by HandOverVariable, then redeems the token found there as the module would.
TEST_F(Launcher, StartedModuleGetsUserAndATokenItRedeemsOnce) {
    const int luis = addUser("LUIS", {"CDAC_EST"});
    // The script writes to a .tmp file and renames it, so once this name exists its content is
    // complete.
    const QString out = folder.filePath("started.txt");
    made << "started.txt"
         << "started.txt.tmp";
    // The stand-in program writes what it was given, all at once.
    addProgram(
        "CONTABILIDAD",
        QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$1\" \"$2\" \"$%1\" > '%2.tmp'\n"
                       "mv '%2.tmp' '%2'\n")
            .arg(QString::fromLatin1(HandOverVariable), out));
    TfrmMen_ITG& m = start();
    login("LUIS");
    ASSERT_TRUE(m.cmdContabildad->isEnabled());
    m.cmdContabildad->click();
    // The program runs on its own, so the test waits with events being processed, for 60 seconds
    // at the longest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 60000))
        << "the program did not start";
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The text "1\n7\ntoken\n" splits into four parts, the last one empty, so fewer than three
    // means an incomplete hand-over.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], QString::number(luis));
    const QString token = lines[2];
    // Closed so that the same QFile can be opened again for the second start.
    file.close();
    EXPECT_EQ(token.size(), 64);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TKN WHERE HSH_TKN = ?", {token}).toInt(), 0)
        << "the token is stored only as a hash";
    EXPECT_TRUE(RedeemHandOverToken(db(), token, luis));
    EXPECT_FALSE(RedeemHandOverToken(db(), token, luis)) << "a token works once";

    // A token of a launcher session that has ended is refused.
    QFile::remove(out);
    // The first run's file has been removed, so the wait ends on what this start writes; otherwise
    // the token read would be the one already used.
    m.cmdContabildad->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 60000));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString later = QString::fromUtf8(file.readAll()).split('\n').value(2);
    m.CambiardeUsuario1Click();
    // This token was never redeemed, so the refusal comes from its ended session and not from a
    // second use.
    EXPECT_FALSE(RedeemHandOverToken(db(), later, luis));
}

// The button stays enabled from login although its file has gone, so the click itself has to
// notice and report it.
TEST_F(Launcher, ProgramThatCannotStartIsReported) {
    addUser("LUIS", {"SGAC_EST"});
    addProgram("SEGURIDAD");
    TfrmMen_ITG& m = start();
    login("LUIS");
    ASSERT_TRUE(m.cmdSeguridad->isEnabled());
    folder.remove("SEGURIDAD"); // gone since the session started
    // Announced before the click, since the error comes up while click() is still running.
    dialogs.expectError(
        QStringLiteral("No se pudo iniciar el programa %1: no existe o no es ejecutable")
            .arg(folder.filePath("SEGURIDAD")));
    m.cmdSeguridad->click();
    dialogs.verify();
}

} // namespace

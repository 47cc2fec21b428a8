// The start-up, login and main-window pattern, driven through stand-in
// programs: one with the launcher's values and one with a module's.

#include "common/DataModule.h"
#include "common/ENC_DAT.h"
#include "common/INC_SEG.h"
#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "common/Program.h"
#include "common/SIS_SMOD.h"
#include "common/SIS_TKN.h"
#include "common/SIS_TMP.h"
#include "common/tests/StandInModule.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "report/ReportPreview.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ChildWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <unistd.h>
#include <vector>

using namespace tallora;
using namespace tallora::testing;

namespace {

// The launcher's values: three top items, no access right of its own.
class StandInLauncher : public TfrmMen {
public:
    // Wdir points at the test installation's program folder, whose configuration file the
    // failed-start cases rewrite before they start this launcher.
    StandInLauncher() : TfrmMen(ProgramId::Integrador, QString::fromUtf8("Tallora®")) {
        FormCreate();
        Wdir = TestInstallation::get().programFolder();
    }
};

// What the stand-ins did as a program ended, in order; each step that uses the
// connection records what it read through it.
QStringList ending;

// The count goes into the recorded text as proof that the connection still answered at that
// moment. The tests that compare it have one user, so they expect "users 1".
int usersThrough(data::Connection& connection) {
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_USR")).toInt();
}

// A data module with three steps in place of real tables. Each step runs a query and moves the
// splash on, and `opened` counts them, so a complete start leaves 3.
class StandInData : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~StandInData() override { ending << QStringLiteral("data module destroyed"); }
    int opened = 0;

protected:
    void openTables(TfrmInc_SIS& splash) override {
        for (int i = 0; i < 3; ++i) {
            SIS_BD().exec(QStringLiteral("SELECT COUNT(*) FROM DAT_USR"));
            ++opened;
            splash.Progreso();
        }
    }
    void closeTables() override {
        ending << QStringLiteral("tables closed, users %1").arg(usersThrough(SIS_BD()));
    }
};

// An edit window whose close handler uses the connection, as a document's
// editor deleting its working set does.
class StandInEditor : public ui::ChildWindow {
public:
    // With `refuses` set the window ignores its close event, as an editor does whose user chooses
    // to stay in it.
    StandInEditor(TfrmMen& main, const QString& name, bool refuses = false)
        : main_(main), refuses_(refuses) {
        setObjectName(name);
    }
    ~StandInEditor() override { ending << objectName() + QStringLiteral(" destroyed"); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Recorded before the refusal is looked at, so a window that refuses leaves a "closing"
        // entry too.
        ending << objectName() +
                      QStringLiteral(" closing, users %1").arg(usersThrough(main_.connection()));
        if (refuses_) {
            event->ignore();
            return;
        }
        ChildWindow::closeEvent(event);
    }

private:
    TfrmMen& main_;
    bool refuses_;
};

template <class Main> using Running = tallora::testing::RunningProgram<Main, StandInData>;

class Framework : public ::testing::Test {
protected:
    // Brings the shared installation to a known state: no log rows, sessions, tokens or flags, the
    // first book, and the end of the program counted in `ended` instead of carried out. Book 1 has
    // to be set here because SecondBookFramesTitleAndCaption leaves 2 behind.
    void SetUp() override {
        auto& t = TestInstallation::get();
        t.clearTables({"USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        ended = 0;
        SetEndProgramHandler([this] { ++ended; });
        ui::Application::setTitle(QStringLiteral("Integrador"));
        // Login checks wait on a clock of the test's, which a sleep moves on.
        sleeps.clear();
        // The clock stands still unless a test or a wait moves it. A wait is noted in `sleeps` and
        // added to `now`, so the login check sees the time as passed although the test never
        // really sleeps.
        LoginPace::setTime([this] { return now; },
                           [this](std::chrono::milliseconds wait) {
                               sleeps << int(wait.count());
                               now += wait;
                           });
    }
    // The handlers hold `this`, so they have to be taken out before the fixture is destroyed; a
    // later call would reach a dead object.
    void TearDown() override {
        SetEndProgramHandler({});
        LoginPace::setTime({}, {});
    }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    template <class Main> Running<Main> start(QStringList arguments = {"PROGRAMA"}) {
        auto program = Running<Main>::start(arguments);
        opened_ = program.data->opened;
        return program;
    }

    // The access log as "user text" lines, such as "1 Inicio de Sesion en, Tallora®". SetUp
    // empties the table, so the lines are those of the running test.
    QStringList log() {
        QStringList rows;
        data::Command q(db(), "SELECT COD_USR, ACC_BTR FROM USR_BTR");
        q.exec();
        while (q.next())
            rows << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toString());
        return rows;
    }

    // Fills in the login form and presses "Aceptar", which by itself opens no session. An accepted
    // login sets EST_Ses to 0, and the session opens at the next tmrProgramaTimer, which the tests
    // call by hand.
    static void login(TfrmMen& main, const QString& user, const QString& password) {
        main.loginForm->txtUsuario->setText(user);
        main.loginForm->txtContrasena->setText(password);
        main.loginForm->cmdAceptarClick();
    }

    int opened_ = 0;
    // How often the program asked to end since SetUp, or since a test last set it to 0.
    int ended = 0;
    ui::ScriptedDialogs dialogs;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QList<int> sleeps; // each wait of a login check, in milliseconds
};

TEST_F(Framework, StartUpOpensTablesAndWaitsForLogin) {
    auto main = start<StandInLauncher>();
    EXPECT_EQ(opened_, 3);
    // 1 means that the start-up went through; a failed start leaves 0, as the failed-start cases
    // check.
    EXPECT_EQ(main->EST_Inc, 1);
    EXPECT_EQ(main->SIS_BD1, TestInstallation::get().mainDatabase());
    EXPECT_EQ(main->SIS_BD2, TestInstallation::get().mirrorDatabase());
    EXPECT_EQ(main->CON_PMT, 1);
    EXPECT_EQ(main->windowTitle(), QString::fromUtf8("Tallora®"));
    EXPECT_EQ(ui::Application::title(), "Integrador");
    ASSERT_TRUE(main->loginForm);
    EXPECT_EQ(main->loginForm->pctDatosdeUsuarios->currentIndex(), 0);
    // The whole menu stays off until a session is open. lastTopIndex is the index of the last
    // item, not a count, hence the <= here and the 2 for three items.
    for (int i = 0; i <= main->lastTopIndex(); ++i)
        EXPECT_FALSE(ui::isTopMenuEnabled(main->menuBar(), i)) << i;
    EXPECT_EQ(main->lastTopIndex(), 2) << "the launcher has exactly three top items";
    EXPECT_EQ(ended, 0);
}

// CON_PMT 2 puts a hyphen on either side of both the window's title and the application's, so
// "Integrador" from SetUp becomes "-Integrador-".
TEST_F(Framework, SecondBookFramesTitleAndCaption) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    auto main = start<StandInLauncher>();
    EXPECT_EQ(main->CON_PMT, 2);
    EXPECT_EQ(main->windowTitle(), QString::fromUtf8("-Tallora®-"));
    EXPECT_EQ(ui::Application::title(), "-Integrador-");
}

// The text of the DataError `work` throws.
QString errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const data::DataError& e) {
        return e.message();
    }
    // Work that throws nothing fails the test here; otherwise its empty text would pass unnoticed
    // as the message to expect.
    ADD_FAILURE() << "no error";
    return {};
}

// Breaks one thing in the configuration or the settings per case and starts the launcher. Each
// start must show exactly the case's message, ask once to end the program with FailedStartStatus,
// and leave neither a login form nor a splash behind.
TEST_F(Framework, FailedStartsAreReportedAndEndTheProgram) {
    auto& t = TestInstallation::get();
    const QString path = data::ConfigFile::pathIn(t.programFolder());
    const data::ConfigFile good = data::ConfigFile::read(path);
    const QString settings = t.dataSourcesPath();
    QTemporaryDir dir;
    // The server of the data source gone: its socket leads nowhere.
    const QString down = dir.filePath("down.cnf");
    // The socket file named here does not exist, so connecting fails at once and no server is
    // asked.
    data::DataSources::write(down,
                             {{good.databaseName, "", 0, dir.filePath("none.sock"), "u", "p"}},
                             QByteArray(32, '\x5a'));
    const QString open = dir.filePath("open.cnf");
    QFile::copy(settings, open);
    // Read permission for others is what gets this copy refused; its content is the same as that
    // of the good settings.
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    struct Case {
        const char* what;
        std::optional<data::ConfigFile> config; // none: no file at all
        QString settings;
        QString message;
    } cases[] = {
        {"no configuration file", std::nullopt, settings,
         errorOf([&] {
             // The wording comes from really reading a missing file in the temporary folder; its
             // path is then replaced by the one the program will look for.
             data::ConfigFile::read(dir.filePath("missing.cbd"));
         }).replace(dir.filePath("missing.cbd"), path)},
        {"bad database name", data::ConfigFile{"bad name", good.mirrorDatabaseName}, settings,
         QString::fromUtf8("Nombre de base de datos no válido: \"bad name\"")},
        {"one line", data::ConfigFile{good.databaseName, ""}, settings,
         QStringLiteral("El archivo de configuracion %1 no indica la base de datos espejo")
             .arg(path)},
        {"mirror is the main database",
         data::ConfigFile{good.databaseName, good.databaseName.toUpper()}, settings,
         QStringLiteral("El archivo de configuracion %1 indica como base de datos espejo la "
                        "misma base de datos principal (%2)")
             .arg(path, good.databaseName)},
        {"mirror not on the server", data::ConfigFile{good.databaseName, good.databaseName + "_x"},
         settings,
         QStringLiteral("El archivo de configuracion %1 indica la base de datos espejo %2_x, que "
                        "no existe en el servidor o a la que la cuenta de datos no tiene acceso")
             .arg(path, good.databaseName)},
        {"settings others can read", good, open, errorOf([&] { data::DataSources::load(open); })},
        {"server down", good, down,
         errorOf([&] { data::Connection(data::DataSources::load(down), good); })},
    };
    // The program reads both the configuration file and the environment variable while it starts,
    // so both are set before the start and put back right after it. Later cases and tests then
    // find the installation whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.config)
            data::ConfigFile::write(path, *c.config);
        else
            QFile::remove(path);
        qputenv("TALLORA_DATASOURCES", QFile::encodeName(c.settings));
        dialogs.expectError(c.message);
        ended = 0;
        auto main = start<StandInLauncher>();
        data::ConfigFile::write(path, good);
        qputenv("TALLORA_DATASOURCES", QFile::encodeName(settings));
        dialogs.verify();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(ProgramEndStatus(), std::optional<int>(FailedStartStatus));
        EXPECT_EQ(main->EST_Inc, 0);
        EXPECT_FALSE(main->loginForm);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TfrmInc_SIS*>(window)) << "the splash is left on screen";
    }
    // A mirror named in another case than the server's is the same database.
    data::ConfigFile::write(path, {good.databaseName, good.mirrorDatabaseName.toUpper()});
    // Only the letters' case of the mirror's name differs here, and the start must succeed.
    auto main = start<StandInLauncher>();
    data::ConfigFile::write(path, good);
    // The failed starts above ended with a status, so this also shows that it does not carry over
    // to a good start.
    EXPECT_EQ(ProgramEndStatus(), std::nullopt);
    EXPECT_TRUE(main->loginForm);
}

// What a process writes to its standard error while one lives.
class StandardErrorCapture {
public:
    // Points descriptor 2 itself at a file, so text written by a library straight to the
    // descriptor is caught as well. What stdio still holds is flushed first, or it would land in
    // the file although it was written earlier.
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const QByteArray path = QFile::encodeName(dir_.filePath("stderr"));
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~StandardErrorCapture() { restore(); }
    // Reading ends the capture: standard error is restored first, which also flushes the last text
    // into the file. Later output is no longer caught.
    QString text() {
        restore();
        QFile file(dir_.filePath("stderr"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    // Runs both from text() and from the destructor. saved_ becomes -1 the first time, so the
    // second call does nothing and closes no descriptor twice.
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryDir dir_;
    int saved_ = -1;
};

// A wrong password of the data account: the window says the connection was
// refused, without the account or the server's text, which go to standard
// error for whoever looks after the installation.
TEST_F(Framework, ARefusedConnectionShowsNoAccountAndLogsTheServersText) {
    auto& t = TestInstallation::get();
    const data::ConfigFile config =
        data::ConfigFile::read(data::ConfigFile::pathIn(t.programFolder()));
    const data::DataSources sources = data::DataSources::load(t.dataSourcesPath());
    // Takes over the working data source with its server and account and changes just the
    // password, so the server is reached and it is the server that refuses.
    data::DataSource main = sources.dataSource(config.databaseName);
    const QString account = main.user;
    main.password = QStringLiteral("no-es-la-clave");
    QTemporaryDir dir;
    const QString wrong = dir.filePath("wrong.cnf");
    data::DataSources::write(wrong, {main, sources.dataSource(config.mirrorDatabaseName)},
                             sources.installationSecret());
    qputenv("TALLORA_DATASOURCES", QFile::encodeName(wrong));
    dialogs.expectError(QString::fromUtf8("No se puede conectar con la base de datos %1 (origen "
                                          "%2): la conexión fue rechazada")
                            .arg(config.databaseName, main.name));
    QString logged;
    {
        // Has to stand before the start, since the server's text is written while the program
        // connects. The text is fetched before the checks, so that their own output goes to the
        // real standard error.
        StandardErrorCapture capture;
        auto program = start<StandInLauncher>();
        logged = capture.text();
    }
    qputenv("TALLORA_DATASOURCES", QFile::encodeName(t.dataSourcesPath()));
    dialogs.verify();
    EXPECT_EQ(ended, 1);
    // Goes through every dialog shown, not just the expected one, so the account can't slip out in
    // a second message.
    for (const ui::ShownDialog& shown : dialogs.shown())
        EXPECT_FALSE(shown.text.contains(account)) << shown.text.toStdString();
    // The log must have what the window leaves out: the server's own wording and the account. The
    // password tried must appear in neither.
    EXPECT_TRUE(logged.contains("Access denied") && logged.contains(account))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains("no-es-la-clave"));
}

TEST_F(Framework, ProgramEndsWithItsWindowsClosedOnALiveConnection) {
    ending.clear();
    {
        // The program ends where this block does, when the object returned by start is destroyed;
        // nothing closes it by hand.
        auto main = start<StandInModule>();
        login(*main, "ADMIN", TestInstallation::AdminPassword);
        main->tmrProgramaTimer();
        main->showChild(new StandInEditor(*main, "list"));
        main->showChild(new StandInEditor(*main, "editor"));
    }
    // The window opened last closes first, and all have closed before the first is destroyed. The
    // tables close after the windows and the data module goes last, so each close handler still
    // finds a working connection.
    EXPECT_EQ(ending,
              QStringList({"editor closing, users 1", "list closing, users 1", "editor destroyed",
                           "list destroyed", "tables closed, users 1", "data module destroyed"}));
}

// Changing the user has to clear the screen without ending the program: child windows go, even one
// that refuses to close, and so do print previews. What remains is a new login form and a menu
// item ready for the next user.
TEST_F(Framework, ChangeOfUserLeavesNoWindowOfThePreviousUser) {
    ending.clear();
    auto main = start<StandInModule>();
    login(*main, "ADMIN", TestInstallation::AdminPassword);
    main->tmrProgramaTimer();
    QAction* item = main->Mantenimientos1->addAction("&Catalogo de Cuentas");
    auto* list = new StandInEditor(*main, "list");
    list->setOpenedBy(item);
    main->showChild(list);
    // A QPointer becomes null when its object is deleted, which lets the test look at the window
    // after it is gone.
    QPointer<StandInEditor> refusing = new StandInEditor(*main, "refusing", true);
    main->showChild(refusing);
    // A print preview belongs to the main window, beside its child windows.
    QPointer<report::ReportPreview> preview = new report::ReportPreview({}, main.main.get());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();

    main->CambiardeUsuario1Click();
    // Checked before the deferred deletions are delivered, so the child windows must have been
    // deleted during the click itself.
    EXPECT_TRUE(refusing.isNull()) << "a window that refuses to close goes all the same";
    // WA_DeleteOnClose deletes through a posted event and no event loop runs here, so the event is
    // delivered by hand before the preview is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull()) << "the previous user's previews go too";
    // Unlike at the program's end, each window is closed and destroyed before the next one's turn,
    // again starting with the window opened last.
    EXPECT_EQ(ending, QStringList({"refusing closing, users 1", "refusing destroyed",
                                   "list closing, users 1", "list destroyed"}));
    ASSERT_TRUE(main->loginForm);
    // The login form is itself a window of the MDI area, and it must be the one left there.
    EXPECT_EQ(main->mdiArea()->subWindowList(), QList<QMdiSubWindow*>{main->loginForm.data()});
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(ended, 0);
}

TEST_F(Framework, LoginChecksInOrder) {
    AddUser({.login = "ANA", .password = "Secreta1", .masterKey = "clave-ana"});
    auto main = start<StandInLauncher>();
    TfrmInc_SEG& f = *main->loginForm;
    // The messages are listed in the order of the six presses of "Aceptar" that fail: no user, no
    // password, wrong password, unknown user, no key, wrong key.
    dialogs.expectInfo("Tiene que introducir un nombre de usuario")
        .expectError("Tiene que introducir una Contrasena")
        .expectInfo(QString::fromUtf8("Nombre de Usuario Y/O Contraseña Incorrecto"))
        .expectInfo(QString::fromUtf8("Nombre de Usuario Y/O Contraseña Incorrecto"))
        .expectError("Tiene que introducir una Clave Maestra")
        .expectInfo(QString::fromUtf8("Nombre de Usuario Y/O Contraseña Incorrecto"));
    f.cmdAceptarClick();
    f.txtUsuario->setText("ANA");
    f.cmdAceptarClick();
    f.txtContrasena->setText("secreta1"); // a password is not forced to upper case
    f.cmdAceptarClick();
    // An unknown user with a password that exists gets the same message as a wrong password, so
    // the dialog does not tell which of the two was wrong.
    f.txtUsuario->setText("OTRO");
    f.txtContrasena->setText("Secreta1");
    f.cmdAceptarClick();
    EXPECT_EQ(main->session.EST_Ses, 1);
    f.pctDatosdeUsuarios->setCurrentIndex(1);
    f.cmdAceptarClick();
    f.txtClaveMestra->setText("clave-otra");
    f.cmdAceptarClick();
    EXPECT_EQ(main->session.EST_Ses, 1);
    dialogs.verify();

    // The user field still holds "OTRO", yet the session becomes ANA's: on this page the master
    // key alone finds the user.
    f.txtClaveMestra->setText("clave-ana");
    f.cmdAceptarClick();
    EXPECT_EQ(main->session.EST_Ses, 0);
    EXPECT_EQ(main->session.USN_Act, "ANA");
    EXPECT_EQ(main->session.USG_Act, 2);
}

// The wait starts at 500 ms after the first refusal and doubles with each further one: 500, 1000,
// 2000, 4000, then stays at 4000. It is counted from the last check. After the third refusal 2000
// ms are due, so a person who took 1500 ms to type waits another 500. An empty key neither waits
// nor counts, and an accepted check starts over.
TEST_F(Framework, EachRefusedLoginMakesTheNextWaitLonger) {
    AddUser({.login = "ANA", .password = "Secreta1", .masterKey = "clave-ana"});
    auto main = start<StandInLauncher>();
    TfrmInc_SEG& f = *main->loginForm;
    const QString refused = QString::fromUtf8("Nombre de Usuario Y/O Contraseña Incorrecto");
    struct Step {
        const char* what;
        int page;          // 0 user and password, 1 master key
        const char* typed; // the password or the key
        int pause;         // milliseconds the person took before "Aceptar"
        int wait;          // what the check waited, 0 none
        bool accepted;
    } steps[] = {
        {"first try", 0, "mala", 0, 0, false},
        {"after one refusal", 0, "mala", 0, 500, false},
        {"the master-key page keeps the pace", 1, "clave-mala", 0, 1000, false},
        {"the time taken to type counts", 1, "clave-mala", 1500, 500, false},
        {"doubles again", 0, "mala", 0, 4000, false},
        {"no longer than the longest wait", 0, "mala", 0, 4000, false},
        {"an empty key is no check", 1, "", 0, 0, false},
        {"the right key waits its turn too", 1, "clave-ana", 0, 4000, true},
        {"after an accepted check, none", 0, "mala", 0, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        f.pctDatosdeUsuarios->setCurrentIndex(step.page);
        f.txtUsuario->setText("ANA");
        (step.page == 0 ? f.txtContrasena : f.txtClaveMestra)->setText(step.typed);
        if (QByteArray(step.typed).isEmpty())
            dialogs.expectError("Tiene que introducir una Clave Maestra");
        else if (!step.accepted)
            dialogs.expectInfo(refused);
        now += std::chrono::milliseconds(step.pause);
        // Emptied for every step, so that the list holds this step's wait and no earlier one.
        sleeps.clear();
        f.cmdAceptarClick();
        // As a vector: Qt's comparison of two empty lists hands memcmp null pointers.
        EXPECT_EQ(std::vector<int>(sleeps.begin(), sleeps.end()),
                  step.wait ? std::vector<int>{step.wait} : std::vector<int>{});
        EXPECT_EQ(main->session.EST_Ses == 0, step.accepted);
        // Puts the form back to "not logged in" after the accepted step, so the last step is a
        // login check like the others. No timer tick runs in between, so no session opens.
        main->session.EST_Ses = 1;
        dialogs.verify();
    }
    // Forty doublings of 500 ms would not fit in 32 bits; the longest wait has to hold for any
    // number of refusals.
    EXPECT_EQ(LoginPace::waitAfter(40), LoginPace::LongestWait);
}

// Letters typed as "ana" show as "ANA". Enter submits from the password field but not from the
// user name, where EST_Ses stays 1.
TEST_F(Framework, UserNameIsUpperCaseAndEnterKeys) {
    AddUser({.login = "ANA"});
    auto main = start<StandInLauncher>();
    TfrmInc_SEG& f = *main->loginForm;
    f.show();
    QTest::keyClicks(f.txtUsuario, "ana");
    EXPECT_EQ(f.txtUsuario->text(), "ANA");
    QTest::keyClick(f.txtUsuario, Qt::Key_Return);
    EXPECT_EQ(main->session.EST_Ses, 1) << "Enter in the user name never submits";
    QTest::keyClicks(f.txtContrasena, "pw");
    QTest::keyClick(f.txtContrasena, Qt::Key_Return);
    EXPECT_EQ(main->session.EST_Ses, 0);
}

TEST_F(Framework, SessionStartChangeOfUserAndCloseAreLogged) {
    const int ana = AddUser({.login = "ANA", .password = "a"});
    const int luis = AddUser({.login = "LUIS", .password = "l", .group = 3});
    auto main = start<StandInLauncher>();
    login(*main, "ADMIN", TestInstallation::AdminPassword);
    // This tick opens the session: it writes the log row, removes the login form, fills the status
    // bar and turns the menu on.
    main->tmrProgramaTimer();
    EXPECT_TRUE(main->sessionOpen());
    EXPECT_FALSE(main->loginForm);
    EXPECT_EQ(main->stbPrograma->text(0), "Usuario: ADMIN");
    EXPECT_TRUE(ui::isTopMenuEnabled(main->menuBar(), 0));
    // A further tick with the session open must write nothing; the four rows expected below would
    // otherwise be five.
    main->tmrProgramaTimer();

    // Ends ADMIN's session with its own log row, clears the current user, stops the message timer
    // and brings up a new login form.
    main->CambiardeUsuario1Click();
    EXPECT_FALSE(ui::isTopMenuEnabled(main->menuBar(), 0));
    EXPECT_EQ(main->IDU_Act, 0);
    EXPECT_FALSE(main->tmrMensajeria.isActive());
    ASSERT_TRUE(main->loginForm);
    login(*main, "ANA", "a");
    main->tmrProgramaTimer();
    // Closing the window with a session open writes the row of its end and asks once to end the
    // program.
    main->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(log(), QStringList({QString::fromUtf8("1 Inicio de Sesion en, Tallora®"),
                                  QString::fromUtf8("1 Sesion Terminada en, Tallora®"),
                                  QString::fromUtf8("%1 Inicio de Sesion en, Tallora®").arg(ana),
                                  QString::fromUtf8("%1 Sesion Terminada en, Tallora®").arg(ana)}));
    Q_UNUSED(luis);
}

TEST_F(Framework, CancelAfterChangeOfUserEndsWithoutAnotherRow) {
    auto main = start<StandInLauncher>();
    login(*main, "ADMIN", TestInstallation::AdminPassword);
    main->tmrProgramaTimer();
    main->CambiardeUsuario1Click();
    main->loginForm->cmdCancelarClick();
    EXPECT_EQ(ended, 1);
    main->close(); // the window goes too: no session, no row
    // The two rows are the start of ADMIN's session and its end, written by the change of user.
    // Neither the cancelled login nor the close adds a third.
    EXPECT_EQ(log().size(), 2);
}

TEST_F(Framework, ModuleRefusesAUserWithoutAccess) {
    const int ana = AddUser({.login = "ANA", .password = "a"});
    AddUser({.login = "LUIS", .password = "l", .rights = {"CDAC_EST"}});
    auto main = start<StandInModule>();
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Contabilidad");
    // The password is right, so the login itself is accepted; the refusal comes at the next tick,
    // when the module looks at the user's rights.
    login(*main, "ANA", "a");
    main->tmrProgramaTimer();
    EXPECT_FALSE(main->sessionOpen());
    // The refusal sets EST_Ses back to 1. Were it still 0, the second tick below would show the
    // message again, and just one is expected.
    EXPECT_EQ(main->session.EST_Ses, 1) << "the next tick does not retry";
    EXPECT_EQ(main->IDU_Act, ana);
    main->tmrProgramaTimer();
    dialogs.verify();
    EXPECT_TRUE(main->loginForm);
    EXPECT_TRUE(log().isEmpty());

    // A user whose rights leave top item 0 off still gets one session start.
    login(*main, "LUIS", "l");
    main->tmrProgramaTimer();
    EXPECT_TRUE(main->sessionOpen());
    EXPECT_FALSE(main->Mantenimientos1->menuAction()->isEnabled());
    // More ticks with top item 0 off: whether a session is open can't be judged by that menu item,
    // or each tick would log another start.
    main->tmrProgramaTimer();
    main->tmrProgramaTimer();
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(log().first().section(' ', 1), "Inicio de Sesion en, Contabilidad");
}

// Starts the module as the launcher does, with a one-time token for a user whose launcher session
// is open. LUIS has the rights the module needs, so a refusal is due to the token or the
// arguments.
class HandOver : public Framework {
protected:
    int luis = 0;
    int launcherSession = 0;
    void SetUp() override {
        // The base class goes first: it clears the users, sessions and tokens, and would remove
        // what is added below.
        Framework::SetUp();
        luis = AddUser({.login = "LUIS", .password = "l", .rights = {"CDAC_EST", "CDMT_EST"}});
        launcherSession = OpenLauncherSession(db(), luis);
    }
    // Passes the token in an environment variable and the rest as arguments: the program's name,
    // then normally "1" and the user's number. An empty token unsets the variable, so nothing
    // remains from an earlier start.
    Running<StandInModule> startWith(const QString& token, QStringList args) {
        if (token.isEmpty())
            qunsetenv(HandOverVariable);
        else
            qputenv(HandOverVariable, token.toLatin1());
        args.prepend("CONTABILIDAD");
        auto main = start<StandInModule>(args);
        EXPECT_TRUE(qEnvironmentVariableIsEmpty(HandOverVariable))
            << "children must not inherit it";
        return main;
    }
};

// The session opens during the start itself, without a login form and without a timer tick, and
// its start is logged as usual.
TEST_F(HandOver, ValidTokenOpensTheSessionAtOnce) {
    const QString token = IssueHandOverToken(db(), launcherSession, luis);
    auto main = startWith(token, {"1", QString::number(luis)});
    EXPECT_TRUE(main->sessionOpen());
    EXPECT_EQ(main->IDU_Act, luis);
    EXPECT_FALSE(main->loginForm);
    EXPECT_EQ(log(), QStringList{QStringLiteral("%1 Inicio de Sesion en, Contabilidad").arg(luis)});
}

TEST_F(HandOver, RefusedCasesLeaveTheLoginWaiting) {
    const int other = AddUser({.login = "ANA", .password = "a", .rights = {"CDAC_EST"}});
    // A token is good for one use: it is redeemed here, so the module's start is its second use.
    const QString used = IssueHandOverToken(db(), launcherSession, luis);
    ASSERT_TRUE(RedeemHandOverToken(db(), used, luis));
    const QString expired = IssueHandOverToken(db(), launcherSession, luis);
    // Ages every token not yet redeemed, which at this point is just `expired`. The tokens of the
    // other cases must be issued after this line, or they would be refused for their age instead
    // of the reason under test.
    db().exec("UPDATE DAT_TKN SET EXP_TKN = NOW() - INTERVAL 1 SECOND WHERE EST_TKN = 0");
    const int closed = OpenLauncherSession(db(), luis);
    // Issued while the session is still open and refused because the session closes afterwards,
    // although the token itself is unused and in time.
    const QString ofClosed = IssueHandOverToken(db(), closed, luis);
    CloseLauncherSession(db(), closed);

    struct Case {
        const char* what;
        QString token;
        QStringList args;
    } cases[] = {
        {"no token", QString(), {"1", QString::number(luis)}},
        {"used token", used, {"1", QString::number(luis)}},
        {"expired token", expired, {"1", QString::number(luis)}},
        {"closed launcher session", ofClosed, {"1", QString::number(luis)}},
        {"another user",
         IssueHandOverToken(db(), launcherSession, luis),
         {"1", QString::number(other)}},
        {"first argument 2",
         IssueHandOverToken(db(), launcherSession, luis),
         {"2", QString::number(luis)}},
        {"no such user", IssueHandOverToken(db(), launcherSession, luis), {"1", "999999"}},
        {"forged token", QString(64, 'a'), {"1", QString::number(luis)}},
    };
    // A refused token is no error: no dialog is expected, and the login form waits as in a start
    // without a token.
    for (const auto& c : cases) {
        auto main = startWith(c.token, c.args);
        EXPECT_FALSE(main->sessionOpen()) << c.what;
        EXPECT_TRUE(main->loginForm) << c.what;
    }
    EXPECT_TRUE(log().isEmpty());

    // A first argument that is no number does bring up an error, but the program goes on to the
    // login all the same.
    dialogs.expectError(QString::fromUtf8("'x' no es un valor entero válido"));
    auto main =
        startWith(IssueHandOverToken(db(), launcherSession, luis), {"x", QString::number(luis)});
    EXPECT_TRUE(main->loginForm);
    EXPECT_FALSE(main->sessionOpen());
}

TEST(Splash, ProgresoLabelRule) {
    TfrmInc_SIS splash;
    splash.setMaximum(100);
    // One step makes eleven moves of one, so the gauge goes from 0 to 11. The label changes on the
    // way and keeps the text of the last move that matched its rule.
    splash.Progreso();
    EXPECT_EQ(splash.ggeProgreso->value(), 11);
    EXPECT_EQ(splash.lblProgreso->text(),
              "Cargando Sistema..."); // 10 a multiple of 5; 11 matches none
    // Nine more steps would make 110, but the gauge stops at 100. That is a multiple of 5 and
    // even, and the label shows the three dots of a multiple of 5, as it did for 10.
    for (int i = 1; i < 10; ++i)
        splash.Progreso();
    EXPECT_EQ(splash.ggeProgreso->value(), 100) << "never past the maximum";
    EXPECT_EQ(splash.lblProgreso->text(), "Cargando Sistema...");
    TfrmInc_SIS fresh;
    fresh.setMaximum(9);
    fresh.Progreso();
    EXPECT_EQ(fresh.lblProgreso->text(), "Cargando Sistema..") << "9: a multiple of 3 after 8 even";
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sees each event before the widget does. It returns false below, so the widget
    // still paints and counting changes nothing.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The start-up holds the event loop, so Progreso draws the splash itself: the
// first step at once, then no more than once a step and not again within
// RepaintIntervalMs (it once drew the label on each of a step's eleven moves).
TEST(Splash, ProgresoDrawsAtMostOncePerStep) {
    TfrmInc_SIS splash;
    // High enough that the eleven steps of this test, 121 moves, never reach the maximum, where
    // the gauge would stop changing.
    splash.setMaximum(380);
    PaintCounter label(splash.lblProgreso), gauge(splash.ggeProgreso);
    for (int i = 0; i < 10; ++i)
        splash.Progreso();
    // How many of the ten steps are drawn depends on the machine's speed, so the test gives
    // limits: at least the first step, at most one paint per step.
    EXPECT_GE(label.paints, 1) << "the first step is drawn";
    EXPECT_LE(label.paints, 10);
    EXPECT_GE(gauge.paints, 1);
    EXPECT_LE(gauge.paints, 10);
    // The value moves on in the steps that are not drawn too: 10 steps of 11 make 110.
    EXPECT_EQ(splash.ggeProgreso->value(), 110);
    const int labelBefore = label.paints, gaugeBefore = gauge.paints;
    // Sleeps a little past the interval, so that the next step is due for drawing and must add
    // exactly one paint to each widget.
    QThread::msleep(TfrmInc_SIS::RepaintIntervalMs + 5);
    splash.Progreso();
    EXPECT_EQ(label.paints, labelBefore + 1) << "a step after a pause is drawn at once";
    EXPECT_EQ(gauge.paints, gaugeBefore + 1);
}

// The text grows by one leading character, and each character after it lies that character's code
// higher. For "abc" the lead is 'b', code 98, so 97, 98 and 99 become 195, 196 and 197.
TEST(ScramblePassword, KeepsTheOldEncodingExactly) {
    const QString abc = ScramblePassword("abc");
    ASSERT_EQ(abc.size(), 4);
    EXPECT_EQ(abc[0], QChar('b'));
    EXPECT_EQ(abc[1].unicode(), 195);
    EXPECT_EQ(abc[2].unicode(), 196);
    EXPECT_EQ(abc[3].unicode(), 197);
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword(abc), "abc");
    EXPECT_EQ(UnscramblePassword(ScramblePassword("Clave 2012!")), "Clave 2012!");
    EXPECT_EQ(UnscramblePassword("$argon2id$v=19$m=65536"), "") << "not an old value";
}

TEST(TemporaryKeys, NegativeNeverZeroNeverRepeated) {
    // A second connection is a session of its own on the server, so keys drawn in turn on both
    // show that they are unique across programs and not just within one.
    auto other = TestInstallation::get().connect();
    std::set<int> keys;
    for (int i = 0; i < 50; ++i) {
        const int a = NewTemporaryKey(TestInstallation::get().connection());
        const int b = NewTemporaryKey(*other); // another program at the same time
        EXPECT_LT(a, 0);
        EXPECT_LT(b, 0);
        keys.insert(a);
        keys.insert(b);
    }
    // The set drops duplicates, so 50 rounds of two keys leave 100 entries only if none was given
    // twice.
    EXPECT_EQ(keys.size(), 100u);
}

} // namespace

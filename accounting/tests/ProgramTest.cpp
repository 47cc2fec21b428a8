// How a program ends and how a session gives way to the next, on the
// accounting program: its windows with work in progress at exit and at change
// of user, and the real program binaries ending when their start fails.

#include "common/Program.h"
#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MPMT.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/DataSources.h"
#include "testing/Fixtures.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace tallora::accounting;

using namespace tallora;
using tallora::testing::TestInstallation;
using tallora::testing::WholeRows;

namespace {

// Runs the accounting program inside the test process, so a test can reach its windows and
// datasets directly. Each test starts from emptied journal tables, and an empty end-of-program
// handler is set in SetUp and taken out again in TearDown. The helpers build on one another:
// startAsAdministrator opens the session, newest finds the window just opened, and
// halfWrittenEntry uses both menu and forms to leave work in progress.
class ProgramLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        auto& t = TestInstallation::get();
        t.clearTables({"DAT_DRO", "DRO_CTA", "USR_BTR", "DAT_SMOD"});
        // Both databases get the same preparation, which is why the table names are qualified.
        // Only accounts with a positive ID_CTC are deleted, so rows at zero or below stay. INSERT
        // IGNORE lets the parameter row be asked for before each test, since a row whose key is
        // already there is skipped rather than failing.
        for (const QString& database : {t.mainDatabase(), t.mirrorDatabase()}) {
            t.connection().exec(QStringLiteral("DELETE FROM %1 WHERE ID_CTC > 0")
                                    .arg(data::Connection::qualified(database, "DAT_CTC")));
            t.connection().exec(QStringLiteral("INSERT IGNORE INTO %1 (ID_PMT) VALUES (1)")
                                    .arg(data::Connection::qualified(database, "DAT_PMT2")));
        }
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        // This is the account that halfWrittenEntry looks up by typing 1101 in the line dialog, so
        // the two numbers must change together.
        db().exec("INSERT INTO DAT_CTC (IDN_CTC, IDO_CTC, NOM_CTC, CSE_CTC, TIP_CTC, NIV_CTC, "
                  "EST_CTC) VALUES (1101, '1101', 'Caja General', 1, 2, 1, 'AC')");
        SetEndProgramHandler([] {});
    }
    void TearDown() override { SetEndProgramHandler({}); }

    static data::Connection& db() { return TestInstallation::get().connection(); }
    static int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Objects given to deleteLater are destroyed only when their DeferredDelete event is
    // delivered. No event loop runs between the steps of a test, so this delivers the pending ones
    // for all objects. Without it a QPointer could still point to a window that has already been
    // closed.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static AccountingProgram startAsAdministrator() {
        AccountingProgram a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }

    // Takes the last match among the descendants of the MDI area, or null when there is none, so a
    // caller can assert on the result before using it.
    template <class W> static W* newest(const AccountingProgram& a) {
        const auto windows = a->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // A journal entry half written from "&Diario" under "&Entradas": a
    // reference typed, one line in its working set and the line dialog open
    // on a second one.
    static TfrmMan_DRO2* halfWrittenEntry(const AccountingProgram& a) {
        a->Diario1Click();
        TfrmMan_DRO2* editor = newest<TfrmMan_DRO2>(a);
        if (!editor)
            return nullptr;
        QTest::keyClicks(editor->txtReferencia, "A MEDIAS");
        editor->cmdAnadirClick();
        TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
        line->speCodigo->setValue(1101);
        line->cmdBuscarClick();
        QTest::keyClicks(line->txtMonto, "150.00");
        line->cmdAceptarClick();
        // Deletions left pending by accepting the first line are carried out here, before the
        // second line dialog is opened.
        flush();
        // This second dialog is left open on purpose. The first line is by now a row in DRO_CTA,
        // while the second exists only in the dataset being edited, so the callers have both kinds
        // of unfinished work at once.
        editor->cmdAnadirClick();
        return editor;
    }

    // As a member it is in place before SetUp runs and until after TearDown. The tests of this
    // fixture script no answers on it.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ProgramLifecycle, ExitWithAnEntryBeingWrittenLeavesNothingBehind) {
    AccountingProgram a = startAsAdministrator();
    ASSERT_NE(halfWrittenEntry(a), nullptr);
    // Lines of an entry not yet accepted are kept under a negative COD_DRO. The count is 1 and not
    // 2 because the second line has not been accepted in its dialog.
    ASSERT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 1);
    ASSERT_TRUE(a.data->DRO_CTA->isEditing()) << "the line dialog holds a new line";

    // The window and the data module outlive this call, which is what allows the checks below to
    // look at the emptied MDI area and the closed tables before the program is stopped.
    CloseProgram(*a, *a.data);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA"), 0) << "the working set went with its editor";
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    EXPECT_TRUE(a->mdiArea()->subWindowList().isEmpty());
    // The list holds the addresses of the data module's own pointers, hence the double dereference
    // to reach each dataset.
    for (const auto* table :
         {&a.data->DAT_CTC, &a.data->DAT_DRO, &a.data->DRO_CTA, &a.data->DAT_PMT, &a.data->DAT_RCJ})
        EXPECT_FALSE((*table)->isOpen()) << "the program's own closeTables ran";
    a.stop();
}

TEST_F(ProgramLifecycle, ChangeOfUserClosesTheWindowsOfThePreviousUser) {
    // The stored parameters are copied as text before anything is typed. The same query after the
    // change of user must give the same text, which shows that the 99 typed in the tax field was
    // dropped and not saved.
    const QString parameters = WholeRows("DAT_PMT", "ID_PMT");
    AccountingProgram a = startAsAdministrator();
    a->Parametros1Click();
    // QPointer turns null when its object is destroyed, so after the flush the two handles tell a
    // deleted window from one that is merely hidden. A plain pointer would dangle here.
    QPointer<TfrmMan_PMT> form = newest<TfrmMan_PMT>(a);
    ASSERT_TRUE(form);
    form->txtImpuesto->selectAll();
    QTest::keyClicks(form->txtImpuesto, "99");
    ASSERT_TRUE(a.data->DAT_PMT->isEditing());
    QPointer<TfrmMan_DRO2> editor = halfWrittenEntry(a);
    ASSERT_TRUE(editor);

    a->CambiardeUsuario1Click();
    flush();
    EXPECT_FALSE(form);
    EXPECT_FALSE(editor);
    ASSERT_TRUE(a->loginForm);
    // The login form is itself a subwindow, so the list is compared with exactly that one entry
    // instead of being expected empty.
    EXPECT_EQ(a->mdiArea()->subWindowList(), QList<QMdiSubWindow*>{a->loginForm.data()});
    EXPECT_FALSE(a.data->DAT_PMT->isEditing());
    EXPECT_FALSE(a.data->DAT_DRO->isEditing());
    EXPECT_FALSE(a.data->DRO_CTA->isEditing());
    EXPECT_EQ(WholeRows("DAT_PMT", "ID_PMT"), parameters);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA"), 0) << "no working set left behind";

    // The next user starts afresh: the items of the closed windows work again.
    a.login("ADMIN", TestInstallation::AdminPassword);
    EXPECT_TRUE(a->Diario1->isEnabled());
    EXPECT_TRUE(a->Parametros1->isEnabled());
}

// The real programs, started as processes on a folder of their own, with
// nobody at the screen: the error is logged and dismissed, and the program
// must then end with the status of a failed start rather than wait for ever
// behind its splash.
TEST(ProgramProcess, FailedStartEndsTheProgramWithStatus1) {
    auto& t = TestInstallation::get();
    // The working configuration of the installation is the base for the cases. Each case spoils
    // one thing, so the message logged can be tied to a single cause.
    const data::ConfigFile good =
        data::ConfigFile::read(data::ConfigFile::pathIn(t.programFolder()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A program's folder is where its executable is: a link of the built one
    // (a symbolic link would lead back to the build's folder), or a copy.
    for (const QString program : {"CONTABILIDAD", "INTEGRADOR"}) {
        const QString built = QStringLiteral(TALLORA_BIN_DIR "/") + program;
        const QString here = folder.filePath(program);
        // link returns 0 on success and the copy is tried only if it fails, as it does when the
        // temporary folder is on another file system.
        ASSERT_TRUE(::link(QFile::encodeName(built).constData(),
                           QFile::encodeName(here).constData()) == 0 ||
                    QFile::copy(built, here))
            << program.toStdString();
    }
    // These settings name the right database but a socket inside the temporary folder that nothing
    // creates. Reading them succeeds and connecting fails, which is the failure the two cases with
    // `down` need.
    const QString down = folder.filePath("down.cnf");
    data::DataSources::write(down,
                             {{good.databaseName, "", 0, folder.filePath("none.sock"), "u", "p"}},
                             QByteArray(32, '\x5a'));

    // A case is one start: the program to run, the configuration file beside it, the data source
    // settings it is pointed to, and a part of the one error line it must log.
    struct Case {
        const char* program;
        std::optional<data::ConfigFile> config; // none: no configuration file
        QString settings;
        QString logged;
    } cases[] = {
        {"CONTABILIDAD", std::nullopt, t.dataSourcesPath(),
         QString::fromUtf8("No se puede leer el archivo de configuración")},
        {"CONTABILIDAD", data::ConfigFile{"bad name", good.mirrorDatabaseName}, t.dataSourcesPath(),
         QString::fromUtf8("Nombre de base de datos no válido")},
        {"CONTABILIDAD", data::ConfigFile{good.databaseName, ""}, t.dataSourcesPath(),
         "no indica la base de datos espejo"},
        {"CONTABILIDAD", good, down, "No se puede conectar con la base de datos"},
        {"INTEGRADOR", std::nullopt, t.dataSourcesPath(),
         QString::fromUtf8("No se puede leer el archivo de configuración")},
        {"INTEGRADOR", good, down, "No se puede conectar con la base de datos"},
    };
    // All cases share this one path, so each must write or remove the file itself. The first
    // INTEGRADOR case, for example, follows one that wrote a good configuration, and would start
    // with it if the file were not removed.
    const QString config = data::ConfigFile::pathIn(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + (": " + c.logged.toStdString()));
        if (c.config)
            data::ConfigFile::write(config, *c.config);
        else
            QFile::remove(config);
        // The child gets a copy of the test's own environment with a few values added, so paths
        // and library settings it may depend on are kept.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TALLORA_UNATTENDED", "1");
        environment.insert("TALLORA_DATASOURCES", c.settings);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(folder.filePath(c.program), {});
        ASSERT_TRUE(process.waitForStarted(30000));
        // A program that hangs would otherwise block the suite. It is killed and waited for before
        // the failure is reported, so no process is left running, and FAIL leaves the test without
        // trying the remaining cases.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            FAIL() << "the program is still running after its start failed";
        }
        const QString logged = QString::fromUtf8(process.readAllStandardError());
        // The exit code has a meaning only after a normal exit, so a crash is told apart first.
        // The whole log goes with each failure, since it is the only trace of what the process
        // did.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << logged.toStdString();
        EXPECT_EQ(process.exitCode(), FailedStartStatus) << logged.toStdString();
        const QStringList errors = logged.split('\n').filter(QRegularExpression("^error: "));
        // Exactly one error line is required: none would mean a silent end, and several that the
        // start went on after its first failure. The assertion also guards the access to errors[0]
        // below.
        ASSERT_EQ(errors.size(), 1) << logged.toStdString();
        EXPECT_TRUE(errors[0].contains(c.logged)) << logged.toStdString();
    }
}

} // namespace

TEST_F(ProgramLifecycle, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    tallora::testing::ClearUsers();
    // The user holds all three rights that the table below names, so each action starts out
    // allowed and a refusal can be put down to the right being taken away.
    tallora::testing::AddUser(
        {.login = "DERECHOS", .group = 1, .rights = {"CDAC_EST", "CDMT_EST", "CDCN_EST"}});
    AccountingProgram a = StartAccounting();
    a.login("DERECHOS", tallora::testing::UserPassword);
    ASSERT_TRUE(a->sessionOpen());
    tallora::testing::ExpectEveryWindowTakesRights(*a);
    // "&Entradas" has no right of its own: the program's access right governs it.
    tallora::testing::ExpectRightsReadAtTheAction(*a, "DERECHOS",
                                                  {{a->Diario1, "CDAC_EST"},
                                                   {a->DesembolsosCJS1, "CDAC_EST"},
                                                   {a->ReposicionesCJS1, "CDAC_EST"},
                                                   {a->ProveedoresInformales1, "CDAC_EST"},
                                                   {a->CatalogodeCuentas1, "CDMT_EST"},
                                                   {a->Clasificacion6061, "CDMT_EST"},
                                                   {a->Diario2, "CDMT_EST"},
                                                   {a->Parametros1, "CDMT_EST"},
                                                   {a->NumerodeComprobanteFiscal1, "CDMT_EST"},
                                                   {a->ListadoCJS, "CDMT_EST"},
                                                   {a->DesembolsosCJS2, "CDMT_EST"},
                                                   {a->ReposicionesCJS2, "CDMT_EST"},
                                                   {a->BloqueosdeTransacciones1, "CDMT_EST"},
                                                   {a->CierreContable1, "CDMT_EST"},
                                                   {a->ComprasdeBienesyServicios2, "CDMT_EST"},
                                                   {a->GastosMenores2, "CDMT_EST"},
                                                   {a->ProveedoresInformales2, "CDMT_EST"},
                                                   {a->FormulariodeIT12, "CDMT_EST"},
                                                   {a->VentasdeBienesyServicios2, "CDMT_EST"},
                                                   {a->Diario3, "CDCN_EST"}});
    // Diario1 is among the actions tried above, so this makes sure that none of those tries stored
    // a journal entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    a.stop();
}

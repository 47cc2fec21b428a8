// The launcher's "Inventario" button starts the real INVENTARIO, which opens
// the session of the launcher's user at once through the hand-over.

#include "common/Program.h"
#include "inventory/tests/InventoryProgram.h"
#include "launcher/DAT_ITG.h"
#include "launcher/ITG_MEN.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

using LauncherProgram = RunningProgram<TfrmMen_ITG, TITG_Dat>;

// The processes running the program file `path` (as started: the link's path).
QList<int> ProcessesOf(const QString& path) {
    QList<int> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == path)
            found << pid;
    }
    return found;
}

TEST(LauncherStart, InventarioButtonStartsTheProgramWithTheSession) {
    auto& t = TestInstallation::get();
    t.clearTables({"USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD"});
    ClearUsers();
    SetEndProgramHandler([] {});
    InstallScaleSettings();
    const QString program = QDir(t.programFolder()).filePath(QStringLiteral("INVENTARIO"));
    QFile::remove(program);
    const QString built = QStringLiteral(TALLORA_BIN_DIR "/INVENTARIO");
    ASSERT_TRUE(
        ::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) == 0 ||
        QFile::copy(built, program));
    qputenv("TALLORA_UNATTENDED", "1");
    const int luis = AddUser({.login = "LUIS", .rights = {"INAC_EST", "INMT_EST"}});
    {
        auto launcher = LauncherProgram::start({QStringLiteral("INTEGRADOR")});
        launcher.login("LUIS", UserPassword);
        ASSERT_TRUE(launcher->cmdInventario->isEnabled());
        launcher->cmdInventario->click();
        const bool opened = QTest::qWaitFor(
            [&] {
                return t.connection()
                           .scalar("SELECT COUNT(*) FROM USR_BTR WHERE COD_USR = ? AND ACC_BTR = "
                                   "'Inicio de Sesion en, Inventario'",
                                   {luis})
                           .toInt() == 1;
            },
            60000);
        const QString path = QFileInfo(program).canonicalFilePath();
        for (int pid : ProcessesOf(path))
            ::kill(pid, SIGTERM);
        EXPECT_TRUE(opened) << "INVENTARIO opened no session for the launcher's user";
        launcher.stop();
    }
    qunsetenv("TALLORA_UNATTENDED");
    QFile::remove(program);
    SetEndProgramHandler({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

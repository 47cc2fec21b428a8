// The launcher's "Administracion de Ordenes" button starts the real PEDIDOS,
// which opens the session of the launcher's user at once through the
// hand-over.

#include "launcher/DAT_ITG.h"
#include "launcher/ITG_MEN.h"
#include "workshop/tests/WorkshopFixture.h"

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
using namespace workshop_tests;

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

TEST(LauncherStart, OrdersButtonStartsPedidosWithTheSession) {
    auto& t = TestInstallation::get();
    ClearWorkshop();
    ClearUsers();
    SetEndProgramHandler([] {});
    const QString program = QDir(t.programFolder()).filePath(QStringLiteral("PEDIDOS"));
    QFile::remove(program);
    const QString built = QStringLiteral(TALLORA_BIN_DIR "/PEDIDOS");
    ASSERT_TRUE(
        ::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) == 0 ||
        QFile::copy(built, program));
    qputenv("TALLORA_UNATTENDED", "1");
    const int luis = AddUser({.login = "LUIS", .rights = {"ADAC_EST", "ADMT_EST"}});
    {
        auto launcher = LauncherProgram::start({QStringLiteral("INTEGRADOR")});
        launcher.login("LUIS", UserPassword);
        ASSERT_TRUE(launcher->cmdPEDIDOS->isEnabled());
        launcher->cmdPEDIDOS->click();
        const bool opened = QTest::qWaitFor(
            [&] {
                return t.connection()
                           .scalar("SELECT COUNT(*) FROM USR_BTR WHERE COD_USR = ? AND ACC_BTR = "
                                   "'Inicio de Sesion en, Administracion'",
                                   {luis})
                           .toInt() == 1;
            },
            60000);
        const QString path = QFileInfo(program).canonicalFilePath();
        for (int pid : ProcessesOf(path))
            ::kill(pid, SIGTERM);
        EXPECT_TRUE(opened) << "PEDIDOS opened no session for the launcher's user";
        launcher.stop();
    }
    qunsetenv("TALLORA_UNATTENDED");
    QFile::remove(program);
    SetEndProgramHandler({});
    flush();
}

} // namespace

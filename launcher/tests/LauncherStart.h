#pragma once
// The launcher starting a real module program: the built program is placed in
// the test installation's program folder, the launcher's user presses the
// module's button, and the program must open that user's session by itself
// through the hand-over (its "Inicio de Sesion en, <module>" log row). The
// started process is ended and the program file removed afterwards.
//
//   EXPECT_TRUE(LauncherStartsSession("PEDIDOS", &TfrmMen_ITG::cmdPEDIDOS, "LUIS", luis,
//                                     "Administracion"));
//
// Test binaries that include it link the launcher's library and define
// TALLORA_BIN_DIR.

#include "common/Program.h"
#include "launcher/DAT_ITG.h"
#include "launcher/ITG_MEN.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tallora::launcher;

namespace tallora::testing {

// The processes running the program file `path` (as started: the link's path).
inline QList<int> ProcessesOf(const QString& path) {
    QList<int> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == path)
            found << pid;
    }
    return found;
}

inline ::testing::AssertionResult LauncherStartsSession(const QString& program,
                                                        QPushButton* TfrmMen_ITG::*button,
                                                        const QString& login, int userId,
                                                        const QString& module) {
    auto& t = TestInstallation::get();
    const QString placed = QDir(t.programFolder()).filePath(program);
    QFile::remove(placed);
    const QString built = QStringLiteral(TALLORA_BIN_DIR "/") + program;
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(placed).constData()) != 0 &&
        !QFile::copy(built, placed))
        return ::testing::AssertionFailure() << "cannot place " << built.toStdString();
    SetEndProgramHandler([] {});
    qputenv("TALLORA_UNATTENDED", "1");
    bool opened = false;
    bool enabled = false;
    {
        auto launcher =
            RunningProgram<TfrmMen_ITG, TITG_Dat>::start({QStringLiteral("INTEGRADOR")});
        launcher.login(login, UserPassword);
        QPushButton* pressed = (*launcher).*button;
        enabled = pressed->isEnabled();
        if (enabled) {
            pressed->click();
            opened = QTest::qWaitFor(
                [&] {
                    return t.connection()
                               .scalar("SELECT COUNT(*) FROM USR_BTR WHERE COD_USR = ? AND "
                                       "ACC_BTR = ?",
                                       {userId, QStringLiteral("Inicio de Sesion en, ") + module})
                               .toInt() == 1;
                },
                60000);
            for (int pid : ProcessesOf(QFileInfo(placed).canonicalFilePath()))
                ::kill(pid, SIGTERM);
        }
        launcher.stop();
    }
    qunsetenv("TALLORA_UNATTENDED");
    QFile::remove(placed);
    SetEndProgramHandler({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!enabled)
        return ::testing::AssertionFailure() << "the launcher's button is disabled";
    if (!opened)
        return ::testing::AssertionFailure()
               << program.toStdString() << " opened no session for the launcher's user";
    return ::testing::AssertionSuccess();
}

} // namespace tallora::testing

/*
 * Checks the shell functions against real temporary folders and processes, replacing only what a
 * desktop or a user would answer. The process tests start a small script and read back the file it
 * leaves. The folder tests swap the URL opener for one that records what it is given, and the
 * chooser test scripts the dialog. Failures are compared by message text, so changing the Spanish
 * wording breaks these tests.
 */
#include "shell/Shell.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tallora::shell;

namespace {

// A program that writes its arguments, one a line, and one variable of its
// environment into out.txt beside it.
QString writeEchoProgram(const QTemporaryDir& dir) {
    const QString path = dir.filePath("ECO");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The rename comes last, so a test that sees out.txt finds it complete, not half written.
    file.write(
        "#!/bin/sh\n"
        "d=$(dirname \"$0\")\n"
        "{ printf '%s\\n' \"$@\"; printf 'token=%s\\n' \"$TALLORA_TOKEN\"; } > \"$d/out.tmp\"\n"
        "mv \"$d/out.tmp\" \"$d/out.txt\"\n");
    // Closed before anyone starts it: closing flushes the text, and Linux refuses to execute a
    // file still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Gives an empty string when `work` throws nothing; an exception of another type passes through
// and fails the test.
QString messageOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ShellError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(StartProgram, PassesTheArgumentsAsTheyAreAndAddsToTheEnvironment) {
    QTemporaryDir dir;
    const QString program = writeEchoProgram(dir);
    // Nothing here is read by a shell: no splitting, no substitution.
    const QStringList arguments{"1", "12", "two words", "$(touch pwned)", "; rm -rf x", "\"q\""};
    const qint64 pid = startProgram(program, arguments, {{"TALLORA_TOKEN", "abc123"}});
    EXPECT_GT(pid, 0);

    const QString out = dir.filePath("out.txt");
    // startProgram does not wait for the process, so the test polls for its output, for at most 30
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 30000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text ends in a newline, which would otherwise add an empty last entry.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, arguments + QStringList{"token=abc123"});
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST(StartProgram, ReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("CONTABILIDAD"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();
    plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Three ways to fail: no such file, a file without execute permission, and a folder.
    for (const QString& program :
         {dir.filePath("INVENTARIO"), dir.filePath("CONTABILIDAD"), dir.path()}) {
        const QString message = messageOf([&] { startProgram(program, {"1", "7"}); });
        EXPECT_TRUE(message.startsWith("No se pudo iniciar el programa " + program))
            << message.toStdString();
    }

    // Marked executable but not a program the system can run.
    QFile broken(dir.filePath("BANCO"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Split in two because a hex escape takes all hex digits after it: joined, the E would become
    // part of the number.
    broken.write("\x7f"
                 "ELF garbage");
    broken.close();
    broken.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString message = messageOf([&] { startProgram(broken.fileName(), {}); });
    EXPECT_TRUE(message.startsWith("No se pudo iniciar el programa " + broken.fileName()))
        << message.toStdString();
}

class OpenFolder : public ::testing::Test {
protected:
    QList<QUrl> opened;
    bool answer = true;
    UrlOpener previous;
    void SetUp() override {
        previous = setUrlOpener([this](const QUrl& url) {
            opened << url;
            return answer;
        });
    }
    // The opener captures this fixture, so it must not stay installed once the test ends.
    void TearDown() override { setUrlOpener(previous); }
};

TEST_F(OpenFolder, OpensAnExistingFolder) {
    QTemporaryDir dir;
    openFolder(dir.path());
    ASSERT_EQ(opened.size(), 1);
    // The opener receives the path with symbolic links resolved, while the error message below
    // keeps the path as the caller gave it.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(dir.path()).canonicalPath()));

    answer = false;
    EXPECT_EQ(messageOf([&] { openFolder(dir.path()); }),
              "No se pudo abrir la carpeta " + dir.path());
}

TEST_F(OpenFolder, NeverOpensAFileOrAMissingFolder) {
    QTemporaryDir dir;
    const QString program = writeEchoProgram(dir);
    // Empty and blank paths count as missing too: QString() gives "La carpeta  no existe", with
    // two spaces.
    for (const QString& path : {program, dir.filePath("no-such-folder"), QString(), QString("  ")})
        EXPECT_EQ(messageOf([&] { openFolder(path); }), "La carpeta " + path + " no existe");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")));
}

TEST(ChooseFolder, AsksThroughTheDialogPresenterWithTheCallersTitle) {
    tallora::ui::ScriptedDialogs dialogs;
    dialogs.expectFolderChoice("Seleccione el Directorio", "/srv/documentos")
        .expectFolderChoice("Seleccione el Directorio", QString());
    EXPECT_EQ(chooseFolder(nullptr, "Seleccione el Directorio"), "/srv/documentos");
    // Qt compares null and empty strings as equal, so either result passes.
    EXPECT_EQ(chooseFolder(nullptr, "Seleccione el Directorio"), QString()); // cancelled
}

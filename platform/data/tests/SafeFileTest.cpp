// The safe file writer: the file lands whole with the mode asked for, in the
// folder's canonical path; links, missing folders and bad names are refused
// with nothing written; a write that fails part way leaves the old file.

#include "data/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tallora::data;

namespace {

// Each test gets a fresh folder, which QTemporaryDir deletes when the fixture is destroyed.
class SafeFileTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    // The assertion needs a function returning void, and when it fails it leaves this helper, not
    // the test that called it. The bytes reach the disk when f closes on return.
    void make(const QString& name, const QByteArray& bytes) const {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker tells a file that cannot be opened from an empty one, which gives "".
    QByteArray read(const QString& name) const {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Every entry of `folder`, hidden ones too, links not followed.
    QStringList entries(const QString& folder) const {
        // QDir::System is what makes Qt list links that point to nothing. The result is sorted by
        // name, so it can be compared with a fixed list.
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
    static mode_t modeOf(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    }

    QTemporaryDir tmp;
    // Must stay declared after tmp, whose path it is built from.
    QDir dir{tmp.path()};
};

TEST_F(SafeFileTest, WritesTheFileWholeWithTheModeAskedWhateverTheUmask) {
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // in the same way.
    const QString canonical = QDir(tmp.path()).canonicalPath();
    ASSERT_TRUE(dir.mkdir("sub"));
    // Umask 077 would strip the group and other bits from a file created by a plain open, and
    // umask 0 would strip none. The mode must come out as asked in both cases.
    const struct {
        mode_t mode, umask;
        bool existing;
    } cases[] = {
        {PrivateFileMode, 022, false},
        {SharedFileMode, 077, false},
        {PrivateFileMode, 0, true}, // an existing 0644 file becomes 0600
        {SharedFileMode, 022, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.mode, 8).toStdString() + " umask " +
                     QString::number(c.umask, 8).toStdString());
        // The old text is longer than the five new bytes, so any of it left at the end would show
        // in the read below.
        if (c.existing)
            make("f.txt", "old contents, longer than the new ones");
        else
            QFile::remove(at("f.txt"));
        // The umask belongs to the whole process, so it is changed around the one call only.
        const mode_t old = ::umask(c.umask);
        // Given through "sub/..": written, and named, in the canonical folder.
        const QString path = WriteFileWhole(at("sub/.."), "f.txt", "new\r\n", c.mode);
        ::umask(old);
        EXPECT_EQ(path, canonical + "/f.txt");
        EXPECT_EQ(read("f.txt"), "new\r\n");
        EXPECT_EQ(modeOf(at("f.txt")), c.mode);
        EXPECT_EQ(entries(tmp.path()), (QStringList{"f.txt", "sub"})); // no temporary left
    }
    // Empty contents give an empty file.
    WriteFileWhole(tmp.path(), "empty.txt", {}, SharedFileMode);
    EXPECT_EQ(read("empty.txt"), "");
}

TEST_F(SafeFileTest, LinksAreNeverFollowed) {
    // The links point into this second folder, so a write that followed one would show up here.
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("victim.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    ASSERT_TRUE(QFile::link(elsewhere.path(), at("linkdir")));
    ASSERT_TRUE(QFile::link(outside, at("link.txt")));
    // Creating a file through this link would make absent.txt in the other folder, which the entry
    // list below would reveal.
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath("absent.txt"), at("dangling.txt")));
    ASSERT_TRUE(dir.mkdir("adir"));
    // The trailing slash has a case of its own because path lookup then resolves the link to the
    // folder behind it.
    const struct {
        const char* name;
        QString folder, file;
    } cases[] = {
        {"the folder is a link", at("linkdir"), "victim.txt"},
        {"the folder is a link, with a slash after it", at("linkdir") + "/", "new.txt"},
        {"the file is a link to a file", tmp.path(), "link.txt"},
        {"the file is a link to nothing", tmp.path(), "dangling.txt"},
        {"the file is a folder", tmp.path(), "adir"},
    };
    const QStringList before = entries(tmp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(WriteFileWhole(c.folder, c.file, "overwritten", SharedFileMode),
                     FileWriteError);
        EXPECT_EQ(entries(tmp.path()), before);
        EXPECT_EQ(entries(elsewhere.path()), QStringList{"victim.txt"});
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "precious");
    }
}

TEST_F(SafeFileTest, MissingFoldersAndBadNamesAreRefused) {
    make("plain.txt", "x");
    // The folders are absent, blank or a plain file. The names are empty, stand for a folder, or
    // contain a slash that would lead out of the folder given.
    const struct {
        QString folder, file;
    } cases[] = {
        {at("absent"), "f.txt"},
        {at("absent/deeper"), "f.txt"},
        {"", "f.txt"},
        {"  ", "f.txt"},
        {at("plain.txt"), "f.txt"},
        {tmp.path(), ""},
        {tmp.path(), "."},
        {tmp.path(), ".."},
        {tmp.path(), "a/b"},
        {tmp.path(), "../f.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.folder + " | " + c.file).toStdString());
        try {
            WriteFileWhole(c.folder, c.file, "x", SharedFileMode);
            ADD_FAILURE() << "written";
        } catch (const FileWriteError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(entries(tmp.path()), QStringList{"plain.txt"});
    }
}

TEST_F(SafeFileTest, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
    make("f.txt", "the old file");
    const QByteArray big(64 * 1024, 'x');
    // In a child whose files may not grow past 1 KiB: the write fails after
    // the first kilobyte.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so its copy of the fixture is not destroyed and does not
    // delete the folder the parent still checks.
    if (child == 0) {
        // By default this signal kills the process. When it is ignored, the write past the limit
        // returns an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The hard limit is lowered too, and an ordinary process cannot raise it again, which is
        // why this happens in a child.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Becomes 0 only when the failure arrives as a FileWriteError.
        int status = 1;
        try {
            WriteFileWhole(tmp.path(), "f.txt", big, SharedFileMode);
        } catch (const FileWriteError&) {
            status = 0;
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
    EXPECT_EQ(read("f.txt"), "the old file");
    EXPECT_EQ(entries(tmp.path()), QStringList{"f.txt"});

    // Without the limit the same write goes through.
    WriteFileWhole(tmp.path(), "f.txt", big, SharedFileMode);
    EXPECT_EQ(read("f.txt"), big);
}

} // namespace

#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/LocalSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tallora::data;

namespace {

QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes,
                   int mode = 0600) {
    QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

TEST(ConfigFile, ReadsTheTwoLines) {
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        QString line1, line2;
    } cases[] = {
        {"tallora\r\ntallora_espejo\r\n", "tallora", "tallora_espejo"},
        {"tallora\r\n", "tallora", ""},      // one line only
        {"solo", "solo", ""},                // no line end at all
        {"uno\ndos\n", "uno", "dos"},        // LF alone is accepted too
        {"a\r\nb\r\nignored\r\n", "a", "b"}, // lines after the second are ignored
        {QByteArray(300, 'x') + "\r\nm\r\n", QString(255, 'x'), "m"}, // cut at 255
        {"Compa\xF1\xED"
         "a\r\n\x80\r\n",
         QString::fromUtf8("Compañía"), QString::fromUtf8("€")},
    };
    for (const auto& c : cases) {
        ConfigFile cfg = ConfigFile::read(writeBytes(dir, "c.cbd", c.bytes));
        EXPECT_EQ(cfg.databaseName, c.line1) << c.bytes.left(40).toStdString();
        EXPECT_EQ(cfg.mirrorDatabaseName, c.line2) << c.bytes.left(40).toStdString();
    }
    EXPECT_THROW(ConfigFile::read(dir.filePath("missing.cbd")), DataError);
}

TEST(ConfigFile, WritesWindows1252WithCrLf) {
    QTemporaryDir dir;
    QString path = ConfigFile::pathIn(dir.path());
    ConfigFile::write(path, {"tallora", QString::fromUtf8("espejo_ñ")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("tallora\r\nespejo_\xF1\r\n"));
    EXPECT_TRUE(path.endsWith("Datos/BD/SIS_BD_CFGCN.cbd"));
}

TEST(DataSources, DatabaseNamesAreChecked) {
    for (const char* good : {"tallora", "TALLORA_2", "a", "x_y_z"})
        EXPECT_EQ(checkedDatabaseName(good), QString::fromLatin1(good));
    for (const char* bad : {"", "a b", "db`; DROP DATABASE x; --", "a.b", "ñ", "a-b"})
        EXPECT_THROW(checkedDatabaseName(QString::fromUtf8(bad)), DataError) << bad;
    EXPECT_THROW(checkedDatabaseName(QString(65, 'a')), DataError);
    // A configuration file naming a bad database never reaches the server.
    DataSource ds{"x", "", 0, "/nonexistent.sock", "u", "p"};
    EXPECT_THROW(Connection(ds, "bad name"), DataError);
}

TEST(DataSources, ReadsGroups) {
    QTemporaryDir dir;
    QByteArray text =
        "# comment\n[tallora]\nsocket = \"/tmp/x y.sock\"\nuser=app\npassword = \"s3cr#t\\\"q\" # "
        "c\n"
        "\n[remote]\nhost=db.example\nport=3307\nuser=app2\npassword=plain\n"
        "[tallora-installation]\nmaster_key_secret=00112233445566778899aabbccddeeff\n";
    QString path = writeBytes(dir, "ds.cnf", text, 0600);
    DataSources sources = DataSources::load(path);
    DataSource local = sources.dataSource("tallora");
    EXPECT_EQ(local.socket, "/tmp/x y.sock");
    EXPECT_EQ(local.password, "s3cr#t\"q");
    DataSource remote = sources.dataSource("remote");
    EXPECT_EQ(remote.host, "db.example");
    EXPECT_EQ(remote.port, 3307);
    EXPECT_EQ(sources.installationSecret().size(), 16);
    try {
        sources.dataSource("missing");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_FALSE(e.message().contains("plain"));
    }
}

TEST(DataSources, OnlyTheOwnerMayReadOrWriteTheSettings) {
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "ds.cnf",
                                    "[tallora]\nsocket=/s.sock\nuser=app\npassword=s3cr\n"
                                    "[tallora-installation]\n"
                                    "master_key_secret=00112233445566778899aabbccddeeff\n");
    const struct {
        int mode;
        bool refused;
    } modes[] = {
        {0600, false}, {0400, false}, {0700, false},               // the owner alone
        {0640, true},  {0604, true},  {0644, true},                // others read it
        {0620, true},  {0602, true},  {0660, true},  {0606, true}, // others change it
        {0610, false}, {0601, false}, // execute alone lets nobody read or change it
    };
    for (const auto& m : modes) {
        ::chmod(QFile::encodeName(path).constData(), m.mode);
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << m.mode);
        try {
            DataSources::load(path);
            EXPECT_FALSE(m.refused);
        } catch (const DataError& e) {
            EXPECT_TRUE(m.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("0600"));
            EXPECT_FALSE(e.message().contains("s3cr"));
        }
    }

    // Owned by another user: refused whatever its mode, for root too.
    const struct {
        unsigned owner, user;
        bool refused;
    } owners[] = {
        {1000, 1000, false}, {1000, 1001, true}, {0, 0, false}, {1000, 0, true}, {0, 1000, true}};
    for (const auto& o : owners)
        EXPECT_EQ(!DataSources::permissionProblem(path, S_IFREG | 0600, o.owner, o.user).isEmpty(),
                  o.refused)
            << "owner " << o.owner << ", user " << o.user;
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(path).constData(), 0600);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        try {
            DataSources::load(path);
            FAIL() << "a file of another user was read";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains("pertenece a otro usuario"));
        }
    }
}

TEST(DataSources, WrittenFileIsPrivateAndReadsBack) {
    QTemporaryDir dir;
    QString path = dir.filePath("sub/ds.cnf");
    DataSources::write(path, {{"tallora", "", 0, "/s.sock", "app", "p\"w\\d"}},
                       QByteArray(32, '\x5a'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DataSources back = DataSources::load(path);
    EXPECT_EQ(back.dataSource("tallora").password, "p\"w\\d");
    EXPECT_EQ(back.installationSecret(), QByteArray(32, '\x5a'));
}

TEST(DataSources, ConnectFailureDoesNotShowThePassword) {
    DataSource ds{"tallora", "", 0, "/nonexistent/dir/mysqld.sock", "nobody", "TopSecret123"};
    try {
        Connection c(ds, "tallora");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_FALSE(e.message().contains("TopSecret123"));
        EXPECT_TRUE(e.message().contains("tallora"));
    }
}

TEST(LocalSettings, KeepsValuesAcrossOpenings) {
    QTemporaryDir dir;
    QString path = dir.filePath("Datos/BD/SIS_BD_LPM.mdb");
    {
        LocalSettings s(path);
        EXPECT_EQ(s.value("PUERTO", "none").toString(), "none");
        s.setValue("PUERTO", "/dev/ttyS0");
        s.setValue("PUERTO", "/dev/ttyUSB0");
    }
    LocalSettings again(path);
    EXPECT_EQ(again.value("PUERTO").toString(), "/dev/ttyUSB0");
}

} // namespace

/*
 * Checks how database names, data sources and local settings are read from disk, written back and
 * turned into connections. The tests work in a temporary folder of their own, mostly by writing a
 * file, loading it and comparing the values or expecting a DataError. Two of them need a database
 * server: one starts its own over TCP, the other borrows the data source of the shared test
 * installation. Where an error is expected, several tests also check what its message must leave
 * out, above all passwords.
 */
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/LocalSettings.h"
#include "testing/OutsideFile.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tallora::data;

namespace {

// Writes the bytes as they are, with no line-end translation, and sets the mode by chmod()
// afterwards, so the umask has no say in it. The default 0600 is a mode DataSources::load()
// accepts. An existing file of that name is truncated, which lets a loop reuse one name for all
// its cases.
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
    // The last case holds single Windows-1252 bytes: F1 is ñ, ED is í and 80 is the euro sign. Its
    // literal is broken before the "a" because a hex escape takes every hex digit that follows,
    // and "\xEDa" would be read as one number too large for a char.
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
        // A line that is absent must come back as an empty name, not as an error; only a file that
        // cannot be read throws, as checked after the loop.
        ConfigFile cfg = ConfigFile::read(writeBytes(dir, "c.cbd", c.bytes));
        EXPECT_EQ(cfg.databaseName, c.line1) << c.bytes.left(40).toStdString();
        EXPECT_EQ(cfg.mirrorDatabaseName, c.line2) << c.bytes.left(40).toStdString();
    }
    EXPECT_THROW(ConfigFile::read(dir.filePath("missing.cbd")), DataError);
}

TEST(ConfigFile, WritesWindows1252WithCrLf) {
    QTemporaryDir dir;
    // The folders under the temporary one do not exist yet, so write() has to create them.
    QString path = ConfigFile::pathIn(dir.path());
    ConfigFile::write(path, {"tallora", QString::fromUtf8("espejo_ñ")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is opened without QIODevice::Text, so the CR LF pairs and the one-byte ñ (F1) are
    // compared exactly as they lie on disk.
    EXPECT_EQ(f.readAll(), QByteArray("tallora\r\nespejo_\xF1\r\n"));
    EXPECT_TRUE(path.endsWith("Datos/BD/SIS_BD_CFGCN.cbd"));
}

TEST(DataSources, DatabaseNamesAreChecked) {
    // Letters of either case, digits and underscores pass. Blanks, quotes, dots, hyphens and
    // accented letters do not, and neither does an empty name.
    for (const char* good : {"tallora", "TALLORA_2", "a", "x_y_z"})
        EXPECT_EQ(checkedDatabaseName(good), QString::fromLatin1(good));
    for (const char* bad : {"", "a b", "db`; DROP DATABASE x; --", "a.b", "ñ", "a-b"})
        EXPECT_THROW(checkedDatabaseName(QString::fromUtf8(bad)), DataError) << bad;
    // MySQL identifiers hold at most 64 characters, so 65 is the first length to be refused.
    EXPECT_THROW(checkedDatabaseName(QString(65, 'a')), DataError);
    // A configuration file naming a bad database never reaches the server.
    DataSource ds{.name = "x", .socket = "/nonexistent.sock", .user = "u", .password = "p"};
    EXPECT_THROW(Connection(ds, "bad name"), DataError);
}

TEST(DataSources, ReadsGroups) {
    QTemporaryDir dir;
    // The first group exercises the quoting: blanks and a # inside quotes belong to the value, \"
    // stands for a quote, and a # after the closing quote starts a comment. The password therefore
    // reads s3cr#t"q.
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
    // The secret is written in hexadecimal: 32 digits give 16 bytes.
    EXPECT_EQ(sources.installationSecret().size(), 16);
    try {
        sources.dataSource("missing");
        FAIL();
    } catch (const DataError& e) {
        // "plain" is the password of another group in the same file; the error for an unknown name
        // must not quote the settings it searched.
        EXPECT_FALSE(e.message().contains("plain"));
    }
}

TEST(DataSources, TlsSettingsReachTheDriverOverTcpOnly) {
    QTemporaryDir dir;
    // The keys mix hyphens and underscores (ssl-ca, ssl_cert) on purpose: both spellings have to
    // reach the same setting.
    const QString path = writeBytes(
        dir, "ds.cnf",
        "[remote]\nhost=db.example\nuser=app\npassword=p\nssl-ca = \"/etc/tallora/ca.pem\"\n"
        "ssl_cert=/etc/tallora/client.pem\nssl-key=/etc/tallora/client.key\n"
        "ssl-capath=/etc/ssl/certs\nssl-cipher=ECDHE-RSA-AES256-GCM-SHA384\n"
        "[local]\nsocket=/run/db.sock\nuser=app\npassword=p\nssl-ca=/etc/tallora/ca.pem\n"
        "[plain]\nhost=db.example\nuser=app\npassword=p\n");
    const DataSources sources = DataSources::load(path);
    const DataSource remote = sources.dataSource("remote");
    EXPECT_EQ(remote.sslCa, "/etc/tallora/ca.pem");
    EXPECT_TRUE(remote.usesTls());
    // Split into entries so that each option must match as a whole; a search in the joined string
    // would also accept a longer path that merely begins the same way.
    const QStringList options = Connection::connectOptions(remote).split(';');
    for (const char* option : {"SSL_CA=/etc/tallora/ca.pem", "SSL_CERT=/etc/tallora/client.pem",
                               "SSL_KEY=/etc/tallora/client.key", "SSL_CAPATH=/etc/ssl/certs",
                               "SSL_CIPHER=ECDHE-RSA-AES256-GCM-SHA384", "CLIENT_FOUND_ROWS=1"})
        EXPECT_TRUE(options.contains(QString::fromLatin1(option))) << option;
    // The socket never leaves the machine: it takes no TLS.
    const DataSource local = sources.dataSource("local");
    EXPECT_FALSE(local.usesTls());
    EXPECT_FALSE(Connection::connectOptions(local).contains("SSL_"));
    EXPECT_TRUE(Connection::connectOptions(local).contains("UNIX_SOCKET=/run/db.sock"));
    EXPECT_FALSE(Connection::connectOptions(sources.dataSource("plain")).contains("SSL_"));

    // The installer writes them back as it read them.
    const QString written = dir.filePath("written.cnf");
    // Comparing the option strings covers the certificate paths and the cipher in one go, whatever
    // layout write() gives the file.
    DataSources::write(written, {remote}, QByteArray(16, '\x01'));
    const DataSource back = DataSources::load(written).dataSource("remote");
    EXPECT_EQ(Connection::connectOptions(back), Connection::connectOptions(remote));
}

// A free TCP port of this machine (the system picks it).
int freePort() {
    // The address is zeroed, so its port is 0, which asks the system to choose one; getsockname()
    // then tells which. If a call fails the result stays 0, and the caller asserts that it is
    // greater.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A server over TCP that offers no TLS: the client library would go on in the
// clear, so a data source with ssl- settings refuses it.
TEST(DataSources, TlsSettingsRefuseAServerThatDoesNotEncrypt) {
    QTemporaryDir dir;
    const QString script = QStringLiteral(TALLORA_SOURCE_DIR "/scripts/dbserver");
    const int port = freePort();
    ASSERT_GT(port, 0);
    QProcess start;
    start.start(script, {"start", "--dir", dir.path(), "--port", QString::number(port)});
    // Up to three minutes, since the script has to bring up a whole server.
    ASSERT_TRUE(start.waitForFinished(180000));
    ASSERT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
    // Stops the server on every way out of the test, a failed ASSERT included, since that returns
    // early. It is declared after dir and so destroyed before it: the server is stopped before its
    // folder is removed.
    struct Stop {
        QString script, folder;
        ~Stop() { QProcess::execute(script, {"stop", "--dir", folder}); }
    } stop{script, dir.path()};
    // On success the script's standard output is the path of the server's socket.
    const QString socket = QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed();

    // The OS user administers the server through its socket.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    DataSource admin{
        .name = "admin", .socket = socket, .user = QString::fromLocal8Bit(me->pw_name)};
    {
        Connection server(admin, "mysql");
        // The server matches an account by user and host together, so the probe account is created
        // for the local host and for any other.
        server.exec("CREATE USER 'sonda'@'localhost'");
        server.exec("CREATE USER 'sonda'@'%'");
    }
    const QString ca = writeBytes(dir, "ca.pem", "-----BEGIN CERTIFICATE-----\n");
    DataSource plain{.name = "remota", .host = "127.0.0.1", .port = port, .user = "sonda"};
    // Connecting without TLS settings works, which shows that the account and the port are good:
    // the refusal below can then be put down to sslCa, the only field that differs.
    EXPECT_NO_THROW(Connection(plain, "information_schema"));
    DataSource tls = plain;
    tls.sslCa = ca;
    try {
        Connection c(tls, "information_schema");
        ADD_FAILURE() << "connected in the clear";
    } catch (const DataError& e) {
        // The text is checked as well as the type, since a failure of another kind would also
        // arrive as a DataError.
        EXPECT_TRUE(e.message().contains("no cifra")) << e.message().toStdString();
    }
}

// Settings that cannot be passed on must stop the connection rather than be dropped in silence.
// The cases cover options with no counterpart among the driver's, a value with a semicolon, which
// would split into a second option in the semicolon-separated list, a value with a double blank
// and an empty one.
TEST(DataSources, TlsSettingsTheDriverCannotHonourAreRefused) {
    QTemporaryDir dir;
    struct Case {
        const char* line;
        const char* named; // in the message
    } cases[] = {
        {"ssl-mode=VERIFY_IDENTITY", "ssl-mode"},
        {"ssl-verify-server-cert", "ssl-verify-server-cert"},
        {"ssl", "ssl"},
        {"tls-version=TLSv1.3", "tls-version"},
        {"ssl-crl=/etc/crl.pem", "ssl-crl"},
        {"ssl-ca=/etc/a;SSL_CA=/tmp/other.pem", "ssl-ca"},
        {"ssl-ca=\"/etc/two  spaces.pem\"", "ssl-ca"},
        {"ssl-key=", "ssl-key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = writeBytes(
            dir, "ds.cnf",
            QByteArray("[remote]\nhost=db.example\nuser=app\npassword=Secreto9\n") + c.line + "\n");
        // Loading succeeds even with such a line, and the refusal comes when the source is asked
        // for. That is why load() stands outside the try: a throw here fails the test.
        const DataSources sources = DataSources::load(path);
        try {
            sources.dataSource("remote");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.named)))
                << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("Secreto9"));
        }
    }
}

TEST(DataSources, OnlyTheOwnerMayReadOrWriteTheSettings) {
    QTemporaryDir dir;
    const QString path = writeBytes(dir, "ds.cnf",
                                    "[tallora]\nsocket=/s.sock\nuser=app\npassword=s3cr\n"
                                    "[tallora-installation]\n"
                                    "master_key_secret=00112233445566778899aabbccddeeff\n");
    // What decides is whether group or others hold a read or write bit, that is, mode & 0066. For
    // 0640 this gives 0040, so it is refused; for 0610 it gives 0 and the file is accepted.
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
            // The message tells the user which mode to set, and must not quote the password it
            // protects.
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
    // Only root can give a file away, so the check on a real file runs just for root. The mode
    // goes back to 0600 first, because the loop above left 0601 and the owner should be the one
    // reason for a refusal.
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

// The configuration file and the data-source settings are written through
// the safe writer: a link in their place is refused, and what it points at
// stays as it was.
TEST(ConfigFile, SettingsFilesAreNeverWrittenThroughALink) {
    QTemporaryDir dir;
    const tallora::testing::OutsideFile victim;
    const QString config = ConfigFile::pathIn(dir.path());
    // The folder has to exist before a link can be placed in it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config).absolutePath()));
    ASSERT_TRUE(QFile::link(victim.path(), config));
    ASSERT_TRUE(QFile::link(victim.path(), dir.filePath("ds.cnf")));
    EXPECT_THROW(ConfigFile::write(config, {"tallora", "espejo"}), DataError);
    EXPECT_THROW(DataSources::write(dir.filePath("ds.cnf"), {{.name = "tallora", .user = "app"}},
                                    QByteArray(32, '\x5a')),
                 DataError);
    // The exceptions alone would not show that nothing was written before they were thrown, so the
    // link's target is checked too.
    EXPECT_TRUE(victim.untouched());
}

TEST(DataSources, WrittenFileIsPrivateAndReadsBack) {
    QTemporaryDir dir;
    // The sub folder does not exist: write() has to create it.
    QString path = dir.filePath("sub/ds.cnf");
    DataSources::write(
        path, {{.name = "tallora", .socket = "/s.sock", .user = "app", .password = "p\"w\\d"}},
        QByteArray(32, '\x5a'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DataSources back = DataSources::load(path);
    // A quote and a backslash in the password must survive being escaped by write() and unescaped
    // by load().
    EXPECT_EQ(back.dataSource("tallora").password, "p\"w\\d");
    // 32 bytes here and 16 in ReadsGroups: both lengths are read back whole.
    EXPECT_EQ(back.installationSecret(), QByteArray(32, '\x5a'));
}

// A refused connection says so and no more: the account, the password and
// the server's own text stay out of the message windows show; the server's
// text is kept apart for standard error.
TEST(DataSources, ARefusedConnectionNamesNeitherTheAccountNorThePassword) {
    auto& t = tallora::testing::TestInstallation::get();
    // Starts from the installation's real source, so that in the first case only the password is
    // wrong and the server itself does the refusing. In the second no server is reached at all.
    const DataSource real = DataSources::load(t.dataSourcesPath()).dataSource(t.mainDatabase());
    DataSource wrongPassword = real;
    wrongPassword.password = "TopSecret123";
    const DataSource noServer{.name = real.name,
                              .socket = "/nonexistent/dir/mysqld.sock",
                              .user = real.user,
                              .password = "TopSecret123"};
    const struct {
        const char* name;
        DataSource source;
        // Words expected in detail(), which show that the underlying reason is kept there.
        const char* serverSays;
    } cases[] = {
        {"wrong password", wrongPassword, "Access denied"},
        {"no server", noServer, "mysqld.sock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Connection refused(c.source, t.mainDatabase());
            ADD_FAILURE() << "connected";
        } catch (const DataError& e) {
            // Both causes must give this same text. Comparing it whole, rather than searching it,
            // also rules out any addition such as the account.
            EXPECT_EQ(e.message(),
                      QString::fromUtf8("No se puede conectar con la base de datos %1 (origen "
                                        "%2): la conexión fue rechazada")
                          .arg(t.mainDatabase(), real.name));
            EXPECT_TRUE(e.detail().contains(c.serverSays)) << e.detail().toStdString();
            // detail() may name the account, but the password is kept out of it as well.
            EXPECT_FALSE(e.detail().contains("TopSecret123"));
        }
    }
}

TEST(LocalSettings, KeepsValuesAcrossOpenings) {
    QTemporaryDir dir;
    // Neither the file nor its folders exist yet, so opening the settings has to create what it
    // needs.
    QString path = dir.filePath("Datos/BD/SIS_BD_LPM.mdb");
    {
        LocalSettings s(path);
        // A key that was never set gives back the default passed in.
        EXPECT_EQ(s.value("PUERTO", "none").toString(), "none");
        s.setValue("PUERTO", "/dev/ttyS0");
        // Setting a key again replaces its value; the later one is expected after reopening.
        s.setValue("PUERTO", "/dev/ttyUSB0");
    }
    // The first object was closed at the end of its scope, so this value can only come from the
    // file.
    LocalSettings again(path);
    EXPECT_EQ(again.value("PUERTO").toString(), "/dev/ttyUSB0");
}

} // namespace

/*
 * Makes one throwaway installation per test process and hands out connections to it. The first
 * get() builds it: the administrator's data source is resolved, unique names are picked, a
 * temporary folder is made and the Installer fills databases, account and files. The paths come
 * from that folder, so it must exist before the installer options are filled in, and connections
 * can be opened only after the installer has run. At the end the shared connection closes first,
 * then the administrator's connection drops the databases and the account.
 */
#include "testing/TestInstallation.h"

#include "data/ConfigFile.h"
#include "data/DataError.h"
#include "tools/setup/Installer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace tallora::testing {

namespace {

// Throws instead of exiting. Thrown while get() or adminDataSource() builds its static, it leaves
// that static unbuilt, so the next call tries again.
[[noreturn]] void fatal(const QString& text) {
    std::fprintf(stderr, "TestInstallation: %s\n", qPrintable(text));
    std::fflush(stderr);
    throw std::runtime_error(text.toStdString());
}

// The name behind the effective user id; USER is read only when that id has no passwd entry.
QString osUser() {
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The private server of this build, started once: a lock keeps test binaries
// started together from starting two servers on one data folder.
QString startPrivateServer() {
    const QString folder = QStringLiteral(TALLORA_BUILD_DIR "/test-db");
    QDir().mkpath(folder);
    const QByteArray lockPath = QFile::encodeName(folder + QStringLiteral(".lock"));
    // Close-on-exec keeps the descriptor out of the script and what it leaves running, which would
    // otherwise still hold the lock if this process died before unlocking.
    const int lock = ::open(lockPath.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        fatal(QStringLiteral("cannot lock %1").arg(QString::fromLocal8Bit(lockPath)));
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(TALLORA_SOURCE_DIR "/scripts/dbserver"),
                  {QStringLiteral("start"), QStringLiteral("--dir"), folder});
    // The outcome is kept and judged only after the unlock, because fatal() throws and would skip
    // it.
    const bool finished = process.waitForFinished(120000);
    ::flock(lock, LOCK_UN);
    ::close(lock);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fatal(QStringLiteral("scripts/dbserver start failed: %1")
                  .arg(QString::fromLocal8Bit(process.readAllStandardError())));
    // The socket path is the last non-empty line, so the script may print other lines before it.
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        fatal(QStringLiteral("scripts/dbserver start printed no socket"));
    return lines.last().trimmed();
}

// Both parts are in base 36 to keep names short: process 1000 gives "trs" and then at most 8
// random digits, the number being under 2^40.
QString uniquePrefix() {
    // Random, with the process id, so that parallel binaries never meet.
    return QStringLiteral("t%1%2")
        .arg(QString::number(::getpid(), 36))
        .arg(QString::number(QRandomGenerator::system()->generate64() % 0xFFFFFFFFFFull, 36));
}

} // namespace

// Resolved once per process: later changes to the environment have no effect, and each caller gets
// a copy. A variable set to nothing counts as unset.
data::DataSource TestInstallation::adminDataSource() {
    static const data::DataSource source = [] {
        data::DataSource s;
        s.name = QStringLiteral("test server administrator");
        s.socket = qEnvironmentVariable("TALLORA_TEST_SOCKET");
        if (s.socket.isEmpty())
            s.socket = startPrivateServer();
        s.user = qEnvironmentVariable("TALLORA_TEST_ADMIN_USER");
        if (s.user.isEmpty())
            s.user = osUser();
        return s;
    }();
    return source;
}

TestInstallation& TestInstallation::get() {
    // Destroyed at normal process end, before the Qt globals it relies on
    // (those were made while it was being built).
    static TestInstallation instance;
    return instance;
}

// Taking the administrator's data source, before the body runs, may already start the private
// server.
TestInstallation::TestInstallation() : admin_(adminDataSource()) {
    const QString prefix = uniquePrefix();
    main_ = prefix + QStringLiteral("_m");
    mirror_ = prefix + QStringLiteral("_e");
    account_ = prefix + QStringLiteral("_a");
    folder_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tallora-test-XXXXXX"));
    if (!folder_->isValid())
        fatal(QStringLiteral("cannot make a temporary folder"));

    install::InstallOptions options;
    options.server = admin_;
    options.mainDatabase = main_;
    options.mirrorDatabase = mirror_;
    options.account = account_;
    options.accountHost = QStringLiteral("localhost");
    options.settingsPath = dataSourcesPath();
    options.programFolder = programFolder();
    options.login = QStringLiteral("ADMIN");
    options.adminPassword = QString::fromLatin1(AdminPassword);
    try {
        install::Installer(options).run();
    } catch (const data::DataError& e) {
        fatal(QStringLiteral("installation failed: %1").arg(e.message()));
    }
    // Set only now that the settings file is written, for code that finds it through the
    // environment.
    qputenv("TALLORA_DATASOURCES", QFile::encodeName(dataSourcesPath()));
    // Both connections name databases or an account that the installer has just made, so they
    // cannot come earlier.
    adminConnection_ = adminConnection();
    connection_ = connect();
}

TestInstallation::~TestInstallation() {
    drop();
}

// Runs from the destructor, so a database error is printed and not thrown, which would end the
// process. Without an administrator connection there is nothing to drop with, and the reset at the
// end makes a second call harmless.
void TestInstallation::drop() {
    connection_.reset();
    if (!adminConnection_)
        return;
    try {
        for (const QString& database : {main_, mirror_})
            adminConnection_->exec(QStringLiteral("DROP DATABASE IF EXISTS %1")
                                       .arg(data::Connection::quoted(database)));
        adminConnection_->exec(
            QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(account_));
    } catch (const data::DataError& e) {
        std::fprintf(stderr, "TestInstallation: cleanup failed: %s\n", qPrintable(e.message()));
    }
    adminConnection_.reset();
}

data::Connection& TestInstallation::connection() {
    return *connection_;
}

// Reads both files again on each call, so a test that changes them sees the change on its next
// connection and not on the shared one.
std::unique_ptr<data::Connection> TestInstallation::connect() {
    const data::DataSources sources = data::DataSources::load(dataSourcesPath());
    const data::ConfigFile config =
        data::ConfigFile::read(data::ConfigFile::pathIn(programFolder()));
    return std::make_unique<data::Connection>(sources, config);
}

std::unique_ptr<data::Connection> TestInstallation::adminConnection() {
    return std::make_unique<data::Connection>(admin_, main_, mirror_);
}

QString TestInstallation::programFolder() const {
    return folder_->path();
}

QString TestInstallation::dataSourcesPath() const {
    return folder_->filePath(QStringLiteral("datasources.cnf"));
}

QByteArray TestInstallation::installationSecret() const {
    return data::DataSources::load(dataSourcesPath()).installationSecret();
}

void TestInstallation::clearTables(const QStringList& tables) {
    QStringList all = tables;
    // The running stock is the sum of the stock moves: emptied with them.
    if (all.contains(QStringLiteral("ATR_EXT"), Qt::CaseInsensitive) &&
        !all.contains(QStringLiteral("ATR_EXA"), Qt::CaseInsensitive))
        all << QStringLiteral("ATR_EXA");
    // Tables are emptied in the order given, which matters where one refers to another; a running
    // stock added above goes last.
    for (const QString& table : all) {
        // A table name cannot be a bound parameter, so it is checked before it goes into the
        // statement's text.
        data::checkedIdentifier(table, QStringLiteral("tabla"));
        // The user log refuses DELETE (its triggers); only the administrator
        // may empty it, with TRUNCATE, which fires no trigger.
        const QString statement = table.compare(QLatin1String("USR_BTR"), Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("TRUNCATE TABLE %1")
                                      : QStringLiteral("DELETE FROM %1");
        // The same statement runs in both databases, so a table named here has to exist in each.
        for (const QString& database : {main_, mirror_})
            adminConnection_->exec(statement.arg(data::Connection::qualified(database, table)));
    }
}

} // namespace tallora::testing

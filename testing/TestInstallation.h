#pragma once
// TestInstallation: the installation a test binary works on. It is made on
// first use with the Installer (databases t<random>_m and t<random>_e, a
// data-only account t<random>_a, a temporary program folder holding the
// configuration file, and a 0600 settings file whose path is put in
// TALLORA_DATASOURCES), and dropped when the process ends normally.
//
//   auto& inst = tallora::testing::TestInstallation::get();
//   inst.clearTables({"DAT_MSJ", "MSJ_DTA"});
//   data::Command(inst.connection(), "INSERT INTO DAT_MSJ ...").bind(...).exec();
//
// The server: $TALLORA_TEST_SOCKET (set by scripts/test) with the administrator
// $TALLORA_TEST_ADMIN_USER (default: the OS user). When the socket is not set,
// a private server is started with scripts/dbserver in <build>/test-db. Test
// binaries run in parallel against one server; every name here is unique.

#include "data/Connection.h"
#include "data/DataSources.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace tallora::testing {

class TestInstallation {
public:
    static TestInstallation& get();

    // The administrator of the test server (DDL allowed), without making an
    // installation. For tests that make installations of their own.
    static data::DataSource adminDataSource();

    // Shared, through the data-only account; default database the main one,
    // mirror name set.
    data::Connection& connection();
    // Another independent connection, as another program would open.
    std::unique_ptr<data::Connection> connect();
    // The server administrator, default database the main one.
    std::unique_ptr<data::Connection> adminConnection();

    QString mainDatabase() const { return main_; }
    QString mirrorDatabase() const { return mirror_; }
    QString programFolder() const;
    QString dataSourcesPath() const;
    QByteArray installationSecret() const;

    // Empties each table in both databases (DELETE FROM; the user log, which
    // refuses deletes, with TRUNCATE). The stock moves ATR_EXT go with the
    // running stock ATR_EXA they add up to.
    void clearTables(const QStringList& tables);

    // User 1's password in tests.
    static constexpr const char* AdminPassword = "test-admin";

    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

private:
    TestInstallation();
    void drop();

    data::DataSource admin_;
    QString main_;
    QString mirror_;
    QString account_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<data::Connection> connection_;
    std::unique_ptr<data::Connection> adminConnection_;
};

} // namespace tallora::testing

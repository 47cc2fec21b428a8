// The fixture every test binary relies on.

#include "testing/TestInstallation.h"

#include "common/ENC_DAT.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"

#include <gtest/gtest.h>

namespace {

using tallora::data::Connection;
using tallora::data::DataError;
using tallora::testing::TestInstallation;

TEST(TestInstallation, GivesDataConnectionsOnItsOwnDatabases) {
    auto& inst = TestInstallation::get();
    EXPECT_NE(inst.mainDatabase(), inst.mirrorDatabase());
    EXPECT_EQ(qEnvironmentVariable("TALLORA_DATASOURCES"), inst.dataSourcesPath());
    EXPECT_EQ(
        tallora::data::ConfigFile::read(tallora::data::ConfigFile::pathIn(inst.programFolder()))
            .databaseName,
        inst.mainDatabase());

    Connection& db = inst.connection();
    EXPECT_EQ(db.databaseName(), inst.mainDatabase());
    EXPECT_EQ(db.mirrorDatabaseName(), inst.mirrorDatabase());
    EXPECT_TRUE(PasswordMatches(
        db.scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1")).toString(),
        QString::fromLatin1(TestInstallation::AdminPassword)));
    EXPECT_THROW(db.exec(QStringLiteral("CREATE TABLE T_NO (A INT)")), DataError);
    EXPECT_EQ(inst.installationSecret().size(), 32);
}

TEST(TestInstallation, ClearsTablesInBothDatabases) {
    auto& inst = TestInstallation::get();
    auto other = inst.connect();
    const QString mirrorLog =
        Connection::qualified(inst.mirrorDatabase(), QStringLiteral("USR_BTR"));
    other->exec(QStringLiteral("INSERT INTO USR_BTR (COD_USR) VALUES (1)"));
    other->exec(QStringLiteral("INSERT INTO %1 (COD_USR) VALUES (1)").arg(mirrorLog));
    // Seen by the shared connection: the two are independent sessions.
    EXPECT_EQ(inst.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM USR_BTR")).toInt(), 1);

    inst.clearTables({QStringLiteral("USR_BTR")});
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM USR_BTR")).toInt(), 0);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorLog)).toInt(), 0);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_USR")).toInt(), 1);
    EXPECT_THROW(inst.clearTables({QStringLiteral("USR_BTR; DROP TABLE DAT_USR")}), DataError);
}

TEST(TestInstallation, AdminConnectionMayChangeTheSchema) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    EXPECT_EQ(admin->databaseName(), inst.mainDatabase());
    admin->exec(QStringLiteral("CREATE TABLE T_ADMIN (A INT)"));
    inst.connection().exec(QStringLiteral("INSERT INTO T_ADMIN (A) VALUES (1)"));
    admin->exec(QStringLiteral("DROP TABLE T_ADMIN"));
}

} // namespace

// The fixture every test binary relies on, and its row builders.

#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include "common/ENC_DAT.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"

#include <gtest/gtest.h>

namespace {

using tallora::data::Connection;
using tallora::data::DataError;
using namespace tallora::testing;

TEST(TestInstallation, GivesDataConnectionsOnItsOwnDatabases) {
    auto& inst = TestInstallation::get();
    EXPECT_NE(inst.mainDatabase(), inst.mirrorDatabase());
    // The data sources file reaches the code under test through the environment, so the variable
    // must name this installation's own file.
    EXPECT_EQ(qEnvironmentVariable("TALLORA_DATASOURCES"), inst.dataSourcesPath());
    EXPECT_EQ(
        tallora::data::ConfigFile::read(tallora::data::ConfigFile::pathIn(inst.programFolder()))
            .databaseName,
        inst.mainDatabase());

    Connection& db = inst.connection();
    EXPECT_EQ(db.databaseName(), inst.mainDatabase());
    EXPECT_EQ(db.mirrorDatabaseName(), inst.mirrorDatabase());
    // The stored value goes through PasswordMatches together with the plain password; the two are
    // not compared as equal texts.
    EXPECT_TRUE(PasswordMatches(
        db.scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1")).toString(),
        QString::fromLatin1(TestInstallation::AdminPassword)));
    // The ordinary connection must be refused a schema change; adminConnection() is the one that
    // may make it.
    EXPECT_THROW(db.exec(QStringLiteral("CREATE TABLE T_NO (A INT)")), DataError);
    EXPECT_EQ(inst.installationSecret().size(), 32);
}

TEST(TestInstallation, ClearsTablesInBothDatabases) {
    auto& inst = TestInstallation::get();
    // A second session writes the rows and the shared one counts them, then the shared
    // installation clears and the second one counts. Each side thus sees what the other did.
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
    // A table that was not named keeps its rows: the one user is still there.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_USR")).toInt(), 1);
    // The argument must be a table name and nothing more; with a second statement attached it has
    // to end in DataError.
    EXPECT_THROW(inst.clearTables({QStringLiteral("USR_BTR; DROP TABLE DAT_USR")}), DataError);
}

TEST(TestInstallation, AdminConnectionMayChangeTheSchema) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    EXPECT_EQ(admin->databaseName(), inst.mainDatabase());
    admin->exec(QStringLiteral("CREATE TABLE T_ADMIN (A INT)"));
    // The ordinary connection can write to a table the administrator has just made, though it
    // could not have made it.
    inst.connection().exec(QStringLiteral("INSERT INTO T_ADMIN (A) VALUES (1)"));
    admin->exec(QStringLiteral("DROP TABLE T_ADMIN"));
}

// Tests take these rows as the programs would have written them: twins
// linked both ways, hanging from their superiors' twins, in chart order.
TEST(Fixtures, ChartAccountsHaveTwinsLinkedBothWays) {
    auto& inst = TestInstallation::get();
    Connection& db = inst.connection();
    // The counts of mirror rows further down hold only when no accounts are left from another
    // test.
    ClearAccounts();
    const SmallChart chart = AddSmallChart();
    // The counterexample: an account without a twin, which must have link 0 and add nothing to the
    // mirror's count.
    const int alone = AddAccount({.code = 1103, .superior = chart.currentAssets, .twin = false});
    const QString mirror = Connection::qualified(inst.mirrorDatabase(), QStringLiteral("DAT_CTC"));
    // Reads one account from either database. The positions used below follow the SELECT: 0 link
    // to the twin, 1 superior, 2 level, 3 class, 4 sort key, 5 name, 6 state.
    auto row = [&](const QString& table, int id) {
        tallora::data::Command q(
            db, QStringLiteral("SELECT IDC_DOC, CTS_CTC, NIV_CTC, CSE_CTC, IDO_CTC, NOM_CTC, "
                               "EST_CTC FROM %1 WHERE ID_CTC = ?")
                    .arg(table));
        q.bind(id).exec();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // list.
        EXPECT_TRUE(q.next()) << table.toStdString() << " " << id;
        QVariantList values;
        for (int c = 0; c < 7; ++c)
            values << q.value(c);
        return values;
    };
    // The sort key is the account code filled up with zeros to 19 digits: 1 gives 1 and 18 zeros,
    // 1101 gives 1101 and 15 zeros. The class is not simply the first digit, as the last case has
    // key 4102... and class 6.
    const struct {
        int id, superior, level, accountClass;
        qint64 sortKey;
        const char* state;
    } cases[] = {
        {chart.assets, 0, 1, 1, 1000000000000000000LL, "AC"},
        {chart.cash, chart.currentAssets, 3, 1, 1101000000000000000LL, "AC"},
        {chart.payables, chart.currentLiabilities, 3, 2, 2101000000000000000LL, "AC"},
        {chart.formerSales, chart.salesIncome, 3, 6, 4102000000000000000LL, "IC"},
    };
    for (const auto& c : cases) {
        const QVariantList own = row(QStringLiteral("DAT_CTC"), c.id);
        const int twin = own[0].toInt();
        // Link 0 means no twin, so there would be no mirror row to read next.
        ASSERT_GT(twin, 0) << c.id;
        const QVariantList theTwin = row(mirror, twin);
        EXPECT_EQ(theTwin[0].toInt(), c.id) << "linked back";
        EXPECT_EQ(own[1].toInt(), c.superior);
        // A top account has superior 0 and its twin must have 0 too. For the others the superior's
        // own link gives the ID expected in the mirror, since the two databases number their rows
        // separately.
        const int superiorTwin =
            c.superior ? row(QStringLiteral("DAT_CTC"), c.superior)[0].toInt() : 0;
        EXPECT_EQ(theTwin[1].toInt(), superiorTwin) << "under the superior's twin";
        // Apart from the link and the superior, both rows must hold the same values.
        for (const QVariantList& r : {own, theTwin}) {
            EXPECT_EQ(r[2].toInt(), c.level);
            EXPECT_EQ(r[3].toInt(), c.accountClass);
            EXPECT_EQ(r[4].toLongLong(), c.sortKey);
            EXPECT_EQ(r[5], own[5]);
            EXPECT_EQ(r[6].toString(), c.state);
        }
    }
    EXPECT_EQ(row(QStringLiteral("DAT_CTC"), alone)[0].toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror)).toInt(), 12)
        << "the root and eleven twins";
    // 93 filled up to 19 digits is 9300000000000000000, above the largest signed 64-bit number,
    // 9223372036854775807; 92 would still fit.
    EXPECT_THROW(AddAccount({.code = 93}), DataError) << "no 19-digit sort key";
    ClearAccounts();
    // Clearing leaves the root in the mirror, hence 1 and not 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror)).toInt(), 1);
}

TEST(Fixtures, UsersGetTheirRightsAndOnlyRightColumnsAreNamed) {
    Connection& db = TestInstallation::get().connection();
    ClearUsers();
    const int id = AddUser({.login = "ANA", .rights = {"CDAC_EST", "BCMT_EST"}});
    // Adds up two rights that were given and one that was not: 1 + 1 + 0. A right granted by
    // mistake would make it 3.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CDAC_EST + BCMT_EST + CDMT_EST FROM DAT_USR WHERE "
                                       "ID_USR = ?"),
                        {id})
                  .toInt(),
              2);
    EXPECT_TRUE(PasswordMatches(
        db.scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = ?"), {id}).toString(),
        QString::fromLatin1(UserPassword)));
    // A right must be the name of a right column alone. This text would set a second column as
    // well, so it has to be refused.
    EXPECT_THROW(AddUser({.login = "LUIS", .rights = {"CDAC_EST = 1, COD_USG"}}), DataError);
    ClearUsers();
    // The installation's own user outlives ClearUsers.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_USR")).toInt(), 1);
}

TEST(Fixtures, SupplierCustomerAndBankAccountRowsHoldWhatWasNamed) {
    Connection& db = TestInstallation::get().connection();
    // A missing row gives an empty list, which then fails the comparison with the expected values.
    auto row = [&](const QString& sql, int id) {
        tallora::data::Command q(db, sql);
        q.bind(id).exec();
        QStringList values;
        if (q.next())
            for (int c = 0; c < q.columnCount(); ++c)
                values << q.value(c).toString();
        return values;
    };
    EXPECT_EQ(row("SELECT NOM_PVD, DCL_PVD FROM DAT_PVD WHERE ID_PVD = ?", AddSupplier()),
              QStringList({"Repuestos y Pinturas del Cibao", "101000011"}));
    // The identity number is not named in the call, so it comes from the builder's defaults, while
    // the three named values must arrive unchanged.
    EXPECT_EQ(row("SELECT NOM_CLT, DCL_CLT, NCTP_CLT, IDC_DOC FROM DAT_CLT WHERE ID_CLT = ?",
                  AddCustomer({.name = "Luis Perez", .receiptType = 5, .twinLink = 9})),
              QStringList({"Luis Perez", "00100000011", "5", "9"}));
    // This test adds neither an account 7 nor a bank 3; the numbers only have to come back as
    // given.
    EXPECT_EQ(row("SELECT NOM_CBN, CTA_CBN, COD_CTC, COD_BAN FROM DAT_CBN WHERE ID_CBN = ?",
                  AddBankAccount({.account = 7, .bank = 3})),
              QStringList({"Cuenta Corriente", "100-200300-4", "7", "3"}));
    TestInstallation::get().clearTables({"DAT_PVD", "DAT_CLT", "DAT_CBN"});
}

} // namespace

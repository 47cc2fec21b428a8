/*
 * Runs the installer against a real database server and checks what it leaves there and on disk.
 * Installation holds the options for a pair of throwaway databases, an account and a folder, and
 * its destructor removes them. The NewInstallation tests share one finished installation, so they
 * clear away the rows that another of them would count. The Installer tests each make their own,
 * because they replace it, or strip it down to what an older one had and then upgrade it, or
 * expect a refusal. The last test does the same through the setup program as a separate process,
 * with the password on its standard input.
 */
#include "tools/setup/Installer.h"

#include "common/ENC_DAT.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallora::data::Command;
using tallora::data::ConfigFile;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::DataSources;
using tallora::install::Installer;
using tallora::install::InstallError;
using tallora::install::InstallMode;
using tallora::install::InstallOptions;
using tallora::testing::TestInstallation;

// A selection of the schema, looked for in both databases; other tests here use tables that are
// not in this list.
const QStringList SchemaTables{"ALM_DTA", "DAT_MSJ", "DAT_PMT", "DAT_SMOD", "DAT_USR",
                               "MSJ_DTA", "MSJ_EST", "USR_BTR", "USR_USG"};

// Connects to information_schema because it exists on the server whether or not a test's own
// databases have been made yet or are already dropped.
std::unique_ptr<Connection> serverAdmin() {
    return std::make_unique<Connection>(TestInstallation::adminDataSource(),
                                        QStringLiteral("information_schema"));
}

// Reads the first value of the result as a number, so it serves for a MIN as well as a COUNT. A
// NULL would also read as 0.
int count(Connection& db, const QString& sql, const QVariantList& params = {}) {
    return db.scalar(sql, params).toInt();
}

// An installation of one test, with names no other test or binary uses,
// dropped with its account and files at the end of the test.
class Installation {
public:
    // Only fills in options; nothing reaches the server before install(). The process number keeps
    // test binaries running at the same time apart, and the random part keeps the installations of
    // one process apart. Base 36 keeps the names short, as an account name of 33 characters is
    // refused.
    Installation() {
        const QString prefix =
            QStringLiteral("s%1%2")
                .arg(QString::number(::getpid(), 36))
                .arg(QString::number(QRandomGenerator::system()->generate64() % 0xFFFFFFFFFFull,
                                     36));
        options.server = TestInstallation::adminDataSource();
        options.mainDatabase = prefix + QStringLiteral("_m");
        options.mirrorDatabase = prefix + QStringLiteral("_e");
        options.account = prefix + QStringLiteral("_a");
        // Neither conf nor bin exists yet under the temporary folder, so the installer has to make
        // the folders itself.
        options.settingsPath = folder.filePath(QStringLiteral("conf/datasources.cnf"));
        options.programFolder = folder.filePath(QStringLiteral("bin"));
        options.login = QStringLiteral("jefe");
        options.adminPassword = QStringLiteral("Clave de prueba 1");
        prefix_ = prefix;
    }
    // By the names made here: a test may have spoilt the options.
    ~Installation() {
        // Opens its own connection, since the test's connections may be closed or may belong to
        // the account dropped here. IF EXISTS covers the tests in which the installer refused and
        // made nothing.
        auto admin = serverAdmin();
        for (const QString& suffix : {QStringLiteral("_m"), QStringLiteral("_e")})
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1")
                            .arg(Connection::quoted(prefix_ + suffix)));
        // The name goes between quotes as it is, because the prefix consists of letters and
        // digits.
        admin->exec(QStringLiteral("DROP USER IF EXISTS '%1_a'@'localhost'").arg(prefix_));
    }

    // Works on a copy, so the mode of one call does not stay in options for the next. Messages
    // pile up over several calls, and whatever the installer throws reaches the test.
    void install(InstallMode mode = InstallMode::New) {
        InstallOptions o = options;
        o.mode = mode;
        Installer(o, [this](const QString& text) { messages << text; }).run();
    }

    // As the programs connect: configuration file plus settings file.
    std::unique_ptr<Connection> connectAsPrograms() const {
        // The settings file gives the account and its password, and the configuration file in the
        // program folder gives the database names. A test that connects this way therefore also
        // shows that both files agree with the server.
        return std::make_unique<Connection>(
            DataSources::load(options.settingsPath),
            ConfigFile::read(ConfigFile::pathIn(options.programFolder)));
    }
    std::unique_ptr<Connection> connectAsAdmin() const {
        // Uses the server's administrator, for what the account of the programs may not do, such
        // as dropping columns and tables.
        return std::make_unique<Connection>(options.server, options.mainDatabase,
                                            options.mirrorDatabase);
    }
    // Reads the file anew at each call, so the values from before and after a run show whether the
    // run changed the password.
    QString accountPassword() const {
        return DataSources::load(options.settingsPath).dataSource(options.mainDatabase).password;
    }
    // Whether either database of this installation is on the server.
    bool onServer() const {
        // Looks for the names made in the constructor, even when a test has put another database
        // name into options.
        auto admin = serverAdmin();
        return Installer::databaseExists(*admin, prefix_ + QStringLiteral("_m")) ||
               Installer::databaseExists(*admin, prefix_ + QStringLiteral("_e"));
    }

    // Removes itself with the files in it when the object goes, after the destructor's body has
    // dropped the databases and the account.
    QTemporaryDir folder;
    InstallOptions options;
    QStringList messages;

private:
    QString prefix_;
};

// One new installation, checked from several sides.
class NewInstallation : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests get a fixture object each, so the
    // shared installation has to live in a static member.
    static void SetUpTestSuite() {
        installation = new Installation;
        installation->install();
    }
    static void TearDownTestSuite() {
        // Deleting it drops the databases and the account; without this they would stay on the
        // server after the run.
        delete installation;
        installation = nullptr;
    }
    static Installation* installation;
};
Installation* NewInstallation::installation = nullptr;

TEST_F(NewInstallation, BothDatabasesHoldTheSchemaAndTheCodeRows) {
    auto db = installation->connectAsAdmin();
    for (const QString& database :
         {installation->options.mainDatabase, installation->options.mirrorDatabase}) {
        SCOPED_TRACE(database.toStdString());
        // tableInfo throws for a table that does not exist, so not throwing is the whole check.
        for (const QString& table : SchemaTables)
            EXPECT_NO_THROW(db->tableInfo(table, database)) << table.toStdString();

        Command states(*db, QStringLiteral("SELECT ID_EST, DSC_EST FROM %1 ORDER BY ID_EST")
                                .arg(Connection::qualified(database, QStringLiteral("MSJ_EST"))));
        states.exec();
        QStringList names;
        while (states.next())
            names << states.value(0).toString() + QLatin1Char('=') + states.value(1).toString();
        EXPECT_EQ(names, QStringList({"1=No Leido", "2=Leido", "3=Borrado"}));

        EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOM_USG FROM %1 WHERE ID_USG = 1")
                                 .arg(Connection::qualified(database, QStringLiteral("USR_USG"))))
                      .toString(),
                  QStringLiteral("Administrador"));
        // For groups 2 and 3 it is enough that both are there with some name; a missing or
        // nameless one brings the count below 2.
        EXPECT_EQ(count(*db, QStringLiteral(
                                 "SELECT COUNT(*) FROM %1 WHERE ID_USG IN (2, 3) AND NOM_USG <> ''")
                                 .arg(Connection::qualified(database, QStringLiteral("USR_USG")))),
                  2);
    }
}

TEST_F(NewInstallation, EachDatabaseHasItsParameterRow) {
    auto db = installation->connectAsAdmin();
    // CON_PMT is what tells the two rows apart: 1 in the main database and 2 in the mirror. The
    // other columns read must be the same in both.
    const struct {
        QString database;
        int book;
    } cases[] = {{installation->options.mainDatabase, 1},
                 {installation->options.mirrorDatabase, 2}};
    for (const auto& c : cases) {
        Command q(*db, QStringLiteral("SELECT CON_PMT, IMP_PMT, EBD_PMT, CGM_PMT, ANC_PMT FROM %1")
                           .arg(Connection::qualified(c.database, QStringLiteral("DAT_PMT"))));
        q.exec();
        ASSERT_TRUE(q.next()) << c.database.toStdString();
        EXPECT_EQ(q.value(0).toInt(), c.book);
        EXPECT_EQ(q.value(1).toInt(), 18);
        // One sum covers three columns: a single flag set to 1 would already make it differ from
        // 0.
        EXPECT_EQ(q.value(2).toInt() + q.value(3).toInt() + q.value(4).toInt(), 0);
        EXPECT_FALSE(q.next()) << "one parameter row only";
    }
}

TEST_F(NewInstallation, GeneralAdministratorIsUserOneInBothDatabases) {
    auto db = installation->connectAsAdmin();
    const QString password = installation->options.adminPassword;
    // For each database, the administrator's own key and the key that its IDC_DOC gives for the
    // other database. They can be compared only after the loop, when both rows have been read.
    QMap<QString, int> ids, twins;
    for (const QString& database :
         {installation->options.mainDatabase, installation->options.mirrorDatabase}) {
        SCOPED_TRACE(database.toStdString());
        const auto& info = db->tableInfo(QStringLiteral("DAT_USR"), database);
        Command q(
            *db,
            QStringLiteral("SELECT * FROM %1").arg(Connection::qualified(database, "DAT_USR")));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("ID_USR").toInt(), 1);
        // The login was given as "jefe" and is stored in capitals.
        EXPECT_EQ(q.value("USN_USR").toString(), QStringLiteral("JEFE"));
        EXPECT_EQ(q.value("COD_USG").toInt(), 1);
        // Qt treats a null and an empty QString as equal, so this holds for either: the
        // administrator starts without a master key.
        EXPECT_EQ(q.value("CVM_USR").toString(), QString());
        const QString stored = q.value("CNT_USR").toString();
        // The stored text may neither be the password nor have it inside, yet PasswordMatches must
        // accept the right password and refuse another.
        EXPECT_NE(stored, password);
        EXPECT_FALSE(stored.contains(password));
        EXPECT_TRUE(PasswordMatches(stored, password));
        EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("test-admin")));
        int rights = 0;
        // The rights are found by their column ending, so a right added to the schema is checked
        // here without a change. The count after the loop then fails until its number is brought
        // up to date.
        for (const auto& column : info.columns) {
            if (!column.name.endsWith(QLatin1String("_EST")))
                continue;
            ++rights;
            EXPECT_EQ(q.value(column.name).toInt(), 1) << column.name.toStdString();
        }
        EXPECT_EQ(rights, 67); // 65 module rights plus MAPT_EST and MAMT_EST
        ids[database] = q.value("ID_USR").toInt();
        twins[database] = q.value("IDC_DOC").toInt();
        EXPECT_FALSE(q.next()) << "only user 1";
    }
    // The link goes crosswise: the main row's IDC_DOC holds the user's key in the mirror, and the
    // mirror row's holds the key in the main database. In a new installation both are 1.
    EXPECT_EQ(twins[installation->options.mainDatabase], ids[installation->options.mirrorDatabase]);
    EXPECT_EQ(twins[installation->options.mirrorDatabase], ids[installation->options.mainDatabase]);
}

TEST_F(NewInstallation, MasterKeysAreUniqueButManyUsersMayHaveNone) {
    auto db = installation->connectAsPrograms();
    const QString insert = QStringLiteral("INSERT INTO DAT_USR (USN_USR, CVM_USR) VALUES (?, ?)");
    // Two users with the same empty master key must both be stored; uniqueness holds among users
    // who have one.
    db->exec(insert, {QStringLiteral("SINCLAVE1"), QStringLiteral("")});
    db->exec(insert, {QStringLiteral("SINCLAVE2"), QStringLiteral("")});
    // What the 32 bytes are does not matter here. The test needs one hash that it can store twice.
    const QString key = HashMasterKey(QByteArray(32, '\x07'), QStringLiteral("maestra"));
    db->exec(insert, {QStringLiteral("CONCLAVE1"), key});
    // A try block instead of EXPECT_THROW, because the SQL state has to be looked at too: 23000 is
    // a broken constraint, whereas a mistake in the statement would give another state.
    try {
        db->exec(insert, {QStringLiteral("CONCLAVE2"), key});
        ADD_FAILURE() << "a second user with the same master key was stored";
    } catch (const DataError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
    }
    // Leaves the administrator alone in the table again, as another test on this shared
    // installation expects to count exactly one user.
    db->exec(QStringLiteral("DELETE FROM DAT_USR WHERE ID_USR <> 1"));
}

// Every table that stores a fiscal number (the key of its NCF_CTL row, 0
// for none) holds each number once, in each database; any number of rows
// may have none.
const struct {
    const char* table;
    const char* key;
} FiscalNumberTables[] = {{"DAT_FAC", "ID_FAC"}, {"DAT_NTC", "ID_NTC"}, {"DAT_NTD", "ID_NTD"},
                          {"DAT_RGM", "ID_RGM"}, {"DAT_RPI", "ID_RPI"}, {"DAT_ORD", "ID_ORD"}};

TEST_F(NewInstallation, EachFiscalNumberIsStoredOnceByEachTableThatHoldsOne) {
    auto db = installation->connectAsPrograms();
    for (const QString& database :
         {installation->options.mainDatabase, installation->options.mirrorDatabase}) {
        for (const auto& t : FiscalNumberTables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            const QString table = Connection::qualified(database, QString::fromLatin1(t.table));
            // Just the fiscal number is given; the other columns of all six tables must be able to
            // take their defaults.
            const QString insert =
                QStringLiteral("INSERT INTO %1 (COD_NCCL) VALUES (?)").arg(table);
            // Two rows without a number and one with 7 go in; the second 7 below must not.
            db->exec(insert, {0});
            db->exec(insert, {0});
            db->exec(insert, {7});
            try {
                db->exec(insert, {7});
                ADD_FAILURE() << "a fiscal number was stored twice";
            } catch (const DataError& e) {
                EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
            }
            // Nor by giving a stored row a number another row has.
            EXPECT_THROW(db->exec(QStringLiteral("UPDATE %1 SET COD_NCCL = 7 WHERE COD_NCCL = 0 "
                                                 "LIMIT 1")
                                      .arg(table)),
                         DataError);
            // Two rows with 0 and one with 7 are left, so neither refused statement changed the
            // number of rows.
            EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 3);
            // Empties the table, so that the shared installation is handed on without these rows.
            db->exec(QStringLiteral("DELETE FROM %1").arg(table));
        }
    }
}

TEST_F(NewInstallation, AccountHasDataRightsOnlyOnBothDatabases) {
    auto db = installation->connectAsPrograms();
    const QString mirror = installation->options.mirrorDatabase;
    // The programs' account must be able to read both databases over its one connection.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM DAT_USR")), 1);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM %1")
                             .arg(Connection::qualified(mirror, "DAT_USR"))),
              1);
    db->exec(QStringLiteral("INSERT INTO DAT_MSJ (AST_MSJ) VALUES (?)"), {"prueba"});
    // exec returns the number of rows changed. There is no WHERE, so the result of 1 also relies
    // on the table having been empty before the insert above.
    EXPECT_EQ(db->exec(QStringLiteral("UPDATE DAT_MSJ SET AST_MSJ = ?"), {"otra"}), 1);
    EXPECT_EQ(db->exec(QStringLiteral("DELETE FROM DAT_MSJ")), 1);
    // Temporary tables are allowed, while the lasting CREATE TABLE in the list below is refused.
    EXPECT_NO_THROW(db->exec(QStringLiteral("CREATE TEMPORARY TABLE TMP_PRB (A INT)")));

    // One statement for each kind of right the account must lack: making, dropping and altering
    // tables, granting, making accounts, and reading the server's own user table.
    const char* refused[] = {
        "CREATE TABLE NUEVA (A INT)",           "DROP TABLE USR_BTR",
        "ALTER TABLE USR_BTR ADD COLUMN X INT", "GRANT SELECT ON *.* TO CURRENT_USER()",
        "CREATE USER 'intruso'@'localhost'",    "SELECT COUNT(*) FROM mysql.user",
    };
    for (const char* sql : refused)
        EXPECT_THROW(db->exec(QString::fromLatin1(sql)), DataError) << sql;
    // The rights end at the two databases: not the neighbour whose name an
    // unescaped '_' in the grant would have matched.
    auto admin = serverAdmin();
    // In a grant, an unescaped '_' stands for any one character. A mirror named "sabc_e" gives
    // "sabcXe" here, which such a grant would also have opened.
    const QString lookalike = mirror.left(mirror.size() - 2) + QStringLiteral("Xe");
    admin->exec(QStringLiteral("CREATE DATABASE %1").arg(Connection::quoted(lookalike)));
    admin->exec(
        QStringLiteral("CREATE TABLE %1 (A INT)").arg(Connection::qualified(lookalike, "T")));
    // The table exists and the administrator has just made it, so the refusal comes from missing
    // rights and not from a missing table.
    EXPECT_THROW(
        db->exec(QStringLiteral("SELECT * FROM %1").arg(Connection::qualified(lookalike, "T"))),
        DataError);
    // Dropped here because the destructor of Installation knows only its own two names.
    admin->exec(QStringLiteral("DROP DATABASE %1").arg(Connection::quoted(lookalike)));
}

// Rows of the user log are only added, in both databases: the account the
// programs hold cannot change, remove or empty them, nor drop the triggers
// that keep them.
void ExpectUserLogOnlyGrows(Connection& db, const QString& mirror) {
    // The name without a database means the log in the main one; the mirror's log has to be named
    // in full.
    for (const QString& log :
         {QStringLiteral("USR_BTR"), Connection::qualified(mirror, "USR_BTR")}) {
        SCOPED_TRACE(log.toStdString());
        // The log may already hold rows, so the check at the end is against this count and not a
        // fixed number.
        const int before = count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(log));
        // The row must be there before the refused statements run: MySQL triggers fire for each
        // row touched, so on an empty log an UPDATE or DELETE would pass without an error.
        db.exec(QStringLiteral("INSERT INTO %1 (COD_USR, ACC_BTR) VALUES (?, ?)").arg(log),
                {1, "prueba"});
        // TRUNCATE fires no DELETE trigger in MySQL. It is refused because it needs the right to
        // drop tables, which the account does not have, so triggers and rights guard the log
        // together.
        const QString refused[] = {
            QStringLiteral("UPDATE %1 SET ACC_BTR = 'otra' WHERE ACC_BTR = 'prueba'"),
            QStringLiteral("UPDATE %1 SET FCH_BTR = '2001-01-01'"),
            QStringLiteral("DELETE FROM %1"),
            QStringLiteral("DELETE FROM %1 WHERE ACC_BTR = 'prueba'"),
            QStringLiteral("TRUNCATE TABLE %1"),
        };
        for (const QString& sql : refused)
            EXPECT_THROW(db.exec(sql.arg(log)), DataError) << sql.toStdString();
        // Exactly one such row is expected, so this function can run only once on an installation:
        // a second call would find two, since the first row cannot be removed.
        EXPECT_EQ(
            count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACC_BTR = 'prueba'").arg(log)),
            1);
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)), before + 1);
    }
    // With the right to drop the trigger, the account could lift the guard first and delete
    // afterwards.
    EXPECT_THROW(db.exec(QStringLiteral("DROP TRIGGER USR_BTR_SIN_BORRADOS")), DataError);
}

TEST_F(NewInstallation, TheUserLogOnlyGrows) {
    auto db = installation->connectAsPrograms();
    ExpectUserLogOnlyGrows(*db, installation->options.mirrorDatabase);
}

TEST_F(NewInstallation, WritesTheSettingsAndConfigurationFiles) {
    const InstallOptions& o = installation->options;
    // Mode 0600 lets the owner alone read and write the file, which holds the account's password
    // and the installation secret.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(o.settingsPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const DataSources sources = DataSources::load(o.settingsPath);
    // The file has one group for each database, and both groups must name the same account.
    for (const QString& group : {o.mainDatabase, o.mirrorDatabase}) {
        const auto source = sources.dataSource(group);
        EXPECT_EQ(source.user, o.account);
        EXPECT_EQ(source.socket, o.server.socket);
        EXPECT_EQ(source.password.size(), 48);
    }
    // There is a single account on the server, so two different passwords would leave one of the
    // groups unable to connect.
    EXPECT_EQ(sources.dataSource(o.mainDatabase).password,
              sources.dataSource(o.mirrorDatabase).password);
    EXPECT_EQ(sources.installationSecret().size(), 32);

    QFile config(ConfigFile::pathIn(o.programFolder));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // Two lines, the main database before the mirror, each ended by a carriage return and a line
    // feed, the last one included.
    EXPECT_EQ(config.readAll(), (o.mainDatabase + "\r\n" + o.mirrorDatabase + "\r\n").toLatin1());
    EXPECT_TRUE(QFileInfo(o.programFolder + "/Datos/Reportes").isDir());
    EXPECT_TRUE(QFileInfo(o.programFolder + "/Datos/Imagenes").isDir());
}

TEST_F(NewInstallation, NeverShowsTheAccountPassword) {
    const QString password = installation->accountPassword();
    // Stops at an empty password: every message contains the empty string, so the checks below
    // would fail for a misleading reason.
    ASSERT_FALSE(password.isEmpty());
    // Without any message the loop would check nothing and still pass.
    EXPECT_FALSE(installation->messages.isEmpty());
    for (const QString& message : installation->messages)
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
}

TEST_F(NewInstallation, RefusesToOverwriteIt) {
    // The bytes are kept to be compared after the refusal, which must leave the settings file
    // exactly as it was.
    const QByteArray settingsBefore = [&] {
        QFile f(installation->options.settingsPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        installation->install(InstallMode::New);
        FAIL() << "an existing installation was overwritten";
    } catch (const InstallError& e) {
        // The refusal has to name the database in the way and the option that would bring it up to
        // date.
        EXPECT_TRUE(e.message().contains(installation->options.mainDatabase))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("--upgrade")));
    }
    // Had the refused run given the account a new password, the one in the unchanged file would no
    // longer connect.
    auto db = installation->connectAsPrograms(); // the old password still works
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM DAT_USR WHERE ID_USR = 1")), 1);
    QFile f(installation->options.settingsPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settingsBefore);
}

TEST(Installer, RefusesWhenOnlyTheMirrorExists) {
    Installation inst;
    // Makes an empty mirror by hand, so that the installer finds one of its two names taken and
    // the other free.
    serverAdmin()->exec(
        QStringLiteral("CREATE DATABASE %1").arg(Connection::quoted(inst.options.mirrorDatabase)));
    EXPECT_THROW(inst.install(), InstallError);
    // The free name must not have been taken either: a refusal may not leave half an installation
    // behind.
    EXPECT_EQ(count(*serverAdmin(),
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA "
                                   "WHERE SCHEMA_NAME = ?"),
                    {inst.options.mainDatabase}),
              0);
}

TEST(Installer, ReplaceStartsAfresh) {
    Installation inst;
    inst.install();
    // Replacing makes a new password for the account, so the old one has to be read before the
    // second run.
    const QString oldPassword = inst.accountPassword();
    inst.connectAsPrograms()->exec(QStringLiteral("INSERT INTO DAT_MSJ (AST_MSJ) VALUES (?)"),
                                   {"viejo"});

    // A different administrator password shows that user 1 comes from the second run and was not
    // kept from the first.
    inst.options.adminPassword = QStringLiteral("otra clave");
    inst.install(InstallMode::Replace);

    // Connects only now, because the settings file and the account's password have both changed
    // since the first run.
    auto db = inst.connectAsPrograms();
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM DAT_MSJ")), 0);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM DAT_PMT")), 1);
    EXPECT_TRUE(PasswordMatches(
        db->scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1")).toString(),
        QStringLiteral("otra clave")));
    EXPECT_NE(inst.accountPassword(), oldPassword);
}

TEST(Installer, UpgradeAddsWhatIsMissingAndKeepsTheData) {
    Installation inst;
    inst.install();
    const QString main = inst.options.mainDatabase;
    const QString mirror = inst.options.mirrorDatabase;
    {
        auto admin = inst.connectAsAdmin();
        // An installation made before these columns, index and table existed.
        admin->exec(
            QStringLiteral(
                "ALTER TABLE %1 DROP INDEX CVM_UNQ, DROP COLUMN CVM_UNQ, DROP COLUMN TEL_USR")
                .arg(Connection::qualified(main, "DAT_USR")));
        // The two databases are damaged in different ways, so an upgrade that looked at one and
        // assumed the same of the other would miss something.
        admin->exec(QStringLiteral("DROP TABLE %1").arg(Connection::qualified(mirror, "MSJ_EST")));
        admin->exec(QStringLiteral("DROP TABLE %1").arg(Connection::qualified(main, "ALM_DTA")));
        // One code row is deleted and another renamed: the upgrade must bring back the first
        // without undoing the shop's own name for the second.
        admin->exec(QStringLiteral("DELETE FROM %1 WHERE ID_USG = 3")
                        .arg(Connection::qualified(main, "USR_USG")));
        admin->exec(QStringLiteral("UPDATE %1 SET NOM_USG = 'Jefes' WHERE ID_USG = 2")
                        .arg(Connection::qualified(main, "USR_USG")));
        admin->exec(
            QStringLiteral("INSERT INTO %1 (USN_USR, NMR_USR) VALUES ('PEDRO', 'Pedro Perez')")
                .arg(Connection::qualified(main, "DAT_USR")));
        // Made before the user log was guarded.
        for (const QString& database : {main, mirror})
            for (const char* trigger : {"USR_BTR_SIN_CAMBIOS", "USR_BTR_SIN_BORRADOS"})
                admin->exec(QStringLiteral("DROP TRIGGER %1")
                                .arg(Connection::qualified(database, trigger)));
    }
    // The account's password as it stands before the upgrade; it must be the same afterwards, or
    // programs already set up could not connect.
    const QString settingsBefore = inst.accountPassword();

    // A copy, so that clearing the password here leaves the one in inst.options for the check on
    // user 1 further down.
    InstallOptions o = inst.options;
    o.adminPassword.clear(); // an upgrade needs no password
    o.mode = InstallMode::Upgrade;
    QStringList messages;
    Installer(o, [&](const QString& text) { messages << text; }).run();

    auto db = inst.connectAsPrograms(); // same account, same password
    EXPECT_EQ(inst.accountPassword(), settingsBefore);
    EXPECT_GE(db->tableInfo("DAT_USR").indexOf("TEL_USR"), 0);
    // The column must come back as a generated one, which the server fills in itself. A plain
    // column of the same name would stay apart from the master key.
    EXPECT_TRUE(db->tableInfo("DAT_USR")
                    .columns[size_t(db->tableInfo("DAT_USR").indexOf("CVM_UNQ"))]
                    .generated);
    EXPECT_NO_THROW(db->tableInfo("ALM_DTA"));
    // The whole table was dropped from the mirror, so it must be back with its three message
    // states and not just empty.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM %1")
                             .arg(Connection::qualified(mirror, "MSJ_EST"))),
              3);
    // Code rows: the missing one is back, an existing one is left as it is.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOM_USG FROM USR_USG WHERE ID_USG = 3")).toString(),
              "Usuario");
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOM_USG FROM USR_USG WHERE ID_USG = 2")).toString(),
              "Jefes");
    // Rows kept, new column filled with its default, unique index back.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NMR_USR FROM DAT_USR WHERE USN_USR = 'PEDRO'"))
                  .toString(),
              "Pedro Perez");
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT TEL_USR FROM DAT_USR WHERE USN_USR = 'PEDRO'"))
                  .toString(),
              "");
    EXPECT_TRUE(PasswordMatches(
        db->scalar(QStringLiteral("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1")).toString(),
        inst.options.adminPassword));
    // The first user may take the key 'abc'; the second is refused only if the unique index was
    // made again with the column.
    db->exec(QStringLiteral("UPDATE DAT_USR SET CVM_USR = 'abc' WHERE USN_USR = 'PEDRO'"));
    EXPECT_THROW(db->exec(QStringLiteral("UPDATE DAT_USR SET CVM_USR = 'abc' WHERE ID_USR = 1")),
                 DataError);
    EXPECT_TRUE(messages.join('\n').contains("TEL_USR")) << messages.join('\n').toStdString();
    // Both triggers were dropped in both databases above, so this passes only if the upgrade made
    // them again.
    ExpectUserLogOnlyGrows(*db, mirror);

    // Upgrading what is already up to date changes nothing.
    messages.clear();
    // The second run must not report anything as "nueva", and the table must still hold two users,
    // the administrator and PEDRO.
    Installer(o, [&](const QString& text) { messages << text; }).run();
    EXPECT_FALSE(messages.join('\n').contains(QLatin1String("nueva")))
        << messages.join('\n').toStdString();
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM DAT_USR")), 2);
}

// Code tables an older installation shipped empty get their rows from an
// upgrade, unless the shop had typed rows of its own there.
TEST(Installer, UpgradeShipsCodeRowsWhereATableIsEmpty) {
    Installation inst;
    inst.install();
    const QString main = inst.options.mainDatabase;
    const QString mirror = inst.options.mirrorDatabase;
    {
        auto admin = inst.connectAsAdmin();
        // Empties both code tables in both databases, as an older installation would have had
        // them.
        for (const char* table : {"NMN_PNM", "DEP_TIP"})
            for (const QString& database : {main, mirror})
                admin->exec(
                    QStringLiteral("DELETE FROM %1").arg(Connection::qualified(database, table)));
        // Gives the mirror periods of its own under keys 20 and 21, away from the shipped keys 1
        // to 7, so that the two kinds can be told apart afterwards.
        admin->exec(QStringLiteral("INSERT INTO %1 (ID_PNM, COD_TIP, DSC_PNM) VALUES "
                                   "(20, 2, 'Primera Q.'), (21, 2, 'Segunda Q.')")
                        .arg(Connection::qualified(mirror, "NMN_PNM")));
    }
    InstallOptions o = inst.options;
    o.adminPassword.clear();
    o.mode = InstallMode::Upgrade;
    // Upgrades twice, so that rows added by the first run would show up doubled if the second
    // added them again.
    for (int run = 0; run < 2; ++run)
        Installer(o).run();

    auto db = inst.connectAsAdmin();
    auto rows = [&](const QString& database, const char* table) {
        return count(
            *db,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(Connection::qualified(database, table)));
    };
    // Four weekly periods, two fortnights and one month make seven.
    EXPECT_EQ(rows(main, "NMN_PNM"), 7);
    EXPECT_EQ(rows(main, "DEP_TIP"), rows(mirror, "DEP_TIP"));
    EXPECT_GE(rows(main, "DEP_TIP"), 1);
    // The shop's own periods, and none beside them.
    EXPECT_EQ(rows(mirror, "NMN_PNM"), 2);
    // The lowest key tells whose rows these are: it would be 1 if the shipped periods had been
    // added to the shop's.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT MIN(ID_PNM) FROM %1")
                             .arg(Connection::qualified(mirror, "NMN_PNM"))),
              20);
}

// An installation made before the fiscal numbers had their unique keys gets
// them from an upgrade; one that already stored a number twice is told which
// rows repeat it, and keeps its data, until they are mended.
TEST(Installer, UpgradeGivesFiscalNumbersTheirUniqueKeyOrNamesTheRowsThatRepeatOne) {
    Installation inst;
    inst.install();
    const QString main = inst.options.mainDatabase;
    const QString invoices = Connection::qualified(main, "DAT_FAC");
    {
        auto admin = inst.connectAsAdmin();
        // Takes the unique key and its column away from all six tables in both databases, the
        // state before fiscal numbers were guarded.
        for (const auto& t : FiscalNumberTables)
            for (const QString& database : {main, inst.options.mirrorDatabase})
                admin->exec(
                    QStringLiteral("ALTER TABLE %1 DROP INDEX NCCL_UNQ, DROP COLUMN "
                                   "NCCL_UNQ")
                        .arg(Connection::qualified(database, QString::fromLatin1(t.table))));
        // Rows 12 and 13 both hold the number 13. Rows 14 and 15 hold 0, which means no number and
        // must not be reported as a repeat.
        admin->exec(QStringLiteral("INSERT INTO %1 (ID_FAC, COD_NCCL) VALUES (12, 13), (13, 13), "
                                   "(14, 0), (15, 0)")
                        .arg(invoices));
    }
    InstallOptions o = inst.options;
    o.adminPassword.clear();
    o.mode = InstallMode::Upgrade;
    try {
        Installer(o).run();
        ADD_FAILURE() << "an upgrade gave a unique key to a repeated number";
    } catch (const InstallError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("DAT_FAC"))) << e.message().toStdString();
        // The number comes first and then the keys of the rows that hold it: number 13, rows 12
        // and 13. That is what someone needs to mend them.
        EXPECT_TRUE(e.message().contains(QLatin1String("13: 12, 13"))) << e.message().toStdString();
    }
    auto admin = inst.connectAsAdmin();
    // The failed upgrade must not settle the matter by deleting a row: all four are still there.
    EXPECT_EQ(count(*admin, QStringLiteral("SELECT COUNT(*) FROM %1").arg(invoices)), 4);

    // Mends the data by giving row 13 the number 14, after which the same upgrade with the same
    // options must go through.
    admin->exec(QStringLiteral("UPDATE %1 SET COD_NCCL = 14 WHERE ID_FAC = 13").arg(invoices));
    Installer(o).run();
    auto db = inst.connectAsPrograms();
    // In every table of both databases 99 goes in once and is refused the second time, so the
    // upgrade that stopped at one table has now finished them all.
    for (const QString& database : {main, inst.options.mirrorDatabase})
        for (const auto& t : FiscalNumberTables) {
            const QString table = Connection::qualified(database, QString::fromLatin1(t.table));
            db->exec(QStringLiteral("INSERT INTO %1 (COD_NCCL) VALUES (99)").arg(table));
            EXPECT_THROW(
                db->exec(QStringLiteral("INSERT INTO %1 (COD_NCCL) VALUES (99)").arg(table)),
                DataError)
                << database.toStdString() << " " << t.table;
        }
    // The two rows without a number are still there beside the new key.
    EXPECT_EQ(
        count(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NCCL = 0").arg(invoices)), 2);
}

// An installation made before the running stock was kept has only the stock
// moves: the upgrade makes the table and the moves' date index, and works out
// every article's running stock from its moves, in each database, as the stock
// on hand counts them; a figure gone astray is worked out again.
TEST(Installer, UpgradeWorksOutTheRunningStockFromTheMoves) {
    Installation inst;
    inst.install();
    const QString main = inst.options.mainDatabase;
    const QString mirror = inst.options.mirrorDatabase;
    auto admin = inst.connectAsAdmin();
    // (type, document, date, quantity, article): entries, special entries and
    // note returns add, exits take; supplier returns, working copies and
    // undated moves do not count.
    const QString moves = "(1, 1, 7, '2015-01-02', 10, 5), (1, 12, 8, '2016-03-04', 2.5, 5), "
                          "(1, 2, 9, '2024-05-06', 4, 5), (1, 4, 10, '2024-05-07', 1, 5), "
                          "(1, 32, 11, '2024-05-08', 3, 5), (1, 2, -77, '2024-05-09', 6, 5), "
                          "(1, 1, 12, NULL, 9, 5), (2, 1, 13, '2020-01-01', 7, 6), "
                          "(1, 5, 14, '2021-01-01', 0.25, 6)";
    // Takes away the running stock and the index, then puts in the same moves, so each database
    // has only its moves to work from.
    for (const QString& database : {main, mirror}) {
        admin->exec(
            QStringLiteral("DROP TABLE %1").arg(Connection::qualified(database, "ATR_EXA")));
        admin->exec(QStringLiteral("ALTER TABLE %1 DROP INDEX ARTICLE_DATE")
                        .arg(Connection::qualified(database, "ATR_EXT")));
        admin->exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, "
                                   "COD_ATR) VALUES %2")
                        .arg(Connection::qualified(database, "ATR_EXT"), moves));
    }
    // One more exit, of 1.5 of article 6, in the mirror alone. It makes the two databases end on
    // different figures, which would show if one were worked out from the other's moves.
    admin->exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, "
                               "COD_ATR) VALUES (1, 2, 15, '2024-06-01', 1.5, 6)")
                    .arg(Connection::qualified(mirror, "ATR_EXT")));
    InstallOptions o = inst.options;
    o.adminPassword.clear();
    o.mode = InstallMode::Upgrade;
    const auto running = [&](const QString& database) {
        QStringList figures;
        Command rows(*admin, QStringLiteral("SELECT COD_ATR, CNT_EXA FROM %1 ORDER BY COD_ATR")
                                 .arg(Connection::qualified(database, "ATR_EXA")));
        rows.exec();
        // Turning the figure into a number first drops trailing zeros, so the text is "5=9.5"
        // however many decimals the column has.
        while (rows.next())
            figures << rows.value(0).toString() + "=" + QString::number(rows.value(1).toDouble());
        return figures;
    };
    // The first pass starts without the table, the second with the figures spoilt at the end of
    // the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "made before the running stock" : "a figure gone astray");
        Installer(o).run();
        // Article 5 is 10 + 2.5 - 4 + 1 = 9.5; the moves of 3, 6 and 9 are left out. Article 6 is
        // 7 + 0.25 = 7.25, and in the mirror 7.25 - 1.5 = 5.75.
        EXPECT_EQ(running(main), QStringList({"5=9.5", "6=7.25"}));
        EXPECT_EQ(running(mirror), QStringList({"5=9.5", "6=5.75"}));
        // STATISTICS has a row for each column of an index, so 2 means one index over two columns.
        EXPECT_EQ(count(*admin,
                        QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS "
                                       "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = 'atr_ext' "
                                       "AND INDEX_NAME = 'ARTICLE_DATE'"),
                        {main.toLower()}),
                  2);
        // Two kinds of error for the next pass: wrong figures in the main database, and in the
        // mirror a figure for article 77, which has no moves and so must disappear.
        admin->exec(QStringLiteral("UPDATE %1 SET CNT_EXA = 999")
                        .arg(Connection::qualified(main, "ATR_EXA")));
        admin->exec(QStringLiteral("INSERT INTO %1 (COD_ATR, CNT_EXA) VALUES (77, 1)")
                        .arg(Connection::qualified(mirror, "ATR_EXA")));
    }
}

TEST(Installer, UpgradeConvertsCredentialsOfTheOldEncoding) {
    Installation inst;
    inst.install();
    {
        auto admin = inst.connectAsAdmin();
        // Stores both credentials in the old encoding, as an older installation would have kept
        // them.
        admin->exec(QStringLiteral(
                        "INSERT INTO DAT_USR (USN_USR, CNT_USR, CVM_USR) VALUES ('VIEJO', ?, ?)"),
                    {ScramblePassword("Clave2012"), ScramblePassword("maestra")});
    }
    InstallOptions o = inst.options;
    o.adminPassword.clear();
    o.mode = InstallMode::Upgrade;
    Installer(o).run();
    auto db = inst.connectAsPrograms();
    const QString password =
        db->scalar("SELECT CNT_USR FROM DAT_USR WHERE USN_USR = 'VIEJO'").toString();
    EXPECT_TRUE(PasswordMatches(password, "Clave2012"));
    // The secret is read from the settings file, because master keys must be hashed with the one
    // this installation uses.
    const QByteArray secret = DataSources::load(inst.options.settingsPath).installationSecret();
    // The master key can be compared as text: the same secret and the same key give the same hash,
    // which is also what lets a unique index find repeats.
    EXPECT_EQ(db->scalar("SELECT CVM_USR FROM DAT_USR WHERE USN_USR = 'VIEJO'").toString(),
              HashMasterKey(secret, "maestra"));
    // Values already converted are left alone.
    EXPECT_TRUE(
        PasswordMatches(db->scalar("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1").toString(),
                        inst.options.adminPassword));
}

TEST(Installer, UpgradeNeedsAnInstallation) {
    Installation inst;
    // Nothing was installed, so the upgrade must refuse, and it must not create the databases on
    // its way to finding out.
    EXPECT_THROW(inst.install(InstallMode::Upgrade), InstallError);
    EXPECT_FALSE(inst.onServer());
}

TEST(Installer, RefusesBadOptionsBeforeTouchingTheServer) {
    // Each change spoils one option of an otherwise good set, so a refusal can be put down to that
    // option.
    struct Case {
        const char* what;
        std::function<void(InstallOptions&)> change;
    };
    // The lengths are one over the limit: 33 characters for the account and 21 for the login. The
    // mirror in capitals shows that names differing only in case count as the same database.
    const Case cases[] = {
        {"empty password", [](InstallOptions& o) { o.adminPassword.clear(); }},
        {"account with a quote", [](InstallOptions& o) { o.account = "app'x"; }},
        {"account too long", [](InstallOptions& o) { o.account = QString(33, 'a'); }},
        {"host with a quote", [](InstallOptions& o) { o.accountHost = "local'host"; }},
        {"database name with a dash", [](InstallOptions& o) { o.mainDatabase = "tallora-1"; }},
        {"mirror named as the main database",
         [](InstallOptions& o) { o.mirrorDatabase = o.mainDatabase.toUpper(); }},
        {"login of blanks", [](InstallOptions& o) { o.login = "   "; }},
        {"login longer than 20", [](InstallOptions& o) { o.login = QString(21, 'A'); }},
        {"no settings path", [](InstallOptions& o) { o.settingsPath.clear(); }},
    };
    for (const Case& c : cases) {
        Installation inst;
        c.change(inst.options);
        // EXPECT_THROW also accepts types derived from DataError, so a refusal may be of a more
        // exact type.
        EXPECT_THROW(inst.install(), DataError) << c.what;
        // Together with the settings file below, this shows that the options are checked before
        // anything is created.
        EXPECT_FALSE(inst.onServer()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(inst.options.settingsPath)) << c.what;
    }
}

TEST(Installer, KeepsASettingsFileOfAnotherInstallation) {
    Installation inst;
    // A settings file whose group belongs to neither of this installation's databases.
    const QByteArray other = "[tallora]\nsocket = \"/x.sock\"\nuser = \"app\"\npassword = \"p\"\n";
    // The conf folder is not there yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(inst.options.settingsPath).absolutePath());
    QFile file(inst.options.settingsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(other);
    // Closing writes out what is still held in memory, so the installer finds the whole file.
    file.close();

    try {
        inst.install();
        FAIL() << "the settings of another installation were overwritten";
    } catch (const InstallError& e) {
        // The message must name the group found in the file, so that the reader knows whose
        // settings they are.
        EXPECT_TRUE(e.message().contains(QLatin1String("tallora"))) << e.message().toStdString();
    }
    EXPECT_FALSE(inst.onServer());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), other);
}

TEST(Installer, EmptyPasswordIsRefusedWithItsReason) {
    Installation inst;
    inst.options.adminPassword.clear();
    try {
        inst.install();
        FAIL() << "installed with an empty password";
    } catch (const InstallError& e) {
        // QStringLiteral and not QLatin1String, because the word has a letter outside ASCII, which
        // would not match if its bytes were read as Latin-1.
        EXPECT_TRUE(e.message().contains(QStringLiteral("contraseña")))
            << e.message().toStdString();
    }
}

// The program itself: password from standard input, a second run refused.
TEST(SetupProgram, InstallsAndThenRefusesToOverwrite) {
    Installation inst;
    const InstallOptions& o = inst.options;
    // The same options as the other tests use, passed as arguments, except the login; the password
    // is not among them.
    const QStringList args{"--socket",         o.server.socket, "--admin-user", o.server.user,
                           "--database",       o.mainDatabase,  "--mirror",     o.mirrorDatabase,
                           "--account",        o.account,       "--settings",   o.settingsPath,
                           "--program-folder", o.programFolder, "--login",      "Maria",
                           "--password-stdin"};
    // Runs the program once, puts what it printed into output in place of the earlier text, and
    // returns its exit code.
    auto run = [&](QString* output) {
        QProcess p;
        // Joins standard output and standard error, so the search for passwords below covers both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so that the password can come from standard input alone, even where the variable
        // is set for the tests.
        env.remove("TALLORA_ADMIN_PASSWORD");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TALLORA_SETUP_PROGRAM), args);
        p.write("secreto de Maria\n");
        // Ends the input, so a program that reads on after the first line does not wait for more.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        *output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    };
    QString output;
    ASSERT_EQ(run(&output), 0) << output.toStdString();
    const QString accountPassword = inst.accountPassword();
    EXPECT_FALSE(output.contains(accountPassword));
    EXPECT_FALSE(output.contains("secreto de Maria"));
    auto db = inst.connectAsPrograms();
    EXPECT_EQ(db->scalar("SELECT USN_USR FROM DAT_USR WHERE ID_USR = 1").toString(), "MARIA");
    // The line break sent after the password must not have become part of it.
    EXPECT_TRUE(PasswordMatches(
        db->scalar("SELECT CNT_USR FROM DAT_USR WHERE ID_USR = 1").toString(), "secreto de Maria"));

    // The same arguments again: the databases now exist, so the program must exit with 1, name the
    // main one and leave the settings file's password as it was.
    EXPECT_EQ(run(&output), 1);
    EXPECT_TRUE(output.contains(o.mainDatabase)) << output.toStdString();
    EXPECT_EQ(inst.accountPassword(), accountPassword);
}

} // namespace

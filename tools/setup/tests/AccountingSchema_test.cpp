// The accounting tables and the code rows the programs rely on, on a real
// installation.

#include "tools/setup/Installer.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::install::Installer;
using tallora::testing::TestInstallation;

// The main database comes first, then the mirror. Tests that loop over this list make the same
// checks on both, so a table or row present in just one of them fails.
QStringList bothDatabases() {
    auto& inst = TestInstallation::get();
    return {inst.mainDatabase(), inst.mirrorDatabase()};
}

using Rows = std::vector<std::string>;

// "id=text" (or "id=text/extra") per row of a two- or three-column query.
Rows rows(Connection& db, const QString& sql) {
    // Rows keep the order the query gives them, so a caller that compares the whole list needs an
    // ORDER BY.
    Command q(db, sql);
    q.exec();
    Rows result;
    while (q.next()) {
        QString row = q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        // A third column goes after a slash: class 1, Activos, origin 0 becomes "1=Activos/0".
        if (q.columnCount() > 2)
            row += QLatin1Char('/') + q.value(2).toString();
        result.push_back(row.toStdString());
    }
    return result;
}

// The match is on the whole row text, and std::find compares the characters, not the pointer.
bool contains(const Rows& list, const char* row) {
    return std::find(list.begin(), list.end(), row) != list.end();
}

// Table names are put into the SQL text with arg(), since a statement parameter can stand for a
// value but not for a table.
QString table(const QString& database, const char* name) {
    return Connection::qualified(database, QString::fromLatin1(name));
}

TEST(AccountingSchema, CodeRowsInBothDatabases) {
    Connection& db = TestInstallation::get().connection();
    for (const QString& database : bothDatabases()) {
        // Failures below carry the database name; without it the two passes of the loop would
        // report the same text.
        SCOPED_TRACE(database.toStdString());
        // Nature 0 is debit: assets, costs and expenses.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_CSE, DSC_CSE, ORG_CSE FROM %1 ORDER BY ID_CSE")
                               .arg(table(database, "CTC_CSE"))),
                  Rows({"1=Activos/0", "2=Pasivos/1", "3=Capital/1", "4=Costos/0", "5=Gastos/0",
                        "6=Ingresos/1"}));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_TCT, DSC_TCT FROM %1 ORDER BY ID_TCT")
                               .arg(table(database, "CTC_TIP"))),
                  Rows({"1=General", "2=Detalle"}));
        // The order expected here also shows that the key sorts as a number: sorted as text, 10,
        // 11 and 12 would come straight after 1.
        const Rows months =
            rows(db, QStringLiteral("SELECT ID_MES, DSC_MES FROM %1 ORDER BY ID_MES")
                         .arg(table(database, "DAT_MES")));
        EXPECT_EQ(months, Rows({"1=Enero", "2=Febrero", "3=Marzo", "4=Abril", "5=Mayo", "6=Junio",
                                "7=Julio", "8=Agosto", "9=Septiembre", "10=Octubre", "11=Noviembre",
                                "12=Diciembre"}));
        const Rows payments =
            rows(db, QStringLiteral("SELECT ID_TPG, DSC_TPG FROM %1 ORDER BY ID_TPG")
                         .arg(table(database, "DAT_TPG")));
        // Two payment types are looked for by key and name, and others may stand beside them,
        // unlike the lists above, which must match in full.
        EXPECT_TRUE(contains(payments, "1=Caja Chica"));
        EXPECT_TRUE(contains(payments, "4=Cheque"));
        // Fiscal receipt types 1 to 9, each with a name.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_TNCF BETWEEN 1 AND 9 "
                                           "AND DSC_TNCF <> ''")
                                .arg(table(database, "NCF_TIP")))
                      .toInt(),
                  9);
        // A row with key 0 does not count here: at least one tax type with a positive key must
        // exist.
        EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_TIP > 0")
                                .arg(table(database, "IMP_TIP")))
                      .toInt(),
                  0);
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(database, "DAT_PMT2")))
                .toInt(),
            1);
    }
}

// The root row is key 0 and level 0 in both databases, and the only row with
// code 0; a second application of the schema (an upgrade) neither duplicates
// nor renumbers it, and puts it back where it is missing.
TEST(AccountingSchema, ChartRootIsKeyZeroAndSurvivesAnUpgrade) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    // The OR catches both ways the root can go wrong. A second root added under key 5 would appear
    // as an extra "5=0/0", and a renumbered one would replace "0=0/0", so either breaks the
    // comparison.
    auto expectRoot = [&](const char* when) {
        for (const QString& database : bothDatabases()) {
            SCOPED_TRACE(std::string(when) + " " + database.toStdString());
            EXPECT_EQ(rows(*admin, QStringLiteral("SELECT ID_CTC, NIV_CTC, IDO_CTC FROM %1 "
                                                  "WHERE IDN_CTC = 0 OR ID_CTC = 0")
                                       .arg(table(database, "DAT_CTC"))),
                      Rows({"0=0/0"}));
        }
    };
    expectRoot("installed");

    // The root goes from the mirror alone and stays in the main database, so one upgrade has to
    // put back a missing root and leave an existing one single.
    admin->exec(QStringLiteral("DELETE FROM %1 WHERE ID_CTC = 0")
                    .arg(table(inst.mirrorDatabase(), "DAT_CTC")));
    // Dropping a column gives the upgrade something to alter in the very table whose root must
    // keep key 0.
    admin->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN DSC_CTC")
                    .arg(table(inst.mainDatabase(), "DAT_CTC")));
    Installer::applySchema(TestInstallation::adminDataSource(), bothDatabases());
    expectRoot("upgraded");
    // The columns must be those after the upgrade, not a description this connection may have kept
    // from before it.
    admin->forgetTableInfo();
    EXPECT_GE(admin->tableInfo("DAT_CTC", inst.mainDatabase()).indexOf("DSC_CTC"), 0);
}

TEST(AccountingSchema, AccountCodesAreUnique) {
    Connection& db = TestInstallation::get().connection();
    tallora::data::Transaction tx(db); // rolled back
    // ID_CTC is left out, so the server gives the key. It must come out above 0, because 0 belongs
    // to the root.
    const QString insert = QStringLiteral(
        "INSERT INTO DAT_CTC (IDN_CTC, IDO_CTC, NOM_CTC, NIV_CTC) VALUES (?, ?, ?, 1)");
    // The long code has 19 digits, far beyond 32 bits but within a signed 64-bit integer, hence
    // qint64.
    db.exec(insert, {qint64(11), qint64(1100000000000000000), QStringLiteral("Caja")});
    EXPECT_GT(db.scalar(QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = 11")).toInt(),
              0);
    // Both codes are repeated and the name differs, so a new name does not make a repeated code
    // acceptable.
    EXPECT_THROW(db.exec(insert, {qint64(11), qint64(1100000000000000000), QStringLiteral("Otra")}),
                 DataError);
}

// Every table the accounting data module opens, with its key (none for line
// tables, whose rows are posted by their values).
TEST(AccountingSchema, DataModuleTablesExistWithTheirKeys) {
    // An empty key means the table must have no primary key at all; it does not mean that the key
    // goes unchecked.
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"CTC_TIP", "ID_TCT"}, {"CTC_CSE", "ID_CSE"},  {"DAT_CTC", "ID_CTC"},
        {"DAT_DRO", "ID_DRO"}, {"DRO_CTA", ""},        {"DAT_BDT", "ID_BDT"},
        {"DAT_CRE", "ID_CRE"}, {"NCF_CTL", "ID_NCCL"}, {"DAT_CMP", ""},
        {"DAT_PMT", "ID_PMT"}, {"DAT_PMT2", "ID_PMT"}, {"DAT_CLT", "ID_CLT"},
        {"DAT_PVD", "ID_PVD"}, {"DAT_CGC", "ID_CGC"},  {"CGC_DTA", ""},
        {"DAT_TPG", "ID_TPG"}, {"DAT_CBN", "ID_CBN"},  {"IMP_TIP", "ID_TIP"},
        {"DAT_RGM", "ID_RGM"}, {"RGM_DTA", ""},        {"DAT_RPI", "ID_RPI"},
        {"RPI_DTA", ""},       {"DAT_MES", "ID_MES"},  {"DAT_RBS", "ID_RBS"},
        {"RBS_DTA", ""},       {"DAT_RBS2", "ID_RBS"}, {"RBS2_DTA", ""},
        {"DAT_IT1", "ID_IT1"}, {"NCF_TIP", "ID_TNCF"}, {"DAT_NCF", "ID_NCF"},
        {"DAT_CJS", "ID_CJS"}, {"DAT_DCJ", "ID_DCJ"},  {"DAT_RCJ", "ID_RCJ"},
        {"CNS_PMT", ""},       {"CTC_BAL1", ""},       {"CTC_BAL31", ""},
    };
    Connection& db = TestInstallation::get().connection();
    for (const QString& database : bothDatabases()) {
        for (const auto& t : tables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            // A missing table makes tableInfo throw. Catching it inside the loop turns it into one
            // failure and lets the remaining tables be checked in the same run.
            try {
                const auto& info = db.tableInfo(QString::fromLatin1(t.table), database);
                const QStringList expected =
                    *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{};
                // The whole key is compared, so a key of two columns fails even when the expected
                // column is one of them.
                EXPECT_EQ(info.primaryKey, expected);
            } catch (const DataError& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

} // namespace

// The human-resources tables, the payroll tables they are checked against,
// and the code rows both rely on, on a real installation.

#include "tools/setup/Installer.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QByteArray>
#include <QDate>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::install::Installer;
using tallora::testing::TestInstallation;

QStringList bothDatabases() {
    auto& inst = TestInstallation::get();
    return {inst.mainDatabase(), inst.mirrorDatabase()};
}

std::vector<std::string> rows(Connection& db, const QString& sql) {
    Command q(db, sql);
    q.exec();
    std::vector<std::string> result;
    while (q.next())
        result.push_back(
            (q.value(0).toString() + QLatin1Char('=') + q.value(1).toString()).toStdString());
    return result;
}

// Every table the human-resources program opens or checks an employee
// against, with its key (none for line tables).
TEST(HrSchema, TablesExistWithTheirKeysInBothDatabases) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"DAT_EMP", "ID_EMP"},   {"EMP_DTA1", ""},      {"EMP_DTA2", ""},
        {"EMP_DTA3", ""},        {"EMP_DTA4", ""},      {"EMP_DTA5", ""},
        {"DAT_SLI", "ID_SLI"},   {"SLI_DTA1", ""},      {"SLI_DTA2", ""},
        {"SLI_DTA3", ""},        {"DAT_AFP", "ID_AFP"}, {"DAT_ARS", "ID_ARS"},
        {"DAT_DEP", "ID_DEP"},   {"DEP_TIP", "ID_TIP"}, {"EMP_TPG", "ID_TPG"},
        {"DAT_PEMP", "ID_PEMP"}, {"EVT_TIP", "ID_TIP"}, {"DAT_EVT", "ID_EVT"},
        {"DAT_TCP", "ID_TCP"},   {"NMN_TIP", "ID_TIP"}, {"NMN_DTA", ""},
        {"NMN_DTA2", ""},        {"NMN_DTA3", ""},      {"DAT_PTEM", "ID_PTEM"},
        {"ADEM_DTA", ""},        {"NHE_DTA", ""},
    };
    Connection& db = TestInstallation::get().connection();
    for (const QString& database : bothDatabases()) {
        for (const auto& t : tables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            try {
                const auto& info = db.tableInfo(QString::fromLatin1(t.table), database);
                EXPECT_EQ(info.primaryKey,
                          *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{});
            } catch (const DataError& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

TEST(HrSchema, CodeRowsInBothDatabases) {
    Connection& db = TestInstallation::get().connection();
    using Rows = std::vector<std::string>;
    for (const QString& database : bothDatabases()) {
        SCOPED_TRACE(database.toStdString());
        auto table = [&](const char* name) {
            return Connection::qualified(database, QString::fromLatin1(name));
        };
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_TPG, DSC_TPG FROM %1 ORDER BY ID_TPG")
                               .arg(table("EMP_TPG"))),
                  Rows({"0=Efectivo", "1=Cheque", "2=Transferencia"}));
        // Payroll reads 1 as a percent and 1 and 2 as quarter and half pay.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_TCP, DSC_TCP FROM %1 WHERE ID_TCP = 1")
                               .arg(table("DAT_TCP"))),
                  Rows({"1=Porcentaje"}));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_TIP, DSC_TIP FROM %1 WHERE ID_TIP IN (1, 2) "
                                          "ORDER BY ID_TIP")
                               .arg(table("NMN_TIP"))),
                  Rows({"1=Semanal", "2=Quincenal"}));
        // The department's "Tipo:" lists something.
        EXPECT_GE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table("DEP_TIP"))).toInt(), 1);
    }
}

// Each payroll type has its periods, listed as the run form and the payables
// charge list them (by description); a December run of period 4, 5 or 7 pays
// the Christmas salary, which is each type's last period of the month; the
// charges to an employee offer periods 5 and 6, the two fortnights.
TEST(HrSchema, EachPayrollTypesLastPeriodPaysTheChristmasSalary) {
    Connection& db = TestInstallation::get().connection();
    using Rows = std::vector<std::string>;
    const struct {
        int type;
        Rows periods;
    } types[] = {
        {1, {"1=Semana 1", "2=Semana 2", "3=Semana 3", "4=Semana 4"}},
        {2, {"6=Quincena 1", "5=Quincena 2"}},
        {3, {"7=Mes"}},
    };
    for (const QString& database : bothDatabases())
        for (const auto& t : types) {
            SCOPED_TRACE(database.toStdString() + " type " + std::to_string(t.type));
            EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_PNM, DSC_PNM FROM %1 WHERE COD_TIP = %2 "
                                              "ORDER BY DSC_PNM")
                                   .arg(Connection::qualified(database, QStringLiteral("NMN_PNM")))
                                   .arg(t.type)),
                      t.periods);
        }
}

// What the employee's columns must hold for the windows and for payroll: the
// bank account with its leading zeros, a photo larger than a plain BLOB, the
// zero birth date of a new application, a salary with cents.
TEST(HrSchema, EmployeeAndApplicationKeepTheirValues) {
    Connection& db = TestInstallation::get().connection();
    tallora::data::Transaction tx(db); // rolled back
    const QByteArray photo(70000, 'x');
    db.exec(QStringLiteral("INSERT INTO DAT_EMP (NOM_EMP, APE_EMP, CTA_EMP, IMG_EMP, SUBR_EMP, "
                           "FCHN_EMP, EST_EMP) VALUES ('Ana', 'Diaz', ?, ?, 30000.5, ?, 'AC')"),
            {QStringLiteral("00012345678901234567"), photo, QDate(1899, 12, 30)});
    Command q(db, QStringLiteral("SELECT CTA_EMP, LENGTH(IMG_EMP), SUBR_EMP, FCHN_EMP, EST_EMP, "
                                 "COD_TPG, COD_SLI FROM DAT_EMP WHERE NOM_EMP = 'Ana'"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "00012345678901234567");
    EXPECT_EQ(q.value(1).toInt(), photo.size());
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 30000.5);
    EXPECT_EQ(q.value(3).toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(q.value(4).toString(), "AC");
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toInt(), 0);

    db.exec(QStringLiteral("INSERT INTO DAT_SLI (NOM_SLI, APE_SLI, FCHN_SLI, EST_SLI) "
                           "VALUES ('Ana', 'Diaz', ?, 'PR')"),
            {QDate(1899, 12, 30)});
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT FCHN_SLI FROM DAT_SLI WHERE NOM_SLI = 'Ana'")).toDate(),
        QDate(1899, 12, 30));
}

// An installation made when the employee table had only the columns other
// programs read gets the rest, with its rows kept, from an upgrade.
TEST(HrSchema, UpgradeCompletesAShortEmployeeTable) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    const QString table = Connection::qualified(inst.mirrorDatabase(), QStringLiteral("DAT_EMP"));
    admin->exec(QStringLiteral("DELETE FROM %1").arg(table));
    admin->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN CTA_EMP, DROP COLUMN IMG_EMP, "
                               "DROP COLUMN EST_EMP")
                    .arg(table));
    admin->exec(QStringLiteral("INSERT INTO %1 (NOM_EMP, CDL_EMP) VALUES ('Luis', '00112345678')")
                    .arg(table));
    Installer::applySchema(TestInstallation::adminDataSource(), bothDatabases());
    admin->forgetTableInfo();
    const auto& info = admin->tableInfo(QStringLiteral("DAT_EMP"), inst.mirrorDatabase());
    for (const char* column : {"CTA_EMP", "IMG_EMP", "EST_EMP"})
        EXPECT_GE(info.indexOf(QString::fromLatin1(column)), 0) << column;
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT CDL_EMP FROM %1").arg(table)).toString(),
              "00112345678");
    admin->exec(QStringLiteral("DELETE FROM %1").arg(table));
}

} // namespace

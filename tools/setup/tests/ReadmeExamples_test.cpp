// The README's SQL for what comes from outside the suite, run as a shop would
// type it on an installation with a customer and an employee of its own: the
// rows land in both databases, each linked to its twin.

#include "data/Command.h"
#include "data/Connection.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tallora::data::Connection;
using tallora::testing::MirrorTable;
using tallora::testing::TestInstallation;

// The statements of the README's sql blocks, the mirror named as this
// installation names it.
QStringList ReadmeStatements() {
    QFile readme(QStringLiteral(TALLORA_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression block(QStringLiteral("```sql\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    QStringList statements;
    const QString text = QString::fromUtf8(readme.readAll());
    for (auto it = block.globalMatch(text); it.hasNext();) {
        QString sql = it.next().captured(1);
        sql.remove(comment);
        sql.replace(QStringLiteral("tallora_espejo."),
                    TestInstallation::get().mirrorDatabase() + QLatin1Char('.'));
        for (const QString& statement : sql.split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty())
                statements << statement.trimmed();
    }
    return statements;
}

TEST(ReadmeExamples, PutInVehiclesSalesmenOrdersWorkersAndPaymentsWithTheirTwins) {
    auto& inst = TestInstallation::get();
    inst.clearTables({"DAT_CLT", "DAT_EMP", "DAT_MCV", "DAT_MDL", "DAT_VHC", "DAT_VND", "DAT_ORD",
                      "ORD_DTA", "DAT_AJR", "AJR_DTA", "DAT_PGS", "PGS_DTA"});
    // What the programs made before: a customer with its twin, an employee.
    const int customer = tallora::testing::AddCustomer({.name = "Transportes del Valle"});
    tallora::testing::AddTwin("DAT_CLT", "ID_CLT", customer, "NOM_CLT",
                              {QStringLiteral("Transportes del Valle")});
    Connection& db = inst.connection();
    db.exec(QStringLiteral("INSERT INTO DAT_EMP (NOM_EMP, CDL_EMP, EST_EMP) VALUES ('Julio', "
                           "'00100000027', 'AC')"));
    const int employee = db.scalar(QStringLiteral("SELECT MAX(ID_EMP) FROM DAT_EMP")).toInt();
    tallora::testing::AddTwin("DAT_EMP", "ID_EMP", employee, "NOM_EMP", {QStringLiteral("Julio")});

    const QStringList statements = ReadmeStatements();
    ASSERT_GT(statements.size(), 20);
    // One session, as a client keeps its variables.
    auto admin = inst.adminConnection();
    for (const QString& statement : statements)
        admin->exec(statement);

    auto count = [&](const QString& sql) { return db.scalar(sql).toInt(); };
    // Every row of the main database and its twin name each other.
    for (const char* table : {"DAT_MCV", "DAT_MDL", "DAT_VHC", "DAT_VND", "DAT_ORD", "DAT_AJR"}) {
        SCOPED_TRACE(table);
        const QString key = QStringLiteral("ID_") + QString::fromLatin1(table).mid(4);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 o JOIN %2 t ON t.IDC_DOC = o.%3 "
                                       "AND o.IDC_DOC = t.%3")
                            .arg(QString::fromLatin1(table),
                                 MirrorTable(QString::fromLatin1(table)), key)),
                  1);
    }
    // The twins name the twins: the vehicle's make, model and owner, the order's vehicle.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 v JOIN %2 m ON m.ID_MCV = v.COD_MCV "
                             "JOIN %3 c ON c.ID_CLT = v.COD_CLT WHERE c.NOM_CLT = "
                             "'Transportes del Valle'")
                  .arg(MirrorTable("DAT_VHC"), MirrorTable("DAT_MCV"), MirrorTable("DAT_CLT"))),
        1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 o JOIN %2 v ON v.ID_VHC = o.COD_VHC "
                             "JOIN %3 l ON l.COD_ORD = o.ID_ORD WHERE o.EST_ORD = 'CE'")
                  .arg(MirrorTable("DAT_ORD"), MirrorTable("DAT_VHC"), MirrorTable("ORD_DTA"))),
        2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD o JOIN ORD_DTA l ON l.COD_ORD = o.ID_ORD "
                    "WHERE o.EST_ORD = 'CE' AND o.COD_CLT = o.COD_CLT2"),
              2);
    // The worker is the employee, his twin the employee's twin, and his payment
    // names the order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_AJR a JOIN DAT_EMP e ON e.ID_EMP = a.COD_EMP "
                    "JOIN AJR_DTA r ON r.COD_AJR = a.ID_AJR"),
              2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 a JOIN %2 e ON e.ID_EMP = a.COD_EMP "
                             "JOIN %3 r ON r.COD_AJR = a.ID_AJR")
                  .arg(MirrorTable("DAT_AJR"), MirrorTable("DAT_EMP"), MirrorTable("AJR_DTA"))),
        2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_PGS p JOIN PGS_DTA d ON d.COD_PGS = p.ID_PGS "
                    "JOIN DAT_ORD o ON o.ID_ORD = d.COD_ORD WHERE p.COD_PNM = 6"),
              1);
}

} // namespace

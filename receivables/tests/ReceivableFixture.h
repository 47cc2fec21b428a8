#pragma once
// What the receivables document tests share: the running Clientes program
// logged in as ADMIN, a chart with the posting accounts receipts, collections
// and opening balances use (each with its twin), the parameter row pointing
// at them with both mirror switches on, two customers with their twins, and
// ways to read back what a save wrote in either database.

#include "common/Program.h"
#include "data/Connection.h"
#include "data/Money.h"
#include "receivables/tests/ReceivablesProgram.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace receivable_testing {

using tallora::data::Money;

inline tallora::data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

inline QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

inline QString mirror(const char* table) {
    return tallora::testing::MirrorTable(QString::fromLatin1(table));
}

// Every table a receivables document writes.
inline const QStringList DocumentTables{"DAT_REC", "CLT_BIC", "DAT_FAC", "FAC_CXC",
                                        "CXC_ABN", "DAT_DRO", "DRO_CTA", "DAT_ORD"};

// Every row of those tables in both databases, as comparable text.
inline QString everything() {
    QStringList all;
    for (const QString& table : DocumentTables)
        all << tallora::testing::WholeRows(table, "1, 2, 3, 4")
            << tallora::testing::WholeRows(tallora::testing::MirrorTable(table), "1, 2, 3, 4");
    return all.join(QLatin1Char('\n'));
}

// The lines of entry `entry` as "account:debit:credit", credits first, by code.
inline QString entryLines(int entry, const QString& table = QStringLiteral("DRO_CTA"),
                          const QString& accounts = QStringLiteral("DAT_CTC")) {
    return value(
               QStringLiteral("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.DR_CTA, 2), ':', "
                              "ROUND(l.CR_CTA, 2)) ORDER BY l.DR_CTA > 0, c.IDN_CTC SEPARATOR ' ') "
                              "FROM %1 l JOIN %2 c ON c.ID_CTC = l.COD_CTC WHERE l.COD_DRO = ?")
                   .arg(table, accounts),
               {entry})
        .toString();
}

// The twin of row `id` of `table` (its IDC_DOC).
inline int twinOf(const char* table, const char* key, int id) {
    return value(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?")
                     .arg(QString::fromLatin1(table), QString::fromLatin1(key)),
                 {id})
        .toInt();
}

class ReceivableDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace tallora::testing;
        TestInstallation::get().clearTables(DocumentTables +
                                            QStringList{"DAT_CLT", "USR_BTR", "DAT_SMOD"});
        for (const QString& table : DocumentTables + QStringList{"DAT_CLT"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        ClearAccounts();
        chart = AddSmallChart();
        receivables = AddAccount(
            {.code = 1201, .name = "Ctas por Cobrar Clientes", .superior = chart.currentAssets});
        customerCredit = AddAccount({.code = 2201,
                                     .name = "Ctas por Pagar Clientes",
                                     .superior = chart.currentLiabilities});
        itbis = AddAccount(
            {.code = 2202, .name = "ITBIS Cobrado", .superior = chart.currentLiabilities});
        cashSales =
            AddAccount({.code = 4201, .name = "Ventas de Contado", .superior = chart.salesIncome});
        discounts = AddAccount(
            {.code = 4301, .name = "Descuentos de Ventas", .superior = chart.salesIncome});
        withheld = AddAccount({.code = 4302, .name = "Retenciones", .superior = chart.salesIncome});
        adjustments = AddAccount({.code = 3101, .name = "Ajustes", .accountClass = 3});
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, TDC_PMT = 58, "
                  "TDC2_PMT = 58.4737, IMP_PMT = 16, CXC_CTC = ?, CCLT_CTC = ?, IMP_CTC = ?, "
                  "IVD_CTC = ?, RPD_CTC = ?, RPD2_CTC = ?, CDA_CTC = ?, CCG_CTC = ?",
                  {receivables, customerCredit, itbis, cashSales, discounts, withheld, adjustments,
                   chart.cash});
        ana = AddCustomer({.name = "Ana Diaz"});
        anaTwin = AddTwin("DAT_CLT", "ID_CLT", ana, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        luis = AddCustomer({.name = "Luis Perez", .taxId = "00100000029"});
        luisTwin = AddTwin("DAT_CLT", "ID_CLT", luis, "NOM_CLT", {QStringLiteral("Luis Perez")});
        SetEndProgramHandler([] {});
        p = StartReceivables();
        p.login("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler({});
        Settle();
    }

    tallora::testing::SmallChart chart{};
    int receivables = 0, customerCredit = 0, itbis = 0, cashSales = 0, discounts = 0, withheld = 0,
        adjustments = 0;
    int ana = 0, anaTwin = 0, luis = 0, luisTwin = 0;
    ReceivablesProgram p;
    tallora::ui::ScriptedDialogs dialogs;
};

} // namespace receivable_testing

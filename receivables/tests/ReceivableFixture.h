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
#include "testing/SavedRows.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace receivable_testing {

using tallora::data::Money;

using namespace tallora::testing::saved;

// Every table a receivables document writes.
inline const QStringList DocumentTables{"DAT_REC", "CLT_BIC", "DAT_FAC", "FAC_CXC",
                                        "CXC_ABN", "DAT_DRO", "DRO_CTA", "DAT_ORD"};

// Every row of those tables in both databases, as comparable text.
inline QString everything() {
    return AllRows(DocumentTables, "1, 2, 3, 4");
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
        const SaleAccounts sale = AddSaleAccounts(chart);
        receivables = sale.receivables;
        customerCredit = sale.customerCredit;
        itbis = sale.itbis;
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

// The accounting reports, each rendered to text from a small fixture and
// compared with its reference file in tests/data (testing/ReferenceFile.h).
// Keys and dates are fixed, so the output is the same on every run.

#include "accounting/CON_MCTC.h"
#include "accounting/CON_MDRO.h"
#include "accounting/DAT_CON.h"
#include "accounting/JournalEntryReport.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// A journal entry with the key given, and its lines (account, debit, credit).
void addEntry(int id, const QDate& date, const QString& reference, const QString& detail,
              const QList<std::tuple<int, const char*, const char*>>& lines) {
    db().exec("INSERT INTO DAT_DRO (ID_DRO, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES (?, ?, ?, "
              "?, 0)",
              {id, reference, date, detail});
    for (const auto& [account, debit, credit] : lines)
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, ?)",
                  {id, account, QVariant::fromValue(data::Money::parse(debit)),
                   QVariant::fromValue(data::Money::parse(credit))});
}

class ReportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallReports({"rptCTC", "rptDRO", "rptDRO12"}); }

    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        chart = AddSmallChart();
        // Added last, yet listed with its siblings: the chart's order is its sort key.
        pettyCash =
            AddAccount({.code = 1103, .name = "Caja Chica", .superior = chart.currentAssets});
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SmallChart chart{};
    int pettyCash = 0;
};

TEST_F(ReportsTest, RenderLikeTheirReferenceFiles) {
    const QString folder = TestInstallation::get().programFolder();
    const struct Case {
        const char* reference;
        std::function<QString()> render;
    } cases[] = {
        // The chart list's "&Imprimir": every account but the root, with its
        // superior, class and type.
        {"rptCTC.txt",
         [] {
             auto a = StartAccounting();
             a.login("ADMIN", TestInstallation::AdminPassword);
             a->CatalogodeCuentas1Click();
             auto* list = a->mdiArea()->findChild<TfrmMan_CTC*>();
             EXPECT_NE(list, nullptr);
             return list ? report::renderText(list->report()->layOut()) : QString();
         }},
        // "&Imprimir" of the journal list: one entry (not its neighbour), its
        // lines and their totals.
        {"rptDRO.txt",
         [&] {
             addEntry(501, QDate(2013, 5, 2), "DEP-501", "Deposito de ventas del dia",
                      {{chart.bank, "1234.56", "0"},
                       {chart.cash, "0", "1000.00"},
                       {pettyCash, "0", "234.56"}});
             addEntry(502, QDate(2013, 5, 3), "OTRA", "Otra entrada",
                      {{chart.cash, "10", "0"}, {chart.sales, "0", "10"}});
             JournalEntryReport report(db(), folder, 501);
             return report::renderText(report.engine().layOut());
         }},
        // The journal-entry view's "&Imprimir": an entry that does not balance,
        // with a line whose account is gone (blank code and name).
        {"rptDRO12.txt",
         [&] {
             addEntry(503, QDate(2013, 12, 31), "DESCUADRE", "Entrada descuadrada",
                      {{chart.bank, "150", "0"}, {chart.cash, "0", "60"}, {99999, "0", "40"}});
             TfrmCon_DROG view;
             view.COD_DRO = 503;
             view.WDir = folder;
             view.CONEXION = &db();
             view.totales();
             return report::renderText(view.report()->layOut());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_TRUE(
            MatchesReference(c.render(), QStringLiteral(TALLORA_TEST_DATA "/") + c.reference));
    }
}

} // namespace

// The books: the ledger, the trial balance and the financial statements as
// the accounting program shows them, the consolidation choice, and the
// session's work tables. The statements' balance for any state of the books
// is tried at random in StatementsPropertyTest; the close in CloseTest.

#include "accounting/CON_CBCOM.h"
#include "accounting/CON_CEFN.h"
#include "accounting/CON_CMAY.h"
#include "accounting/CON_MCRE.h"
#include "accounting/CON_MCRE2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/BooksFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/books/BalanceEngine.h"
#include "testing/ReferenceFile.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QMdiSubWindow>

using namespace tallora::accounting;

using namespace books_test;

namespace {

class BooksTest : public BooksTestBase {
protected:
    static void SetUpTestSuite() {
        InstallReports({"rptCTC_MAY", "rptBCOM", "rptEFN1", "rptEFN2", "rptEFN3", "rptEFN4"});
    }

    // The ledger window of account `account` over the range, filtered.
    static TfrmCon_MAY* ledger(AccountingProgram& a, int account, QDate from, QDate to) {
        if (!newest<TfrmCon_MAY>(a))
            a->Mayor1Click();
        auto* w = newest<TfrmCon_MAY>(a);
        w->filter().setKey(account);
        w->dtpDesde->setDate(from);
        w->dtpHasta->setDate(to);
        w->cmdFiltrarClick();
        return w;
    }

    // Every value of `field` in the rows of `ds`, as money.
    static QList<Money> column(data::Dataset& ds, const char* field) {
        QList<Money> values;
        for (ds.first(); !ds.eof(); ds.next())
            values << ds.field(QLatin1String(field)).asMoney();
        return values;
    }
    // Name -> balance of a statement grid (BAL_GEN + BAL_DET), or of the
    // trial balance (BAL_DR or BAL_CR).
    static std::map<qint64, Money> rows(data::Dataset& ds) {
        std::map<qint64, Money> r;
        const bool trial = ds.hasField("BAL_DR");
        for (ds.first(); !ds.eof(); ds.next())
            r[ds.field("IDN_CTC").asLongLong()] =
                trial ? ds.field("BAL_DR").asMoney() + ds.field("BAL_CR").asMoney()
                      : ds.field("BAL_GEN").asMoney() + ds.field("BAL_DET").asMoney();
        return r;
    }
};

const QDate Jan1(2024, 1, 1), Jan15(2024, 1, 15), Jan31(2024, 1, 31), Feb10(2024, 2, 10),
    Feb29(2024, 2, 29), Mar5(2024, 3, 5), Mar31(2024, 3, 31), Dec31(2023, 12, 31);

TEST_F(BooksTest, LedgerSignsByNatureAndItsBalancesAddUpOverAnyRange) {
    // A credit-nature account (payables) with a debit line, then credits.
    AddEntry(Jan15, {{chart.payables, "100.00", "0"}, {chart.cash, "0", "100.00"}});
    AddEntry(Feb10, {{chart.cash, "250.00", "0"}, {chart.payables, "0", "250.00"}});
    AddEntry(Feb10, {{chart.cash, "30.00", "0"}, {chart.payables, "0", "30.00"}});
    AddEntry(Mar5, {{chart.cash, "45.50", "0"}, {chart.payables, "0", "45.50"}});
    auto a = start();

    TfrmCon_MAY* w = ledger(a, chart.payables, Jan1, Jan31);
    EXPECT_EQ(column(w->CTC_MAY(), "BAL_CTC"), QList<Money>{money("-100.00")});
    EXPECT_EQ(w->txtBalanceFinal->text(), "-100.00");

    const struct {
        const char* name;
        QDate from, to;
        const char *opening, *final;
        int lines;
    } ranges[] = {
        {"one day", Feb10, Feb10, "-100.00", "180.00", 2},
        {"reversed", Mar31, Feb10, "-100.00", "225.50", 3},
        {"before any entry", Dec31, Dec31, "0.00", "0.00", 0},
        {"from the start", Jan1, Mar31, "0.00", "225.50", 4},
        {"after the last", Mar31, Mar31, "225.50", "225.50", 0},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.name);
        w = ledger(a, chart.payables, r.from, r.to);
        const QList<Money> amounts = column(w->CTC_MAY(), "BAL_CTC");
        EXPECT_EQ(amounts.size(), r.lines);
        Money movements;
        for (const Money& m : amounts)
            movements += m;
        const Money opening = w->CNS_CTC().field("BINI_CTC").asMoney();
        const Money final = w->CNS_CTC().field("BFIN_CTC").asMoney();
        EXPECT_EQ(opening, money(r.opening));
        EXPECT_EQ(final, money(r.final));
        EXPECT_EQ(opening + movements, final);
    }

    // No account chosen: nothing, not the chart's root.
    w = ledger(a, 0, Jan1, Mar31);
    EXPECT_TRUE(w->CTC_MAY().isEmpty());
    EXPECT_TRUE(w->CNS_CTC().isEmpty());
    EXPECT_EQ(w->txtBalanceInicial->text(), "");
    EXPECT_EQ(w->txtBalanceFinal->text(), "");
}

TEST_F(BooksTest, LedgerFindsAnActiveAccountByCode) {
    auto a = start();
    a->Mayor1Click();
    auto* w = newest<TfrmCon_MAY>(a);
    ui::ScriptedDialogs dialogs;
    w->speCodigo->setValue(2101);
    w->cmdBuscarClick();
    EXPECT_EQ(w->filter().key(), chart.payables);
    EXPECT_EQ(w->cbxCuenta->currentText(), "Cuenta 2101");
    dialogs.expectError("No se encontro la Cuenta en el Catalogo");
    w->speCodigo->setValue(999);
    w->cmdBuscarClick();
    EXPECT_EQ(w->filter().key(), 0);
}

TEST_F(BooksTest, ConsolidationChoiceFollowsTheBookAndTheCheckBox) {
    // An entry of this book and one copied from the other (IDC_DOC > 0).
    AddEntry(Jan15, {{chart.cash, "10.00", "0"}, {chart.sales, "0", "10.00"}});
    AddEntry(Jan15, {{chart.cash, "5.00", "0"}, {chart.sales, "0", "5.00"}}, 77);
    const struct {
        int book;
        bool checked;
        bool visible;
        const char* mark;
        const char* final;
    } cases[] = {
        {1, true, false, "", "15.00"},
        {1, false, false, "", "15.00"}, // book 1 offers no choice
        {2, true, true, "*+", "15.00"},
        {2, false, true, "*", "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book * 10 + c.checked);
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {c.book});
        auto a = start();
        a->Mayor1Click();
        auto* w = newest<TfrmCon_MAY>(a);
        EXPECT_EQ(!w->chkConsolidados->isHidden(), c.visible);
        w->chkConsolidados->setChecked(c.checked);
        w = ledger(a, chart.cash, Jan1, Jan31);
        EXPECT_EQ(w->CNS_CTC().field("BFIN_CTC").asMoney(), money(c.final));
        EXPECT_EQ(w->report()->parameter("PDContabilidad"), c.mark);

        a->BalancedeComprobacion1Click();
        auto* trial = newest<TfrmCon_BCom>(a);
        trial->chkConsolidados->setChecked(c.checked);
        trial->Balance_Comprobacion();
        EXPECT_EQ(trial->TOT_BCOM().field("TOT_DR").asMoney(), money(c.final));
        EXPECT_EQ(trial->report()->parameter("PDContabilidad"), c.mark);

        a->EstadoFinanciero1Click();
        auto* statements = newest<TfrmCon_EFN>(a);
        statements->chkConsolidados->setChecked(c.checked);
        statements->dtpDesde->setDate(Jan1);
        statements->dtpHasta->setDate(Jan31);
        statements->cmdFiltrarClick();
        EXPECT_EQ(statements->totals().income, money(c.final));
        EXPECT_EQ(statements->report()->parameter("PDContabilidad"), c.mark);
        a.stop();
        flush();
    }
}

TEST_F(BooksTest, TrialBalanceRollsEachAccountUpAndTotalsLevelOne) {
    ClearAccounts();
    const int one = addAccount(1, 0, 1, 1);
    const int eleven = addAccount(11, one, 0, 1);
    const int cash = addAccount(1101, eleven);
    const int two = addAccount(2, 0, 2, 1);
    const int loans = addAccount(2101, two);
    AddEntry(Jan15, {{cash, "500.00", "0"}, {loans, "0", "500.00"}});
    auto a = start();
    a->BalancedeComprobacion1Click();
    auto* w = newest<TfrmCon_BCom>(a);
    ASSERT_NE(w, nullptr);
    QStringList shown;
    data::Dataset& r = w->BAL_COM();
    for (r.first(); !r.eof(); r.next())
        shown << QStringLiteral("%1 %2 %3")
                     .arg(r.field("NOM_CTC").asString(), r.field("BAL_DR").asMoney().format(),
                          r.field("BAL_CR").asMoney().format());
    EXPECT_EQ(shown, QStringList({"Cuenta 1 500.00 0.00", "Cuenta 11 500.00 0.00",
                                  "Cuenta 1101 500.00 0.00", "Cuenta 2 0.00 500.00",
                                  "Cuenta 2101 0.00 500.00"}));
    EXPECT_EQ(w->txtTotDebito->text(), "500.00");
    EXPECT_EQ(w->txtTotCredito->text(), "500.00");
    // Its menu item stays out of sight and disabled, also once it is closed.
    w->close();
    flush();
    EXPECT_FALSE(a->BalancedeComprobacion1->isVisible());
    EXPECT_FALSE(a->BalancedeComprobacion1->isEnabled());
}

TEST_F(BooksTest, StatementsOfTheSmallCases) {
    auto a = start();
    a->EstadoFinanciero1Click();
    auto* w = newest<TfrmCon_EFN>(a);
    ASSERT_NE(w, nullptr);
    auto filter = [&](QDate from, QDate to) {
        w->dtpDesde->setDate(from);
        w->dtpHasta->setDate(to);
        w->cmdFiltrarClick();
    };

    // Nothing before "&Filtrar"; its report prints empty.
    EXPECT_EQ(w->box("TACT_EFN")->text(), "");
    EXPECT_EQ(w->grdActivos->model()->rowCount(), 0);
    EXPECT_NO_THROW(w->report()->layOut());

    // A period without entries: the accounts of levels 1 and 2 at 0.00
    // (and the parameter accounts that lie deeper), every total 0.00.
    filter(Jan1, Jan31);
    EXPECT_EQ(rows(w->query("BGN_EFN1")), (std::map<qint64, Money>{{1, {}}, {11, {}}, {1102, {}}}));
    EXPECT_EQ(rows(w->query("BGN_EFN3")), (std::map<qint64, Money>{{3, {}}, {31, {}}, {3102, {}}}));
    EXPECT_EQ(rows(w->query("BCP_EFN")).size(), 13u);
    for (const auto& [field, b] :
         std::map<QString, int>{{"TACT_EFN", 0}, {"TPC_EFN", 0}, {"TINT_EFN", 0}, {"CDV_EFN", 0}})
        EXPECT_EQ(w->box(field)->text(), "0.00") << field.toStdString();

    // Purchases of 300.00 on a sub-account of the purchases account, sales
    // of 1,000.00 and rent of 200.00.
    AddEntry(Jan15, {{chart.localPurchases, "300.00", "0"}, {chart.cash, "0", "300.00"}});
    AddEntry(Jan15, {{chart.cash, "1000.00", "0"}, {chart.sales, "0", "1000.00"}});
    AddEntry(Jan15, {{chart.rent, "200.00", "0"}, {chart.cash, "0", "200.00"}});
    filter(Jan1, Jan31);
    EXPECT_EQ(rows(w->query("CPS_EFN")),
              (std::map<qint64, Money>{{51, money("300")}, {5101, money("300")}}));
    EXPECT_EQ(w->box("CPS_EFN")->text(), "300.00");
    EXPECT_EQ(w->box("CDV_EFN")->text(), "300.00");
    // The costs show as one row on the cost-of-sales account.
    EXPECT_EQ(rows(w->query("EIN_EFN2")), (std::map<qint64, Money>{{52, money("300")}}));
    EXPECT_EQ(w->box("TCOS_EFN")->text(), "300.00");
    EXPECT_EQ(w->box("TINT_EFN")->text(), "500.00");
    EXPECT_EQ(w->box("TACT_EFN")->text(), "500.00");
    EXPECT_EQ(w->box("TPC_EFN")->text(), "500.00");
    EXPECT_EQ(w->box("BAL_EFN")->text(), "0.00");

    // A closing entry inside the period leaves the income statement as it
    // was; the sheet still balances (its result counted once).
    const int closing = AddEntry(Jan31, {{chart.sales, "1000.00", "0"},
                                         {chart.localPurchases, "0", "300.00"},
                                         {chart.rent, "0", "200.00"},
                                         {chart.result, "0", "500.00"}});
    db().exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO) VALUES (?, ?)", {Jan31, closing});
    filter(Jan1, Jan31);
    EXPECT_EQ(w->box("TING_EFN")->text(), "1,000.00");
    EXPECT_EQ(w->box("TINT_EFN")->text(), "500.00");
    EXPECT_EQ(w->box("TCAP_EFN")->text(), "500.00");
    EXPECT_EQ(w->box("TACT_EFN")->text(), "500.00");
    // The trial balance counts the closing entry: nothing left on income.
    EXPECT_EQ(rows(w->query("BCP_EFN"))[4], Money());

    // The next period: the close before it carried January's result.
    AddEntry(Feb10, {{chart.cash, "50.00", "0"}, {chart.sales, "0", "50.00"}});
    filter(QDate(2024, 2, 1), Feb29);
    EXPECT_EQ(w->box("TINT_EFN")->text(), "50.00");
    EXPECT_EQ(w->box("TCAP_EFN")->text(), "550.00");
    EXPECT_EQ(w->box("TACT_EFN")->text(), "550.00");
}

TEST_F(BooksTest, StatementsCountEarlierResultsAndInventoryOnce) {
    // January's result (400.00) closed by nobody before a February start.
    AddEntry(Jan15, {{chart.cash, "400.00", "0"}, {chart.sales, "0", "400.00"}});
    // Goods booked straight into the inventory account in February.
    AddEntry(Feb10, {{chart.inventory, "120.00", "0"}, {chart.cash, "0", "120.00"}});
    AddEntry(Feb10, {{chart.localPurchases, "80.00", "0"}, {chart.payables, "0", "80.00"}});
    auto a = start();
    a->EstadoFinanciero1Click();
    auto* w = newest<TfrmCon_EFN>(a);
    w->dtpDesde->setDate(QDate(2024, 2, 1));
    w->dtpHasta->setDate(Feb29);
    w->cmdFiltrarClick();
    const StatementTotals& t = w->totals();
    EXPECT_EQ(t.openingInventory, Money());
    EXPECT_EQ(t.closingInventory, money("120"));
    EXPECT_EQ(t.purchases, money("80"));
    EXPECT_EQ(t.costOfSales, money("80"));
    EXPECT_EQ(t.netIncome, money("-80"));
    EXPECT_EQ(t.assets, money("400"));
    EXPECT_EQ(t.liabilities, money("80"));
    EXPECT_EQ(t.capital, money("320")); // 400.00 earlier less 80.00 now
    EXPECT_EQ(t.assets, t.liabilitiesAndCapital);
}

TEST(CentsAddingUpTest, PartsShowTheirOwnRoundingUnlessTheTotalNeedsACent) {
    const struct {
        const char* name;
        std::vector<const char*> parts, shown;
    } cases[] = {
        {"already adding up", {"10.00", "5.25", "-3.10"}, {"10.00", "5.25", "-3.10"}},
        {"rounded apart they add up", {"1.006", "1.004"}, {"1.01", "1.00"}},
        // 583.2827 + 583.2827 = 1,166.5654: the total 1,166.57 needs a cent
        // the parts rounded apart (583.28 each) lack; equal remainders: the first.
        {"a cent short", {"583.2827", "583.2827"}, {"583.29", "583.28"}},
        {"a cent short, negative", {"-583.2827", "-583.2827"}, {"-583.29", "-583.28"}},
        // 1.006 * 3 = 3.018: the parts round to 3.03, the total to 3.02.
        {"a cent over", {"1.006", "1.006", "1.006"}, {"1.00", "1.01", "1.01"}},
        // Halves to even: 1000.005 -> 1000.00 and -0.005 -> 0.00 add up.
        {"halves", {"1000.005", "-0.005"}, {"1000.00", "0.00"}},
        // The part moved farthest by rounding gives its cent, not the first.
        {"farthest", {"0.0040", "0.0049", "0.0001", "0.0040"}, {"0.00", "0.01", "0.00", "0.00"}},
        // 100.00 - 30.01 - 20.01 = 49.98 against 49.9938: a subtracted part gives the cent.
        {"a subtraction", {"100.0040", "-30.0051", "-20.0051"}, {"100.00", "-30.00", "-20.01"}},
        // The income statement's parts {income, -expenses, -costs}: 10.00 - 5.01
        // - 3.01 = 1.98 against 1.988; expenses and costs rounded as far, the
        // expenses (earlier) give the cent back.
        {"a tie, the earlier part", {"10.00", "-5.006", "-3.006"}, {"10.00", "-5.00", "-3.01"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Money> parts;
        Money exact;
        for (const char* p : c.parts) {
            parts.push_back(money(p));
            exact += parts.back();
        }
        const std::vector<Money> shown = CentsAddingUp(parts);
        std::vector<Money> expected;
        for (const char* p : c.shown)
            expected.push_back(money(p));
        EXPECT_EQ(shown, expected);
        Money total;
        for (size_t i = 0; i < shown.size(); ++i) {
            total += shown[i];
            EXPECT_LT((shown[i] - parts[i]).abs(), money("0.01")) << i;
        }
        EXPECT_EQ(total, exact.roundedToCents());
    }
}

// Rows under a row that took a cent from its neighbour show that row: the
// cents go to the parts moved farthest, round again when there are more.
TEST(CentsAddingUpTest, PartsAddUpToATotalShownByAnotherRule) {
    const struct {
        const char* name;
        std::vector<const char*> parts;
        const char* total;
        std::vector<const char*> shown;
    } cases[] = {
        {"the total's own rounding", {"583.2827", "583.2827"}, "1166.57", {"583.29", "583.28"}},
        {"a cent more than their sum", {"583.2827", "583.2827"}, "1166.58", {"583.29", "583.29"}},
        {"a cent less", {"100.004", "0.004"}, "100.00", {"100.00", "0.00"}},
        {"more cents than parts", {"1.00", "2.00"}, "3.03", {"1.02", "2.01"}},
        {"a part of its own that no row shows", {"50.005", "0"}, "50.01", {"50.01", "0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Money> parts, expected;
        for (const char* p : c.parts)
            parts.push_back(money(p));
        for (const char* p : c.shown)
            expected.push_back(money(p));
        EXPECT_EQ(CentsAddingUpTo(parts, money(c.total)), expected);
    }
}

// Two loans of US$ 10.01 at 58.27 (583.2827 each), one to the loan account
// and one to the paid-in capital: assets 1,166.5654, liabilities and
// capital 583.2827 each. Rounded apart, the sheet showed 1,166.57 against
// 583.28 + 583.28.
TEST_F(BooksTest, ConvertedAmountsShowABalanceSheetThatBalancesToTheCent) {
    const int loan = addAccount(2102, chart.currentLiabilities);
    const Money amount = Money::fromCents(1001).multipliedBy(money("58.27"));
    ASSERT_EQ(amount, money("583.2827"));
    AddEntry(Jan15, {{chart.cash, "583.2827", "0"}, {loan, "0", "583.2827"}});
    AddEntry(Jan15, {{chart.cash, "583.2827", "0"}, {chart.paidIn, "0", "583.2827"}});
    auto a = start();
    a->EstadoFinanciero1Click();
    auto* w = newest<TfrmCon_EFN>(a);
    w->dtpDesde->setDate(Jan1);
    w->dtpHasta->setDate(Jan31);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->box("TACT_EFN")->text(), "1,166.57");
    EXPECT_EQ(w->box("TPC_EFN")->text(), "1,166.57");
    // The liabilities' box takes the cent (equal remainders: the first part).
    EXPECT_EQ(w->box("TPAS_EFN")->text(), "583.29");
    EXPECT_EQ(w->box("TCAP_EFN")->text(), "583.28");
    // The heads' rows show what their boxes show, and the rows under them add up.
    EXPECT_EQ(rows(w->query("BGN_EFN1")), (std::map<qint64, Money>{{1, money("1166.57")},
                                                                   {11, money("1166.57")},
                                                                   {1101, money("1166.57")},
                                                                   {1102, Money()}}));
    EXPECT_EQ(rows(w->query("BGN_EFN2")),
              (std::map<qint64, Money>{
                  {2, money("583.29")}, {21, money("583.29")}, {2102, money("583.29")}}));
    EXPECT_EQ(rows(w->query("BGN_EFN3"))[3], money("583.28"));
    EXPECT_EQ(w->box("BAL_EFN")->text(), "0.00");

    // The cash ledger: 0.00 + the two lines shown = 1,166.57; the earlier
    // entry takes the cent, on the debit side and the balance alike.
    TfrmCon_MAY* m = ledger(a, chart.cash, Jan1, Jan31);
    EXPECT_EQ(column(m->CTC_MAY(), "BAL_CTC"), (QList<Money>{money("583.29"), money("583.28")}));
    EXPECT_EQ(column(m->CTC_MAY(), "DR_CTA"), (QList<Money>{money("583.29"), money("583.28")}));
    EXPECT_EQ(column(m->CTC_MAY(), "CR_CTA"), (QList<Money>{Money(), Money()}));
    EXPECT_EQ(m->txtBalanceInicial->text(), "0.00");
    EXPECT_EQ(m->txtBalanceFinal->text(), "1,166.57");
    // Ordered by reference, the same line keeps its cent.
    m->cbxOrganizar->setCurrentIndex(1);
    m->cmdFiltrarClick();
    std::map<int, Money> byEntry;
    for (m->CTC_MAY().first(); !m->CTC_MAY().eof(); m->CTC_MAY().next())
        byEntry[m->CTC_MAY().field("ID_DRO").asInt()] = m->CTC_MAY().field("BAL_CTC").asMoney();
    ASSERT_EQ(byEntry.size(), 2u);
    EXPECT_EQ(byEntry.begin()->second, money("583.29"));
    EXPECT_EQ(byEntry.rbegin()->second, money("583.28"));
}

TEST_F(BooksTest, StatementTotalsAreReadByCodeWhenAHeadIsMissing) {
    // A chart without the costs head (code 5): the expenses stay expenses.
    ClearAccounts();
    const int assets = addAccount(1, 0, 1, 1);
    const int cash = addAccount(1101, assets);
    const int income = addAccount(4, 0, 6, 1);
    const int sales = addAccount(4101, income);
    const int expenses = addAccount(6, 0, 5, 1);
    const int rent = addAccount(6101, expenses);
    db().exec("UPDATE DAT_PMT SET CPS_CTC = 0, CDV_CTC = 0, RDP_CTC = 0, INV_CTC = 0");
    AddEntry(Jan15, {{cash, "100.00", "0"}, {sales, "0", "100.00"}});
    AddEntry(Jan15, {{rent, "30.00", "0"}, {cash, "0", "30.00"}});
    BalanceWork work(db());
    const StatementTotals t = work.statements(Jan1, Jan31, Consolidation::forBook(1, true),
                                              StatementAccounts::read(db()));
    EXPECT_EQ(t.income, money("100"));
    EXPECT_EQ(t.costs, Money());
    EXPECT_EQ(t.expenses, money("30"));
    EXPECT_EQ(t.netIncome, money("70"));
    EXPECT_EQ(t.assets, money("70"));
    EXPECT_EQ(t.liabilities, Money());
}

TEST_F(BooksTest, EachSessionAndWindowComputesOnItsOwnRows) {
    AddEntry(Jan15, {{chart.cash, "10.00", "0"}, {chart.sales, "0", "10.00"}});
    AddEntry(Jan15, {{chart.cash, "5.00", "0"}, {chart.sales, "0", "5.00"}}, 77);
    auto other = TestInstallation::get().connect();
    const auto all = Consolidation::forBook(2, true);
    const auto own = Consolidation::forBook(2, false);
    auto total = [](BalanceWork& work) {
        data::Command q(work.connection(),
                        BalanceWork::trialBalanceTotalsSql(BalanceWork::Table::TrialBalance));
        q.bindAll(work.keyParams()).exec();
        q.next();
        return Money::parse(q.value(0).toString());
    };
    // Two programs, computing one after the other's start, each reading its own.
    BalanceWork mine(db());
    BalanceWork theirs(*other);
    mine.trialBalance(all);
    theirs.trialBalance(own);
    EXPECT_EQ(total(mine), money("15"));
    EXPECT_EQ(total(theirs), money("10"));
    // Two windows of one program: closing one keeps the other's rows.
    {
        BalanceWork second(db());
        second.trialBalance(own);
        EXPECT_EQ(total(second), money("10"));
    }
    EXPECT_EQ(total(mine), money("15"));
    EXPECT_EQ(total(theirs), money("10"));
    // The same with the windows: the statements window closes, the trial
    // balance's rows in the same session stay.
    {
        auto a = start();
        a->BalancedeComprobacion1Click();
        auto* trial = newest<TfrmCon_BCom>(a);
        a->EstadoFinanciero1Click();
        newest<TfrmCon_EFN>(a)->close();
        flush();
        trial->BAL_COM().requery();
        EXPECT_EQ(trial->BAL_COM().recordCount(), 6);
    }
    // Nothing reaches the shared tables another session would see.
    auto third = TestInstallation::get().connect();
    EXPECT_EQ(third->scalar("SELECT COUNT(*) FROM CTC_BAL1").toInt(), 0);
}

// The reports over a small set of books, each rendered to text and compared
// with its reference file in tests/data and, when TALLORA_REPORT_PDF_DIR
// names a folder, written there as PDF to look at.
TEST_F(BooksTest, ReportsShowWhatTheWindowsShow) {
    AddEntry(Jan15, {{chart.cash, "1000.00", "0"}, {chart.sales, "0", "1000.00"}}, 0, "FAC-1");
    AddEntry(Jan15, {{chart.localPurchases, "300.00", "0"}, {chart.payables, "0", "300.00"}}, 0,
             "CMP-7");
    AddEntry(Feb10, {{chart.payables, "120.00", "0"}, {chart.cash, "0", "120.00"}}, 0, "PAG-2");
    auto a = start();
    const QString pdfs = qEnvironmentVariable("TALLORA_REPORT_PDF_DIR");
    auto matches = [&](const report::ReportEngine& engine, const QString& name) {
        if (!pdfs.isEmpty())
            engine.exportTo(report::ExportFormat::Pdf, QDir(pdfs).filePath(name + ".pdf"));
        return MatchesReference(report::renderText(engine.layOut()),
                                QStringLiteral(TALLORA_TEST_DATA "/") + name + ".txt");
    };

    // The payables' ledger: a credit of 300.00 and a payment of 120.00.
    EXPECT_TRUE(matches(*ledger(a, chart.payables, Jan1, Feb29)->report(), "rptCTC_MAY"));
    a->BalancedeComprobacion1Click();
    EXPECT_TRUE(matches(*newest<TfrmCon_BCom>(a)->report(), "rptBCOM"));

    a->EstadoFinanciero1Click();
    auto* w = newest<TfrmCon_EFN>(a);
    w->dtpDesde->setDate(Jan1);
    w->dtpHasta->setDate(Feb29);
    w->cmdFiltrarClick();
    for (int tab = 0; tab < 4; ++tab) {
        w->pgcEstados->setCurrentIndex(tab);
        EXPECT_TRUE(matches(*w->report(), QStringLiteral("rptEFN%1").arg(tab + 1)));
    }
}

} // namespace

namespace {

// Not a check: with TALLORA_SCREENSHOT_DIR set (and a display, e.g. under
// Xvfb), shows the ledger, the statements' four tabs and the close form over
// a few entries and saves each as PNG there, for a person to look at.
TEST_F(BooksTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    AddEntry(Jan1, {{chart.cash, "5000.00", "0"}, {chart.paidIn, "0", "5000.00"}}, 0, "APORTE");
    AddEntry(Jan15, {{chart.cash, "1000.00", "0"}, {chart.sales, "0", "1000.00"}}, 0, "FAC-1");
    AddEntry(Jan15, {{chart.localPurchases, "300.00", "0"}, {chart.payables, "0", "300.00"}}, 0,
             "CMP-7");
    AddEntry(Feb10, {{chart.payables, "120.00", "0"}, {chart.cash, "0", "120.00"}}, 0, "PAG-2");
    AddEntry(Feb10, {{chart.rent, "250.00", "0"}, {chart.cash, "0", "250.00"}}, 0, "ALQ-2");
    auto a = start();
    a->resize(1100, 760);
    a->show();
    auto shoot = [&](QWidget* w, const QString& name) {
        a->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w));
        w->raise();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        a->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmCon_MAY* l = ledger(a, chart.cash, Jan1, Feb29);
    l->setClientSize(900, 520);
    shoot(l, "ledger");
    l->close();
    flush();
    a->EstadoFinanciero1Click();
    auto* s = newest<TfrmCon_EFN>(a);
    s->dtpDesde->setDate(Jan1);
    s->dtpHasta->setDate(Feb29);
    s->cmdFiltrarClick();
    s->setClientSize(900, 660);
    for (int tab = 0; tab < 4; ++tab) {
        s->pgcEstados->setCurrentIndex(tab);
        shoot(s, QStringLiteral("statements%1").arg(tab + 1));
    }
    s->close();
    flush();
    a->CierreContable1Click();
    auto* list = newest<TfrmMan_CRE>(a);
    list->cmdGenerarClick();
    a.data->DAT_CRE->setValue("FCH_CRE", Jan31);
    a.data->DAT_CRE->setValue("NTS_CRE", QStringLiteral("Cierre de enero"));
    auto* form = newest<TfrmMan_CRE2>(a);
    form->cmdRegenerarClick();
    shoot(form, "close");
}

} // namespace

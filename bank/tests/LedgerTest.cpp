// The bank ledger and balance queries: the ledger's opening and closing
// balances around a period, dates either way, one day, no account chosen,
// exact sums; the journal balance of each account, "Por Banco" on any bank
// key; both reports.

#include "bank/BAN_CBAL.h"
#include "bank/BAN_CLBN.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// This is the connection the program under test uses, so rows inserted here are what its windows
// read.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Walks the rows from first to last and keeps their order and repeats, so comparing the result
// also checks the ledger's sorting. It leaves the cursor at the end; a caller that reads fields
// afterwards must position it again.
QList<QDate> dates(data::Dataset& rows) {
    QList<QDate> found;
    if (rows.isEmpty())
        return found;
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.field("FCH_LBN").asDate();
    return found;
}

class LedgerTest : public WithBank<::testing::Test> {
protected:
    // The rows go in before WithBank::SetUp. For the first account they add up to 1000 - 250.25 +
    // 100.0049 + 0.0049 = 849.7598; the 777 of the other account must not show in its figures.
    void SetUp() override {
        const QStringList tables{"CBN_LBN", "DAT_CBN", "DAT_BAN", "DAT_DRO", "DRO_CTA"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        ClearAccounts();
        chart = AddSmallChart();
        account = AddBankAccount({.name = "CORRIENTE", .number = "100-1", .account = chart.bank});
        other = AddBankAccount({.name = "AHORRO", .number = "200-2", .account = chart.cash});
        // Rows on 1, 5 and 9 March, and one of another account.
        db().exec("INSERT INTO CBN_LBN (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, "
                  "CR_LBN, DSC_LBN) VALUES (?, '2026-03-01', 1, 1, 1, 0, 1000, 'Inicial'), "
                  "(?, '2026-03-05', 3, 2, 7, 250.25, 0, 'Cheque'), "
                  "(?, '2026-03-09', 2, 3, 8, 0, 100.0049, 'Deposito'), "
                  "(?, '2026-03-09', 2, 4, 9, 0, 0.0049, 'Deposito'), "
                  "(?, '2026-03-05', 2, 5, 5, 0, 777, 'Otra')",
                  {account, account, account, account, other});
        WithBank::SetUp();
        // The accounts were inserted by SQL, so the program's dataset is read again before a
        // window looks one up.
        p.data->DAT_CBN->requery();
    }

    // Drives the window as a user would: account, both dates, then the filter. Nothing is
    // recomputed until cmdFiltrarClick runs, so a test that changes a date or the account later
    // has to call it again.
    TfrmCon_LBN* ledger(int chosen, QDate from, QDate to) {
        TfrmCon_LBN* query = p->LibrodeBanco1Click();
        EXPECT_NE(query, nullptr);
        query->cuenta().setKey(chosen);
        query->dtpDesde->setValue(from);
        query->dtpHasta->setValue(to);
        query->cmdFiltrarClick();
        return query;
    }
    static Money opening(TfrmCon_LBN* q) { return q->account().field("BINI_CBN").asMoney(); }
    static Money closing(TfrmCon_LBN* q) { return q->account().field("BFIN_CBN").asMoney(); }

    SmallChart chart;
    int account = 0, other = 0;
};

TEST_F(LedgerTest, PeriodsGiveOpeningRowsAndClosing) {
    const QDate d1(2026, 3, 1), d5(2026, 3, 5), d9(2026, 3, 9);
    struct Case {
        const char* name;
        QDate from, to;
        const char* opening;
        QList<QDate> rows;
        const char* closing;
    };
    // For 5 to 9 March the row of the 1st gives the opening 1000, and -250.25 + 100.0049 + 0.0049
    // = -150.2402 leads to 849.7598. Reversed dates give the same period. Equal dates are a case
    // of their own: opening 0 and the rows from the first one up to that day.
    const Case cases[] = {
        {"5 to 9 March", d5, d9, "1000", {d5, d9, d9}, "849.7598"},
        {"reversed", d9, d5, "1000", {d5, d9, d9}, "849.7598"},
        {"one day lists every row up to it", d9, d9, "0", {d1, d5, d9, d9}, "849.7598"},
        {"before any row", QDate(2026, 2, 1), QDate(2026, 2, 28), "0", {}, "0"},
        {"1 to 5 March", d1, d5, "0", {d1, d5}, "749.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmCon_LBN* q = ledger(account, c.from, c.to);
        EXPECT_EQ(opening(q), Money::parse(c.opening));
        EXPECT_EQ(closing(q), Money::parse(c.closing));
        EXPECT_EQ(dates(q->rows()), c.rows);
        // Opening and the rows' own movements make the closing balance.
        Money sum = opening(q);
        // The February case has no rows, so the loop is skipped and the sum stays at the opening,
        // 0, which is also its closing.
        if (!q->rows().isEmpty())
            for (q->rows().first(); !q->rows().eof(); q->rows().next())
                sum = sum + q->rows().field("BAL_LBN").asMoney();
        EXPECT_EQ(sum, closing(q));
    }
    // The exact sums, not rounded to cents on the way.
    TfrmCon_LBN* q = ledger(account, d9, d9);
    // Moving the first date from 9 to 5 March in the same window turns the one-day listing into a
    // true period, so the opening goes from 0 to 1000.
    q->dtpDesde->setValue(d5);
    q->cmdFiltrarClick();
    // Rounding the rows to cents first would give -250.25 + 100.00 + 0.00 = -150.25 instead.
    EXPECT_EQ(closing(q) - opening(q), Money::parse("-150.2402"));
    // Cents appear just in the text shown: 849.7598 is displayed as 849.76 while the field keeps
    // four decimals.
    EXPECT_EQ(q->edtBalanceFinal->text().toStdString(), "849.76");
}

TEST_F(LedgerTest, NoAccountEmptiesGridAndBalances) {
    TfrmCon_LBN* q = ledger(account, QDate(2026, 3, 1), QDate(2026, 3, 9));
    // Four rows first, so the empty grid below is the effect of clearing the account and not of a
    // period without movements.
    ASSERT_EQ(q->rows().recordCount(), 4);
    q->cuenta().setKey(0);
    q->cmdFiltrarClick();
    EXPECT_TRUE(q->rows().isEmpty());
    EXPECT_TRUE(q->account().isEmpty());
    EXPECT_TRUE(q->edtBalanceInicial->text().isEmpty());
    EXPECT_TRUE(q->edtBalanceFinal->text().isEmpty());
}

TEST_F(LedgerTest, LedgerReportShowsAccountBalancesAndRows) {
    TfrmCon_LBN* q = ledger(account, QDate(2026, 3, 5), QDate(2026, 3, 9));
    InstallReports({"rptLBN"});
    const QString text = report::renderText(q->report()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptLBN.txt")));
}

TEST_F(LedgerTest, BalancesReadTheJournalAndReachAnyBankKey) {
    db().exec("INSERT INTO DAT_DRO (ID_DRO, FCH_DRO) VALUES (1, '2026-03-01')");
    // Two debits of 0.0049 against one credit of 0.0098: the entry balances, and each debit alone
    // would round to 0.00.
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (1, ?, 0.0049, 0), "
              "(1, ?, 0.0049, 0), (1, ?, 0, 0.0098)",
              {chart.bank, chart.bank, chart.sales});
    // A bank whose key is above the number of accounts.
    db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (3, 'BANCO DEL SUR'), (9, 'BANCO "
              "NORTE')");
    // Keys the report shows, whatever the tables' counters.
    db().exec("UPDATE DAT_CBN SET ID_CBN = 1 WHERE ID_CBN = ?", {account});
    db().exec("UPDATE DAT_CBN SET ID_CBN = 2 WHERE ID_CBN = ?", {other});
    // The fields follow the new keys, since the statements and lookups below use them.
    account = 1;
    other = 2;
    // Account 2 goes to bank 9 and account 1 to bank 3, so a filter on bank 9 has exactly one
    // account to find.
    db().exec("UPDATE DAT_CBN SET COD_BAN = 9 WHERE ID_CBN = ?", {other});
    db().exec("UPDATE DAT_CBN SET COD_BAN = 3 WHERE ID_CBN = ?", {account});
    TfrmCon_BalCNB* q = p->Balance1Click();
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->result().recordCount(), 2);
    ASSERT_TRUE(q->result().locate("ID_CBN", account));
    EXPECT_EQ(q->result().field("BAL_CBN").asMoney(), Money::parse("0.0098"));
    ASSERT_TRUE(q->result().locate("ID_CBN", other));
    // This account has a ledger row of 777, yet its balance is zero: the figure comes from the
    // journal lines of its ledger account, and having none gives 0 and not a missing row.
    EXPECT_EQ(q->result().field("BAL_CBN").asMoney(), Money()) << "no journal lines";

    q->cbxVer->setCurrentIndex(TfrmCon_BalCNB::PorBanco);
    q->cbxVerChange();
    // Two banks exist, but the limit must be the highest key, 9, or the second bank could not be
    // chosen.
    EXPECT_EQ(q->speBanco->maximum(), 9);
    q->speBanco->setValue(9);
    q->cmdFiltrarClick();
    ASSERT_EQ(q->result().recordCount(), 1);
    EXPECT_EQ(q->result().field("ID_CBN").asInt(), other);

    // Back to both accounts before the report, which would otherwise hold just the one of bank 9.
    q->cbxVer->setCurrentIndex(TfrmCon_BalCNB::Todas);
    q->cbxVerChange();
    q->cbxOrganizar->setCurrentIndex(TfrmCon_BalCNB::PorNoCuenta);
    q->cmdFiltrarClick();
    InstallReports({"rptCBal"});
    const QString text = report::renderText(q->report()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptCBal.txt")));
}

} // namespace

#pragma once
// What the books' tests share: a chart whose level-1 accounts head the six
// classes (1 assets, 2 liabilities, 3 capital, 4 income, 5 costs, 6
// expenses), the parameter accounts the statements and the close use, entries
// written as stored rows, and the accounting program logged in.

#include "accounting/CON_MEN.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/Money.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <tuple>

using namespace tallora::accounting;

namespace books_test {

using tallora::data::Money;
using namespace tallora;
using namespace tallora::testing;

// The chart of the tests; every account without a twin unless said.
struct BooksChart {
    int assets, currentAssets, cash, inventory;
    int liabilities, currentLiabilities, payables;
    int capital, equity, paidIn, result;
    int income, salesIncome, sales;
    int costs, purchases, localPurchases, costOfSales;
    int expenses, operating, rent;
};

inline data::Connection& db() {
    return TestInstallation::get().connection();
}

inline Money money(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

inline int addAccount(qint64 code, int superior, int accountClass = 0, int type = 2) {
    return AddAccount({.code = code,
                       .superior = superior,
                       .accountClass = accountClass,
                       .type = type,
                       .twin = false});
}

inline BooksChart AddBooksChart() {
    BooksChart c{};
    c.assets = addAccount(1, 0, 1, 1);
    c.currentAssets = addAccount(11, c.assets, 0, 1);
    c.cash = addAccount(1101, c.currentAssets);
    c.inventory = addAccount(1102, c.currentAssets);
    c.liabilities = addAccount(2, 0, 2, 1);
    c.currentLiabilities = addAccount(21, c.liabilities, 0, 1);
    c.payables = addAccount(2101, c.currentLiabilities);
    c.capital = addAccount(3, 0, 3, 1);
    c.equity = addAccount(31, c.capital, 0, 1);
    c.paidIn = addAccount(3101, c.equity);
    c.result = addAccount(3102, c.equity);
    c.income = addAccount(4, 0, 6, 1);
    c.salesIncome = addAccount(41, c.income, 0, 1);
    c.sales = addAccount(4101, c.salesIncome);
    c.costs = addAccount(5, 0, 4, 1);
    c.purchases = addAccount(51, c.costs, 0, 1);
    c.localPurchases = addAccount(5101, c.purchases);
    c.costOfSales = addAccount(52, c.costs);
    c.expenses = addAccount(6, 0, 5, 1);
    c.operating = addAccount(61, c.expenses, 0, 1);
    c.rent = addAccount(6101, c.operating);
    db().exec("UPDATE DAT_PMT SET CPS_CTC=?, CDV_CTC=?, RDP_CTC=?, INV_CTC=?",
              {c.purchases, c.costOfSales, c.result, c.inventory});
    return c;
}

// A stored entry (system entry when `system`), its lines: account, debit, credit.
inline int AddEntry(const QDate& date,
                    const QList<std::tuple<int, const char*, const char*>>& lines, int twinLink = 0,
                    const QString& reference = QStringLiteral("PRB")) {
    data::Command header(db(), "INSERT INTO DAT_DRO (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) "
                               "VALUES (?, ?, ?, 'Prueba', 0)");
    header.bind(twinLink).bind(reference).bind(date).exec();
    const int id = int(header.lastInsertId());
    for (const auto& [account, debit, credit] : lines)
        db().exec(
            "INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, ?)",
            {id, account, QVariant::fromValue(money(debit)), QVariant::fromValue(money(credit))});
    return id;
}

// The books' tables empty, a fresh chart, book 1, no mirror copies.
class BooksTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_DRO", "DRO_CTA", "DAT_CRE", "DAT_BDT", "USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0");
        chart = AddBooksChart();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        flush();
    }

    static AccountingProgram start() {
        AccountingProgram a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }
    // Windows closed in a test are deleted now, as the event loop would.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    template <class W> static W* newest(AccountingProgram& a) {
        const auto windows = a->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    BooksChart chart{};
};

} // namespace books_test

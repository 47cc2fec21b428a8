// The customer's debt routines against a real database: receivable balances,
// opening balances less their receipts of kind 5 in the balance's currency,
// the debt by currency, an order's advances and the customer's credit.

#include "services/debts/CustomerDebt.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

using tallora::data::Money;
using tallora::testing::AddCustomer;
using tallora::testing::TestInstallation;

tallora::data::Connection& db() {
    return TestInstallation::get().connection();
}

int lastId(const char* table, const char* key) {
    return db()
        .scalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                    .arg(QString::fromLatin1(key), QString::fromLatin1(table)))
        .toInt();
}

class CustomerDebtTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_FAC", "FAC_CXC", "CXC_ABN", "DAT_REC", "CLT_BIC",
                                             "DAT_DVC", "DAT_CLT", "DAT_NTC"});
        ana = AddCustomer({.name = "Ana Diaz"});
        luis = AddCustomer({.name = "Luis Perez", .taxId = "00100000029"});
    }

    // A credit (terms 2) or cash (terms 1) invoice with its receivable and
    // the invoice save's advance row; returns the receivable's key.
    int invoice(int customer, const char* total, int currency = 0, const char* state = "PC",
                int terms = 2, int order = 0, int idc = 0) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, EST_FAC, "
                  "COD_ORD, IDC_DOC) VALUES ('2026-03-01', ?, ?, ?, ?, ?, ?, ?)",
                  {customer, terms, currency, QString::fromLatin1(total),
                   QString::fromLatin1(state), order, idc});
        const int fac = lastId("DAT_FAC", "ID_FAC");
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                  {fac, QString::fromLatin1(total)});
        const int cxc = lastId("FAC_CXC", "ID_CXC");
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) VALUES (?, -1, 0)", {cxc});
        return cxc;
    }
    void apply(int cxc, const char* amount) {
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) VALUES (?, 2, 7, ?)",
                  {cxc, QString::fromLatin1(amount)});
    }
    int opening(int customer, const char* value, int currency = 0) {
        db().exec("INSERT INTO CLT_BIC (COD_CLT, FCH_BIC, VAL_BIC, COD_MND, TDC_BIC) VALUES "
                  "(?, '2026-01-01', ?, ?, 58)",
                  {customer, QString::fromLatin1(value), currency});
        return lastId("CLT_BIC", "ID_BIC");
    }
    int receipt(int kind, int doc, int customer, const char* amount, const char* discount = "0",
                int currency = 0, double rate = 0, const char* credit = "0") {
        db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, MNT_RPD, COD_MND, "
                  "TDC2_REC, CCLT_REC) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {kind, doc, customer, QString::fromLatin1(amount), QString::fromLatin1(discount),
                   currency, rate, QString::fromLatin1(credit)});
        return lastId("DAT_REC", "ID_REC");
    }

    int ana = 0, luis = 0;
};

TEST_F(CustomerDebtTest, AReceivableOwesItsAmountLessEveryApplication) {
    const int cxc = invoice(ana, "1660");
    EXPECT_EQ(ReceivableBalance(db(), cxc), Money::parse("1660"));
    apply(cxc, "830");
    apply(cxc, "29.99");
    EXPECT_EQ(ReceivableBalance(db(), cxc), Money::parse("800.01"));
}

// Receipts of kind 5 reduce the opening balance they name, converted into
// its currency at their sell rate; the receipt being edited can be left out.
TEST_F(CustomerDebtTest, AnOpeningBalanceOwesItsValueLessItsReceiptsInItsCurrency) {
    const int local = opening(ana, "1000");
    const int dollars = opening(ana, "100", 1);
    const int paid = receipt(5, local, ana, "150", "50");
    receipt(5, local, ana, "1", "0", 1, 58.5);     // US$ 1.00 at 58.50: 58.50 local
    receipt(5, dollars, ana, "585", "0", 0, 58.5); // 585.00 local at 58.50: US$ 10.00
    receipt(4, local, ana, "999");                 // another kind never counts
    EXPECT_EQ(OpeningBalanceOwed(db(), local), Money::parse("741.50"));
    EXPECT_EQ(OpeningBalanceOwed(db(), local, paid), Money::parse("941.50"));
    EXPECT_EQ(OpeningBalanceOwed(db(), dollars), Money::parse("90"));
}

TEST_F(CustomerDebtTest,
       TheDebtIsPerCustomerAndCurrencyOverCreditInvoicesOpeningBalancesAndReturnedChecks) {
    const int open = invoice(ana, "1000");
    apply(open, "400");
    invoice(ana, "500", 0, "PG"); // paid: nothing left
    apply(invoice(ana, "200", 0, "PG"), "200");
    invoice(ana, "300", 0, "AN");         // cancelled
    invoice(ana, "700", 0, "PR", 1);      // cash invoice: no debt
    invoice(ana, "50", 1);                // US$
    invoice(ana, "80", 0, "PC", 2, 0, 9); // has a twin: book 1 only
    opening(ana, "250");
    invoice(luis, "120");
    // Returned checks are owed whole, in their currency.
    db().exec("INSERT INTO DAT_DVC (COD_CLT, COD_MND, TOT_DVC, IDC_DOC) VALUES (?, 0, 75, 0), "
              "(?, 1, 40, 3)",
              {ana, luis});

    struct Case {
        int customer, currency;
        const char* idc;
        const char* expected;
    } cases[] = {
        {ana, 0, ">=0", "1505"}, // 600 + 500 + 80 + 250 + 75
        {ana, 0, "=0", "1425"},  {ana, 1, ">=0", "50"}, {luis, 0, ">=0", "120"},
        {luis, 1, ">=0", "40"},  {luis, 1, "=0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.customer << " in " << c.currency << " " << c.idc);
        EXPECT_EQ(CustomerDebt(db(), c.customer, c.currency, QString::fromLatin1(c.idc)),
                  Money::parse(QString::fromLatin1(c.expected)));
    }
    // The choice lists: one row per customer and currency.
    const DebtStatement all = CustomerDebts({});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + all.sql + " AS D", all.params).toInt(), 4);
}

TEST_F(CustomerDebtTest, AnOrdersAdvancesCountAmountAndDiscount) {
    receipt(1, 44, ana, "300", "20");
    const int other = receipt(1, 44, ana, "100");
    receipt(1, 45, ana, "999");
    receipt(2, 44, ana, "999");
    EXPECT_EQ(OrderAdvances(db(), 44), Money::parse("420"));
    EXPECT_EQ(OrderAdvances(db(), 44, other), Money::parse("320"));
    EXPECT_EQ(OrderAdvances(db(), 46), Money());
    EXPECT_EQ(db().scalar("SELECT " + OrderAdvancesSql("44")).toString().toDouble(), 420.0);
}

// Credit is what advances left over once their order was invoiced, less what
// receipts already took; an order not invoiced or invoiced then cancelled
// gives none.
TEST_F(CustomerDebtTest, AvailableCreditIsTheAdvancesBeyondTheirInvoicesLessWhatWasUsed) {
    invoice(ana, "1000", 0, "PG", 1, 50);
    receipt(1, 50, ana, "1100", "50"); // 150 beyond its invoice
    invoice(ana, "400", 0, "AN", 1, 51);
    receipt(1, 51, ana, "600"); // the invoice was cancelled
    receipt(1, 52, ana, "80");  // order not invoiced
    invoice(ana, "100", 1, "PG", 1, 53);
    receipt(1, 53, ana, "130", "0", 1); // US$ 30 beyond
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money::parse("150"));
    EXPECT_EQ(AvailableCredit(db(), ana, 1), Money::parse("30"));
    const int used = receipt(2, 60, ana, "500", "0", 0, 0, "100");
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money::parse("50"));
    EXPECT_EQ(AvailableCredit(db(), ana, 0, used), Money::parse("150"));
    EXPECT_EQ(AvailableCredit(db(), luis, 0), Money());
}

// An order billed by two invoices (the repair and the owner's deductible):
// its advances are applied once, the earlier invoice first, and what is left
// over both stays credit.
TEST_F(CustomerDebtTest, AnOrdersAdvancesAreAppliedOnceOverItsInvoices) {
    receipt(1, 70, ana, "1000", "50");
    receipt(1, 70, ana, "10", "0", 1); // US$ 10
    invoice(ana, "900", 0, "PG", 2, 70);
    const int first = lastId("DAT_FAC", "ID_FAC");
    invoice(ana, "116", 0, "PC", 2, 70);
    const int second = lastId("DAT_FAC", "ID_FAC");
    invoice(ana, "5000", 0, "AN", 2, 70); // annulled: applies nothing
    struct Case {
        const char* name;
        int invoice, currency;
        double rate;
        const char* expected;
    } cases[] = {
        {"the earlier invoice has all of them", first, 0, 60, "1650"},
        {"the later one what the earlier left", second, 0, 60, "750"},
        {"a new one what both left", 0, 0, 60, "634"},
        {"in dollars at the invoice's rate", second, 1, 50, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InvoiceAdvances(db(), 70, c.invoice, c.currency, c.rate),
                  Money::parse(QString::fromLatin1(c.expected)));
    }
    EXPECT_EQ(InvoiceAdvances(db(), 0, 0, 0, 60), Money());
    EXPECT_THROW(InvoiceAdvances(db(), 70, first, 0, 0), tallora::data::DataError);
    // 1050 beyond 900 + 116, and 1000 beyond 900 + 60.
    receipt(1, 71, ana, "1000");
    invoice(ana, "900", 0, "PG", 2, 71);
    invoice(ana, "60", 0, "PG", 2, 71);
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money::parse("40") + Money::parse("34"));
}

// The rests of credit notes turned into credit count in the note's currency,
// an annulled note's not at all, and what receipts used comes off them too.
TEST_F(CustomerDebtTest, AvailableCreditTakesTheCreditNotesRests) {
    db().exec("INSERT INTO DAT_NTC (COD_CLT, COD_MND, CCLT_NTC, EST_NTC) VALUES (?, 0, 120, 'PR'), "
              "(?, 1, 15, 'PR'), (?, 0, 500, 'AN'), (?, 0, 70, 'PR')",
              {ana, ana, ana, luis});
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money::parse("120"));
    EXPECT_EQ(AvailableCredit(db(), ana, 1), Money::parse("15"));
    receipt(2, 60, ana, "500", "0", 0, 0, "100");
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money::parse("20"));
    EXPECT_EQ(AvailableCredit(db(), luis, 0), Money::parse("70"));
}

// At a date the debt is what was owed at the end of it: documents (returned
// checks too) dated up to it, less the applications and kind-5 receipts dated
// up to it; the open invoices at that date add up to its invoice part.
TEST_F(CustomerDebtTest, TheDebtAtADateTakesOnlyWhatWasDatedUpToIt) {
    auto dated = [](const char* date, const char* total) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, EST_FAC) "
                  "VALUES (?, ?, 2, 0, ?, 'PC')",
                  {QString::fromLatin1(date), 0, QString::fromLatin1(total)});
        const int fac = lastId("DAT_FAC", "ID_FAC");
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                  {fac, QString::fromLatin1(total)});
        return lastId("FAC_CXC", "ID_CXC");
    };
    auto applied = [](int cxc, const char* date, const char* amount) {
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, FCH_ABN, MNT_ABN) VALUES "
                  "(?, 2, 7, ?, ?)",
                  {cxc, QString::fromLatin1(date), QString::fromLatin1(amount)});
    };
    const int january = dated("2026-01-10", "1000");
    applied(january, "2026-01-10", "300");
    applied(january, "2026-02-05", "200");
    dated("2025-12-20", "400");
    dated("2026-02-10", "100");
    db().exec("UPDATE DAT_FAC SET COD_CLT = ?", {ana});
    const int balance = opening(ana, "250"); // dated 1 January
    receipt(5, balance, ana, "50");
    const int later = receipt(5, balance, ana, "30");
    db().exec("UPDATE DAT_REC SET FCH_REC = IF(ID_REC = ?, '2026-02-02', '2026-01-15')", {later});
    db().exec("INSERT INTO DAT_DVC (FCH_DVC, COD_CLT, TOT_DVC, COD_MND) VALUES ('2026-02-01', ?, "
              "70, 0)",
              {ana});

    struct Case {
        QDate asOf;
        const char *debt, *invoices;
        int rows;
    } cases[] = {
        {QDate(2026, 1, 31), "1300", "1100", 2}, // 700 + 400, 250 - 50
        {QDate(2025, 12, 31), "400", "400", 1},  // before the opening balance
        {QDate(2026, 1, 9), "650", "400", 1},
        {QDate(), "1240", "1000", 3}, // now: 500 + 400 + 100, 250 - 80, the check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asOf.toString(Qt::ISODate).toStdString());
        const DebtStatement debts = CustomerDebts({.currency = 0}, c.asOf);
        QVariantList params = debts.params;
        params << ana;
        EXPECT_EQ(
            Money::parse(
                db().scalar("SELECT BAL_CLT FROM " + debts.sql + " AS D WHERE D.ID_CLT = ?", params)
                    .toString()),
            Money::parse(QString::fromLatin1(c.debt)));
        const DebtStatement open = OpenCustomerInvoices(">=0", {}, {}, c.asOf);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + open.sql + " AS O", open.params).toInt(),
                  c.rows);
        EXPECT_EQ(
            Money::parse(db().scalar("SELECT SUM(BAL_FAC) FROM " + open.sql + " AS O", open.params)
                             .toString()),
            Money::parse(QString::fromLatin1(c.invoices)));
    }
}

// Each currency's advances are converted once, as their sum: two receipts of
// US$ 10.0001 at 58.5 are 1170.0117, not twice 585.0058; less an earlier
// invoice of US$ 0.0001 (0.0058), 1170.0059.
TEST_F(CustomerDebtTest, AnOrdersAdvancesAreConvertedOncePerCurrency) {
    receipt(1, 80, ana, "10.0001", "0", 1);
    receipt(1, 80, ana, "10.0001", "0", 1);
    invoice(ana, "0.0001", 1, "PG", 2, 80);
    EXPECT_EQ(InvoiceAdvances(db(), 80, 0, 0, 58.5), Money::parse("1170.0059"));
    EXPECT_EQ(InvoiceAdvances(db(), 80, 0, 1, 58.5), Money::parse("20.0001"));
}

} // namespace

// The invoice's save against a real database with the mirror on: the entry,
// the receivable and its advance application, the state, the orders, the
// fiscal number, "Codigo B", the credit check, edits between cash and credit,
// and that a refusal or a failure writes nothing in either database.

#include "data/DataError.h"
#include "invoicing/tests/InvoiceSaveFixture.h"
#include "services/debts/CustomerDebt.h"
#include "services/fiscal/FiscalNumbers.h"
#include "services/sales/MonthSales.h"
#include "testing/Sessions.h"
#include "testing/UnsetAccounts.h"

#include <memory>

using namespace invoice_save_testing;
using tallora::data::DataError;
using tallora::invoicing::InvoiceRefused;

namespace {

// 1,000.00 of work at 16 %: total 1,160.00, ITBIS 160.00.
const Invoice Repair{.lines = {{0, "600"}, {0, "400", 3}}};

Invoice WithArticle(Invoice f, int article) {
    for (Line& l : f.lines)
        if (l.article == 0)
            l.article = article;
    return f;
}

class InvoicePostingTest : public InvoiceSaveTest {
protected:
    Invoice repair() { return WithArticle(Repair, taxed); }
    QString state(int id) {
        return value("SELECT EST_FAC FROM DAT_FAC WHERE ID_FAC = ?", {id}).toString();
    }
    int entryOf(int id) {
        return value("SELECT COD_DRO FROM DAT_FAC WHERE ID_FAC = ?", {id}).toInt();
    }
    int receivableOf(int id) {
        return value("SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ?", {id}).toInt();
    }
    QString advanceRow(const QString& table, int receivable) {
        return value(QStringLiteral("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 2)) FROM %1 WHERE COD_CXC "
                                    "= ? AND COD_DRO = -1")
                         .arg(table),
                     {receivable})
            .toString();
    }
    QString orderState(int id) {
        return value("SELECT EST_ORD FROM DAT_ORD WHERE ID_ORD = ?", {id}).toString() + "/" +
               value(
                   QStringLiteral("SELECT EST_ORD FROM %1 WHERE ID_ORD = ?").arg(mirror("DAT_ORD")),
                   {twinOf("DAT_ORD", "ID_ORD", id)})
                   .toString();
    }
};

// A new credit invoice of 1,160.00 by its order's advances: what the entry
// debits, the receivable's advance row, the state and the credit left over.
TEST_F(InvoicePostingTest, ACreditInvoicePostsItsEntryReceivableAndAdvances) {
    struct Case {
        const char* advances;
        const char* lines; // accounts by code, credits first
        const char* applied;
        const char* state;
        const char* creditLeft;
    } cases[] = {
        {"0", "2202:0.00:160.00 4101:0.00:1000.00 1201:1160.00:0.00", "0.00", "PC", "0"},
        {"300", "2202:0.00:160.00 4101:0.00:1000.00 1201:860.00:0.00 2201:300.00:0.00", "300.00",
         "PC", "0"},
        {"1200", "1201:0.00:0.00 2202:0.00:160.00 4101:0.00:1000.00 2201:1160.00:0.00", "1160.00",
         "PG", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advances);
        order = addOrder();
        if (M(c.advances) > Money())
            advance(c.advances);
        const int id = save(repair());
        const int dro = entryOf(id);
        ASSERT_GT(dro, 0);
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {dro}).toString(),
                  QStringLiteral("[FAC][CXC][%1]").arg(id));
        EXPECT_EQ(entryLines(dro), QString::fromLatin1(c.lines));
        EXPECT_EQ(
            entryLines(twinOf("DAT_DRO", "ID_DRO", dro), mirror("DRO_CTA"), mirror("DAT_CTC")),
            QString::fromLatin1(c.lines));
        const int cxc = receivableOf(id);
        EXPECT_EQ(money(value("SELECT MNT_CXC FROM FAC_CXC WHERE ID_CXC = ?", {cxc})), M("1160"));
        EXPECT_EQ(advanceRow("CXC_ABN", cxc), QString::fromLatin1(c.applied));
        EXPECT_EQ(advanceRow(mirror("CXC_ABN"), twinOf("FAC_CXC", "ID_CXC", cxc)),
                  QString::fromLatin1(c.applied));
        EXPECT_EQ(state(id), QString::fromLatin1(c.state));
        EXPECT_EQ(orderState(order), QStringLiteral("FC/FC"));
        EXPECT_EQ(AvailableCredit(db(), ana, 0), M(c.creditLeft));
        // The invoice's twin with its lines and fiscal number's twin.
        const int twin = twinOf("DAT_FAC", "ID_FAC", id);
        EXPECT_EQ(
            value(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_FAC = ?").arg(mirror("FAC_DTA")),
                {twin})
                .toInt(),
            2);
        EXPECT_EQ(
            value(QStringLiteral("SELECT COD_NCCL FROM %1 WHERE ID_FAC = ?").arg(mirror("DAT_FAC")),
                  {twin})
                .toInt(),
            twinOf("NCF_CTL", "ID_NCCL",
                   value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {id}).toInt()));
        db().exec("DELETE FROM DAT_REC");
    }
}

// Each account a credit invoice posts to (its order's advances taking the
// customer's credit), left unset in the parameters, refuses the save naming
// it, and nothing is written.
TEST_F(InvoicePostingTest, EachUnsetAccountRefusesTheSave) {
    advance("300");
    tallora::testing::ForEachUnsetParameter(
        {"CXC_CTC", "CCLT_CTC", "IVC_CTC", "IMP_CTC"}, SaveTables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { save(repair()); }, message);
        });
}

TEST_F(InvoicePostingTest, ACashInvoiceHasNoEntryNorReceivable) {
    Invoice cash = repair();
    cash.terms = 1;
    const int id = save(cash);
    EXPECT_EQ(entryOf(id), 0);
    EXPECT_EQ(receivableOf(id), 0);
    EXPECT_EQ(state(id), QStringLiteral("PR"));
    EXPECT_EQ(orderState(order), QStringLiteral("FC/FC"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 0);
}

// Credit to cash removes entry, receivable and advance row in both
// databases; back to credit makes them again.
TEST_F(InvoicePostingTest, EditsBetweenCreditAndCashInBothDatabases) {
    advance("300");
    const int id = save(repair());
    const int cxc = receivableOf(id);
    const int cxcTwin = twinOf("FAC_CXC", "ID_CXC", cxc);
    ASSERT_GT(cxcTwin, 0);
    Invoice cash = repair();
    cash.terms = 1;
    cash.lines.clear();
    save(cash, id);
    EXPECT_EQ(entryOf(id), 0);
    EXPECT_EQ(state(id), QStringLiteral("PR"));
    for (const QString& table : {QStringLiteral("DAT_DRO"), QStringLiteral("DRO_CTA"),
                                 QStringLiteral("FAC_CXC"), QStringLiteral("CXC_ABN")}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM ") + tallora::testing::MirrorTable(table))
                .toInt(),
            0);
    }
    Invoice credit = repair();
    credit.lines.clear();
    save(credit, id);
    EXPECT_EQ(state(id), QStringLiteral("PC"));
    EXPECT_EQ(
        entryLines(entryOf(id)),
        QStringLiteral("2202:0.00:160.00 4101:0.00:1000.00 1201:860.00:0.00 2201:300.00:0.00"));
    EXPECT_EQ(advanceRow(mirror("CXC_ABN"), twinOf("FAC_CXC", "ID_CXC", receivableOf(id))),
              QStringLiteral("300.00"));
}

// An edit re-posts in place: one entry, one receivable, the new amounts.
TEST_F(InvoicePostingTest, AnEditedCreditInvoiceIsPostedAgainInPlace) {
    const int id = save(repair());
    const int dro = entryOf(id), cxc = receivableOf(id);
    Invoice more = repair();
    more.lines.push_back({exempt, "200"});
    save(more, id);
    EXPECT_EQ(entryOf(id), dro);
    EXPECT_EQ(receivableOf(id), cxc);
    EXPECT_EQ(entryLines(dro),
              QStringLiteral("2202:0.00:160.00 4101:0.00:1200.00 1201:1360.00:0.00"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DRO"))).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("FAC_CXC"))).toInt(), 1);
    EXPECT_EQ(money(value("SELECT STOT_FAC + SIMP_FAC + IMP2_FAC - TOT_FAC FROM DAT_FAC")),
              Money());
    EXPECT_EQ(money(value("SELECT SIMP_FAC FROM DAT_FAC")), M("200"));
}

// The IT-1 reads the month's sales from what the save writes: the taxed part
// and the exempt part add up to the net sale, the exempt part apart.
TEST_F(InvoicePostingTest, TheMonthsSalesAreTheNetSaleWithItsExemptPart) {
    Invoice f = repair();
    f.lines.push_back({exempt, "200"});
    const int id = save(f);
    const QDate date =
        value(QStringLiteral("SELECT FCH_FAC FROM DAT_FAC WHERE ID_FAC = %1").arg(id)).toDate();
    const Money net = money(
        value(QStringLiteral("SELECT TOT_FAC - IMP2_FAC FROM DAT_FAC WHERE ID_FAC = %1").arg(id)));
    const tallora::sales::It1MonthSales sales =
        tallora::sales::MonthSales(db(), date.year(), date.month());
    EXPECT_EQ(sales.subtotal + sales.exempt, net);
    EXPECT_EQ(sales.exempt, M("200"));
    EXPECT_GT(sales.subtotal, Money());
}

// What the save refuses leaves both databases, the number and the counter
// as they were.
TEST_F(InvoicePostingTest, ARefusalWritesNothing) {
    const int annulled = save(repair());
    db().exec("UPDATE DAT_FAC SET EST_FAC = 'AN' WHERE ID_FAC = ?", {annulled});
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    db().exec("UPDATE DAT_CLT SET LDC_CLT = 5000 WHERE ID_CLT = ?", {ana});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act;
        QString message;
    } cases[] = {
        {"an annulled invoice is not edited", [] {}, [&] { save(repair(), annulled); },
         tallora::invoicing::AnnulledInvoiceMessage},
        {"no fiscal number left", [] { db().exec("UPDATE NCF_CTL SET USD_NCF = 1"); },
         [&] { save(repair()); }, NoFiscalNumbersMessage},
        {"the credit limit",
         [&] {
             db().exec("INSERT INTO CLT_BIC (COD_CLT, VAL_BIC, COD_MND) VALUES (?, 4500, 0)",
                       {ana});
         },
         [&] {
             Invoice small{.lines = {{taxed, "517.2414"}}}; // 600.00
             save(small);
         },
         tallora::invoicing::CreditLimitMessage},
        {"a deductible not below the total", [] {},
         [&] {
             Invoice f = repair();
             f.deductible = "1160";
             save(f);
         },
         tallora::invoicing::DeductibleTotalMessage},
        {"a foreign invoice without its rate", [] {},
         [&] {
             Invoice f = repair();
             f.currency = 1;
             f.rate = 0;
             save(f);
         },
         QStringLiteral("Tiene que especificar la Tasa")},
        {"a failure in the mirror copy",
         [] {
             tallora::testing::TestInstallation::get().adminConnection()->exec(
                 QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SIGNAL "
                                "SQLSTATE '45000' SET MESSAGE_TEXT = 'copia rechazada'")
                     .arg(mirror("no_copy"), mirror("FAC_DTA")));
         },
         [&] { save(repair()); }, QStringLiteral("copia rechazada")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM CLT_BIC");
        db().exec("UPDATE NCF_CTL SET USD_NCF = 0 WHERE ID_NCCL > (SELECT COD_NCCL FROM DAT_FAC "
                  "WHERE ID_FAC = ?)",
                  {annulled});
        c.arrange();
        const QString before = everything();
        try {
            c.act();
            ADD_FAILURE() << "saved";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(everything(), before);
    }
    tallora::testing::TestInstallation::get().adminConnection()->exec(
        QStringLiteral("DROP TRIGGER %1").arg(mirror("no_copy")));
    // The limit counts the debt once it is cleared: 0 is no limit.
    db().exec("UPDATE DAT_CLT SET LDC_CLT = 0 WHERE ID_CLT = ?", {ana});
    db().exec("INSERT INTO CLT_BIC (COD_CLT, VAL_BIC, COD_MND) VALUES (?, 4500, 0)", {ana});
    EXPECT_GT(save(repair()), 0);
}

// A debt in dollars counts at the invoice's sell rate, never as pesos.
TEST_F(InvoicePostingTest, TheCreditCheckTakesADollarDebtAtTheInvoicesRate) {
    db().exec("UPDATE DAT_CLT SET LDC_CLT = 4000 WHERE ID_CLT = ?", {ana});
    db().exec("INSERT INTO CLT_BIC (COD_CLT, VAL_BIC, COD_MND) VALUES (?, 50, 1)", {ana});
    struct Case {
        double rate;
        bool accepted;
    } cases[] = {{58, false}, {50, true}}; // 2,900 or 2,500 + 1,160 against 4,000
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Invoice f = repair();
        f.rate = c.rate;
        f.order = 0;
        if (c.accepted)
            EXPECT_GT(save(f), 0);
        else
            EXPECT_THROW(save(f), InvoiceRefused);
    }
}

// An edited invoice counts for what it will owe, its own balance (none while
// it was cash) left out of the rest, never its whole total taken off the
// rest: limit 2,000.00, another invoice owing 700.00.
TEST_F(InvoicePostingTest, TheCreditCheckCountsAnEditedInvoiceForWhatItWillOwe) {
    Invoice cash = repair(); // 1,160.00
    cash.terms = 1;
    const int id = save(cash);
    Invoice other{.lines = {{taxed, "603.4483"}}, .order = 0}; // 700.00
    save(other);
    db().exec("UPDATE DAT_CLT SET LDC_CLT = 2000 WHERE ID_CLT = ?", {ana});
    Invoice credit = repair();
    credit.lines.clear();
    credit.lines.push_back({taxed, "862.069"}); // 1,000.00 + 700.00
    EXPECT_EQ(save(credit, id), id);
    Invoice more = repair(); // 1,160.00 + 700.00: its own 1,000.00 not counted again
    EXPECT_EQ(save(more, id), id);
    more.lines.push_back({taxed, "200"}); // 1,392.00 + 700.00
    EXPECT_THROW(save(more, id), InvoiceRefused);
    // With 1,000.00 collected it will owe 392.00.
    db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) VALUES (?, 2, 9, 1000)",
              {receivableOf(id)});
    EXPECT_EQ(save(more, id), id);
    // Cash again, then credit at 1,392.00 with the other's 700.00: refused.
    db().exec("DELETE FROM CXC_ABN WHERE COD_DRO = 9");
    Invoice backToCash = repair();
    backToCash.terms = 1;
    backToCash.lines.clear();
    save(backToCash, id);
    Invoice creditAgain = repair();
    creditAgain.lines.clear();
    EXPECT_THROW(save(creditAgain, id), InvoiceRefused);
}

// Receipts or collections keep a credit invoice on credit whoever is billed.
TEST_F(InvoicePostingTest, ACollectedCreditInvoiceStaysCredit) {
    const int id = save(repair());
    db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) VALUES (?, 2, 9, 100)",
              {receivableOf(id)});
    const int luis = tallora::testing::AddCustomer({.name = "Luis Perez", .taxId = "00100000029"});
    Invoice cash = repair();
    cash.terms = 1;
    cash.customer = luis;
    cash.lines.clear();
    save(cash, id);
    EXPECT_EQ(value("SELECT COD_CND FROM DAT_FAC WHERE ID_FAC = ?", {id}).toInt(), 2);
    EXPECT_GT(receivableOf(id), 0);
    EXPECT_GT(entryOf(id), 0);
    EXPECT_EQ(state(id), QStringLiteral("PC"));
}

// The order an edited invoice no longer bills is closed again, unless
// another invoice still bills it; a deductible invoice shares the order and
// never changes its state.
TEST_F(InvoicePostingTest, TheOrderNoLongerBilledIsClosedUnlessAnotherInvoiceBillsIt) {
    const int first = order;
    const int id = save(repair());
    Invoice f = repair();
    f.order = addOrder();
    f.lines.clear();
    save(f, id);
    EXPECT_EQ(orderState(first), QStringLiteral("CE/CE"));
    EXPECT_EQ(orderState(f.order), QStringLiteral("FC/FC"));
    Invoice deductible{.lines = {{deductibleArticle, "100"}}, .terms = 1, .order = f.order};
    const int deductibleId = save(deductible);
    Invoice back = repair();
    back.order = first;
    back.lines.clear();
    save(back, id);
    EXPECT_EQ(orderState(f.order), QStringLiteral("CE/CE"));
    EXPECT_EQ(orderState(first), QStringLiteral("FC/FC"));
    deductible.lines.clear();
    save(deductible, deductibleId);
    EXPECT_EQ(orderState(f.order), QStringLiteral("CE/CE"));
}

// The deductible invoice: the owner billed for the deductible article at its
// price without ITBIS, and the order's advances applied once over both.
TEST_F(InvoicePostingTest, TheDeductibleInvoiceSharesItsOrdersAdvances) {
    advance("1200");
    Invoice f = repair();
    f.deductible = "116";
    const int id = save(f);
    // 1,000 − 100 net deductible = 900 + 144 ITBIS.
    EXPECT_EQ(money(value("SELECT TOT_FAC FROM DAT_FAC WHERE ID_FAC = ?", {id})), M("1044"));
    const auto next = tallora::invoicing::DeductibleInvoiceFor(db(), id);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->PRE_FAC, M("100"));
    EXPECT_EQ(next->COD_ATR, deductibleArticle);
    EXPECT_EQ(next->COD_ORD, order);
    EXPECT_EQ(next->COD_CLT, ana);
    Invoice second{.lines = {{next->COD_ATR, "100", 0}}};
    const int other = save(second);
    EXPECT_EQ(money(value("SELECT TOT_FAC FROM DAT_FAC WHERE ID_FAC = ?", {other})), M("116"));
    EXPECT_EQ(advanceRow("CXC_ABN", receivableOf(id)), QStringLiteral("1044.00"));
    EXPECT_EQ(advanceRow("CXC_ABN", receivableOf(other)), QStringLiteral("116.00"));
    EXPECT_EQ(AvailableCredit(db(), ana, 0), M("40"));
    EXPECT_FALSE(tallora::invoicing::DeductibleInvoiceFor(db(), other).has_value());
}

// In dollars the entry is in pesos at the sell rate and balances to the cent.
TEST_F(InvoicePostingTest, AForeignInvoicePostsAtItsSellRate) {
    advance("100", 0, 1);
    Invoice f{.lines = {{taxed, "33.33"}, {exempt, "10.01", 3}}, .currency = 1, .rate = 58.25};
    const int id = save(f);
    const int dro = entryOf(id);
    EXPECT_EQ(
        money(value("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {dro})),
        Money());
    EXPECT_EQ(money(value("SELECT TOT_FAC FROM DAT_FAC WHERE ID_FAC = ?", {id})), M("48.67"));
    EXPECT_EQ(state(id), QStringLiteral("PG"));
    EXPECT_EQ(
        entryLines(dro),
        QStringLiteral("1201:0.00:0.00 2202:0.00:310.47 4101:0.00:2524.56 2201:2835.03:0.00"));
}

TEST_F(InvoicePostingTest, CodigoBIsGivenInBookTwoOnly) {
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FAC WHERE ID_FAC = ?", {save(repair())}).toInt(), 0);
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    const int a = save(repair());
    const int b = save(repair());
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FAC WHERE ID_FAC = ?", {a}).toInt(), 501);
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FAC WHERE ID_FAC = ?", {b}).toInt(), 502);
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FPMT").toInt(), 502);
    // An edit keeps its number.
    Invoice again = repair();
    again.lines.clear();
    save(again, a);
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FAC WHERE ID_FAC = ?", {a}).toInt(), 501);
    EXPECT_EQ(value("SELECT IDN_FAC FROM DAT_FPMT").toInt(), 502);
}

// Two editors shown the same number: the second save takes the next one.
TEST_F(InvoicePostingTest, TwoSavesProposingOneNumberGetTwo) {
    const int proposed = lowestUnusedNumber();
    Invoice f = repair();
    f.ncf = proposed;
    const int a = save(f);
    const int b = save(f);
    const int na = value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {a}).toInt();
    const int nb = value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {b}).toInt();
    EXPECT_EQ(na, proposed);
    EXPECT_NE(nb, na);
    EXPECT_GT(nb, 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 2);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USD_NCF = 1").arg(mirror("NCF_CTL")))
            .toInt(),
        2);
}

// Another user deleted the customer while his invoice was being typed, its
// fiscal number proposed: the save is refused and writes nothing, the number
// stays free, and the next invoices take it and the one after, each once.
TEST_F(InvoicePostingTest, AnInvoiceForACustomerDeletedMeanwhileIsRefusedAndLeavesItsNumber) {
    const int gone = tallora::testing::AddCustomer({.name = "Bruno Paez"});
    const int proposed = lowestUnusedNumber();
    db().exec("DELETE FROM DAT_CLT WHERE ID_CLT = ?", {gone});
    Invoice f = repair();
    f.customer = gone;
    f.order = 0;
    f.ncf = proposed;
    const QString before = everything();
    try {
        save(f);
        ADD_FAILURE() << "saved";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El Cliente con el ID: %1 ya no existe").arg(gone));
    }
    EXPECT_EQ(everything(), before);

    f.customer = 0;
    const int next = save(f);
    const int after = save(repair());
    EXPECT_EQ(value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {next}).toInt(), proposed);
    EXPECT_NE(value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {after}).toInt(), proposed);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT COD_NCCL) FROM DAT_FAC").toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 2);
}

// A number no claim took is never stored: with numbers off since the editor
// proposed one, or for a customer without a fiscal type, the invoice keeps none.
TEST_F(InvoicePostingTest, AProposalNotClaimedIsNotStored) {
    const struct {
        const char* name;
        const char* arrange;
    } cases[] = {{"numbers switched off", "UPDATE DAT_PMT SET ANC_PMT = 0"},
                 {"a customer without a fiscal type", "UPDATE DAT_CLT SET NCTP_CLT = 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int proposed = lowestUnusedNumber();
        db().exec(QString::fromLatin1(c.arrange));
        Invoice f = repair();
        f.ncf = proposed;
        const int id = save(f);
        EXPECT_EQ(value("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?", {id}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1").toInt(), 0);
    }
}

// Eight book-2 saves at once, all waiting on the counter: eight numbers.
TEST_F(InvoicePostingTest, ConcurrentSavesInBookTwoGetConsecutiveNumbers) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2, ANC_PMT = 0");
    auto holder = tallora::testing::TestInstallation::get().connect();
    tallora::data::Transaction hold(*holder);
    holder->exec("SELECT IDN_FAC FROM DAT_FPMT FOR UPDATE");
    std::vector<std::unique_ptr<tallora::testing::OtherSession>> sessions;
    Invoice cash = repair();
    cash.terms = 1;
    cash.order = 0;
    cash.ncf = 0;
    for (int i = 0; i < 8; ++i) {
        sessions.push_back(std::make_unique<tallora::testing::OtherSession>(
            [&](tallora::data::Connection& c) { save(cash, 0, &c); }));
        ASSERT_TRUE(sessions.back()->waitsForALock());
    }
    hold.commit();
    for (auto& s : sessions) {
        s->finish();
        EXPECT_EQ(s->error(), QString());
    }
    EXPECT_EQ(value("SELECT GROUP_CONCAT(IDN_FAC ORDER BY IDN_FAC) FROM DAT_FAC").toString(),
              QStringLiteral("501,502,503,504,505,506,507,508"));
}

} // namespace

// The return to a supplier as its window saves and deletes it: the entry,
// the application to the invoice's payable and the invoice's state, the
// accounts by terms and payment type, the stock moves and the average cost in
// both databases, and the checks before a save.

#include "payables/returns/SupplierReturn.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "payables/SupplierPayments.h"
#include "payables/tests/ReturnFixture.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "testing/UnsetAccounts.h"

#include <memory>

using namespace tallora::payables;

using namespace tallora;
using namespace invoice_testing;
using tallora::testing::AddAccount;

namespace {

// What one test return varies. The defaults make a total of 118 (100 plus 18 of tax), paid back by
// type 1 in local money, and a test names only the fields it changes. Designated initializers must
// follow the order of the fields here, so moving a field breaks the callers that name it.
struct Return {
    Money subtotal = Money::parse("100");
    Money tax = Money::parse("18");
    Money withheld = {};
    int paymentType = 1;
    int currency = 0;
    double rate = 0;
    std::vector<std::pair<int, double>> products = {}; // article, stock units
};

// Adds to the invoice fixture a save that follows the window's steps, and readers that turn
// deposits and bank ledger rows into text. The tests compare whole rows as one string, so a
// difference in any listed column fails them.
class SupplierReturnTest : public ReturnTest {
protected:
    // Saves `r` against invoice `fdcId` as new (id 0) or over return `id`,
    // its lines generated as the window's accept does.
    int save(int fdcId, const Return& r, int id = 0) {
        data::Dataset dvp(db());
        dvp.openTable("DAT_DVP");
        // An edit sets only the fields after this branch again. The date, invoice, supplier and
        // document numbers stay as the first save wrote them, and `fdcId` then serves only to read
        // the terms.
        if (id) {
            EXPECT_TRUE(dvp.locate("ID_DVP", id));
            dvp.edit();
        } else {
            dvp.append();
            dvp.setValue("FCH_DVP", ReturnDay);
            dvp.setValue("COD_FDC", fdcId);
            dvp.setValue("COD_PVD", supplier);
            dvp.setValue("NFAC_DVP", 4410);
            dvp.setValue("NCF_DVP", QStringLiteral("B040000000000000077"));
            dvp.setValue("COD_ORG", 1);
            dvp.setValue("EST_DVP", QStringLiteral("PR"));
        }
        dvp.setValue("COD_TPG", r.paymentType);
        // Only payment type 4 names a bank account; the other types store 0, so switching a return
        // away from type 4 also clears the bank of the earlier save.
        dvp.setValue("DOC_TPG", r.paymentType == 4 ? bank : 0);
        dvp.setValue("COD_MND", r.currency);
        dvp.setValue("TDC2_DVP", r.rate);
        dvp.setValue("STOT_DVP", r.subtotal);
        dvp.setValue("IMP_DVP", r.tax);
        dvp.setValue("IMP2_DVP", r.withheld);
        // The withheld amount is stored on its own and is not part of the total: with the defaults
        // and 5 withheld the total is still 118.
        dvp.setValue("TOT_DVP", r.subtotal + r.tax);
        // `count` serves here to read one integer column. The terms come from the invoice, 1 for
        // cash and 2 for credit, and decide which accounts are generated.
        const int terms = count("SELECT COD_CND FROM DAT_FDC WHERE ID_FDC = ?", {fdcId});
        // The lines are built under a negative key until the return has its own: -1000 for a new
        // one, -1007 for return 7. It has to be negative because RebuildReturnAccountLines throws
        // on a positive key such as 7.
        const int working = -1000 - id;
        RebuildReturnAccountLines(db(), working,
                                  {.paymentType = r.paymentType,
                                   .origin = 1,
                                   .terms = terms,
                                   .total = r.subtotal + r.tax,
                                   .tax = r.tax});
        // The unit price is fixed at 10, so 5 units are worth 50. A test that checks stock values
        // has to give a subtotal to match.
        for (const auto& [article, quantity] : r.products)
            db().exec("INSERT INTO DVP_DTA (COD_DVP, COD_ATR, CNT_ATR, PRU_ATR, VAL_ATR) VALUES "
                      "(?, ?, ?, 10, ?)",
                      {working, article, quantity, quantity * 10});
        // Handed to SaveSupplierReturn, which supplies the return's key. The lines of an earlier
        // save go first and then the working lines take over the key; without the delete an edit
        // would leave the old and the new lines together.
        const auto saveLines = [&](int key, bool) {
            for (const char* table : {"DVP_DTA", "DVP_CTA"}) {
                db().exec(QStringLiteral("DELETE FROM %1 WHERE COD_DVP = ?").arg(table), {key});
                db().exec(QStringLiteral("UPDATE %1 SET COD_DVP = ? WHERE COD_DVP = ?").arg(table),
                          {key, working});
            }
        };
        // The working lines were inserted before the transaction, so undoing it does not remove
        // them. They are deleted here, or the next new return, which uses -1000 again, would take
        // over the product lines of the refused one. The exception goes on to the test that
        // expects it.
        try {
            return data::Transaction::retrying(db(), [&] {
                return SaveSupplierReturn(db(), dvp,
                                          {.supplierName = "Pinturas del Cibao",
                                           .saveLines = saveLines,
                                           .accountsKey = working});
            });
        } catch (...) {
            db().exec("DELETE FROM DVP_CTA WHERE COD_DVP = ?", {working});
            db().exec("DELETE FROM DVP_DTA WHERE COD_DVP = ?", {working});
            throw;
        }
    }

    // The system deposit of journal entry `entry`, 0 when none.
    int systemDeposit(int entry) {
        // The deposit is looked up through the journal entry and not through the return's id,
        // because deposits and returns are numbered separately and the same number can occur in
        // both.
        return count("SELECT ID_DPO FROM DAT_DPO WHERE COD_DRO = ? AND SIS_DPO = 1", {entry});
    }
    // What journal entry `entry` debits the bank's ledger account.
    QString bankDebit(int entry) {
        // The amount is read as text with four decimals, the same form depositRow and ledger give,
        // so it can be put straight into their expected rows.
        return value("SELECT ROUND(DR_CTA, 4) FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC = ?",
                     {entry, chart.bank})
            .toString();
    }
    // SIS_DPO COD_TIP COD_CBN FCH_DPO NUM_DPO MNT_DPO CCT_DPO COD_CTC COD_DRO
    // IDC_DOC of deposit `id` of `table`.
    QString depositRow(const QString& table, int id) {
        // CONCAT_WS skips null columns instead of making the whole text null, so an unexpected
        // null shows up as a missing word in the comparison.
        return value(QStringLiteral("SELECT CONCAT_WS(' ', SIS_DPO, COD_TIP, COD_CBN, FCH_DPO, "
                                    "NUM_DPO, ROUND(MNT_DPO, 4), CCT_DPO, COD_CTC, COD_DRO, "
                                    "IDC_DOC) FROM %1 WHERE ID_DPO = ?")
                         .arg(table),
                     {id})
            .toString();
    }
    // The ledger rows of bank account `bankAccount` in `table` (of document
    // `doc` when given) as type, debit, credit, reference, date, text.
    QString ledger(const QString& table, int bankAccount, int doc = 0) {
        // With `doc` at 0 the first half of the condition is true for each row and the document
        // filter drops out, which is why the value is bound twice. Callers expect a single row, so
        // an extra one lengthens the text and fails the test. No rows give an empty string.
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' ', COD_TIP, ROUND(DR_LBN, "
                                    "4), ROUND(CR_LBN, 4), COD_REF, FCH_LBN, DSC_LBN)) FROM %1 "
                                    "WHERE COD_CBN = ? AND (? = 0 OR COD_DOC = ?)")
                         .arg(table),
                     {bankAccount, doc, doc})
            .toString();
    }
    // The one ledger row a return paid by check should leave. What the journal entry debits to the
    // bank account stands here as the credit, with a debit of zero. The name in the text is the
    // `supplierName` that save passes.
    static QString ledgerRow(const QString& credit) {
        return QStringLiteral("%1 0.0000 %2 0 2026-03-20 Devolucion al Proveedor: Pinturas del "
                              "Cibao")
            .arg(ReturnLedgerType)
            .arg(credit);
    }
};

TEST_F(SupplierReturnTest, CreditInvoiceReturnPostsAndAppliesInLocalAndForeignMoney) {
    struct Case {
        const char* name;
        int currency;
        double rate;
        const char* entry; // account code:debit:credit
    };
    // In dollars each line is converted and rounded: 18 x 58.4567 gives 1052.22, 100 x 58.4567
    // gives 5845.67 and 118 x 58.4567 gives 6897.89. The two rounded credits add up to the debit.
    const Case cases[] = {
        {"local", 0, 0, "1105:0.00:18.00 4201:0.00:100.00 2101:118.00:0.00"},
        {"dollars", 1, 58.4567, "1105:0.00:1052.22 4201:0.00:5845.67 2101:6897.89:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A credit invoice ten times the size of the return: 118 off 1180 leaves 1062 owed, so its
        // state stays PC below.
        const int fdcId = invoice(2, 0, Money::parse("1180"));
        const int id = save(fdcId, {.currency = c.currency, .rate = c.rate});
        const int entry = entryOf(id);
        ASSERT_GT(entry, 0);
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                  QStringLiteral("[DVP][%1]").arg(id));
        EXPECT_EQ(entryLines(entry), QString::fromLatin1(c.entry));
        // `balanced` gives both sides of the entry joined by an equals sign, and they are compared
        // as text.
        const QStringList sides = balanced(entry).split('=');
        EXPECT_EQ(sides.value(0), sides.value(1));
        // The application is the return's total in the invoice's money.
        EXPECT_EQ(applied(entry), Money::parse("118"));
        // A row has a different key in each database, so the entry's twin is found first and the
        // mirror is asked for that key.
        EXPECT_EQ(applied(twinOf("DAT_DRO", "ID_DRO", entry), mirror("CXP_ABN")),
                  Money::parse("118"));
        EXPECT_EQ(state(fdcId), "PC");
        EXPECT_GT(twinOf("DAT_DVP", "ID_DVP", id), 0);
        // Two account lines, one for the subtotal and one for the tax. The third line of the
        // entry, on the payable, is not among them.
        EXPECT_EQ(
            count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DVP = ?").arg(mirror("DVP_CTA")),
                {twinOf("DAT_DVP", "ID_DVP", id)}),
            2);
    }
}

TEST_F(SupplierReturnTest, ReturnThatSettlesTheInvoiceMarksItPaidAndALargerOneIsRefused) {
    // The invoice is exactly as large as a default return, so the limit can be tested from both
    // sides.
    const int fdcId = invoice(2, 0, Money::parse("118"));
    // Taken before the refused save, to show that it leaves no trace in the data compared.
    const QString before = everything();
    // 101 plus 18 is 119, one more than the 118 owed, so the save is refused.
    EXPECT_THROW(save(fdcId, {.subtotal = Money::parse("101")}), PaymentRefused);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DVP"), 0);

    // 118 against 118 leaves nothing owed, and the invoice goes from PC to PG in both databases.
    const int id = save(fdcId, {});
    EXPECT_EQ(state(fdcId), "PG");
    EXPECT_EQ(
        value(QStringLiteral("SELECT EST_FDC FROM %1 WHERE ID_FDC = ?").arg(mirror("DAT_FDC")),
              {twinOf("DAT_FDC", "ID_FDC", fdcId)})
            .toString(),
        "PG");
    // Saving it again undoes its own application first: still the whole debt.
    save(fdcId, {}, id);
    // An edit that added its application to the old one would show 236 here, or would have been
    // refused for exceeding the debt.
    EXPECT_EQ(applied(entryOf(id)), Money::parse("118"));
    EXPECT_EQ(state(fdcId), "PG");

    // Deleting takes the application back, so the whole 118 is owed again and the invoice returns
    // to PC.
    DeleteSupplierReturn(db(), id);
    EXPECT_EQ(state(fdcId), "PC");
    // The last item carries its own WHERE clause, which works because the text is pasted after
    // FROM. It leaves applications with a negative entry key out of the count.
    for (const char* table : {"DAT_DVP", "DVP_CTA", "CXP_ABN WHERE COD_DRO >= 0"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
    }
    // Entries of returns are found by the start of their reference, written as [DVP][id]. MySQL's
    // LIKE takes the brackets as plain characters.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO WHERE REF_DRO LIKE '[DVP]%'"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_DRO LIKE '[DVP]%'")
                        .arg(mirror("DAT_DRO"))),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DVP"))), 0);
}

TEST_F(SupplierReturnTest, TwoReturnsOfOneInvoiceKeepEachOthersMirrorApplications) {
    const int fdcId = invoice(2, 0, Money::parse("1180"));
    const int first = save(fdcId, {});
    const int second = save(fdcId, {.subtotal = Money::parse("200"), .tax = {}});
    // Saving the first return again has to replace its own application only. Removing by invoice
    // instead of by entry would also take the 200 of the second return out of the mirror.
    save(fdcId, {}, first);
    const QString abn = mirror("CXP_ABN");
    EXPECT_EQ(applied(twinOf("DAT_DRO", "ID_DRO", entryOf(first)), abn), Money::parse("118"));
    EXPECT_EQ(applied(twinOf("DAT_DRO", "ID_DRO", entryOf(second)), abn), Money::parse("200"));
    // An application in the mirror with entry 0 would belong to no journal entry, and a later edit
    // or delete that goes by entry could not find it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = 0").arg(abn)), 0);
    EXPECT_EQ(state(fdcId), "PC");
}

// Each account a return posts to, left unset in the parameters when its
// lines are made, refuses the save naming it, and nothing is written.
TEST_F(SupplierReturnTest, EachUnsetAccountRefusesTheSave) {
    // Each case lists the parameter columns its kind of return depends on. A return of a credit
    // invoice with tax and a withheld amount needs four accounts; a cash one is listed with the
    // account of its payment type, and the employee loan also with the discounts account it
    // credits.
    const struct Case {
        const char* name;
        int terms, paymentType;
        Return r;
        QStringList columns;
    } cases[] = {
        {"of a credit invoice",
         2,
         0,
         {.withheld = Money::parse("5")},
         {"CXP1_CTC", "DVP1_CTC", "IMP2_CTC", "IMP3_CTC"}},
        {"of a cash invoice from petty cash", 1, 2, {.paymentType = 1}, {"CCC_CTC"}},
        {"of a cash invoice from general cash", 1, 2, {.paymentType = 2}, {"CCG_CTC"}},
        {"of a cash invoice as an employee loan", 1, 2, {.paymentType = 3}, {"CPE_CTC", "DPP_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fdcId = invoice(c.terms, c.paymentType, Money::parse("1180"));
        // The callback runs the whole save, so the account lines are generated while the parameter
        // is unset. It receives the message expected for that column.
        tallora::testing::ForEachUnsetParameter(
            c.columns, {"DAT_DVP", "DVP_CTA", "DVP_DTA", "CXP_ABN", "DAT_DRO", "DRO_CTA"},
            [&](const QString& message) {
                tallora::testing::ExpectUnsetAccount([&] { save(fdcId, c.r); }, message);
            });
    }
}

TEST_F(SupplierReturnTest, CashInvoiceReturnDebitsHowItWasPaidAndAppliesNothing) {
    struct Case {
        int paymentType;
        const char* debited;
        const char* credited;
    };
    const Case cases[] = {
        {1, "1103", "4201"}, // petty cash; returns
        {2, "1101", "4201"}, // general cash; returns, not the cash itself
        {3, "1104", "4203"}, // employee loans; purchase discounts
        {4, "1102", "4203"}, // the bank account's ledger account
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paymentType);
        // The invoice has payment type 2 in each case while the return's own type varies, so the
        // accounts expected above show that the return's type decides.
        const int fdcId = invoice(1, 2, Money::parse("1180"));
        const int id = save(fdcId, {.paymentType = c.paymentType});
        const int entry = entryOf(id);
        // The placeholders follow the order of the entry's lines: the tax, then the account
        // credited with the 100, then the one debited with the full 118.
        EXPECT_EQ(entryLines(entry), QStringLiteral("1105:0.00:18.00 %1:0.00:100.00 %2:118.00:0.00")
                                         .arg(c.credited, c.debited));
        // A cash invoice left no payable to reduce, so the entry carries no application.
        EXPECT_EQ(applied(entry), Money());
    }
}

TEST_F(SupplierReturnTest, AReturnPaidBackByCheckComesIntoTheBankLedgerAsADeposit) {
    // The return writes a system deposit of what its entry debits the bank
    // account, with its twin, and the ledger rows are the deposit's in both
    // books; an edit rewrites that deposit, the delete takes it all away.
    const struct {
        const char* name;
        int currency;
        double rate;
    } cases[] = {{"local", 0, 0}, {"dollars", 1, 58.4567}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fdcId = invoice(1, 2, Money::parse("1180"));
        const int id = save(fdcId, {.paymentType = 4, .currency = c.currency, .rate = c.rate});
        const int entry = entryOf(id);
        const int deposit = systemDeposit(entry);
        ASSERT_GT(deposit, 0);
        const int depositTwin = twinOf("DAT_DPO", "ID_DPO", deposit);
        ASSERT_GT(depositTwin, 0);
        // The count is also one in the second pass, because each pass ends by deleting its return
        // together with the deposit.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DPO"), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DPO"))), 1);
        // The expected amount is read from the journal entry, so the same check serves local money
        // and converted dollars.
        const QString debit = bankDebit(entry);
        EXPECT_EQ(depositRow("DAT_DPO", deposit),
                  QStringLiteral("1 2 %1 2026-03-20 0 %2 Devolucion al Proveedor: Pinturas del "
                                 "Cibao 0 %3 %4")
                      .arg(bank)
                      .arg(debit)
                      .arg(entry)
                      .arg(depositTwin));
        // The twins point at each other: the last number of each row is the other's key. The bank
        // account and the journal entry are the mirror's own.
        EXPECT_EQ(depositRow(mirror("DAT_DPO"), depositTwin),
                  QStringLiteral("1 2 %1 2026-03-20 0 %2 Devolucion al Proveedor: Pinturas del "
                                 "Cibao 0 %3 %4")
                      .arg(bankTwin)
                      .arg(debit)
                      .arg(twinOf("DAT_DRO", "ID_DRO", entry))
                      .arg(deposit));
        const QString expected = ledgerRow(debit);
        // The reads without a document show that the account has no other row; those with one show
        // that the row is keyed by the deposit.
        EXPECT_EQ(ledger("CBN_LBN", bank), expected);
        EXPECT_EQ(ledger(mirror("CBN_LBN"), bankTwin, depositTwin), expected);
        EXPECT_EQ(ledger(mirror("CBN_LBN"), bankTwin), expected) << "keyed by the deposit's twin";
        EXPECT_EQ(ledger("CBN_LBN", bank, deposit), expected) << "keyed by the deposit";

        // Read before the edit, to show afterwards that the deposit row was really rewritten
        // although its key stays the same.
        const int stamp = count("SELECT COD_EDM FROM DAT_DPO WHERE ID_DPO = ?", {deposit});
        // The subtotal goes from 100 to 150 with the tax unchanged, so the total goes from 118 to
        // 168 and the deposit has to follow.
        save(fdcId,
             {.subtotal = Money::parse("150"),
              .paymentType = 4,
              .currency = c.currency,
              .rate = c.rate},
             id);
        EXPECT_EQ(systemDeposit(entryOf(id)), deposit) << "the same deposit, edited";
        EXPECT_NE(count("SELECT COD_EDM FROM DAT_DPO WHERE ID_DPO = ?", {deposit}), stamp);
        EXPECT_EQ(twinOf("DAT_DPO", "ID_DPO", deposit), depositTwin);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DPO"))), 1);
        const QString edited = ledgerRow(bankDebit(entryOf(id)));
        // Makes sure that the edit changed the ledger text; otherwise the two checks below would
        // also pass on a row left as it was.
        EXPECT_NE(edited, expected);
        EXPECT_EQ(ledger("CBN_LBN", bank, deposit), edited);
        EXPECT_EQ(ledger(mirror("CBN_LBN"), bankTwin, depositTwin), edited);

        DeleteSupplierReturn(db(), id);
        for (const char* table : {"DAT_DPO", "CBN_LBN"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0);
        }
    }
}

TEST_F(SupplierReturnTest, SwitchingACheckReturnToCashTakesItsDepositAwayInBothBooks) {
    const int fdcId = invoice(1, 2, Money::parse("1180"));
    const int id = save(fdcId, {.paymentType = 4});
    const int deposit = systemDeposit(entryOf(id));
    // These must hold before the switch, or the zero counts after it would prove nothing.
    ASSERT_GT(deposit, 0);
    ASSERT_GT(twinOf("DAT_DPO", "ID_DPO", deposit), 0);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 1);

    // The same return now pays into general cash, so neither book may keep a deposit or a bank row
    // for it.
    save(fdcId, {.paymentType = 2}, id);
    for (const char* table : {"DAT_DPO", "CBN_LBN"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0);
    }

    save(fdcId, {.paymentType = 4}, id);
    EXPECT_GT(systemDeposit(entryOf(id)), 0) << "a new one when paid by check again";
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBN_LBN"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 1);
}

TEST_F(SupplierReturnTest, ADepositNumberedAsTheReturnIsLeftAlone) {
    // A deposit of the bank with the return's key, and one in the mirror
    // with the return twin's key, with their ledger rows: the return's
    // saves and delete go by its own deposit, never by its key.
    const int fdcId = invoice(1, 2, Money::parse("1180"));
    // Saved first as paid in cash, so that it has no deposit of its own and its number is still
    // free in the deposit table for the row added below.
    const int id = save(fdcId, {.paymentType = 2});
    const int twin = twinOf("DAT_DVP", "ID_DVP", id);
    ASSERT_GT(twin, 0);
    // Writes a deposit and its ledger row as if entered apart from any return: no journal entry is
    // named, and the ledger row points to the deposit through COD_DOC.
    const auto addDeposit = [](const QString& deposits, const QString& ledger, int key,
                               int account) {
        db().exec(QStringLiteral("INSERT INTO %1 (ID_DPO, COD_CBN, COD_TIP, FCH_DPO, NUM_DPO, "
                                 "MNT_DPO, CCT_DPO) VALUES (?, ?, 2, '2026-03-05', 77, 500, "
                                 "'Efectivo')")
                      .arg(deposits),
                  {key, account});
        db().exec(QStringLiteral("INSERT INTO %1 (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, "
                                 "DR_LBN, CR_LBN, DSC_LBN) VALUES (?, '2026-03-05', 2, ?, 77, 0, "
                                 "500, 'Registo de Depositos: Efectivo')")
                      .arg(ledger),
                  {account, key});
    };
    addDeposit("DAT_DPO", "CBN_LBN", id, bank);
    addDeposit(mirror("DAT_DPO"), mirror("CBN_LBN"), twin, bankTwin);
    // A snapshot of both books: the full deposit tables, and the ledger rows of type 2 under the
    // two borrowed keys. The deposit tables are read whole, so it can match only while the return
    // has no deposit of its own.
    const auto bankRows = [&] {
        return tallora::testing::WholeRows("DAT_DPO", "1") + "|" +
               value("SELECT GROUP_CONCAT(CONCAT_WS(' ', COD_CBN, FCH_LBN, COD_REF, CR_LBN, "
                     "DSC_LBN)) FROM CBN_LBN WHERE COD_TIP = 2 AND COD_DOC = ?",
                     {id})
                   .toString() +
               "|" + tallora::testing::WholeRows(mirror("DAT_DPO"), "1") + "|" +
               value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' ', COD_CBN, FCH_LBN, "
                                    "COD_REF, CR_LBN, DSC_LBN)) FROM %1 WHERE COD_TIP = 2 AND "
                                    "COD_DOC = ?")
                         .arg(mirror("CBN_LBN")),
                     {twin})
                   .toString();
    };
    const QString before = bankRows();
    // With no ledger rows the snapshots would still be equal. This text occurs only in the ledger
    // rows, so finding it shows that they were read.
    ASSERT_TRUE(before.contains("Registo de Depositos: Efectivo"));

    // The bank ledger now goes through 2, 1, 2 and 1 rows in each book as the return's deposit
    // comes and goes. The last switch to check gives the delete a deposit to remove as well.
    save(fdcId, {.paymentType = 4}, id);
    const int deposit = systemDeposit(entryOf(id));
    ASSERT_GT(deposit, 0);
    EXPECT_NE(deposit, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBN_LBN"), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 2);
    save(fdcId, {.paymentType = 2}, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBN_LBN"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 1);
    save(fdcId, {.paymentType = 4}, id);
    DeleteSupplierReturn(db(), id);

    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DPO"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DPO"))), 1);
    EXPECT_EQ(bankRows(), before);
}

TEST_F(SupplierReturnTest, ReturnedUnitsLeaveStockWithTheirValueInBothDatabases) {
    // 10 in stock at 8.00, then an entry of 10 for 100.00 of which 5 go back.
    stockEntry(2, QDate(2026, 3, 1), 10, 8);
    stockEntry(3, InvoiceDay, 10, 10);
    // The last argument ties the invoice to stock entry 3, the one of 10 units at 10.00 that the
    // goods go back from.
    const int fdcId = invoice(2, 0, Money::parse("1180"), 3);
    const int id = save(fdcId, {.subtotal = Money::parse("50"), .tax = {}, .products = {{5, 5}}});
    // 20 units worth 180 average 9.00. Five leave at the 10.00 of their entry, so 130 remain over
    // 15 units, about 8.67. Taken out at the average instead, the cost would have stayed at 9.00.
    EXPECT_NEAR(averageCost("DAT_ATR", 5), 130.0 / 15, 0.0001);
    // The article numbered 5 here is number 50 in the mirror.
    EXPECT_NEAR(averageCost(mirror("DAT_ATR"), 50), 130.0 / 15, 0.0001);
    EXPECT_EQ(moves("ATR_EXT", 5), 1);
    EXPECT_EQ(moves(mirror("ATR_EXT"), 50), 1);

    // Saved again: its moves are replaced, not added.
    save(fdcId, {.subtotal = Money::parse("50"), .tax = {}, .products = {{5, 5}}}, id);
    EXPECT_EQ(moves("ATR_EXT", 5), 1);
    EXPECT_EQ(moves(mirror("ATR_EXT"), 50), 1);

    DeleteSupplierReturn(db(), id);
    EXPECT_EQ(moves("ATR_EXT", 5), 0);
    EXPECT_EQ(moves(mirror("ATR_EXT"), 50), 0);
    // With the moves gone the cost is worked out over both entries again: 180 over 20 units.
    EXPECT_NEAR(averageCost("DAT_ATR", 5), 9.0, 0.0001);
    EXPECT_NEAR(averageCost(mirror("DAT_ATR"), 50), 9.0, 0.0001);
}

TEST_F(SupplierReturnTest, InvoiceWithoutStockEntryMovesNoStock) {
    const int fdcId = invoice(2, 0, Money::parse("1180"));
    // The product line is given all the same, so it is the missing stock entry that keeps the
    // units from moving.
    save(fdcId, {.products = {{5, 3}}});
    EXPECT_EQ(moves("ATR_EXT", 5), 0);
    EXPECT_EQ(moves(mirror("ATR_EXT"), 50), 0);
}

TEST_F(SupplierReturnTest, ChecksRunInTheWindowsOrder) {
    data::Dataset dvp(db());
    dvp.openTable("DAT_DVP");
    // Starts a valid new row for each case. It is never posted: the cancel at the end of the loop
    // drops it along with whatever the case spoiled.
    const auto fill = [&] {
        dvp.append();
        dvp.setValue("NFAC_DVP", 12);
        dvp.setValue("NCF_DVP", QStringLiteral("B040000000000000077"));
        dvp.setValue("NCF2_DVP", QStringLiteral("B010000000000000012"));
        dvp.setValue("STOT_DVP", Money::parse("100"));
        dvp.setValue("IMP_DVP", Money::parse("18"));
        dvp.setValue("TOT_DVP", Money::parse("118"));
    };
    // Agrees with the row from `fill`: the accounts total equals its 118, so this form passes
    // unless a case spoils it.
    const ReturnShown good{.supplierName = "Pinturas del Cibao",
                           .paymentTypeText = "Caja Chica",
                           .originText = "Local",
                           .currencyText = "Peso",
                           .accountLines = 2,
                           .accountsTotal = Money::parse("118")};
    struct Case {
        std::function<void(ReturnShown&)> spoil;
        const char* message;
    };
    // Most cases spoil two things at once, and the message expected is that of the earlier check,
    // which pins the order. The last case spoils nothing and expects an empty message.
    const Case cases[] = {
        {[](ReturnShown& s) {
             // A name of blanks counts as missing, and it is reported ahead of the missing account
             // lines.
             s.supplierName = " ";
             s.accountLines = 0;
         },
         "Tiene que especificar el Nombre del Proveedor"},
        {[&](ReturnShown&) {
             dvp.setValue("NFAC_DVP", 0);
             dvp.setValue("STOT_DVP", Money());
         },
         "Tiene que especificar el Numero de Factura"},
        {[&](ReturnShown&) { dvp.setValue("NCF_DVP", QStringLiteral("B04 000000000000077")); },
         "Tiene que introducir el Numero de Comprobante Fiscal"},
        {[&](ReturnShown&) { dvp.setValue("NCF2_DVP", QStringLiteral("B01")); },
         "Tiene que introducir el Numero de Comprobante Fiscal"},
        {[&](ReturnShown& s) {
             s.paymentTypeText.clear();
             dvp.setValue("STOT_DVP", Money());
         },
         "Tiene que especificar la Forma en que le Pagaron la Devolucion"},
        {[&](ReturnShown& s) {
             // The subtotal is reported before the origin, just as the case above puts the payment
             // type before the subtotal.
             dvp.setValue("STOT_DVP", Money());
             s.originText.clear();
         },
         "Tiene que introducir el Sub-Total"},
        {[&](ReturnShown& s) {
             // A negative tax is refused, ahead of the missing currency.
             dvp.setValue("IMP_DVP", Money::parse("-1"));
             s.currencyText.clear();
         },
         "Tiene que introducir el ITBIS"},
        {[](ReturnShown& s) {
             s.originText.clear();
             s.currencyText.clear();
         },
         "Tiene que especificar el Origen"},
        {[](ReturnShown& s) {
             s.currencyText.clear();
             s.accountLines = 0;
         },
         "Tiene que especificar la Moneda"},
        {[](ReturnShown& s) {
             // Here the totals differ too, 0 against 118, but the lack of lines is reported first.
             s.accountLines = 0;
             s.accountsTotal = Money();
         },
         "Tiene que especificar las Cuentas a Registrar"},
        {[](ReturnShown& s) { s.accountsTotal = Money::parse("172"); },
         "El total a acreditar y debitar es diferente al total,\n\rde la Factura de Gastos"},
        {[](ReturnShown&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fill();
        // A copy, so that what one case spoils does not reach the next.
        ReturnShown shown = good;
        c.spoil(shown);
        EXPECT_EQ(ReturnRefusal(dvp, shown), QString::fromUtf8(c.message));
        dvp.cancel();
    }
}

TEST_F(SupplierReturnTest, GeneratedAccountLinesReplaceTheWorkingSetOnly) {
    // An old line of 500 sits under the working key -7 and another line under key 7, the same
    // number without the sign. Only the first may be replaced.
    db().exec("INSERT INTO DVP_CTA (COD_DVP, COD_CTC, VAL_CTC) VALUES (-7, ?, 500), (7, ?, 9)",
              {expense, expense});
    RebuildReturnAccountLines(db(), -7,
                              {.paymentType = 3,
                               .origin = 2,
                               .terms = 2,
                               .total = Money::parse("118"),
                               .tax = Money::parse("18")});
    // The total of 118 is split into 100 for the discounts account and 18 for the tax, and the old
    // 500 is gone. Ordering by value keeps the text the same on each run.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', ROUND(VAL_CTC, 2)) ORDER BY VAL_CTC "
                    "DESC) FROM DVP_CTA WHERE COD_DVP = -7")
                  .toString(),
              QStringLiteral("%1:100.00,%2:18.00").arg(discounts).arg(itbisPaid));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DVP_CTA WHERE COD_DVP = 7"), 1);
    // A positive key belongs to a saved return, whose lines change only through a save, so
    // generating lines straight onto it is refused.
    EXPECT_THROW(RebuildReturnAccountLines(db(), 7, {}), data::DataError);
}

} // namespace

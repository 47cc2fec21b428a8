// Collections and their documents: the choice forms, the collection receipt
// and its save (applications by kind, oldest first, 'PG' once nothing is
// owed, discount and currency), the bound read in the transaction, the
// collection list's edit (undo and recompute on the same entry) and delete,
// each in both databases.

#include "data/Command.h"
#include "data/Transaction.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_MCXC.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/CollectionPosting.h"
#include "receivables/CollectionReceipt.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/tests/ReceivableFixture.h"
#include "services/debts/CustomerDebt.h"
#include "testing/CentsCheck.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"
#include "testing/Sessions.h"
#include "testing/UnsetAccounts.h"

#include <QDir>
#include <QPointer>
#include <iostream>
#include <map>
#include <random>

using namespace tallora;
using namespace tallora::receivables;
using namespace receivable_testing;

namespace {

const QString PrintQuestion = QStringLiteral("Desea imprimir este Recibo de Ingreso?");

// A collection saved as the collection receipt saves it (kind 2: an income
// receipt paying a cash invoice, as its editor saves it), on the connection
// given: one unit of work, the bound read again in it.
struct Collection {
    // 1 is an advance on an order, 2 a cash invoice, 3 one credit invoice, 4 a payment on account
    // of a customer, 5 an opening balance. For an edit it must equal the stored receipt's kind,
    // since SaveCollection picks its path from it but does not rewrite TIP_REC.
    int kind = 3;
    // The key the kind refers to: the order, the invoice, the customer for kind 4, or the opening
    // balance.
    int doc = 0;
    int customer = 0;
    // The amounts are borrowed text. A caller that builds them at run time must keep the buffer
    // alive until SaveCollection returns.
    const char* amount = "0";
    const char* discount = "0";
    int currency = 0;             // the receipt's
    int debtCurrency = 0;         // the invoices' (kind 4)
    int edit = 0;                 // the receipt edited, 0 for a new one
    const char* credit = nullptr; // "Credito Cliente" used, when any
};

// Fills a DAT_REC row of its own dataset first, then runs the program's posting steps in one
// transaction and returns the receipt's key. A refusal comes out as the exception the posting code
// threw, so callers can check its message and that nothing changed.
int SaveCollection(data::Connection& session, const Collection& c) {
    data::Dataset rec(session);
    rec.openTable("DAT_REC");
    if (c.edit) {
        rec.locate("ID_REC", c.edit);
        rec.edit();
    } else {
        rec.append();
        rec.setValue("TIP_REC", c.kind);
        rec.setValue("COD_DOC", c.doc);
        rec.setValue("FCH_REC", QDate(2026, 3, 1));
        rec.setValue("COD_CLT", c.customer);
        rec.setValue("TDC_REC", 58.0);
        // The conversions the tests expect use this rate and not TDC_REC: US$ 10.00 becomes
        // 584.74, where 58.0 would give 580.00.
        rec.setValue("TDC2_REC", 58.4737);
        rec.setValue("CCT_REC", QStringLiteral("Abono"));
        for (const char* zero : {"COD_VND", "COD_TIMP", "PCHQ_REC", "PTAR_REC", "PACH_REC",
                                 "PCCLT_REC", "COD_EDM", "COD_DRO", "IDC_DOC"})
            rec.setValue(QString::fromLatin1(zero), 0);
        rec.setValue("PEFE_REC", 1);
        rec.setValue("SIS_REC", 1);
    }
    // These columns are rewritten on an edit as well. An edit that leaves the defaults thus sets
    // the discount to zero and drops any credit the receipt used.
    rec.setValue("COD_MND", c.currency);
    rec.setValue("MNT_REC", Money::parse(QString::fromLatin1(c.amount)));
    rec.setValue("MNT_RPD", Money::parse(QString::fromLatin1(c.discount)));
    rec.setValue("PCCLT_REC", c.credit ? 1 : 0);
    rec.setValue("CCLT_REC", c.credit ? Money::parse(QString::fromLatin1(c.credit)) : Money());
    return data::Transaction::retrying(session, [&] {
        // Read before rec.post(), which ends the insert or edit; the steps that follow the post
        // still need to know which of the two it was.
        const data::DatasetState state = rec.state();
        // The order matters: the check reads the rest under lock, the entry puts its key into the
        // row, the post then yields the receipt's key, and the invoice's state and the twins need
        // that key. `rest` is carried over from the check instead of being read again after the
        // row is in.
        if (c.kind <= 2) {
            const Money rest = CheckIncomeReceipt(session, rec);
            PostIncomeReceiptEntry(session, rec);
            rec.post();
            const int id = rec.field("ID_REC").asInt();
            PostIncomeReceipt(session, rec, id, state, rest);
            MirrorIncomeReceipt(session, rec, id, state);
            return id;
        }
        // The plan made by the check decides what is applied to which receivable. The entry and
        // the applications both work from that one plan, so they cannot disagree about the
        // amounts.
        const CollectionPlan plan = CheckCollection(session, rec, c.debtCurrency);
        PostCollectionEntry(session, rec, plan);
        rec.post();
        const int id = rec.field("ID_REC").asInt();
        PostCollection(session, rec, id, plan);
        MirrorCollection(session, rec, id, state);
        return id;
    });
}

class CollectionTest : public ReceivableDocumentTest {
protected:
    // These are the two layouts ReceiptReport chooses between, without and with a discount; the
    // tests that open a preview need them installed.
    static void SetUpTestSuite() { tallora::testing::InstallReports({"rptREC", "rptREC12"}); }

    // The data module's own DAT_REC, which the collection receipt form edits. Setting a value here
    // stands for typing it into the open form.
    data::Dataset& rec() { return *p.data->DAT_REC; }

    // A credit invoice of `customer` in 'PC' with its receivable and the
    // invoice save's advance row, each with its twin.
    int creditInvoice(const char* total, const char* date, int currency = 0, int customer = 0) {
        // COD_CND 2 makes it a credit invoice; the cash invoices in these tests have 1. A customer
        // of 0 means ana.
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, EST_FAC) "
                  "VALUES (?, ?, 2, ?, ?, 'PC')",
                  {QString::fromLatin1(date), customer ? customer : ana, currency,
                   QString::fromLatin1(total)});
        // The highest key is the row just inserted, as nothing else writes to the database at this
        // point.
        const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        const int twin =
            tallora::testing::AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC, TOT_FAC, COD_MND",
                                      {QStringLiteral("PC"), QString::fromLatin1(total), currency});
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                  {id, QString::fromLatin1(total)});
        const int cxc = value("SELECT MAX(ID_CXC) FROM FAC_CXC").toInt();
        // The receivable's twin has to name the invoice's twin, not the invoice, because keys
        // differ between the databases.
        tallora::testing::AddTwin("FAC_CXC", "ID_CXC", cxc, "MNT_CXC, COD_FAC",
                                  {QString::fromLatin1(total), twin});
        // Its amount of 0 leaves the balance alone and its COD_DRO of -1 is no real entry. It gets
        // no twin, which is why checks on applications restrict themselves to COD_DRO > 0.
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) VALUES (?, -1, 0)", {cxc});
        return id;
    }
    // An opening balance of ana, with its twin; returns its key in the main database.
    int opening(const char* amount) {
        db().exec("INSERT INTO CLT_BIC (COD_CLT, FCH_BIC, VAL_BIC) VALUES (?, '2026-01-01', ?)",
                  {ana, QString::fromLatin1(amount)});
        const int id = value("SELECT MAX(ID_BIC) FROM CLT_BIC").toInt();
        tallora::testing::AddTwin("CLT_BIC", "ID_BIC", id, "VAL_BIC",
                                  {QString::fromLatin1(amount)});
        return id;
    }
    // One "state balance" pair per invoice that has a receivable, in key order, such as "PG 0.00,
    // PC 200.00". The balance comes from the program's own SQL expression, so a wrong expression
    // shows up here as well as a wrong application.
    QString balances() {
        return value("SELECT GROUP_CONCAT(CONCAT(F.EST_FAC, ' ', ROUND(" + ReceivableBalance().sql +
                     ", 2)) ORDER BY F.ID_FAC SEPARATOR ', ') FROM DAT_FAC F JOIN FAC_CXC ON "
                     "FAC_CXC.COD_FAC = F.ID_FAC")
            .toString();
    }
    // A twin's IDC_DOC holds the key of the row it copies, so ordering by it lines the states up
    // with those of balances().
    QString twinStates() {
        return value(QStringLiteral("SELECT GROUP_CONCAT(EST_FAC ORDER BY IDC_DOC SEPARATOR ', ') "
                                    "FROM %1")
                         .arg(mirror("DAT_FAC")))
            .toString();
    }

    // The receipt of a collection of `kind` on the row whose `field` is
    // `key`, for `amount`.
    TfrmGen_CRec* startCollection(int kind, const char* field, int key, const char* amount) {
        // Goes the user's way: the chooser, then the choice form for the kind, then the row. Any
        // kind other than 3 or 4 opens the opening balances. Returns null when the choice form did
        // not open, so callers assert on the result before using it.
        TfrmGen_CXC* chooser = p->CuentasporCobrar1Click();
        EXPECT_NE(chooser, nullptr);
        CollectionChoice* choice = kind == 3   ? chooser->cmdPagoClick()
                                   : kind == 4 ? chooser->cmdAbonoClick()
                                               : chooser->cmdAbnBalanceIniClick();
        Settle();
        if (!choice)
            return nullptr;
        EXPECT_TRUE(choice->list().locate(QString::fromLatin1(field), key));
        // Replaces the amount the form proposes, so a test can collect part of what is owed.
        choice->CXC_ABN().setValue("MNT_ABN", Money::parse(QString::fromLatin1(amount)));
        return choice->cmdAceptarClick();
    }
    // Finishes an open collection receipt paid in cash and answers No to the print question. The
    // expected dialog is registered before the click because the question comes up during it. The
    // key returned is the highest one, so this suits new receipts, not edits.
    int save(TfrmGen_CRec* receipt, const char* discount = "0") {
        rec().setValue("MNT_RPD", Money::parse(QString::fromLatin1(discount)));
        receipt->chxEfectivo->click();
        dialogs.expectConfirm(PrintQuestion, false);
        receipt->cmdAceptarClick();
        dialogs.verify();
        Settle();
        return value("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    }
    int entryOf(int receipt) {
        return value("SELECT COD_DRO FROM DAT_REC WHERE ID_REC = ?", {receipt}).toInt();
    }
    // The amounts applied, in the order of the receivables. Both the entry's key and the receipt's
    // key must match, so an application that names just one of them is missing from the text and
    // fails the comparison.
    QString applications(int receipt) {
        return value("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 2) ORDER BY COD_CXC SEPARATOR ' ') FROM "
                     "CXC_ABN WHERE COD_DRO = ? AND COD_DOC = ?",
                     {entryOf(receipt), receipt})
            .toString();
    }
};

TEST_F(CollectionTest, CollectionsApplyByKindAndPayWhatTheyCover) {
    // Amount plus discount is what gets applied. On account, 1000.00 over 300, 500 and 400 covers
    // the first two and leaves 200.00 of the third; 900.00 with a discount of 100.00 covers 600
    // and takes 400.00 of 700, leaving 300.00. Each line in `lines` reads account:debit:credit,
    // and the discount is a debit of its own to 4301, so 900.00 and 100.00 balance the credit of
    // 1000.00.
    struct Case {
        const char* name;
        int kind;
        std::vector<const char*> invoices; // totals, oldest first
        const char *amount, *discount;
        const char* applied;
        const char* after;
        const char* lines; // credits, then debits
    } cases[] = {
        {"on account, oldest first",
         4,
         {"300", "500", "400"},
         "1000",
         "0",
         "300.00 500.00 200.00",
         "PG 0.00, PG 0.00, PC 200.00",
         "1201:0.00:1000.00 1101:1000.00:0.00"},
        {"on account of everything",
         4,
         {"300", "500"},
         "800",
         "0",
         "300.00 500.00",
         "PG 0.00, PG 0.00",
         "1201:0.00:800.00 1101:800.00:0.00"},
        {"on account with a discount",
         4,
         {"600", "700"},
         "900",
         "100",
         "600.00 400.00",
         "PG 0.00, PC 300.00",
         "1201:0.00:1000.00 1101:900.00:0.00 4301:100.00:0.00"},
        {"an invoice with a discount",
         3,
         {"500"},
         "400",
         "100",
         "500.00",
         "PG 0.00",
         "1201:0.00:500.00 1101:400.00:0.00 4301:100.00:0.00"},
        {"an invoice in part",
         3,
         {"500"},
         "400",
         "0",
         "400.00",
         "PC 100.00",
         "1201:0.00:400.00 1101:400.00:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // balances() and twinStates() read whole tables, so each case has to start with none of
        // the previous one's documents in either database.
        tallora::testing::TestInstallation::get().clearTables(DocumentTables);
        for (const QString& table : DocumentTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(tallora::testing::MirrorTable(table)));
        int day = 1;
        int first = 0;
        for (const char* total : c.invoices) {
            // The date rises by one day per invoice, which makes the list order the order of age.
            // The temporary text lives until the call returns, and that is as long as
            // creditInvoice uses it.
            const int id = creditInvoice(total, QStringLiteral("2026-02-%1")
                                                    .arg(day++, 2, 10, QLatin1Char('0'))
                                                    .toLatin1()
                                                    .constData());
            if (!first)
                first = id;
        }
        // On account the row chosen is the customer's; for a single invoice it is the first one
        // inserted.
        TfrmGen_CRec* receipt = c.kind == 4 ? startCollection(4, "COD_CLT", ana, c.amount)
                                            : startCollection(3, "ID_FAC", first, c.amount);
        ASSERT_NE(receipt, nullptr);
        const int id = save(receipt, c.discount);
        EXPECT_EQ(applications(id), QString::fromLatin1(c.applied));
        EXPECT_EQ(balances(), QString::fromLatin1(c.after));
        EXPECT_EQ(entryLines(entryOf(id)), QString::fromLatin1(c.lines));
        // The entry's tag names the customer, not the receipt, so two collections from one
        // customer share a tag and are told apart by the entry's key.
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entryOf(id)}).toString(),
                  QStringLiteral("[CXC][ABN][%1]").arg(ana));
        // The twins: the states, and applications naming the receipt's twin.
        QStringList states;
        // The first two characters of each pair are the invoice's state, which its twin must
        // repeat.
        for (const QString& s : balances().split(QStringLiteral(", ")))
            states << s.left(2);
        EXPECT_EQ(twinStates(), states.join(QStringLiteral(", ")));
        const int twin = twinOf("DAT_REC", "ID_REC", id);
        ASSERT_GT(twin, 0);
        // The receipts stand on the saved one, as stored: its twin's key too.
        EXPECT_EQ(rec().field("ID_REC").asInt(), id);
        EXPECT_EQ(rec().field("IDC_DOC").asInt(), twin);
        EXPECT_EQ(rec().field("COD_DRO").asInt(), entryOf(id));
        // In the mirror the applications are looked up by the receipt twin's key; had the main
        // database's key been copied, the text would not match.
        EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 2) ORDER BY COD_CXC "
                                       "SEPARATOR ' ') FROM %1 WHERE COD_DOC = ?")
                            .arg(mirror("CXC_ABN")),
                        {twin})
                      .toString(),
                  QString::fromLatin1(c.applied));
        Settle();
    }
}

// "Si" to the print question after a collection's save, and "&Imprimir" of
// the collection list: once the receipt's form (or the list) is gone, the
// receipt's preview is open.
TEST_F(CollectionTest, EachPrintShowsTheReceiptOnceItsFormIsGone) {
    // The first round answers Yes to the question after the save. The second answers No and prints
    // from the list, so that exactly one of the two ways opens the preview.
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        const int invoice = creditInvoice("1160", "2026-03-01");
        TfrmGen_CRec* receipt = startCollection(3, "ID_FAC", invoice, "1160");
        ASSERT_NE(receipt, nullptr);
        // QPointer turns null by itself when the widget is destroyed, which lets the test see that
        // the form is gone without touching a dangling pointer.
        QPointer<QWidget> asker(receipt);
        rec().setValue("MNT_RPD", Money());
        receipt->chxEfectivo->click();
        dialogs.expectConfirm(PrintQuestion, !fromList);
        receipt->cmdAceptarClick();
        dialogs.verify();
        Settle();
        EXPECT_TRUE(asker.isNull()) << "the receipt's form closes";
        // From here on the window to wait for is the list, not the receipt's form.
        if (fromList)
            asker = tallora::testing::PrintedFromTheLastRow(p->CuentasporCobrar2Click());
        tallora::testing::ExpectOnePreviewOnceGone(asker, QStringLiteral("1,160.00"));
    }
}

TEST_F(CollectionTest, WhatIsOwedBoundsTheCollectionInItsCurrency) {
    const int invoice = creditInvoice("500", "2026-02-01");
    // A discount above the balance is refused, nothing written.
    TfrmGen_CRec* receipt = startCollection(3, "ID_FAC", invoice, "450");
    ASSERT_NE(receipt, nullptr);
    // 450.00 + 50.01 is 500.01, one cent over the invoice's 500.00. It is the sum that is bounded,
    // as the amount alone would pass.
    rec().setValue("MNT_RPD", Money::parse("50.01"));
    receipt->chxEfectivo->click();
    dialogs.expectError("Tiene que especificar el Monto mayor a 0.00 y Menor al Total adeudado");
    receipt->cmdAceptarClick();
    dialogs.verify();
    // The row stays in edit after a refusal, so the user can correct the amount in the same form.
    EXPECT_TRUE(rec().isEditing());
    EXPECT_EQ(value("SELECT COUNT(*) FROM CXC_ABN WHERE COD_DRO > 0").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 0);
    // US$ 10.00 at 58.4737 pays 584.74 of local invoices.
    creditInvoice("300", "2026-02-02");
    rec().setValue("MNT_RPD", Money());
    rec().setValue("COD_MND", 1);
    receipt->close();
    Settle();
    // The two invoices now owe 500.00 + 300.00, so 800 is accepted by the choice form before the
    // currency and the amount are changed on the receipt.
    TfrmGen_CRec* dollars = startCollection(4, "COD_CLT", ana, "800");
    ASSERT_NE(dollars, nullptr);
    rec().setValue("COD_MND", 1);
    rec().setValue("MNT_REC", Money::parse("10"));
    const int id = save(dollars);
    // 584.74 pays the older invoice's 500.00 and puts the other 84.74 on the second, leaving
    // 300.00 - 84.74 = 215.26. The entry below is in local currency for the same 584.74.
    EXPECT_EQ(applications(id), QStringLiteral("500.00 84.74"));
    EXPECT_EQ(balances(), QStringLiteral("PG 0.00, PC 215.26"));
    EXPECT_EQ(entryLines(entryOf(id)), QStringLiteral("1201:0.00:584.74 1101:584.74:0.00"));
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money::parse("215.26")); // 10 × 58.4737 to the cent
}

// Balances with fractions of a cent (an invoice total of four decimals, or
// what a credit note once applied unrounded) are collected in cents: the
// choice proposes and bounds the cents owed (on account: each invoice's
// cents added up), and the receipt, its amount in words, its applications
// and its entry are in cents in both databases; an invoice whose cents are
// paid is 'PG'.
TEST_F(CollectionTest, FractionsOfACentAreCollectedInCents) {
    // In the first case 7808.02 - 5316.182 leaves 2491.838, collected as 2491.84. In the second
    // the exact balances add up to the same 2491.838, but each invoice is rounded first, 1500.00
    // and 991.83, so 2491.83 is proposed; rounding the sum would ask for a cent no invoice owes.
    // In the third 500.0051 is collected as 500.01, slightly more than the exact total, and the
    // invoice still counts as paid because its balance rounds to zero.
    const struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<const char*, const char*>> invoices; // total, applied before
        const char* proposed;
        const char* words; // the cents in the amount in words
        const char* applied;
        const char* states;
    } cases[] = {
        {"on account of an invoice a note left owing 2,491.838",
         4,
         {{"7808.02", "5316.182"}},
         "2491.84",
         "CON 84/100",
         "2491.84",
         "PG"},
        {"on account of invoices of four decimals",
         4,
         {{"1500.0046", nullptr}, {"991.8334", nullptr}},
         "2491.83",
         "CON 83/100",
         "1500.00 991.83",
         "PG, PG"},
        {"an invoice of four decimals",
         3,
         {{"500.0051", nullptr}},
         "500.01",
         "CON 1/100",
         "500.01",
         "PG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tallora::testing::TestInstallation::get().clearTables(DocumentTables);
        for (const QString& table : DocumentTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(tallora::testing::MirrorTable(table)));
        int first = 0, day = 1;
        for (const auto& [total, before] : c.invoices) {
            const int id = creditInvoice(total, QStringLiteral("2026-02-%1")
                                                    .arg(day++, 2, 10, QLatin1Char('0'))
                                                    .toLatin1()
                                                    .constData());
            first = first ? first : id;
            // An earlier application with three decimals under entry key 99, a key that marks it
            // so the check for fractions below can pass over it.
            if (before)
                db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) SELECT "
                          "ID_CXC, 3, 99, ? FROM FAC_CXC WHERE COD_FAC = ?",
                          {QString::fromLatin1(before), id});
        }
        TfrmGen_CXC* chooser = p->CuentasporCobrar1Click();
        ASSERT_NE(chooser, nullptr);
        CollectionChoice* choice = c.kind == 4 ? chooser->cmdAbonoClick() : chooser->cmdPagoClick();
        Settle();
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(c.kind == 4 ? choice->list().locate("COD_CLT", ana)
                                : choice->list().locate("ID_FAC", first));
        // The proposal is compared as text with four decimals, so a leftover fraction of a cent
        // fails here.
        EXPECT_EQ(choice->CXC_ABN().field("MNT_ABN").asMoney().toSqlText(),
                  Money::parse(QString::fromLatin1(c.proposed)).toSqlText());
        TfrmGen_CRec* receipt = choice->cmdAceptarClick();
        ASSERT_NE(receipt, nullptr);
        const int id = save(receipt);
        EXPECT_EQ(value("SELECT MNT_REC FROM DAT_REC WHERE ID_REC = ?", {id}).toString(),
                  Money::parse(QString::fromLatin1(c.proposed)).toSqlText());
        EXPECT_TRUE(value("SELECT SUM_REC FROM DAT_REC WHERE ID_REC = ?", {id})
                        .toString()
                        .contains(QString::fromLatin1(c.words)));
        EXPECT_EQ(applications(id), QString::fromLatin1(c.applied));
        QStringList states;
        for (const QString& s : balances().split(QStringLiteral(", ")))
            states << s.left(2);
        EXPECT_EQ(states.join(QStringLiteral(", ")), QString::fromLatin1(c.states));
        EXPECT_EQ(twinStates(), QString::fromLatin1(c.states));
        // Two patterns with one open placeholder for the table name: the first counts in the main
        // database, the second in the mirror. The same three checks then run on each.
        for (const QString& table :
             {QStringLiteral("SELECT COUNT(*) FROM %1"), "SELECT COUNT(*) FROM " + mirror("%1")}) {
            SCOPED_TRACE(table.toStdString());
            const QString in = table;
            EXPECT_EQ(value(in.arg("DRO_CTA") + " WHERE DR_CTA <> ROUND(DR_CTA, 2) OR CR_CTA <> "
                                                "ROUND(CR_CTA, 2)")
                          .toInt(),
                      0);
            // Left out are the rows with COD_DRO -1 that creditInvoice adds and the row under 99,
            // whose fraction is there on purpose.
            EXPECT_EQ(value(in.arg("CXC_ABN") + " WHERE COD_DRO > 0 AND COD_DRO <> 99 AND "
                                                "MNT_ABN <> ROUND(MNT_ABN, 2)")
                          .toInt(),
                      0);
            EXPECT_EQ(value(in.arg("DAT_REC") + " WHERE MNT_REC <> ROUND(MNT_REC, 2)").toInt(), 0);
        }
        Settle();
    }
}

// Each account a receipt or collection posts to, left unset in the
// parameters, refuses its save naming it, and nothing is written: every kind
// through the save itself, a collection also through its receipt window.
TEST_F(CollectionTest, EachUnsetAccountRefusesTheSave) {
    using tallora::testing::ExpectUnsetAccount;
    using tallora::testing::ForEachUnsetParameter;
    // One unpaid document for each kind of receipt. They serve all the cases, which works because
    // a refused save leaves them owing what they did.
    const int invoice = creditInvoice("500", "2026-02-01");
    db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, TOT_FAC, IMP2_FAC, IMP_FAC, "
              "EST_FAC) VALUES ('2026-03-01', ?, 1, 1160, 160, 16, 'PR')",
              {ana});
    const int cash = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    tallora::testing::AddTwin("DAT_FAC", "ID_FAC", cash, "EST_FAC", {QStringLiteral("PR")});
    db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, IMP_ORD, EST_ORD, "
              "EST_AUD) VALUES ('2026-03-01', ?, ?, 1000, 16, 'PR', 'A')",
              {ana, ana});
    const int order = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
    tallora::testing::AddTwin("DAT_ORD", "ID_ORD", order, "TOT_ORD", {QStringLiteral("1000")});
    const int balance = opening("300");
    // The columns are the accounts that kind really posts to. CCG_CTC is in each list; the
    // collections add CXC_CTC, the advance CCLT_CTC, and the cash invoice IVD_CTC and IMP_CTC, its
    // total including 160 of ITBIS. RPD_CTC is listed just where there is a discount, since
    // without one its line is not posted and an unset account goes unnoticed.
    const struct Case {
        const char* name;
        Collection collection;
        QStringList columns;
    } cases[] = {
        {"an invoice paid with a discount",
         {.kind = 3, .doc = invoice, .customer = ana, .amount = "400", .discount = "100"},
         {"CCG_CTC", "CXC_CTC", "RPD_CTC"}},
        {"on account",
         {.kind = 4, .doc = ana, .customer = ana, .amount = "200"},
         {"CCG_CTC", "CXC_CTC"}},
        {"an opening balance",
         {.kind = 5, .doc = balance, .customer = ana, .amount = "100"},
         {"CCG_CTC", "CXC_CTC"}},
        {"an advance",
         {.kind = 1, .doc = order, .customer = ana, .amount = "200"},
         {"CCG_CTC", "CCLT_CTC"}},
        {"a cash invoice",
         {.kind = 2, .doc = cash, .customer = ana, .amount = "1160"},
         {"CCG_CTC", "IVD_CTC", "IMP_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForEachUnsetParameter(c.columns, DocumentTables, [&](const QString& message) {
            ExpectUnsetAccount([&] { SaveCollection(db(), c.collection); }, message);
        });
    }
    // The same refusals through the form, with the discount entered so that RPD_CTC is needed too.
    TfrmGen_CRec* receipt = startCollection(3, "ID_FAC", invoice, "400");
    ASSERT_NE(receipt, nullptr);
    rec().setValue("MNT_RPD", Money::parse("100"));
    receipt->chxEfectivo->click();
    ForEachUnsetParameter({"CCG_CTC", "CXC_CTC", "RPD_CTC"}, DocumentTables,
                          [&](const QString& message) {
                              ExpectUnsetAccount([&] { receipt->cmdAceptarClick(); }, message);
                              // The receipt must still be in edit, both for the user's sake and
                              // because the next round clicks the button of this same form.
                              EXPECT_TRUE(rec().isEditing());
                          });
    receipt->close();
    Settle();
}

TEST_F(CollectionTest, AnOpeningBalanceIsPaidByItsReceiptAlone) {
    const int bic = opening("1000");
    TfrmGen_CRec* receipt = startCollection(5, "ID_BIC", bic, "400");
    ASSERT_NE(receipt, nullptr);
    const int id = save(receipt);
    // An opening balance has no receivable row to apply to. The receipt itself lowers it, by its
    // amount plus discount, so 1000.00 less 400.00 leaves 600.00 without any CXC_ABN row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CXC_ABN").toInt(), 0);
    EXPECT_EQ(entryLines(entryOf(id)), QStringLiteral("1201:0.00:400.00 1101:400.00:0.00"));
    EXPECT_EQ(OpeningBalanceOwed(db(), bic), Money::parse("600"));
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money::parse("600"));
    // Deleted, it is owed again, with no trace in either database.
    TfrmMan_CXC* list = p->CuentasporCobrar2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate("ID_REC", id));
    dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(OpeningBalanceOwed(db(), bic), Money::parse("1000"));
    // The receipt, its entry and the entry's lines must be gone from both databases, not merely
    // cancelled.
    for (const char* table : {"DAT_REC", "DAT_DRO", "DRO_CTA"}) {
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))).toInt(), 0)
            << table;
    }
}

TEST_F(CollectionTest, AnEditUndoesAndRecomputesOnTheSameEntryAndADeletePutsAllBack) {
    creditInvoice("300", "2026-02-01");
    creditInvoice("500", "2026-02-02");
    creditInvoice("400", "2026-02-03");
    const int id = save(startCollection(4, "COD_CLT", ana, "1000"));
    const int entry = entryOf(id);
    // A snapshot to compare with after the cancelled and the failed edit.
    const QString before = everything();
    TfrmMan_CXC* list = p->CuentasporCobrar2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate("ID_REC", id));

    // Cancelled: nothing changes.
    TfrmMan_RecC* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    // The most this receipt may become: the 200.00 still owed plus the 1000.00 it already applied,
    // which an edit gives back before applying anew.
    EXPECT_EQ(edit->MNT_MAX, Money::parse("1200"));
    list->dataset().setValue("MNT_REC", Money::parse("350"));
    edit->close();
    Settle();
    EXPECT_EQ(everything(), before);

    // A failure part way (the applications' twins refused) leaves both databases as they were.
    edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    list->dataset().setValue("MNT_REC", Money::parse("350"));
    {
        // Writes to the mirror's applications are refused until the end of this block. By then the
        // save has already done part of its work, so the comparison below shows whether that part
        // was rolled back in the main database as well.
        tallora::testing::RefusedWrite refused(mirror("CXC_ABN"), "INSERT");
        EXPECT_ANY_THROW(edit->cmdAceptarClick());
        Settle();
    }
    EXPECT_EQ(everything(), before);
    // The row is still in edit, so the save further down goes through the same form with the same
    // 350.00.
    EXPECT_TRUE(list->dataset().isEditing());

    // Saved: the same entry, 300.00 and 50.00 applied, the second invoice owed again.
    dialogs.expectConfirm(PrintQuestion, false);
    edit->cmdAceptarClick();
    dialogs.verify();
    Settle();
    EXPECT_EQ(entryOf(id), entry);
    // Of 350.00 the oldest invoice takes 300.00 and the second 50.00, which leaves the second
    // owing 450.00. The third, partly paid before the edit, owes its full 400.00 again.
    EXPECT_EQ(applications(id), QStringLiteral("300.00 50.00"));
    EXPECT_EQ(balances(), QStringLiteral("PG 0.00, PC 450.00, PC 400.00"));
    EXPECT_EQ(twinStates(), QStringLiteral("PG, PC, PC"));
    EXPECT_EQ(entryLines(entry), QStringLiteral("1201:0.00:350.00 1101:350.00:0.00"));
    // A second entry here would mean the edit had added one instead of rewriting the first.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);

    ASSERT_TRUE(list->dataset().locate("ID_REC", id));
    dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(balances(), QStringLiteral("PC 300.00, PC 500.00, PC 400.00"));
    EXPECT_EQ(twinStates(), QStringLiteral("PC, PC, PC"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO > 0").arg(mirror("CXC_ABN")))
            .toInt(),
        0);
    // 300.00 + 500.00 + 400.00, the debt as it was before the collection.
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money::parse("1200"));
}

TEST_F(CollectionTest, TwoConnectionsCollectingOneInvoiceAtOnceApplyItOnce) {
    const int invoice = creditInvoice("500", "2026-02-01");
    // Both sessions reach the receivable's lock while a third connection
    // holds it; once it lets go, each reads the balance again.
    auto holder = tallora::testing::TestInstallation::get().connect();
    // The lock is taken on a connection of its own, inside a transaction, because a FOR UPDATE
    // lock lasts until its transaction ends. The two sessions therefore queue up behind it instead
    // of running one after the other by chance.
    data::Transaction hold(*holder);
    holder->exec("SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ? FOR UPDATE", {invoice});
    auto collect = [&](data::Connection& session) {
        SaveCollection(session, {.kind = 3, .doc = invoice, .customer = ana, .amount = "500"});
    };
    // One session saves and reports an empty text; the other finds nothing left to collect and is
    // refused. If the balance were read before the lock, both would see 500.00 and together apply
    // 1000.00.
    EXPECT_EQ(tallora::testing::TwoSessionsAtOnce(hold, collect),
              QStringList({QString(), CollectionAmountMessage}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_REC").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    EXPECT_EQ(value("SELECT ROUND(SUM(MNT_ABN), 2) FROM CXC_ABN").toString(),
              QStringLiteral("500.00"));
    EXPECT_EQ(balances(), QStringLiteral("PG 0.00"));
    EXPECT_EQ(twinStates(), QStringLiteral("PG"));
    EXPECT_EQ(value(QStringLiteral("SELECT ROUND(SUM(MNT_ABN), 2) FROM %1").arg(mirror("CXC_ABN")))
                  .toString(),
              QStringLiteral("500.00"));
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money());
}

// Random sequences on two customers, mirror on: credit invoices (local and
// US$), cash invoices, orders with advances and orders invoiced in cash,
// receipts of kind 2, opening balances, collections of kinds 3, 4 and 5 with
// discounts, in either currency, in part from the customer's credit, their
// edits and deletes. After each step both databases must hold the same,
// consistent receivables; TALLORA_SEED runs one seed again.
class CollectionSequenceTest : public CollectionTest {
protected:
    // An invoice with its receivable, as either database holds it. `twin` is the row's IDC_DOC, so
    // in the main database it is the key of the invoice's copy in the mirror.
    struct Receivable {
        int invoice = 0, customer = 0, currency = 0, twin = 0;
        QString state;
        Money total, applied;
        Money balance() const { return total - applied; }
    };

    // Reads the invoices that have a receivable, with the plain sum of their applications. It uses
    // no balance routine of the program, so broken() can hold those routines against it.
    std::vector<Receivable> receivablesIn(bool twins) {
        const QString fac = twins ? mirror("DAT_FAC") : QStringLiteral("DAT_FAC");
        const QString cxc = twins ? mirror("FAC_CXC") : QStringLiteral("FAC_CXC");
        const QString abn = twins ? mirror("CXC_ABN") : QStringLiteral("CXC_ABN");
        data::Command q(db(),
                        QStringLiteral("SELECT F.ID_FAC, F.COD_CLT, F.COD_MND, F.IDC_DOC, "
                                       "F.EST_FAC, C.MNT_CXC, (SELECT COALESCE(SUM(A.MNT_ABN), "
                                       "0) FROM %3 A WHERE A.COD_CXC = C.ID_CXC) FROM %1 F "
                                       "JOIN %2 C ON C.COD_FAC = F.ID_FAC ORDER BY F.ID_FAC")
                            .arg(fac, cxc, abn));
        q.exec();
        std::vector<Receivable> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                            q.value(3).toInt(), q.value(4).toString(),
                            Money::parse(q.value(5).toString()),
                            Money::parse(q.value(6).toString())});
        return rows;
    }

    // Every broken rule, one a line; empty when all hold.
    QString broken() {
        // Collects the faults instead of stopping at the first, since one wrong step often breaks
        // several rules and the set of them points to the cause.
        QStringList out;
        const std::vector<Receivable> mine = receivablesIn(false);
        // Keyed by the mirror's own invoice key, which is what the main row's twin field refers
        // to.
        std::map<int, Receivable> twins;
        for (const Receivable& r : receivablesIn(true))
            twins[r.invoice] = r;
        // What each customer should owe in each currency, added up from the invoices and opening
        // balances below and compared with CustomerDebt near the end.
        std::map<std::pair<int, int>, Money> debts;
        for (const Receivable& r : mine) {
            const QString name = QStringLiteral("invoice %1: ").arg(r.invoice);
            if (r.balance().isNegative())
                out << name + "owes " + r.balance().toSqlText();
            // The program's balance expression must give exactly the total less the applications,
            // with no rounding in between.
            const Money routine =
                Money::parse(value(QStringLiteral("SELECT ") + ReceivableBalance().sql +
                                       QStringLiteral(" FROM FAC_CXC WHERE COD_FAC = ?"),
                                   {r.invoice})
                                 .toString());
            if (routine != r.balance())
                out << name + "balance read " + routine.toSqlText() + ", owed " +
                           r.balance().toSqlText();
            // The state follows the balance in cents: an invoice owing less than half a cent is
            // paid.
            const QString expected = r.balance().roundedToCents() > Money() ? "PC" : "PG";
            if (r.state != expected)
                out << name + r.state + " owing " + r.balance().toSqlText();
            auto twin = twins.find(r.twin);
            if (twin == twins.end())
                out << name + "no twin";
            else if (twin->second.state != r.state || twin->second.total != r.total ||
                     twin->second.applied != r.applied)
                out << name + "twin " + twin->second.state + " " +
                           twin->second.applied.toSqlText() + " against " + r.state + " " +
                           r.applied.toSqlText();
            debts[{r.customer, r.currency}] += r.balance();
        }
        // An opening balance owes its value less the receipts of kind 5 naming it.
        data::Command openings(
            db(), QStringLiteral("SELECT B.ID_BIC, B.COD_CLT, B.VAL_BIC - (SELECT "
                                 "COALESCE(SUM(R.MNT_REC + R.MNT_RPD), 0) FROM DAT_REC R WHERE "
                                 "R.TIP_REC = 5 AND R.COD_DOC = B.ID_BIC) FROM CLT_BIC B"));
        openings.exec();
        while (openings.next()) {
            const int id = openings.value(0).toInt();
            const Money owed = Money::parse(openings.value(2).toString());
            // Reads the debt a second time through the program's function, so a wrong value in the
            // table and a wrong way of reading it are both caught.
            if (owed.isNegative() || OpeningBalanceOwed(db(), id) != owed)
                out << QStringLiteral("opening balance %1 owes %2, read %3")
                           .arg(id)
                           .arg(owed.toSqlText(), OpeningBalanceOwed(db(), id).toSqlText());
            // Opening balances count as debt in currency 0, the one the sequences create them in.
            debts[{openings.value(1).toInt(), 0}] += owed;
        }
        for (int customer : {ana, luis})
            if (const Money credit = AvailableCredit(db(), customer, 0); credit.isNegative())
                out << QStringLiteral("customer %1 has %2 of credit")
                           .arg(customer)
                           .arg(credit.toSqlText());
        for (int customer : {ana, luis})
            for (int currency : {0, 1}) {
                const Money debt = CustomerDebt(db(), customer, currency);
                // A customer without documents in a currency has no entry in the map; operator[]
                // then adds one with a zero amount, which is the debt expected.
                if (debt != debts[{customer, currency}])
                    out << QStringLiteral("customer %1 in %2 owes %3, its invoices %4")
                               .arg(customer)
                               .arg(currency)
                               .arg(debt.toSqlText(), debts[{customer, currency}].toSqlText());
            }
        // A cash invoice is 'PG' exactly when its order's advances and its
        // receipts of kind 2 cover it.
        data::Command cash(
            db(), QStringLiteral("SELECT F.ID_FAC, F.EST_FAC, T.EST_FAC, GREATEST(F.TOT_FAC - "
                                 "(SELECT COALESCE(SUM(A.MNT_REC + A.MNT_RPD), 0) FROM DAT_REC A "
                                 "WHERE A.TIP_REC = 1 AND F.COD_ORD > 0 AND A.COD_DOC = "
                                 "F.COD_ORD), 0) - (SELECT COALESCE(SUM(R.MNT_REC + R.MNT_RPD), "
                                 "0) FROM DAT_REC R WHERE R.TIP_REC = 2 AND R.COD_DOC = F.ID_FAC) "
                                 "FROM DAT_FAC F LEFT JOIN %1 T ON T.ID_FAC = F.IDC_DOC WHERE "
                                 "F.COD_CND = 1")
                      .arg(mirror("DAT_FAC")));
        cash.exec();
        while (cash.next()) {
            const Money rest = Money::parse(cash.value(3).toString());
            const QString state = cash.value(1).toString();
            if (rest.isNegative() || state != (rest > Money() ? "PR" : "PG") ||
                cash.value(2).toString() != state)
                out << QStringLiteral("cash invoice %1: %2 (twin %3) with %4 to receive")
                           .arg(cash.value(0).toInt())
                           .arg(state, cash.value(2).toString(), rest.toSqlText());
        }
        for (const QString& lines : {QStringLiteral("DRO_CTA"), mirror("DRO_CTA")}) {
            // Debits and credits are summed per entry; an entry that differs by a cent or more is
            // named by its key.
            const QString unbalanced =
                value(QStringLiteral("SELECT GROUP_CONCAT(COD_DRO) FROM (SELECT COD_DRO FROM %1 "
                                     "GROUP BY COD_DRO HAVING ROUND(SUM(DR_CTA) - SUM(CR_CTA), 2) "
                                     "<> 0) AS U")
                          .arg(lines))
                    .toString();
            if (!unbalanced.isEmpty())
                out << lines + " unbalanced entries " + unbalanced;
        }
        // The invoices' own advance rows (COD_DRO -1) are fixture rows without twins.
        for (const char* table : {"DAT_REC", "DAT_DRO", "DRO_CTA", "CXC_ABN"}) {
            // Copying errors can leave extra or lost rows that the checks per invoice do not see,
            // so the plain row counts must agree too.
            const QString mine = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ") +
                                 (QByteArray(table) == "CXC_ABN" ? "COD_DRO > 0" : "1");
            const int here = value(mine.arg(QString::fromLatin1(table))).toInt();
            const int there = value(mine.arg(mirror(table))).toInt();
            if (here != there)
                out << QStringLiteral("%1: %2 rows, %3 twins")
                           .arg(QString::fromLatin1(table))
                           .arg(here)
                           .arg(there);
        }
        out << tallora::testing::CheckCents(db()).fractions;
        return out.join(QLatin1Char('\n'));
    }

    // Adds up the applications of all invoices. The difference before and after a save is what
    // that save applied, wherever it put it.
    Money appliedInAll() {
        return Money::parse(value("SELECT COALESCE(SUM(MNT_ABN), 0) FROM CXC_ABN").toString());
    }
};

TEST_F(CollectionSequenceTest, EveryStepLeavesBothDatabasesOwingWhatTheyApplied) {
    std::vector<unsigned> seeds{11, 2026, 777};
    // With TALLORA_SEED set, that seed alone is run, which repeats a failure reported under it.
    if (const QByteArray seed = qgetenv("TALLORA_SEED"); !seed.isEmpty())
        seeds = {seed.toUInt()};
    std::map<QString, int> outcomes; // so the sequences are seen to reach every path
    int checkedRows = 0;
    for (const unsigned seed : seeds) {
        tallora::testing::TestInstallation::get().clearTables(DocumentTables);
        for (const QString& table : DocumentTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(tallora::testing::MirrorTable(table)));
        // The numbers mt19937 yields for a seed are fixed by the C++ standard, and the plain
        // remainder keeps the choices equally repeatable, where the library's distributions may
        // differ between implementations. below() needs n above 0, and cents() leaves its upper
        // bound out: cents(5000, 200000) runs from 50.00 to 1999.99.
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        auto cents = [&](int low, int high) { return Money::fromCents(low + below(high - low)); };
        // What a later edit needs in order to save the receipt again along its own path: its kind
        // and both currencies.
        struct Saved {
            int id, kind, currency, debtCurrency;
        };
        std::vector<Saved> saved;
        // Keys of what the sequence has created and not yet used up, so that each step picks a
        // document that exists. They are reset with the tables for each seed.
        std::vector<int> cashInvoices, cashReceipts, orders, openingBalances, advances;
        int day = 1;
        for (int step = 0; step < 140; ++step) {
            const int customer = below(2) ? ana : luis;
            // The first four steps create a credit and a cash invoice in turn. The receipts of
            // kind 2 below pick from cashInvoices without checking that it is filled, and rely on
            // this.
            const int action = step < 4 ? step % 2 : below(23);
            QString did;
            // Read afresh from the database at each step, as earlier steps change which invoices
            // are still 'PC'.
            const std::vector<Receivable> open = [&] {
                std::vector<Receivable> rows;
                for (const Receivable& r : receivablesIn(false))
                    if (r.state == QStringLiteral("PC"))
                        rows.push_back(r);
                return rows;
            }();
            Collection c;
            if (action == 1 || action == 9) {
                const Money amount = cents(5000, 200000);
                const QString total = amount.toSqlText();
                // With its ITBIS, which a receipt of part of it shares.
                db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TDC_FAC, "
                          "TDC2_FAC, TOT_FAC, IMP2_FAC, IMP_FAC, EST_FAC, COD_ORD) VALUES "
                          "('2026-03-01', ?, 1, 0, 58, 58.4737, ?, ?, 16, 'PR', 0)",
                          {customer, total,
                           amount.shareOf(Money::fromInteger(16), Money::fromInteger(116), 2)
                               .toSqlText()});
                const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
                tallora::testing::AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC, TOT_FAC",
                                          {QStringLiteral("PR"), total});
                cashInvoices.push_back(id);
                did = QStringLiteral("cash invoice %1 of %2").arg(id).arg(total);
            } else if (action == 10 || action == 11) {
                // A receipt of kind 2 on a cash invoice, up to a little above its rest.
                const int invoice = cashInvoices[size_t(below(int(cashInvoices.size())))];
                const Money rest = ReceiptRest(db(), 2, invoice);
                // units() counts ten-thousandths, so units / 100 is cents. A rest of 100.00 gives
                // amounts from 0.01 to 100.20, of which those above 100.00 must be refused. On a
                // paid invoice the range is 0.01 to 0.20, a certain refusal.
                const Money amount = Money::fromCents(1 + below(int(rest.units() / 100 + 20)));
                // Named so that it outlives the save; `c` keeps just a pointer into it.
                const QByteArray a = amount.toSqlText().toLatin1();
                c.kind = 2;
                c.doc = invoice;
                c.customer =
                    value("SELECT COD_CLT FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toInt();
                c.amount = a.constData();
                did = QStringLiteral("receipt on %1 of %2").arg(invoice).arg(amount.toSqlText());
                const QString before = everything();
                try {
                    cashReceipts.push_back(SaveCollection(db(), c));
                    ++outcomes[QStringLiteral("kind 2")];
                } catch (const ReceiptRefused& refused) {
                    did += " refused";
                    EXPECT_EQ(refused.message(), RestExceededMessage);
                    // A refusal must leave both databases exactly as the snapshot has them, not
                    // just free of a new receipt.
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if (action == 12 && !cashReceipts.empty()) {
                const size_t at = size_t(below(int(cashReceipts.size())));
                did = QStringLiteral("delete of receipt %1").arg(cashReceipts[at]);
                // The delete expects to run inside its caller's transaction, so the test provides
                // one.
                data::Transaction::retrying(db(),
                                            [&] { DeleteIncomeReceipt(db(), cashReceipts[at]); });
                cashReceipts.erase(cashReceipts.begin() + std::ptrdiff_t(at));
                ++outcomes[QStringLiteral("kind 2 deleted")];
            } else if (action == 19) {
                const QString amount = cents(5000, 100000).toSqlText();
                db().exec("INSERT INTO CLT_BIC (COD_CLT, COD_MND, FCH_BIC, VAL_BIC) VALUES (?, 0, "
                          "'2026-01-01', ?)",
                          {customer, amount});
                const int id = value("SELECT MAX(ID_BIC) FROM CLT_BIC").toInt();
                tallora::testing::AddTwin("CLT_BIC", "ID_BIC", id, "VAL_BIC", {amount});
                openingBalances.push_back(id);
                did = QStringLiteral("opening balance %1 of %2").arg(id).arg(amount);
            } else if (action == 20 && !openingBalances.empty()) {
                const int bic = openingBalances[size_t(below(int(openingBalances.size())))];
                const Money owed = OpeningBalanceOwed(db(), bic);
                const Money amount = Money::fromCents(1 + below(int(owed.units() / 100 + 20)));
                // One receipt in three carries a discount, of up to 9.99. It counts towards the
                // bound, so an amount within what is owed can still be refused.
                const Money discount = below(3) == 0 ? cents(0, 1000) : Money();
                const QByteArray a = amount.toSqlText().toLatin1(),
                                 d = discount.toSqlText().toLatin1();
                c.kind = 5;
                c.doc = bic;
                c.customer = value("SELECT COD_CLT FROM CLT_BIC WHERE ID_BIC = ?", {bic}).toInt();
                c.amount = a.constData();
                c.discount = d.constData();
                did = QStringLiteral("kind 5 on %1 of %2 + %3")
                          .arg(bic)
                          .arg(amount.toSqlText(), discount.toSqlText());
                const QString before = everything();
                try {
                    // Receipts of kind 5 go into the same list as kinds 3 and 4 and so come up for
                    // the edits and deletes further down.
                    saved.push_back({SaveCollection(db(), c), 5, 0, 0});
                    ++outcomes[QStringLiteral("kind 5")];
                } catch (const ReceiptRefused& refused) {
                    did += " refused";
                    EXPECT_EQ(refused.message(), CollectionAmountMessage);
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if ((action == 21 || action == 22) &&
                       !(action == 21 ? cashReceipts : advances).empty()) {
                // An edit of a receipt of kind 2 or 1, or an advance deleted: refused
                // (its order invoiced, or above the rest) with nothing changed.
                std::vector<int>& receipts = action == 21 ? cashReceipts : advances;
                const size_t at = size_t(below(int(receipts.size())));
                const Money amount = cents(1, 100000);
                const QByteArray a = amount.toSqlText().toLatin1();
                // An advance is deleted or edited with equal odds; receipts of kind 2 are just
                // edited here, as action 12 deletes them.
                const bool remove = action == 22 && below(2);
                c.edit = receipts[at];
                c.kind = action == 21 ? 2 : 1;
                c.amount = a.constData();
                did = remove ? QStringLiteral("delete of advance %1").arg(c.edit)
                             : QStringLiteral("edit of receipt %1 to %2")
                                   .arg(c.edit)
                                   .arg(amount.toSqlText());
                const QString before = everything();
                try {
                    if (remove) {
                        data::Transaction::retrying(db(),
                                                    [&] { DeleteIncomeReceipt(db(), c.edit); });
                        receipts.erase(receipts.begin() + std::ptrdiff_t(at));
                    } else {
                        SaveCollection(db(), c);
                    }
                    ++outcomes[remove ? QStringLiteral("advance deleted")
                                      : QStringLiteral("kind %1 edited").arg(c.kind)];
                } catch (const ReceiptRefused& refused) {
                    did += " refused";
                    // Counted on its own because it is a different refusal from exceeding the
                    // rest: the advance's order has been invoiced in the meantime.
                    if (refused.message() == ReceiptInvoicedEditMessage ||
                        refused.message() == ReceiptInvoicedDeleteMessage)
                        ++outcomes[QStringLiteral("advance invoiced refused")];
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if (action == 15) {
                const QString total = cents(5000, 100000).toSqlText();
                db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, IMP_ORD, "
                          "EST_ORD, EST_AUD) VALUES ('2026-03-01', ?, ?, ?, 16, 'PR', 'A')",
                          {customer, customer, total});
                const int id = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
                tallora::testing::AddTwin("DAT_ORD", "ID_ORD", id, "TOT_ORD", {total});
                orders.push_back(id);
                did = QStringLiteral("order %1 of %2").arg(id).arg(total);
            } else if (action == 16 && !orders.empty()) {
                // An advance, with a discount now and then, up to a little above the rest.
                const int order = orders[size_t(below(int(orders.size())))];
                // The rest already allows for earlier advances on the order, so repeated advances
                // close in on its total.
                const Money rest = ReceiptRest(db(), 1, order);
                const Money amount = Money::fromCents(1 + below(int(rest.units() / 100 + 20)));
                const Money discount = below(3) == 0 ? cents(0, 1000) : Money();
                const QByteArray a = amount.toSqlText().toLatin1(),
                                 d = discount.toSqlText().toLatin1();
                c.kind = 1;
                c.doc = order;
                c.customer = value("SELECT COD_CLT FROM DAT_ORD WHERE ID_ORD = ?", {order}).toInt();
                c.amount = a.constData();
                c.discount = d.constData();
                did = QStringLiteral("advance on %1 of %2 + %3")
                          .arg(order)
                          .arg(amount.toSqlText(), discount.toSqlText());
                const QString before = everything();
                try {
                    advances.push_back(SaveCollection(db(), c));
                    ++outcomes[QStringLiteral("advance")];
                } catch (const ReceiptRefused& refused) {
                    did += " refused";
                    EXPECT_EQ(refused.message(), RestExceededMessage);
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if (action == 17 && !orders.empty()) {
                // The order invoiced in cash, at most its total: advances beyond the
                // invoice become the customer's credit.
                const size_t at = size_t(below(int(orders.size())));
                const int order = orders[at];
                // An invoiced order takes no further advances in the sequence. Its existing ones
                // stay in the list of advances, where later edits and deletes of them must be
                // refused.
                orders.erase(orders.begin() + std::ptrdiff_t(at));
                const Money advances = Money::parse(
                    value("SELECT COALESCE(SUM(MNT_REC + MNT_RPD), 0) FROM DAT_REC WHERE TIP_REC "
                          "= 1 AND COD_DOC = ?",
                          {order})
                        .toString());
                const Money total = cents(1000, 100000);
                // The fixture sets the state an invoice save would leave. With 400.00 advanced an
                // invoice of 300.00 starts as 'PG' and one of 500.00 as 'PR'; a wrong start would
                // be reported by broken() at the end of the step.
                const QString state = advances >= total ? "PG" : "PR";
                db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TDC_FAC, "
                          "TDC2_FAC, TOT_FAC, IMP2_FAC, IMP_FAC, EST_FAC, COD_ORD) SELECT "
                          "'2026-03-01', COD_CLT, 1, 0, 58, 58.4737, ?, 0, 16, ?, ID_ORD FROM "
                          "DAT_ORD WHERE ID_ORD = ?",
                          {total.toSqlText(), state, order});
                const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
                tallora::testing::AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC, TOT_FAC",
                                          {state, total.toSqlText()});
                db().exec("UPDATE DAT_ORD SET EST_ORD = 'FA' WHERE ID_ORD = ?", {order});
                cashInvoices.push_back(id);
                did = QStringLiteral("order %1 invoiced as %2 for %3 with %4 advanced")
                          .arg(order)
                          .arg(id)
                          .arg(total.toSqlText(), advances.toSqlText());
            } else if (action == 0) {
                const int currency = below(3) == 0 ? 1 : 0;
                const QString total = cents(5000, 200000).toSqlText();
                creditInvoice(
                    total.toLatin1().constData(),
                    QDate(2026, 1, 1).addDays(day++).toString(Qt::ISODate).toLatin1().constData(),
                    currency, customer);
                did = QStringLiteral("invoice of %1 in %2 to %3")
                          .arg(total)
                          .arg(currency)
                          .arg(customer);
            } else if (action >= 2 && action <= 6 && !open.empty()) {
                const Receivable& r = open[size_t(below(int(open.size())))];
                c.kind = below(2) ? 3 : 4;
                c.doc = c.kind == 3 ? r.invoice : r.customer;
                c.customer = r.customer;
                c.debtCurrency = r.currency;
                // One collection in four is in the other currency; 1 - currency switches between 0
                // and 1.
                c.currency = below(4) == 0 ? 1 - r.currency : r.currency;
                // Up to a little above what is owed, so some are refused.
                Money owed = r.balance();
                // A payment on account is measured against the customer's whole debt in that
                // currency, not against the invoice that happened to be picked.
                if (c.kind == 4)
                    owed = CustomerDebt(db(), r.customer, r.currency);
                // What is owed is turned into the receipt's currency before the amount is drawn:
                // 584.74 in local currency is US$ 10.00 at this rate. Without it a receipt in
                // dollars for a local debt would nearly always be far too high.
                owed = Converted(owed, r.currency, c.currency, 58.4737).roundedToCents();
                const Money amount = Money::fromCents(1 + below(int(owed.units() / 100 + 20)));
                const Money discount = below(3) == 0 ? cents(0, 2000) : Money();
                // Now and then part of it from the customer's credit, at times too much.
                const Money available = AvailableCredit(db(), c.customer, c.currency);
                // Runs from zero to 4.99 above the credit available, so both accepted and refused
                // uses occur. It is offered to receipts in local currency only.
                const Money credit = Money::fromCents(below(int(available.units() / 100 + 500)));
                const QByteArray a = amount.toSqlText().toLatin1(),
                                 d = discount.toSqlText().toLatin1(),
                                 k = credit.toSqlText().toLatin1();
                c.amount = a.constData();
                c.discount = d.constData();
                if (c.currency == 0 && below(3) == 0)
                    c.credit = k.constData();
                did = QStringLiteral("kind %1 on %2 of %3 + %4 in %5")
                          .arg(c.kind)
                          .arg(c.doc)
                          .arg(amount.toSqlText(), discount.toSqlText())
                          .arg(c.currency);
                const QString before = everything();
                const Money appliedBefore = appliedInAll();
                try {
                    const int id = SaveCollection(db(), c);
                    saved.push_back({id, c.kind, c.currency, c.debtCurrency});
                    ++outcomes[QStringLiteral("kind %1 in %2")
                                   .arg(c.kind)
                                   .arg(c.currency == c.debtCurrency ? "its currency" : "another")];
                    // In one currency the applications must grow by exactly amount plus discount.
                    // Across currencies the applied sum is in the debt's currency, so the two
                    // figures are not comparable.
                    if (c.currency == c.debtCurrency) {
                        EXPECT_EQ(appliedInAll() - appliedBefore, amount + discount)
                            << "seed " << seed << " step " << step << ": " << did.toStdString();
                    }
                } catch (const ReceiptRefused& refused) {
                    did += " refused";
                    ++outcomes[QStringLiteral("refused")];
                    // Two refusals are possible here, one for the credit used and one for the
                    // amount; any other message fails the test.
                    if (refused.message() == CreditMessage)
                        ++outcomes[QStringLiteral("credit refused")];
                    else
                        EXPECT_EQ(refused.message(), CollectionAmountMessage);
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if (action >= 7 && action <= 8 && !saved.empty()) {
                const size_t at = size_t(below(int(saved.size())));
                const Saved s = saved[at];
                c.edit = s.id;
                c.kind = s.kind;
                c.currency = s.currency;
                c.debtCurrency = s.debtCurrency;
                // The new amount ignores what is owed, so some edits are refused. Discount and
                // credit keep their defaults, so an accepted edit also takes them off the receipt.
                const Money amount = cents(1, 50000);
                const QByteArray a = amount.toSqlText().toLatin1();
                c.amount = a.constData();
                did = QStringLiteral("edit of %1 to %2").arg(s.id).arg(amount.toSqlText());
                const QString before = everything();
                try {
                    SaveCollection(db(), c);
                    ++outcomes[QStringLiteral("edit")];
                } catch (const ReceiptRefused&) {
                    did += " refused";
                    EXPECT_EQ(everything(), before)
                        << "seed " << seed << " step " << step << ": " << did.toStdString();
                }
            } else if (!saved.empty()) {
                const size_t at = size_t(below(int(saved.size())));
                did = QStringLiteral("delete of %1").arg(saved[at].id);
                data::Transaction::retrying(db(), [&] { DeleteCollection(db(), saved[at].id); });
                saved.erase(saved.begin() + std::ptrdiff_t(at));
                ++outcomes[QStringLiteral("delete")];
            }
            const QString fault = broken();
            // The assertion ends the test at the first bad step, because all later ones would
            // build on broken data. The seed, the step and the action are printed so that the
            // sequence can be run again up to there.
            ASSERT_TRUE(fault.isEmpty())
                << "seed " << seed << " step " << step << " (" << did.toStdString() << "):\n"
                << fault.toStdString();
        }
        checkedRows += tallora::testing::CheckCents(db()).rows;
    }
    std::cout << "Both databases, at the end of each sequence: " << checkedRows
              << " applications, receipts, notes and journal lines, none with a fraction of a "
                 "cent\n";
    // A single seed given by hand may well miss some path, so this is asked of the full set alone.
    // It guards against a change that makes, say, every collection be refused and the test pass
    // without having tested anything.
    if (seeds.size() > 1) {
        for (const char* path :
             {"kind 3 in its currency", "kind 3 in another", "kind 4 in its currency",
              "kind 4 in another", "refused", "edit", "delete"})
            EXPECT_GT(outcomes[QString::fromLatin1(path)], 0) << path;
    }
}

TEST_F(CollectionTest, AnAdvanceInvoicedAfterItsEditorOpenedIsNeitherSavedNorDeleted) {
    db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, IMP_ORD, EST_ORD, "
              "EST_AUD) VALUES ('2026-03-01', ?, ?, 1000, 16, 'PR', 'A')",
              {ana, ana});
    const int order = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
    tallora::testing::AddTwin("DAT_ORD", "ID_ORD", order, "TOT_ORD", {QStringLiteral("1000")});
    // 400.00 advanced on an order of 1000.00, saved while the order is not yet invoiced.
    const int advance =
        SaveCollection(db(), {.kind = 1, .doc = order, .customer = ana, .amount = "400"});
    // Another user invoices the order while the advance's editor is open.
    db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, EST_FAC, "
              "COD_ORD) VALUES ('2026-03-02', ?, 1, 0, 1000, 'PR', ?)",
              {ana, order});
    const QString before = everything();
    try {
        // 900.00 is within the order's 1000.00 once the receipt's own 400.00 is left out, so the
        // refusal can only come from the invoice. Customer and document are not given, as an edit
        // does not rewrite them.
        SaveCollection(db(), {.kind = 1, .amount = "900", .edit = advance});
        ADD_FAILURE() << "an invoiced advance was edited";
    } catch (const ReceiptRefused& refused) {
        EXPECT_EQ(refused.message(), ReceiptInvoicedEditMessage);
    }
    try {
        data::Transaction::retrying(db(), [&] { DeleteIncomeReceipt(db(), advance); });
        // Reached when the delete went through without an exception, which is the failure this
        // test looks for.
        ADD_FAILURE() << "an invoiced advance was deleted";
    } catch (const ReceiptRefused& refused) {
        EXPECT_EQ(refused.message(), ReceiptInvoicedDeleteMessage);
    }
    EXPECT_EQ(everything(), before);
}

} // namespace

namespace {

// The receipt editor, a choice form and the collection receipt as a user sees them.
TEST_F(CollectionTest, ScreenshotsWhenAsked) {
    // Runs on request: without the variable the test is skipped, and with it the pictures are
    // written to that folder.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    p->resize(1200, 860);
    p->show();
    auto shoot = [&](const QString& name) {
        // Showing and laying out windows happens in queued events that may queue more, so several
        // rounds are processed before the picture is taken.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    creditInvoice("300", "2026-02-01");
    creditInvoice("500", "2026-02-02");
    TfrmGen_CXC* chooser = p->CuentasporCobrar1Click();
    ASSERT_NE(chooser, nullptr);
    CollectionChoice* choice = chooser->cmdAbonoClick();
    ASSERT_NE(choice, nullptr);
    shoot("collection-choice");
    TfrmGen_CRec* receipt = choice->cmdAceptarClick();
    ASSERT_NE(receipt, nullptr);
    receipt->chxCheque->click();
    rec().setValue("NCHQ_REC", QStringLiteral("000123"));
    shoot("collection-receipt");
    receipt->close();
    choice->close();
    Settle();
    // The chooser may have been closed along with the choice form, so it is looked up again
    // instead of using the earlier pointer.
    if (auto* again = p->findChild<TfrmGen_CXC*>())
        again->close();
    Settle();
    // An advance on a work order in the income-receipt editor.
    db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, EST_ORD, EST_AUD) "
              "VALUES ('2026-03-01', ?, ?, 1250.50, 'PR', 'A')",
              {ana, luis});
    TfrmGen_Rec* receipts = p->RecibodeIngreso1Click();
    ASSERT_NE(receipts, nullptr);
    TfrmGen_Rec2* orders = receipts->cmdAdelantoClick();
    ASSERT_NE(orders, nullptr);
    TfrmMan_Rec2* editor = orders->cmdSeleccionarClick();
    ASSERT_NE(editor, nullptr);
    editor->chxTarjetadeCredito->click();
    // The number is only entered for the picture; the editor is closed without saving.
    p.data->DAT_REC->setValue("NTAR_REC", QStringLiteral("4111111111111234"));
    shoot("receipt-editor");
    editor->close();
    Settle();
}

} // namespace

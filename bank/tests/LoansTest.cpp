// Bank loans and their payments: the editor's refusals, the save with its
// entry by loan type, ledger rows and twins, the state that follows the
// principal paid, the delete refused while payments exist and complete
// without; payments of every type; a random run of all of them with every
// other bank document.

#include "bank/BAN_CLBN.h"
#include "bank/BAN_MBIB.h"
#include "bank/BAN_MBIB2.h"
#include "bank/BAN_MCHQ.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MDPO.h"
#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MPBC.h"
#include "bank/BAN_MPBC2.h"
#include "bank/BAN_MPDP.h"
#include "bank/BAN_MPDP2.h"
#include "bank/BAN_MTCE.h"
#include "bank/BAN_MTCE2.h"
#include "bank/tests/BankProgram.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "services/payments/CPP_MCHQC.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/Sessions.h"
#include "testing/UnsetAccounts.h"
#include "ui/Application.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <random>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Checks read through the program's own connection; the tests that need another user open a second
// one.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// The tables a loan, a payment or a payment's check writes to. SetUp clears them, and the refusal
// tests compare their rows in both databases to show that nothing was written. A table that these
// saves come to use belongs here too, or a leftover row in it would pass unnoticed.
const QStringList LoanTables{"DAT_PBC", "DAT_PDP", "DAT_CHQ", "CHQ_CTA",
                             "CBN_BIB", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

// The helpers work through the program's windows and shared datasets, so a save passes the same
// checks and postings as a user's. Results are then read by SQL from the tables, and not from the
// datasets.
class LoansTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        const QStringList tables = LoanTables + QStringList{"DAT_CBN", "DAT_BAN"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        // The mirror needs its own copy of the bank account, pointing to the mirror's key of the
        // ledger account. That key is the IDC_DOC of the chart's account, so the chart has to
        // exist first.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // The six accounts that loans and payments may post to are different ones, so a line
        // posted to the wrong account shows up in the entry. They are set before the program
        // starts in WithBank::SetUp.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, PBC1_CTC = ?, PBC2_CTC = ?, "
                  "GFN_CTC = ?, CCC_CTC = ?, CCG_CTC = ?, CPE_CTC = ?",
                  {chart.payables, chart.currentLiabilities, chart.sales, chart.cash,
                   chart.currentAssets, chart.salesIncome});
        WithBank::SetUp();
        // The bank account was added outside the program, so its dataset is read again.
        p.data->DAT_CBN->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        // These parameters are shared with other tests, so they go back to 0 after the program has
        // closed. IMP3_CTC is set by the random run alone but is reset here for it too.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0, CCG_CTC = 0, IMP3_CTC = 0");
    }

    // A new loan from the menu, saved; returns its key (0 when refused).
    int savedLoan(const char* amount, int type, int bank = 0) {
        TfrmMan_PBC2* editor = p->ListadoPBC1Click();
        EXPECT_NE(editor, nullptr);
        // The editor edits this shared dataset, so filling its fields is the same as typing in the
        // form. The record is in place once the menu has opened the editor.
        data::Dataset& pbc = *p.data->DAT_PBC;
        pbc.setValue("COD_CBN", bankAccount);
        pbc.setValue("COD_BAN", bank);
        pbc.setValue("FCH_PBC", QDate(2026, 3, 2));
        pbc.setValue("NUM_PBC", "P-77");
        pbc.setValue("COD_TIP", type);
        pbc.setValue("MNT_PBC", Money::parse(amount));
        pbc.setValue("NTS_PBC", "Capital");
        editor->cmdAceptarClick();
        settle();
        // The new key is read as the highest in the table; COALESCE turns an empty table into 0,
        // which a caller tests with ASSERT_GT.
        return db().scalar("SELECT COALESCE(MAX(ID_PBC), 0) FROM DAT_PBC").toInt();
    }
    // Returns the first column as text, so amounts are compared with the decimals of their column:
    // an entry's line reads "6000.0000" while TOT_PDP reads "6000.00". A NULL becomes an empty
    // string.
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    // IDC_DOC holds the key of the record's copy in the mirror. Table and column names cannot be
    // bound as parameters, so they are put into the SQL text and just the key is bound. A record
    // without a twin gives 0.
    int twinOf(const QString& table, const QString& key, int id) {
        return db()
            .scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key), {id})
            .toInt();
    }
    // EST_PBC of the loan and of its twin, "own/twin".
    QString states(int loan) {
        // Reads both states at once, the twin's by way of its own key. Without a twin the second
        // half is empty, as in "PP/", so a comparison with "PP/PP" also proves that the twin
        // exists.
        return value("SELECT EST_PBC FROM DAT_PBC WHERE ID_PBC = ?", {loan}) + "/" +
               value(QStringLiteral("SELECT EST_PBC FROM %1 WHERE ID_PBC = ?")
                         .arg(MirrorTable("DAT_PBC")),
                     {twinOf("DAT_PBC", "ID_PBC", loan)});
    }
    // Gives an entry as "account:debit:credit" items in order of account key, the same form and
    // order that lines() builds. Comparing whole texts catches an extra line as well as a wrong
    // amount.
    QString entryLines(int entry) {
        return value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                     "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                     {entry});
    }

    // A new payment of `loan` in its editor, its amounts set.
    TfrmMan_PDP2* startPayment(int loan, const char* principal, const char* interest,
                               const char* charges, int type) {
        // Goes through the window that lists the loans to be paid, as a new payment does for a
        // user: the loan is chosen there, and accepting opens the payment's editor.
        TfrmGen_PDP* choice = p->PagosPDP1Click();
        EXPECT_NE(choice, nullptr);
        // A loan list that did not open is reported above and handed back as null, since a
        // function that returns a value cannot use ASSERT.
        if (!choice)
            return nullptr;
        EXPECT_TRUE(choice->loans().locate("ID_PBC", loan));
        choice->cmdAceptarClick();
        settle();
        TfrmMan_PDP2* editor = p->newPayment();
        EXPECT_NE(editor, nullptr);
        // The amounts replace what the editor proposed, the principal among them, which starts as
        // the loan's balance. The payment stays unsaved until a test accepts it.
        data::Dataset& pdp = *p.data->DAT_PDP;
        pdp.setValue("FCH_PDP", QDate(2026, 3, 10));
        pdp.setValue("MNT_PDP", Money::parse(principal));
        pdp.setValue("INT_PDP", Money::parse(interest));
        pdp.setValue("OCF_PDP", Money::parse(charges));
        pdp.setValue("COD_TPG", type);
        return editor;
    }
    // The check a payment by check opens, filled in on the bank account.
    TfrmMan_CHQC* filledCheck(TfrmMan_PDP2* editor) {
        // With type 4, accepting the payment does not save it but opens its check. The check
        // arrives with amount, concept and beneficiary filled in; the account and the number are
        // what the test has to add.
        editor->cmdAceptarClick();
        TfrmMan_CHQC* check = editor->check();
        EXPECT_NE(check, nullptr);
        if (check) {
            check->DAT_CHQ().setValue("COD_CBN", bankAccount);
            check->DAT_CHQ().setValue("NUM_CHQ", 55);
        }
        return check;
    }
    // Saves a payment by check on the bank account; returns the payment's key.
    int paidByCheck(TfrmMan_PDP2* editor) {
        // Accepting the check is what saves the payment, so the payment's key can be read only
        // after that.
        TfrmMan_CHQC* check = filledCheck(editor);
        if (!check)
            return 0;
        check->cmdAceptarClick();
        settle();
        return db().scalar("SELECT COALESCE(MAX(ID_PDP), 0) FROM DAT_PDP").toInt();
    }
    // For the types paid without a check, 1 to 3, where accepting the editor saves at once.
    int paid(TfrmMan_PDP2* editor) {
        editor->cmdAceptarClick();
        settle();
        return db().scalar("SELECT COALESCE(MAX(ID_PDP), 0) FROM DAT_PDP").toInt();
    }
    // 60,000.00 of the loan paid by another user; the rows of both databases then.
    QString paidMeanwhile(int loan) {
        // A separate connection stands for the other user. The payment goes into the main database
        // only, and the rows are read after it, so the text returned is what a refused save has to
        // leave exactly as it is.
        auto other = TestInstallation::get().connect();
        other->exec("INSERT INTO DAT_PDP (COD_PBC, COD_CBN, FCH_PDP, MNT_PDP, TOT_PDP, COD_TPG) "
                    "VALUES (?, ?, '2026-03-09', 60000, 60000, 2)",
                    {loan, bankAccount});
        return RowsOfBothDatabases(db(), LoanTables).join('\n');
    }
    // Gives 0 when the payment has no entry or does not exist.
    int entryOf(int payment) {
        return db().scalar("SELECT COD_DRO FROM DAT_PDP WHERE ID_PDP = ?", {payment}).toInt();
    }
    // Account keys depend on the order in which the chart was stored, so a test may name the lines
    // in whatever order reads best; sorting by key here brings them into the order of entryLines.
    QString lines(std::initializer_list<std::tuple<int, const char*, const char*>> rows) {
        std::vector<std::tuple<int, QString, QString>> sorted;
        for (const auto& [account, debit, credit] : rows)
            sorted.emplace_back(account, debit, credit);
        std::sort(sorted.begin(), sorted.end());
        QStringList text;
        for (const auto& [account, debit, credit] : sorted)
            text << QStringLiteral("%1:%2:%3").arg(account).arg(debit, credit);
        return text.join(',');
    }

    // Per database and bank account: its ledger is the signed sum of its
    // stored documents (the lines other accounts' transfers put on its ledger
    // account coming in); on a local account that is also the journal balance
    // of its ledger account, on a foreign one each document's line on that
    // account is the document's ledger amount at the document's rate; and each
    // account's ledger is its twin's. No line is left under a negative key.
    void checkBankAccounts() {
        QHash<int, Money> own;  // ledger by account, main database
        QHash<int, int> mainOf; // main account by twin
        // The main database has to come first: its pass fills own and mainOf, and the mirror's
        // pass looks its accounts up in them.
        for (const QString& database : {db().databaseName(), db().mirrorDatabaseName()}) {
            SCOPED_TRACE(database.toStdString());
            const bool mirror = database != db().databaseName();
            auto t = [&](const char* table) {
                return data::Connection::qualified(database, QString::fromLatin1(table));
            };
            // Amounts travel as text from SQL into Money, so no sum passes through a double on its
            // way to an exact comparison.
            auto money = [&](const QString& sql, const QVariantList& params = {}) {
                return Money::parse(value(sql, params));
            };
            // Each table is listed with the column that holds its document's key. A line under a
            // negative key would be one that never got the key of a saved document.
            const std::pair<const char*, const char*> keyed[] = {
                {"CHQ_CTA", "COD_CHQ"}, {"TCE_CTA", "COD_TCE"}, {"NCB_DTA", "COD_NCB"},
                {"NDB_DTA", "COD_NDB"}, {"FDC_CTA", "COD_FDC"}, {"DRO_CTA", "COD_DRO"},
                {"CBN_LBN", "COD_DOC"}};
            for (const auto& [table, key] : keyed)
                ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 < 0")
                                    .arg(t(table), QString::fromLatin1(key))),
                          "0")
                    << table;
            struct Account {
                int id, ledger, currency, twin;
            };
            QList<Account> accounts;
            // The accounts are read to the end into a list before the other queries on the same
            // connection start.
            data::Command read(db(), QStringLiteral("SELECT ID_CBN, COD_CTC, COD_MND, IDC_DOC "
                                                    "FROM %1 WHERE ID_CBN > 0")
                                         .arg(t("DAT_CBN")));
            read.exec();
            while (read.next())
                accounts << Account{read.value(0).toInt(), read.value(1).toInt(),
                                    read.value(2).toInt(), read.value(3).toInt()};
            for (const Account& a : accounts) {
                SCOPED_TRACE(QStringLiteral("account %1").arg(a.id).toStdString());
                // On the bank's ledger credits raise the balance and debits lower it, the reverse
                // of the journal, where the bank account grows by debits. That is why the journal
                // sums below are written the other way round.
                const Money ledger =
                    money(QStringLiteral("SELECT COALESCE(SUM(CR_LBN - DR_LBN), 0) FROM %1 WHERE "
                                         "COD_CBN = ?")
                              .arg(t("CBN_LBN")),
                          {a.id});
                // Builds one query of the form "SELECT 0 + COALESCE(...) - COALESCE(...)". The
                // leading 0 lets the first table carry its sign like the rest, and COALESCE keeps
                // a table without rows from turning the whole sum into NULL.
                QString documents = QStringLiteral("SELECT 0");
                // Loans add to the account. Their payments have no row here because a payment
                // reaches the bank's ledger through its check, which is counted under DAT_CHQ.
                const struct {
                    const char* table;
                    const char* amount;
                    char sign;
                } signedSums[] = {{"CBN_BIB", "VAL_BIB", '+'}, {"DAT_DPO", "MNT_DPO", '+'},
                                  {"DAT_NCB", "TOT_NCB", '+'}, {"DAT_PBC", "MNT_PBC", '+'},
                                  {"DAT_CHQ", "MNT_CHQ", '-'}, {"DAT_TCE", "MNT_TCE", '-'},
                                  {"DAT_NDB", "TOT_NDB", '-'}};
                for (const auto& d : signedSums)
                    documents += QStringLiteral(" %1 COALESCE((SELECT SUM(%2) FROM %3 WHERE "
                                                "COD_CBN = %4), 0)")
                                     .arg(QChar::fromLatin1(d.sign), QString::fromLatin1(d.amount),
                                          t(d.table))
                                     .arg(a.id);
                // A transfer leaves its own account as MNT_TCE above. When one of its lines names
                // this account's ledger account, the same money comes in here. The last condition
                // keeps an account's own transfers out of this part.
                documents += QStringLiteral(" + COALESCE((SELECT SUM(L.VAL_CTC) FROM %1 L JOIN %2 "
                                            "X ON X.ID_TCE = L.COD_TCE WHERE L.COD_CTC = %3 AND "
                                            "X.COD_CBN <> %4), 0)")
                                 .arg(t("TCE_CTA"), t("DAT_TCE"))
                                 .arg(a.ledger)
                                 .arg(a.id);
                // Comparing the SQL texts holds both sums to the same stored decimals.
                ASSERT_EQ(ledger.toSqlText(), money(documents).toSqlText())
                    << "ledger against documents";
                if (a.currency == 0) {
                    ASSERT_EQ(ledger.toSqlText(),
                              money(QStringLiteral("SELECT COALESCE(SUM(DR_CTA - CR_CTA), 0) "
                                                   "FROM %1 WHERE COD_CTC = ?")
                                        .arg(t("DRO_CTA")),
                                    {a.ledger})
                                  .toSqlText())
                        << "ledger against journal";
                } else {
                    // The documents that the random run puts on a foreign account, by COD_TIP,
                    // with their table and the suffix of their columns. Loans, checks and opening
                    // balances are made on the local account alone; a row of another type fails
                    // the assertion below.
                    const QHash<int, std::pair<const char*, const char*>> byType{
                        {2, {"DAT_DPO", "DPO"}},
                        {4, {"DAT_TCE", "TCE"}},
                        {5, {"DAT_NCB", "NCB"}},
                        {6, {"DAT_NDB", "NDB"}}};
                    // The ledger rows are collected first, since more queries on this connection
                    // follow for each of them.
                    QList<std::tuple<int, int, Money>> rows;
                    data::Command lbn(db(), QStringLiteral("SELECT COD_TIP, COD_DOC, CR_LBN - "
                                                           "DR_LBN FROM %1 WHERE COD_CBN = ?")
                                                .arg(t("CBN_LBN")));
                    lbn.bind(a.id).exec();
                    while (lbn.next())
                        rows << std::make_tuple(lbn.value(0).toInt(), lbn.value(1).toInt(),
                                                Money::parse(lbn.value(2).toString()));
                    for (const auto& [type, document, amount] : rows) {
                        SCOPED_TRACE(QStringLiteral("type %1 document %2")
                                         .arg(type)
                                         .arg(document)
                                         .toStdString());
                        ASSERT_TRUE(byType.contains(type));
                        const auto [table, s] = byType.value(type);
                        const QString suffix = QString::fromLatin1(s);
                        const QString entry =
                            value(QStringLiteral("SELECT COD_DRO FROM %1 WHERE ID_%2 = ?")
                                      .arg(t(table), suffix),
                                  {document});
                        // Each document has its own rate, so the account as a whole cannot be
                        // compared with the journal by one factor. It is done row by row: 10.00 at
                        // 58.5 has to be a line of 585.00.
                        const double rate =
                            db().scalar(QStringLiteral("SELECT TDC2_%2 FROM %1 WHERE ID_%2 = ?")
                                            .arg(t(table), suffix),
                                        {document})
                                .toDouble();
                        // Debit less credit keeps the sign of the ledger amount: a deposit gives a
                        // positive figure on both sides and a debit note a negative one.
                        ASSERT_EQ(money(QStringLiteral("SELECT COALESCE(SUM(DR_CTA - CR_CTA), 0) "
                                                       "FROM %1 WHERE COD_DRO = ? AND COD_CTC = ?")
                                            .arg(t("DRO_CTA")),
                                        {entry, a.ledger})
                                      .toSqlText(),
                                  amount.multipliedBy(rate).toSqlText())
                            << "the bank line at the document's rate";
                    }
                }
                // On the first pass the balance is kept under the account's key, and the twin's
                // key is noted with it. On the second, the mirror's key leads back through mainOf
                // to the main account, whose balance must be the same.
                if (!mirror) {
                    own.insert(a.id, ledger);
                    mainOf.insert(a.twin, a.id);
                } else {
                    ASSERT_TRUE(mainOf.contains(a.id)) << "a twin of no account";
                    ASSERT_EQ(ledger.toSqlText(), own.value(mainOf.value(a.id)).toSqlText())
                        << "against its twin";
                }
            }
        }
    }

    SmallChart chart{};
    int bankAccount = 0;
};

// Each account a loan or a loan payment posts to, left unset (in the
// parameters, or the bank account's), refuses its save naming it, and
// nothing is written.
TEST_F(LoansTest, EachUnsetAccountRefusesTheSave) {
    using tallora::testing::ExpectUnsetAccount;
    // The loan is saved while its accounts are still set; the payment's accounts are then unset
    // one at a time.
    const int loan = savedLoan("100000.00", 1);
    ASSERT_GT(loan, 0);
    TfrmMan_PDP2* payment = startPayment(loan, "5000.00", "800.00", "200.00", 1);
    ASSERT_NE(payment, nullptr);
    // Type 1 tries the loan's account and the expense account as well as its own credit account.
    // Types 2 and 3 differ from it in the credit account alone, so they add just that one.
    const struct {
        int type;
        QStringList columns;
    } payments[] = {{1, {"CCC_CTC", "PBC1_CTC", "GFN_CTC"}}, {2, {"CCG_CTC"}}, {3, {"CPE_CTC"}}};
    for (const auto& c : payments) {
        SCOPED_TRACE(c.type);
        // The same open payment serves for all the attempts, because a refused save leaves its
        // editor and its values in place.
        p.data->DAT_PDP->setValue("COD_TPG", c.type);
        tallora::testing::ForEachUnsetParameter(c.columns, LoanTables, [&](const QString& message) {
            ExpectUnsetAccount([&] { payment->cmdAceptarClick(); }, message);
        });
    }
    // The edit is cancelled before the window closes, so the unsaved payment is dropped.
    p.data->DAT_PDP->cancel();
    payment->close();
    settle();

    TfrmMan_PBC2* editor = p->ListadoPBC1Click();
    ASSERT_NE(editor, nullptr);
    // The loan is complete except for its type, which the loop below sets, so a refusal can come
    // from the unset account and not from an empty field.
    data::Dataset& pbc = *p.data->DAT_PBC;
    pbc.setValue("COD_CBN", bankAccount);
    pbc.setValue("FCH_PBC", QDate(2026, 3, 2));
    pbc.setValue("NUM_PBC", "P-78");
    pbc.setValue("MNT_PBC", Money::parse("1000"));
    pbc.setValue("NTS_PBC", "Capital");
    const auto saveLoan = [&](const QString& message) {
        ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
    };
    // A loan of type 1 needs PBC1_CTC and one of type 2 needs PBC2_CTC; each is unset with the
    // matching type.
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        pbc.setValue("COD_TIP", type);
        tallora::testing::ForEachUnsetParameter({type == 1 ? "PBC1_CTC" : "PBC2_CTC"}, LoanTables,
                                                saveLoan);
    }
    // The other side of the loan's entry is the bank account's own ledger account, which is stored
    // with the account and not in the parameters.
    tallora::testing::WithUnsetAccountOf("DAT_CBN", "COD_CTC", "ID_CBN", bankAccount,
                                         tallora::testing::UnsetBankLedgerMessage(), LoanTables,
                                         saveLoan);
    pbc.cancel();
    editor->close();
    settle();
}

TEST_F(LoansTest, RefusesInOrderWithoutNeedingABank) {
    TfrmMan_PBC2* editor = p->ListadoPBC1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Prestamos - Creacion");
    EXPECT_EQ(p.data->DAT_PBC->field("EST_PBC").asString(), "PP");
    data::Dataset& pbc = *p.data->DAT_PBC;
    // The steps follow the order of the editor's checks. Each one expects a message and then mends
    // just that field, so the next attempt gets exactly one check further. A change in the order
    // of the checks has to be made here as well.
    const struct {
        const char* message;
        std::function<void()> mend;
    } steps[] = {
        {"Tiene que seleccionar una Cuenta de Banco",
         [&] { pbc.setValue("COD_CBN", bankAccount); }},
        {"Tiene que introducir el Numero del Cheque", [&] { pbc.setValue("NUM_PBC", "P-1"); }},
        {"Tiene que especificar el Monto", [&] { pbc.setValue("MNT_PBC", Money::parse("10.00")); }},
        {"Tiene que especificar el Tipo de Prestamo", [&] { pbc.setValue("COD_TIP", 2); }},
    };
    for (const auto& step : steps) {
        dialogs.expectError(step.message);
        editor->cmdAceptarClick();
        dialogs.verify();
        // Counted after every refusal: a message alone would not show that nothing was saved.
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC"), "0");
        step.mend();
    }
    editor->cmdAceptarClick();
    settle();
    // The loan's bank was left empty throughout; it is stored as 0 and is not a reason to refuse.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC WHERE COD_BAN = 0"), "1");
}

TEST_F(LoansTest, SaveCreditsTheLoanAccountOfItsTypeWithLedgerAndTwins) {
    // The loan's type decides the credited account alone; the debit goes to the bank account's
    // ledger account in both cases.
    const struct {
        int type;
        int credited;
    } cases[] = {{1, chart.payables}, {2, chart.currentLiabilities}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int id = savedLoan("100000.00", c.type);
        ASSERT_GT(id, 0);
        const int entry = db().scalar("SELECT COD_DRO FROM DAT_PBC WHERE ID_PBC = ?", {id}).toInt();
        // The entry's reference carries the loan's key, which leads from the journal back to the
        // loan.
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QStringLiteral("[PBC][%1]").arg(id));
        EXPECT_EQ(value("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  "Prestamo No.:P-77, de Fecha:02/03/2026, de Monto:100,000.00");
        QStringList expected{QStringLiteral("%1:100000.0000:0.0000").arg(chart.bank),
                             QStringLiteral("%1:0.0000:100000.0000").arg(c.credited)};
        // entryLines sorts by account key, and the expected lines start with the bank. They change
        // places when the credited account has the lower key.
        if (c.credited < chart.bank)
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(entryLines(entry), expected.join(','));
        // COD_TIP 7 marks the ledger rows of loans. In the main database COD_DOC and COD_REF are
        // both the loan's key, and the amount is a credit because the money comes in.
        EXPECT_EQ(value("SELECT CONCAT(COD_CBN, ':', COD_TIP, ':', COD_REF, ':', DR_LBN, ':', "
                        "CR_LBN, ':', DSC_LBN) FROM CBN_LBN WHERE COD_DOC = ? AND COD_TIP = 7",
                        {id}),
                  QStringLiteral("%1:7:%2:0.0000:100000.0000:Registo de Prestamo: No.:P-77, "
                                 "Capital")
                      .arg(bankAccount)
                      .arg(id));
        const int twin = twinOf("DAT_PBC", "ID_PBC", id);
        ASSERT_GT(twin, 0);
        // In the mirror the account and COD_DOC are the mirror's own keys, while COD_REF still
        // holds the loan's key in the main database.
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_DOC, ':', COD_REF, ':', "
                                       "CR_LBN) FROM %1 WHERE COD_TIP = 7 AND COD_DOC = ?")
                            .arg(MirrorTable("CBN_LBN")),
                        {twin}),
                  QStringLiteral("%1:%2:%3:100000.0000")
                      .arg(twinOf("DAT_CBN", "ID_CBN", bankAccount))
                      .arg(twin)
                      .arg(id));
        // The twin has to point to the mirror's copy of the entry; a plain copy of COD_DRO would
        // lead to some other entry there.
        EXPECT_EQ(value(QStringLiteral("SELECT COD_DRO FROM %1 WHERE ID_PBC = ?")
                            .arg(MirrorTable("DAT_PBC")),
                        {twin}),
                  QString::number(twinOf("DAT_DRO", "ID_DRO", entry)));
    }
}

// The credited account follows from the type and does not depend on a bank being given.
TEST_F(LoansTest, ALoanWithoutABankOfTypeOneStillPostsToItsAccount) {
    const int id = savedLoan("500.00", 1, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_PBC WHERE ID_PBC = ?", {id}).toInt();
    EXPECT_EQ(value("SELECT CR_CTA FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC = ?",
                    {entry, chart.payables}),
              "500.0000");
}

TEST_F(LoansTest, RaisingTheAmountOpensAPaidLoanAgainInBothDatabases) {
    const int id = savedLoan("100000.00", 1);
    // The payment is inserted by SQL, so nothing has updated the loan's state yet, though its
    // principal is covered.
    db().exec("INSERT INTO DAT_PDP (COD_PBC, COD_CBN, FCH_PDP, MNT_PDP, COD_TPG) VALUES (?, ?, "
              "'2026-03-03', 100000, 2)",
              {id, bankAccount});
    TfrmMan_PBC* list = p->ListadoPBC2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_PBC", id));
    TfrmMan_PBC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Prestamos - Edicion");
    // Saving without a change is enough to work the state out again: 100,000 paid of 100,000 gives
    // 'PG' in both databases.
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(states(id), "PG/PG");
    editor = list->cmdEditarClick();
    // With 100,000 paid of 120,000 the loan has a balance again and goes back to 'PP'.
    p.data->DAT_PBC->setValue("MNT_PBC", Money::parse("120000.00"));
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(states(id), "PP/PP");
    // Exactly one row with the new amount: the edit replaces the loan's ledger row and does not
    // add a second.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CBN_LBN WHERE COD_DOC = ? AND COD_TIP = 7 AND CR_LBN = "
                    "120000",
                    {id}),
              "1")
        << "the ledger row follows the amount";
}

TEST_F(LoansTest, DeleteIsRefusedWithPaymentsAndLeavesNothingWithout) {
    const int id = savedLoan("1000.00", 2);
    db().exec("INSERT INTO DAT_PDP (COD_PBC, COD_CBN, FCH_PDP, MNT_PDP, COD_TPG) VALUES (?, ?, "
              "'2026-03-03', 10, 2)",
              {id, bankAccount});
    TfrmMan_PBC* list = p->ListadoPBC2Click();
    list->dataset().requery();
    // The refusal comes in place of the question; no confirmation is announced, so asking one
    // first would fail the test.
    dialogs.expectError("Este Prestamo no se puede eliminar, porque\r\ntiene Pagos registrados.");
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC"), "1");

    db().exec("DELETE FROM DAT_PDP");
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Prestamo?\r\nDe la "
                          "Cuenta:100-200300-4 Fechado el: 02/03/2026 y de No: P-77",
                          true);
    // The same record is deleted from the same list once its payment is gone.
    list->cmdEliminarClick();
    dialogs.verify();
    // The loan takes its twin, its entry with the lines and its ledger rows with it; LoanTables
    // covers them in both databases.
    EXPECT_TRUE(RowsOfBothDatabases(db(), LoanTables).isEmpty());
    // With the list empty, the button answers with a notice and asks nothing.
    dialogs.expectInfo("No hay Prestamos para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

TEST_F(LoansTest, APaymentCreditsTheAccountOfItsType) {
    const int loan = savedLoan("100000.00", 1);
    // The three types that need no check, each with the account its parameter names in SetUp.
    const struct {
        int type;
        int credited;
    } cases[] = {{1, chart.cash}, {2, chart.currentAssets}, {3, chart.salesIncome}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int payment = paid(startPayment(loan, "5000.00", "800.00", "200.00", c.type));
        ASSERT_GT(payment, 0);
        const int entry = entryOf(payment);
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QStringLiteral("[PDP][%1]").arg(payment));
        // The credit is the whole payment, 5000 + 800 + 200 = 6000. It is split on the debit side:
        // 5000 of principal lowers the loan's account, and interest and charges, 800 + 200 = 1000,
        // go together to one expense line.
        EXPECT_EQ(entryLines(entry), lines({{c.credited, "0.0000", "6000.0000"},
                                            {chart.payables, "5000.0000", "0.0000"},
                                            {chart.sales, "1000.0000", "0.0000"}}));
        EXPECT_EQ(value("SELECT TOT_PDP FROM DAT_PDP WHERE ID_PDP = ?", {payment}), "6000.00");
        EXPECT_GT(twinOf("DAT_PDP", "ID_PDP", payment), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"), "0");
    }
    // Three payments have covered 15,000 of the 100,000, so the loan stays open.
    EXPECT_EQ(states(loan), "PP/PP");
}

TEST_F(LoansTest, APaymentByCheckIsSavedByItsCheckAndLosesItWhenPaidOtherwise) {
    db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (4, 'Banco Caribal')");
    // The loan has a bank here, whose name becomes the check's beneficiary, and it is of type 2,
    // so the debit goes to the current liabilities.
    const int loan = savedLoan("100000.00", 2, 4);
    TfrmMan_PDP2* editor = startPayment(loan, "5000.00", "800.00", "200.00", 4);
    // A cancelled check writes nothing and leaves the payment to finish.
    editor->cmdAceptarClick();
    ASSERT_NE(editor->check(), nullptr);
    // The check is made out for the whole payment, 5000 + 800 + 200, and not for the principal
    // alone.
    EXPECT_EQ(editor->check()->DAT_CHQ().field("MNT_CHQ").asMoney(), Money::parse("6000.00"));
    EXPECT_EQ(editor->check()->DAT_CHQ().field("CCT_CHQ").asString(), "Pago de Factura");
    // The beneficiary is the name of the loan's bank in capitals.
    EXPECT_EQ(editor->check()->DAT_CHQ().field("BNF_CHQ").asString(), "BANCO CARIBAL");
    editor->check()->close();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PDP"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"), "0");
    // The payment is still a new record after its check was closed, so the same editor can go on
    // below.
    EXPECT_EQ(p.data->DAT_PDP->state(), data::DatasetState::Insert);

    const int payment = paidByCheck(editor);
    ASSERT_GT(payment, 0);
    const int entry = entryOf(payment);
    const int check = db().scalar("SELECT ID_CHQ FROM DAT_CHQ").toInt();
    // The check points to the payment's entry. Payment and check share one entry, and this link is
    // how the later steps tell which check belongs to the payment.
    EXPECT_EQ(value("SELECT CONCAT(MNT_CHQ, ':', SIS_CHQ, ':', COD_DRO) FROM DAT_CHQ"),
              QStringLiteral("6000.0000:1:%1").arg(entry));
    // The check's lines repeat the debit side of the entry. They are read in order of account key,
    // so min and max put the two accounts in that order whichever was stored first.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', VAL_CTC) ORDER BY COD_CTC) FROM "
                    "CHQ_CTA WHERE COD_CHQ = ?",
                    {check}),
              QStringLiteral("%1:5000.0000,%2:1000.0000")
                  .arg(std::min(chart.currentLiabilities, chart.sales))
                  .arg(std::max(chart.currentLiabilities, chart.sales)));
    // Paid by check, the credit goes to the ledger account of the check's bank account and not to
    // one of the accounts set by type.
    EXPECT_EQ(entryLines(entry), lines({{chart.bank, "0.0000", "6000.0000"},
                                        {chart.currentLiabilities, "5000.0000", "0.0000"},
                                        {chart.sales, "1000.0000", "0.0000"}}));
    // The two entries are the loan's and the payment's.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO"), "2") << "no entry of the check's own";
    // The bank's ledger row belongs to the check: COD_DOC is the check's key and not the
    // payment's.
    EXPECT_EQ(value("SELECT CONCAT(COD_DOC, ':', DR_LBN, ':', DSC_LBN) FROM CBN_LBN WHERE "
                    "COD_TIP = 3"),
              QStringLiteral("%1:6000.0000:Pago de Prestamo: Pago de Factura").arg(check));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 3 AND DR_LBN = 6000")
                        .arg(MirrorTable("CBN_LBN"))),
              "1");
    EXPECT_EQ(value("SELECT DOC_TPG FROM DAT_PDP"), QString::number(bankAccount));

    // Edited as a check it keeps one check; paid otherwise it loses it in both databases.
    TfrmMan_PDP* list = p->PagosPDP2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_PDP", payment));
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Pagos - Edicion");
    // The interest goes from 800 to 300, so the total becomes 5000 + 300 + 200 = 5500.
    p.data->DAT_PDP->setValue("INT_PDP", Money::parse("300.00"));
    editor->cmdAceptarClick();
    ASSERT_NE(editor->check(), nullptr);
    // Account and number are not filled in this time; the check being edited already has them.
    editor->check()->cmdAceptarClick();
    settle();
    // A count of one shows that the edit kept the payment to a single check, and the sum of its
    // lines below follows the new total.
    EXPECT_EQ(value("SELECT CONCAT(COUNT(*), ':', MAX(MNT_CHQ)) FROM DAT_CHQ"), "1:5500.0000");
    EXPECT_EQ(value("SELECT SUM(VAL_CTC) FROM CHQ_CTA"), "5500.0000");

    editor = list->cmdEditarClick();
    // Changing the type takes the check away with its lines and ledger rows in both databases. The
    // entry stays, its credit moved from the bank to the account of type 2.
    p.data->DAT_PDP->setValue("COD_TPG", 2);
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(RowsOfBothDatabases(db(), {"DAT_CHQ", "CHQ_CTA"}), QStringList());
    EXPECT_EQ(value("SELECT COUNT(*) FROM CBN_LBN WHERE COD_TIP = 3"), "0");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 3")
                        .arg(MirrorTable("CBN_LBN"))),
              "0");
    // The expense line is now 300 + 200 = 500, from the interest changed in the edit before.
    EXPECT_EQ(entryLines(entry), lines({{chart.currentAssets, "0.0000", "5500.0000"},
                                        {chart.currentLiabilities, "5000.0000", "0.0000"},
                                        {chart.sales, "500.0000", "0.0000"}}));

    // A delete leaves nothing of the payment.
    list->dataset().requery();
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Pago?\r\nDe la "
                          "Cuenta:100-200300-4 Fechado el: 10/03/2026",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(RowsOfBothDatabases(db(), {"DAT_PDP", "DAT_CHQ", "CHQ_CTA"}), QStringList());
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO"), "1") << "the loan's entry only";
}

// The check saves the payment with it: when its copy into the mirror fails,
// neither database keeps any of the payment, its check, entry or ledger row,
// and the loan's state is untouched; a second "Aceptar" then saves it all.
TEST_F(LoansTest, APaymentByCheckWhoseMirrorCopyFailsLeavesBothDatabases) {
    db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (4, 'Banco Caribal')");
    // The payment covers the whole loan, so a state changed too early would show as 'PG' after the
    // failed save.
    const int loan = savedLoan("6000.00", 2, 4);
    TfrmMan_PDP2* editor = startPayment(loan, "6000.00", "0", "0", 4);
    ASSERT_NE(editor, nullptr);
    TfrmMan_CHQC* check = filledCheck(editor);
    ASSERT_NE(check, nullptr);
    // The check's form stays open after the failure, with the payment behind it still a new
    // record, which is what makes the second attempt possible.
    ExpectMirrorFailureKeepsForm(check, LoanTables);
    EXPECT_EQ(states(loan), "PP/PP");
    EXPECT_EQ(p.data->DAT_PDP->state(), data::DatasetState::Insert);

    check->cmdAceptarClick();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PDP"), "1");
    // One check in each database: the failed attempt left no extra copy in either.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"),
              value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_CHQ"))));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"), "1");
    EXPECT_EQ(states(loan), "PG/PG");
}

TEST_F(LoansTest, TheStateFollowsThePrincipalPaidAndTheBalanceIsNeverExceeded) {
    const int loan = savedLoan("100000.00", 1);
    // The 900 of interest does not lower what is owed: 100,000 - 40,000 leaves 60,000, the figure
    // in the message below.
    ASSERT_GT(paid(startPayment(loan, "40000.00", "900.00", "0", 2)), 0);
    // One cent above the balance is the smallest amount that has to be refused; exactly 60,000.00
    // is then accepted in the same editor.
    TfrmMan_PDP2* editor = startPayment(loan, "60000.01", "0", "0", 2);
    EXPECT_EQ(editor->txtMonto->text().isEmpty(), false);
    dialogs.expectError("El Monto no puede ser mayor que el Balance del Prestamo: 60,000.00");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PDP"), "1");
    p.data->DAT_PDP->setValue("MNT_PDP", Money::parse("60000.00"));
    const int second = paid(editor);
    // Paid to the last cent, the loan is 'PG' in both databases.
    EXPECT_EQ(states(loan), "PG/PG");
    dialogs.expectInfo("No hay Prestamos por Pagar");
    // No loan is left to pay, so the menu gives a notice and opens no window.
    EXPECT_EQ(p->PagosPDP1Click(), nullptr);
    dialogs.verify();

    TfrmMan_PDP* list = p->PagosPDP2Click();
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_PDP", second));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Pago?\r\nDe la "
                          "Cuenta:100-200300-4 Fechado el: 10/03/2026",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    // Without the second payment 60,000 is owed again, and the delete puts the state back in both
    // databases.
    EXPECT_EQ(states(loan), "PP/PP");
    // A new payment proposes what is still owed.
    TfrmGen_PDP* choice = p->PagosPDP1Click();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->loans().field("BAL_PBC").asMoney(), Money::parse("60000.00"));
    choice->cmdAceptarClick();
    settle();
    // The proposal is the balance and not the loan's amount, which is 100,000.
    EXPECT_EQ(p.data->DAT_PDP->field("MNT_PDP").asMoney(), Money::parse("60000.00"));
}

// Another user pays the rest of the loan while this payment's check is being
// filled in: the check's save reads the balance again and refuses, writing
// nothing of the payment, its check or entry.
TEST_F(LoansTest, APaymentSavedMeanwhileIsCountedWhenTheCheckIsAccepted) {
    db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (4, 'Banco Caribal')");
    const int loan = savedLoan("60000.00", 2, 4);
    TfrmMan_PDP2* editor = startPayment(loan, "60000.00", "0", "0", 4);
    ASSERT_NE(editor, nullptr);
    TfrmMan_CHQC* check = filledCheck(editor);
    ASSERT_NE(check, nullptr);
    // The check is already open and filled in, so the balance that the payment was started with is
    // out of date from here on.
    const QString before = paidMeanwhile(loan);

    dialogs.expectError("El Monto no puede ser mayor que el Balance del Prestamo: 0.00");
    // The error leaves the check's save as an exception, so the click is run inside the
    // application's own handler, which shows the message and returns false.
    EXPECT_FALSE(ui::runReportingErrors([&] { check->cmdAceptarClick(); }));
    dialogs.verify();
    EXPECT_EQ(RowsOfBothDatabases(db(), LoanTables).join('\n'), before);
    // The check is closed before the payment that opened it.
    check->close();
    editor->close();
    settle();
}

// Another user pays the rest of the loan while this payment, paid at once,
// is being filled in: its save reads the balance under the loan's lock and
// refuses with the same message, writing nothing and leaving the payment
// open as it was typed.
TEST_F(LoansTest, APaymentSavedMeanwhileIsCountedWhenAPaymentIsAccepted) {
    const int loan = savedLoan("60000.00", 1);
    TfrmMan_PDP2* editor = startPayment(loan, "60000.00", "0", "0", 2);
    ASSERT_NE(editor, nullptr);
    // Taken between filling in and accepting, so the amount was within the balance when it was
    // typed.
    const QString before = paidMeanwhile(loan);

    dialogs.expectError("El Monto no puede ser mayor que el Balance del Prestamo: 0.00");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(RowsOfBothDatabases(db(), LoanTables).join('\n'), before);
    // The refused payment keeps its typed amount, although nothing is owed now, so the user can
    // correct it.
    EXPECT_TRUE(p.data->DAT_PDP->isEditing());
    EXPECT_EQ(p.data->DAT_PDP->field("MNT_PDP").asMoney(), Money::parse("60000.00"));
    // The pointer is taken before the pending events run. A close that the save had wrongly left
    // waiting would be carried out by settle(), and the pointer would then be null.
    const QPointer<TfrmMan_PDP2> open(editor);
    settle();
    ASSERT_FALSE(open.isNull()) << "the payment closed";
    editor->close();
    settle();
}

// Two payments of one loan's whole balance, each checked inside its own
// transaction, while a third connection holds the loan: both wait for it,
// and the second reads the first's payment once it has the loan.
TEST_F(LoansTest, TwoPaymentsOfOneLoanAtOnceReadItsBalanceOneAfterTheOther) {
    const int loan = savedLoan("60000.00", 1);
    auto holder = TestInstallation::get().connect();
    data::Transaction hold(*holder);
    // FOR UPDATE locks the loan's row until the holder's transaction ends; both sessions have to
    // queue behind it.
    holder->exec("SELECT ID_PBC FROM DAT_PBC WHERE ID_PBC = ? FOR UPDATE", {loan});
    // Each session checks and inserts inside one transaction. The balance has to be read under the
    // loan's lock: if both read 60,000 before either had committed, both would pay.
    auto pay = [&](data::Connection& session) {
        data::Transaction tx(session);
        const Money owed = LoanBalance(session, loan, 0);
        if (Money::parse("60000.00") > owed)
            throw data::DataError(LoanBalanceExceededMessage(owed));
        session.exec("INSERT INTO DAT_PDP (COD_PBC, FCH_PDP, MNT_PDP, TOT_PDP, COD_TPG) "
                     "VALUES (?, '2026-03-09', 60000, 60000, 2)",
                     {loan});
        tx.commit();
    };
    // The first session ends without an error and the second with the message for a balance of
    // zero. Which of the two connections goes first is left open.
    EXPECT_EQ(TwoSessionsAtOnce(hold, pay),
              QStringList({QString(), LoanBalanceExceededMessage(Money())}));
    EXPECT_EQ(value("SELECT SUM(MNT_PDP) FROM DAT_PDP"), "60000.0000");
}

// Random saves, edits and deletes of loans, of payments of every type
// (changing between types), of opening balances and of plain checks, and of
// deposits, transfers (between accounts of one currency), credit and debit
// notes and card deposits on two local accounts and a foreign one, mirror on:
// after every step each loan is 'PG' exactly when its principal paid reaches
// its amount, in both databases; every entry balances in both; a check
// payment has one check and no other payment has any; every bank account
// keeps its documents, journal and twin (checkBankAccounts); and, every ten
// steps, the ledger gives opening + rows = closing for random periods.
TEST_F(LoansTest, RandomLoansAndPaymentsKeepStatesEntriesChecksAndLedger) {
    db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (4, 'Banco Caribal')");
    // The run uses more kinds of documents than LoanTables covers. Their tables are emptied too,
    // since the bank checks add up whole tables.
    TestInstallation::get().clearTables({"DAT_DPO", "DAT_TCE", "TCE_CTA", "DAT_NCB", "NCB_DTA",
                                         "DAT_NDB", "NDB_DTA", "DAT_CCT", "DAT_DCT", "DAT_DPT",
                                         "DAT_FDC", "FDC_CTA", "DAT_PVD"});
    // A second local account and a foreign one, each on its own ledger account.
    auto companyAccount = [&](qint64 code, const char* name, const char* number, int currency) {
        const int ledger = AddAccount({.code = code, .superior = chart.currentAssets});
        const int id = AddBankAccount({.name = QString::fromLatin1(name),
                                       .number = QString::fromLatin1(number),
                                       .account = ledger});
        db().exec("UPDATE DAT_CBN SET COD_MND = ? WHERE ID_CBN = ?", {currency, id});
        AddTwin("DAT_CBN", "ID_CBN", id, "COD_CTC, COD_MND",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {ledger}), currency});
        return std::make_pair(id, ledger);
    };
    const auto [localAccount, localLedger] = companyAccount(1103, "NOMINA", "200-1", 0);
    const auto [foreignAccount, foreignLedger] = companyAccount(1104, "DOLARES", "300-1", 1);
    const QHash<int, int> ledgerOf{
        {bankAccount, chart.bank}, {localAccount, localLedger}, {foreignAccount, foreignLedger}};
    // Used for the delete questions, which quote the number of the document's account.
    const QHash<int, QString> numberOf{
        {bankAccount, "100-200300-4"}, {localAccount, "200-1"}, {foreignAccount, "300-1"}};
    const QList<int> companyAccounts{bankAccount, localAccount, foreignAccount};
    // Two concepts of each kind on one account, one on another.
    QHash<QString, QList<int>> concepts;
    for (const char* c : {"CCT", "DCT"}) {
        // Two of the three concepts share an account, so a note can have two lines that post to
        // the same account, as well as lines to different ones.
        for (int account : {chart.sales, chart.payables, chart.sales}) {
            db().exec(QStringLiteral("INSERT INTO DAT_%1 (NOM_%1, COD_CTC) VALUES ('C', ?)").arg(c),
                      {account});
            const int id =
                db().scalar(QStringLiteral("SELECT MAX(ID_%1) FROM DAT_%1").arg(c)).toInt();
            AddTwin(QStringLiteral("DAT_") + c, QStringLiteral("ID_") + c, id, "COD_CTC",
                    {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {account})});
            concepts[c] << id;
        }
    }
    const int cardCompany = AddSupplier({.name = "TARJETAS DEL CARIBE"});
    // The company that pays the cards is a supplier of type 4 with its own account, and it needs a
    // twin like the other records that the mirror refers to.
    db().exec("UPDATE DAT_PVD SET COD_TPV = 4, COD_CTC = ? WHERE ID_PVD = ?",
              {chart.payables, cardCompany});
    AddTwin("DAT_PVD", "ID_PVD", cardCompany);
    db().exec("UPDATE DAT_PMT SET IMP3_CTC = ?, TDC2_PMT = 58.257", {chart.sales});
    // These rows were added by SQL while the program was running, so its datasets are read again
    // before an editor looks one up.
    for (auto* ds : {p.data->CNS_CTC.get(), p.data->DAT_CBN.get(), p.data->DAT_CCT.get(),
                     p.data->DAT_DCT.get(), p.data->DAT_PVD.get()})
        ds->requery();
    int fiscalNumbers = 0;
    // A new seed for each run, shown in the trace of a failure. Put that number in here to repeat
    // the same steps.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
    std::mt19937 random(seed);
    // Both ends are included: pick(0, 1) gives 0 or 1.
    auto pick = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    auto ids = [&](const char* sql) {
        QList<int> found;
        data::Command rows(db(), QString::fromLatin1(sql));
        rows.exec();
        while (rows.next())
            found << rows.value(0).toInt();
        return found;
    };
    // A payment by check is saved by its check, the other types by the editor. The account is
    // filled in just when it is empty, so an edited check keeps its own.
    auto save = [&](TfrmMan_PDP2* editor, int type) {
        if (type != 4) {
            editor->cmdAceptarClick();
            settle();
            return;
        }
        editor->cmdAceptarClick();
        TfrmMan_CHQC* check = editor->check();
        ASSERT_NE(check, nullptr);
        if (check->DAT_CHQ().field("COD_CBN").asInt() == 0)
            check->DAT_CHQ().setValue("COD_CBN", bankAccount);
        check->DAT_CHQ().setValue("NUM_CHQ", pick(1, 9999));
        check->cmdAceptarClick();
        settle();
    };
    // What the loan still owes by the tables themselves, leaving out one payment: the one being
    // edited, or none when 0 is given. It is worked out apart from the program, so it can judge
    // the program's states.
    auto owed = [&](int loan, int except) {
        return Money::parse(
            value("SELECT (SELECT MNT_PBC FROM DAT_PBC WHERE ID_PBC = ?) - COALESCE((SELECT "
                  "SUM(MNT_PDP) FROM DAT_PDP WHERE COD_PBC = ? AND ID_PDP <> ?), 0)",
                  {loan, loan, except}));
    };
    // Payments are dated 10 March and loans 2 March by the helpers, and edits leave those dates
    // alone, so one fixed question fits each kind.
    const QString paymentQuestion = QStringLiteral(
        "Esta seguro que quiere eleminar este Pago?\r\nDe la Cuenta:100-200300-4 Fechado el: "
        "10/03/2026");
    const QString loanQuestion =
        QStringLiteral("Esta seguro que quiere eleminar este Prestamo?\r\nDe la "
                       "Cuenta:100-200300-4 Fechado el: 02/03/2026 y de No: P-77");
    auto randomDay = [&] { return QDate(2026, 3, pick(1, 12)); };
    auto anyOf = [&](const QList<int>& list) { return list[pick(0, int(list.size()) - 1)]; };
    const double rates[] = {58.257, 58.5, 57.93};
    // A new document's account, and its rate when the account is foreign.
    auto onAccount = [&](data::Dataset& document, const QString& suffix) {
        // The rate is filled in whichever account comes up; the check of the foreign account reads
        // it back from the document.
        const int account = anyOf(companyAccounts);
        document.setValue("COD_CBN", account);
        document.setValue("TDC2_" + suffix, rates[pick(0, 2)]);
        return account;
    };
    auto shortDate = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    // Random amounts are drawn in whole cents: 12345 becomes 123.45.
    auto money = [](int cents) { return Money::fromInteger(cents).dividedBy(100.0); };
    auto addTransferLine = [&](TfrmMan_TCE2* editor, int account, const Money& amount) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->TCE_CTA->setValue("COD_CTC", account);
        p.data->TCE_CTA->setValue("VAL_CTC", amount);
        line->cmdAceptarClick();
        settle();
    };
    // A line on the other local account's ledger account when the transfer
    // leaves a local one (its money coming in there), else on the cash.
    auto transferTarget = [&](int from) {
        if (from == foreignAccount || pick(0, 1) == 0)
            return pick(0, 1) == 0 ? chart.sales : chart.currentAssets;
        return from == bankAccount ? localLedger : chart.bank;
    };
    auto addNoteLine = [&](TfrmMan_NCB2* editor, const BankNoteKind& kind) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        // Both kinds of note share their windows. The kind decides which lines dataset is filled
        // and which suffix its columns have.
        data::Dataset& lines = kind.fiscalNumber ? *p.data->NDB_DTA : *p.data->NCB_DTA;
        lines.setValue("COD_" + kind.conceptSuffix, anyOf(concepts[kind.conceptSuffix]));
        lines.setValue("MNT_" + kind.suffix, money(pick(1, 50000)));
        line->cmdAceptarClick();
        settle();
    };
    auto noteKind = [&] { return pick(0, 1) == 0 ? &CreditNote : &DebitNote; };
    auto openNotes = [&](const BankNoteKind& kind) {
        TfrmMan_NCB* list = kind.fiscalNumber ? p->NDBListaClick() : p->NCBListaClick();
        list->dataset().requery();
        return list;
    };
    auto addCheckLine = [&](TfrmMan_CHQ2* editor, const Money& amount) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        // One line on the cash account for the amount given, so the check's lines add up to the
        // check.
        p.data->CHQ_CTA->setValue("COD_CTC", chart.cash);
        p.data->CHQ_CTA->setValue("VAL_CTC", amount);
        line->cmdAceptarClick();
        settle();
    };
    // The ledger over random periods: opening + rows = closing.
    auto checkLedger = [&] {
        TfrmCon_LBN* ledger = p->LibrodeBanco1Click();
        ASSERT_NE(ledger, nullptr);
        ledger->cuenta().setKey(bankAccount);
        // The two dates are drawn apart, so reversed and one-day periods occur as well; opening
        // plus rows has to give the closing in those cases too.
        for (int period = 0; period < 5; ++period) {
            ledger->dtpDesde->setValue(QDate(2026, 3, pick(1, 12)));
            ledger->dtpHasta->setValue(QDate(2026, 3, pick(1, 12)));
            ledger->cmdFiltrarClick();
            Money sum = ledger->account().field("BINI_CBN").asMoney();
            for (ledger->rows().first(); !ledger->rows().eof(); ledger->rows().next())
                sum += ledger->rows().field("BAL_LBN").asMoney();
            ASSERT_EQ(sum, ledger->account().field("BFIN_CBN").asMoney());
        }
    };
    // Checks made by a payment are edited and deleted through that payment. Remembering the plain
    // ones keeps the steps below from choosing the others.
    QSet<int> plain; // the checks saved from the checks window
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        // The lists are read again at each step, since the step before may have added or deleted
        // documents.
        const QList<int> loans = ids("SELECT ID_PBC FROM DAT_PBC ORDER BY ID_PBC");
        const QList<int> open = ids("SELECT ID_PBC FROM DAT_PBC WHERE EST_PBC = 'PP'");
        const QList<int> payments = ids("SELECT ID_PDP FROM DAT_PDP ORDER BY ID_PDP");
        const QList<int> balances = ids("SELECT ID_BIB FROM CBN_BIB ORDER BY ID_BIB");
        QList<int> checks;
        for (const int check : ids("SELECT ID_CHQ FROM DAT_CHQ ORDER BY ID_CHQ"))
            if (plain.contains(check))
                checks << check;
        // Left out here are the deposits that the system made and those of type 2, the general
        // cash's; edits and deletes take the ones entered with a free amount.
        const QList<int> deposits =
            ids("SELECT ID_DPO FROM DAT_DPO WHERE SIS_DPO = 0 AND COD_TIP = 1 ORDER BY ID_DPO");
        const QList<int> transfers = ids("SELECT ID_TCE FROM DAT_TCE ORDER BY ID_TCE");
        const QList<int> cardDeposits = ids("SELECT ID_DPT FROM DAT_DPT ORDER BY ID_DPT");
        // New documents come twice as often as each edit or delete.
        int op = pick(0, 27);
        // The four extra values go to the steps that add documents: 24 to 12 (deposit), 25 to 15
        // (transfer), 26 to 18 (note) and 27 to 21 (card deposit).
        if (op >= 24)
            op = 12 + 3 * (op - 24);
        // Steps 1 to 5 need a loan, so without one the step saves a new loan.
        if (loans.isEmpty() && op >= 1 && op <= 5)
            op = 0;
        if (op == 0) {
            // Between 100 and 50,000. The text's temporary lives until the end of this statement,
            // which is long enough for the call.
            savedLoan(QString::number(pick(1, 500) * 100).toLatin1().constData(), pick(1, 2), 4);
        } else if (op == 1) {
            TfrmMan_PBC* list = p->ListadoPBC2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_PBC", loans[pick(0, int(loans.size()) - 1)]));
            TfrmMan_PBC2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            // The new amount may be lower than what was already paid. The loan then owes less than
            // nothing and has to be 'PG'.
            p.data->DAT_PBC->setValue("MNT_PBC", Money::fromInteger(pick(1, 500) * 100));
            editor->cmdAceptarClick();
            settle();
        } else if (op == 2 && !open.isEmpty()) {
            const int loan = open[pick(0, int(open.size()) - 1)];
            const Money left = owed(loan, 0);
            // One payment in three settles the loan; the others pay a half to a fifth, rounded to
            // cents, so 100.00 by 3 gives 33.33.
            const Money principal =
                pick(0, 2) == 0 ? left : left.dividedBy(double(pick(2, 5))).roundedToCents();
            if (principal <= Money())
                continue;
            const int type = pick(1, 4);
            // The helper takes its amounts as text, so 1 is a placeholder until the principal just
            // worked out replaces it. The type is changed no further.
            TfrmMan_PDP2* editor = startPayment(loan, "1", "0", "0", type);
            ASSERT_NE(editor, nullptr);
            p.data->DAT_PDP->setValue("MNT_PDP", principal);
            p.data->DAT_PDP->setValue("INT_PDP", Money::fromInteger(pick(0, 3) * 50));
            save(editor, type);
        } else if (op == 3 && !payments.isEmpty()) {
            TfrmMan_PDP* list = p->PagosPDP2Click();
            list->dataset().requery();
            const int payment = payments[pick(0, int(payments.size()) - 1)];
            ASSERT_TRUE(list->dataset().locate("ID_PDP", payment));
            TfrmMan_PDP2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            const int type = pick(1, 4);
            const Money left = owed(p.data->DAT_PDP->field("COD_PBC").asInt(), payment);
            // A third is the smallest share the edit may choose. When that rounds to nothing, as
            // 0.01 does, or the loan was lowered below its payments, there is no amount to save
            // and the edit is given up.
            if (left.dividedBy(3.0).roundedToCents() <= Money()) {
                editor->close();
                settle();
                continue;
            }
            // The whole, a half or a third of what is owed without this payment, so the new
            // principal stays within the balance.
            p.data->DAT_PDP->setValue("MNT_PDP",
                                      left.dividedBy(double(pick(1, 3))).roundedToCents());
            p.data->DAT_PDP->setValue("COD_TPG", type);
            save(editor, type);
        } else if (op == 4 && !payments.isEmpty()) {
            TfrmMan_PDP* list = p->PagosPDP2Click();
            list->dataset().requery();
            ASSERT_TRUE(
                list->dataset().locate("ID_PDP", payments[pick(0, int(payments.size()) - 1)]));
            dialogs.expectConfirm(paymentQuestion, true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 5) {
            // A loan with payments would refuse its delete, so one without them is chosen.
            const QList<int> unpaid =
                ids("SELECT ID_PBC FROM DAT_PBC WHERE ID_PBC NOT IN (SELECT COD_PBC FROM DAT_PDP)");
            if (unpaid.isEmpty())
                continue;
            TfrmMan_PBC* list = p->ListadoPBC2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_PBC", unpaid[pick(0, int(unpaid.size()) - 1)]));
            dialogs.expectConfirm(loanQuestion, true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 6 || (op == 7 && !balances.isEmpty())) {
            TfrmMan_BIB* list = p->BalancesIniciales1Click();
            ASSERT_NE(list, nullptr);
            list->dataset().requery();
            TfrmMan_BIB2* editor = nullptr;
            // Adding and editing share the fields below; the account is set on a new balance alone
            // and stays as it is in an edit.
            if (op == 6) {
                editor = list->cmdAgregarClick();
                ASSERT_NE(editor, nullptr);
                list->dataset().setValue("COD_CBN", bankAccount);
            } else {
                ASSERT_TRUE(
                    list->dataset().locate("ID_BIB", balances[pick(0, int(balances.size()) - 1)]));
                editor = list->cmdEditarClick();
                ASSERT_NE(editor, nullptr);
            }
            list->dataset().setValue("FCH_BIB", randomDay());
            list->dataset().setValue("VAL_BIB", Money::fromInteger(pick(1, 500) * 100));
            editor->cmdAceptarClick();
            settle();
        } else if (op == 8 && !balances.isEmpty()) {
            TfrmMan_BIB* list = p->BalancesIniciales1Click();
            list->dataset().requery();
            ASSERT_TRUE(
                list->dataset().locate("ID_BIB", balances[pick(0, int(balances.size()) - 1)]));
            dialogs.expectConfirm("Esta seguro que quiere eleminar este Balance Inicial?", true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 9) {
            // The highest key before the save. If the check is refused the maximum stays the same,
            // and the test stops there instead of taking an older check for the new one.
            const int last = value("SELECT COALESCE(MAX(ID_CHQ), 0) FROM DAT_CHQ").toInt();
            TfrmMan_CHQ2* editor = p->Cheques1Click();
            ASSERT_NE(editor, nullptr);
            data::Dataset& chq = *p.data->DAT_CHQ;
            const Money amount = Money::fromInteger(pick(1, 300) * 10);
            chq.setValue("COD_CBN", bankAccount);
            chq.setValue("FCH_CHQ", randomDay());
            chq.setValue("NUM_CHQ", pick(1, 9999));
            chq.setValue("BNF_CHQ", "PINTURAS DEL ESTE");
            chq.setValue("MNT_CHQ", amount);
            chq.setValue("CCT_CHQ", "Pintura");
            addCheckLine(editor, amount);
            editor->cmdAceptarClick();
            settle();
            const int saved = value("SELECT COALESCE(MAX(ID_CHQ), 0) FROM DAT_CHQ").toInt();
            ASSERT_GT(saved, last) << "the check was refused";
            plain << saved;
        } else if (op == 10 && !checks.isEmpty()) {
            TfrmMan_CHQ* list = p->Cheques2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_CHQ", checks[pick(0, int(checks.size()) - 1)]));
            TfrmMan_CHQ2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            data::Dataset& chq = *p.data->DAT_CHQ;
            // The amount grows by the same sum as the added line, so the check and its lines still
            // agree.
            const Money more = Money::fromInteger(pick(1, 100) * 10);
            chq.setValue("MNT_CHQ", chq.field("MNT_CHQ").asMoney() + more);
            chq.setValue("FCH_CHQ", randomDay());
            addCheckLine(editor, more);
            editor->cmdAceptarClick();
            settle();
        } else if (op == 11 && !checks.isEmpty()) {
            TfrmMan_CHQ* list = p->Cheques2Click();
            list->dataset().requery();
            const int check = checks[pick(0, int(checks.size()) - 1)];
            ASSERT_TRUE(list->dataset().locate("ID_CHQ", check));
            // The date and number are random, so the question is put together from the stored
            // check before the delete removes it.
            dialogs.expectConfirm(
                QStringLiteral("Esta seguro que quiere eleminar este Cheque?\r\nDe la "
                               "Cuenta:100-200300-4 Fechado el: %1 y de No: %2")
                    .arg(value("SELECT DATE_FORMAT(FCH_CHQ, '%d/%m/%Y') FROM DAT_CHQ WHERE "
                               "ID_CHQ = ?",
                               {check}),
                         value("SELECT NUM_CHQ FROM DAT_CHQ WHERE ID_CHQ = ?", {check})),
                true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 12) {
            // A deposit: of any account and amount, or the general cash's.
            TfrmMan_DPO2* editor = p->Depositos1Click();
            ASSERT_NE(editor, nullptr);
            data::Dataset& dpo = *p.data->DAT_DPO;
            onAccount(dpo, "DPO");
            dpo.setValue("FCH_DPO", randomDay());
            dpo.setValue("NUM_DPO", pick(1, 9999));
            dpo.setValue("CCT_DPO", "Ventas");
            // Type 1 takes an account and an amount chosen here. For type 2 the form proposes the
            // amount when the type is clicked, so the click handler has to run before the amount
            // is read.
            const int type = pick(1, 2);
            dpo.setValue("COD_TIP", type);
            editor->cbxTipoClick();
            if (type == 1) {
                dpo.setValue("COD_CTC", pick(0, 1) == 0 ? chart.sales : chart.currentAssets);
                dpo.setValue("MNT_DPO", money(pick(1, 100000)));
            } else if (dpo.field("MNT_DPO").asMoney() <= Money()) {
                editor->close(); // no cash to deposit
                settle();
                continue;
            }
            editor->cmdAceptarClick();
            settle();
        } else if (op == 13 && !deposits.isEmpty()) {
            TfrmMan_DPO* list = p->Depositos2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_DPO", anyOf(deposits)));
            TfrmMan_DPO2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            // Amount and date change while the account and the rate stay, so the ledger and the
            // journal both have to follow the edit.
            p.data->DAT_DPO->setValue("MNT_DPO", money(pick(1, 100000)));
            p.data->DAT_DPO->setValue("FCH_DPO", randomDay());
            editor->cmdAceptarClick();
            settle();
        } else if (op == 14 && !deposits.isEmpty()) {
            TfrmMan_DPO* list = p->Depositos2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_DPO", anyOf(deposits)));
            data::Dataset& dpo = list->dataset();
            // The question quotes account, date and number of the selected row. The text is built
            // before the click, while the row is still there.
            dialogs.expectConfirm(
                QStringLiteral("Esta seguro que quiere eleminar este Deposito?\r\nDe la Cuenta:") +
                    numberOf.value(dpo.field("COD_CBN").asInt()) +
                    " Fechado el: " + shortDate(dpo.field("FCH_DPO").asDate()) +
                    " y de No: " + dpo.field("NUM_DPO").asString(),
                true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 15) {
            // A transfer split over one or two lines.
            TfrmMan_TCE2* editor = p->Transferencias1Click();
            ASSERT_NE(editor, nullptr);
            data::Dataset& tce = *p.data->DAT_TCE;
            const int from = onAccount(tce, "TCE");
            const int first = pick(1, 50000);
            // Zero half of the time, which leaves the transfer with one line. The amount is the
            // sum of both, so lines and transfer agree.
            const int second = pick(0, 1) * pick(1, 50000);
            tce.setValue("FCH_TCE", randomDay());
            tce.setValue("NUM_TCE", pick(1, 9999));
            tce.setValue("BNF_TCE", "TALLERES UNIDOS");
            tce.setValue("MNT_TCE", money(first + second));
            tce.setValue("CCT_TCE", "Pago");
            addTransferLine(editor, transferTarget(from), money(first));
            if (second > 0)
                addTransferLine(editor, transferTarget(from), money(second));
            editor->cmdAceptarClick();
            settle();
        } else if (op == 16 && !transfers.isEmpty()) {
            TfrmMan_TCE* list = p->Transferencias2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_TCE", anyOf(transfers)));
            TfrmMan_TCE2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            data::Dataset& tce = *p.data->DAT_TCE;
            const Money more = money(pick(1, 50000));
            tce.setValue("MNT_TCE", tce.field("MNT_TCE").asMoney() + more);
            tce.setValue("FCH_TCE", randomDay());
            // The target is chosen from the account stored with the transfer, which keeps the
            // added line in the same currency too.
            addTransferLine(editor, transferTarget(tce.field("COD_CBN").asInt()), more);
            editor->cmdAceptarClick();
            settle();
        } else if (op == 17 && !transfers.isEmpty()) {
            TfrmMan_TCE* list = p->Transferencias2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_TCE", anyOf(transfers)));
            data::Dataset& tce = list->dataset();
            dialogs.expectConfirm(
                QStringLiteral("Esta seguro que quiere eleminar esta Transferencia?\r\nDe la "
                               "Cuenta:") +
                    numberOf.value(tce.field("COD_CBN").asInt()) +
                    " Fechado el: " + shortDate(tce.field("FCH_TCE").asDate()) +
                    " y de No: " + tce.field("NUM_TCE").asString(),
                true);
            list->cmdEliminarClick();
            dialogs.verify();
        } else if (op == 18) {
            const BankNoteKind& kind = *noteKind();
            TfrmMan_NCB2* editor =
                kind.fiscalNumber ? p->NotasdeDebito1Click() : p->NotasdeCredito1Click();
            ASSERT_NE(editor, nullptr);
            onAccount(editor->dataset(), kind.suffix);
            editor->dataset().setValue("FCH_" + kind.suffix, randomDay());
            // The note's amount is not set here, since its total comes from the one or two lines
            // added.
            for (int n = pick(1, 2); n > 0; --n)
                addNoteLine(editor, kind);
            editor->cmdAceptarClick();
            settle();
        } else if (op == 19 || op == 20) {
            const BankNoteKind& kind = *noteKind();
            // The kind was drawn first, so its list may be empty although notes of the other kind
            // exist; the step is then skipped.
            const QList<int> notes = ids(kind.fiscalNumber ? "SELECT ID_NDB FROM DAT_NDB"
                                                           : "SELECT ID_NCB FROM DAT_NCB");
            if (notes.isEmpty())
                continue;
            TfrmMan_NCB* list = openNotes(kind);
            ASSERT_TRUE(list->dataset().locate("ID_" + kind.suffix, anyOf(notes)));
            if (op == 19) {
                TfrmMan_NCB2* editor = list->cmdEditarClick();
                ASSERT_NE(editor, nullptr);
                editor->dataset().setValue("FCH_" + kind.suffix, randomDay());
                // The edit adds a line, so the note's total grows and its ledger row has to grow
                // with it.
                addNoteLine(editor, kind);
                editor->cmdAceptarClick();
                settle();
            } else {
                data::Dataset& note = list->dataset();
                dialogs.expectConfirm(
                    QStringLiteral("Esta seguro que quiere eleminar esta Nota de %1?\r\nDe la "
                                   "Cuenta:")
                            .arg(kind.name) +
                        numberOf.value(note.field("COD_CBN").asInt()) +
                        " y de Fecha: " + shortDate(note.field("FCH_" + kind.suffix).asDate()),
                    true);
                list->cmdEliminarClick();
                dialogs.verify();
            }
        } else if (op == 21) {
            // A card deposit: the gross less charges and tax comes in.
            TfrmMan_DPT2* editor = p->DepositoTarjetasCr1Click();
            ASSERT_NE(editor, nullptr);
            data::Dataset& dpt = *p.data->DAT_DPT;
            onAccount(dpt, "DPT");
            // The charges are a twentieth and the tax a hundredth, in whole cents: of 123.45 they
            // take 6.17 and 1.23, and 116.05 comes in. From the smallest gross, 1.00, 0.94 is
            // left.
            const int gross = pick(100, 100000);
            dpt.setValue("FCH_DPT", randomDay());
            dpt.setValue("NDPO_DPT", pick(1, 9999));
            dpt.setValue("COD_PVD", cardCompany);
            dpt.setValue("NFAC_DPT", pick(1, 9999));
            // The counter is padded to eight digits, so the first number is B0100000001 and no
            // number comes twice within a run.
            dpt.setValue("NCF_DPT",
                         QStringLiteral("B01%1").arg(++fiscalNumbers, 8, 10, QChar('0')));
            dpt.setValue("MNT_DPT", money(gross));
            dpt.setValue("DYC_DPT", money(gross / 20));
            dpt.setValue("IMP_DPT", money(gross / 100));
            editor->cmdAceptarClick();
            settle();
        } else if (op == 22 && !cardDeposits.isEmpty()) {
            TfrmMan_DPT* list = p->DepositoTarjetasCr2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_DPT", anyOf(cardDeposits)));
            TfrmMan_DPT2* editor = list->cmdEditarClick();
            ASSERT_NE(editor, nullptr);
            data::Dataset& dpt = *p.data->DAT_DPT;
            // Between a fifth and a fortieth of the gross, so charges and tax together stay below
            // it.
            dpt.setValue(
                "DYC_DPT",
                dpt.field("MNT_DPT").asMoney().dividedBy(double(pick(5, 40))).roundedToCents());
            dpt.setValue("FCH_DPT", randomDay());
            editor->cmdAceptarClick();
            settle();
        } else if (op == 23 && !cardDeposits.isEmpty()) {
            TfrmMan_DPT* list = p->DepositoTarjetasCr2Click();
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_DPT", anyOf(cardDeposits)));
            dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada?", true);
            list->cmdEliminarClick();
            dialogs.verify();
        }
        // Reached also when the drawn step had nothing to work on. A question still waiting, or an
        // editor left open because its save was refused, fails here, next to the step that caused
        // it.
        ASSERT_EQ(dialogs.pending(), 0);
        ASSERT_EQ(p->findChildren<DocumentEditor*>().size(), 0) << "an editor was left open";

        // Worked out again from the amounts, for each loan and not just the one touched. A balance
        // of zero or less means 'PG'.
        for (const int loan : ids("SELECT ID_PBC FROM DAT_PBC")) {
            const QString expected = owed(loan, 0) > Money() ? "PP" : "PG";
            ASSERT_EQ(states(loan), expected + "/" + expected) << "loan " << loan;
        }
        // Lists the entries whose debits and credits differ, in either database; none may be left.
        for (const QString& database : {db().databaseName(), db().mirrorDatabaseName()})
            ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_DRO FROM %1 GROUP BY "
                                           "COD_DRO HAVING SUM(DR_CTA) <> SUM(CR_CTA)) X")
                                .arg(data::Connection::qualified(database, "DRO_CTA"))),
                      "0")
                << database.toStdString();
        // Both sides are true or false: paid by check, and exactly one check on its entry. A
        // payment where they differ is counted, such as one by check without a check.
        ASSERT_EQ(value("SELECT COUNT(*) FROM DAT_PDP P WHERE (P.COD_TPG = 4) <> ((SELECT "
                        "COUNT(*) FROM DAT_CHQ C WHERE C.COD_DRO = P.COD_DRO) = 1)"),
                  "0");
        // The other direction: a check whose entry belongs to no payment must be one saved from
        // the checks window. One left behind by a deleted payment would be found here.
        for (const int check : ids("SELECT ID_CHQ FROM DAT_CHQ WHERE COD_DRO NOT IN (SELECT "
                                   "COD_DRO FROM DAT_PDP)"))
            ASSERT_TRUE(plain.contains(check)) << "check " << check << " of no payment";
        // After steps 9, 19 and so on. An ASSERT inside a lambda or a helper leaves just that
        // function, so HasFatalFailure is what stops the run at the step that failed.
        if (step % 10 == 9) {
            checkLedger();
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"),
                  value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_CHQ"))));
        checkBankAccounts();
        ASSERT_FALSE(HasFatalFailure());
    }
    checkLedger();
}

// Another user pays the loan between its delete's question and its answer:
// the delete sees the payment and keeps the loan.
TEST_F(LoansTest, DeleteSeesAPaymentSavedDuringItsQuestion) {
    // The window is opened by one of the functions below and used by another, so the pointer is
    // kept out here and captured by reference.
    TfrmMan_PBC* list = nullptr;
    // The helper is given what is particular to loans: how to save one, open the list and delete,
    // the texts to expect, and the payment that the other user saves.
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "loan",
         .table = "DAT_PBC",
         .key = "ID_PBC",
         .store = [&] { return savedLoan("1000.00", 1); },
         .open = [&]() -> ListWindow* { return list = p->ListadoPBC2Click(); },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Prestamo?\r\nDe la "
                     "Cuenta:100-200300-4 Fechado el: 02/03/2026 y de No: P-77",
         .refusal = "Este Prestamo no se puede eliminar, porque\r\ntiene Pagos registrados.",
         .nameIt =
             [](data::Connection& other, int id) {
                 // A payment needs no more than its loan and an amount to stand in the way of the
                 // delete. It goes through the other session's connection, not the program's.
                 other.exec("INSERT INTO DAT_PDP (COD_PBC, MNT_PDP) VALUES (?, 10)", {id});
             }});
}

} // namespace

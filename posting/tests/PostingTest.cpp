// Journal entries, journal lines with an exchange rate, and the bank and
// petty-cash ledger rows of a document, in the main and the mirror database.

#include "posting/Posting.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/tests/TwoDatabases.h"

#include <functional>
#include <gtest/gtest.h>

using posting_tests::TwoDatabases;
using tallora::data::DataError;
using tallora::data::Money;
using tallora::data::Transaction;

namespace {

// Takes text, not a number, so that amounts such as 123456789012.3457 keep all their digits.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// An entry is not looked up by its tag: the same tag, date and text twice give two rows with
// different keys.
TEST(JournalEntry, EveryCallAppendsASystemEntry) {
    TwoDatabases t;
    t.reset({"DAT_DRO", "DRO_CTA"});
    const QDate date(2013, 4, 9);
    // The quote and the semicolon must come back unchanged, which shows that the text is stored as
    // a value and not read as SQL.
    const int first = NewJournalEntry(t.db, "[FDC][12]", date, "Factura de O'Neil; 12");
    const int second = NewJournalEntry(t.db, "[FDC][12]", date, "Factura de O'Neil; 12");
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(t.count(t.main, "DAT_DRO", "REF_DRO = ? AND FCH_DRO = ?", {"[FDC][12]", date}), 2);
    // The new entry starts without a twin (IDC_DOC 0), with SIS_DRO set to 1 and COD_EDM at 0.
    EXPECT_EQ(t.rows("SELECT IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO, COD_EDM FROM DAT_DRO "
                     "WHERE ID_DRO = ?",
                     {first}),
              QStringList{"0|[FDC][12]|2013-04-09|Factura de O'Neil; 12|1|0"});
    // NewJournalEntry writes to the main database only; a twin comes from a separate mirror copy.
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO"), 0);
    // No date: NULL, never a zero date.
    const int undated = NewJournalEntry(t.db, "[FDC][13]", QDate(), {});
    EXPECT_TRUE(t.value(t.main, "DAT_DRO", "FCH_DRO IS NULL", "ID_DRO = ?", {undated}).toBool());
    // A tag longer than its column is refused, not cut.
    EXPECT_THROW(NewJournalEntry(t.db, QString(31, 'X'), date, {}), DataError);
}

// Debit and credit go through the same conversion, so equal amounts stay equal and an entry that
// balances line by line is not upset by rounding one side differently.
TEST(JournalEntry, LinesConvertBothSidesAtTheRateRoundedHalfToEven) {
    TwoDatabases t;
    t.reset({"DAT_DRO", "DRO_CTA"});
    const int entry = NewJournalEntry(t.db, "[DPO][1]", QDate(2013, 1, 2), "Deposito");
    // With applyRate false the rate is ignored, as in the second case. Halves go to the even
    // digit: 1.0005 at 0.5 is 0.50025 and becomes 0.5002, where rounding up would give 0.5003;
    // 0.0003 at 0.5 is 0.00015 and becomes 0.0002.
    struct Case {
        const char *debit, *credit;
        double rate;
        bool applyRate;
        const char *expectedDebit, *expectedCredit;
    } cases[] = {
        {"100.0000", "0", 58.5, true, "5850.0000", "0.0000"},
        {"100.0000", "0", 58.5, false, "100.0000", "0.0000"},
        {"0", "33.3333", 3.0, true, "0.0000", "99.9999"},
        {"12.3457", "0", 58.35, true, "720.3716", "0.0000"}, // 720.371595
        {"123456789012.3457", "0", 58.35, true, "7203703638870.3716",
         "0.0000"},                                          // beyond a double's digits
        {"0.0003", "0.0001", 0.5, true, "0.0002", "0.0000"}, // halves: 0.00015, 0.00005
        {"1.0005", "1.0005", 0.5, true, "0.5002", "0.5002"}, // both sides alike
        {"-10.0000", "0", 1.5, true, "-15.0000", "0.0000"},
        {"0", "0", 58.5, true, "0.0000", "0.0000"}, // written all the same
    };
    // Each case gets an account of its own, 101 to 109, by which the second loop finds its line
    // again. Both loops must therefore start from the same number.
    int account = 100;
    for (const Case& c : cases)
        AddJournalLine(t.db, entry, ++account, m(c.debit), m(c.credit), c.rate, c.applyRate);
    account = 100;
    for (const Case& c : cases) {
        ++account;
        SCOPED_TRACE(account);
        EXPECT_EQ(
            t.money(t.main, "DRO_CTA", "DR_CTA", "COD_DRO = ? AND COD_CTC = ?", {entry, account}),
            m(c.expectedDebit));
        EXPECT_EQ(
            t.money(t.main, "DRO_CTA", "CR_CTA", "COD_DRO = ? AND COD_CTC = ?", {entry, account}),
            m(c.expectedCredit));
        EXPECT_EQ(t.value(t.main, "DRO_CTA", "COD_EDM", "COD_CTC = ?", {account}).toInt(), 0);
    }
    // Nine lines for nine cases, so the line with both amounts at zero was written too.
    EXPECT_EQ(t.count(t.main, "DRO_CTA", "COD_DRO = ?", {entry}), int(std::size(cases)));
}

// The bank ledger and the petty-cash ledger behave alike: a document's row of
// one movement type is replaced on each posting and removed by the delete.
struct Ledger {
    // The table and its amount columns are kept as names because the two ledgers call them
    // differently, and the test builds its queries from them.
    const char* table;
    const char* debit;
    const char* credit;
    // Account, date and a credit of zero are fixed inside each function; only what tells the rows
    // apart is passed in.
    std::function<void(TwoDatabases&, const QString&, int doc, int type, Money debit,
                       const QString& text)>
        post;
    std::function<void(TwoDatabases&, const QString&, int doc, int type)> remove;
};

// The bank rows also carry the reference 1001 and the text. Petty cash takes neither, so its
// function ignores the text it is given.
const Ledger ledgers[] = {
    {"CBN_LBN", "DR_LBN", "CR_LBN",
     [](TwoDatabases& t, const QString& db, int doc, int type, Money debit, const QString& text) {
         PostBankLedger(t.db, db, 4, QDate(2013, 5, 6), doc, type, 1001, debit, Money(), text);
     },
     [](TwoDatabases& t, const QString& db, int doc, int type) {
         DeleteBankLedger(t.db, db, doc, type);
     }},
    {"CJS_MOV", "DR_MOV", "CR_MOV",
     [](TwoDatabases& t, const QString& db, int doc, int type, Money debit, const QString&) {
         PostPettyCash(t.db, db, 4, QDate(2013, 5, 6), doc, type, debit, Money());
     },
     [](TwoDatabases& t, const QString& db, int doc, int type) {
         DeletePettyCash(t.db, db, doc, type);
     }},
};

// A row is identified by document and movement type together, within the named database. Posting
// again under the same pair replaces it, while the same document with another type, or another
// document with the same type, is left alone.
TEST(Ledgers, PostingTwiceLeavesOneRowWithTheSecondValuesInTheNamedDatabase) {
    TwoDatabases t;
    t.reset({"CBN_LBN", "CJS_MOV"});
    for (const Ledger& l : ledgers) {
        for (const QString& target : {t.main, t.mirror}) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(l.table, target).toStdString());
            const QString other = target == t.main ? t.mirror : t.main;
            // Counted and not assumed to be 0: when the mirror's turn comes, the main table still
            // holds the rows of the first pass.
            const int before = t.count(other, l.table);
            l.post(t, target, 77, 3, m("10.0000"), "primera");
            l.post(t, target, 77, 2, m("5.0000"), "otro tipo");
            l.post(t, target, 78, 3, m("7.0000"), "otro documento");
            // The fourth posting repeats the pair 77 and 3, so three rows remain and the debit is
            // 12.3456, neither the old 10.0000 nor the sum of both.
            l.post(t, target, 77, 3, m("12.3456"), "segunda");
            EXPECT_EQ(t.count(target, l.table, "COD_TIP = 3 AND COD_DOC = 77"), 1);
            EXPECT_EQ(t.money(target, l.table, l.debit, "COD_TIP = 3 AND COD_DOC = 77"),
                      m("12.3456"));
            EXPECT_EQ(t.money(target, l.table, l.credit, "COD_TIP = 3 AND COD_DOC = 77"), Money());
            EXPECT_EQ(t.count(target, l.table), 3);
            EXPECT_EQ(t.count(other, l.table), before);

            l.remove(t, target, 77, 3);
            l.remove(t, target, 77, 3); // nothing left to delete: no error
            l.remove(t, target, 99, 1);
            // The row of type 2 survives, because the delete names the type as well as the
            // document.
            EXPECT_EQ(t.count(target, l.table, "COD_DOC = 77"), 1);
            EXPECT_EQ(t.count(target, l.table, "COD_DOC = 78"), 1);
        }
    }
    // Read from the main database, where the first pass left this row. It checks the columns the
    // loop does not compare, among them account, date and reference.
    EXPECT_EQ(
        t.rows(
            "SELECT COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, CR_LBN, DSC_LBN, COD_EDM "
            "FROM CBN_LBN WHERE COD_DOC = 78"),
        QStringList{"4|2013-05-06|3|78|1001|7.0000|0.0000|otro documento|0"});
}

// Replacing means a delete followed by an insert, so both have to share a transaction: otherwise a
// refused insert would lose the row that was there.
TEST(Ledgers, AFailedPostingKeepsTheRowItWouldHaveReplaced) {
    TwoDatabases t;
    t.reset({"CBN_LBN", "CJS_MOV"});
    PostBankLedger(t.db, t.mirror, 4, QDate(2013, 5, 6), 50, 3, 9, m("1.0000"), Money(),
                   "cheque 9");
    // A description longer than its column: the insert fails after the delete.
    EXPECT_THROW(PostBankLedger(t.db, t.mirror, 4, QDate(2013, 5, 6), 50, 3, 9, m("2.0000"),
                                Money(), QString(501, 'x')),
                 DataError);
    // The first posting's amount and text, not merely some row under the same key.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT DR_LBN, DSC_LBN FROM %1.CBN_LBN").arg(t.mirror)),
              QStringList{"1.0000|cheque 9"});

    // Inside a caller's transaction a failure undoes the caller's work too.
    PostPettyCash(t.db, t.main, 2, QDate(2013, 5, 6), 60, 3, m("3.0000"), Money());
    {
        Transaction tx(t.db);
        PostPettyCash(t.db, t.main, 2, QDate(2013, 5, 7), 60, 3, m("5.0000"), Money());
        PostPettyCash(t.db, t.main, 2, QDate(2013, 5, 7), 61, 3, m("6.0000"), Money());
        // The failure is caught here and the caller goes on, as code that swallowed the error
        // would.
        EXPECT_THROW(PostBankLedger(t.db, t.main, 4, QDate(2013, 5, 7), 51, 3, 10, m("5.0000"),
                                    Money(), QString(501, 'x')),
                     DataError);
        // After a failure inside it the transaction refuses to commit. This is what keeps the two
        // petty-cash postings above from being saved without the bank row.
        EXPECT_THROW(tx.commit(), DataError);
    }
    EXPECT_EQ(t.db.transactionDepth(), 0);
    // Document 60 has its earlier date and amount again, and document 61 is gone.
    EXPECT_EQ(t.rows("SELECT COD_DOC, FCH_MOV, DR_MOV FROM CJS_MOV"),
              QStringList{"60|2013-05-06|3.0000"});
    EXPECT_EQ(t.count(t.main, "CBN_LBN"), 0);
}

// A document's rows and its twin's: the twin's on the twin accounts (none:
// 0, and no account is not taken for a mirror account without a twin);
// posted again they are replaced in both databases, other documents' rows
// untouched.
TEST(Ledgers, ADocumentsRowsGoToItsTwinOnTheTwinAccounts) {
    TwoDatabases t;
    t.reset({"CBN_LBN", "DAT_CBN"});
    t.db.exec(QStringLiteral("DELETE FROM %1.CBN_LBN").arg(t.mirror));
    t.db.exec(QStringLiteral("DELETE FROM %1.DAT_CBN").arg(t.mirror));
    const int own = t.insert(t.main, "DAT_CBN", {{"NOM_CBN", "CORRIENTE"}});
    // No mirror account points at this one, so its row goes to the mirror under account 0.
    const int untwinned = t.insert(t.main, "DAT_CBN", {{"NOM_CBN", "AHORRO"}});
    const int twinAccount = t.insert(t.mirror, "DAT_CBN", {{"IDC_DOC", own}});
    // Its IDC_DOC is 0, so looking up the twin of account 0 by that column would find it and book
    // the row there.
    t.insert(t.mirror, "DAT_CBN", {{"IDC_DOC", 0}}); // the mirror's own account
    // One row for each account case: with a twin, without one, and no account at all. The last
    // keeps a fixed amount of 1, so a change of amount shows only in the other two.
    const auto rows = [&](int document, const char* amount) {
        return std::vector<BankLedgerRow>{{.account = own,
                                           .date = QDate(2013, 5, 6),
                                           .document = document,
                                           .type = 4,
                                           .reference = 55,
                                           .debit = m(amount),
                                           .description = "transferencia"},
                                          {.account = untwinned,
                                           .date = QDate(2013, 5, 6),
                                           .document = document,
                                           .type = 4,
                                           .reference = 55,
                                           .credit = m(amount),
                                           .description = "entra"},
                                          {.account = 0,
                                           .date = QDate(2013, 5, 6),
                                           .document = document,
                                           .type = 4,
                                           .reference = 55,
                                           .credit = m("1"),
                                           .description = "sin cuenta"}};
    };
    // The order by document and then text makes the lists comparable: entra, sin cuenta,
    // transferencia.
    const auto ledger = [&](const QString& database) {
        return t.rows(QStringLiteral("SELECT COD_CBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, CR_LBN, "
                                     "DSC_LBN FROM %1.CBN_LBN ORDER BY COD_DOC, DSC_LBN")
                          .arg(database));
    };
    PostBankLedgerRows(t.db, rows(7, "3"), 70, false);
    PostBankLedgerRows(t.db, rows(8, "2"), 0, false); // no twin: nothing in the mirror
    // Document 7 again, with 5 in place of 3 and the last argument true. The old rows must go in
    // the main database under 7 and in the mirror under 70, while those of document 8 stay.
    PostBankLedgerRows(t.db, rows(7, "5"), 70, true);
    EXPECT_EQ(ledger(t.main),
              (QStringList{QStringLiteral("%1|4|7|55|0.0000|5.0000|entra").arg(untwinned),
                           "0|4|7|55|0.0000|1.0000|sin cuenta",
                           QStringLiteral("%1|4|7|55|5.0000|0.0000|transferencia").arg(own),
                           QStringLiteral("%1|4|8|55|0.0000|2.0000|entra").arg(untwinned),
                           "0|4|8|55|0.0000|1.0000|sin cuenta",
                           QStringLiteral("%1|4|8|55|2.0000|0.0000|transferencia").arg(own)}));
    // Three rows, all under the twin's document key 70. Document 8 was posted with twin 0 and has
    // none here.
    EXPECT_EQ(
        ledger(t.mirror),
        (QStringList{"0|4|70|55|0.0000|5.0000|entra", "0|4|70|55|0.0000|1.0000|sin cuenta",
                     QStringLiteral("%1|4|70|55|5.0000|0.0000|transferencia").arg(twinAccount)}));
}

// The database name is part of the statement's text and cannot be bound, so it is checked before
// use.
TEST(Ledgers, DatabaseNamesAreChecked) {
    TwoDatabases t;
    EXPECT_THROW(PostBankLedger(t.db, "x`; DROP TABLE CBN_LBN; --", 1, QDate(2013, 1, 1), 1, 3, 1,
                                Money(), Money(), {}),
                 DataError);
    // An empty name is refused as well; it does not stand for the connection's current database.
    EXPECT_THROW(DeletePettyCash(t.db, "", 1, 3), DataError);
}

} // namespace

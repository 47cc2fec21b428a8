// The journal-entry builder: every posted entry balances exactly in stored
// amounts, a conversion's rounding remainder goes to the one amount the rule
// names (never to a line kept exact), and an entry that does not balance, or
// has no lines, writes nothing.

#include "posting/JournalEntry.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/Posting.h"
#include "posting/tests/TwoDatabases.h"

#include <gtest/gtest.h>
#include <limits>

// Lines as the failure messages show them.
void PrintTo(const JournalEntry::Line& line, std::ostream* out) {
    *out << line.account << "|" << line.debit.toSqlText().toStdString() << "|"
         << line.credit.toSqlText().toStdString();
}

using posting_tests::TwoDatabases;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::Money;
using tallora::data::Transaction;

namespace {

// Amounts are written as decimal text, so that "1.8018" reaches Money with exactly those places
// and never passes through a double.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// One call of JournalEntry::add: the amounts before conversion, the rate and whether it applies.
struct In {
    const char *debit, *credit;
    // Has no effect when applyRate is false: the line given rate 99 below is stored as 6456.2340,
    // unchanged.
    double rate;
    bool applyRate;
    // Not an argument of add: the tests turn it into a call of keepExact() right after the line is
    // added.
    bool keepExact = false;
};
// The amounts expected in the database for the line at the same position, after conversion,
// rounding and the remainder.
struct Out {
    const char *debit, *credit;
};

// Compares unequal to everything, itself included, so a check written only as "the difference is
// too large" would let it through; the case that uses it expects a refusal.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Line k is posted on account 100 + k, so the stored lines read back in order.
const struct Case {
    const char* name;
    // Each converted amount is rounded on its own, halves to even. In the first case 1.8018 x
    // 58.25 = 104.95485 becomes 104.9548 and 11.8118 x 58.25 = 688.03735 becomes 688.0374. The
    // debits then add to 688.0373, one ten-thousandth short, and the second debit, the one rounded
    // down, is stored as 104.9549.
    std::vector<In> lines;
    // The remainder is never spread. In the two ten-thousandths case the debits round to 217.5638,
    // 95.0058 and 48.4524, which add to 361.0220 against 361.0218. All three were rounded up by
    // the same half, so the first added gives back the whole 0.0002 and is stored as 217.5636. A
    // difference larger than rounding can explain is refused instead: 104.95485 against 104.9550
    // is already 0.00015 apart before rounding.
    std::vector<Out> stored; // empty: refused, nothing written
} cases[] = {
    {"rate 58.25: 583.0825 + 104.9548 against 688.0374; the debit rounded down takes it",
     {{"10.01", "0", 58.25, true}, {"1.8018", "0", 58.25, true}, {"0", "11.8118", 58.25, true}},
     {{"583.0825", "0"}, {"104.9549", "0"}, {"0", "688.0374"}}},
    {"credits short: the debit rounded up the most gives it back",
     {{"12.3457", "0", 58.3725, true},
      {"0.0101", "0", 58.3725, true},
      {"7.7777", "0", 58.3725, true},
      {"3.3333", "0", 58.3725, true}, // 194.57305425: rounded up the most
      {"0", "11.1111", 58.3725, true},
      {"0", "12.3457", 58.3725, true},
      {"0", "0.0100", 58.3725, true}},
     {{"720.6494", "0"},
      {"0.5896", "0"},
      {"454.0038", "0"},
      {"194.5730", "0"},
      {"0", "648.5827"},
      {"0", "720.6494"},
      {"0", "0.5837"}}},
    {"two ten-thousandths: all of it on one amount",
     {{"3.7350", "0", 58.25, true},
      {"1.6310", "0", 58.25, true},
      {"0.8318", "0", 58.25, true},
      {"0", "6.1978", 58.25, true}},
     {{"217.5636", "0"}, {"95.0058", "0"}, {"48.4524", "0"}, {"0", "361.0218"}}},
    {"halves: equal candidates, the first added wins",
     {{"0.0003", "0", 0.5, true}, {"0", "0.0001", 0.5, true}, {"0", "0.0002", 0.5, true}},
     {{"0.0001", "0"}, {"0", "0"}, {"0", "0.0001"}}},
    {"negative amounts",
     {{"-0.0003", "0", 0.5, true}, {"0", "-0.0001", 0.5, true}, {"0", "-0.0002", 0.5, true}},
     {{"-0.0001", "0"}, {"0", "0"}, {"0", "-0.0001"}}},
    {"a side converted by the caller (rounded half up) balances to within rounding",
     {{"1.8018", "0", 58.25, true}, {"0", "104.9549", 58.25, false}},
     {{"104.9549", "0"}, {"0", "104.9549"}}},
    {"an exchange difference: balanced as stored, kept as it is",
     {{"10.01", "0", 58.25, true}, {"0.1752", "0", 1, false}, {"0", "10.01", 58.2675, true}},
     {{"583.0825", "0"}, {"0.1752", "0"}, {"0", "583.2577"}}},
    {"lines at different rates",
     {{"100", "0", 58.25, true}, {"10", "0", 63.1234, true}, {"0", "6456.234", 99, false}},
     {{"5825.0000", "0"}, {"631.2340", "0"}, {"0", "6456.2340"}}},
    {"both amounts on a line, and a line of zeros",
     {{"10.0000", "2.5000", 3, true}, {"0", "0", 3, true}, {"0", "22.5000", 1, false}},
     {{"30.0000", "7.5000"}, {"0", "0"}, {"0", "22.5000"}}},
    {"without conversion",
     {{"100", "0", 1, false}, {"0", "100", 1, false}},
     {{"100", "0"}, {"0", "100"}}},
    {"the foreign amounts do not balance",
     {{"10.01", "0", 58.25, true}, {"0", "10.00", 58.25, true}},
     {}},
    {"a whole ten-thousandth and more off before rounding",
     {{"1.8018", "0", 58.25, true}, {"0", "104.9550", 1, false}},
     {}},
    {"rate 1 rounds nothing: one ten-thousandth off is refused",
     {{"10.0001", "0", 1, true}, {"0", "10.0000", 1, true}},
     {}},
    {"unconverted, one ten-thousandth off",
     {{"10.0001", "0", 1, false}, {"0", "10", 1, false}},
     {}},
    {"the kept line takes no remainder: the credit rounded up gives it back",
     {{"10.01", "0", 58.25, true},
      {"1.8018", "0", 58.25, true, true},
      {"0", "11.8118", 58.25, true}},
     {{"583.0825", "0"}, {"104.9548", "0"}, {"0", "688.0373"}}},
    {"a kept line the rule does not name changes nothing",
     {{"10.01", "0", 58.25, true},
      {"1.8018", "0", 58.25, true},
      {"0", "11.8118", 58.25, true, true}},
     {{"583.0825", "0"}, {"104.9549", "0"}, {"0", "688.0374"}}},
    {"only the kept line could take the remainder",
     {{"1.8018", "0", 58.25, true, true}, {"0", "104.9549", 58.25, false}},
     {}},
    {"a rate that is not a number", {{"1", "0", NaN, true}, {"0", "1", NaN, true}}, {}},
    {"no lines", {}, {}},
};

// Runs each test on a fresh pair of databases' entry tables, and reads entries back as text rows
// with the columns joined by "|", so that one comparison covers a whole entry.
class JournalEntryTest : public ::testing::Test {
protected:
    void SetUp() override { t.reset({"DAT_DRO", "DRO_CTA"}); }

    // Every entry and line of both tables, to see that nothing changed.
    QStringList everything() {
        // The fixed order makes two snapshots comparable as lists. The key of each line is not
        // selected, so lines rewritten with the same values would look unchanged.
        return t.rows("SELECT ID_DRO, IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO, COD_EDM FROM "
                      "DAT_DRO ORDER BY ID_DRO") +
               t.rows("SELECT COD_DRO, COD_CTC, DR_CTA, CR_CTA, COD_EDM FROM DRO_CTA "
                      "ORDER BY COD_DRO, COD_CTC, DR_CTA, CR_CTA");
    }
    // Sorted by account, not by the order of adding; a test therefore gives its lines ascending
    // accounts, or lists the expected rows in account order. A row reads "4|583.0825|0.0000|0".
    QStringList linesOf(int entry) {
        return t.rows("SELECT COD_CTC, DR_CTA, CR_CTA, COD_EDM FROM DRO_CTA WHERE COD_DRO = ? "
                      "ORDER BY COD_CTC",
                      {entry});
    }
    // The sums are taken and compared by the server on the stored columns, so the check does not
    // lean on the builder's own arithmetic.
    void expectBalanced(int entry) {
        EXPECT_EQ(
            t.rows("SELECT SUM(DR_CTA) = SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry}),
            QStringList{"1"});
    }

    TwoDatabases t;
};

// Posts every case of the table into the same database, one after another without clearing, each
// inside a transaction opened by the test. An accepted case is read back by its own key; a refused
// one is checked by comparing all entries before and after. The entry posted first acts as a
// witness: its lines are compared again once all cases have run.
TEST_F(JournalEntryTest, EveryPostedEntryBalancesExactlyOrNothingIsWritten) {
    // Something already there, which no case may touch.
    const int other = JournalEntry("[DPO][1]", QDate(2013, 1, 2), "Deposito")
                          .add(1, m("5"), Money())
                          .add(2, Money(), m("5"))
                          .post(t.db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalEntry entry("[FDC][7]", QDate(2013, 7, 1), QString::fromUtf8(c.name).left(255));
        // Raised before each use, so the first line goes to account 101; the expected rows below
        // count the same way and must start from the same number.
        int account = 100;
        for (const In& line : c.lines) {
            entry.add(++account, m(line.debit), m(line.credit), line.rate, line.applyRate);
            // keepExact() takes no line: it marks the one added last, so it has to follow its add
            // directly.
            if (line.keepExact)
                entry.keepExact();
        }
        const QStringList before = everything();

        Transaction tx(t.db); // the caller's
        // A refusal must come from both calls: storedLines() applies the same rules as post() and
        // throws where post() would, without writing.
        if (c.stored.empty()) {
            EXPECT_THROW(entry.post(t.db), DataError);
            EXPECT_THROW(entry.storedLines(), DataError);
            tx.commit(); // a refused entry leaves the caller's transaction usable
            EXPECT_EQ(everything(), before);
            continue;
        }
        const int id = entry.post(t.db);
        tx.commit();
        // Entries get rising keys, so a key above the witness's shows that a new entry was made.
        // The rest of the case makes no sense without one, hence the assertion that stops the
        // test.
        ASSERT_GT(id, other);
        QStringList expected;
        std::vector<JournalEntry::Line> expectedLines;
        account = 100;
        // Every added line is expected back, also one whose two amounts are zero: the line of
        // zeros is stored as "102|0.0000|0.0000|0", not skipped.
        for (const Out& line : c.stored) {
            expected << QStringLiteral("%1|%2|%3|0")
                            .arg(++account)
                            .arg(m(line.debit).toSqlText(), m(line.credit).toSqlText());
            expectedLines.push_back({account, m(line.debit), m(line.credit)});
        }
        EXPECT_EQ(linesOf(id), expected);
        // What storedLines() reports has to be what post() wrote, remainder included, since
        // callers can use it in place of reading the lines back.
        EXPECT_EQ(entry.storedLines(), expectedLines);
        expectBalanced(id);
        // A posted entry has SIS_DRO 1, while IDC_DOC and COD_EDM start at 0.
        EXPECT_EQ(t.rows("SELECT IDC_DOC, REF_DRO, FCH_DRO, SIS_DRO, COD_EDM FROM DAT_DRO "
                         "WHERE ID_DRO = ?",
                         {id}),
                  QStringList{"0|[FDC][7]|2013-07-01|1|0"});
    }
    EXPECT_EQ(linesOf(other), (QStringList{"1|5.0000|0.0000|0", "2|0.0000|5.0000|0"}));
    // post() without a database name writes to the main database only; no twin appears in the
    // mirror.
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO") + t.count(t.mirror, "DRO_CTA"), 0);
}

// An entry in cents: each amount its exact value rounded once to the cent,
// the remainder in whole cents on the amount the rule names; the exact
// amounts must still balance.
TEST(JournalEntryInCentsTest, EveryAmountIsStoredToTheCentAndTheEntryBalances) {
    // The same rules with the cent as the unit. In the first case 583.0825 loses 0.0025 and
    // 104.95485 loses 0.00485 on rounding. The debits add to 688.03 against 688.04, so the missing
    // cent goes to the second, which lost more, and it becomes 104.96. With that line kept exact,
    // the credit, rounded up from 688.03735, goes down to 688.03 instead.
    const struct CentsCase {
        const char* name;
        std::vector<In> lines;
        std::vector<Out> stored; // empty: refused
    } centsCases[] = {
        {"rate 58.25: 583.08 + 104.95 against 688.04; the debit rounded down the most takes it",
         {{"10.01", "0", 58.25, true}, {"1.8018", "0", 58.25, true}, {"0", "11.8118", 58.25, true}},
         {{"583.08", "0"}, {"104.96", "0"}, {"0", "688.04"}}},
        {"straight to the cent: 101.495 at 0.01 is 1.01, not 1.0150 and then 1.02",
         {{"101.495", "0", 0.01, true}, {"0", "101.495", 0.01, true}},
         {{"1.01", "0"}, {"0", "1.01"}}},
        {"amounts given with four places",
         {{"998.162", "0", 1, false}, {"0", "998.162", 1, false}},
         {{"998.16", "0"}, {"0", "998.16"}}},
        {"halves to even, the first added takes the cent",
         {{"0.005", "0", 1, false}, {"0.005", "0", 1, false}, {"0", "0.01", 1, false}},
         {{"0.01", "0"}, {"0", "0"}, {"0", "0.01"}}},
        {"the kept line takes no remainder: the credit rounded up gives it back",
         {{"10.01", "0", 58.25, true},
          {"1.8018", "0", 58.25, true, true},
          {"0", "11.8118", 58.25, true}},
         {{"583.08", "0"}, {"104.95", "0"}, {"0", "688.03"}}},
        {"a ten-thousandth off before rounding is refused, though both show 10.00",
         {{"10.0001", "0", 1, false}, {"0", "10", 1, false}},
         {}},
    };
    for (const CentsCase& c : centsCases) {
        SCOPED_TRACE(c.name);
        JournalEntry entry("[REC][1]", QDate(2013, 7, 1), "x");
        // Concerns the whole entry, not one line, and is set before any line is added.
        entry.inCents();
        int account = 100;
        for (const In& line : c.lines) {
            entry.add(++account, m(line.debit), m(line.credit), line.rate, line.applyRate);
            if (line.keepExact)
                entry.keepExact();
        }
        if (c.stored.empty()) {
            // No connection is needed here: storedLines() works out the amounts, or refuses them,
            // from the added lines alone.
            EXPECT_THROW(entry.storedLines(), DataError);
            continue;
        }
        std::vector<JournalEntry::Line> expected;
        account = 100;
        for (const Out& line : c.stored)
            expected.push_back({++account, m(line.debit), m(line.credit)});
        EXPECT_EQ(entry.storedLines(), expected);
    }
}

// Writes the same three lines twice, first with AddJournalLine, which rounds each line without
// regard to the others, then with the builder, and compares them. The two must agree on every
// amount except the one that takes the remainder, so moving a posting from one way to the other
// changes nothing else.
TEST_F(JournalEntryTest, ConvertedAmountsAreThoseOfAddJournalLineButTheOneThatTakesTheRemainder) {
    const int old = NewJournalEntry(t.db, "[X][1]", QDate(2013, 7, 1), "x");
    AddJournalLine(t.db, old, 1, m("10.01"), Money(), 58.25, true);
    AddJournalLine(t.db, old, 2, m("1.8018"), Money(), 58.25, true);
    AddJournalLine(t.db, old, 3, Money(), m("11.8118"), 58.25, true);
    EXPECT_EQ(t.rows("SELECT SUM(DR_CTA), SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {old}),
              QStringList{"688.0373|688.0374"}); // what the builder mends

    const int id = JournalEntry("[X][2]", QDate(2013, 7, 1), "x")
                       .add(1, m("10.01"), Money(), 58.25, true)
                       .add(2, m("1.8018"), Money(), 58.25, true)
                       .add(3, Money(), m("11.8118"), 58.25, true)
                       .post(t.db);
    // Joins the two entries by account. This pairs the lines one to one only because each account
    // appears once in each entry; a repeated account would multiply the rows. Only account 2
    // differs, by the 0.0001 that the old entry lacks.
    EXPECT_EQ(t.rows("SELECT a.COD_CTC, b.DR_CTA - a.DR_CTA, b.CR_CTA - a.CR_CTA FROM DRO_CTA a "
                     "JOIN DRO_CTA b ON b.COD_CTC = a.COD_CTC AND b.COD_DRO = ? "
                     "WHERE a.COD_DRO = ? ORDER BY a.COD_CTC",
                     {id, old}),
              (QStringList{"1|0.0000|0.0000", "2|0.0001|0.0000", "3|0.0000|0.0000"}));
}

// A line on account 0 refuses the entry, naming the setting that gives the
// account, and nothing is written; balanced amounts change nothing.
TEST_F(JournalEntryTest, ALineOnAnUnsetAccountRefusesTheEntryNamingItsSetting) {
    // Hides the outer Case within this test; the loop below runs over this one.
    const struct Case {
        const char* name;
        // A function instead of a list of amounts, because the cases call different forms of add,
        // with a SettingAccount or a plain key, and because the same lines are put on two entries,
        // a new one and a replacement.
        std::function<void(JournalEntry&)> lines;
        // The whole text the user sees. A plain key of 0 carries no setting, so its refusal can
        // only speak of the account of each line. The last case shows that a line of zeros needs
        // its account too.
        const char* message;
    } unset[] = {
        {"a parameter account",
         [](JournalEntry& e) {
             e.add(ParameterAccount("DPV_CTC", 0), m("10"), Money()).add(7, Money(), m("10"));
         },
         "Tiene que especificar la Cuenta \"Devoluciones por Ventas\" en los Parametros de "
         "Contabilidad"},
        {"another setting, converted",
         [](JournalEntry& e) {
             e.add(7, m("10"), Money(), 58.25, true)
                 .add(SettingAccount{0, "la Cuenta del Catalogo de la Cuenta de Banco"}, Money(),
                      m("10"), 58.25, true);
         },
         "Tiene que especificar la Cuenta del Catalogo de la Cuenta de Banco"},
        {"a plain key",
         [](JournalEntry& e) { e.add(0, m("10"), Money()).add(7, Money(), m("10")); },
         "Tiene que especificar la Cuenta de cada linea de la Entrada de Diario"},
        {"a line of zeros",
         [](JournalEntry& e) {
             e.add(ParameterAccount("IMP_CTC", 0), Money(), Money())
                 .add(7, m("10"), Money())
                 .add(8, Money(), m("10"));
         },
         "Tiene que especificar la Cuenta \"Cta. ITBIS Cobrado\" en los Parametros de "
         "Contabilidad"},
    };
    // Gives the replacing entry below a real target with lines of its own, so that a refusal
    // coming after the old lines were deleted would show up in the snapshot.
    const int stored = JournalEntry("[X][1]", QDate(2013, 7, 1), "x")
                           .add(1, m("5"), Money())
                           .add(2, Money(), m("5"))
                           .post(t.db);
    for (const Case& c : unset) {
        SCOPED_TRACE(c.name);
        const QStringList before = everything();
        // Tries both ways into post(), a new entry and a replacement. The invalid date of the
        // second is never stored, because the unset account refuses the entry first.
        for (JournalEntry entry : {JournalEntry("[X][2]", QDate(2013, 7, 1), "x"),
                                   JournalEntry::replacing(stored, "[X][3]", QDate(), "y")}) {
            c.lines(entry);
            // Written out instead of EXPECT_THROW because the message is compared as well. Only
            // UnsetAccount is caught; another kind of error escapes the loop and fails the test.
            try {
                entry.post(t.db);
                ADD_FAILURE() << "posted";
            } catch (const UnsetAccount& refused) {
                EXPECT_EQ(refused.message(), QString::fromUtf8(c.message));
            }
            EXPECT_EQ(everything(), before);
        }
    }
}

TEST_F(JournalEntryTest, ManyLinesAreAllWritten) {
    JournalEntry entry("[NMN][1][201307]", QDate(2013, 7, 31), "Nomina");
    const int lines = 150; // more than one statement's worth
    // Runs from 1 to 149, which with the credit after it makes the 150 lines. The debits are 149 x
    // 1.0001 = 149.0149, the credit's amount, and at rate 3 each is exactly 3.0003, so nothing is
    // rounded and the total is 447.0447 on both sides.
    for (int i = 1; i < lines; ++i)
        entry.add(1000 + i, m("1.0001"), Money(), 3, true);
    entry.add(9999, Money(), m("149.0149"), 3, true);
    const int id = entry.post(t.db);
    EXPECT_EQ(t.count(t.main, "DRO_CTA", "COD_DRO = ?", {id}), lines);
    // 150 different accounts, together with the count above, show that no line was lost or written
    // twice where one statement ends and the next begins.
    EXPECT_EQ(t.rows("SELECT SUM(DR_CTA), SUM(CR_CTA), COUNT(DISTINCT COD_CTC) FROM DRO_CTA "
                     "WHERE COD_DRO = ?",
                     {id}),
              QStringList{"447.0447|447.0447|150"});
}

TEST_F(JournalEntryTest, ReplacingAnEntryReplacesItsLinesAndKeepsItsHeader) {
    const int entry = JournalEntry("[FDC][12]", QDate(2013, 5, 2), "Factura 12")
                          .add(1, m("100"), Money())
                          .add(2, Money(), m("60"))
                          .add(3, Money(), m("40"))
                          .post(t.db);
    // A neighbour that must keep its lines: it would show a deletion reaching beyond the replaced
    // entry.
    const int other = JournalEntry("[FDC][13]", QDate(2013, 5, 2), "Factura 13")
                          .add(1, m("7"), Money())
                          .add(2, Money(), m("7"))
                          .post(t.db);
    // Gives the header values that a new entry never has (those start at 0), so the checks below
    // can tell a header left in place from one written again.
    t.db.exec("UPDATE DAT_DRO SET IDC_DOC = 55, COD_EDM = 9 WHERE ID_DRO = ?", {entry});
    const QStringList otherLines = linesOf(other);

    // With only the key given, the reference, date and detail stay as stored. The entry keeps its
    // key, which post() returns, so whatever refers to it remains valid.
    EXPECT_EQ(JournalEntry::replacing(entry)
                  .add(4, m("10.01"), Money(), 58.25, true)
                  .add(5, m("1.8018"), Money(), 58.25, true)
                  .add(6, Money(), m("11.8118"), 58.25, true)
                  .post(t.db),
              entry);
    EXPECT_EQ(linesOf(entry),
              (QStringList{"4|583.0825|0.0000|0", "5|104.9549|0.0000|0", "6|0.0000|688.0374|0"}));
    const QString header = "SELECT IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO, COD_EDM FROM "
                           "DAT_DRO WHERE ID_DRO = ?";
    EXPECT_EQ(t.rows(header, {entry}), QStringList{"55|[FDC][12]|2013-05-02|Factura 12|1|9"});

    // With a new tag, date and detail.
    JournalEntry::replacing(entry, "[FDC][12]*", QDate(2013, 5, 3), "Factura 12 corregida")
        .add(1, m("1"), Money())
        .add(2, Money(), m("1"))
        .post(t.db);
    // The reference, date and detail are the new ones, yet IDC_DOC and COD_EDM are still 55 and 9:
    // a replacement does not touch those two.
    EXPECT_EQ(t.rows(header, {entry}),
              QStringList{"55|[FDC][12]*|2013-05-03|Factura 12 corregida|1|9"});
    EXPECT_EQ(linesOf(entry), (QStringList{"1|1.0000|0.0000|0", "2|0.0000|1.0000|0"}));

    // Refused: the stored lines stay.
    const QStringList before = everything();
    // Three refusals in post(): lines that do not balance, no lines at all, and balanced lines for
    // an entry that does not exist. The last must not turn into a new entry.
    EXPECT_THROW(JournalEntry::replacing(entry).add(1, m("2"), Money()).post(t.db), DataError);
    EXPECT_THROW(JournalEntry::replacing(entry).post(t.db), DataError);
    EXPECT_THROW(
        JournalEntry::replacing(999999).add(1, m("2"), Money()).add(2, Money(), m("2")).post(t.db),
        DataError);
    // A key of zero or below is refused by replacing() itself, before a line can be added.
    EXPECT_THROW(JournalEntry::replacing(0), DataError);
    EXPECT_THROW(JournalEntry::replacing(-3), DataError);
    // Each failed post() must also have closed the transaction it opened; one left open would
    // swallow the work of the next caller.
    EXPECT_EQ(t.db.transactionDepth(), 0);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(linesOf(other), otherLines);
}

// post() commits nothing of its own when the caller already has a transaction open: the entry can
// be read inside it, and is gone when the caller leaves without committing.
TEST_F(JournalEntryTest, PostJoinsTheCallersTransaction) {
    const QStringList before = everything();
    {
        Transaction tx(t.db);
        const int id = JournalEntry("[DPO][2]", QDate(2013, 1, 2), "Deposito")
                           .add(1, m("5"), Money())
                           .add(2, Money(), m("5"))
                           .post(t.db);
        // Read on the same connection, which sees its own uncommitted lines.
        EXPECT_EQ(linesOf(id).size(), 2);
    } // not committed
    EXPECT_EQ(everything(), before);

    // A failure inside post() (a tag longer than its column) leaves nothing either.
    EXPECT_THROW(JournalEntry(QString(31, 'X'), QDate(2013, 1, 2), "x")
                     .add(1, m("5"), Money())
                     .add(2, Money(), m("5"))
                     .post(t.db),
                 DataError);
    EXPECT_THROW(JournalEntry("[X]", QDate(2013, 1, 2), "x")
                     .add(1, m("5"), Money())
                     .add(2, Money(), m("5"))
                     .add(3, m("99999999999999.9999"), Money(), 58.25, true)
                     .post(t.db),
                 DataError); // out of range once converted
    // Outside a caller's transaction post() has to undo its own work, header included, and leave
    // no transaction open behind it.
    EXPECT_EQ(t.db.transactionDepth(), 0);
    EXPECT_EQ(everything(), before);
}

} // namespace

// A document that keeps an entry in each book's database posts one into the
// mirror database: new and replaced there, the main database untouched.
TEST_F(JournalEntryTest, AnEntryPostedInTheMirrorDatabaseStaysThere) {
    // Counted beforehand and compared at the end, so the check does not depend on the table being
    // empty.
    const int mainEntries = t.count(t.main, "DAT_DRO");
    const int id = JournalEntry("[NMN][2][5][202603]", QDate(2026, 3, 15), "Nomina")
                       .add(1, m("10"), Money())
                       .add(2, Money(), m("10"))
                       .post(t.db, t.mirror);
    // The key returned belongs to the mirror's DAT_DRO; the same number in the main database would
    // be a different entry or none.
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO", "ID_DRO = ? AND SIS_DRO = 1 AND IDC_DOC = 0", {id}), 1);
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA", "COD_DRO = ?", {id}), 2);
    // replacing() receives only the key, and the database is named later, in post(). Both must
    // speak of the same database, so the mirror has to be passed again here.
    EXPECT_EQ(JournalEntry::replacing(id, "[NMN][2][5][202604]", QDate(2026, 4, 15), "Nomina")
                  .add(3, m("4"), Money())
                  .add(4, Money(), m("4"))
                  .post(t.db, t.mirror),
              id);
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA", "COD_DRO = ? AND COD_CTC IN (3, 4)", {id}), 2);
    // The check above finds the two new lines; a total of two as well means that the old ones, on
    // accounts 1 and 2, are gone.
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA", "COD_DRO = ?", {id}), 2);
    EXPECT_EQ(t.count(t.main, "DAT_DRO"), mainEntries);
}

// The stock side of a stock entry: its moves and cost rows in both
// databases, the average cost with its ordering, and the removal.

#include "services/stock/EntryStock.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "services/stock/DocumentStock.h"
#include "testing/Fixtures.h"
#include "testing/Sessions.h"
#include "testing/TestInstallation.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QDate Day(2026, 3, 10);

class EntryStockTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_EPT", "EPT_DTA", "ATR_EXT", "ATR_HCV", "DAT_FDC", "DAT_DVP"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Article 5 has its twin 50 in the mirror; article 6 has none.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 50, 'MAS', 'Masilla', 3), (6, 0, 'LIJ', 'Lija', 3)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) "
                                 "VALUES (50, 5, 'MAS', 'Masilla', 3)")
                      .arg(MirrorTable("DAT_ATR")));
    }

    // An entry of `date` with lines (article, stock quantity, unit cost).
    void entry(int id, QDate date, std::vector<std::tuple<int, double, double>> lines,
               int currency = 0, double rate = 0) {
        db().exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT, COD_MND, TDC2_EPT) VALUES "
                  "(?, ?, ?, ?, ?)",
                  {id, id, date, currency, rate});
        for (const auto& [article, quantity, cost] : lines)
            db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, VAL_ATR, "
                      "CNT2_ATR) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {id, article, quantity, cost, cost, quantity * cost, quantity});
    }

    void save(int id, int mirrorKey = 0) {
        data::Transaction tx(db());
        stock::SaveEntryStock(db(), id, mirrorKey ? mirrorKey : id);
        tx.commit();
    }

    static QString costs(const QString& table = "ATR_HCV") {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_ATR, "
                                   "COD_EPT, ROUND(CDV_ATR, 4)) ORDER BY SEQ_HCV SEPARATOR ' ') "
                                   "FROM %1")
                        .arg(table))
            .toString();
    }
    static QString moves(const QString& table = "ATR_EXT") {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_TIP, COD_DOC, "
                                   "FCH_EXT, CNT_EXT, COD_ATR) ORDER BY COD_DOC, COD_CON "
                                   "SEPARATOR ' ') FROM %1")
                        .arg(table))
            .toString();
    }
    static QString averageCost(int article, const QString& table = "DAT_ATR") {
        return db()
            .scalar(QStringLiteral("SELECT PRU2_ATR FROM %1 WHERE ID_ATR = ?").arg(table),
                    {article})
            .toString();
    }
};

TEST_F(EntryStockTest, AnEntryRaisesStockAndWeighsItsCostAgainstTheStockBefore) {
    entry(2, Day, {{5, 10, 5.00}});
    save(2);
    EXPECT_EQ(moves(), "1/1/2/2026-03-10/10/5");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "1/1/2/2026-03-10/10/50");
    EXPECT_EQ(costs(), "1/5/2/5.0000");
    EXPECT_EQ(costs(MirrorTable("ATR_HCV")), "1/50/2/5.0000");
    EXPECT_EQ(averageCost(5), "5.0000");
    EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), "5.0000");

    // (5.00 x 10 + 70.00) / (10 + 10)
    entry(3, Day.addDays(1), {{5, 10, 7.00}});
    save(3);
    EXPECT_EQ(costs(), "1/5/2/5.0000 1/5/3/6.0000");
    EXPECT_EQ(averageCost(5), "6.0000");
    EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), "6.0000");
}

TEST_F(EntryStockTest, ASecondLineOfOneArticleCountsTheFirst) {
    entry(2, Day, {{5, 10, 5.00}});
    save(2);
    // 6.00 after the first line; then (6.00 x 20 + 80.00) / 30.
    entry(3, Day.addDays(1), {{5, 10, 7.00}, {5, 10, 8.00}});
    save(3);
    EXPECT_EQ(costs(), "1/5/2/5.0000 1/5/3/6.0000 1/5/3/6.6667");
    EXPECT_EQ(averageCost(5), "6.6667");
}

TEST_F(EntryStockTest, EachArticleOfOneEntryIsWeighedAgainstItsOwnRows) {
    // Article 5 has stock at 5.00, article 6 (no twin) has none; their lines
    // alternate, so each line must take its own article's rows.
    entry(2, Day, {{5, 10, 5.00}});
    save(2);
    entry(3, Day.addDays(1), {{6, 4, 3.00}, {5, 10, 7.00}, {6, 4, 4.00}, {5, 10, 8.00}});
    save(3);
    // 6: 3.00, then (3.00 x 4 + 16.00) / 8; 5: 6.00, then (6.00 x 20 + 80.00) / 30.
    EXPECT_EQ(costs(), "1/5/2/5.0000 1/6/3/3.0000 1/5/3/6.0000 1/6/3/3.5000 1/5/3/6.6667");
    EXPECT_EQ(costs(MirrorTable("ATR_HCV")), "1/50/2/5.0000 1/50/3/6.0000 1/50/3/6.6667");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")),
              "1/1/2/2026-03-10/10/50 1/1/3/2026-03-11/10/50 1/1/3/2026-03-11/10/50");
    EXPECT_EQ(averageCost(5), "6.6667");
    EXPECT_EQ(averageCost(6), "3.5000");
    EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), "6.6667");
}

TEST_F(EntryStockTest, SavingAgainGivesTheSameRowsWhateverTheOrderOfOneDate) {
    entry(2, Day, {{5, 10, 5.00}});
    entry(3, Day, {{5, 10, 7.00}});
    save(2);
    save(3);
    const QString first = costs() + " | " + moves() + " | " + averageCost(5);
    EXPECT_EQ(first, "1/5/2/5.0000 1/5/3/6.0000 | 1/1/2/2026-03-10/10/5 "
                     "1/1/3/2026-03-10/10/5 | 6.0000");
    // Entry 2 saved again still comes before entry 3 of its date, and the
    // latest cost stays entry 3's.
    for (int id : {2, 3, 2}) {
        save(id);
        EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_EPT, ROUND(CDV_ATR, 4)) "
                              "ORDER BY COD_EPT) FROM ATR_HCV")
                      .toString(),
                  "2/5.0000,3/6.0000")
            << "after saving " << id;
        EXPECT_EQ(moves(), "1/1/2/2026-03-10/10/5 1/1/3/2026-03-10/10/5");
        EXPECT_EQ(averageCost(5), "6.0000");
    }
}

TEST_F(EntryStockTest, TheOtherBooksEntryOfTheSameNumberCountsInTheStockBefore) {
    // The mirror copied in its own entry 2 (book 2) before this one, its
    // move written as every save writes one, running stock included.
    stock::WriteMoves(db(), db().databaseName(), 2, stock::EntryMove, 2, Day.addDays(-1),
                      {{5, 10}});
    db().exec("INSERT INTO ATR_HCV (COD_CON, COD_ATR, COD_EPT, FCH_HCV, CDV_ATR) VALUES "
              "(2, 5, 2, ?, 5)",
              {Day.addDays(-1)});
    entry(2, Day, {{5, 10, 7.00}});
    save(2);
    EXPECT_EQ(costs(), "2/5/2/5.0000 1/5/2/6.0000");
}

// The stock a line's cost weighs is the stock on hand's: a move under a key
// of 0 or below, which no stock figure counts, leaves the cost alone too.
TEST_F(EntryStockTest, TheStockBeforeALineIsTheStockOnHand) {
    entry(2, Day.addDays(-2), {{5, 10, 5.00}});
    save(2);
    stock::WriteMoves(db(), db().databaseName(), 1, 12, -3, Day.addDays(-1), {{5, 30}});
    EXPECT_DOUBLE_EQ(stock::LedgerStock(db(), 5, Day), 10);
    // (5.00 x 10 + 70.00) / (10 + 10)
    entry(3, Day, {{5, 10, 7.00}});
    save(3);
    EXPECT_EQ(costs(), "1/5/2/5.0000 1/5/3/6.0000");
}

TEST_F(EntryStockTest, AForeignCostIsTakenAtTheEntrysRate) {
    entry(2, Day, {{5, 10, 2.00}}, 1, 58.4567);
    save(2);
    EXPECT_EQ(costs(), "1/5/2/116.9134");
    EXPECT_EQ(averageCost(5), "116.9134");
}

TEST_F(EntryStockTest, AnArticleWithoutTwinWritesNothingInTheMirror) {
    entry(2, Day, {{6, 4, 3.00}});
    save(2);
    EXPECT_EQ(moves(), "1/1/2/2026-03-10/4/6");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "");
    EXPECT_EQ(costs(MirrorTable("ATR_HCV")), "");
}

TEST_F(EntryStockTest, EachDatabaseKeepsItsOwnOpeningEntry) {
    // The mirror's own opening entry, book 0 key 1.
    db().exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, "
                             "COD_ATR) VALUES (0, 1, 1, ?, 3, 50)")
                  .arg(MirrorTable("ATR_EXT")),
              {Day});
    db().exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_ATR, COD_EPT, FCH_HCV, CDV_ATR) "
                             "VALUES (0, 50, 1, ?, 9)")
                  .arg(MirrorTable("ATR_HCV")),
              {Day});
    entry(1, Day, {{5, 10, 5.00}});
    // This database's opening entry has its twin under key 7 in the mirror.
    for (int round = 0; round < 2; ++round) {
        save(1, 7);
        EXPECT_EQ(moves(), "0/1/1/2026-03-10/10/5");
        EXPECT_EQ(costs(), "0/5/1/5.0000");
        EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "0/1/1/2026-03-10/3/50 0/1/7/2026-03-10/10/50");
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_EPT, "
                                             "ROUND(CDV_ATR, 4)) ORDER BY COD_EPT) FROM %1")
                                  .arg(MirrorTable("ATR_HCV")))
                      .toString(),
                  "1/9.0000,7/5.0000");
    }
}

TEST_F(EntryStockTest, RemovingAnEntryRecomputesTheAverageCost) {
    entry(2, Day, {{5, 10, 5.00}});
    entry(3, Day.addDays(1), {{5, 10, 7.00}});
    save(2);
    save(3);
    EXPECT_EQ(averageCost(5), "6.0000");
    {
        data::Transaction tx(db());
        stock::RemoveEntryStock(db(), 3, 3);
        tx.commit();
    }
    EXPECT_EQ(moves(), "1/1/2/2026-03-10/10/5");
    EXPECT_EQ(costs(MirrorTable("ATR_HCV")), "1/50/2/5.0000");
    EXPECT_EQ(averageCost(5), "5.0000");
    EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), "5.0000");
}

TEST_F(EntryStockTest, ReturnsOfTheEntrysInvoiceShrinkTheStockAfterButNeverToADivisionByZero) {
    entry(2, Day, {{5, 10, 5.00}});
    save(2);
    db().exec("INSERT INTO DAT_FDC (ID_FDC, COD_EPT) VALUES (40, 3)");
    db().exec("INSERT INTO DAT_DVP (ID_DVP, COD_FDC) VALUES (70, 40)");
    struct Case {
        double returned;
        const char* cost;
    } cases[] = {
        // (5.00 x 10 + 70.00 - 4 x 7.00) / (10 - 4 + 10): the returned units
        // leave with their value.
        {4, "5.7500"},
        // Nothing left after the returns: the cost before stays.
        {20, "5.0000"},
        {30, "5.0000"},
    };
    entry(3, Day.addDays(1), {{5, 10, 7.00}});
    for (const auto& c : cases) {
        db().exec("DELETE FROM ATR_EXT WHERE COD_TIP = 32");
        db().exec("INSERT INTO ATR_EXT (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR) "
                  "VALUES (1, 32, 70, ?, ?, 5)",
                  {Day.addDays(2), c.returned});
        save(3);
        EXPECT_EQ(averageCost(5), c.cost) << c.returned;
    }
}

// Whatever order entries are saved, saved again or removed in, every cost row
// ends as saving them once each, one at a time in their order (date, then
// key), gives: a save or removal rewrites the cost rows of the entries after
// it of its articles, in both databases.
TEST_F(EntryStockTest, CostRowsAreThoseOfSavingTheEntriesOneAtATimeInTheirOrder) {
    const auto remove = [](int id) {
        data::Transaction tx(db());
        stock::RemoveEntryStock(db(), id, id);
        tx.commit();
    };
    const auto dearer = [] {
        db().exec("UPDATE EPT_DTA SET PRU_ATR = 300, VAL_ATR = 3000 WHERE COD_EPT = 2");
    };
    const struct {
        const char* name;
        std::function<void()> steps;
        const char* costs;
        const char* average;
    } cases[] = {
        {"the later key committed first", [this] { save(3), save(2), save(4); },
         "2/100.0000 3/150.0000 4/160.0000", "160.0000"},
        {"an earlier date saved last", [this] { save(4), save(3), save(2); },
         "2/100.0000 3/150.0000 4/160.0000", "160.0000"},
        {"the first entry's cost changed",
         [&, this] { save(2), save(3), save(4), dearer(), save(2); },
         "2/300.0000 3/250.0000 4/226.6667", "226.6667"},
        {"the first entry removed", [&, this] { save(2), save(3), save(4), remove(2); },
         "3/200.0000 4/190.0000", "190.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        entry(2, Day, {{5, 10, 100.00}});
        entry(3, Day, {{5, 10, 200.00}});
        entry(4, Day.addDays(1), {{5, 10, 180.00}, {6, 2, 5.00}});
        c.steps();
        const QString byOrder = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('/', COD_EPT, ROUND(CDV_ATR, 4)) ORDER BY FCH_HCV, "
            "COD_EPT, COD_CON, SEQ_HCV SEPARATOR ' ') FROM %1 WHERE COD_ATR = ?");
        EXPECT_EQ(db().scalar(byOrder.arg("ATR_HCV"), {5}).toString(), c.costs);
        EXPECT_EQ(db().scalar(byOrder.arg(MirrorTable("ATR_HCV")), {50}).toString(), c.costs);
        EXPECT_EQ(averageCost(5), c.average);
        EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), c.average);
        EXPECT_EQ(costs().count("1/6/4/5.0000"), 1) << "the other article's row stays as it was";
    }
}

// Two entries of one article and date saved at the same time, whichever
// takes the article first: the later one weighs its cost against the
// earlier one's, as if saved one after the other.
TEST_F(EntryStockTest, EntriesSavedAtOnceCostAsIfSavedOneAfterTheOther) {
    for (const auto& [first, second] : {std::pair{2, 3}, std::pair{3, 2}}) {
        SCOPED_TRACE(first);
        SetUp();
        entry(2, Day, {{5, 10, 100.00}});
        entry(3, Day, {{5, 10, 200.00}});
        // A third session holds the article while both saves start.
        auto holder = TestInstallation::get().connect();
        data::Transaction hold(*holder);
        holder->exec("SELECT ID_ATR FROM DAT_ATR WHERE ID_ATR = 5 FOR UPDATE");
        auto saveOf = [](int id) {
            return [id](data::Connection& db) {
                data::Transaction tx(db);
                stock::SaveEntryStock(db, id, id);
                tx.commit();
            };
        };
        OtherSession a(saveOf(first));
        EXPECT_TRUE(a.waitsForALock());
        OtherSession b(saveOf(second));
        EXPECT_TRUE(b.waitsForALock());
        hold.commit();
        a.finish();
        b.finish();
        EXPECT_EQ(a.error(), "");
        EXPECT_EQ(b.error(), "");
        EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_ATR, COD_EPT, "
                              "ROUND(CDV_ATR, 4)) ORDER BY COD_EPT SEPARATOR ' ') FROM ATR_HCV")
                      .toString(),
                  "1/5/2/100.0000 1/5/3/150.0000");
        EXPECT_EQ(averageCost(5), "150.0000");
        EXPECT_EQ(averageCost(50, MirrorTable("DAT_ATR")), "150.0000");
    }
}

} // namespace

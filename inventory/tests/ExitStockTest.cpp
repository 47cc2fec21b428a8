// The stock side of an exit: its type-2 moves in both databases by the book
// and key rule, saved again or removed, and the check of its lines against the
// stock on hand.

#include "inventory/ExitStock.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "inventory/Exits.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/LedgerStock.h"
#include "testing/Fixtures.h"
#include "testing/Sessions.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QDate Day(2026, 3, 10);

class ExitStockTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_SPT", "SPT_DTA", "EPT_DTA", "ATR_EXT", "DAT_ORD"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Article 5 has its twin 50 in the mirror; article 6 has none.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA, VEX_ATR) "
                  "VALUES (5, 50, 'MAS', 'Masilla', 3, 1), (6, 0, 'LIJ', 'Lija', 3, 0)");
    }

    // Exit `id` of Day with twin `twin` and lines (article, quantity).
    void exit(int id, int twin, std::vector<std::pair<int, double>> lines) {
        db().exec("INSERT INTO DAT_SPT (ID_SPT, IDC_DOC, FCH_SPT, COD_TIP) VALUES (?, ?, ?, 1)",
                  {id, twin, Day});
        for (const auto& [article, quantity] : lines)
            addLine(id, article, quantity);
    }
    void addLine(int key, int article, double quantity) {
        db().exec("INSERT INTO SPT_DTA (COD_SPT, COD_ATR, CNT_ATR) VALUES (?, ?, ?)",
                  {key, article, quantity});
    }
    static void entryMove(int article, double quantity) {
        stock::WriteMoves(db(), db().databaseName(), 1, 1, 900, Day, {{article, quantity}});
    }
    // Type-2 moves as book/key/quantity/article, in a stable order.
    static QString moves(const QString& table = "ATR_EXT") {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_DOC, "
                                   "CNT_EXT, COD_ATR) ORDER BY COD_CON, COD_DOC, COD_ATR "
                                   "SEPARATOR ' ') FROM %1 WHERE COD_TIP = 2")
                        .arg(table))
            .toString();
    }
};

TEST_F(ExitStockTest, MovesFollowTheBookAndKeyRule) {
    struct Case {
        const char* name;
        int twin;
        QString own;
        QString mirrored;
    };
    const Case cases[] = {
        // With a twin: the other book and the twin's key; no twin article is 0.
        {"twin", 70, "1/7/4/5 1/7/2/6", "2/70/2/0 2/70/4/50"},
        {"no twin", 0, "1/7/4/5 1/7/2/6", "1/7/2/0 1/7/4/50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        exit(7, c.twin, {{5, 4}, {6, 2}});
        SaveExitStock(db(), 7);
        SaveExitStock(db(), 7); // saved again: still one set per line
        EXPECT_EQ(moves(), c.own);
        EXPECT_EQ(moves(MirrorTable("ATR_EXT")), c.mirrored);
        RemoveExitStock(db(), 7, c.twin);
        EXPECT_EQ(moves(), "");
        EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "");
    }
}

TEST_F(ExitStockTest, EditedExitReplacesItsMovesAndLeavesOthers) {
    exit(7, 0, {{5, 4}});
    exit(8, 0, {{5, 1}});
    SaveExitStock(db(), 7);
    SaveExitStock(db(), 8);
    // The order went to side A: the exit gained a twin and a new quantity.
    db().exec("UPDATE DAT_SPT SET IDC_DOC = 70 WHERE ID_SPT = 7");
    db().exec("UPDATE SPT_DTA SET CNT_ATR = 3 WHERE COD_SPT = 7");
    SaveExitStock(db(), 7);
    EXPECT_EQ(moves(), "1/7/3/5 1/8/1/5");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "1/8/1/50 2/70/3/50");
}

TEST_F(ExitStockTest, LinesBeingTypedWriteNothing) {
    addLine(-4711, 5, 4);
    SaveExitStock(db(), -4711);
    SaveExitStock(db(), 0);
    EXPECT_EQ(moves(), "");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "");
}

TEST_F(ExitStockTest, LinesCheckedAgainstTheStockOnHand) {
    entryMove(5, 3);
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> typed; // new lines under -9
        bool refused;
    };
    const Case cases[] = {
        {"more than the stock", {{5, 5}}, true},
        {"all of it", {{5, 3}}, false},
        {"two lines together above it", {{5, 2}, {5, 2}}, true},
        {"unchecked article", {{6, 50}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM SPT_DTA");
        for (const auto& [article, quantity] : c.typed)
            addLine(-9, article, quantity);
        const auto message = ExitShortage(db(), 0, -9, Day);
        EXPECT_EQ(message.has_value(), c.refused);
        if (message) {
            EXPECT_TRUE(message->contains("Masilla")) << message->toStdString();
        }
    }
}

TEST_F(ExitStockTest, EditedExitCheckedWithoutItsOwnMoves) {
    entryMove(5, 3);
    exit(7, 0, {{5, 3}});
    SaveExitStock(db(), 7);
    // Saved again as it is: its own 3 are not counted against it.
    EXPECT_FALSE(ExitShortage(db(), 7, -9, Day));
    // One more typed: the stock has no room for it.
    addLine(-9, 5, 1);
    EXPECT_TRUE(ExitShortage(db(), 7, -9, Day));
    // Another exit of the same article sees the stock already taken.
    db().exec("DELETE FROM SPT_DTA WHERE COD_SPT = -9");
    addLine(-10, 5, 1);
    EXPECT_TRUE(ExitShortage(db(), 0, -10, Day));
}

} // namespace

// The delete of an exit: lines, moves and twin go; other exits stay.
namespace {

class ExitDeleteTest : public ExitStockTest {};

QString count(const QString& table, const char* where = "1") {
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
        .toString();
}

TEST_F(ExitDeleteTest, RemovesLinesMovesAndTwin) {
    db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                             "(50, 5, 'MAS', 'Masilla', 3)")
                  .arg(MirrorTable("DAT_ATR")));
    exit(7, 0, {{5, 4}, {6, 2}});
    exit(8, 0, {{5, 1}});
    for (int id : {7, 8}) {
        MirrorSave(db(), ExitMirror, id, data::DatasetState::Insert, true);
        SaveExitStock(db(), id);
    }
    const QString twin7 = db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = 7").toString();
    ASSERT_NE(twin7, "0");

    DeleteExit(db(), 7);

    EXPECT_EQ(count("DAT_SPT"), "1");
    EXPECT_EQ(count("SPT_DTA"), "1");
    EXPECT_EQ(moves(), "1/8/1/5");
    EXPECT_EQ(count(MirrorTable("DAT_SPT")), "1");
    EXPECT_EQ(count(MirrorTable("SPT_DTA"), qPrintable("COD_SPT = " + twin7)), "0");
    EXPECT_EQ(count(MirrorTable("SPT_DTA")), "1");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")),
              "2/" + db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = 8").toString() +
                  "/1/50");
}

} // namespace

// A return settles the exit at once: total, twin's lines and moves.
namespace {

class ExitReturnTest : public ExitStockTest {};

TEST_F(ExitReturnTest, ReturnedQuantityLimits) {
    struct Case {
        double returned;
        bool refused;
    };
    for (const Case& c :
         {Case{3, false}, Case{10, false}, Case{0, false}, Case{12, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.returned);
        EXPECT_EQ(ReturnRefusal(10, c.returned).has_value(), c.refused);
    }
}

TEST_F(ExitReturnTest, SettledExitFollowsTheReducedLine) {
    db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                             "(50, 5, 'MAS', 'Masilla', 3)")
                  .arg(MirrorTable("DAT_ATR")));
    exit(7, 0, {{5, 10}});
    // For a work order of side A: the twin follows.
    db().exec("INSERT INTO DAT_ORD (ID_ORD, EST_AUD) VALUES (31, 'A')");
    db().exec("UPDATE DAT_SPT SET COD_ORD = 31 WHERE ID_SPT = 7");
    db().exec("UPDATE SPT_DTA SET PRU_ATR = 2.5, VAL_SPT = 25, CNT2_ATR = 10, PDR_SPT = 1");
    MirrorSave(db(), ExitMirror, 7, data::DatasetState::Insert, true);
    SettleExit(db(), 7);
    const QString twin = db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = 7").toString();
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/" + twin + "/10/50");

    // 3 come back: the line keeps 7 at the same cost.
    db().exec("UPDATE SPT_DTA SET CNT3_ATR = 3, CNT_ATR = 7, VAL_SPT = 17.5, PDR2_SPT = 1");
    SettleExit(db(), 7);

    EXPECT_EQ(db().scalar("SELECT TOT_SPT FROM DAT_SPT WHERE ID_SPT = 7").toDouble(), 17.5);
    EXPECT_EQ(moves(), "1/7/7/5");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/" + twin + "/7/50");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT_WS('/', CNT_ATR, VAL_SPT) FROM %1 WHERE "
                                         "COD_SPT = ?")
                              .arg(MirrorTable("SPT_DTA")),
                          {twin.toInt()})
                  .toString(),
              "7/17.5000");
}

// Two exits of 15 with 20 on hand, checked and saved at the same time: the
// second checks once the first has written its moves, and is refused.
TEST_F(ExitStockTest, TwoExitsSavedAtOnceNeverBothTakeTheLastStock) {
    entryMove(5, 20);
    // A third session holds the article while both exits start their saves.
    auto holder = TestInstallation::get().connect();
    data::Transaction hold(*holder);
    holder->exec("SELECT ID_ATR FROM DAT_ATR WHERE ID_ATR = 5 FOR UPDATE");
    auto exitOf = [](int id) {
        return [id](data::Connection& db) {
            data::Transaction tx(db);
            db.exec("INSERT INTO DAT_SPT (ID_SPT, IDC_DOC, FCH_SPT, COD_TIP) VALUES (?, 0, ?, 1)",
                    {id, Day});
            db.exec("INSERT INTO SPT_DTA (COD_SPT, COD_ATR, CNT_ATR) VALUES (?, 5, 15)", {id});
            if (const auto shortage = ExitShortage(db, id, id, Day))
                throw data::DataError(*shortage);
            SaveExitStock(db, id);
            tx.commit();
        };
    };
    OtherSession first(exitOf(7));
    EXPECT_TRUE(first.waitsForALock());
    OtherSession second(exitOf(8));
    EXPECT_TRUE(second.waitsForALock());
    hold.commit();
    first.finish();
    second.finish();
    EXPECT_EQ(first.error(), "");
    EXPECT_EQ(second.error(), "No hay Existencia suficiente del Producto \"Masilla\" (Existencia: "
                              "5.000, Cantidad: 15.000)");
    EXPECT_EQ(moves(), "1/7/15/5");
    EXPECT_EQ(stock::LedgerStock(db(), 5, Day), 5.0);
}

} // namespace

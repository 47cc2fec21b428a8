// The stock on hand from the stock-move ledger: each move type's sign, the
// date limit, the opening stock counted once, working copies and a document's
// own moves left out.

#include "services/stock/LedgerStock.h"
#include "services/stock/DocumentStock.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QDate Day(2026, 3, 10);

struct Move {
    int type;
    int document;
    int book;
    int daysAfter; // from Day
    double quantity;
};

struct Case {
    const char* name;
    double opening;          // DAT_ATR.BLI_ATR
    bool openingEntryLine;   // the opening entry has a line for the article
    std::vector<Move> moves; // of the article
    std::optional<stock::DocumentMoves> leftOut;
    double expected;
};

class LedgerStockTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "EPT_DTA", "ATR_EXT"});
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 'MAS', 'Masilla', 3), (6, 'LIJ', 'Lija', 3)");
        // Another article's moves and lines never reach article 5's figure.
        db().exec("UPDATE DAT_ATR SET BLI_ATR = 100 WHERE ID_ATR = 6");
        db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT2_ATR) VALUES (1, 6, 100)");
        stock::WriteMoves(db(), db().databaseName(), 1, 1, 9, Day, {{6, 40}});
        stock::WriteMoves(db(), db().databaseName(), 1, 2, 9, Day, {{6, 7}});
    }
};

TEST_P(LedgerStockTest, Figure) {
    const Case& c = GetParam();
    db().exec("UPDATE DAT_ATR SET BLI_ATR = ? WHERE ID_ATR = 5", {c.opening});
    if (c.openingEntryLine)
        db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT2_ATR) VALUES (1, 5, ?)", {c.opening});
    for (const Move& m : c.moves)
        stock::WriteMoves(db(), db().databaseName(), m.book, m.type, m.document,
                          Day.addDays(m.daysAfter), {{5, m.quantity}});
    EXPECT_DOUBLE_EQ(stock::LedgerStock(db(), 5, Day, c.leftOut), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerStockTest,
    ::testing::Values(
        Case{"Nothing", 0, false, {}, {}, 0}, Case{"OpeningStockAlone", 8, false, {}, {}, 8},
        // The opening entry's line has written its move: BLI_ATR is not added again.
        Case{"OpeningStockWithItsEntryLine", 8, true, {{1, 1, 0, -30, 8}}, {}, 8},
        Case{"EntriesAdd", 0, false, {{1, 3, 1, 0, 5}, {12, 4, 1, -1, 2.5}}, {}, 7.5},
        Case{"ExitsTake", 10, false, {{2, 3, 1, 0, 4}, {3, 4, 1, 0, 1}}, {}, 5},
        Case{"CustomerNoteReturnsGiveBack",
             0,
             false,
             {{2, 3, 1, 0, 6}, {4, 5, 1, 0, 2}, {5, 6, 1, 0, 1}},
             {},
             -3},
        Case{"SupplierReturnsLeftToTheirCallers",
             0,
             false,
             {{1, 3, 1, 0, 5}, {32, 4, 1, 0, 2}},
             {},
             5},
        Case{"EveryBook", 0, false, {{1, 3, 1, 0, 5}, {1, 3, 2, 0, 4}, {2, 3, 2, 0, 1}}, {}, 8},
        Case{"LaterMovesNotYet",
             3,
             false,
             {{1, 3, 1, 1, 5}, {2, 4, 1, 1, 2}, {2, 5, 1, 0, 1}},
             {},
             2},
        Case{"WorkingCopiesNeverCount",
             0,
             false,
             {{1, 3, 1, 0, 5}, {2, -4711, 1, 0, 5}, {1, 0, 1, 0, 9}},
             {},
             5},
        // An edited exit leaves out only its own moves: same type, key and book.
        Case{"OwnExitLeftOut",
             0,
             false,
             {{1, 3, 1, 0, 3}, {2, 7, 1, 0, 3}, {2, 7, 2, 0, 1}, {3, 7, 1, 0, 1}},
             stock::DocumentMoves{2, 7, 1},
             1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

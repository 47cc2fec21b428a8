// The save of an exit to a work order, shared by material and paint exits:
// header and lines in one transaction with the mirror copy of side-A orders,
// the type-2 moves of both databases, the stock check and the user log.

#include "common/DocumentLines.h"
#include "data/Dataset.h"
#include "inventory/Exits.h"
#include "services/stock/DocumentStock.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Exits in these tests carry this date, while the seeded stock is dated one day earlier, so it is
// already on hand when an exit is checked.
const QDate Day(2026, 3, 10);
constexpr int User = 1;
// SetUp inserts these two orders with EST_AUD 'A' and 'B'; that letter decides whether a saved
// exit gets a twin in the mirror.
constexpr int SideA = 31;
constexpr int SideB = 32;

class ExitSaveTest : public ::testing::Test {
protected:
    // Also called by hand inside a test loop, so it has to rebuild the whole state from emptied
    // tables and can't rely on running once.
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_SPT", "SPT_DTA", "ATR_EXT", "DAT_ORD", "USR_BTR"});
        // The two databases get different book numbers, 1 here and 2 in the mirror, so the first
        // part of each text from moves() tells which book a move was written under.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Article 5 (stock-checked) has its twin 50; article 6 has none.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA, VEX_ATR) "
                  "VALUES (5, 50, 'MAS', 'Masilla', 3, 1), (6, 0, 'LIJ', 'Lija', 3, 0)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) "
                                 "VALUES (50, 5, 'MAS', 'Masilla', 3)")
                      .arg(MirrorTable("DAT_ATR")));
        db().exec("INSERT INTO DAT_ORD (ID_ORD, EST_AUD) VALUES (?, 'A'), (?, 'B')",
                  {SideA, SideB});
        // Plenty of stock for article 5, unless a test says otherwise.
        stockOf5(100);
        // A new dataset on the emptied table drops any row or edit state left by an earlier pass.
        header = std::make_unique<data::Dataset>(db());
        header->openTable("DAT_SPT");
    }

    // Sets the stock rather than adding to it: the moves under key 900 go first, so stockOf5(3)
    // after SetUp's 100 leaves 3, not 103. These are not type-2 moves, so moves() doesn't list
    // them.
    static void stockOf5(double quantity) {
        stock::DeleteMoves(db(), db().databaseName(), 1, 1, 900);
        stock::WriteMoves(db(), db().databaseName(), 1, 1, 900, Day.addDays(-1), {{5, quantity}});
    }

    // Opens exit `stored` (0: a new one for `order`) as its form would, adds
    // `typed` lines (article, quantity) at 2.50 and saves it. Returns the key,
    // or 0 when the save was refused (the refusal in `refusal`).
    int save(int stored, int order, std::vector<std::pair<int, double>> typed) {
        if (stored == 0) {
            header->append();
            header->setValue("FCH_SPT", Day);
            header->setValue("COD_TIP", 1);
            header->setValue("COD_ORD", order);
            header->setValue("COD_AJR", 4);
        } else {
            // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
            // returns a value.
            EXPECT_TRUE(header->locate("ID_SPT", stored));
            header->edit();
        }
        DocumentLines lines(db(), "SPT_DTA", "COD_SPT");
        // Must come before the inserts, which need the temporary key. Lines already stored stay
        // under the exit's own key, so `typed` holds only the additions.
        lines.open(stored);
        for (const auto& [article, quantity] : typed)
            db().exec("INSERT INTO SPT_DTA (COD_SPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_SPT) VALUES "
                      "(?, ?, ?, 2.5, ?)",
                      {lines.temporaryKey(), article, quantity, quantity * 2.5});
        try {
            return SaveExit(db(), *header, lines, User);
        } catch (const ExitRefused& e) {
            refusal = e.message();
            // Takes the header out of insert or edit, so the same dataset can serve the next save
            // of the test.
            header->cancel();
            return 0;
        }
    }

    // Type-2 moves as book/key/quantity/article, in a stable order.
    static QString moves(const QString& table = "ATR_EXT") {
        // With no type-2 moves GROUP_CONCAT gives NULL, which becomes an empty string. Within one
        // document the order is by article, not quantity: 4 of article 5 comes before 2 of article
        // 6.
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_DOC, "
                                   "CNT_EXT, COD_ATR) ORDER BY COD_CON, COD_DOC, COD_ATR "
                                   "SEPARATOR ' ') FROM %1 WHERE COD_TIP = 2")
                        .arg(table))
            .toString();
    }
    // "0" means the exit has no twin. The key stays text because the tests join it into conditions
    // and expected moves.
    static QString twinOf(int exit) {
        return db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?", {exit}).toString();
    }
    static QString count(const QString& table, const QString& where = "1") {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .toString();
    }

    // Kept between the saves of a test, which lets a later step read the key of the exit saved
    // last.
    std::unique_ptr<data::Dataset> header;
    QString refusal;
};

TEST_F(ExitSaveTest, SideOfTheOrderDecidesTheCopyAndTheMirrorMoves) {
    struct Case {
        const char* name;
        int order;
        bool twin;
    };
    for (const Case& c :
         {Case{"side A", SideA, true}, Case{"side B", SideB, false}, Case{"no order", 0, false}}) {
        SCOPED_TRACE(c.name);
        // Each case needs empty tables: the twin left by side A would break the zero count of
        // mirror exits expected for the next two.
        SetUp();
        const int id = save(0, c.order, {{5, 4}, {6, 2}});
        ASSERT_GT(id, 0);
        const QString key = QString::number(id);
        const QString twin = twinOf(id);
        EXPECT_EQ(moves(), QStringLiteral("1/%1/4/5 1/%1/2/6").arg(key));
        // 4 x 2.5 + 2 x 2.5 = 15, summed over both lines.
        EXPECT_EQ(db().scalar("SELECT TOT_SPT FROM DAT_SPT WHERE ID_SPT = ?", {id}).toDouble(), 15);
        if (c.twin) {
            ASSERT_NE(twin, "0");
            // The twin's lines name the articles' twins; one without is 0.
            EXPECT_EQ(count(MirrorTable("SPT_DTA"), "COD_SPT = " + twin), "2");
            EXPECT_EQ(moves(MirrorTable("ATR_EXT")),
                      QStringLiteral("2/%1/2/0 2/%1/4/50").arg(twin));
        } else {
            EXPECT_EQ(twin, "0");
            EXPECT_EQ(count(MirrorTable("DAT_SPT")), "0");
            // Without a twin the mirror still gets its moves, under this exit's own book and key.
            // Articles are translated all the same, 5 to 50 and 6 to 0, and 0 sorts first.
            EXPECT_EQ(moves(MirrorTable("ATR_EXT")), QStringLiteral("1/%1/2/0 1/%1/4/50").arg(key));
        }
        EXPECT_EQ(count("USR_BTR",
                        "ACC_BTR = 'Creacion de la Salida de Materiales, con el ID: " + key + ".'"),
                  "1");
    }
}

TEST_F(ExitSaveTest, EditingReplacesLinesTwinAndMovesInBothDatabases) {
    const int id = save(0, SideA, {{5, 4}});
    const QString twin = twinOf(id);
    // Saved again twice: one more line, then nothing new.
    ASSERT_EQ(save(id, SideA, {{6, 1}}), id);
    // Nothing is typed here, yet the exit keeps its two stored lines and its twin is written
    // again.
    ASSERT_EQ(save(id, SideA, {}), id);

    EXPECT_EQ(twinOf(id), twin);
    EXPECT_EQ(count(MirrorTable("DAT_SPT")), "1");
    EXPECT_EQ(count("SPT_DTA"), "2");
    // Copies added instead of replaced would come to 1 + 2 + 2 = 5 lines after the three saves.
    EXPECT_EQ(count(MirrorTable("SPT_DTA"), "COD_SPT = " + twin), "2");
    EXPECT_EQ(moves(), QStringLiteral("1/%1/4/5 1/%1/1/6").arg(id));
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), QStringLiteral("2/%1/1/0 2/%1/4/50").arg(twin));
    EXPECT_EQ(count("USR_BTR", QStringLiteral("ACC_BTR = 'Modificacion de la Salida de "
                                              "Materiales, con el ID: %1.'")
                                   .arg(id)),
              "2");
}

TEST_F(ExitSaveTest, StockCheckRefusesWithoutWritingAnything) {
    stockOf5(3);
    struct Case {
        const char* name;
        double quantity;
        bool refused;
    };
    // The refused case has to run first: there is no SetUp between the cases, and the counts of 1
    // after the second hold only if the first left nothing behind.
    for (const Case& c : {Case{"more than the 3 in stock", 5, true}, Case{"all 3", 3, false}}) {
        SCOPED_TRACE(c.name);
        // save() sets the refusal but doesn't clear it, so the text of the first case would
        // otherwise show up in the second.
        refusal.clear();
        const int id = save(0, SideA, {{5, c.quantity}});
        EXPECT_EQ(id == 0, c.refused);
        EXPECT_EQ(refusal.contains("Masilla"), c.refused) << refusal.toStdString();
        EXPECT_EQ(count("DAT_SPT"), c.refused ? "0" : "1");
        EXPECT_EQ(count(MirrorTable("DAT_SPT")), c.refused ? "0" : "1");
        EXPECT_EQ(moves().isEmpty(), c.refused);
        EXPECT_EQ(count("USR_BTR"), c.refused ? "0" : "1");
    }
    // The exit that took all 3 saves again with its own 3; a fourth is refused.
    const int id = header->field("ID_SPT").asInt();
    EXPECT_EQ(save(id, SideA, {}), id);
    // The stored 3 and the typed 1 are checked together, 4 against the 3 on hand.
    EXPECT_EQ(save(id, SideA, {{5, 1}}), 0);
    // Filtered by the exit's key because the typed line was inserted under the temporary key
    // before the save was tried.
    EXPECT_EQ(count("SPT_DTA", QStringLiteral("COD_SPT = %1").arg(id)), "1");
    EXPECT_EQ(moves(), QStringLiteral("1/%1/3/5").arg(id));
}

TEST_F(ExitSaveTest, OrderAndWorkerRequired) {
    struct Case {
        int order;
        int worker;
        bool refused;
    };
    for (const Case& c : {Case{0, 4, true}, Case{SideA, 0, true}, Case{SideA, 4, false}}) {
        SCOPED_TRACE(::testing::Message() << c.order << "/" << c.worker);
        // A check apart from SaveExit, which accepts an exit with order 0 as the "no order" case
        // above shows. Zero counts as not filled in, either field alone is enough to refuse, and
        // no value means nothing is missing.
        const auto refusal = MissingExitFields(c.order, c.worker);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, "Faltan Campos por Completar");
        }
    }
}

} // namespace

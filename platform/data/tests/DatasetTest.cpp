#include "data/Dataset.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/DatasetModel.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTableView>
#include <QThread>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <tuple>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// Small tables of our own, made once for this binary: a keyed one, a line
// table without a key, and a code table for lookups.
class DatasetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        for (const QString& db :
             {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
            admin->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1 (ID_K INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                    "NOM_K VARCHAR(10) NOT NULL DEFAULT '', MNT_K DECIMAL(19,4) NOT NULL DEFAULT "
                    "0, "
                    "FCH_K DATE NULL, COD_G SMALLINT UNSIGNED NOT NULL DEFAULT 3, "
                    "TDC_K DOUBLE NOT NULL DEFAULT 0) ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_KEYED")));
            admin->exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (COD_H INT NOT NULL DEFAULT 0, "
                               "NOM_L VARCHAR(10) NOT NULL DEFAULT '', MNT_L DECIMAL(19,4) NOT "
                               "NULL DEFAULT 0) "
                               "ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_LINES")));
            admin->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1 (ID_G SMALLINT UNSIGNED NOT NULL PRIMARY KEY, "
                    "NOM_G VARCHAR(14) NOT NULL DEFAULT '') ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_GROUPS")));
        }
    }

    void SetUp() override {
        TestInstallation::get().clearTables({"T_KEYED", "T_LINES", "T_GROUPS"});
    }

    Connection& db() { return TestInstallation::get().connection(); }

    void addKeyed(const QString& name, const QString& amount = "0", int group = 1) {
        db().exec("INSERT INTO T_KEYED (NOM_K, MNT_K, COD_G) VALUES (?, ?, ?)",
                  {name, amount, group});
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
};

// The statements `work` sends on `connection`: the session's Questions
// counter, less what reading it costs.
int statementsOf(Connection& connection, const std::function<void()>& work) {
    auto questions = [&] {
        return connection
            .scalar("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                    "WHERE VARIABLE_NAME = ?",
                    {"QUESTIONS"})
            .toLongLong();
    };
    const qlonglong first = questions();
    const qlonglong before = questions();
    work();
    return int(questions() - before - (before - first));
}

TEST_F(DatasetTest, OpensTableTypedFieldsAndNavigates) {
    addKeyed("B", "10.5");
    addKeyed("A", "2.25", 2);
    db().exec("UPDATE T_KEYED SET FCH_K = '2013-01-09', TDC_K = 58.25 WHERE NOM_K = 'A'");
    Dataset ds(db());
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.field("NOM_K").asString(), "A");
    EXPECT_EQ(ds.field("MNT_K").asMoney(), Money::parse("2.25"));
    EXPECT_EQ(ds.field("FCH_K").asDate(), QDate(2013, 1, 9));
    EXPECT_EQ(ds.field("COD_G").asInt(), 2);
    EXPECT_DOUBLE_EQ(ds.field("TDC_K").asDouble(), 58.25);
    EXPECT_EQ(ds.field("NOM_K").length(), 10);
    EXPECT_EQ(ds.field("MNT_K").type(), FieldType::Money);
    EXPECT_EQ(ds.field("COD_G").type(), FieldType::UInt16);
    ds.next();
    EXPECT_EQ(ds.field("NOM_K").asString(), "B");
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.field("NOM_K").asString(), "B") << "past the end the last row stays current";
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.field("NOM_K").asString();
    EXPECT_EQ(seen, QStringList({"A", "B"}));
    EXPECT_THROW(ds.field("NOPE"), DataError);
}

TEST_F(DatasetTest, AppendFillsDefaultsAndPostGivesTheNewKey) {
    Dataset ds(db());
    ds.openTable("T_KEYED");
    EXPECT_TRUE(ds.isEmpty());
    ds.append();
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    EXPECT_EQ(ds.field("COD_G").asInt(), 3) << "the column default";
    EXPECT_TRUE(ds.field("ID_K").isNull());
    ds.setValue("NOM_K", "Nuevo");
    ds.setValue("MNT_K", Money::parse("1234.5678"));
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    const int id = ds.field("ID_K").asInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(db().scalar("SELECT MNT_K FROM T_KEYED WHERE ID_K = ?", {id}).toString(),
              "1234.5678");
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(DatasetTest, ANewRowTheServerChangesOnTheWayComesBackWithItsInsert) {
    // Amounts of two places (rounded on the way in) and a column computed from them.
    auto admin = TestInstallation::get().adminConnection();
    admin->exec("DROP TABLE IF EXISTS T_CHANGED");
    admin->exec("CREATE TABLE T_CHANGED (ID_C INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "NOM_C VARCHAR(10) NOT NULL DEFAULT '', MNT_C DECIMAL(10,2) NOT NULL DEFAULT 0, "
                "TOT_C DECIMAL(12,2) AS (MNT_C * 2) PERSISTENT) ENGINE=InnoDB");
    db().forgetTableInfo();
    Dataset ds(db());
    ds.openTable("T_CHANGED", {.orderBy = "ID_C"});
    // What the table's columns keep is learnt once, at its first insert.
    ds.append();
    ds.post();
    int previous = ds.field("ID_C").asInt();
    for (const auto& [typed, stored, twice] :
         {std::tuple{"10.125", "10.13", "20.26"}, std::tuple{"0.004", "0.00", "0.00"}}) {
        ds.append();
        ds.setValue("NOM_C", "Uno");
        ds.setValue("MNT_C", Money::parse(typed));
        // The insert alone: the row as stored comes back with it.
        EXPECT_EQ(statementsOf(db(), [&] { ds.post(); }), 1) << typed;
        const int id = ds.field("ID_C").asInt();
        EXPECT_GT(id, previous) << typed;
        previous = id;
        EXPECT_EQ(ds.field("MNT_C").asMoney(), Money::parse(stored)) << typed;
        EXPECT_EQ(ds.field("TOT_C").asMoney(), Money::parse(twice)) << typed;
        EXPECT_EQ(db().scalar("SELECT TOT_C FROM T_CHANGED WHERE ID_C = ?", {id}).toString(), twice)
            << typed;
    }
    EXPECT_EQ(ds.recordCount(), 3);
    admin->exec("DROP TABLE T_CHANGED");
    db().forgetTableInfo();
}

TEST_F(DatasetTest, EditPostCancelAndDeleteByKey) {
    addKeyed("A");
    addKeyed("A");
    Dataset ds(db());
    ds.openTable("T_KEYED", {.orderBy = "ID_K"});
    ds.next();
    const int second = ds.field("ID_K").asInt();
    ds.edit();
    ds.setValue("NOM_K", "Cambiado");
    ds.cancel();
    EXPECT_EQ(ds.field("NOM_K").asString(), "A");
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED WHERE NOM_K = 'A'"), 2);

    ds.edit();
    ds.setValue("NOM_K", "Cambiado");
    ds.post();
    EXPECT_EQ(db().scalar("SELECT NOM_K FROM T_KEYED WHERE ID_K = ?", {second}).toString(),
              "Cambiado");
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED WHERE NOM_K = 'A'"), 1);

    ds.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED WHERE ID_K = ?", {second}), 0);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("NOM_K").asString(), "A");
}

TEST_F(DatasetTest, KeylessRowsChangeOneAtATime) {
    // Two identical lines: an edit or delete must touch exactly one of them.
    for (int i = 0; i < 2; ++i)
        db().exec("INSERT INTO T_LINES (COD_H, NOM_L, MNT_L) VALUES (7, 'Linea', 5)");
    db().exec(
        "INSERT INTO T_LINES (COD_H, NOM_L, MNT_L) VALUES (7, 'linea', 5)"); // differs only by case
    Dataset ds(db());
    ds.openTable("T_LINES", {.filter = "COD_H = ?", .params = {7}, .orderBy = "NOM_L"});
    ASSERT_EQ(ds.recordCount(), 3);
    ASSERT_TRUE(ds.locate("NOM_L", "Linea"));
    ds.edit();
    ds.setValue("MNT_L", Money::parse("9.99"));
    ds.post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES WHERE MNT_L = 9.99"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES WHERE BINARY NOM_L = 'Linea' AND MNT_L = 5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES WHERE BINARY NOM_L = 'linea' AND MNT_L = 5"), 1);

    ASSERT_TRUE(ds.locate({"NOM_L", "MNT_L"}, {"Linea", 5}));
    ds.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES WHERE BINARY NOM_L = 'linea'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES WHERE MNT_L = 9.99"), 1);
}

TEST_F(DatasetTest, OverLongTextIsRefusedBeforeTheServer) {
    Dataset ds(db());
    ds.openTable("T_KEYED");
    ds.append();
    EXPECT_NO_THROW(ds.setValue("NOM_K", "0123456789"));
    try {
        ds.setValue("NOM_K", "01234567890");
        FAIL() << "an 11-character text went into a 10-character column";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("NOM_K"));
        EXPECT_EQ(e.sqlState(), "22001");
    }
    EXPECT_EQ(ds.field("NOM_K").asString(), "0123456789");
    ds.cancel();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
}

// A date past what a DATE column holds (a due date worked out from the last
// day there is) is refused when it is set, never sent for the server to refuse.
TEST_F(DatasetTest, ADateTheColumnCannotHoldIsRefusedBeforeTheServer) {
    Dataset ds(db());
    ds.openTable("T_KEYED");
    ds.append();
    const struct {
        QDate date;
        bool holds;
    } cases[] = {
        {QDate(9999, 12, 31), true},
        {QDate(1000, 1, 1), true},
        {QDate(9999, 12, 31).addDays(30), false},
        {QDate(999, 12, 31), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DateColumnHolds(c.date), c.holds);
        ds.setValue("FCH_K", QDate(2026, 3, 10));
        if (c.holds) {
            EXPECT_NO_THROW(ds.setValue("FCH_K", c.date));
            continue;
        }
        try {
            ds.setValue("FCH_K", c.date);
            ADD_FAILURE() << "a date no DATE column holds was taken";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains("FCH_K")) << e.message().toStdString();
            EXPECT_EQ(e.sqlState(), "22007");
        }
        EXPECT_EQ(ds.field("FCH_K").asDate(), QDate(2026, 3, 10));
    }
    ds.cancel();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
}

TEST_F(DatasetTest, EventsFireInOrderAndBeforePostCanRefuse) {
    Dataset ds(db());
    QStringList log;
    ds.onNewRecord([&](Dataset& d) {
        log << "new";
        d.setValue("NOM_K", "Def");
    });
    ds.onBeforePost([&](Dataset& d) {
        log << "before";
        if (d.field("NOM_K").asString() == "Malo")
            throw DataError("refused");
    });
    ds.onAfterPost([&](Dataset&) { log << "after"; });
    ds.onAfterDelete([&](Dataset&) { log << "deleted"; });
    ds.onAfterScroll([&](Dataset&) { log << "scroll"; });
    ds.openTable("T_KEYED");
    log.clear();
    ds.append();
    EXPECT_EQ(ds.field("NOM_K").asString(), "Def");
    ds.setValue("NOM_K", "Malo");
    EXPECT_THROW(ds.post(), DataError);
    EXPECT_EQ(ds.state(), DatasetState::Insert) << "a refused post stays in insert";
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
    ds.setValue("NOM_K", "Bueno");
    ds.post();
    ds.remove();
    EXPECT_EQ(log, QStringList({"new", "before", "before", "after", "deleted", "scroll"}));
}

TEST_F(DatasetTest, RequeryKeepsTheCurrentRow) {
    for (const char* n : {"A", "C", "E"})
        addKeyed(n);
    Dataset ds(db());
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    ASSERT_TRUE(ds.locate("NOM_K", "C"));
    EXPECT_EQ(ds.position(), 1);
    // Another program adds rows before it.
    auto other = TestInstallation::get().connect();
    other->exec("INSERT INTO T_KEYED (NOM_K) VALUES ('B'), ('AA')");
    ds.requery();
    EXPECT_EQ(ds.field("NOM_K").asString(), "C");
    EXPECT_EQ(ds.position(), 3);
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(DatasetTest, AListOrderedByItsKeyReadsAgainAroundTheRowWithoutLookingForIt) {
    for (const char* n : {"A", "B", "C", "D"})
        addKeyed(n);
    Dataset ds(db());
    ds.setPaging(2, 4);
    ds.openTable("T_KEYED", {.orderBy = "ID_K"});
    ASSERT_TRUE(ds.locate("NOM_K", "C"));
    const int c = ds.field("ID_K").asInt();
    // The rows before it and from it on: its place is its key.
    EXPECT_EQ(statementsOf(db(),
                           [&] {
                               ds.requery();
                               ds.field("ID_K").asInt();
                           }),
              2);
    EXPECT_EQ(ds.field("NOM_K").asString(), "C");
    EXPECT_EQ(ds.position(), 2);

    // Gone meanwhile: the row after it takes its place.
    TestInstallation::get().connect()->exec("DELETE FROM T_KEYED WHERE ID_K = ?", {c});
    ds.requery();
    EXPECT_EQ(ds.field("NOM_K").asString(), "D");
    EXPECT_EQ(ds.position(), 2);
    ds.prior();
    EXPECT_EQ(ds.field("NOM_K").asString(), "B");
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(DatasetTest, LocateOfARowAddedSinceOpeningCountsItIn) {
    Dataset ds(db());
    ds.openTable("T_KEYED");
    ASSERT_TRUE(ds.isEmpty());
    TestInstallation::get().connect()->exec("INSERT INTO T_KEYED (NOM_K) VALUES ('Nueva')");
    ASSERT_TRUE(ds.locate("NOM_K", "Nueva"));
    EXPECT_FALSE(ds.isEmpty());
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("NOM_K").asString(), "Nueva");
}

TEST_F(DatasetTest, PagesAreFetchedAsNeededAndLocateRunsInTheServer) {
    for (int i = 0; i < 50; ++i)
        db().exec("INSERT INTO T_KEYED (NOM_K, MNT_K) VALUES (?, ?)",
                  {QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), i});
    Dataset ds(db());
    ds.setPaging(7, 2); // tiny pages, two kept: every move may refetch
    ds.openTable("T_KEYED", {.orderBy = "NOM_K DESC"});
    EXPECT_EQ(ds.knownRowCount(), 7) << "opening reads one page";
    EXPECT_FALSE(ds.allRowsKnown());
    EXPECT_EQ(ds.field("NOM_K").asString(), "N049");
    ASSERT_TRUE(ds.locate("NOM_K", "N010"));
    EXPECT_EQ(ds.position(), 39);
    EXPECT_EQ(ds.field("MNT_K").asMoney(), Money::fromInteger(10));
    ds.last();
    EXPECT_EQ(ds.field("NOM_K").asString(), "N000");
    EXPECT_EQ(ds.position(), 49);
    Money total;
    int rows = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++rows)
        total += ds.field("MNT_K").asMoney();
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(total, Money::fromInteger(49 * 50 / 2));
    EXPECT_FALSE(ds.locate("NOM_K", "N999"));
    EXPECT_EQ(ds.position(), 49) << "a failed locate stays";
    // Partial keys are prefixes, with LIKE's wildcards taken literally.
    EXPECT_TRUE(ds.locate("NOM_K", "N02", {.partialKey = true}));
    EXPECT_EQ(ds.field("NOM_K").asString(), "N029");
    EXPECT_FALSE(ds.locate("NOM_K", "N_2", {.partialKey = true}));
    EXPECT_FALSE(ds.locate("NOM_K", "n029"));
    EXPECT_TRUE(ds.locate("NOM_K", "n029", {.caseInsensitive = true}));

    // A posted insert lands where the order puts it.
    ds.append();
    ds.setValue("NOM_K", "N0105");
    ds.post();
    EXPECT_EQ(ds.position(), 39);
    EXPECT_EQ(ds.field("NOM_K").asString(), "N0105");
}

TEST_F(DatasetTest, WalkingBackFromTheEndMeetsTheSameRows) {
    // Dates with NULLs and ties, read in small pages: the last page is read
    // from the end, the others after an offset or a seek.
    const char* dates[] = {"2012-03-05", nullptr,      "2012-01-01", "2012-03-05",
                           nullptr,      "2013-07-09", "2012-01-01", "2011-12-31"};
    for (const char* d : dates)
        db().exec("INSERT INTO T_KEYED (NOM_K, FCH_K) VALUES ('x', ?)",
                  {d ? QVariant(QDate::fromString(d, Qt::ISODate)) : QVariant()});
    for (const QString order : {"FCH_K", "FCH_K DESC"}) {
        Dataset ds(db());
        ds.setPaging(3, 2);
        ds.openTable("T_KEYED", {.orderBy = order});
        QList<int> forward, backward;
        for (ds.first(); !ds.eof(); ds.next())
            forward << ds.field("ID_K").asInt();
        ds.requery();
        for (ds.last(); !ds.bof(); ds.prior())
            backward.prepend(ds.field("ID_K").asInt());
        EXPECT_EQ(forward.size(), 8) << order.toStdString();
        EXPECT_EQ(backward, forward) << order.toStdString();
    }
}

// The statements `work` sends on `connection`, as written.
QStringList sentBy(Connection& connection, const std::function<void()>& work) {
    QStringList sent;
    connection.setStatementHook([&](const QString& sql) { sent << sql; });
    work();
    connection.setStatementHook({});
    return sent;
}

// A dataset paged by key reaches any row without reading from the top or
// counting the set: a table ordered by a column and its key, and a query that
// names its order. Locating the last, the first or a middle row, and the last
// row itself, cost a few statements, each with a LIMIT and none with an
// OFFSET; then the rows around it walk both ways in the order, and the
// positions in the whole set are exact.
TEST_F(DatasetTest, ADatasetPagedByKeyReachesAnyRowWithoutReadingFromTheTop) {
    db().exec("INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (1, 'Uno'), (2, 'Dos')");
    for (int i = 0; i < 60; ++i) // names in the order opposite to the keys', a tie each pair
        addKeyed(QStringLiteral("R%1").arg((59 - i) / 2, 2, 10, QLatin1Char('0')), "0", 1 + i % 2);
    const QString query = "SELECT K.ID_K, K.NOM_K, K.COD_G, G.NOM_G FROM T_KEYED K LEFT JOIN "
                          "T_GROUPS G ON G.ID_G = K.COD_G WHERE K.COD_G > ? ORDER BY K.NOM_K, "
                          "K.ID_K";
    const std::function<void(Dataset&)> opens[] = {
        [](Dataset& d) { d.openTable("T_KEYED", {.orderBy = "NOM_K"}); },
        [&](Dataset& d) { d.openQuery(query, {.params = {0}, .orderedBy = "NOM_K, ID_K"}); },
    };
    // Every row's key in the dataset's order, as the server sorts it.
    QList<int> order;
    Command all(db(), "SELECT ID_K FROM T_KEYED ORDER BY NOM_K, ID_K");
    all.exec();
    while (all.next())
        order << all.value(0).toInt();
    const auto cheap = [](const QStringList& sent) {
        std::string problems;
        for (const QString& sql : sent)
            if (!sql.contains("LIMIT") || sql.contains("OFFSET"))
                problems += sql.toStdString() + "\n";
        return problems;
    };
    for (const auto& open : opens) {
        for (const int place : {59, 0, 30}) {
            SCOPED_TRACE(place);
            Dataset ds(db());
            ds.setPaging(7, 3);
            open(ds);
            QStringList sent = sentBy(db(), [&] { ASSERT_TRUE(ds.locate("ID_K", order[place])); });
            EXPECT_LE(sent.size(), 4);
            EXPECT_EQ(cheap(sent), "");
            EXPECT_EQ(ds.field("ID_K").asInt(), order[place]);
            EXPECT_EQ(ds.position(), place);
            // Walking from there to each end meets every row in order.
            QList<int> seen;
            for (; !ds.bof(); ds.prior())
                seen.prepend(ds.field("ID_K").asInt());
            ASSERT_TRUE(ds.locate("ID_K", order[place]));
            for (ds.next(); !ds.eof(); ds.next())
                seen << ds.field("ID_K").asInt();
            EXPECT_EQ(seen, order);
        }
        Dataset ds(db());
        ds.setPaging(7, 3);
        open(ds);
        const QStringList sent = sentBy(db(), [&] { ds.last(); });
        EXPECT_EQ(sent.size(), 1);
        EXPECT_EQ(cheap(sent), "");
        EXPECT_EQ(ds.field("ID_K").asInt(), order.last());
        EXPECT_TRUE(ds.eof());
        EXPECT_FALSE(ds.knowsFirstRow());
        EXPECT_EQ(ds.position(), 59);
        EXPECT_EQ(ds.recordCount(), 60);
    }
}

// A window held from the middle of the set on keeps what every dataset keeps:
// a requery stays on the row when others add rows before it, a new filter or
// values start again from the first row, a row deleted or added lands in its
// place, and a reader of every row (holdFromTheStart) gets them all from the
// first.
TEST_F(DatasetTest, AWindowFromTheMiddleKeepsTheDatasetsBehaviour) {
    for (int i = 0; i < 40; ++i)
        addKeyed(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i),
                 1 + i % 2);
    Dataset ds(db());
    ds.setPaging(5, 2);
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    ASSERT_TRUE(ds.locate("NOM_K", "N30"));
    ASSERT_FALSE(ds.knowsFirstRow());
    TestInstallation::get().connect()->exec("INSERT INTO T_KEYED (NOM_K) VALUES ('A'), ('B')");
    ds.requery();
    EXPECT_EQ(ds.field("NOM_K").asString(), "N30");
    EXPECT_EQ(ds.position(), 32);

    ds.remove();
    EXPECT_EQ(ds.field("NOM_K").asString(), "N31") << "the next row takes its place";
    ds.append();
    ds.setValue("NOM_K", "N305");
    ds.post();
    EXPECT_EQ(ds.position(), 32);
    ds.next();
    EXPECT_EQ(ds.field("NOM_K").asString(), "N31");

    ds.holdFromTheStart();
    EXPECT_EQ(ds.currentRow(), 33) << "the same row, now numbered from the first";
    EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("NOM_K")).toString(), "A");
    while (!ds.allRowsKnown())
        ds.fetchMore();
    EXPECT_EQ(ds.knownRowCount(), 42);
    EXPECT_EQ(ds.valueAt(41, ds.fieldIndex("NOM_K")).toString(), "N39");

    ASSERT_TRUE(ds.locate("NOM_K", "N35"));
    ds.setFilter("COD_G = ?", {2});
    EXPECT_TRUE(ds.knowsFirstRow());
    EXPECT_EQ(ds.field("NOM_K").asString(), "N01");
}

// A grid over a window from the end shows its rows; when its top row is
// shown, the page before is read and the grid goes on showing the same rows,
// the current one still current.
TEST_F(DatasetTest, AGridOverAWindowFromTheEndReadsTheRowsBeforeAsItsTopIsShown) {
    for (int i = 0; i < 30; ++i)
        addKeyed(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')));
    Dataset ds(db());
    ds.setPaging(10, 4);
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    DatasetModel model(ds, {{"NOM_K", "Nombre", 80}});
    QTableView view;
    view.resize(200, 120); // fewer rows shown than a page holds
    view.setModel(&model);
    model.followCurrentRow(&view);
    view.show();
    ds.last();
    ASSERT_EQ(model.rowCount(), 10);
    EXPECT_EQ(view.currentIndex().row(), 9);
    const auto topShown = [&] { return model.data(view.indexAt(QPoint(1, 1))).toString(); };
    view.scrollToTop();
    view.grab(); // paints: the top row is shown
    const QString top = topShown();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(topShown(), top) << "the grid shows the same rows";
    EXPECT_EQ(ds.field("NOM_K").asString(), "R29");
    EXPECT_EQ(view.currentIndex().row(), 19);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "R10");
}

TEST_F(DatasetTest, InsertedRowOutsideTheFilterStaysCurrent) {
    Dataset ds(db());
    ds.openTable("T_KEYED", {.filter = "COD_G = ?", .params = {1}});
    ds.append();
    ds.setValue("NOM_K", "Otro");
    ds.setValue("COD_G", 2);
    ds.post();
    EXPECT_EQ(ds.field("NOM_K").asString(), "Otro");
    EXPECT_GT(ds.field("ID_K").asInt(), 0);
}

// A save that posts a new row and then edits it (to store a key it learned
// since) reads that row only, not a page of the set, whether or not the set
// shows the row; what it writes and what the dataset shows are as before.
TEST_F(DatasetTest, EditingTheRowJustPostedReadsOnlyThatRow) {
    for (int i = 0; i < 300; ++i)
        addKeyed(QStringLiteral("R%1").arg(i), "0", 1);
    const struct {
        const char* what;
        int group;  // of the new row
        int listed; // the group the set shows
        int rows;   // in the set afterwards
    } cases[] = {{"shown by the filter", 1, 1, 301},
                 {"outside the filter", 2, 1, 301},
                 {"the first row of an empty set", 3, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int group = c.group;
        Dataset ds(db());
        ds.openTable("T_KEYED", {.filter = "COD_G = ?", .params = {c.listed}, .orderBy = "ID_K"});
        ds.append();
        ds.setValue("NOM_K", "Nuevo");
        ds.setValue("COD_G", group);
        ds.post();
        const int id = ds.field("ID_K").asInt();
        QStringList sent;
        db().setStatementHook([&](const QString& sql) { sent << sql; });
        ds.edit();
        ds.setValue("MNT_K", Money::parse("7.25"));
        // The row being edited shows its buffer.
        EXPECT_EQ(ds.field("NOM_K").asString(), "Nuevo");
        EXPECT_EQ(ds.field("MNT_K").asMoney(), Money::parse("7.25"));
        ds.post();
        db().setStatementHook({});
        for (const QString& sql : sent)
            EXPECT_FALSE(sql.contains("LIMIT")) << sql.toStdString();
        EXPECT_EQ(ds.field("ID_K").asInt(), id);
        EXPECT_EQ(ds.field("MNT_K").asMoney(), Money::parse("7.25"));
        EXPECT_EQ(db().scalar("SELECT CONCAT(NOM_K, ' ', MNT_K, ' ', COD_G) FROM T_KEYED WHERE "
                              "ID_K = ?",
                              {id})
                      .toString(),
                  QStringLiteral("Nuevo 7.2500 %1").arg(group));
        EXPECT_EQ(ds.recordCount(), c.rows);
    }
}

// A list nothing shows (no view, bound control or scroll handler) is not
// read again when it is told to: its rows are read at their next need, around
// the row it stood on, and a lookup into it asks the server without them.
// Anything that follows it has it read at once.
TEST_F(DatasetTest, AListNothingFollowsIsReadAgainAtItsNextNeed) {
    for (const char* n : {"A", "B", "C", "D"})
        addKeyed(n);
    const int c = db().scalar("SELECT ID_K FROM T_KEYED WHERE NOM_K = 'C'").toInt();
    const auto opened = [c](Dataset& ds) {
        ds.openTable("T_KEYED", {.orderBy = "ID_K"});
        ASSERT_TRUE(ds.locate("ID_K", c));
    };
    Dataset ds(db());
    opened(ds);
    Dataset user(db());
    user.openQuery("SELECT ID_K AS COD_K FROM T_KEYED WHERE NOM_K = 'C'");
    user.addLookupField("NOM_LK", {"COD_K"}, ds, {"ID_K"}, "NOM_K");
    // Another program renames it.
    TestInstallation::get().connect()->exec("UPDATE T_KEYED SET NOM_K = 'CC' WHERE ID_K = ?", {c});
    EXPECT_EQ(statementsOf(db(), [&] { ds.requery(); }), 0);
    EXPECT_EQ(statementsOf(db(), [&] { EXPECT_EQ(user.value("NOM_LK").toString(), "CC"); }), 1);
    EXPECT_EQ(statementsOf(db(), [&] { EXPECT_EQ(ds.field("NOM_K").asString(), "CC"); }), 2);
    EXPECT_EQ(ds.position(), 2);
    ds.next();
    EXPECT_EQ(ds.field("NOM_K").asString(), "D");

    const struct {
        const char* what;
        std::function<void(Dataset&, std::optional<Transaction>&)> follow;
    } followers[] = {
        {"a receiver of its resets",
         [](Dataset& ds, auto&) { QObject::connect(&ds, &Dataset::rowsReset, &ds, [] {}); }},
        {"a receiver of its moves",
         [](Dataset& ds, auto&) {
             QObject::connect(&ds, &Dataset::currentRowChanged, &ds, [] {});
         }},
        {"a scroll handler", [](Dataset& ds, auto&) { ds.onAfterScroll([](Dataset&) {}); }},
        {"a transaction under way", [this](Dataset&, auto& tx) { tx.emplace(db()); }},
    };
    for (const auto& f : followers) {
        SCOPED_TRACE(f.what);
        Dataset followed(db());
        opened(followed);
        std::optional<Transaction> tx;
        f.follow(followed, tx);
        EXPECT_EQ(statementsOf(db(), [&] { followed.requery(); }), 2);
        if (tx) {
            tx.reset(); // the rows read under it go with it
            continue;
        }
        EXPECT_EQ(statementsOf(db(), [&] { followed.field("NOM_K").asString(); }), 0);
    }
}

// Reading the saved row again after a save (what the save wrote into it
// after its post, such as a twin's key) reads that row alone and stays on it;
// a row whose place in the order changed, or that left the set, reads the set
// again and stands on the row at its new place, or on the row after it.
TEST_F(DatasetTest, RefreshRowReadsTheCurrentRowAgainInPlace) {
    const struct {
        const char* what;
        std::function<void(Dataset&)> save; // leaves the saved row current
        QString name;                       // of the row current afterwards
        int position;
        bool alone; // one statement, the row by its key
        int rows;   // in the set afterwards
    } cases[] = {
        {"a new row",
         [](Dataset& ds) {
             ds.append();
             ds.setValue("NOM_K", "E");
             ds.setValue("COD_G", 1);
             ds.post();
         },
         "E", 2, true, 5},
        {"an edited row",
         [](Dataset& ds) {
             ASSERT_TRUE(ds.locate("NOM_K", "D"));
             ds.edit();
             ds.setValue("MNT_K", Money::parse("3"));
             ds.post();
         },
         "D", 1, true, 4},
        {"an edited row moved in the order",
         [](Dataset& ds) {
             ASSERT_TRUE(ds.locate("NOM_K", "B"));
             ds.edit();
             ds.setValue("NOM_K", "G");
             ds.post();
         },
         "G", 2, false, 4},
        {"an edited row the save took out of the set",
         [this](Dataset& ds) {
             ASSERT_TRUE(ds.locate("NOM_K", "D"));
             ds.edit();
             ds.setValue("MNT_K", Money::parse("3"));
             ds.post();
             db().exec("UPDATE T_KEYED SET COD_G = 2 WHERE NOM_K = 'D'");
         },
         "F", 1, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM T_KEYED");
        for (const char* n : {"B", "D", "F", "H"})
            addKeyed(n);
        Dataset ds(db());
        ds.openTable("T_KEYED", {.filter = "COD_G = ?", .params = {1}, .orderBy = "NOM_K"});
        c.save(ds);
        // What the save wrote after the post.
        db().exec("UPDATE T_KEYED SET TDC_K = 2.5 WHERE ID_K = ?", {ds.field("ID_K").asInt()});
        QStringList sent;
        db().setStatementHook([&](const QString& sql) { sent << sql; });
        ds.refreshRow();
        ds.field("NOM_K").asString();
        db().setStatementHook({});
        EXPECT_EQ(sent.size() == 1, c.alone) << sent.join("\n").toStdString();
        EXPECT_EQ(ds.field("NOM_K").asString(), c.name);
        EXPECT_EQ(ds.position(), c.position);
        if (c.name != "F") {
            EXPECT_EQ(ds.field("TDC_K").asDouble(), 2.5);
        }
        ds.first();
        QStringList names;
        for (; !ds.eof(); ds.next())
            names << ds.field("NOM_K").asString();
        EXPECT_EQ(names.size(), c.rows) << names.join(",").toStdString();
    }
}

// A value the program wrote into the current row by a statement of its own
// is held as stored without a read, in place and on the row's page once it
// is read again; a rollback gives back the value held before; a row being
// edited refuses it, and a field the dataset does not have is left alone.
TEST_F(DatasetTest, AValueTheProgramStoredItselfIsHeldWithoutARead) {
    for (const char* n : {"B", "D", "F"})
        addKeyed(n);
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "a new row" : "an edited row");
        Dataset ds(db());
        ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
        int key = 0;
        {
            Transaction tx(db());
            if (isNew) {
                ds.append();
                ds.setValue("NOM_K", "E");
            } else {
                ASSERT_TRUE(ds.locate("NOM_K", "D"));
                ds.edit();
            }
            ds.setValue("MNT_K", Money::parse("3"));
            ds.post();
            key = ds.field("ID_K").asInt();
            db().exec("UPDATE T_KEYED SET TDC_K = 2.5 WHERE ID_K = ?", {key});
            QStringList sent;
            db().setStatementHook([&](const QString& sql) { sent << sql; });
            ds.setStoredValue("TDC_K", 2.5);
            ds.setStoredValue("NO_SUCH", 1);
            EXPECT_EQ(ds.field("TDC_K").asDouble(), 2.5);
            db().setStatementHook({});
            EXPECT_EQ(sent, QStringList());
            tx.commit();
        }
        ds.last();
        ASSERT_TRUE(ds.locate("ID_K", key));
        EXPECT_EQ(ds.field("TDC_K").asDouble(), 2.5);

        {
            Transaction tx(db());
            ds.setStoredValue("TDC_K", 7.0);
            EXPECT_EQ(ds.field("TDC_K").asDouble(), 7.0);
        } // rolled back
        EXPECT_EQ(ds.field("ID_K").asInt(), key);
        EXPECT_EQ(ds.field("TDC_K").asDouble(), 2.5);

        ds.edit();
        EXPECT_THROW(ds.setStoredValue("TDC_K", 7.0), DataError);
        ds.cancel();
        db().exec("UPDATE T_KEYED SET TDC_K = 0");
    }
}

TEST_F(DatasetTest, LookupAndCalculatedFields) {
    db().exec("INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (1, 'Administrador'), (2, 'Contable')");
    addKeyed("A", "10", 1);
    addKeyed("B", "20", 2);
    addKeyed("C", "30", 9);
    Dataset groups(db());
    groups.openTable("T_GROUPS");
    Dataset ds(db());
    ds.addLookupField("GRUPO", {"COD_G"}, groups, {"ID_G"}, "NOM_G");
    ds.addCalculatedField("DOBLE", FieldType::Money, [](const RowRef& r) {
        return QVariant::fromValue(r.value("MNT_K").value<Money>() * 2);
    });
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    EXPECT_EQ(ds.field("GRUPO").asString(), "Administrador");
    EXPECT_EQ(ds.field("DOBLE").asMoney(), Money::fromInteger(20));
    ds.next();
    EXPECT_EQ(ds.field("GRUPO").asString(), "Contable");
    ds.next();
    EXPECT_TRUE(ds.field("GRUPO").isNull()) << "no group 9";
    // Editing the key shows the new lookup at once; editing the looked-up row too.
    ds.edit();
    ds.setValue("COD_G", 1);
    EXPECT_EQ(ds.field("GRUPO").asString(), "Administrador");
    ds.post();
    groups.first();
    groups.edit();
    groups.setValue("NOM_G", "Jefes");
    groups.post();
    EXPECT_EQ(ds.field("GRUPO").asString(), "Jefes");
    EXPECT_THROW(ds.setValue("GRUPO", "x"), DataError);
}

TEST_F(DatasetTest, QueryDatasetPostsToItsTable) {
    db().exec("INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (1, 'Administrador')");
    addKeyed("A", "10", 1);
    Dataset ds(db());
    ds.openQuery("SELECT K.ID_K, K.NOM_K, K.MNT_K, G.NOM_G FROM T_KEYED K LEFT JOIN T_GROUPS G ON "
                 "G.ID_G = K.COD_G "
                 "WHERE K.MNT_K >= ? ORDER BY K.NOM_K",
                 {.params = {5}, .updateTable = "T_KEYED"});
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("NOM_G").asString(), "Administrador");
    EXPECT_EQ(ds.field("MNT_K").type(), FieldType::Money);
    ds.edit();
    ds.setValue("MNT_K", Money::parse("11.5"));
    EXPECT_THROW(ds.setValue("NOM_G", "x"), DataError) << "a joined column is not the table's";
    ds.post();
    EXPECT_EQ(db().scalar("SELECT MNT_K FROM T_KEYED").toString(), "11.5000");
    ds.setParams({100});
    EXPECT_TRUE(ds.isEmpty());

    Dataset readOnly(db());
    readOnly.openQuery("SELECT COUNT(*) AS N FROM T_KEYED");
    EXPECT_EQ(readOnly.field("N").asInt(), 1);
    EXPECT_THROW(readOnly.edit(), DataError);
}

// A query's first page is read once, on opening, and also names and types its
// fields, so a query without rows still knows them; later pages, new values
// and a requery read from the server again.
TEST_F(DatasetTest, QueryTakesItsFieldsFromTheFirstPage) {
    for (const char* name : {"E", "C", "A", "D", "B"})
        addKeyed(name, "2.5", 1);
    db().exec("UPDATE T_KEYED SET FCH_K = '2013-01-09'");
    const QString sql = "SELECT NOM_K, MNT_K, FCH_K, COD_G, MNT_K * 2 AS DOBLE FROM T_KEYED "
                        "WHERE COD_G = ? ORDER BY NOM_K";
    Dataset q(db());
    const int opening = statementsOf(db(), [&] {
        q.openQuery(sql, {.params = {2}});
        EXPECT_TRUE(q.isEmpty());
        EXPECT_TRUE(q.eof());
        EXPECT_EQ(q.recordCount(), 0);
    });
    EXPECT_EQ(opening, 1) << "the first page, and no other statement";
    ASSERT_EQ(q.fieldCount(), 5);
    QStringList fieldNames;
    for (int i = 0; i < q.fieldCount(); ++i)
        fieldNames << q.fieldName(i);
    EXPECT_EQ(fieldNames, QStringList({"NOM_K", "MNT_K", "FCH_K", "COD_G", "DOBLE"}));
    EXPECT_EQ(q.field("NOM_K").type(), FieldType::Text);
    EXPECT_EQ(q.field("MNT_K").type(), FieldType::Money);
    EXPECT_EQ(q.field("FCH_K").type(), FieldType::Date);
    EXPECT_EQ(q.field("DOBLE").type(), FieldType::Money);
    EXPECT_TRUE(q.field("NOM_K").isNull());

    // Two rows a page: the rows after the first page come typed as well.
    q.setPaging(2, 2);
    const int firstPage = statementsOf(db(), [&] { q.setParams({1}); });
    EXPECT_EQ(firstPage, 1);
    QStringList names;
    for (q.first(); !q.eof(); q.next()) {
        names << q.field("NOM_K").asString();
        EXPECT_EQ(q.field("DOBLE").asMoney(), Money::parse("5")) << names.last().toStdString();
        EXPECT_EQ(q.field("FCH_K").asDate(), QDate(2013, 1, 9));
    }
    EXPECT_EQ(names, QStringList({"A", "B", "C", "D", "E"}));

    addKeyed("AA", "1", 1);
    q.requery();
    EXPECT_EQ(q.recordCount(), 6) << "a requery reads the first page again";
    q.first();
    q.next();
    EXPECT_EQ(q.field("NOM_K").asString(), "AA");

    Dataset reopened(db());
    reopened.openQuery(sql, {.params = {1}});
    addKeyed("0", "1", 1);
    reopened.close();
    reopened.openQuery(sql, {.params = {1}});
    EXPECT_EQ(reopened.field("NOM_K").asString(), "0") << "a new opening reads anew";
}

TEST_F(DatasetTest, AMoveWhileARowIsEditedIsRefusedAndWritesNothing) {
    addKeyed("A");
    addKeyed("B");
    Dataset ds(db());
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    ds.next();
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"first", [&] { ds.first(); }},
        {"last", [&] { ds.last(); }},
        {"next", [&] { ds.next(); }},
        {"prior", [&] { ds.prior(); }},
        {"moveBy", [&] { ds.moveBy(-1); }},
        {"setPosition", [&] { ds.setPosition(0); }},
        {"locate", [&] { ds.locate("NOM_K", "A"); }},
        {"append", [&] { ds.append(); }},
    };
    for (const bool inserting : {false, true}) {
        if (inserting)
            ds.append();
        else
            ds.edit();
        ds.setValue("NOM_K", "Z");
        for (const auto& [name, move] : moves) {
            SCOPED_TRACE(std::string(name) + (inserting ? " (insert)" : " (edit)"));
            try {
                move();
                ADD_FAILURE() << "moved";
            } catch (const DataError& e) {
                EXPECT_EQ(e.message(), MoveWhileEditingMessage);
            }
            EXPECT_EQ(ds.state(), inserting ? DatasetState::Insert : DatasetState::Edit);
            EXPECT_EQ(ds.field("NOM_K").asString(), "Z");
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 2);
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED WHERE NOM_K = 'Z'"), 0);
        }
        // An edit left untouched is no different: the form ends it.
        ds.cancel();
        EXPECT_EQ(ds.field("NOM_K").asString(), "B");
    }
    // Browsing moves as ever.
    ds.first();
    EXPECT_EQ(ds.field("NOM_K").asString(), "A");
}

TEST_F(DatasetTest, GridModelFollowsTheDataset) {
    for (int i = 0; i < 30; ++i)
        db().exec("INSERT INTO T_KEYED (NOM_K, MNT_K, FCH_K) VALUES (?, ?, '2012-03-05')",
                  {QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), 1234.5});
    Dataset ds(db());
    ds.setPaging(10, 4);
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    DatasetModel model(ds, {{"NOM_K", "Nombre", 80},
                            {"MNT_K", "Monto", 90, DisplayFormat::Money},
                            {"FCH_K", "Fecha", 70, DisplayFormat::Date}});
    QTableView view;
    view.setModel(&model);
    model.followCurrentRow(&view);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1,234.50");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "05/03/2012");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Monto");
    EXPECT_EQ(view.columnWidth(1), 90);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 20);
    view.setCurrentIndex(model.index(12, 0));
    EXPECT_EQ(ds.position(), 12);
    EXPECT_EQ(ds.field("NOM_K").asString(), "R12");
    ds.locate("NOM_K", "R03");
    EXPECT_EQ(view.currentIndex().row(), 3);
    ds.edit();
    ds.setValue("NOM_K", "Editado");
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "Editado")
        << "the grid shows the pending edit";
    ds.cancel();
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "R03");
}

TEST_F(DatasetTest, OtherDatabaseTable) {
    Dataset mirror(db());
    mirror.openTable("T_KEYED", {.database = TestInstallation::get().mirrorDatabase()});
    mirror.append();
    mirror.setValue("NOM_K", "Gemelo");
    mirror.post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1")
                  .arg(Connection::qualified(TestInstallation::get().mirrorDatabase(), "T_KEYED"))),
        1);
}

TEST_F(DatasetTest, TransactionsRollBackBothDatabases) {
    const QString mirrorTable =
        Connection::qualified(TestInstallation::get().mirrorDatabase(), "T_KEYED");
    {
        Transaction tx(db());
        db().exec("INSERT INTO T_KEYED (NOM_K) VALUES ('Main')");
        db().exec(QStringLiteral("INSERT INTO %1 (NOM_K) VALUES ('Mirror')").arg(mirrorTable));
        // left without commit
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable)), 0);

    // A failure half-way leaves nothing written.
    try {
        Transaction tx(db());
        db().exec("INSERT INTO T_KEYED (NOM_K) VALUES ('Main')");
        db().exec(QStringLiteral("INSERT INTO %1 (NOM_K) VALUES ('Mirror')").arg(mirrorTable));
        db().exec("INSERT INTO T_KEYED (NO_SUCH) VALUES (1)");
        tx.commit();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.sqlState(), "42S22");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable)), 0);

    // Nested scopes join the outer one; an inner failure undoes everything.
    {
        Transaction outer(db());
        db().exec("INSERT INTO T_KEYED (NOM_K) VALUES ('Outer')");
        {
            Transaction inner(db());
            EXPECT_FALSE(inner.isOutermost());
            db().exec(QStringLiteral("INSERT INTO %1 (NOM_K) VALUES ('Inner')").arg(mirrorTable));
        }
        EXPECT_THROW(outer.commit(), DataError);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable)), 0);

    {
        Transaction outer(db());
        Dataset ds(db());
        ds.openTable("T_KEYED");
        ds.append();
        ds.setValue("NOM_K", "Guardado");
        ds.post();
        {
            Transaction inner(db());
            db().exec(QStringLiteral("INSERT INTO %1 (NOM_K) VALUES ('Gemelo')").arg(mirrorTable));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable)), 1);
}

TEST_F(DatasetTest, PreparedStatementsRunAgainAndSideBySide) {
    addKeyed("A");
    addKeyed("B");
    const QString sql = "SELECT NOM_K FROM T_KEYED WHERE NOM_K >= ? ORDER BY NOM_K";
    QStringList pairs;
    Command outer(db(), sql);
    outer.bind("A").exec();
    while (outer.next()) {
        Command inner(db(), sql); // the same statement while the first is still reading
        inner.bind(outer.value(0)).exec();
        while (inner.next())
            pairs << outer.value(0).toString() + inner.value(0).toString();
    }
    EXPECT_EQ(pairs, QStringList({"AA", "AB", "BB"}));
    // A statement that failed is still good for the next values.
    const QString insert = "INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (?, ?)";
    db().exec(insert, {1, "Uno"});
    EXPECT_THROW(db().exec(insert, {1, "Otro"}), DataError);
    db().exec(insert, {2, "Dos"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_GROUPS"), 2);
}

TEST_F(DatasetTest, ServerErrorsCarryTheirState) {
    db().exec("INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (1, 'A')");
    try {
        db().exec("INSERT INTO T_GROUPS (ID_G, NOM_G) VALUES (?, ?)", {1, "B"});
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.sqlState(), "23000");
        EXPECT_EQ(e.serverCode(), 1062);
        EXPECT_TRUE(e.message().contains("Duplicate"));
    }
}

TEST_F(DatasetTest, ComputedDecimalsWithMorePlacesReadRoundedToFour) {
    addKeyed("A", "1.0005");
    addKeyed("B", "1.0015");
    Dataset q(db());
    // DECIMAL(19,4) * 1.5 has five decimals: 1.50075 and 1.50225.
    q.openQuery("SELECT NOM_K, MNT_K * 1.5 AS X FROM T_KEYED ORDER BY NOM_K");
    ASSERT_EQ(q.field("X").type(), FieldType::Money);
    EXPECT_EQ(q.field("X").asMoney().toSqlText(), "1.5008"); // 1.5007|5: to even
    q.next();
    EXPECT_EQ(q.field("X").asMoney().toSqlText(), "1.5022"); // 1.5022|5: to even
}

TEST_F(DatasetTest, OneIdentifierCheckAndOneColumnLookup) {
    EXPECT_EQ(checkedIdentifier("DAT_USR"), "DAT_USR");
    EXPECT_EQ(checkedIdentifier(QString(64, QLatin1Char('a'))).size(), 64);
    for (const QString& bad :
         {QString(), QStringLiteral("a b"), QStringLiteral("x`y"), QStringLiteral("T;DROP"),
          QStringLiteral("db.T"), QStringLiteral("AÑO"), QString(65, QLatin1Char('a'))})
        EXPECT_THROW(checkedIdentifier(bad), DataError) << bad.toStdString();
    try {
        checkedIdentifier("a b", "tabla");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.message(), "Nombre de tabla no válido: \"a b\"");
    }
    EXPECT_THROW(checkedDatabaseName("x-y"), DataError);
    EXPECT_THROW(db().tableInfo("T_KEYED`; DROP TABLE T_KEYED"), DataError);

    const TableInfo& info = db().tableInfo("T_KEYED");
    EXPECT_EQ(info.column("nom_k").name, "NOM_K");
    EXPECT_EQ(info.name, "T_KEYED");
    EXPECT_EQ(info.column("MNT_K").type, FieldType::Money);
    EXPECT_TRUE(info.hasColumn("FCH_K"));
    try {
        info.column("NO_SUCH");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.sqlState(), "42S22");
        EXPECT_EQ(e.serverCode(), 1054);
        EXPECT_EQ(e.message(), "La tabla T_KEYED no tiene la columna NO_SUCH");
    }
}

// A table opened with its first page left for when it is needed sends no
// statement; whatever first needs a row reads the first page once and finds
// the dataset where opening would have left it, on its first row.
TEST_F(DatasetTest, AFirstPageLeftForWhenItIsNeededIsReadByTheFirstNeed) {
    addKeyed("B");
    addKeyed("A");
    addKeyed("C");
    const TableOptions byName{.orderBy = "NOM_K", .firstPageWhenNeeded = true};
    db().tableInfo("T_KEYED"); // the columns are read once, whatever the first page
    const struct {
        const char* need;
        std::function<QString(Dataset&)> use;
        QString result;
        int statements;
    } needs[] = {
        {"eof", [](Dataset& d) { return QString::number(d.eof()); }, "0", 1},
        {"bof", [](Dataset& d) { return QString::number(d.bof()); }, "1", 1},
        {"value", [](Dataset& d) { return d.value("NOM_K").toString(); }, "A", 1},
        {"next",
         [](Dataset& d) {
             d.next();
             return d.value("NOM_K").toString();
         },
         "B", 1},
        {"last",
         [](Dataset& d) {
             d.last();
             return d.value("NOM_K").toString();
         },
         "C", 1},
        {"known rows", [](Dataset& d) { return QString::number(d.knownRowCount()); }, "3", 1},
        {"empty", [](Dataset& d) { return QString::number(d.isEmpty()); }, "0", 1},
        {"locate",
         [](Dataset& d) {
             const bool found = d.locate("NOM_K", "C");
             return QString::number(found) + d.value("NOM_K").toString();
         },
         "1C", -1},
        {"edit",
         [](Dataset& d) {
             d.edit();
             d.setValue("NOM_K", "Z");
             d.post();
             return d.value("NOM_K").toString();
         },
         "Z", -1},
        {"filter",
         [](Dataset& d) {
             d.setFilter("NOM_K <> ?", {"A"});
             return d.value("NOM_K").toString();
         },
         "B", 1},
        {"requery",
         [](Dataset& d) {
             d.requery();
             return d.value("NOM_K").toString();
         },
         "A", 1},
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.need);
        Dataset d(db());
        int scrolls = 0;
        d.onAfterScroll([&](Dataset&) { ++scrolls; });
        EXPECT_EQ(statementsOf(db(), [&] { d.openTable("T_KEYED", byName); }), 0);
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(scrolls, 0);
        QString result;
        const int statements = statementsOf(db(), [&] { result = n.use(d); });
        EXPECT_EQ(result, n.result);
        if (n.statements >= 0) {
            EXPECT_EQ(statements, n.statements);
        }
        EXPECT_GE(scrolls, 1);
        db().exec("UPDATE T_KEYED SET NOM_K = 'A' WHERE NOM_K = 'Z'");
    }

    // An empty table: at its end and beginning at once, as when opened.
    TestInstallation::get().clearTables({"T_KEYED"});
    Dataset empty(db());
    empty.openTable("T_KEYED", byName);
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.value("NOM_K").isNull());
    // Closed before anything needed a row: nothing is read.
    Dataset closed(db());
    EXPECT_EQ(statementsOf(db(),
                           [&] {
                               closed.openTable("T_KEYED", byName);
                               closed.close();
                           }),
              0);
}

// A query opened with its first page left for when it is needed sends no
// statement; its fields come with that page, so asking for a field reads it
// as well, once, and a calculated field defined before opening stays after
// the query's own. A statement that fails does so at the first need, and
// the next need tries again.
TEST_F(DatasetTest, AQueryLeftForWhenItIsNeededReadsItsFieldsAndFirstPageAtTheFirstNeed) {
    addKeyed("B", "1", 2);
    addKeyed("A", "2", 2);
    addKeyed("C", "3", 1);
    const QString sql = "SELECT NOM_K, COD_G FROM T_KEYED WHERE COD_G = ? ORDER BY NOM_K";
    const struct {
        const char* need;
        std::function<QString(Dataset&)> use;
        QString result;
        int statements;
    } needs[] = {
        {"field count", [](Dataset& d) { return QString::number(d.fieldCount()); }, "3", 1},
        {"field index", [](Dataset& d) { return QString::number(d.fieldIndex("DOBLE")); }, "2", 1},
        {"field name", [](Dataset& d) { return d.fieldName(1); }, "COD_G", 1},
        {"field type",
         [](Dataset& d) { return QString::number(d.fieldType(0) == FieldType::Text); }, "1", 1},
        {"value", [](Dataset& d) { return d.value("NOM_K").toString(); }, "A", 1},
        {"calculated", [](Dataset& d) { return d.value("DOBLE").toString(); }, "AA", 1},
        {"eof", [](Dataset& d) { return QString::number(d.eof()); }, "0", 1},
        {"next",
         [](Dataset& d) {
             d.next();
             return d.value("NOM_K").toString();
         },
         "B", 1},
        {"requery",
         [](Dataset& d) {
             d.requery();
             return d.value("NOM_K").toString();
         },
         "A", 1},
        {"new values",
         [](Dataset& d) {
             d.setParams({1});
             return d.value("NOM_K").toString() + QString::number(d.recordCount());
         },
         "C1", -1},
        {"lookup source",
         [](Dataset& d) {
             Dataset user(d.connection());
             user.openTable("T_KEYED", {.filter = "NOM_K = 'C'"});
             user.addLookupField("OTRO", {"NOM_K"}, d, {"NOM_K"}, "COD_G");
             return QString::number(user.fieldType(user.fieldIndex("OTRO")) ==
                                    d.fieldType(d.fieldIndex("COD_G"))) +
                    user.value("OTRO").toString();
         },
         "1", -1},
        {"own lookup field",
         [](Dataset& d) {
             Dataset source(d.connection());
             source.openTable("T_KEYED");
             d.addLookupField("MNT", {"NOM_K"}, source, {"NOM_K"}, "MNT_K");
             return QString::number(d.fieldIndex("MNT")) + d.value("COD_G").toString();
         },
         "32", -1},
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.need);
        Dataset d(db());
        d.addCalculatedField("DOBLE", FieldType::Text, [](const RowRef& r) {
            return QVariant(r.value("NOM_K").toString().repeated(2));
        });
        EXPECT_EQ(
            statementsOf(db(),
                         [&] { d.openQuery(sql, {.params = {2}, .firstPageWhenNeeded = true}); }),
            0);
        EXPECT_TRUE(d.isOpen());
        QString result;
        const int statements = statementsOf(db(), [&] { result = n.use(d); });
        EXPECT_EQ(result, n.result);
        if (n.statements >= 0) {
            EXPECT_EQ(statements, n.statements);
        }
        EXPECT_EQ(d.fieldIndex("DOBLE"), 2) << "after the query's own fields";
    }

    // A statement that fails: opening sends nothing, the first need fails and
    // the next one tries again, with the calculated field still there.
    Dataset bad(db());
    bad.addCalculatedField("X", FieldType::Text, [](const RowRef&) { return QVariant("x"); });
    bad.openQuery("SELECT NOM_K FROM T_KEYED WHERE NO_SUCH_COLUMN = 1",
                  {.firstPageWhenNeeded = true});
    EXPECT_THROW(bad.fieldCount(), DataError);
    EXPECT_THROW(bad.first(), DataError);
    EXPECT_TRUE(bad.isOpen());
}

// Display fields are defined at start-up over datasets left for later: the
// definition reads nothing, neither the user's page nor the lookup query's,
// and the field takes its type from the lookup when first asked.
TEST_F(DatasetTest, ALookupFieldOverDatasetsLeftForLaterReadsNothingUntilNeeded) {
    addKeyed("A", "1", 2);
    Dataset source(db());
    source.openQuery("SELECT NOM_K, COD_G FROM T_KEYED", {.firstPageWhenNeeded = true});
    Dataset user(db());
    user.openTable("T_KEYED", {.firstPageWhenNeeded = true});
    EXPECT_EQ(statementsOf(db(),
                           [&] {
                               user.addLookupField("GRUPO", {"NOM_K"}, source, {"NOM_K"}, "COD_G");
                               user.addCalculatedField("MAS", FieldType::Int32,
                                                       [](const RowRef&) { return QVariant(1); });
                               EXPECT_GE(user.fieldIndex("GRUPO"), 0);
                               EXPECT_EQ(user.fieldName(user.fieldIndex("MAS")), "MAS");
                           }),
              0);
    EXPECT_EQ(user.fieldType(user.fieldIndex("GRUPO")),
              source.fieldType(source.fieldIndex("COD_G")));
    EXPECT_EQ(user.value("GRUPO").toInt(), 2);
}

// Columns of every kind the schema uses, a key of two columns, defaults of
// each kind, an expression default and a generated column.
const char* const MetadataColumns =
    "(ID_M INT NOT NULL AUTO_INCREMENT, COD_M SMALLINT UNSIGNED NOT NULL DEFAULT 7, "
    "FLG_M SMALLINT NOT NULL DEFAULT 1, BOL_M TINYINT(1) NOT NULL DEFAULT 1, "
    "NOM_M VARCHAR(35) NOT NULL DEFAULT 'O''Brien', "
    "TXT_M VARCHAR(20) NOT NULL DEFAULT 'Año \"10\" [x]', "
    "MNT_M DECIMAL(19,4) NOT NULL DEFAULT 12.5, "
    "TDC_M DOUBLE NULL, FCH_M DATE NULL DEFAULT '2013-01-09', BIG_M BIGINT NOT NULL DEFAULT 0, "
    "TOT_M DECIMAL(19,4) AS (MNT_M * 2) VIRTUAL, UPD_M DATETIME NULL DEFAULT CURRENT_TIMESTAMP, "
    "PRIMARY KEY (ID_M, COD_M)) ENGINE=InnoDB";

// The first table asked for reads the columns of its whole database; every
// table's metadata must come out of that reading as it comes out of reading
// the table alone (the way a table made afterwards is still read).
TEST_F(DatasetTest, TableMetadataReadWithItsDatabaseIsTheTableReadAlone) {
    auto admin = TestInstallation::get().adminConnection();
    admin->exec("DROP TABLE IF EXISTS T_META, T_META_LATE");
    admin->exec(QStringLiteral("CREATE TABLE T_META %1").arg(MetadataColumns));
    auto fresh = TestInstallation::get().connect();
    EXPECT_EQ(statementsOf(*fresh, [&] { fresh->tableInfo("T_KEYED"); }), 1);
    const TableInfo* together = nullptr;
    EXPECT_EQ(statementsOf(*fresh,
                           [&] {
                               together = &fresh->tableInfo("T_META");
                               fresh->tableInfo("t_groups");
                               fresh->tableInfo("T_LINES");
                           }),
              0)
        << "the other tables come from the first reading";

    admin->exec(QStringLiteral("CREATE TABLE T_META_LATE %1").arg(MetadataColumns));
    const TableInfo& alone = fresh->tableInfo("T_META_LATE");
    ASSERT_EQ(together->columns.size(), alone.columns.size());
    for (size_t i = 0; i < alone.columns.size(); ++i) {
        const ColumnInfo &a = together->columns[i], &b = alone.columns[i];
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.nullable, b.nullable);
        EXPECT_EQ(a.autoIncrement, b.autoIncrement);
        EXPECT_EQ(a.primaryKey, b.primaryKey);
        EXPECT_EQ(a.generated, b.generated);
        EXPECT_EQ(a.defaultValue, b.defaultValue);
    }
    EXPECT_EQ(together->primaryKey, alone.primaryKey);

    // What both say, column by column.
    EXPECT_EQ(together->name, "T_META");
    EXPECT_EQ(together->database, TestInstallation::get().mainDatabase());
    EXPECT_EQ(together->primaryKey, QStringList({"ID_M", "COD_M"}));
    struct Expected {
        const char* column;
        FieldType type;
        int length;
        bool nullable, autoIncrement, generated;
        QVariant defaultValue;
    } expected[] = {
        {"ID_M", FieldType::Int32, 0, false, true, false, {}},
        {"COD_M", FieldType::UInt16, 0, false, false, false, 7},
        {"FLG_M", FieldType::Flag, 0, false, false, false, 1},
        {"BOL_M", FieldType::Boolean, 0, false, false, false, true},
        {"NOM_M", FieldType::Text, 35, false, false, false, "O'Brien"},
        {"TXT_M", FieldType::Text, 20, false, false, false, "Año \"10\" [x]"},
        {"MNT_M", FieldType::Money, 0, false, false, false,
         QVariant::fromValue(Money::parse("12.5"))},
        {"TDC_M", FieldType::Double, 0, true, false, false, {}},
        {"FCH_M", FieldType::Date, 0, true, false, false, QDate(2013, 1, 9)},
        {"BIG_M", FieldType::Int64, 0, false, false, false, 0},
        {"TOT_M", FieldType::Money, 0, true, false, true, {}},
        {"UPD_M", FieldType::DateTime, 0, true, false, false, {}},
    };
    ASSERT_EQ(together->columns.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        const ColumnInfo& c = together->column(e.column);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.length, e.length);
        EXPECT_EQ(c.nullable, e.nullable);
        EXPECT_EQ(c.autoIncrement, e.autoIncrement);
        EXPECT_EQ(c.generated, e.generated);
        EXPECT_EQ(c.defaultValue.isNull(), e.defaultValue.isNull());
        if (!e.defaultValue.isNull()) {
            EXPECT_TRUE(c.defaultValue == toFieldValue(e.defaultValue, e.type))
                << c.defaultValue.toString().toStdString();
        }
    }

    // After a change of the table, forgetting reads it again.
    admin->exec("ALTER TABLE T_META ADD COLUMN EXT_M INT NOT NULL DEFAULT 0");
    EXPECT_FALSE(fresh->tableInfo("T_META").hasColumn("EXT_M"));
    fresh->forgetTableInfo();
    EXPECT_TRUE(fresh->tableInfo("T_META").hasColumn("EXT_M"));
    admin->exec("DROP TABLE T_META, T_META_LATE");
}

// A table's metadata as one text, to compare two readings of it.
QString describeTable(const TableInfo& info) {
    QStringList columns;
    for (const ColumnInfo& c : info.columns)
        columns << QStringLiteral("%1 %2 %3 %4%5%6%7 %8")
                       .arg(c.name)
                       .arg(int(c.type))
                       .arg(c.length)
                       .arg(c.nullable)
                       .arg(c.autoIncrement)
                       .arg(c.primaryKey)
                       .arg(c.generated)
                       .arg(c.defaultValue.isNull() ? QStringLiteral("(null)")
                                                    : c.defaultValue.toString());
    return columns.join(QLatin1Char('|')) + QLatin1Char('/') + info.primaryKey.join(',');
}

// A program opens its connection and reads its database's columns on a worker
// while it builds its windows, then hands the connection to its main thread:
// there it describes every table as a connection's own reading does, without
// a statement, and runs statements and transactions as any other.
TEST_F(DatasetTest, ConnectionOpenedOnAWorkerServesThisThread) {
    auto admin = TestInstallation::get().adminConnection();
    admin->exec("DROP TABLE IF EXISTS T_META");
    admin->exec(QStringLiteral("CREATE TABLE T_META %1").arg(MetadataColumns));
    const QStringList tables{"T_META", "T_KEYED", "T_LINES"};
    auto own = TestInstallation::get().connect();
    QStringList expected;
    for (const QString& table : tables)
        expected << describeTable(own->tableInfo(table));

    QThread* const here = QThread::currentThread();
    std::unique_ptr<Connection> opened = std::async(std::launch::async, [here] {
                                             auto connection = TestInstallation::get().connect();
                                             connection->readColumns();
                                             connection->moveToThread(here);
                                             return connection;
                                         }).get();
    ASSERT_EQ(opened->handle().driver()->thread(), here);
    QStringList read;
    EXPECT_EQ(statementsOf(*opened,
                           [&] {
                               for (const QString& table : tables)
                                   read << describeTable(opened->tableInfo(table));
                           }),
              0);
    EXPECT_EQ(read, expected);
    {
        Transaction t(*opened);
        opened->exec("INSERT INTO T_KEYED (NOM_K) VALUES ('hilo')");
        t.commit();
    }
    EXPECT_EQ(own->scalar("SELECT COUNT(*) FROM T_KEYED WHERE NOM_K = 'hilo'").toInt(), 1);
    admin->exec("DROP TABLE T_META");
}

// A missing table and a bad name are refused as they always were, whether the
// database's columns were read already or not.
TEST_F(DatasetTest, TableMetadataRefusesMissingTablesAndBadNames) {
    const QString main = TestInstallation::get().mainDatabase();
    const QString mirror = TestInstallation::get().mirrorDatabase();
    struct Case {
        QString table;
        QString database;
        QString message;
        QString sqlState;
        int serverCode;
    } cases[] = {
        {"T_NO_SUCH", {}, "La tabla " + main + ".T_NO_SUCH no existe", "42S02", 1146},
        {"T_NO_SUCH", mirror, "La tabla " + mirror + ".T_NO_SUCH no existe", "42S02", 1146},
        {"T_KEYED", "tallora_no_such_db", "La tabla tallora_no_such_db.T_KEYED no existe", "42S02",
         1146},
        {"T_KEYED`; DROP TABLE T_KEYED",
         {},
         "Nombre de tabla no válido: \"T_KEYED`; DROP TABLE T_KEYED\"",
         {},
         0},
        {"db.T_KEYED", {}, "Nombre de tabla no válido: \"db.T_KEYED\"", {}, 0},
        {"T_KEYED", "x-y", "Nombre de base de datos no válido: \"x-y\"", {}, 0},
    };
    for (const bool read : {false, true}) {
        auto connection = TestInstallation::get().connect();
        if (read) {
            connection->tableInfo("T_KEYED");
            connection->tableInfo("T_KEYED", mirror);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE((read ? "read before: " : "nothing read: ") + c.message.toStdString());
            try {
                connection->tableInfo(c.table, c.database);
                ADD_FAILURE() << "accepted";
            } catch (const DataError& e) {
                EXPECT_EQ(e.message(), c.message);
                if (!c.sqlState.isEmpty()) {
                    EXPECT_EQ(e.sqlState(), c.sqlState);
                    EXPECT_EQ(e.serverCode(), c.serverCode);
                }
            }
        }
        EXPECT_EQ(connection->tableInfo("T_KEYED").columns.size(), 6u);
    }
}

} // namespace

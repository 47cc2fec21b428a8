#include "data/Dataset.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/DatasetModel.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QTableView>
#include <gtest/gtest.h>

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

TEST_F(DatasetTest, MovingOffAnEditedRowPostsIt) {
    addKeyed("A");
    addKeyed("B");
    Dataset ds(db());
    ds.openTable("T_KEYED", {.orderBy = "NOM_K"});
    ds.edit();
    ds.setValue("NOM_K", "A2");
    ds.next();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED WHERE NOM_K = 'A2'"), 1);
    // An untouched new row is dropped instead.
    ds.append();
    ds.first();
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_KEYED"), 2);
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

} // namespace

// The inventory queries and the article lookup: the document-line stock of
// the stock and replenishment queries, the ledger stock of the lookup and how
// the two differ, the period windows, the sales queries without annulled
// invoices, the lookup's own work rows, search, family filter and prices with
// tax, the menu items, and every report rendered like its reference.

#include "common/SIS_TMP.h"
#include "common/WorkingSets.h"
#include "data/Dataset.h"
#include "inventory/CNS_CATR.h"
#include "inventory/CNS_Query.h"
#include "inventory/EntryDelete.h"
#include "inventory/ExitStock.h"
#include "inventory/Exits.h"
#include "inventory/tests/InventoryProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"
#include "services/stock/LedgerStock.h"
#include "testing/Fixtures.h"
#include "testing/ReferenceFile.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The stock tests count days back from today, while the period and report tests use the fixed Day:
// a report compared with a stored reference needs the same dates on every run.
const QDate Today = QDate::currentDate();
const QDate Day(2026, 3, 10);

// One document line. The cost is kept as text so that it is parsed to an exact amount; only
// entry() reads it, as the exits are all priced at 10.
struct Line {
    int article;
    double quantity;
    const char* unitCost = "10";
};

// The static helpers write documents straight into the tables, without the program's windows; the
// windows are then opened on those rows and their datasets compared. Helpers that take only keys
// for the stock routines store the document first.
class InventoryQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_ATR",  "DAT_FAM",  "DAT_UND",  "DAT_EPT",  "EPT_DTA", "DAT_SPT", "SPT_DTA",
             "DAT_SEPT", "SEPT_DTA", "DAT_EEPT", "EEPT_DTA", "ATR_EXT", "ATR_HCV", "ATR_CVP",
             "DAT_FAC",  "FAC_DTA",  "ATR_SPV",  "CNS_PMT",  "DAT_AJR", "DAT_ORD"});
        // The mirror's stock moves and cost rows are emptied by hand, next to the tables cleared
        // above.
        for (const QString& table : {QStringLiteral("ATR_EXT"), QStringLiteral("ATR_HCV")})
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        // IMP_PMT is the tax percentage. This row is updated and not cleared, so it is set for
        // each test, because the price test changes it.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, IMP_PMT = 18");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        // Windows closed by the stop may still be queued for deletion; they go now and not during
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void article(int id, const char* code, int kind = 3, double opening = 0,
                        double minimum = 0, int family = 0) {
        // `kind` goes to COD_CSA, `opening` to BLI_ATR and `minimum` to BLM_ATR. Every article
        // starts with a cost of 10 in PRU2_ATR, which the stored entries may then replace.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, BLI_ATR, BLM_ATR, "
                  "COD_FAM, PRU2_ATR) VALUES (?, ?, ?, ?, ?, ?, ?, 10)",
                  {id, code, QStringLiteral("Articulo ") + code, kind, opening, minimum, family});
    }
    // A stored stock entry with its lines, moves and cost rows.
    static void entry(int id, const QDate& date, const std::vector<Line>& lines) {
        db().exec("INSERT INTO DAT_EPT (ID_EPT, FCH_EPT, EST_EPT, TOT_EPT) VALUES (?, ?, 'PR', 0)",
                  {id, date});
        for (const Line& l : lines) {
            const auto cost = data::Money::parse(QString::fromLatin1(l.unitCost));
            db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, CNT2_ATR, PUS_ATR, PRU_ATR, "
                      "VAL_ATR) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {id, l.article, l.quantity, l.quantity, QVariant::fromValue(cost),
                       QVariant::fromValue(cost),
                       QVariant::fromValue(cost.multipliedBy(l.quantity))});
        }
        // The total comes from the stored lines, so it cannot disagree with them: 4 at 4.00 and 6
        // at 5.00 give 16 + 30 = 46.
        db().exec("UPDATE DAT_EPT SET TOT_EPT = (SELECT SUM(VAL_ATR) FROM EPT_DTA WHERE COD_EPT "
                  "= ?) WHERE ID_EPT = ?",
                  {id, id});
        // Comes last because it receives only keys: the header and the lines must already be
        // stored for it to work from.
        stock::SaveEntryStock(db(), id, id);
    }
    // A stored exit to a work order (type 1 materials, 2 paint) with its moves.
    static void exitDoc(int id, const QDate& date, int type, const std::vector<Line>& lines) {
        db().exec("INSERT INTO DAT_SPT (ID_SPT, FCH_SPT, COD_TIP, NOT_SPT) VALUES (?, ?, ?, ?)",
                  {id, date, type, QStringLiteral("Salida %1").arg(id)});
        // CNT_ATR and CNT2_ATR start out equal; a test that wants a partly returned exit changes
        // the line afterwards and settles it.
        for (const Line& l : lines)
            db().exec("INSERT INTO SPT_DTA (COD_SPT, COD_ATR, CNT_ATR, CNT2_ATR, PRU_ATR, VAL_SPT) "
                      "VALUES (?, ?, ?, ?, 10, ?)",
                      {id, l.article, l.quantity, l.quantity, l.quantity * 10});
        db().exec("UPDATE DAT_SPT SET TOT_SPT = (SELECT SUM(VAL_SPT) FROM SPT_DTA WHERE COD_SPT "
                  "= ?) WHERE ID_SPT = ?",
                  {id, id});
        // Without this step the exit would count in the document stock but have no moves for the
        // ledger stock.
        SaveExitStock(db(), id);
    }
    // A special exit: its lines only, no stock moves.
    static void specialExit(int id, const QDate& date, const std::vector<Line>& lines) {
        db().exec("INSERT INTO DAT_SEPT (ID_SEPT, FCH_SEPT, NOT_SEPT) VALUES (?, ?, ?)",
                  {id, date, QStringLiteral("Especial %1").arg(id)});
        for (const Line& l : lines)
            db().exec("INSERT INTO SEPT_DTA (COD_SEPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_SEPT, "
                      "RZN_SEPT) VALUES (?, ?, ?, 10, ?, 'Rotura')",
                      {id, l.article, l.quantity, l.quantity * 10});
        db().exec("UPDATE DAT_SEPT SET TOT_SEPT = (SELECT SUM(VAL_SEPT) FROM SEPT_DTA WHERE "
                  "COD_SEPT = ?) WHERE ID_SEPT = ?",
                  {id, id});
    }
    // A special entry: its lines and their type-12 moves.
    static void specialEntry(int id, const QDate& date, const std::vector<Line>& lines) {
        db().exec("INSERT INTO DAT_EEPT (ID_EEPT, FCH_EEPT) VALUES (?, ?)", {id, date});
        for (const Line& l : lines) {
            db().exec("INSERT INTO EEPT_DTA (COD_EEPT, COD_ATR, CNT_ATR) VALUES (?, ?, ?)",
                      {id, l.article, l.quantity});
            move(12, id, date, l.quantity, l.article);
        }
    }
    // Writes one stock move without any document row. The types used here are 1 for a stock entry,
    // 4 for a customer's return, 12 for a special entry and 32 for a return to the supplier.
    static void move(int type, int document, const QDate& date, double quantity, int article) {
        stock::WriteMoves(db(), db().databaseName(), 1, type, document, date,
                          {{article, quantity}});
    }
    // An invoice of a single line. The state matters to the sales queries: AN is annulled and left
    // out, while PR and PA count.
    static void invoice(int id, const QDate& date, const char* state, int article, double quantity,
                        const char* value) {
        db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, EST_FAC) VALUES (?, ?, ?)",
                  {id, date, state});
        db().exec("INSERT INTO FAC_DTA (COD_FAC, COD_ATR, CTD_FAC, VAL_FAC) VALUES (?, ?, ?, ?)",
                  {id, article, quantity, QString::fromLatin1(value)});
    }

    // The value of `column` in the row of `dataset` whose `key` is `id`
    // (invalid when the row is not listed).
    static QVariant listed(data::Dataset& dataset, const char* key, int id, const char* column) {
        return dataset.lookup({QString::fromLatin1(key)}, {id}, QString::fromLatin1(column));
    }
    // Keeps the dataset's order, so comparing with a list checks the sorting too. It leaves the
    // cursor at the end of the dataset.
    static QList<int> keys(data::Dataset& dataset, const char* key) {
        QList<int> out;
        for (dataset.first(); !dataset.eof(); dataset.next())
            out << dataset.value(QString::fromLatin1(key)).toInt();
        return out;
    }
    // The stock query's and the replenishment query's figures at `date`.
    double stockQuery(int id, const QDate& date) {
        // The click returns the window that is already open, so repeated calls only set a new date
        // and filter again.
        TfrmCon_EATR* q = p->Existencia1Click();
        q->dtpDesde->setDate(date);
        q->cmdFiltrarClick();
        return listed(q->dataset("EXT_ATR"), "ID_ATR", id, "EXT_ATR").toDouble();
    }
    // Returns a QVariant and not a number, so that an article missing from the list can be told
    // from one with a figure of zero.
    QVariant replenishment(int id, const QDate& date, const char* column = "EXT_ATR") {
        TfrmCon_RART* q = p->ReposiciondeInventario1Click();
        q->dtpDesde->setDate(date);
        q->cmdFiltrarClick();
        return listed(q->dataset("REP_ATR"), "ID_ATR", id, column);
    }

    InventoryProgram p;
    ui::ScriptedDialogs dialogs;
};

// --- the document-line stock ------------------------------------------------------

TEST_F(InventoryQueriesTest, StockQueryCountsTheDocumentLines) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::pair<int, double>> expected; // days before today, stock
    };
    // In the first case 10 at opening, 5 in yesterday and 3 out today give 12 today, 15 yesterday
    // and 10 the day before. In the second the opening entry repeats the article's opening 10, and
    // the stock stays 10, not 20. Special entries and returns change nothing, while a special exit
    // of 2.5 leaves 7.5.
    const Case cases[] = {
        {"OpeningEntryAndExit",
         [] {
             article(5, "A", 3, 10);
             entry(2, Today.addDays(-1), {{5, 5}});
             exitDoc(3, Today, 1, {{5, 3}});
         },
         {{0, 12}, {1, 15}, {2, 10}}},
        {"OpeningStockCountedOnce",
         [] {
             article(5, "A", 3, 10);
             entry(stock::OpeningEntry, Today.addDays(-5), {{5, 10}});
         },
         {{0, 10}, {5, 10}}},
        {"SpecialEntriesAndReturnsNotCounted",
         [] {
             article(5, "A", 3, 10);
             specialEntry(7, Today.addDays(-1), {{5, 4}});
             move(4, 8, Today, 1, 5);
             move(32, 9, Today, 2, 5);
         },
         {{0, 10}}},
        {"SpecialExitsCounted",
         [] {
             article(5, "A", 3, 10);
             specialExit(4, Today.addDays(-1), {{5, 2.5}});
         },
         {{0, 7.5}, {2, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores article 5 again, so the rows of the case before have to go first.
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_EPT", "EPT_DTA", "DAT_SPT", "SPT_DTA",
                                             "DAT_SEPT", "SEPT_DTA", "DAT_EEPT", "EEPT_DTA",
                                             "ATR_EXT"});
        c.setUp();
        for (const auto& [daysBefore, stock] : c.expected) {
            EXPECT_DOUBLE_EQ(stockQuery(5, Today.addDays(-daysBefore)), stock) << daysBefore;
            // A minimum far above the stock makes the replenishment query list the article, as it
            // shows only articles below their minimum.
            db().exec("UPDATE DAT_ATR SET BLM_ATR = 1000");
            EXPECT_DOUBLE_EQ(replenishment(5, Today.addDays(-daysBefore)).toDouble(), stock)
                << daysBefore;
        }
    }
}

TEST_F(InventoryQueriesTest, StockQueryValuesAtTheAverageCostAndFiltersByKind) {
    article(5, "MAS", 3, 3);
    article(6, "SRV", 2);
    article(7, "PIN", 4, 2);
    // Replaces the default cost of 10, before the window opens and computes its values.
    db().exec("UPDATE DAT_ATR SET PRU2_ATR = 12.3457 WHERE ID_ATR = 5");
    TfrmCon_EATR* q = p->Existencia1Click();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->dtpDesde->date(), Today);
    data::Dataset& rows = q->dataset("EXT_ATR");
    EXPECT_EQ(keys(rows, "ID_ATR"), (QList<int>{5, 6, 7}));
    // The value is stock times average cost, 3 x 12.3457 = 37.0371, with all four decimals kept.
    EXPECT_EQ(listed(rows, "ID_ATR", 5, "VAL_ATR").value<data::Money>(),
              data::Money::parse("37.0371"));
    // The index in the kind list is the COD_CSA value itself, and 0 means no filter. No article
    // here has kind 1, so that choice gives an empty list and not all of them.
    const struct {
        int kind;
        QList<int> listed;
    } kinds[] = {{0, {5, 6, 7}}, {2, {6}}, {3, {5}}, {4, {7}}, {1, {}}};
    for (const auto& k : kinds) {
        q->cbxClasificacion->setCurrentIndex(k.kind);
        q->cmdFiltrarClick();
        EXPECT_EQ(keys(rows, "ID_ATR"), k.listed) << k.kind;
    }
}

TEST_F(InventoryQueriesTest, ReplenishmentListsOnlyShortfalls) {
    // The stock is 10 + 5 - 8 = 7 in each case. A minimum of 12 lacks 5 and one of 7.5 lacks 0.5;
    // a minimum of exactly 7 is met, so the article is not listed.
    const struct Case {
        double minimum;
        bool listed;
        double shortfall;
    } cases[] = {{12, true, 5}, {6, false, 0}, {7, false, 0}, {7.5, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_EPT", "EPT_DTA", "DAT_SPT", "SPT_DTA",
                                             "ATR_EXT", "DAT_EEPT", "EEPT_DTA"});
        article(5, "A", 3, 10, c.minimum);
        entry(2, Today.addDays(-2), {{5, 5}});
        exitDoc(3, Today.addDays(-1), 1, {{5, 8}});
        // A special entry changes nothing here.
        specialEntry(4, Today.addDays(-1), {{5, 20}});
        const QVariant shortfall = replenishment(5, Today, "FLT_ATR");
        EXPECT_EQ(shortfall.isValid(), c.listed);
        if (c.listed) {
            EXPECT_DOUBLE_EQ(shortfall.toDouble(), c.shortfall);
            // The same row also shows the stock, which stays 7 although a special entry of 20 was
            // stored.
            EXPECT_DOUBLE_EQ(replenishment(5, Today).toDouble(), 7);
        }
    }
    // The kind filter: a service below its minimum is listed only under "Todos" and "Servicio".
    article(6, "SRV", 2, 0, 1);
    TfrmCon_RART* q = p->ReposiciondeInventario1Click();
    // Article 6 has no stock and a minimum of 1, so it is short by 1; only the filter decides
    // whether it appears, and kind 3 is the one that hides it.
    for (int kind : {0, 2, 3}) {
        q->cbxClasificacion->setCurrentIndex(kind);
        q->cmdFiltrarClick();
        EXPECT_EQ(listed(q->dataset("REP_ATR"), "ID_ATR", 6, "FLT_ATR").isValid(), kind != 3)
            << kind;
    }
}

// One article through every kind of document: the two stock figures agree
// with themselves across windows and differ by what each leaves out.
TEST_F(InventoryQueriesTest, DocumentAndLedgerStockDifferByWhatEachLeavesOut) {
    // The minimum of 1000 keeps the article in the replenishment list on all the dates checked
    // below.
    article(5, "MAS", 3, 10, 1000);
    // Repeats the opening 10 of the article; both figures count it once, as the 30 = 10 + 20 seven
    // days back shows.
    entry(stock::OpeningEntry, Today.addDays(-10), {{5, 10}});
    entry(2, Today.addDays(-8), {{5, 20, "12"}});
    exitDoc(3, Today.addDays(-6), 1, {{5, 4}});
    exitDoc(4, Today.addDays(-5), 2, {{5, 2}});
    specialEntry(5, Today.addDays(-5), {{5, 5}});
    specialExit(6, Today.addDays(-3), {{5, 3}});
    // One unit of the material exit comes back.
    db().exec("UPDATE SPT_DTA SET CNT3_ATR = 1, CNT_ATR = 3, PDR_SPT = 1, PDR2_SPT = 1 "
              "WHERE COD_SPT = 3");
    // Runs after the line was changed, so the moves follow it. Exit 3 then counts 3 units and not
    // 4 in both figures, from its own date on.
    SettleExit(db(), 3);
    move(4, 70, Today.addDays(-2), 1, 5);  // a customer credit-note return
    // This move enters neither figure: the sums below contain no term for its 2 units.
    move(32, 71, Today.addDays(-2), 2, 5); // a return to the supplier
    exitDoc(7, Today.addDays(-1), 1, {{5, 6}});
    // The exit is stored with its moves and then deleted, as is entry 8 below; a line or a move
    // left behind would shift the figures by 6 or by 7.
    DeleteExit(db(), 7);
    entry(8, Today.addDays(-1), {{5, 7}});
    DeleteStockEntry(db(), 8);
    // A stock entry open for editing: its working copy under a temporary key.
    const int working = NewTemporaryKey(db());
    db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, CNT2_ATR) VALUES (?, 5, 50, 50)",
              {working});
    // The working copy has both a line and a move of 50 units, so each figure would be 50 too high
    // if it counted temporary keys.
    move(1, working, Today, 50, 5);

    const struct {
        int daysBefore;
        // The two figures, what the documents leave out (special entries,
        // customer returns) and what the ledger leaves out (special exits).
        double documents, ledger, leftOutOfDocuments, leftOutOfLedger;
    } cases[] = {
        // 10 + 20 - 3 - 2 - 3 = 22; 10 + 20 + 5 - 3 - 2 + 1 = 31.
        {0, 22, 31, 5 + 1, 3},
        {4, 25, 30, 5, 0},
        {7, 30, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysBefore);
        const QDate date = Today.addDays(-c.daysBefore);
        EXPECT_DOUBLE_EQ(stockQuery(5, date), c.documents);
        EXPECT_DOUBLE_EQ(replenishment(5, date).toDouble(), c.documents);
        EXPECT_DOUBLE_EQ(stock::LedgerStock(db(), 5, date), c.ledger);
        // Today the difference is 31 - 22 = 9: the 5 of the special entry and the 1 returned are
        // missing from the documents, and the 3 of the special exit from the ledger. Four days
        // back the special exit and the return have not happened yet, so 5 remains.
        EXPECT_DOUBLE_EQ(c.ledger - c.documents, c.leftOutOfDocuments + c.leftOutOfLedger);
    }
    // Opened only now because the lookup computes its stock when it opens; it must agree with the
    // ledger figure and not with the documents.
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    ASSERT_NE(lookup, nullptr);
    EXPECT_DOUBLE_EQ(listed(lookup->results(), "ID_ATR", 5, "EXT_ATR").toDouble(),
                     stock::LedgerStock(db(), 5, Today));
}

// --- the period windows ------------------------------------------------------------

TEST_F(InventoryQueriesTest, PeriodsIncludeBothEndsWhicheverWayGiven) {
    article(5, "MAS");
    db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR) VALUES (3, 'Pedro Ajustero')");
    // The dates lie on both ends of the period and just outside each, so a bound that is off by a
    // day changes the list. The quantities 1 to 5 differ so that a query without document keys can
    // be checked by them.
    exitDoc(10, Day.addDays(-1), 1, {{5, 1}});
    exitDoc(11, Day, 1, {{5, 2}});
    exitDoc(12, Day, 2, {{5, 3}}); // paint, the same day
    exitDoc(13, Day.addDays(2), 1, {{5, 4}});
    exitDoc(14, Day.addDays(3), 1, {{5, 5}});
    // exitDoc() stores no adjuster, so all the exits get theirs here, before any window is opened.
    db().exec("UPDATE DAT_SPT SET COD_AJR = 3");
    specialExit(20, Day, {{5, 1}});
    specialExit(21, Day.addDays(3), {{5, 1}});
    entry(30, Day.addDays(2), {{5, 1}});
    entry(31, Day.addDays(-1), {{5, 1}});

    using Opener = std::function<InventoryQuery*(TfrmMen_Inv&)>;
    const struct Case {
        const char* name;
        Opener open;
        const char* dataset;
        const char* key;
        QList<int> listed; // Day to Day + 2
    } cases[] = {
        {"Salidas",
         [](TfrmMen_Inv& m) { return m.Salidas3Click(); },
         "DAT_SPT",
         "ID_SPT",
         {11, 12, 13}},
        {"SalidasLines",
         [](TfrmMen_Inv& m) { return m.Salidas3Click(); },
         "SPT_DTA",
         "COD_SPT",
         {11, 12, 13}},
        {"Especiales",
         [](TfrmMen_Inv& m) { return m.SalidasEspeciales3Click(); },
         "DAT_SEPT",
         "ID_SEPT",
         {20}},
        {"Entradas", [](TfrmMen_Inv& m) { return m.Entradas3Click(); }, "DAT_EPT", "ID_EPT", {30}},
        {"PorAjustero",
         [](TfrmMen_Inv& m) { return m.SalidasporAjustero1Click(); },
         "SAL_ATR",
         "CNT_ATR",
         {2, 3, 4}},
        {"SoloDetalle",
         [](TfrmMen_Inv& m) { return m.SalidasEspecialesSoloDetalle1Click(); },
         "SALE_ATR",
         "COD_ATR",
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryQuery* q = c.open(*p);
        ASSERT_NE(q, nullptr);
        // The second pair gives the later date first; the window must treat it as the same period.
        for (const auto& [from, to] : {std::pair{Day, Day.addDays(2)}, {Day.addDays(2), Day}}) {
            q->dtpDesde->setDate(from);
            q->dtpHasta->setDate(to);
            q->cmdFiltrarClick();
            EXPECT_EQ(keys(q->dataset(c.dataset), c.key), c.listed);
        }
    }
    // These windows are still open from the loop and keep the last, reversed period. The bounds
    // they hand on are nevertheless in order, Day first.
    EXPECT_EQ(p->Salidas3Click()->dataset("DAT_SPT").lookup({"ID_SPT"}, {11}, "AJR_SPT").toString(),
              "Pedro Ajustero");
    EXPECT_EQ(p->Salidas3Click()->dataset("FCH_SPT").value("FCH_INI").toDate(), Day);
    EXPECT_EQ(p->Salidas3Click()->dataset("FCH_SPT").value("FCH_FIN").toDate(), Day.addDays(2));
}

TEST_F(InventoryQueriesTest, SalesQueriesLeaveAnnulledInvoicesOut) {
    article(5, "MAS");
    entry(2, Day.addDays(-3), {{5, 10, "4.5"}});
    // Left in, the annulled invoice would raise the quantity from 2 + 1 = 3 to 6 and the value
    // from 100 + 50 = 150 to 300.
    invoice(40, Day, "PR", 5, 2, "100");
    invoice(41, Day.addDays(1), "AN", 5, 3, "150");
    invoice(42, Day.addDays(1), "PA", 5, 1, "50");
    // Ties each sale to the entry it was taken from, which is where its cost comes from: 3 units
    // at 4.50 give 13.50.
    db().exec("INSERT INTO ATR_SPV (COD_FAC, COD_ATR, COD_EPT, CTD_FAC) VALUES (40, 5, 2, 2), "
              "(41, 5, 2, 3), (42, 5, 2, 1)");
    TfrmCon_VPP* sales = p->VentasporPeriodo1Click();
    TfrmCon_CDV* costs = p->CostosdeVenta1Click();
    ASSERT_TRUE(sales && costs);
    for (InventoryQuery* q : std::initializer_list<InventoryQuery*>{sales, costs}) {
        // The period is given with the later date first here as well.
        q->dtpDesde->setDate(Day.addDays(1));
        q->dtpHasta->setDate(Day);
        q->cmdFiltrarClick();
    }
    EXPECT_DOUBLE_EQ(listed(sales->dataset("DAT_VPP"), "COD_ATR", 5, "CTD_TOT").toDouble(), 3);
    EXPECT_EQ(listed(sales->dataset("DAT_VPP"), "COD_ATR", 5, "VAL_TOT").value<data::Money>(),
              data::Money::parse("150"));
    EXPECT_EQ(listed(costs->dataset("DAT_CDV"), "COD_ATR", 5, "TVAL_ATR").value<data::Money>(),
              data::Money::parse("13.5"));

    // The lookup's last sale is the last invoice that was not annulled.
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    // Invoices 41 and 42 share this date, and only 42 counts. Once it is annulled too, the last
    // sale falls back to invoice 40 on Day.
    EXPECT_EQ(listed(lookup->results(), "ID_ATR", 5, "FCH_FAC").toString(),
              Day.addDays(1).toString("dd/MM/yyyy"));
    db().exec("UPDATE DAT_FAC SET EST_FAC = 'AN' WHERE ID_FAC = 42");
    // The lookup works on rows computed beforehand, so they are computed again before the search
    // can show the change.
    lookup->computeStock();
    lookup->cmdBuscarClick();
    EXPECT_EQ(listed(lookup->results(), "ID_ATR", 5, "FCH_FAC").toString(),
              Day.toString("dd/MM/yyyy"));
}

// An entry with two lines of one article: each sale out of it counts once, at
// the entry's cost of the article (its lines weighted by their quantities).
TEST_F(InventoryQueriesTest, CostOfSalesCountsEachSaleOnce) {
    article(5, "MAS");
    // Two lines of one article in one entry: joining each sale to both lines would count it twice,
    // as 2 x 4.00 + 2 x 5.00 = 18.
    entry(2, Day.addDays(-3), {{5, 4, "4"}, {5, 6, "5"}});
    invoice(40, Day, "PR", 5, 2, "100");
    db().exec("INSERT INTO ATR_SPV (COD_FAC, COD_ATR, COD_EPT, CTD_FAC) VALUES (40, 5, 2, 2)");
    TfrmCon_CDV* costs = p->CostosdeVenta1Click();
    ASSERT_NE(costs, nullptr);
    costs->dtpDesde->setDate(Day);
    costs->dtpHasta->setDate(Day);
    costs->cmdFiltrarClick();
    // 2 x (4 x 4.00 + 6 x 5.00) / 10
    EXPECT_EQ(listed(costs->dataset("DAT_CDV"), "COD_ATR", 5, "TVAL_ATR").value<data::Money>(),
              data::Money::parse("9.2"));
}

// The lookup's computed rows are a working set of the program: a program
// killed with the lookup open loses them at the next start-up.
TEST_F(InventoryQueriesTest, TheLookupsRowsGoWithAKilledProgram) {
    article(5, "MAS");
    entry(2, Day.addDays(-3), {{5, 10, "4.5"}});
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    ASSERT_NE(lookup, nullptr);
    // Temporary keys are negative, so they cannot meet the key of a stored document.
    const int key = lookup->COD_SES;
    ASSERT_LT(key, 0);
    ASSERT_GT(db().scalar("SELECT COUNT(*) FROM ATR_CVP WHERE COD_SES = ?", {key}).toInt(), 0);
    // DAT_TWS records which program owns a working set. The owner's name leads to the lock that
    // the program holds while it is alive.
    const QString owner =
        db().scalar("SELECT PRP_TWS FROM DAT_TWS WHERE COD_TMP = ? AND TBL_TWS = 'ATR_CVP'", {key})
            .toString();
    ASSERT_FALSE(owner.isEmpty());
    // A computation again replaces the rows and their record.
    lookup->computeStock();
    // A new computation takes a new key, so the old one must keep neither rows nor a record; the
    // key in use now is read again below.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ATR_CVP WHERE COD_SES = ?", {key}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TWS WHERE COD_TMP = ?", {key}).toInt(), 0);
    const int current = lookup->COD_SES;

    // The program's session is lost as a killed program's is.
    p->connection().scalar("SELECT RELEASE_LOCK(?)", {WorkingSetLock(owner)});
    // Runs on a separate connection, as another program starting up would. It finds the owner's
    // lock free and removes that owner's rows.
    PurgeAbandonedWorkingSets(*TestInstallation::get().connect());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ATR_CVP WHERE COD_SES = ?", {current}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_TWS WHERE COD_TMP = ?", {current}).toInt(), 0);
}

TEST_F(InventoryQueriesTest, InventoryCostsBalanceThePeriodsValues) {
    db().exec("INSERT INTO DAT_FAM (ID_FAM, NOM_FAM) VALUES (1, 'Pinturas')");
    // Article 5 has a family and article 6 has none; the query must list both.
    article(5, "MAS", 3, 0, 0, 1);
    article(6, "LIJ");
    entry(2, Day, {{5, 10, "4.5"}, {6, 2, "3"}});
    // Counted by mistake, this entry would add 100 to the value of article 5.
    entry(3, Day.addDays(-5), {{5, 100, "1"}}); // before the period
    exitDoc(4, Day, 1, {{5, 2}});
    specialExit(5, Day, {{5, 1}});
    TfrmCon_CDI* q = p->CostosdeInventario1Click();
    ASSERT_NE(q, nullptr);
    q->dtpDesde->setDate(Day);
    q->dtpHasta->setDate(Day);
    q->cmdFiltrarClick();
    data::Dataset& rows = q->dataset("DAT_CDI");
    EXPECT_EQ(listed(rows, "COD_ATR", 5, "TEPT_ATR").value<data::Money>(),
              data::Money::parse("45"));
    // Entries of 10 x 4.50 = 45, less the exit of 2 x 10 and the special exit of 1 x 10, leave 15.
    // Article 6 has only its entry, 2 x 3 = 6.
    EXPECT_EQ(listed(rows, "COD_ATR", 5, "BAL_ATR").value<data::Money>(), data::Money::parse("15"));
    EXPECT_EQ(listed(rows, "COD_ATR", 6, "BAL_ATR").value<data::Money>(), data::Money::parse("6"));
}

// --- the article lookup --------------------------------------------------------------

TEST_F(InventoryQueriesTest, LookupsKeepTheirOwnRowsUntilTheyClose) {
    article(5, "MAS", 3, 4);
    article(6, "LIJ", 3, 2);
    TfrmCon_ATR* first = p->CatalogodeProductos2Click();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(p->CatalogodeProductos2->isEnabled());
    // Built directly, because the menu's method would return the lookup that is already open.
    auto* second = new TfrmCon_ATR(*p);
    p->showChild(second);
    EXPECT_LT(first->COD_SES, 0);
    EXPECT_LT(second->COD_SES, 0);
    EXPECT_NE(first->COD_SES, second->COD_SES);
    const auto rowsOf = [](int session) {
        return db().scalar("SELECT COUNT(*) FROM ATR_CVP WHERE COD_SES = ?", {session}).toInt();
    };
    EXPECT_EQ(rowsOf(first->COD_SES), 2);
    EXPECT_EQ(rowsOf(second->COD_SES), 2);
    // Both keys are kept in variables, since the windows that hold them are deleted before the
    // last checks.
    const int firstKey = first->COD_SES;
    const int secondKey = second->COD_SES;
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowsOf(firstKey), 0);
    // Closing one lookup deletes by its own key only; the rows of the other must survive.
    EXPECT_EQ(rowsOf(secondKey), 2);
    // The menu item belongs to the lookup opened from the menu and comes back although the second
    // one is still open.
    EXPECT_TRUE(p->CatalogodeProductos2->isEnabled());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ATR_CVP").toInt(), 0);
}

TEST_F(InventoryQueriesTest, LookupComputesCostsAndDates) {
    article(5, "MAS");       // purchased twice on one day, with cost rows
    article(6, "LIJ", 3, 3); // never purchased: opening stock only
    article(7, "SIN");       // no stock: no computed row
    entry(2, Day.addDays(-2), {{5, 4, "10"}});
    entry(3, Day, {{5, 6, "20"}});
    entry(4, Day, {{5, 2, "14"}});
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    data::Dataset& rows = lookup->results();
    // The three entries add up to 4 + 6 + 2 = 12.
    EXPECT_DOUBLE_EQ(listed(rows, "ID_ATR", 5, "EXT_ATR").toDouble(), 12);
    // Two purchases of one day: the later entry is the last purchase.
    EXPECT_EQ(listed(rows, "ID_ATR", 5, "CDV_CVP").value<data::Money>(), data::Money::parse("14"));
    EXPECT_EQ(listed(rows, "ID_ATR", 5, "FCH_EPT").toString(), Day.toString("dd/MM/yyyy"));
    // The average cost is the average-cost routine's last figure, and values the stock.
    const data::Money average = data::Money::fromDouble(
        db().scalar("SELECT PRU2_ATR FROM DAT_ATR WHERE ID_ATR = 5").toDouble());
    // Compared with the figure stored in the article, which the entries have updated since
    // article() wrote 10.
    EXPECT_EQ(listed(rows, "ID_ATR", 5, "CDV2_ATR").value<data::Money>(), average);
    EXPECT_EQ(listed(rows, "ID_ATR", 5, "VAL_ATR").value<data::Money>(),
              average.multipliedBy(12.0));
    EXPECT_DOUBLE_EQ(listed(rows, "ID_ATR", 6, "EXT_ATR").toDouble(), 3);
    // An article that was never bought shows a cost of zero and an empty date, although it has
    // stock.
    EXPECT_EQ(listed(rows, "ID_ATR", 6, "CDV_CVP").value<data::Money>(), data::Money());
    EXPECT_EQ(listed(rows, "ID_ATR", 6, "FCH_EPT").toString(), "");
    EXPECT_DOUBLE_EQ(listed(rows, "ID_ATR", 7, "EXT_ATR").toDouble(), 0);
    // The lookup lists articles even without a computed row, so article 7 appears with 0 while
    // ATR_CVP holds nothing for it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ATR_CVP WHERE COD_ATR = 7").toInt(), 0);
}

TEST_F(InventoryQueriesTest, LookupSearchesByModeAndFamily) {
    db().exec("INSERT INTO DAT_FAM (ID_FAM, NOM_FAM) VALUES (1, 'Pinturas')");
    article(5, "MAS-1");
    article(6, "LIJ_2");
    article(7, "PIN-3", 4, 0, 0, 1);
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    data::Dataset& rows = lookup->results();
    const struct Case {
        const char* name;
        int mode;
        QString text;
        int id;
        bool family;   // "Familia:" checked
        int familyKey; // chosen family
        QList<int> listed;
    } cases[] = {
        {"FamilyZeroAtStart", TfrmCon_ATR::Todos, "", 0, true, 0, {5, 6}},
        {"AllFamilies", TfrmCon_ATR::Todos, "", 0, false, 0, {5, 6, 7}},
        {"ChosenFamily", TfrmCon_ATR::Todos, "", 0, true, 1, {7}},
        {"ById", TfrmCon_ATR::PorID, "", 6, false, 0, {6}},
        {"ByCodeContaining", TfrmCon_ATR::PorCodigo, "-", 0, false, 0, {5, 7}},
        {"UnderscoreIsNoWildcard", TfrmCon_ATR::PorCodigo, "_", 0, false, 0, {6}},
        {"ByName", TfrmCon_ATR::PorNombre, "pin", 0, false, 0, {7}},
        {"QuoteIsText", TfrmCon_ATR::PorNombre, "' OR 1=1 --", 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lookup->cbxBuscar->setCurrentIndex(c.mode);
        // Called by hand so that the window takes over the new mode before the search values are
        // filled in.
        lookup->cbxBuscarClick();
        lookup->txtBuscar->setText(c.text);
        // Cases that do not search by key put 1 here, which is no article's key: if the key filter
        // applied in another mode, the list would come out empty.
        lookup->speBuscar->setValue(std::max(c.id, 1));
        lookup->chkFamilia->setChecked(c.family);
        lookup->family().setKey(c.familyKey);
        lookup->cmdBuscarClick();
        EXPECT_EQ(keys(rows, "ID_ATR"), c.listed);
    }
    // The search values live in a dataset row on CNS_PMT that serves only as a form, so the table
    // has to stay empty after all these searches.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CNS_PMT").toInt(), 0)
        << "the filter row is never saved";
}

TEST_F(InventoryQueriesTest, LookupPricesCarryTheTax) {
    const struct Case {
        int percent;
        bool exempt;
        const char* expected;
    } cases[] = {{18, false, "118.00"},
                 {8, false, "108.00"},
                 {100, false, "200.00"},
                 {18, true, "100.00"},
                 {0, false, "100.00"}};
    article(5, "MAS");
    // Three price levels; the loop follows the first, and the other two check the rounding after
    // it.
    db().exec("UPDATE DAT_ATR SET CBP1_ATR = 100, CBP2_ATR = 50.5, CBP3_ATR = 0.01");
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    lookup->chkFamilia->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // The tax is changed while the lookup stays open, so each search has to read the
        // percentage and the exemption again.
        db().exec("UPDATE DAT_PMT SET IMP_PMT = ?", {c.percent});
        db().exec("UPDATE DAT_ATR SET PEI_ATR = ?", {c.exempt ? 1 : 0});
        lookup->cmdBuscarClick();
        EXPECT_EQ(lookup->results().value("PRE12_ATR").value<data::Money>(),
                  data::Money::parse(QString::fromLatin1(c.expected)));
    }
    // Back to 18 percent after the last case left 0: 50.50 x 1.18 = 59.59, and 0.01 x 1.18 =
    // 0.0118, which shows that prices keep four decimals and are not rounded to cents.
    db().exec("UPDATE DAT_PMT SET IMP_PMT = 18");
    db().exec("UPDATE DAT_ATR SET PEI_ATR = 0");
    lookup->cmdBuscarClick();
    EXPECT_EQ(lookup->results().value("PRE22_ATR").value<data::Money>(),
              data::Money::parse("59.59"));
    EXPECT_EQ(lookup->results().value("PRE32_ATR").value<data::Money>(),
              data::Money::parse("0.0118"));
}

TEST_F(InventoryQueriesTest, LookupDetailViewShowsTheCurrentArticle) {
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    // There is no article yet, so the list is empty and the button gives a message and no window.
    dialogs.expectInfo("No hay Resultados para VISUALIZAR");
    EXPECT_EQ(lookup->cmdVisualizarClick(), nullptr);
    dialogs.verify();

    article(5, "MAS", 3, 4);
    db().exec("UPDATE DAT_ATR SET RPP2_ATR = 1234.5, VEX_ATR = 1, PEI_ATR = 1");
    // The article was added while the lookup was open, so its rows are computed and searched again
    // before there is a current one to show.
    lookup->computeStock();
    lookup->cmdBuscarClick();
    TfrmCon_ATR2* detail = lookup->cmdVisualizarClick();
    ASSERT_NE(detail, nullptr);
    // The lookup is blocked while the detail view is open, so its current row cannot change
    // underneath; closing the view enables it again.
    EXPECT_FALSE(lookup->isEnabled());
    EXPECT_EQ(detail->shown("IDN_ATR"), "MAS");
    EXPECT_EQ(detail->shown("RPP2_ATR"), "1,234.50");
    EXPECT_EQ(detail->shown("EXT_ATR"), "4");
    EXPECT_TRUE(detail->chkVEX_ATR->isChecked());
    // The one flag of the three that the update left alone, which shows that the boxes are not
    // simply all checked.
    EXPECT_FALSE(detail->chkPED_ATR->isChecked());
    EXPECT_TRUE(detail->chkPEI_ATR->isChecked());
    detail->cmdCerrar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lookup->isEnabled());
}

// --- menus and reports ---------------------------------------------------------------

TEST_F(InventoryQueriesTest, QueryItemsOpenOnceAndComeBackOnClose) {
    // `item` is a pointer to a member of the menu window, because the program exists only at run
    // time and the table has to name its actions without it.
    const struct Case {
        QAction* TfrmMen_Inv::*item;
        std::function<ui::ChildWindow*(TfrmMen_Inv&)> open;
        const char* caption;
    } cases[] = {
        {&TfrmMen_Inv::CatalogodeProductos2,
         [](TfrmMen_Inv& m) { return m.CatalogodeProductos2Click(); },
         "Consulta - Catalogo de Productos"},
        {&TfrmMen_Inv::Existencia1, [](TfrmMen_Inv& m) { return m.Existencia1Click(); },
         "Consulta - Materia Prima - Existencia"},
        {&TfrmMen_Inv::Entradas3, [](TfrmMen_Inv& m) { return m.Entradas3Click(); },
         "Consulta - Entradas"},
        {&TfrmMen_Inv::Salidas3, [](TfrmMen_Inv& m) { return m.Salidas3Click(); },
         "Consulta - Salidas"},
        {&TfrmMen_Inv::SalidasporAjustero1,
         [](TfrmMen_Inv& m) { return m.SalidasporAjustero1Click(); },
         "Consulta - Salidas por Ajustero"},
        {&TfrmMen_Inv::SalidasEspeciales3,
         [](TfrmMen_Inv& m) { return m.SalidasEspeciales3Click(); },
         "Consulta - Salidas Especiales"},
        {&TfrmMen_Inv::SalidasEspecialesSoloDetalle1,
         [](TfrmMen_Inv& m) { return m.SalidasEspecialesSoloDetalle1Click(); },
         "Consulta - Salidas Especiales (Solo Detalle)"},
        {&TfrmMen_Inv::ReposiciondeInventario1,
         [](TfrmMen_Inv& m) { return m.ReposiciondeInventario1Click(); },
         "Consulta - Materia Prima - Reposicion de Inventario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QAction* item = (*p).*(c.item);
        ASSERT_TRUE(item->isEnabled());
        // Opens the window through the action itself, so its connection is tested too; the method
        // called next then only returns the window that is open.
        item->trigger();
        ui::ChildWindow* window = c.open(*p);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(c.open(*p), window) << "opened once";
        window->close();
        // The item is enabled again once the window is gone, so the queued deletion has to run
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(item->isEnabled());
    }
    // The hidden queries: reachable, but their items stay hidden (and the sales ones disabled).
    for (QAction* item : {p->CostosdeInventario1, p->CostosdeVenta1, p->VentasporPeriodo1})
        EXPECT_FALSE(item->isVisible());
    ui::ChildWindow* sales = p->VentasporPeriodo1Click();
    ASSERT_NE(sales, nullptr);
    sales->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing a window normally enables its item; these must stay disabled even after one has been
    // opened and closed.
    EXPECT_FALSE(p->VentasporPeriodo1->isEnabled());
    EXPECT_FALSE(p->CostosdeVenta1->isEnabled());
}

// Every report of these windows, from one small set of documents.
TEST_F(InventoryQueriesTest, ReportsRenderLikeTheirReferences) {
    InstallReports({"rptEATR", "rptEATR2", "rptRATR", "rptSPT", "rptSEPT", "rptEPT", "rptSATR",
                    "rptSEATR", "rptCDI", "rptCDI2", "rptCDV", "rptVPP", "rptLCATR", "rptLCATR2"});
    db().exec("INSERT INTO DAT_FAM (ID_FAM, NOM_FAM) VALUES (1, 'Pinturas')");
    db().exec("INSERT INTO DAT_UND (ID_UND, NOM_UND) VALUES (1, 'Galon')");
    db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR) VALUES (3, 'Pedro Ajustero')");
    // The opening 10 with the documents below gives 10 + 5 - 2 - 1 = 12, under the minimum of 30,
    // so the replenishment report has a line to print.
    article(5, "MAS-001", 3, 10, 30);
    article(6, "PIN-010", 4, 0, 0, 1);
    db().exec("UPDATE DAT_ATR SET COD_UND = 1, CBP1_ATR = 250, CBP2_ATR = 200, CBP3_ATR = 180");
    // One article is exempt and the other is not, so the price lists show prices with and without
    // tax.
    db().exec("UPDATE DAT_ATR SET PEI_ATR = 1 WHERE ID_ATR = 6");
    entry(2, Day, {{5, 5, "12.5"}, {6, 4, "310.25"}});
    exitDoc(3, Day, 1, {{5, 2}});
    exitDoc(4, Day, 2, {{6, 1.5}});
    db().exec("UPDATE DAT_SPT SET COD_AJR = 3");
    specialExit(5, Day, {{5, 1}});
    invoice(40, Day, "PR", 5, 2, "500");
    db().exec("INSERT INTO ATR_SPV (COD_FAC, COD_ATR, COD_EPT, CTD_FAC) VALUES (40, 5, 2, 2)");

    const auto period = [](InventoryQuery* q) {
        q->dtpDesde->setDate(Day);
        // The queries for a single date have no end date, so the pointer is null there.
        if (q->dtpHasta)
            q->dtpHasta->setDate(Day);
        q->cmdFiltrarClick();
        return q;
    };
    using Report = std::function<std::unique_ptr<report::ReportEngine>(TfrmMen_Inv&)>;
    // The functions run only inside the loop below, so each window is opened and filtered when its
    // own report is due.
    const struct Case {
        const char* project;
        Report report;
    } cases[] = {
        {"rptEATR",
         [&](TfrmMen_Inv& m) { return period(m.Existencia1Click())->report("rptEATR"); }},
        {"rptEATR2",
         [&](TfrmMen_Inv& m) { return period(m.Existencia1Click())->report("rptEATR2"); }},
        {"rptRATR",
         [&](TfrmMen_Inv& m) {
             return period(m.ReposiciondeInventario1Click())->report("rptRATR");
         }},
        {"rptSPT", [&](TfrmMen_Inv& m) { return period(m.Salidas3Click())->report("rptSPT"); }},
        {"rptSEPT",
         [&](TfrmMen_Inv& m) { return period(m.SalidasEspeciales3Click())->report("rptSEPT"); }},
        {"rptEPT", [&](TfrmMen_Inv& m) { return period(m.Entradas3Click())->report("rptEPT"); }},
        {"rptSATR",
         [&](TfrmMen_Inv& m) { return period(m.SalidasporAjustero1Click())->report("rptSATR"); }},
        {"rptSEATR",
         [&](TfrmMen_Inv& m) {
             return period(m.SalidasEspecialesSoloDetalle1Click())->report("rptSEATR");
         }},
        {"rptCDI",
         [&](TfrmMen_Inv& m) { return period(m.CostosdeInventario1Click())->report("rptCDI"); }},
        {"rptCDI2",
         [&](TfrmMen_Inv& m) { return period(m.CostosdeInventario1Click())->report("rptCDI2"); }},
        {"rptCDV",
         [&](TfrmMen_Inv& m) { return period(m.CostosdeVenta1Click())->report("rptCDV"); }},
        {"rptVPP",
         [&](TfrmMen_Inv& m) { return period(m.VentasporPeriodo1Click())->report("rptVPP"); }},
        {"rptLCATR",
         [](TfrmMen_Inv& m) {
             auto* l = m.CatalogodeProductos2Click();
             // The lookup starts on the articles without a family, which would leave PIN-010 of
             // family 1 off the list.
             l->chkFamilia->setChecked(false);
             l->cmdBuscarClick();
             return l->report(false);
         }},
        {"rptLCATR2",
         [](TfrmMen_Inv& m) {
             auto* l = m.CatalogodeProductos2Click();
             l->chkFamilia->setChecked(false);
             l->cmdBuscarClick();
             return l->report(true);
         }},
        // The single entry prints through the same project.
        {"rptEPT_single", [](TfrmMen_Inv& m) { return m.entryReport(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        const QString text = report::renderText(c.report(*p)->layOut());
        // The name picks the reference text. The last case has a reference of its own, as it
        // prints one entry and not a period.
        EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/") +
                                               QString::fromLatin1(c.project) + ".txt"));
    }
}

} // namespace

namespace {

// Pictures of the stock query and the lookup, and their reports as PDF,
// into TALLORA_SCREENSHOTS when it is set (run under a display to look at them).
TEST_F(InventoryQueriesTest, Screenshots) {
    // Needs a folder from the environment and is skipped without one, so an ordinary run writes no
    // pictures.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    InstallReports({"rptEATR", "rptEATR2", "rptLCATR", "rptLCATR2"});
    db().exec("INSERT INTO DAT_FAM (ID_FAM, NOM_FAM) VALUES (1, 'Pinturas')");
    article(5, "MAS-001", 3, 10, 30);
    article(6, "PIN-010", 4, 0, 0, 1);
    article(7, "LIJ-220", 3, 25, 10);
    article(8, "SRV-001", 2);
    db().exec("UPDATE DAT_ATR SET CBP1_ATR = 250, CBP2_ATR = 200, CBP3_ATR = 180");
    // The documents make the two pictures differ as the two figures do: article 7 has 25 + 100 -
    // 40 - 5 = 80 in the stock query, but 85 in the lookup, whose ledger does not count the
    // special exit.
    entry(2, Today.addDays(-20), {{5, 5, "12.5"}, {6, 4, "310.25"}, {7, 100, "3.75"}});
    exitDoc(3, Today.addDays(-10), 1, {{5, 2}, {7, 40}});
    exitDoc(4, Today.addDays(-5), 2, {{6, 1.5}});
    specialExit(5, Today.addDays(-3), {{7, 5}});
    specialEntry(6, Today.addDays(-2), {{5, 3}});
    invoice(40, Today.addDays(-1), "PR", 5, 2, "500");
    p->showMaximized();
    const auto save = [&](QWidget& w, const char* name) {
        w.resize(1280, 800);
        // Waiting runs the event loop, so that the resize and the painting are finished before the
        // window is grabbed.
        QTest::qWait(400);
        w.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    };
    TfrmCon_EATR* stockQuery = p->Existencia1Click();
    stockQuery->showMaximized();
    // Grabs the main window and not the query, so the picture shows the query in its place inside
    // the program.
    save(*p, "consulta-existencia");
    stockQuery->report("rptEATR2")
        ->exportTo(report::ExportFormat::Pdf, QDir(folder).filePath("rptEATR2.pdf"));
    stockQuery->close();
    TfrmCon_ATR* lookup = p->CatalogodeProductos2Click();
    lookup->chkFamilia->setChecked(false);
    lookup->cmdBuscarClick();
    lookup->showMaximized();
    save(*p, "consulta-catalogo");
    lookup->report(false)->exportTo(report::ExportFormat::Pdf,
                                    QDir(folder).filePath("rptLCATR.pdf"));
    // Opened last because it takes the lookup's current row and disables the lookup while it is
    // shown.
    TfrmCon_ATR2* detail = lookup->cmdVisualizarClick();
    detail->show();
    save(*p, "consulta-catalogo-detalle");
}

} // namespace

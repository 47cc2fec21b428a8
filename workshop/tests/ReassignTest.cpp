// "Re-Asignar": who is drawn for positions 1 and 2, from which book, and
// under which ceiling. Random draws run 50 times.

#include "data/Dataset.h"
#include "ui/ScriptedDialogs.h"
#include "workshop/ADT_MDORD2222.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/WorkerAssignment.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

class ReassignTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        // Book 2 makes the draw read workers and loads from this database. The setting is written
        // after ClearWorkshop(), and again after each later call of it, so it holds whatever that
        // helper does to the settings. TearDown puts back 1 for the other tests.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        flush();
    }
    // `n` assignments of `position` for `worker` on new orders in `orderState`.
    void load(int worker, int position, int n, const QString& state = "PR",
              const QString& orderState = "PR", const QString& database = {}) {
        for (int i = 0; i < n; ++i) {
            const QString table = database.isEmpty()
                                      ? QStringLiteral("DAT_ORD")
                                      : data::Connection::qualified(database, "DAT_ORD");
            db().exec(QStringLiteral("INSERT INTO %1 (EST_ORD) VALUES (?)").arg(table),
                      {orderState});
            // The highest key is the row just inserted, which holds as long as keys grow and
            // nobody else writes to the table meanwhile. Each assignment gets an order of its own,
            // so n assignments lie on n orders.
            const int order =
                db().scalar(QStringLiteral("SELECT MAX(ID_ORD) FROM %1").arg(table)).toInt();
            AddAssignment(order, worker, position, state, database);
        }
    }
    QSet<int> drawn(int position, int book = 2, int runs = 50) {
        // A draw without a result goes in as 0, so a single empty draw among the runs already
        // spoils the comparison with the expected set. With two workers drawn evenly, 50 runs miss
        // one of them with a chance of about 2 to the power of -49.
        QSet<int> workers;
        for (int i = 0; i < runs; ++i)
            if (const auto w = DrawWorker(db(), position, book))
                workers.insert(*w);
            else
                workers.insert(0);
        return workers;
    }
};

TEST_F(ReassignTest, LeastLoadedEligibleWorkersAreDrawn) {
    for (int position : {1, 2}) {
        SCOPED_TRACE(position);
        ClearWorkshop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
        const QString rate = "10";
        const int busy = AddWorker({.name = "Ocupado", .rates = {{position, rate}}});
        const int one = AddWorker({.name = "Uno", .rates = {{position, rate}}});
        const int other = AddWorker({.name = "Otro", .rates = {{position, rate}}});
        const int disabled =
            AddWorker({.name = "Baja", .rates = {{position, rate}}, .enabled = false});
        const int rateless = AddWorker({.name = "Sin tarifa", .rates = {{3 - position, rate}}});
        // The loads that count are 2, 1 and 1, so Uno and Otro tie. Baja and Sin tarifa have no
        // load at all and would win every draw if they were eligible. Any of the loads below that
        // was counted by mistake would break the tie.
        load(busy, position, 2);
        load(one, position, 1);
        load(other, position, 1);
        // Waiting, finished or on closed orders: no load; the other position: none either.
        load(other, position, 3, "EE");
        load(one, position, 2, "CE");
        load(one, position, 4, "PR", "CE");
        load(one, 3 - position, 3);
        Q_UNUSED(disabled);
        Q_UNUSED(rateless);
        EXPECT_EQ(drawn(position), (QSet<int>{one, other})) << "both tied workers, nobody else";
    }
}

TEST_F(ReassignTest, PositionsThreeToSixDrawNobody) {
    for (int position = 3; position <= 6; ++position) {
        // Each worker is enabled and has a rate for the position, so the empty draw is due to the
        // position alone.
        AddWorker({.name = QStringLiteral("P%1").arg(position), .rates = {{position, "10"}}});
        EXPECT_FALSE(DrawWorker(db(), position, 2)) << position;
    }
}

TEST_F(ReassignTest, CeilingStopsTheDraw) {
    // A worker at the ceiling is out: with ceiling 2, loads of 2 and 2 leave nobody, while 2 and 1
    // leave B. Ceiling 0 means a derived one, one above the highest load; loads of 5 and 5 give 6,
    // so somebody is always below it.
    const struct Case {
        const char* name;
        int ceiling;       // CADR_PMT
        int loadA, loadB;  // in-process Armador assignments on open orders
        int extraAnyState; // A's waiting ones (count for a derived ceiling only)
        bool drawsSomebody;
    } cases[] = {
        {"tope 2 alcanzado", 2, 2, 2, 0, false},
        {"tope 2 con uno libre", 2, 2, 1, 0, true},
        {"tope derivado siempre sortea", 0, 5, 5, 0, true},
        {"tope 1: solo los libres", 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorkshop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
        db().exec("UPDATE DAT_OPMT SET CADR_PMT = ?", {c.ceiling});
        const int a = AddWorker({.name = "A", .rates = {{1, "10"}}});
        const int b = AddWorker({.name = "B", .rates = {{1, "10"}}});
        load(a, 1, c.loadA);
        load(b, 1, c.loadB);
        load(a, 1, c.extraAnyState, "EE");
        EXPECT_EQ(DrawWorker(db(), 1, 2).has_value(), c.drawsSomebody);
    }
}

TEST_F(ReassignTest, DerivedCeilingCountsEveryStateOnOpenOrdersOnly) {
    const int a = AddWorker({.name = "A", .rates = {{2, "10"}}});
    const int b = AddWorker({.name = "B", .rates = {{2, "10"}}});
    load(a, 2, 1, "PR");
    load(a, 2, 1, "EE");
    load(a, 2, 1, "CE");
    load(b, 2, 6, "PR", "FC"); // an invoiced order counts for nobody
    load(b, 2, 1, "PR", "PR");
    load(a, 1, 9); // another position
    // A has three assignments on open orders, B has one, and the ceiling is the highest plus one:
    // 3 + 1 = 4. Counting B's invoiced orders would give 8. For position 1 A's nine give 10,
    // though he has no rate there. Each position has its own fixed ceiling, so CDDR_PMT leaves
    // position 1 derived.
    EXPECT_EQ(LoadCeiling(db(), 2, TestInstallation::get().mainDatabase()), 4);
    db().exec("UPDATE DAT_OPMT SET CDDR_PMT = 7");
    EXPECT_EQ(LoadCeiling(db(), 2, TestInstallation::get().mainDatabase()), 7);
    EXPECT_EQ(LoadCeiling(db(), 1, TestInstallation::get().mainDatabase()), 10);
}

// Book 1 reads workers and loads of the other book and stores the twin's key
// here; a worker of the other book without a twin here is never drawn.
TEST_F(ReassignTest, BookOneDrawsFromTheMirrorAndStoresTheTwinKey) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
    const QString other = TestInstallation::get().mirrorDatabase();
    // The twins point at each other, so neither can be complete on insert: this row comes first,
    // the other book's row takes its key, and the update then closes the circle.
    const int here = AddWorker({.name = "Ana", .rates = {{1, "15.00"}}});
    const int there =
        AddWorker({.name = "Ana", .rates = {{1, "15.00"}}, .twin = here, .database = other});
    db().exec("UPDATE DAT_AJR SET IDC_DOC = ? WHERE ID_AJR = ?", {there, here});
    AddWorker({.name = "Sin gemelo", .rates = {{1, "10"}}, .database = other});
    // This twin key belongs to no worker of this book. Like "Sin gemelo" he is idle in the other
    // book, so only the twin rule keeps him out of the draw.
    AddWorker({.name = "Gemelo perdido", .rates = {{1, "10"}}, .twin = 99999, .database = other});
    // Busy in this book, idle in the other: the other book's load is what counts.
    const int busyHere = AddWorker({.name = "Ocupado", .rates = {{1, "10"}}});
    load(busyHere, 1, 3);
    EXPECT_EQ(drawn(1, 1), QSet<int>{here});

    const int order = AddOrder({.vehicle = AddVehicle()});
    AddLine(order, 1, 1, {2, 0, 0, 0, 0, 0});
    AddWorkshopUser("ADMIN", {"ADAC_EST", "ADMT_EST", "ADCN_EST"});
    auto p = StartMecanica();
    LoginWithKey(p, "llave-ADMIN");
    TfrmMan_ORD2221* list = p->OrdenesAjusteros1Click();
    ASSERT_TRUE(list->dataset().locate("ID_ORD", order));
    TfrmMan_ORD2222* form = list->cmdActualizarClick();
    QPointer<TfrmMan_DORD2222> dialog = form->cmdAnadirClick();
    data::Dataset& row = *p.data->ORD2_DTA;
    // The dialog edits this same dataset row. Writing a value to it does not stand for a choice in
    // the combo box, so the test calls the change handler itself, and sets the count only after
    // that.
    row.setValue("COD_PSC", 1);
    dialog->cboPosicionChange();
    row.setValue("CNT_ORD", 2);
    dialog->cmdReAsignarClick();
    EXPECT_EQ(row.field("COD_AJR").asInt(), here);
    // Two pieces at Ana's rate of 15.00 give 30.
    EXPECT_EQ(row.field("VAL_ORD").asMoney(), data::Money::fromInteger(30));
    // Position 3: the button does nothing.
    row.setValue("COD_PSC", 3);
    row.setValue("COD_AJR", busyHere);
    dialog->cmdReAsignarClick();
    EXPECT_EQ(row.field("COD_AJR").asInt(), busyHere);
    dialog->close();
    flush();
}

} // namespace

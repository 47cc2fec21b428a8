// The registration of a work order: pay counts and values, the worker dialog's
// checks, the group rule, the position checks, the save with its re-key,
// mirror copy and user log, cancelling, withdrawal and a failed save.

#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "ui/ScriptedDialogs.h"
#include "workshop/ADT_MDORD2222.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/WorkerAssignment.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

class RegistrationTest : public ::testing::Test {
protected:
    // The vehicle is added after ClearWorkshop(), which would otherwise run over it. Tests that
    // open a form need it for the order's reference text.
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        SetEndProgramHandler([] {});
        vehicle = AddVehicle();
    }
    void TearDown() override {
        SetEndProgramHandler({});
        flush();
    }

    // The registration of `order`, opened from the order list.
    TfrmMan_ORD2222* open(Mecanica& p, int order) {
        TfrmMan_ORD2221* list = p->OrdenesAjusteros1Click();
        // Some tests add orders while the program is already running, so the list's own handler
        // runs before the order is looked up. The check is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value.
        list->rgpOrdenesClick();
        EXPECT_TRUE(list->dataset().locate("ID_ORD", order));
        return list->cmdActualizarClick();
    }
    // One assignment through the worker dialog; whether the dialog accepted it.
    bool assign(TfrmMan_ORD2222* form, int position, int worker, bool edit = false) {
        // The form may refuse to open the dialog, for example for a group-2 user on position 1;
        // that counts as not accepted, just like a refusal by the dialog itself. A test that
        // expects a message has to queue it before calling assign().
        QPointer<TfrmMan_DORD2222> dialog =
            edit ? form->cmdModificarClick() : form->cmdAnadirClick();
        if (!dialog)
            return false;
        // The dialog and the test share this dataset row. The values go straight into it and the
        // change handlers are called by hand, position first and worker second, as the choice of a
        // worker follows that of a position.
        data::Dataset& row = *form->mainForm().data().ORD2_DTA;
        row.setValue("COD_PSC", position);
        dialog->cboPosicionChange();
        row.setValue("COD_AJR", worker);
        dialog->cboAjusteroChange();
        dialog->cmdAceptarClick();
        flush();
        // An accepted dialog has closed and gone.
        const bool accepted = dialog.isNull();
        // A refused dialog stays open; it is closed here so that its unfinished row does not stand
        // in the way of the next call.
        if (dialog)
            dialog->close();
        flush();
        return accepted;
    }

    ui::ScriptedDialogs dialogs;
    int vehicle = 0;
};

// Pay counts and values of a working set, straight from the lines: each row
// is the workers of a position with their rates, the pieces, and what each
// gets.
TEST_F(RegistrationTest, CountsAreSharedAndValuesExact) {
    // The pieces of the position are split evenly to two decimals and the first worker takes the
    // rest: 1 piece among 3 gives 0.34, 0.33 and 0.33, which at a rate of 10.00 makes 3.4000,
    // 3.3000 and 3.3000. Old counts and values are replaced, even by zero. Without a rate only the
    // count changes, from 1 to 3, and the value stays 77.7.
    const struct Case {
        const char* name;
        std::vector<double> pieces;     // position 2's pieces, one line each
        std::vector<const char*> rates; // one worker each, "" no rate
        double startCount;              // what the rows held before
        const char* startValue;
        std::vector<double> counts; // after
        std::vector<const char*> values;
    } cases[] = {
        {"dos comparten tres piezas",
         {1, 2},
         {"100.00", "120.00"},
         0,
         "0",
         {1.5, 1.5},
         {"150.0000", "180.0000"}},
        {"una pieza entre tres",
         {1},
         {"10.00", "10.00", "10.00"},
         0,
         "0",
         {0.34, 0.33, 0.33},
         {"3.4000", "3.3000", "3.3000"}},
        // 83.33325 to four places, halves to even.
        {"valores de cuatro decimales", {2.5}, {"33.3333"}, 0, "0", {2.5}, {"83.3332"}},
        {"suma cero limpia", {0}, {"100.00", "50.00"}, 4, "400", {0, 0}, {"0.0000", "0.0000"}},
        {"menos de media pieza cuenta", {0.25}, {"100.00"}, 0, "0", {0.25}, {"25.0000"}},
        {"sin tarifa conserva su valor", {3}, {""}, 1, "77.7", {3}, {"77.7000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorkshop();
        const int order = AddOrder({.vehicle = vehicle});
        for (double p : c.pieces)
            AddLine(order, 1, 1, {0, p, 0, 0, 0, 0});
        // Assignments being edited live in ORD2_DTA beside the stored ones, under a negative key
        // that no order has. The lines are read by the order's key, the rows to recompute by this
        // one, which is why RecomputeAssignments takes both.
        const int workingKey = -777;
        std::vector<int> workers;
        for (const char* rate : c.rates) {
            NewWorker w{.name = QStringLiteral("W%1").arg(workers.size())};
            if (*rate)
                w.rates = {{2, QString::fromLatin1(rate)}};
            workers.push_back(AddWorker(w));
            db().exec(
                "INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC, CNT_ORD, VAL_ORD) VALUES "
                "(?, ?, 2, ?, ?)",
                {workingKey, workers.back(), c.startCount, QString::fromLatin1(c.startValue)});
        }
        // A stored row of the same order is never touched: only the working set is.
        AddAssignment(order, workers.front(), 2);
        RecomputeAssignments(db(), order, workingKey);
        double total = 0;
        for (size_t i = 0; i < workers.size(); ++i) {
            data::Command row(db(), "SELECT CNT_ORD, VAL_ORD FROM ORD2_DTA WHERE COD_ORD = ? AND "
                                    "COD_AJR = ?");
            row.bind(workingKey).bind(workers[i]).exec();
            ASSERT_TRUE(row.next());
            EXPECT_DOUBLE_EQ(row.value(0).toDouble(), c.counts[i]) << i;
            // The value is compared as text, so its four decimals count as well and no rounding to
            // double can hide a difference.
            EXPECT_EQ(row.value(1).toString(), QString::fromLatin1(c.values[i])) << i;
            total += row.value(0).toDouble();
        }
        double pieces = 0;
        for (double p : c.pieces)
            pieces += p;
        // The counts are doubles, and a sum such as 0.34 + 0.33 + 0.33 need not be exactly 1;
        // hence the tolerance. The rule behind it is that splitting neither loses nor invents a
        // piece.
        EXPECT_NEAR(total, pieces, 1e-9) << "the counts add up to the position's pieces";
        // The stored row began with count and value 0. Had the recomputation gone by the order's
        // key, it would now hold a share and this count would be 0.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ? AND CNT_ORD = 0 AND "
                        "VAL_ORD = 0",
                        {order}),
                  1);
    }
}

TEST_F(RegistrationTest, SharedCountSavedThroughTheForm) {
    const int order = AddOrder({.vehicle = vehicle});
    AddLine(order, 1, 2, {0, 1, 0, 0, 0, 0});
    AddLine(order, 2, 1.5, {0, 2, 0, 0, 0, 0});
    AddLine(order, 3, 9, {0, 0, 0, 0, 0, 0}); // not labour: not in the piece total
    const int ana = AddWorker({.name = "Ana", .rates = {{2, "100.00"}}});
    const int luis = AddWorker({.name = "Luis", .rates = {{2, "120.00"}}});
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2222* form = open(p, order);
    ASSERT_TRUE(form);
    // The label adds up the quantities of the labour lines, 2 + 1.5, and leaves out the 9 of the
    // third line. It is not the piece count that is shared: position 2 has 1 + 2 = 3 pieces, so
    // each worker gets 1.5.
    EXPECT_EQ(form->lblTotalPiezas->text(), "3.50");
    EXPECT_EQ(form->txtReferencia->text(),
              QStringLiteral("[%1]-[A123456][Marca A][Modelo 1][Rojo]").arg(order));
    // The check boxes count from 0, so index 1 is position 2. The tick is saved as DDR_ORD, which
    // the last check of this test reads.
    form->chkPosiciones[1]->click();
    ASSERT_TRUE(assign(form, 2, ana));
    ASSERT_TRUE(assign(form, 2, luis));
    form->cmdAceptarClick();
    flush();
    for (const auto& [worker, value] : {std::pair{ana, "150.0000"}, std::pair{luis, "180.0000"}}) {
        data::Command row(db(), "SELECT CNT_ORD, VAL_ORD, EST_ORD FROM ORD2_DTA WHERE COD_ORD = ? "
                                "AND COD_AJR = ? AND COD_PSC = 2");
        row.bind(order).bind(worker).exec();
        ASSERT_TRUE(row.next());
        EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 1.5);
        EXPECT_EQ(row.value(1).toString(), value);
        EXPECT_EQ(row.value(2).toString(), "PR");
    }
    // The query selects the flag itself and not a COUNT, so the 1 means that position 2 is ticked.
    EXPECT_EQ(count("SELECT DDR_ORD FROM DAT_ORD2 WHERE COD_ORD = ?", {order}), 1);
}

// "Calculo Complejo": the form never recomputes such a registration.
TEST_F(RegistrationTest, ComplexCalculationKeepsCountsAndValues) {
    const int order = AddOrder({.vehicle = vehicle});
    AddLine(order, 1, 1, {3, 0, 0, 0, 0, 0});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10.00"}}});
    // CCP_ORD = 1 marks the complex calculation and ADR_ORD = 1 ticks position 1. A recomputation
    // would turn the row below into 3 pieces at 10.00, count 3 and value 30; 7 and 70 fit neither
    // the lines nor the rate, so they survive only if nothing is recomputed.
    db().exec("INSERT INTO DAT_ORD2 (COD_ORD, REF_ORD, CCP_ORD, ADR_ORD) VALUES (?, 'x', 1, 1)",
              {order});
    db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC, CNT_ORD, VAL_ORD) VALUES "
              "(?, ?, 1, 7, 70)",
              {order, ana});
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2222* form = open(p, order);
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ? AND CNT_ORD = 7 AND "
                    "VAL_ORD = 70",
                    {order}),
              1);
}

TEST_F(RegistrationTest, OrderWithoutLinesShowsZeroPieces) {
    const int order = AddOrder({.vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "100.00"}}});
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2222* form = open(p, order);
    EXPECT_EQ(form->lblTotalPiezas->text(), "0.00");
    ASSERT_TRUE(assign(form, 1, ana));
    // Nothing has been saved yet, so the row is found under the form's working key DTA_COD. The
    // worker has a rate, and the value is 0 only because there are no pieces.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ? AND CNT_ORD = 0 AND "
                    "VAL_ORD = 0",
                    {form->DTA_COD}),
              1);
}

// "Cliente:" is the order's owner; the state group reads 'AN' as "Cancelada".
TEST_F(RegistrationTest, HeaderShowsOwnerAndOrderState) {
    const int owner = AddCustomer({.name = "Dueño"});
    const int payer = AddCustomer({.name = "Aseguradora", .taxId = "101"});
    auto p = StartMecanicaAs("ADMIN");
    const struct {
        const char* state;
        int item;
    } cases[] = {{"PR", 0}, {"CE", 1}, {"FC", 2}, {"AN", 3}};
    for (const auto& c : cases) {
        // The paying customer and the owner are different people, so a header that took the name
        // from the wrong one would show "Aseguradora".
        const int order =
            AddOrder({.vehicle = vehicle, .billed = payer, .owner = owner, .state = c.state});
        QPointer<TfrmMan_ORD2222> form = open(p, order);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->txtCliente->text(), "Dueño");
        EXPECT_EQ(form->rgpEstado->itemIndex(), c.item) << c.state;
        // Each registration is cancelled before the next order is opened, so that every round
        // starts without an open form.
        form->cmdCancelarClick();
        flush();
    }
}

TEST_F(RegistrationTest, WorkerDialogRefusesDuplicatesAndEmptyChoices) {
    const int order = AddOrder({.vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10"}, {3, "10"}}});
    const int luis = AddWorker({.name = "Luis", .rates = {{3, "10"}}});
    AddAssignment(order, ana, 3);
    db().exec("INSERT INTO DAT_ORD2 (COD_ORD, REF_ORD, PDR_ORD) VALUES (?, 'x', 1)", {order});
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2222* form = open(p, order);
    // The saved assignment and a pending one are both taken.
    dialogs.expectError("Este Ajustero ya esta registrado con esta Posicion,\r\nen este "
                        "Registro de Orden.");
    EXPECT_FALSE(assign(form, 3, ana));
    ASSERT_TRUE(assign(form, 3, luis));
    dialogs.expectError("Este Ajustero ya esta registrado con esta Posicion,\r\nen este "
                        "Registro de Orden.");
    EXPECT_FALSE(assign(form, 3, luis));
    // The same worker in another position is another assignment.
    EXPECT_TRUE(assign(form, 1, ana));
    // Editing a row without changing worker and position is accepted.
    data::Dataset& rows = *p.data->ORD2_DTA;
    // The edit works on the current row of the dataset, so it has to be Luis's row before assign()
    // is called with edit. The duplicate check must leave out the row being edited, or it would
    // collide with itself.
    ASSERT_TRUE(rows.locate({"COD_AJR", "COD_PSC"}, {luis, 3}));
    EXPECT_TRUE(assign(form, 3, luis, true));
    // Nothing chosen.
    QPointer<TfrmMan_DORD2222> dialog = form->cmdAnadirClick();
    // With nothing chosen the worker is asked for first. Once he is set, the same dialog, still
    // open after the refusal, asks for the position.
    dialogs.expectError("Tiene que especificar el Ajustero");
    dialog->cmdAceptarClick();
    rows.setValue("COD_AJR", ana);
    dialogs.expectError("Tiene que especificar la Posicion");
    dialog->cmdAceptarClick();
    dialog->close();
    flush();
    dialogs.verify();
    // The working set holds a copy of Ana's stored position 3, plus Luis in 3 and Ana in 1. The
    // refused duplicates and the dialog closed without a choice leave no row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ?", {form->DTA_COD}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ?", {order}), 1)
        << "the stored assignments wait for the save";
}

TEST_F(RegistrationTest, OnlyAdministratorsChangeOrRemovePositionsOneAndTwo) {
    const int order = AddOrder({.vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10"}, {2, "10"}, {4, "10"}}});
    auto p = StartMecanicaAs("JEFE", 2);
    TfrmMan_ORD2222* form = open(p, order);
    data::Dataset& rows = *p.data->ORD2_DTA;
    // The check for an empty list comes before the group rule: with no row there is no position to
    // judge, and the message is the general one.
    dialogs.expectError("No hay Ajusteros para MODIFICAR")
        .expectError("No hay Ajusteros para "
                     "REMOVER");
    EXPECT_FALSE(form->cmdModificarClick());
    form->cmdRemoverClick();
    // A group-2 user adds an Armador ...
    ASSERT_TRUE(assign(form, 1, ana));
    // Position 4 lies outside the rule for positions 1 and 2, so the same user can remove this row
    // below while the Armador's row stays.
    ASSERT_TRUE(assign(form, 4, ana));
    // ... but neither changes nor removes it; a Pintor he may.
    ASSERT_TRUE(rows.locate("COD_PSC", 1));
    const QString refusal = "Solo Administrador Puede Modificar los Armadores y Desabolladores";
    dialogs.expectError(refusal).expectError(refusal);
    EXPECT_FALSE(form->cmdModificarClick());
    form->cmdRemoverClick();
    EXPECT_EQ(rows.recordCount(), 2);
    ASSERT_TRUE(rows.locate("COD_PSC", 4));
    form->cmdRemoverClick();
    EXPECT_EQ(rows.recordCount(), 1);
    dialogs.verify();
}

TEST_F(RegistrationTest, MissingPositionsGiveTheirMessagesInOrderAndSaveNothing) {
    const int order = AddOrder({.vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10"}}});
    auto p = StartMecanicaAs("ADMIN");
    QPointer<TfrmMan_ORD2222> form = open(p, order);
    ASSERT_TRUE(assign(form, 1, ana));
    form->chkPosiciones[0]->click();
    form->chkPosiciones[5]->click();
    form->chkPosiciones[3]->click();
    // The boxes were ticked in the order 1, 6, 4, yet the messages follow the positions, 4 before
    // 6. Position 1 gives none because Ana fills it. All the gaps are reported in one attempt, not
    // just the first.
    dialogs.expectInfo("No ha Seleccionado a un Pintor")
        .expectInfo("No ha Seleccionado a un Lavador");
    form->cmdAceptarClick();
    dialogs.verify();
    flush();
    ASSERT_TRUE(form) << "the form stays open";
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD2"), 0);
    // The pending assignment is still in the table under its negative key, since the form stays
    // open; only rows under a real order's key would mean that something was saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD > 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR LIKE 'Registro%'"), 0);
    // Once the positions are filled it saves.
    const int pintor = AddWorker({.name = "Pintor", .rates = {{4, "10"}}});
    const int lavador = AddWorker({.name = "Lavador", .rates = {{6, "10"}}});
    ASSERT_TRUE(assign(form, 4, pintor));
    ASSERT_TRUE(assign(form, 6, lavador));
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ?", {order}), 3);
}

TEST_F(RegistrationTest, NewSaveIsRekeyedMirroredUnderTheTwinAndLogged) {
    const int order = AddOrder({.twin = 55, .vehicle = vehicle});
    const int lone = AddOrder({.vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "25.50"}}});
    const int anaTwin = AddWorker(
        {.name = "Ana", .twin = ana, .database = TestInstallation::get().mirrorDatabase()});
    db().exec("UPDATE DAT_AJR SET IDC_DOC = ? WHERE ID_AJR = ?", {anaTwin, ana});
    AddLine(order, 1, 1, {2, 0, 0, 0, 0, 0});
    auto p = StartMecanicaAs("ADMIN");
    for (int id : {order, lone}) {
        TfrmMan_ORD2222* form = open(p, id);
        // Noted before the save, because the form is gone afterwards and the check below needs the
        // old key to show that no row was left under it.
        const int working = form->DTA_COD;
        EXPECT_LT(working, 0);
        // A ticked position and its worker go together: the tick alone would bring the message
        // about a missing worker, and an order saved without any position is withdrawn.
        form->chkPosiciones[0]->click();
        ASSERT_TRUE(assign(form, 1, ana));
        form->txtComentarios->setPlainText("Urgente");
        form->cmdAceptarClick();
        flush();
        EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ?", {working}), 0);
        EXPECT_EQ(db().scalar("SELECT VAL_ORD FROM ORD2_DTA WHERE COD_ORD = ?", {id}).toString(),
                  id == order ? "51.0000" : "0.0000")
            << "two pieces at 25.50; the order without lines has none";
    }
    const QString reference = QStringLiteral("[%1]-[A123456][Marca A][Modelo 1][Rojo]").arg(order);
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT REF_ORD FROM %1 WHERE COD_ORD = 55").arg(mirror("DAT_ORD2")))
            .toString(),
        reference);
    // The comments travel with the copy, not just the reference. The copy is looked up under 55,
    // the order's key in the other database.
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT CMT_ORD FROM %1 WHERE COD_ORD = 55").arg(mirror("DAT_ORD2")))
            .toString(),
        "Urgente");
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT COD_AJR FROM %1 WHERE COD_ORD = 55").arg(mirror("ORD2_DTA")))
            .toInt(),
        anaTwin)
        << "the worker as the twin worker";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("ORD2_DTA"))), 1)
        << "the order without a twin copies nothing, not even under key 0";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_ORD2"))), 1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
              {QStringLiteral("Registro de la Orden, con la Referencia: %1.").arg(reference)}),
        1);

    // Edited: the log says so, and a state the workers' program set meanwhile stays.
    TfrmMan_ORD2222* form = open(p, order);
    // Changed after the form has taken its copy, whose state is still PR. The save has to keep the
    // state of the stored row; writing back the whole working set would undo this EE.
    db().exec("UPDATE ORD2_DTA SET EST_ORD = 'EE' WHERE COD_ORD = ?", {order});
    const int luis = AddWorker({.name = "Luis", .rates = {{1, "30"}}});
    ASSERT_TRUE(assign(form, 1, luis));
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(
        db().scalar("SELECT EST_ORD FROM ORD2_DTA WHERE COD_ORD = ? AND COD_AJR = ?", {order, ana})
            .toString(),
        "EE");
    EXPECT_EQ(
        db().scalar("SELECT EST_ORD FROM ORD2_DTA WHERE COD_ORD = ? AND COD_AJR = ?", {order, luis})
            .toString(),
        "PR");
    // An order that already has a registration is logged with this other text. The first save
    // wrote "Registro de la Orden", so the form must know before writing whether it is new.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                    {QStringLiteral("Modificacion del Registro de la Orden, con la Referencia: "
                                    "%1.")
                         .arg(reference)}),
              1);
    // Luis has no twin worker, yet his assignment is copied as well: a missing worker twin does
    // not stop the copy, whereas a missing order twin does.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_ORD = 55").arg(mirror("ORD2_DTA"))),
        2);
}

TEST_F(RegistrationTest, CancelLeavesTheStoredRegistrationAsItWas) {
    const int order = AddOrder({.twin = 55, .vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10"}, {3, "10"}}});
    auto p = StartMecanicaAs("ADMIN");
    // A new one cancelled: no registration, no pending assignment.
    TfrmMan_ORD2222* form = open(p, order);
    ASSERT_TRUE(assign(form, 3, ana));
    form->cmdCancelarClick();
    flush();
    // Both counts run over the whole tables, so they also catch working rows that a cancelled form
    // left under its negative key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA"), 0);

    form = open(p, order);
    form->chkPosiciones[2]->click();
    ASSERT_TRUE(assign(form, 3, ana));
    form->cmdAceptarClick();
    flush();
    const QStringList tables{"DAT_ORD2", "ORD2_DTA"};
    // Takes whole rows of both tables in both databases plus the user log, each in a fixed order,
    // so that a single changed column or one extra log entry makes the texts differ.
    auto everything = [&] {
        QString all;
        for (const QString& t : tables)
            all += WholeRows(t, "COD_ORD") + WholeRows(mirror(t), "COD_ORD");
        return all + WholeRows("USR_BTR", "FCH_BTR, HRA_BTR, ACC_BTR");
    };
    const QString before = everything();
    // An edited one: every assignment removed, comments changed, then cancelled.
    form = open(p, order);
    // Empties only the working set. The cancel must judge by the stored assignment, which still
    // exists; judging by the empty working set, it would withdraw the registration.
    form->cmdRemoverClick();
    form->txtComentarios->setPlainText("otra cosa");
    EXPECT_EQ(p.data->ORD2_DTA->recordCount(), 0);
    form->cmdCancelarClick();
    flush();
    EXPECT_EQ(everything(), before) << "nothing withdrawn, nothing changed";
}

TEST_F(RegistrationTest, WithdrawalWhenNothingIsRelated) {
    const int order = AddOrder({.twin = 55, .vehicle = vehicle});
    const QString reference = QStringLiteral("[%1]-[A123456][Marca A][Modelo 1][Rojo]").arg(order);
    const QString withdrawn = "Esta Orden a sido retirada del Resgistro en este Sistema,\r\npor "
                              "no tener datos relacionados.";
    auto p = StartMecanicaAs("ADMIN");
    // Saved without any position: withdrawn right after its save, copy and all.
    TfrmMan_ORD2222* form = open(p, order);
    // Queued before the save because the message appears inside it. The save itself goes through
    // first, and the withdrawal then removes the new registration and its copy and writes its own
    // log entry.
    dialogs.expectInfo(withdrawn);
    form->cmdAceptarClick();
    flush();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD2"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_ORD2"))), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                    {QStringLiteral("Retiro del Registro de la Orden, con la Referencia: %1.")
                         .arg(reference)}),
              1);

    // A stored one whose assignments were taken away elsewhere, mirror copy included.
    db().exec("INSERT INTO DAT_ORD2 (COD_ORD, REF_ORD) VALUES (?, ?)", {order, reference});
    db().exec(
        QStringLiteral("INSERT INTO %1 (COD_ORD, REF_ORD) VALUES (55, ?)").arg(mirror("DAT_ORD2")),
        {reference});
    // The assignment exists only in the other database. It shows that a withdrawal clears the
    // twin's assignments too and not just its registration row.
    AddAssignment(55, 9, 1, "PR", TestInstallation::get().mirrorDatabase());
    // With a worker payment it stays.
    db().exec("INSERT INTO PGS_DTA (COD_PGS, COD_ORD) VALUES (1, ?)", {order});
    form = open(p, order);
    form->cmdCancelarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD2"), 1);
    db().exec("DELETE FROM PGS_DTA");
    form = open(p, order);
    dialogs.expectInfo(withdrawn);
    form->cmdCancelarClick();
    flush();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ORD2"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_ORD2"))), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("ORD2_DTA"))), 0);
    // One entry for the order saved without positions and one for the stored registration. The
    // cancel with the payment in place must not have added a third.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR LIKE 'Retiro%'"), 2);
}

// A save that fails in its mirror copy writes nothing in either database;
// the form keeps its work and saves once the fault is gone.
TEST_F(RegistrationTest, FailedSaveChangesNoDatabase) {
    const int order = AddOrder({.twin = 55, .vehicle = vehicle});
    const int ana = AddWorker({.name = "Ana", .rates = {{1, "10"}}});
    AddLine(order, 1, 1, {1, 0, 0, 0, 0, 0});
    auto p = StartMecanicaAs("ADMIN");
    auto admin = TestInstallation::get().adminConnection();
    const QString trigger = mirror("prueba_falla");
    // The trigger makes each insert into the other database's ORD2_DTA fail with the error MySQL
    // gives for a duplicate key. This database accepts its own part of the save, so only a common
    // rollback can leave both as they were.
    admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SIGNAL "
                               "SQLSTATE '23000' SET MESSAGE_TEXT = 'Falla de prueba', "
                               "MYSQL_ERRNO = 1062")
                    .arg(trigger, mirror("ORD2_DTA")));
    auto everything = [&] {
        QString all;
        // Working rows have negative keys and are left out, since the open form may keep them
        // through the failure. The condition is simply added to the table name that WholeRows puts
        // into its query.
        for (const QString& t : {QStringLiteral("DAT_ORD2"), QStringLiteral("ORD2_DTA")})
            all +=
                WholeRows(t + " WHERE COD_ORD >= 0", "COD_ORD") + WholeRows(mirror(t), "COD_ORD");
        return all + WholeRows("USR_BTR", "ACC_BTR");
    };
    QPointer<TfrmMan_ORD2222> form = open(p, order);
    form->chkPosiciones[0]->click();
    ASSERT_TRUE(assign(form, 1, ana));
    // Taken after the assignment and just before the save, so any difference later can come only
    // from the failed save.
    const QString before = everything();
    EXPECT_THROW(form->cmdAceptarClick(), data::DataError);
    EXPECT_EQ(everything(), before);
    flush();
    ASSERT_TRUE(form) << "the form keeps its work";
    admin->exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    // The same form saves again without any new entry, which works only if the failure left its
    // working set and its ticked position in place. One row in each database then shows that
    // nothing of the first attempt was written twice.
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE COD_ORD = ?", {order}), 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_ORD = 55").arg(mirror("ORD2_DTA"))),
        1);
}

} // namespace

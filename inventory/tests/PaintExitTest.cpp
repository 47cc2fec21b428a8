// Paint exits as a user makes them: the order's painters, paints typed by
// code or bar code or weighed, a formula shown times the ounces, the save
// through the exits' one save, the new exit that may become a new formula,
// the list and the rights asked at the action.

#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPSPT22.h"
#include "inventory/INV_MSPT21.h"
#include "inventory/INV_MSPT22.h"
#include "inventory/INV_MSPT24.h"
#include "inventory/tests/InventoryProgram.h"
#include "platform/serial/tests/FakeScale.h"
#include "serial/ScaleRequest.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Reads and writes the main database directly; mirror tables are reached over the same connection
// through MirrorTable().
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Gives the first value of a query. Without a row, toInt() on the result gives 0, which lets
// checks compare with 0 directly.
QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

// Delivers the pending DeferredDelete events, since no event loop runs here. Without it a closed
// line dialog could still be a child of the main window, and the next findChild might return it
// instead of the new one.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Taken once, so all rows that a run inserts carry the same date.
const QDate Day = QDate::currentDate();

// Prepares articles, a vehicle and workers, then starts the program as administrator. The helpers
// follow a user's path: order() makes the order, newExit() opens the form on it, typeLine() adds
// paints through the line dialog and save() accepts the exit. Checks read the form's datasets
// first and the tables after the save.
class PaintExitTest : public ::testing::Test {
protected:
    // The articles and their twins must exist before a save, since the exit is copied to the
    // mirror along with its moves. All rows are in place before the program starts.
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_SPT", "SPT_DTA", "ATR_EXT", "DAT_FPT",
                                             "FPT_DTA", "DAT_VHC", "DAT_ORD", "ORD2_DTA", "DAT_AJR",
                                             "USR_BTR", "DAT_TWS", "SPT_FPT"});
        // The two databases get different CON_PMT values, 1 here and 2 in the mirror, so a move
        // copied to the mirror can be told by its COD_CON of 2.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Two paints (one with a bar code) and a material, each with its twin.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_BARRA, PRU2_ATR) "
                  "VALUES (5, 'BLA', 'Blanco Perla', 4, '7501', 10), (6, 'NEG', 'Negro Mate', 4, "
                  "'', 20), (7, 'MAS', 'Masilla', 3, '7502', 5)");
        for (int article : {5, 6, 7})
            AddTwin("DAT_ATR", "ID_ATR", article);
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC, CLR_VHC, CCLR_VHC) VALUES (3, "
                  "'A123456', 'Rojo', 'R-77')");
        // All three workers are enabled. Which of them counts as a painter is decided by the
        // position that order() gives them, not by this table.
        db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR, HAB_AJR) VALUES (1, 'Juan Pintor', 1), "
                  "(2, 'Pedro Pintor', 1), (3, 'Luis Armador', 1)");
        p = StartInventoryAsAdmin();
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
    }

    // An open order of side `side` for the vehicle, with `painters` at
    // position 4 and an armador at position 1.
    static int order(const char* side, std::vector<int> painters) {
        db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_VHC, EST_ORD, EST_AUD) VALUES (?, 3, 'PR', ?)",
                  {Day, QString::fromLatin1(side)});
        // The highest key is the order just inserted, as nothing else adds orders in between.
        const int id = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        // Worker 3 is on every order at position 1. He must stay out of the painters, so an order
        // with one painter still has two workers in all.
        db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC) VALUES (?, 3, 1)", {id});
        for (int painter : painters)
            db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC) VALUES (?, ?, 4)",
                      {id, painter});
        return id;
    }

    // Passing 0 opens the exit without an order; any other number is taken as if the user had
    // chosen that order.
    TfrmMan_SPT22* newExit(int forOrder) {
        TfrmMan_SPT22* form = p->SalidasPinturas1Click();
        EXPECT_NE(form, nullptr);
        if (form && forOrder)
            form->takeOrder(forOrder);
        return form;
    }
    // A line of `quantity` of the paint typed as `code`.
    void typeLine(TfrmMan_SPT22* form, const char* code, double quantity) {
        // Follows the user's steps: open the dialog, search the code, give the quantity, accept.
        // Accepting posts the line but leaves the dialog open on a fresh one, so it has to be
        // closed, and settle() destroys it before the next call looks for a dialog.
        form->cmdAnadirClick();
        TfrmMan_PSPT22* dialog = lineDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->txtCodigo->setText(QString::fromLatin1(code));
        dialog->cmdBuscarClick();
        dialog->lines().setValue("CNT_ATR", quantity);
        dialog->cmdAceptarClick();
        dialog->close();
        settle();
    }
    // Saves `form`, answering the formula question with `formula` when asked.
    static void save(TfrmMan_SPT22* form, std::optional<bool> formula) {
        // The answer is scripted before the click because the question comes up during the save.
        // With no value passed, no question is expected, as when an existing exit is edited.
        ui::ScriptedDialogs dialogs;
        if (formula)
            dialogs.expectConfirm("Desea guardar la formula para esta Salida?", *formula);
        form->cmdAceptarClick();
        settle();
    }
    // Exits get rising keys, so this is the one saved last; it gives 0 when the table is empty.
    static int lastExit() { return value("SELECT MAX(ID_SPT) FROM DAT_SPT").toInt(); }

    // The line dialog open now (it sits beside its form in the MDI area).
    TfrmMan_PSPT22* lineDialog() const { return p->findChild<TfrmMan_PSPT22*>(); }

    InventoryProgram p;
};

TEST_F(PaintExitTest, TheOrdersOnlyPainterTakesThePaint) {
    // The worker is filled in when the order has exactly one painter. With two the program does
    // not choose, and with none there is nobody to choose; both leave 0 and the save is refused.
    struct Case {
        const char* name;
        std::vector<int> painters;
        int worker; // 0: none chosen, the save refused
    };
    const Case cases[] = {{"one painter", {1}, 1}, {"two painters", {1, 2}, 0}, {"none", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int o = order("B", c.painters);
        TfrmMan_SPT22* form = newExit(o);
        ASSERT_NE(form, nullptr);
        // Counts painters only: worker 3, who is on each order at another position, would make
        // every figure one too high.
        EXPECT_EQ(form->workers().recordCount(), int(c.painters.size()));
        EXPECT_EQ(form->dataset().value("COD_AJR").toInt(), c.worker);
        EXPECT_EQ(form->txtColor->text(), "Rojo");
        EXPECT_EQ(form->txtCodigoColor->text(), "R-77");
        typeLine(form, "BLA", 2);
        if (c.worker) {
            save(form, false);
            // Reads as exit type 2, worker 1 and position 0: the painter's position 4 on the order
            // is not carried over to the exit.
            EXPECT_EQ(value("SELECT CONCAT(COD_TIP, '/', COD_AJR, '/', COD_PSC) FROM DAT_SPT "
                            "WHERE ID_SPT = ?",
                            {lastExit()})
                          .toString(),
                      "2/1/0");
        } else {
            {
                // The script lives in its own block, so it covers the refused save and is gone
                // before the form closes.
                ui::ScriptedDialogs dialogs;
                dialogs.expectError("Faltan Campos por Completar");
                form->cmdAceptarClick();
            }
            form->close();
            settle();
            EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_SPT WHERE COD_ORD = ?", {o}).toInt(), 0);
        }
    }
}

TEST_F(PaintExitTest, TheWorkerListOpensWithTheEnabledWorkersAndTheExitsOwn) {
    db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR, HAB_AJR) VALUES (9, 'Ana Retirada', 0)");
    // Walks the dataset, which leaves its cursor at the end. The keys are sorted as text, so the
    // comparison does not depend on the order in which the list shows the workers.
    auto listed = [](TfrmMan_SPT22* form) {
        QStringList ids;
        for (form->workers().first(); !form->workers().eof(); form->workers().next())
            ids << form->workers().value("ID_AJR").toString();
        ids.sort();
        return ids.join(',');
    };
    // A new exit: every enabled worker, until an order narrows the list to its painters.
    TfrmMan_SPT22* form = newExit(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(listed(form), "1,2,3");
    // Worker 2 is this order's painter, so the list shrinks from three workers to one.
    const int o = order("B", {2});
    form->takeOrder(o);
    EXPECT_EQ(listed(form), "2");
    form->close();
    settle();
    // An edited exit whose worker is no longer enabled still shows that worker.
    db().exec("INSERT INTO DAT_SPT (FCH_SPT, COD_TIP, COD_ORD, COD_AJR, TOT_SPT) VALUES (?, 2, ?, "
              "9, 0)",
              {Day, o});
    TfrmMan_SPT21* list = p->SalidasPinturas2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_SPT", lastExit()));
    // The list for an edited exit is the enabled workers plus the exit's own, here 9. Without him
    // the box could not show the name of the worker already stored.
    TfrmMan_SPT22* edited = list->cmdEditarClick();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(listed(edited), "1,2,3,9");
    EXPECT_EQ(edited->cbxAjustero->currentText(), "Ana Retirada");
    EXPECT_EQ(edited->txtColor->text(), "Rojo");
    edited->close();
    list->close();
    settle();
}

TEST_F(PaintExitTest, SavedThroughTheExitsSave) {
    const int a = order("A", {1});
    TfrmMan_SPT22* form = newExit(a);
    ASSERT_NE(form, nullptr);
    typeLine(form, "BLA", 3);
    typeLine(form, "NEG", 1.5);
    // The weight adds up the quantities, 3 + 1.5. The total further down is money: 3 at 10 plus
    // 1.5 at 20 makes 60.
    EXPECT_EQ(form->txtTotalPeso->text(), "4.5000");
    save(form, false);
    const int id = lastExit();
    EXPECT_EQ(value("SELECT TOT_SPT FROM DAT_SPT WHERE ID_SPT = ?", {id}).toString(), "60.0000");
    const int twin = value("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?", {id}).toInt();
    EXPECT_GT(twin, 0);
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_ATR, '/', CNT_EXT) ORDER BY COD_ATR) FROM "
                    "ATR_EXT WHERE COD_TIP = 2 AND COD_DOC = ?",
                    {id})
                  .toString(),
              "5/3,6/1.5");
    // The mirror's moves hang on the twin's key, not on the main exit's, and carry the mirror's
    // own COD_CON.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 2 AND COD_DOC = ? "
                                   "AND COD_CON = 2")
                        .arg(MirrorTable("ATR_EXT")),
                    {twin})
                  .toInt(),
              2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FPT").toInt(), 0);
}

TEST_F(PaintExitTest, LineDialogTakesPaintsByCodeOrBarCode) {
    TfrmMan_SPT22* form = newExit(order("B", {1}));
    ASSERT_NE(form, nullptr);
    form->cmdAnadirClick();
    TfrmMan_PSPT22* dialog = lineDialog();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        int article; // 0: not found
    };
    // Article 5 is found both by code and by bar code. Article 7 exists with both, but it is a
    // material and not a paint, so neither finds it.
    const Case cases[] = {{"BLA", 5}, {"7501", 5}, {"NEG", 6}, {"MAS", 0}, {"7502", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before each search; otherwise a failed one could show the article of the case
        // before.
        dialog->lines().setValue("COD_ATR", 0);
        ui::ScriptedDialogs dialogs;
        if (!c.article)
            dialogs.expectError("No se encontro el Producto");
        dialog->txtCodigo->setText(QString::fromLatin1(c.typed));
        dialog->cmdBuscarClick();
        EXPECT_EQ(dialog->lines().value("COD_ATR").toInt(), c.article);
    }
    // The cost is the article's average cost; the value follows the quantity.
    dialog->txtCodigo->setText("NEG");
    dialog->cmdBuscarClick();
    dialog->lines().setValue("CNT_ATR", 2.5);
    // Runs the product box's handler once the quantity is set, so the value is worked out again:
    // 2.5 at a cost of 20 gives 50.
    dialog->cbxProductoClick();
    EXPECT_EQ(dialog->lines().field("VAL_SPT").asMoney(), data::Money::fromInteger(50));
    EXPECT_TRUE(dialog->cmdPedirPeso->isEnabled());
    // One click of the button posts one line and leaves a fresh one unchecked;
    // a click on the fresh one gives one message.
    {
        ui::ScriptedDialogs dialogs;
        dialog->cmdAceptar->click();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        // The posted line has been followed by a new empty one, which is in Insert state. It has
        // not been checked yet, so no message has appeared at this point.
        EXPECT_EQ(dialog->lines().state(), data::DatasetState::Insert);
        dialogs.expectError("Tiene que especificar el Producto");
        dialog->cmdAceptar->click();
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().size(), 1);
    }
    // Closing with no port ever opened says nothing.
    ui::ScriptedDialogs none;
    dialog->close();
    settle();
    // The empty line left open in the dialog is dropped when it closes; the posted one remains.
    EXPECT_EQ(form->lineCount(), 1);
    form->close();
    settle();
}

TEST_F(PaintExitTest, ComponentModeWeighsWhatTheScaleSends) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    // The program started by SetUp is stopped first, so that the scale settings are in place when
    // the next one starts.
    p.stop();
    InstallScaleOn(scale.port());
    OnScaleSettings("UPDATE DAT_LPM SET COD_BLZ = 1");
    p = InventoryProgram::start({QStringLiteral("INVENTARIO")});
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_SPT22* form = newExit(order("B", {1}));
    ASSERT_NE(form, nullptr);
    form->cmdAnadirClick();
    TfrmMan_PSPT22* dialog = lineDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->txtCodigo->setText("BLA");
    dialog->cmdBuscarClick();
    dialog->cmdPedirPesoClick();
    // The button stays disabled while a weight is awaited, which keeps a second request from
    // starting.
    EXPECT_FALSE(dialog->cmdPedirPeso->isEnabled());
    // Nothing is asked: the scale sends by itself.
    scale.send("ST,GS\r\n+   12.50 lb\r\n");
    // The reading arrives through the port, so the test has to wait for it. Of the two lines sent,
    // the first holds no figure and the second gives 12.50.
    ASSERT_TRUE(WaitFor([&] { return !dialog->scale->isWaiting(); }));
    EXPECT_TRUE(scale.requests().isEmpty());
    // The weight lands in both quantity fields of the line.
    EXPECT_DOUBLE_EQ(dialog->lines().value("CNT2_ATR").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(dialog->lines().value("CNT_ATR").toDouble(), 12.5);
    EXPECT_TRUE(dialog->cmdPedirPeso->isEnabled());
    dialog->close();
    settle();
    form->close();
    settle();
}

TEST_F(PaintExitTest, FormulaShownTimesTheOunces) {
    // A saved formula of 31.922 parts in three lines, two of one paint.
    db().exec("INSERT INTO DAT_FPT (ID_FPT, IDN_FPT, NOM_FPT, COD_VHC, TOT_FPT) VALUES (9, "
              "'ROJO1', 'Rojo Carmesi', 3, 31.922)");
    db().exec("INSERT INTO FPT_DTA (COD_FPT, COD_ATR, CNT_ATR) VALUES (9, 5, 7.9805), (9, 6, "
              "20), (9, 6, 3.9415)");
    TfrmMan_SPT22* form = newExit(order("B", {1}));
    ASSERT_NE(form, nullptr);
    TfrmMan_SPT24* chooser = form->cmdCargarFormulasClick();
    // The exit's plate finds the one formula of the vehicle.
    EXPECT_EQ(chooser->SPT_FPT().value("COD_FPT").toInt(), 9);
    struct Case {
        int view; // 0 Resumen, 1 Detallado
        int rows;
    };
    // The summary joins the two lines of paint 6, giving 2 rows, and the detail keeps all 3. The
    // total is the same in both views: 31.922 times 2 ounces is 63.844.
    for (const Case c : {Case{0, 2}, Case{1, 3}}) {
        SCOPED_TRACE(c.view);
        chooser->SPT_FPT().setValue("CNT_ATR", 2.0);
        chooser->rgpVista->setItemIndex(c.view);
        chooser->refresh();
        EXPECT_EQ(chooser->view().recordCount(), c.rows);
        double total = 0;
        for (chooser->view().first(); !chooser->view().eof(); chooser->view().next())
            total += chooser->view().value("CNT_ATR").toDouble();
        // The parts are added as doubles, so the sum is compared with a small tolerance.
        EXPECT_NEAR(total, 63.844, 1e-9);
    }
    chooser->cmdSeleccionarClick();
    settle();
    // The exit's grid shows the formula line by line, with the two lines of paint 6 apart.
    EXPECT_EQ(form->grdFormula->model()->rowCount(), 3);
    EXPECT_EQ(form->txtOnzas->text(), "2");
    // The formula only guides: no line came from it.
    EXPECT_EQ(form->lineCount(), 0);
    // Nothing was kept of the chooser's buffer.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SPT_FPT").toInt(), 0);
    form->close();
    settle();
}

TEST_F(PaintExitTest, ANewExitMayBecomeANewFormula) {
    struct Case {
        const char* name;
        bool answer;
        bool formulaBeingEdited;
    };
    // The third case has another formula open in its edit form, to show that creating one from the
    // exit leaves that form's record and lines alone.
    const Case cases[] = {{"declined", false, false},
                          {"accepted", true, false},
                          {"accepted while another is edited", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied on each pass, because the check on the created formula selects it by the name
        // "Nueva", and the formula of an earlier pass would be counted with it.
        TestInstallation::get().clearTables({"DAT_FPT", "FPT_DTA"});
        db().exec("INSERT INTO DAT_FPT (ID_FPT, IDN_FPT, NOM_FPT, TOT_FPT) VALUES (9, 'OLD', "
                  "'Vieja', 31.922)");
        db().exec("INSERT INTO FPT_DTA (COD_FPT, COD_ATR, CNT_ATR) VALUES (9, 6, 31.922)");
        TfrmMan_FPT2* edited = nullptr;
        if (c.formulaBeingEdited) {
            TfrmMan_FPT* formulas = p->Formulas1Click();
            formulas->dataset().requery();
            ASSERT_TRUE(formulas->dataset().locate("ID_FPT", 9));
            edited = formulas->cmdEditarClick();
            ASSERT_NE(edited, nullptr);
        }
        TfrmMan_SPT22* form = newExit(order("B", {1}));
        ASSERT_NE(form, nullptr);
        typeLine(form, "BLA", 3);
        typeLine(form, "NEG", 1);
        save(form, c.answer);
        const int exit = lastExit();
        QList<TfrmMan_FPT2*> open;
        // The form opened by the test itself is skipped, so what remains is what the save has
        // opened.
        for (auto* f : p->findChildren<TfrmMan_FPT2*>())
            if (f != edited)
                open << f;
        if (!c.answer) {
            EXPECT_TRUE(open.isEmpty());
        } else {
            ASSERT_EQ(open.size(), 1);
            TfrmMan_FPT2* created = open.front();
            // Saying yes does not store the formula yet: the form opens on a new record already
            // holding the vehicle and the two paints, and the user still has to name and accept
            // it.
            EXPECT_EQ(created->dataset().state(), data::DatasetState::Insert);
            EXPECT_EQ(created->dataset().value("COD_VHC").toInt(), 3);
            EXPECT_EQ(created->lines().recordCount(), 2);
            created->dataset().setValue("IDN_FPT", QStringLiteral("NEW") + QString::number(exit));
            created->dataset().setValue("NOM_FPT", "Nueva");
            created->cmdAceptarClick();
            settle();
            // The quantities become parts of 31.922. The exit has 3 + 1 = 4, so paint 5 gets 3/4
            // of it, 23.9415, and paint 6 gets 1/4, 7.9805.
            EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_ATR, '/', ROUND(CNT_ATR, 4)) ORDER "
                            "BY COD_ATR) FROM FPT_DTA JOIN DAT_FPT ON ID_FPT = COD_FPT WHERE "
                            "NOM_FPT = 'Nueva'")
                          .toString(),
                      "5/23.9415,6/7.9805");
        }
        // The formula being edited keeps its own line, and nothing else.
        EXPECT_EQ(value("SELECT GROUP_CONCAT(COD_ATR) FROM FPT_DTA WHERE COD_FPT = 9").toString(),
                  "6");
        // The open form must still hold its single line; the new formula's two lines must not have
        // slipped into it.
        if (edited) {
            EXPECT_EQ(edited->lines().recordCount(), 1);
            edited->close();
            settle();
        }
        // Editing the exit never asks.
        TfrmMan_SPT21* list = p->SalidasPinturas2Click();
        ASSERT_NE(list, nullptr);
        list->dataset().requery();
        ASSERT_TRUE(list->dataset().locate("ID_SPT", exit));
        TfrmMan_SPT22* again = list->cmdEditarClick();
        ASSERT_NE(again, nullptr);
        // The same exit is saved a second time, now from the list, and no question is scripted for
        // it.
        save(again, std::nullopt);
        list->close();
        settle();
    }
}

TEST_F(PaintExitTest, RightsAreAskedAtTheAction) {
    ClearUsers();
    const int user =
        AddUser({.login = "PINTOR",
                 .rights = {"INAC_EST", "INGR_EST", "INMT_EST", "INSL_EST", "MAPT_EST"}});
    // The program is started anew because SetUp logged in the administrator, and the rights have
    // to be those of this user.
    p.stop();
    p = StartInventory();
    p.login("PINTOR", UserPassword);
    const int o = order("B", {1});
    TfrmMan_SPT22* form = newExit(o);
    typeLine(form, "BLA", 1);
    save(form, false);
    TfrmMan_SPT21* list = p->SalidasPinturas2Click();
    ASSERT_NE(list, nullptr);
    // The rights go while the windows are open.
    db().exec("UPDATE DAT_USR SET MAPT_EST = 0 WHERE ID_USR = ?", {user});
    // The right was taken away in the table after the list had opened, with no new login, so a
    // refusal here means that it is read again at the action. The count below shows that the
    // delete was refused as well.
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_SPT").toInt(), 1);
    list->close();
    settle();
    EXPECT_EQ(p->SalidasPinturas1Click(), nullptr);
    EXPECT_EQ(p->SalidasPinturas2Click(), nullptr);
    // Now the other right is missing. A new exit needs both MAPT_EST and INSL_EST, so having the
    // first back is not enough.
    db().exec("UPDATE DAT_USR SET MAPT_EST = 1, INSL_EST = 0 WHERE ID_USR = ?", {user});
    EXPECT_EQ(p->SalidasPinturas1Click(), nullptr);
    // With both back the exit opens again.
    db().exec("UPDATE DAT_USR SET INSL_EST = 1 WHERE ID_USR = ?", {user});
    TfrmMan_SPT22* next = p->SalidasPinturas1Click();
    ASSERT_NE(next, nullptr);
    next->close();
    settle();
}

} // namespace

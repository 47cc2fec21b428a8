// The material exit as a user drives it: order by plate, workers by
// position, lines through the product dialog (cost, scale), the save and its
// refusals, the list's delete; the returns of its lines; and the rights
// checked again when each action runs.

#include "inventory/INV_BEPT2.h"
#include "inventory/INV_MRSPT2.h"
#include "inventory/INV_MSPT.h"
#include "inventory/INV_MSPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "platform/serial/tests/FakeScale.h"
#include "services/stock/DocumentStock.h"
#include "testing/DeadlockSweep.h"
#include "testing/Fixtures.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

// The fixtures and checks read and write through the installation's connection; the deadlock sweep
// is handed the program's own, p->connection(), because that is where the save under test runs.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Each name is a column of DAT_USR. RightsCheckedWhenTheActionRuns switches MAMT_EST and INSL_EST
// off one after the other, so both have to be granted here for the other tests to open the exit
// windows.
const QStringList MaterialRights{"INAC_EST", "INGR_EST", "INSL_EST", "MAMT_EST", "INMT_EST"};

// Article 5 "Masilla" (cost 2.50, twin 50, unit "Galon"), article 6 "Lija"
// (weighed, no unit); order 31 of plate "A123456" (side A, open) with its
// "Armador" 4 and "Pintor" 7; closed orders 41 and 42 of plates "B222" and "B223".
class ExitFormTest : public ::testing::Test {
protected:
    // Some tests call this again by hand after TearDown to start over within one test, so it has
    // to build the whole state from cleared tables and may not rely on anything left by an earlier
    // round.
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_UND", "DAT_SPT", "SPT_DTA", "ATR_EXT",
                                             "DAT_ORD", "ORD2_DTA", "DAT_VHC", "DAT_AJR",
                                             "USR_BTR"});
        ClearUsers();
        // These two numbers show up as the first part of what moves() returns: an exit of this
        // database files its moves under 1 here, and under 2 in the mirror as long as it has a
        // twin there.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        db().exec("INSERT INTO DAT_UND (ID_UND, NOM_UND) VALUES (3, 'Galon')");
        // IDC_DOC holds the twin's key, 50 for Masilla and 0 for Lija, which is why Lija's moves
        // appear in the mirror under article 0. Article 8 has COD_CSA 2, which keeps it out of the
        // product dialog and its search. Lija has VEX_ATR 0 and no opening stock, and its exits
        // are still expected to save.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA, PRU2_ATR, "
                  "COD_UND2, PPS_ATR, VEX_ATR) VALUES (5, 50, 'MAS', 'Masilla', 3, 2.5, 3, 0, 1), "
                  "(6, 0, 'LIJ', 'Lija', 3, 1, 0, 1, 0), (8, 0, 'SRV', 'Servicio', 2, 0, 0, 0, 0)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) "
                                 "VALUES (50, 5, 'MAS', 'Masilla', 3)")
                      .arg(MirrorTable("DAT_ATR")));
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC) VALUES (1, 'A123456'), (2, 'B222'), "
                  "(3, 'B223')");
        // EST_AUD 'A' on order 31 is what gives its exits a twin in the mirror;
        // ATwinGoesWhenItsOrderLeavesSideA changes it to 'B'. The two closed orders have plates
        // that both match "B22", so a search by that text finds more than one.
        db().exec("INSERT INTO DAT_ORD (ID_ORD, COD_VHC, EST_ORD, EST_AUD) VALUES (31, 1, 'PR', "
                  "'A'), (41, 2, 'CE', 'B'), (42, 3, 'CE', 'B')");
        db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR) VALUES (4, 'Juan'), (7, 'Pedro')");
        // COD_PSC is one more than the index of the position button: cmdPosicionClick(0) finds
        // worker 4 at position 1 and cmdPosicionClick(3) finds worker 7 at position 4. Positions 2
        // and 3 are left empty on purpose for the test of a position with nobody in it.
        db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC) VALUES (31, 4, 1), (31, 7, 4)");
        stock(100);
        AddUser({.login = "MATE", .group = 3, .rights = MaterialRights});
        // The rows and the user have to exist before the program starts and logs in. Forms taken
        // from p belong to this run of the program, so pointers to them may not be kept across a
        // stop.
        p = StartInventory();
        p.login("MATE", UserPassword);
        ASSERT_TRUE(p->sessionOpen());
    }
    void TearDown() override { p.stop(); }

    // The program again, with the scale on `scale`'s port.
    void restartWithScale(const FakeScale& scale) {
        // The scale's port is installed between stopping the program and starting it again, so the
        // new run finds it from the start. The table rows of SetUp stay; the login and any open
        // form do not, so call this before opening a form.
        p.stop();
        InstallScaleOn(scale.port());
        p = InventoryProgram::start({QStringLiteral("INVENTARIO")});
        p.login("MATE", UserPassword);
    }

    // Replaces the opening stock of Masilla instead of adding to it: the move with key 900 is
    // deleted and written again, so stock(3) after SetUp's stock(100) leaves 3. Its type is 1, and
    // moves() reads type 2, so it never shows among the expected moves.
    static void stock(double quantity) {
        stock::DeleteMoves(db(), db().databaseName(), 1, 1, 900);
        stock::WriteMoves(db(), db().databaseName(), 1, 1, 900, QDate(2020, 1, 1), {{5, quantity}});
    }
    // Qt destroys an object passed to deleteLater only when its DeferredDelete event is delivered,
    // which does not happen by itself between the steps of a test. After this call, a pointer to a
    // form that closed itself may dangle.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Adds a line through the product dialog, typed by code.
    void addLine(TfrmMan_SPT2* form, const char* code, double quantity, bool withReturn = false) {
        // The two buttons open the same dialog and differ in whether the line is expected back: a
        // line added with return is later listed as pending in the returns window.
        TfrmMan_PSPT2* line = withReturn ? form->cmdAnadirRetornoClick() : form->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        line->txtCodigo->setText(QString::fromLatin1(code));
        line->cmdBuscarClick();
        // The quantity goes into the dataset field and not into txtCantidad, which is read-only
        // for a weighed article such as Lija. It comes after the search because that is the step
        // that puts the article into the line.
        p->data().SPT_DTA->setValue("CNT_ATR", quantity);
        line->cmdAceptarClick();
        // Accepting a new line leaves the dialog open on a fresh, empty one. Closing it drops that
        // fresh line, so the exit ends with exactly the line asked for.
        line->close();
        flush();
    }
    // A new exit for order 31 by its worker 4, with lines (code, quantity).
    TfrmMan_SPT2* newExit(std::vector<std::pair<const char*, double>> lines) {
        TfrmMan_SPT2* form = p->Salidas1Click();
        // GoogleTest's ASSERT macros need a function returning void, so the failure is recorded
        // here and a null pointer is handed back for the caller to check.
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        form->takeOrder(31);
        // The first button fills in both COD_AJR (4) and COD_PSC (1); together with the order they
        // are what a save needs besides its lines.
        form->cmdPosicionClick(0);
        for (const auto& [code, quantity] : lines)
            addLine(form, code, quantity);
        return form;
    }
    // Gives book/quantity/article for each exit move, sorted by book and then article, so article
    // 0 comes before article 50 in the mirror. GROUP_CONCAT over no rows is NULL, which becomes an
    // empty string: comparing with "" checks that there are no moves.
    static QString moves(const QString& table = "ATR_EXT") {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, CNT_EXT, COD_ATR) "
                                   "ORDER BY COD_CON, COD_ATR SEPARATOR ' ') FROM %1 WHERE "
                                   "COD_TIP = 2")
                        .arg(table))
            .toString();
    }
    // The condition is pasted into the SQL as it stands, and the count comes back as text, so the
    // expected values are written as strings.
    static QString count(const QString& table, const QString& where = "1") {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .toString();
    }

    InventoryProgram p;
};

TEST_F(ExitFormTest, SavedExitWithItsLinesTwinAndMoves) {
    TfrmMan_SPT2* form = newExit({{"MAS", 4}, {"LIJ", 2}});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Salidas - Creacion");
    EXPECT_EQ(form->dataset().value("COD_AJR").toInt(), 4);
    EXPECT_EQ(form->dataset().value("COD_PSC").toInt(), 1);
    // The button of the position in use is disabled and the others stay on, so the buttons
    // themselves show the position chosen.
    EXPECT_FALSE(form->cmdPosicion[0]->isEnabled());
    EXPECT_TRUE(form->cmdPosicion[1]->isEnabled());
    EXPECT_EQ(form->txtPlaca->text(), "A123456");
    // 4 x 2.50 + 2 x 1.00
    EXPECT_EQ(form->dataset().field("TOT_SPT").asMoney().format(), "12.00");

    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("DAT_SPT"), "1");
    // Both lines have to end under the key of the saved exit; a line left at 0 or below would
    // belong to no stored exit.
    EXPECT_EQ(count("SPT_DTA", "COD_SPT > 0"), "2");
    EXPECT_EQ(count("SPT_DTA", "COD_SPT <= 0"), "0");
    EXPECT_EQ(count(MirrorTable("DAT_SPT")), "1");
    EXPECT_EQ(moves(), "1/4/5 1/2/6");
    // The twin's moves are filed under book 2. Lija has no twin article, yet its move is written
    // with article 0 instead of being left out, unlike in a stock entry, where such a line writes
    // nothing in the mirror.
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/2/0 2/4/50");
    // CNT2_ATR starts equal to CNT_ATR, and the value is 4 x 2.5000 = 10.0000, with the unit cost
    // taken from the article's PRU2_ATR.
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS('/', CNT_ATR, CNT2_ATR, PRU_ATR, VAL_SPT) FROM "
                          "SPT_DTA WHERE COD_ATR = 5")
                  .toString(),
              "4/4/2.5000/10.0000");
}

TEST_F(ExitFormTest, RefusalsKeepWhatWasTyped) {
    struct Case {
        const char* name;
        int order;
        int worker;
        double quantity;
        const char* message;
    };
    // Each case breaks one rule alone: the first two ask for 1 of the 3 in stock, so only the
    // missing field can refuse them, and the third has its order and worker but asks for 5.
    const Case cases[] = {
        {"no order", 0, 4, 1, "Faltan Campos por Completar"},
        {"no worker", 31, 0, 1, "Faltan Campos por Completar"},
        {"more than the 3 in stock", 31, 4, 5,
         "No hay Existencia suficiente del Producto \"Masilla\" (Existencia: 3.000, Cantidad: "
         "5.000)"},
    };
    stock(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_SPT2* form = p->Salidas1Click();
        ASSERT_NE(form, nullptr);
        addLine(form, "MAS", c.quantity);
        // Order and worker are set directly in the dataset, since takeOrder and the position
        // buttons would not leave one of them at 0. The line is already added by then, which shows
        // that adding one does not depend on either.
        form->dataset().setValue("COD_ORD", c.order);
        form->dataset().setValue("COD_AJR", c.worker);
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(QString::fromLatin1(c.message));
        form->cmdAceptarClick();
        dialogs.verify();
        // Still open with its line; nothing stored.
        EXPECT_TRUE(form->dataset().isEditing());
        EXPECT_EQ(form->lineCount(), 1);
        EXPECT_EQ(count("DAT_SPT"), "0");
        EXPECT_EQ(moves(), "");
        form->close();
        flush();
        // Closing without a save must also take away the lines typed so far, not just the exit's
        // header.
        EXPECT_EQ(count("SPT_DTA"), "0");
    }
    // No lines at all.
    TfrmMan_SPT2* form = newExit({});
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No se han Detallado Productos para Registrar");
    form->cmdAceptarClick();
    dialogs.verify();
}

TEST_F(ExitFormTest, EditedExitSavesAgainWithItsOwnStock) {
    // The exit takes the whole stock, 3 of 3, leaving 0. Saving it again asks for 3 once more,
    // which can pass only if the exit's own earlier move is not counted against it.
    stock(3);
    TfrmMan_SPT2* form = newExit({{"MAS", 3}});
    form->cmdAceptarClick();
    flush();
    TfrmMan_SPT* list = p->Salidas2Click();
    ASSERT_NE(list, nullptr);
    // The second round starts from what the first edit wrote, so a move or a twin that was added
    // instead of replaced would show up in the counts below.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        list->dataset().requery();
        TfrmMan_SPT2* edit = list->cmdEditarClick();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->windowTitle(), "Salidas - Edicion");
        EXPECT_EQ(edit->lineCount(), 1);
        ui::ScriptedDialogs dialogs;
        edit->cmdAceptarClick();
        // Nothing was scripted, so an empty list means that neither a stock refusal nor another
        // message appeared while saving.
        EXPECT_TRUE(dialogs.shown().isEmpty());
        flush();
    }
    EXPECT_EQ(moves(), "1/3/5");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/3/50");
    EXPECT_EQ(count(MirrorTable("DAT_SPT")), "1");
    // Both edits leave their own row in the log, while the moves and the twin stay single.
    EXPECT_EQ(count("USR_BTR", "ACC_BTR LIKE 'Modificacion de la Salida de Materiales%'"), "2");
}

TEST_F(ExitFormTest, OrderFoundByPlate) {
    struct Case {
        const char* plate;
        int taken;             // the order put in the exit, 0 when none
        const char* chooserOn; // the chooser's state, when it opens
        int listed;            // orders the chooser lists
        const char* message;   // information shown
    };
    const Case cases[] = {
        {"A123", 31, nullptr, 0, nullptr},  // one open order
        {"B222", 41, nullptr, 0, nullptr},  // one closed and no open one: taken directly
        {"B22", 0, "Cerradas", 2, nullptr}, // two closed: the chooser
        {"ZZZ", 0, nullptr, 0, "No se encontro la Orden."},
    };
    TfrmMan_SPT2* form = p->Salidas1Click();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate);
        // The order found by the case before is cleared, so the value checked below can come only
        // from this search.
        form->dataset().setValue("COD_ORD", 0);
        form->txtPlaca->setText(QString::fromLatin1(c.plate));
        ui::ScriptedDialogs dialogs;
        if (c.message)
            dialogs.expectInfo(QString::fromLatin1(c.message));
        form->txtPlacaSearch();
        dialogs.verify();
        // With two closed matches the search takes no order by itself: COD_ORD stays 0 until one
        // is selected in the chooser.
        EXPECT_EQ(form->dataset().value("COD_ORD").toInt(), c.taken);
        OrderChooser* chooser = form->orderChooser();
        if (!c.chooserOn) {
            EXPECT_TRUE(!chooser || !chooser->isVisible());
            continue;
        }
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->cbxVer->currentText(), c.chooserOn);
        EXPECT_EQ(chooser->results().recordCount(), c.listed);
        // The last of the two listed orders is 42. Selecting it also replaces the typed "B22" with
        // the order's full plate.
        chooser->results().last();
        chooser->cmdSeleccionarClick();
        flush();
        EXPECT_EQ(form->dataset().value("COD_ORD").toInt(), 42);
        EXPECT_EQ(form->txtPlaca->text(), "B223");
    }
}

TEST_F(ExitFormTest, PositionButtonsTakeTheOrdersWorker) {
    TfrmMan_SPT2* form = p->Salidas1Click();
    form->takeOrder(31);
    EXPECT_EQ(form->workers().recordCount(), 2);
    form->cmdPosicionClick(3); // "Pintor"
    EXPECT_EQ(form->dataset().value("COD_AJR").toInt(), 7);
    // Nobody at "Desabollador": the worker stays, the position changes.
    ui::ScriptedDialogs dialogs;
    dialogs.expectInfo("No hay un Desabollador asignado a esta Orden");
    form->cmdPosicionClick(1);
    dialogs.verify();
    EXPECT_EQ(form->dataset().value("COD_AJR").toInt(), 7);
    // The position moves to 2 although nobody holds it, so worker and position can disagree here:
    // Pedro stays from position 4. Code that reads COD_PSC may not assume it is the position of
    // COD_AJR in the order.
    EXPECT_EQ(form->dataset().value("COD_PSC").toInt(), 2);
    EXPECT_FALSE(form->cmdPosicion[1]->isEnabled());
}

TEST_F(ExitFormTest, ProductDialog) {
    TfrmMan_SPT2* form = newExit({});
    TfrmMan_PSPT2* line = form->cmdAnadirClick();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->windowTitle(), "Productos - Añadir");
    EXPECT_EQ(line->lblUnidad->text(), "La unidad de medida es: Desconocida.");

    // A service is no exit article.
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No se encontro el Producto");
    line->txtCodigo->setText("SRV");
    line->cmdBuscarClick();
    dialogs.verify();
    // A failed search leaves the line without an article, so the refused service cannot slip into
    // it.
    EXPECT_EQ(p->data().SPT_DTA->value("COD_ATR").toInt(), 0);

    // A weighed article takes its quantity from the scale unless the setting allows typing.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        // The setting is changed in the running program's own copy, and the article is searched
        // again in each round because the search is what decides whether txtCantidad can be typed
        // in.
        p->data().DAT_LPM.insert("MPS_PMT", typed);
        line->txtCodigo->setText("LIJ");
        line->cmdBuscarClick();
        EXPECT_TRUE(line->cmdPedirPeso->isEnabled());
        EXPECT_EQ(line->txtCantidad->isReadOnly(), !typed);
    }
    line->txtCodigo->setText("MAS");
    line->cmdBuscarClick();
    EXPECT_FALSE(line->cmdPedirPeso->isEnabled());
    EXPECT_FALSE(line->txtCantidad->isReadOnly());
    EXPECT_EQ(line->lblUnidad->text(), "La unidad de medida es: Galon.");

    // One click of the button, one check and one message.
    dialogs.expectError("Tiene que especificar la Cantidad");
    // The button itself is clicked here, not its handler called, so a handler connected twice
    // would show its message twice.
    line->cmdAceptar->click();
    dialogs.verify();
    // shown() keeps counting through the whole test: the refused service is the first message and
    // the missing quantity the second.
    EXPECT_EQ(dialogs.shown().size(), 2);

    // After a new line the dialog stays on a fresh one, not pending, and
    // says nothing of the fresh line's empty product.
    p->data().SPT_DTA->setValue("CNT_ATR", 2.0);
    // A QPointer turns null when its object is destroyed, so after the flush it tells whether the
    // dialog really stayed open, without touching a freed window.
    QPointer<TfrmMan_PSPT2> open = line;
    line->cmdAceptar->click();
    flush();
    EXPECT_EQ(dialogs.shown().size(), 2);
    ASSERT_TRUE(open);
    EXPECT_EQ(p->data().SPT_DTA->state(), data::DatasetState::Insert);
    EXPECT_EQ(p->data().SPT_DTA->value("COD_ATR").toInt(), 0);
    EXPECT_EQ(line->txtCodigo->text(), "");
    // The accepted line is already in the exit's total, 2 x 2.50 = 5.00, while the fresh line adds
    // nothing.
    EXPECT_EQ(form->dataset().field("TOT_SPT").asMoney().format(), "5.00");
    dialogs.expectError("Tiene que especificar el Producto");
    line->cmdAceptar->click();
    dialogs.verify();
    EXPECT_EQ(dialogs.shown().size(), 3);
    line->close();
    flush();
    // The dialog was closed on a fresh line without a product, and that one must not count among
    // the exit's lines.
    EXPECT_EQ(form->lineCount(), 1);

    // A changed quantity is also what a return is measured against.
    TfrmMan_PSPT2* edit = form->cmdModificarClick();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "Productos - Modificar");
    p->data().SPT_DTA->setValue("CNT_ATR", 6.0);
    edit->cmdAceptarClick();
    flush();
    // CNT2_ATR follows the edited quantity from 2 to 6, and the total is worked out again as 6 x
    // 2.50 = 15.00.
    EXPECT_EQ(p->data().SPT_DTA->value("CNT2_ATR").toDouble(), 6.0);
    EXPECT_EQ(form->dataset().field("TOT_SPT").asMoney().format(), "15.00");
}

TEST_F(ExitFormTest, ProductSearchOffersItsWaysWithNameFirst) {
    TfrmMan_SPT2* form = newExit({});
    TfrmMan_PSPT2* line = form->cmdAnadirClick();
    ASSERT_NE(line, nullptr);
    PickSearchWindow* search = line->cmdBuscarAvanClick();
    ASSERT_NE(search, nullptr);
    QStringList items;
    for (int i = 0; i < search->cbxBuscarPor->count(); ++i)
        items << search->cbxBuscarPor->itemText(i);
    EXPECT_EQ(items, QStringList({"ID. Producto", "Cod. Producto", "Nombre"}));
    EXPECT_EQ(search->cbxBuscarPor->currentText(), "Nombre");
    struct Case {
        int way;
        const char* label;
        const char* value;
        int rows; // kinds other than 2 only
    };
    // "a" is found in Masilla and Lija, hence 2 rows; ID 8 exists but is the service, hence 0. The
    // ID 5 case has to stay last, because the selection after the loop takes the row it leaves in
    // the results.
    const Case cases[] = {{2, "Nomb. Producto:", "a", 2},
                          {1, "Cod. Producto:", "LI", 1},
                          {0, "ID. Producto:", "8", 0},
                          {0, "ID. Producto:", "5", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        search->cbxBuscarPor->setCurrentIndex(c.way);
        EXPECT_EQ(search->lblBuscar->text(), c.label);
        // Setting the text is enough to run the search: the results are read right after it, with
        // no button pressed.
        search->txtValor->setText(QString::fromLatin1(c.value));
        EXPECT_EQ(search->results().recordCount(), c.rows);
    }
    search->cmdSeleccionarClick();
    flush();
    EXPECT_EQ(p->data().SPT_DTA->value("COD_ATR").toInt(), 5);
    line->close();
    flush();
}

TEST_F(ExitFormTest, WeighedLineTakesTheScalesReading) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    restartWithScale(scale);
    TfrmMan_SPT2* form = newExit({});
    TfrmMan_PSPT2* line = form->cmdAnadirClick();
    line->txtCodigo->setText("LIJ");
    line->cmdBuscarClick();
    ASSERT_TRUE(line->txtCantidad->isReadOnly());
    // The reply has to be ready before the key is pressed, since the key press sends the request
    // at once.
    scale.answer({{20, "  2.50kg\r\n"}});
    // P asks the scale and is not typed.
    QTest::keyClick(line->txtCantidad, Qt::Key_P);
    // The button is off while the reading is under way and comes back on when it ends, so the test
    // waits for that before looking at the quantity.
    EXPECT_FALSE(line->cmdPedirPeso->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return line->cmdPedirPeso->isEnabled(); }));
    EXPECT_DOUBLE_EQ(p->data().SPT_DTA->value("CNT_ATR").toDouble(), 2.5);
    // The reading is also priced: 2.5 at Lija's cost of 1.00 gives 2.50, with the unit text and
    // line ending of the reply left out of the number.
    EXPECT_EQ(p->data().SPT_DTA->field("VAL_SPT").asMoney().format(), "2.50");
    EXPECT_EQ(scale.requests(), "P\r\n");
}

TEST_F(ExitFormTest, EmptyLineButtonsSaySo) {
    TfrmMan_SPT2* form = newExit({});
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No hay Productos para MODIFICAR");
    dialogs.expectError("No hay Productos para REMOVER");
    // Without a line no dialog opens and the handler returns null, so callers have to check the
    // result before using it.
    EXPECT_EQ(form->cmdModificarClick(), nullptr);
    form->cmdRemoverClick();
    dialogs.verify();
}

TEST_F(ExitFormTest, DeleteFromTheListRemovesLinesMovesAndTwin) {
    newExit({{"MAS", 4}})->cmdAceptarClick();
    flush();
    newExit({{"LIJ", 1}})->cmdAceptarClick();
    flush();
    TfrmMan_SPT* list = p->Salidas2Click();
    list->dataset().requery();
    ASSERT_EQ(list->dataset().recordCount(), 2);
    // The first row of the list is the Masilla exit, saved first; the checks below expect the Lija
    // exit to be the one left, in the lines, the moves and the mirror.
    list->dataset().first();
    ui::ScriptedDialogs dialogs;
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Salida?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(list->dataset().recordCount(), 1);
    EXPECT_EQ(count("SPT_DTA"), "1");
    EXPECT_EQ(moves(), "1/1/6");
    EXPECT_EQ(count(MirrorTable("DAT_SPT")), "1");
    EXPECT_EQ(count(MirrorTable("SPT_DTA")), "1");
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/1/0");
}

TEST_F(ExitFormTest, MovingInTheListNeverStoresTheExitBeingTyped) {
    newExit({{"LIJ", 1}})->cmdAceptarClick();
    flush();
    // This exit stays unsaved in its form while the list is opened and moved through, which is the
    // state in which a move could post the half-typed record.
    TfrmMan_SPT2* form = newExit({{"MAS", 4}});
    ASSERT_NE(form, nullptr);
    TfrmMan_SPT* list = p->Salidas2Click();
    ASSERT_NE(list, nullptr);
    ui::ScriptedDialogs dialogs;
    for (QPushButton* move :
         {list->cmdPrimero, list->cmdAnterior, list->cmdSiguiente, list->cmdUltimo}) {
        dialogs.expectError(data::MoveWhileEditingMessage);
        // The refusal reaches the click as an error, and runReportingErrors shows it and returns
        // false. Without that wrapper the error would leave the test before the next button is
        // tried.
        EXPECT_FALSE(ui::runReportingErrors([&] { move->click(); }));
        dialogs.verify();
    }
    EXPECT_EQ(count("DAT_SPT"), "1");
    EXPECT_EQ(moves(), "1/1/6");
    EXPECT_EQ(form->dataset().state(), data::DatasetState::Insert);
    // The refusals must not damage the exit being typed: it is still in Insert and now saves
    // normally, as the second exit.
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("DAT_SPT"), "2");
    EXPECT_EQ(moves(), "1/4/5 1/1/6");
}

// A save or delete that met a deadlock at any of its statements and ran again
// leaves both databases exactly as one clean run does.
TEST_F(ExitFormTest, ASaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    TfrmMan_SPT2* form = nullptr;
    TfrmMan_SPT* list = nullptr;
    // Starting over replaces the program, so form and list point to windows that are gone until
    // the case's own preparation sets them again.
    auto reset = [&] {
        TearDown();
        SetUp();
    };
    // The connection is looked up at each call because every reset starts another program. The
    // return type is written out since a lambda with a deduced type would return by value and not
    // by reference.
    auto connection = [&]() -> data::Connection& { return p->connection(); };
    auto save = [&] {
        form->cmdAceptarClick();
        flush();
    };
    const std::vector<DeadlockSweepCase> cases{
        {"salida nueva", reset,
         [&] {
             form = newExit({{"MAS", 4}, {"LIJ", 2}});
         },
         save, connection},
        {"salida editada", reset,
         [&] {
             newExit({{"MAS", 4}})->cmdAceptarClick();
             flush();
             list = p->Salidas2Click();
             list->dataset().requery();
             list->dataset().last();
             form = list->cmdEditarClick();
             // The extra Lija line makes the edited save add a line and its move besides rewriting
             // the old ones, so there is more for an interrupted run to leave half done.
             addLine(form, "LIJ", 3);
         },
         save, connection},
        {"salida eliminada", reset,
         [&] {
             newExit({{"MAS", 4}})->cmdAceptarClick();
             flush();
             list = p->Salidas2Click();
             list->dataset().requery();
             list->dataset().last();
         },
         [&] {
             // The script is made inside the action, so each run of the delete has its own answer
             // ready for the confirmation.
             ui::ScriptedDialogs dialogs;
             dialogs.expectConfirm("Esta seguro que quiere eleminar esta Salida?", true);
             list->cmdEliminarClick();
         },
         connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
}

TEST_F(ExitFormTest, RightsCheckedWhenTheActionRuns) {
    TfrmMan_SPT* list = p->Salidas2Click();
    ASSERT_NE(list, nullptr);
    // One stored exit gives the list a row to edit; otherwise the null result of cmdEditarClick
    // below could simply mean an empty list.
    newExit({{"MAS", 1}})->cmdAceptarClick();
    flush();
    list->dataset().requery();
    // The right is taken away in the table while the user stays logged in, so an action that
    // relied on the rights read at login would still run.
    db().exec("UPDATE DAT_USR SET MAMT_EST = 0 WHERE USN_USR = 'MATE'");
    // The items are still on, the actions refuse.
    ASSERT_TRUE(p->Salidas1->isEnabled());
    EXPECT_EQ(p->Salidas1Click(), nullptr);
    EXPECT_EQ(p->Retornos1Click(), nullptr);
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->close();
    flush();
    EXPECT_EQ(p->Salidas2Click(), nullptr);
    // MAMT_EST is given back before INSL_EST is removed, which shows that the missing INSL_EST is
    // enough by itself to refuse the three menu actions.
    db().exec("UPDATE DAT_USR SET MAMT_EST = 1, INSL_EST = 0 WHERE USN_USR = 'MATE'");
    EXPECT_EQ(p->Salidas1Click(), nullptr);
    EXPECT_EQ(p->Salidas2Click(), nullptr);
    EXPECT_EQ(p->Retornos1Click(), nullptr);
    EXPECT_EQ(count("DAT_SPT"), "1");
}

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// real display (Xvfb), the exit form with its lines, the product line, the
// order chooser, the list and the returns, each saved as a PNG.
TEST_F(ExitFormTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    auto save = [&](const QString& name) {
        p->resize(1100, 720);
        p->show();
        // The wait lets the window be shown and painted before it is grabbed.
        QTest::qWait(400);
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmMan_SPT2* form = newExit({{"MAS", 4}});
    // This line is added with return so that the returns window has something to show in the last
    // picture.
    addLine(form, "LIJ", 2, true);
    form->dataset().setValue("NOT_SPT", QStringLiteral("Puerta delantera"));
    save("salida");
    TfrmMan_PSPT2* line = form->cmdModificarClick();
    save("salida-producto");
    line->close();
    flush();
    form->txtPlaca->setText("B22");
    form->txtPlacaSearch();
    save("salida-ordenes");
    form->orderChooser()->close();
    // The plate search above was for another order, so order 31 and its worker are put in again
    // before the exit is saved.
    form->takeOrder(31);
    form->cmdPosicionClick(0);
    form->cmdAceptarClick();
    flush();
    TfrmMan_SPT* list = p->Salidas2Click();
    list->dataset().requery();
    save("salidas-lista");
    list->close();
    TfrmMan_RSPT2* returns = p->Retornos1Click();
    returns->cbxAjustero->setCurrentKey(4);
    returns->cbxAjusteroClick();
    returns->cmdRetornoClick();
    save("retornos");
}

// Returns: a line added with return, 10 taken at 2.50.
class ReturnFormTest : public ExitFormTest {
protected:
    void SetUp() override {
        ExitFormTest::SetUp();
        TfrmMan_SPT2* form = newExit({});
        // Of the two lines only Masilla is to come back, so the returns window lists one pending
        // line, while Lija is there to show that a return leaves the other lines alone.
        addLine(form, "MAS", 10, true);
        addLine(form, "LIJ", 1);
        form->cmdAceptarClick();
        flush();
        // The tables were cleared and a single exit saved, so the highest key is that exit's. It
        // is read again at every SetUp, because tests that start over get a new exit.
        exit = db().scalar("SELECT MAX(ID_SPT) FROM DAT_SPT").toInt();
    }
    TfrmMan_RSPT2* openFor(int worker) {
        TfrmMan_RSPT2* returns = p->Retornos1Click();
        EXPECT_NE(returns, nullptr);
        if (returns) {
            returns->cbxAjustero->setCurrentKey(worker);
            // Choosing the key and running the click handler are separate steps here; the handler
            // is what a user's choice in the box would start.
            returns->cbxAjusteroClick();
        }
        return returns;
    }
    int exit = 0;
};

TEST_F(ReturnFormTest, ReturnReducesTheLineTheExitAndItsMoves) {
    TfrmMan_RSPT2* returns = openFor(4);
    EXPECT_EQ(returns->workers().recordCount(), 1);
    ASSERT_EQ(returns->pending().recordCount(), 1);

    struct Case {
        double returned;
        const char* refusal;
    };
    // The refused cases run first because an accepted return closes the line. 12 is more than the
    // 10 taken and -1 is not a quantity; 3 is accepted and ends the line's time in the pending
    // list.
    for (const Case& c :
         {Case{12, "Tiene que especificar la Cantidad Menor o Igual a la de Salida"},
          Case{-1, "Tiene que especificar la Cantidad"}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.returned);
        TfrmMan_PRSPT2* dialog = returns->cmdRetornoClick();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtProducto->text(), "Masilla");
        returns->pending().setValue("CNT3_ATR", c.returned);
        ui::ScriptedDialogs dialogs;
        if (c.refusal)
            dialogs.expectError(c.refusal);
        dialog->cmdAceptarClick();
        dialogs.verify();
        dialog->close();
        flush();
        if (c.refusal) {
            EXPECT_EQ(returns->pending().recordCount(), 1);
            // The refused quantity was set in the dataset, so the table is read to make sure that
            // nothing of it was stored.
            EXPECT_EQ(db().scalar("SELECT CNT_ATR FROM SPT_DTA WHERE COD_ATR = 5").toDouble(), 10);
        }
    }
    // The 3 returned come off the 10 taken: CNT_ATR becomes 7, CNT3_ATR keeps the 3, the value is
    // 7 x 2.50 = 17.50, and PDR2_SPT 1 marks the line as closed.
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS('/', CNT_ATR, CNT3_ATR, VAL_SPT, PDR2_SPT) FROM "
                          "SPT_DTA WHERE COD_ATR = 5")
                  .toString(),
              "7/3/17.5000/1");
    // 7 x 2.50 + 1 x 1.00
    EXPECT_EQ(db().scalar("SELECT TOT_SPT FROM DAT_SPT WHERE ID_SPT = ?", {exit}).toString(),
              "18.5000");
    EXPECT_EQ(moves(), "1/7/5 1/1/6");
    // The twin's move follows the return in the same way, from 10 to 7 for article 50, and Lija's
    // stays at 1.
    EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "2/1/0 2/7/50");
    // The worker's last pending line closed: he is off the list.
    EXPECT_EQ(returns->workers().recordCount(), 0);
    EXPECT_EQ(returns->pending().recordCount(), 0);
}

TEST_F(ReturnFormTest, WeighedReturnReadsEitherScaleMode) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    restartWithScale(scale);
    // Masilla is set up as an article that is not weighed, so it is changed here, before the
    // return dialog opens and decides whether the scale is used.
    db().exec("UPDATE DAT_ATR SET PPS_ATR = 1 WHERE ID_ATR = 5");
    struct Case {
        int mode; // COD_BLZ
        QByteArray reply;
        double returned;
        const char* shown; // the reading shown in the second mode
    };
    // In mode 1 the number counts only when its line carries the "+": the third reply has 3.20
    // without it and gives 0 with no message. The unit is not converted, so 3.20 lb is taken as
    // 3.2.
    const Case cases[] = {
        {0, "  3.00kg\r\n", 3, nullptr},
        // The weight is the second line, marked "+".
        {1, "ST,GS\r\n+  3.20 lb\r\n", 3.2, "3.2"},
        {1, "ST,GS\r\n  3.20\r\n", 0, nullptr},
    };
    TfrmMan_RSPT2* returns = openFor(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        p->data().DAT_LPM.insert("COD_BLZ", c.mode);
        TfrmMan_PRSPT2* dialog = returns->cmdRetornoClick();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->cmdPedirPeso->isEnabled());
        EXPECT_TRUE(dialog->txtCantidad->isReadOnly());
        scale.answer({{20, c.reply}});
        ui::ScriptedDialogs dialogs;
        if (c.shown)
            dialogs.expectInfo(QString::fromLatin1(c.shown));
        QTest::keyClick(dialog->txtCantidad, Qt::Key_P);
        ASSERT_TRUE(WaitFor([&] { return dialog->cmdPedirPeso->isEnabled(); }));
        dialogs.verify();
        EXPECT_DOUBLE_EQ(returns->pending().value("CNT3_ATR").toDouble(), c.returned);
        // Closed without accepting, so the line stays pending for the next case and its reading is
        // dropped; the last case, expecting 0, would otherwise find the 3.2 of the one before.
        dialog->close();
        flush();
    }
}

// An exit copied while its order was on side A loses its twin once the order
// is on side B, at its next save or return; its moves in the mirror follow.
TEST_F(ReturnFormTest, ATwinGoesWhenItsOrderLeavesSideA) {
    // Two different paths write the same exit, an edit from the list and a return closed without
    // quantity, and each has to remove the twin by itself. An ASSERT inside these lambdas leaves
    // just the lambda; the checks after w.write() still run.
    const struct {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"Edicion",
         [this] {
             TfrmMan_SPT* list = p->Salidas2Click();
             ASSERT_NE(list, nullptr);
             list->dataset().requery();
             ASSERT_TRUE(list->dataset().locate("ID_SPT", exit));
             TfrmMan_SPT2* edit = list->cmdEditarClick();
             ASSERT_NE(edit, nullptr);
             edit->cmdAceptarClick();
             flush();
         }},
        {"Retorno",
         [this] {
             TfrmMan_RSPT2* returns = openFor(4);
             ASSERT_NE(returns, nullptr);
             returns->cmdRemoverClick();
             flush();
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        // The first writer already removes the twin, so each one needs a new exit made while the
        // order is on side A.
        TearDown();
        SetUp();
        // Checks the starting point, so that the missing twin below is known to be the writer's
        // work: the exit has a twin and its mirror moves are in book 2.
        ASSERT_GT(db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?", {exit}).toInt(), 0);
        ASSERT_EQ(moves(MirrorTable("ATR_EXT")), "2/1/0 2/10/50");
        db().exec("UPDATE DAT_ORD SET EST_AUD = 'B' WHERE ID_ORD = 31");

        w.write();

        EXPECT_EQ(db().scalar("SELECT IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?", {exit}).toInt(), 0);
        EXPECT_EQ(count(MirrorTable("DAT_SPT")), "0");
        EXPECT_EQ(count(MirrorTable("SPT_DTA")), "0");
        // Filed as an exit without a twin: this book and the exit's own key.
        EXPECT_EQ(moves(MirrorTable("ATR_EXT")), "1/1/0 1/10/50");
        // This database's own moves are untouched by the change of side; only how the mirror files
        // them differs.
        EXPECT_EQ(moves(), "1/10/5 1/1/6");
    }
}

TEST_F(ReturnFormTest, RemoveClosesTheLineWithoutReturn) {
    TfrmMan_RSPT2* returns = openFor(4);
    returns->cmdRemoverClick();
    flush();
    // The full 10 stay taken, as nothing came back, and PDR2_SPT 1 takes the line off the pending
    // ones.
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS('/', CNT_ATR, PDR2_SPT) FROM SPT_DTA WHERE COD_ATR = 5")
                  .toString(),
              "10/1");
    EXPECT_EQ(moves(), "1/10/5 1/1/6");
    // The window is opened again for a worker who is no longer listed, which leaves it without
    // pending lines, so both buttons have to refuse.
    returns = openFor(4);
    EXPECT_EQ(returns->workers().recordCount(), 0);
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No hay Productos para MODIFICAR");
    dialogs.expectError("No hay Productos para REMOVER");
    EXPECT_EQ(returns->cmdRetornoClick(), nullptr);
    returns->cmdRemoverClick();
    dialogs.verify();
}

} // namespace

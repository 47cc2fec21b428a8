// Units, warehouses, families and packagings: one list, edit form and search
// on four tables; the save with its twin (by the switches for units, forced
// for the others), the log rows, and the delete with its checks.

#include "common/Program.h"
#include "data/Command.h"
#include "inventory/InventoryMasters.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/DeadlockSweep.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Setup statements and checks both go through the installation's connection, while the program
// under test exposes a connection of its own as p->connection().
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Qualifies a table with the mirror's database name, so that one connection can clear and read
// both databases. Unqualified names in these tests address the main database.
QString mirror(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// Runs the real program from an empty pair of databases for each test. A test opens a list from
// the main window, works it through the same handlers as the menu and buttons, and then checks the
// tables with SQL. The list and its edit form share one dataset, so values set on the list's
// dataset stand for what the user types.
class MastersTest : public ::testing::Test {
protected:
    // The tables and switches are put in order before the program starts. Rows that a test inserts
    // by SQL come after the login, which is why those tests requery the list before they locate a
    // row.
    void SetUp() override {
        const QStringList tables{"DAT_UND", "DAT_ALM", "DAT_FAM", "DAT_EVS", "DAT_ATR",
                                 "ATR_EVS", "EPT_DTA", "DAT_MTR", "ALM_DTA"};
        // The user log and DAT_SMOD are emptied in the main database alone. The loop below empties
        // the nine business tables in the mirror too, since a twin left there would upset the
        // checks that read a whole mirror table.
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(mirror(t)));
        // DAT_PMT is not among the cleared tables, so its switches are set by hand here and again
        // in TearDown. A test that needs twins for units has to raise both itself.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
    }
    // The program stops before the switches and the end handler are put back. The deferred
    // deletions run last, so windows closed with deleteLater are destroyed here and do not reach
    // into the next test.
    void TearDown() override {
        p.stop();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Qt destroys an object given to deleteLater only when its DeferredDelete event is delivered,
    // and no event loop runs between the statements of a test. The null receiver delivers these
    // events for every object, so a closed edit form is really gone afterwards.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A row added through the list and its edit form, with its name.
    int add(MasterList* list, const MasterTable& master, const QString& name) {
        // Clicking add opens the edit form on a fresh row of the list's dataset. The name is set
        // on that dataset, and the form's accept button then saves it.
        EditWindow* editor = list->cmdAgregarClick();
        EXPECT_NE(editor, nullptr);
        list->dataset().setValue(master.nameColumn, name);
        editor->cmdAceptarClick();
        flush();
        // Works because the dataset still stands on the row just saved. A caller can go straight
        // on to edit that row without locating it.
        return list->dataset().field(master.key).asInt();
    }
    // IDC_DOC holds the key of the row's copy in the mirror. A null value or a missing row turns
    // into 0 through toInt, and the tests read 0 as having no twin.
    int twinOf(const MasterTable& master, int id) {
        return db()
            .scalar(
                QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(master.table, master.key),
                {id})
            .toInt();
    }
    // Returns the log texts of user 1, leaving out those about sessions so that a login does not
    // change the counts. Sorting by text puts "Creacion" before "Modificacion" whatever order the
    // rows were written in.
    QStringList log() {
        QStringList rows;
        data::Command q(db(), "SELECT ACC_BTR FROM USR_BTR WHERE COD_USR = 1 AND ACC_BTR NOT "
                              "LIKE '%Sesion%' ORDER BY ACC_BTR");
        q.exec();
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    InventoryProgram p;
    // Holds the messages a test expects. Each must be announced before the click that raises it,
    // and verify() then checks them.
    ui::ScriptedDialogs dialogs;
};

TEST_F(MastersTest, UnitsFollowTheSwitchesAndAreLogged) {
    // Either switch alone gives no twin; it takes both.
    const struct {
        int ebd, cgm;
        bool twin;
    } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
    MasterList* list = p->Unidades1Click();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Unidades");
    EXPECT_FALSE(p->Unidades1->isEnabled()) << "open once";
    int n = 0;
    for (const auto& c : cases) {
        db().exec("UPDATE DAT_PMT SET EBD_PMT = ?, CGM_PMT = ?", {c.ebd, c.cgm});
        const int id = add(list, Units, QStringLiteral("Unidad %1").arg(++n));
        ASSERT_GT(id, 0);
        const int twin = twinOf(Units, id);
        EXPECT_EQ(twin != 0, c.twin) << c.ebd << c.cgm;
        if (c.twin) {
            // Looks the twin up by its own key in the mirror, so this checks that the link leads
            // to the right row and not merely that a copy exists.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT NOM_UND FROM %1 WHERE ID_UND = ?")
                                      .arg(mirror("DAT_UND")),
                                  {twin})
                          .toString(),
                      QStringLiteral("Unidad %1").arg(n));
        }
    }
    // The dataset is still on the third unit, so the edit below changes "Unidad 3", the one saved
    // with both switches on.
    const int last = list->dataset().field("ID_UND").asInt();
    EditWindow* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Unidades - Edicion");
    list->dataset().setValue("SGL_UND", "U");
    editor->cmdAceptarClick();
    flush();
    const QStringList rows = log();
    // Three creations and one modification. The log is read before the refused save further down.
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.contains(QStringLiteral("Creacion de la Unidad, con el ID: %1.").arg(last)));
    EXPECT_TRUE(
        rows.contains(QStringLiteral("Modificacion de la Unidad, con el ID: %1.").arg(last)));

    // An empty name is refused and the form stays open.
    editor = list->cmdAgregarClick();
    // The refused row stays in the dataset as a pending insert, so isEditing() remains true and
    // the table still counts three units.
    dialogs.expectError("Tiene que especificar un Nombre");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_TRUE(list->dataset().isEditing());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_UND").toInt(), 3);
    // Searching meanwhile only says so.
    list->BuscarClick();
    auto* search = p->mdiArea()->findChild<MasterSearch*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Unidad");
    // The value would match a saved unit, so the message comes from the edit in progress and not
    // from a search without result.
    search->txtValor->setText(QString::number(last));
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->cmdBuscarClick();
    dialogs.verify();
    // Closing the form drops the pending insert, which frees the dataset and enables the list
    // again.
    editor->close();
    flush();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(list->dataset().isEditing());
}

TEST_F(MastersTest, UnitUsedOnlyAsExitUnitIsKept) {
    // Article P1 names unit 2 in COD_UND2 and has 0 in COD_UND. A check of the first column alone
    // would let unit 2 go; unit 1 has no reference and shows that an unused one can be deleted.
    db().exec("INSERT INTO DAT_UND (ID_UND, NOM_UND) VALUES (1, 'Galon'), (2, 'Litro')");
    db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR, COD_UND, COD_UND2) VALUES ('P1', 'Pintura', "
              "0, 2)");
    MasterList* list = p->Unidades1Click();
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_UND", 2));
    dialogs.expectError("Esta Unidad no se puede eliminar, porque\r\ntiene Articulos relacionadas");
    list->cmdEliminarClick();
    ASSERT_TRUE(list->dataset().locate("ID_UND", 1));
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Unidad?\r\nGalon", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_UND) FROM DAT_UND").toString(), "2");
}

// The other three copy every save to the mirror whatever the switches.
TEST_F(MastersTest, WarehousesFamiliesAndPackagingsAlwaysHaveTwins) {
    // The open member is a pointer to the main window's menu handler, so one loop serves the three
    // masters. SetUp left both switches at 0, so the twins found here do not depend on them.
    const struct {
        const MasterTable* master;
        MasterList* (TfrmMen_Inv::*open)();
        const char* creation;
    } cases[] = {
        {&Warehouses, &TfrmMen_Inv::Almacenes1Click, "Almacenes - Creacion"},
        {&Families, &TfrmMen_Inv::Familias1Click, "Familias de Productos - Creacion"},
        {&Packagings, &TfrmMen_Inv::Envases1Click, "Envases - Creacion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master->table.toStdString());
        MasterList* list = ((*p).*c.open)();
        ASSERT_NE(list, nullptr);
        EditWindow* editor = list->cmdAgregarClick();
        EXPECT_EQ(editor->windowTitle(), c.creation);
        list->dataset().setValue(c.master->nameColumn, "Primero");
        editor->cmdAceptarClick();
        flush();
        const int id = list->dataset().field(c.master->key).asInt();
        const int twin = twinOf(*c.master, id);
        ASSERT_GT(twin, 0);
        // The link runs both ways: the twin's IDC_DOC must hold the key of the main row.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?")
                                  .arg(mirror(c.master->table), c.master->key),
                              {twin})
                      .toInt(),
                  id);
        // A second save updates the same twin.
        editor = list->cmdEditarClick();
        list->dataset().setValue(c.master->nameColumn, "Segundo");
        editor->cmdAceptarClick();
        flush();
        EXPECT_EQ(twinOf(*c.master, id), twin);
        // The names of the whole mirror table are joined, so a second copy would show up as two
        // names instead of "Segundo" alone.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(%1) FROM %2")
                                  .arg(c.master->nameColumn, mirror(c.master->table)))
                      .toString(),
                  "Segundo");
    }
    // Only the packagings are logged.
    const int packaging = p.data->DAT_EVS->field("ID_EVS").asInt();
    EXPECT_EQ(
        log(),
        (QStringList{QStringLiteral("Creacion de la Envase, con el ID: %1.").arg(packaging),
                     QStringLiteral("Modificacion de la Envase, con el ID: %1.").arg(packaging)}));
}

TEST_F(MastersTest, DeleteRefusedWhileReferenced) {
    // Each master gets a row in use and one that may go. Family 1 is used by the article;
    // packaging 1 by ATR_EVS and packaging 2 by an entry line; warehouse 1 by DAT_MTR and
    // warehouse 2 by ALM_DTA; warehouse 3 by nothing.
    db().exec("INSERT INTO DAT_FAM (ID_FAM, NOM_FAM) VALUES (1, 'Partes'), (2, 'Otros')");
    db().exec("INSERT INTO DAT_EVS (ID_EVS, NOM_EVS) VALUES (1, 'Lata'), (2, 'Cubeta')");
    db().exec("INSERT INTO DAT_ALM (ID_ALM, NOM_ALM) VALUES (1, 'Central'), (2, 'Patio'), (3, "
              "'Libre')");
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_FAM) VALUES (1, 'B1', 'Bumper', "
              "1)");
    db().exec("INSERT INTO ATR_EVS (COD_ATR, COD_EVS) VALUES (1, 1)");
    db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, COD_EVS) VALUES (5, 1, 2)");
    db().exec("INSERT INTO DAT_MTR (COD_ALM, COD_ATR) VALUES (1, 1)");
    db().exec("INSERT INTO ALM_DTA (COD_USR, COD_ALM) VALUES (1, 2)");
    const QString kept =
        QStringLiteral(" no se puede eliminar, porque\r\ntiene Articulos relacionadas");

    MasterList* families = p->Familias1Click();
    families->dataset().requery();
    families->dataset().locate("ID_FAM", 1);
    dialogs.expectError("Esta Familia de Productos" + kept);
    families->cmdEliminarClick();
    dialogs.verify();
    // Once the article changes family, it can go.
    db().exec("UPDATE DAT_ATR SET COD_FAM = 2");
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Familia de Productos?\r\nPartes",
                          true);
    families->cmdEliminarClick();
    dialogs.verify();

    // A packaging of stock-entry lines only may go; one of an article may not.
    MasterList* packagings = p->Envases1Click();
    packagings->dataset().requery();
    packagings->dataset().locate("ID_EVS", 1);
    dialogs.expectError("Esta Envase" + kept);
    packagings->cmdEliminarClick();
    packagings->dataset().locate("ID_EVS", 2);
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Envase?\r\nCubeta", true);
    packagings->cmdEliminarClick();
    dialogs.verify();

    // A warehouse with stock or assigned to a user stays.
    MasterList* warehouses = p->Almacenes1Click();
    warehouses->dataset().requery();
    // The two warehouses are refused for different reasons, stock for 1 and the assigned user for
    // 2, yet the message is the same.
    for (int id : {1, 2}) {
        warehouses->dataset().locate("ID_ALM", id);
        dialogs.expectError("Este Almacen" + kept);
        warehouses->cmdEliminarClick();
    }
    warehouses->dataset().locate("ID_ALM", 3);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Almacen?\r\nLibre", true);
    warehouses->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_FAM) FROM DAT_FAM").toString(), "2");
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_EVS) FROM DAT_EVS").toString(), "1");
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_ALM ORDER BY ID_ALM) FROM DAT_ALM").toString(),
              "1,2");
}

// A master's edit form saves through the record editor's steps: a failed
// mirror copy leaves the form as typed, the list on its row, both databases
// and the log as they were; a save that met a deadlock anywhere and ran again
// writes what one clean run writes.
TEST_F(MastersTest, AMirrorCopyThatFailsKeepsTheFormTheRowAndTheLog) {
    // Units need both switches on to be copied at all; without them there would be no mirror write
    // to fail.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    const struct {
        const char* what;
        MasterList* (TfrmMen_Inv::*open)();
        const MasterTable& master;
    } cases[] = {{"unidad", &TfrmMen_Inv::Unidades1Click, Units},
                 {"envase", &TfrmMen_Inv::Envases1Click, Packagings}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MasterList* list = (p.main.get()->*c.open)();
        ASSERT_NE(list, nullptr);
        // Two rows are needed to see that the list keeps its place: the edit is on the first,
        // while the last one saved is the second.
        add(list, c.master, "Primero");
        add(list, c.master, "Segundo");
        ASSERT_TRUE(list->dataset().locate(c.master.nameColumn, "Primero"));
        QPointer<EditWindow> editor = list->cmdEditarClick();
        list->dataset().setValue(c.master.nameColumn, "Primero corregido");
        const QStringList tables{c.master.table, "USR_BTR"};
        ExpectMirrorFailureKeepsForm(editor, tables);
        ASSERT_FALSE(editor.isNull());
        // The same form, still holding the typed name, is saved once more after the failure, now
        // with success.
        editor->cmdAceptarClick();
        flush();
        EXPECT_TRUE(editor.isNull()) << "saved, the form closes";
        EXPECT_EQ(list->dataset().field(c.master.nameColumn).asString(), "Primero corregido");
    }
    // One modification for each of the two masters. A row left by a failed attempt would raise the
    // count.
    EXPECT_EQ(log().filter("Modificacion").size(), 2) << log().join('\n').toStdString();
}

TEST_F(MastersTest, ASaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    QPointer<EditWindow> editor;
    MasterList* list = nullptr;
    // Rebuilds databases and program from nothing, so every run of the sweep starts alike. SetUp
    // replaces p and zeroes the switches, so they are raised again and the list is fetched anew.
    auto reset = [&] {
        TearDown();
        SetUp();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        list = p->Unidades1Click();
    };
    // A function and not a stored reference, because each reset starts another program and the
    // former connection goes with it.
    auto connection = [&]() -> data::Connection& { return p->connection(); };
    auto save = [&] {
        editor->cmdAceptarClick();
        flush();
    };
    const std::vector<DeadlockSweepCase> cases{
        {"unidad nueva", reset,
         [&] {
             editor = list->cmdAgregarClick();
             list->dataset().setValue("NOM_UND", "Galon");
         },
         save, connection},
        {"unidad editada", reset,
         [&] {
             // The unit to be edited is saved in the preparation, so the save step holds the edit
             // alone.
             add(list, Units, "Litro");
             editor = list->cmdEditarClick();
             list->dataset().setValue("NOM_UND", "Litros");
         },
         save, connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
}

} // namespace

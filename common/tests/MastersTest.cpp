// The master windows on a program other than the inventory: a stand-in main
// window declares a master of its own, opens its list through MasterLists
// with its rights check, and hands recorded twins instead of the mirror copy.

#include "common/Masters.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "testing/DocumentDeletes.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

// The constructor runs FormCreate itself, so whoever creates the class, here RunningProgram, holds
// a main window whose set-up has already been done. Called from a constructor, the call resolves
// no further down than this class.
class StandInProgram : public TfrmMen {
public:
    StandInProgram() : TfrmMen(ProgramId::Contabilidad, QStringLiteral("Contabilidad")) {
        FormCreate();
    }
};

using Running = tallora::testing::RunningProgram<StandInProgram, TDataModule>;

// One reference guards the delete: a DAT_ATR row whose COD_FAM holds the department's key. The
// creation text is filled in and the entry after it is empty, which is why the test below finds a
// log row for the insert and none for the edit. The closing "DEP" shows up in the object names
// frmMan_DEP and frmMan_DEP2.
const MasterTable Departments{
    "DAT_FAM",
    "ID_FAM",
    "NOM_FAM",
    "Mantenimiento - Departamentos",
    "Departamentos",
    "Departamentos",
    "Buscar - Departamento",
    "ID. Departamento:",
    {{"NOM_FAM", "Nombre:", 180}, {"DSC_FAM", "Descripcion:", 250, MasterField::Kind::Memo}},
    {{"DAT_ATR", "COD_FAM"}},
    "Este Departamento no se puede eliminar",
    "Esta seguro que quiere eliminar este Departamento?",
    false,
    "Creacion del Departamento, con el ID: ",
    {},
    "DEP",
};

// The twins asked for, in order.
struct RecordedTwins : MasterTwins {
    // Mutable because save and remove are const overrides and still have to note that they were
    // called.
    mutable QStringList calls;
    // Returns the IDC_DOC already stored in the row with this key. A missing row or a NULL link
    // turns into 0 through toInt.
    int save(data::Connection& connection, const MasterTable& master, int key,
             data::DatasetState state) const override {
        // Saving a new department with key 7 is noted as "save DAT_FAM 7 Insert". Any state other
        // than Insert is written as Edit.
        calls << QStringLiteral("save %1 %2 %3")
                     .arg(master.table)
                     .arg(key)
                     .arg(state == data::DatasetState::Insert ? QStringLiteral("Insert")
                                                              : QStringLiteral("Edit"));
        // No copy: the row's link is as it was.
        return connection
            .scalar(
                QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(master.table, master.key),
                {key})
            .toInt();
    }
    // Notes the call and touches no table, so the connection parameter is left unnamed.
    void remove(data::Connection&, const MasterTable& master, int key) const override {
        calls << QStringLiteral("remove %1 %2").arg(master.table).arg(key);
    }
};

// Used to prepare rows and check results. The datasets behind the windows are opened on
// p->connection() instead.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// The user's log rows but those of the session.
QStringList logRows(int user) {
    QStringList rows;
    // Sorting by text keeps the result independent of the order of insertion. The filter drops any
    // text containing "Sesion", so logging in does not disturb the counts.
    data::Command q(db(), "SELECT ACC_BTR FROM USR_BTR WHERE COD_USR = ? AND ACC_BTR NOT LIKE "
                          "'%Sesion%' ORDER BY ACC_BTR");
    q.bind(user).exec();
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// Objects given to deleteLater go away when a deferred delete event is handled, and no event loop
// runs between the steps of a test. Sending those events by hand, with a null receiver for all
// objects, makes closed windows disappear at a known point.
void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Masters, AnyProgramOpensItsOwnMasterOnceSavesWithTwinAndLogAndDeletesWithItsChecks) {
    TestInstallation::get().clearTables({"DAT_FAM", "DAT_ATR", "USR_BTR", "DAT_SMOD"});
    // An end of the program inside the test reaches this empty handler. It is taken out again
    // after the block below has destroyed the program.
    SetEndProgramHandler([] {});
    ui::ScriptedDialogs dialogs;
    {
        // Locals are destroyed in reverse order, so the declarations matter: the lists go first,
        // then the twins and the dataset they were given, and the program with its connection
        // last.
        Running p = Running::start();
        p.login("ADMIN", TestInstallation::AdminPassword);
        data::Dataset departments(p->connection());
        departments.openTable("DAT_FAM", {.orderBy = "ID_FAM"});
        RecordedTwins twins;
        MasterLists lists(*p, twins);
        QAction item("Departamentos");
        int asked = 0;
        bool allowed = false;
        // Captures by reference, so the one call serves three situations: refused while allowed is
        // false, granted once it is true, and repeated while the list is open. The counter tells
        // whether the rights check ran.
        const auto open = [&] {
            return lists.open(
                Departments, departments,
                [&] {
                    ++asked;
                    return allowed;
                },
                &item);
        };

        EXPECT_EQ(open(), nullptr) << "the rights check refuses";
        allowed = true;
        MasterList* list = open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), "frmMan_DEP");
        EXPECT_FALSE(item.isEnabled()) << "the item waits for the list";
        EXPECT_EQ(open(), list) << "opened once";
        // One question for the refused call and one for the granted call make 2; the third call
        // added none.
        EXPECT_EQ(asked, 2) << "the open list is handed back without asking again";

        EditWindow* editor = list->cmdAgregarClick();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), "frmMan_DEP2");
        // The editor works on the dataset that was passed to open, so setting the field here
        // stands for typing into the window.
        departments.setValue("NOM_FAM", "Pintura");
        editor->cmdAceptarClick();
        flush();
        // After the save the dataset is still on the new row, which makes the key the database
        // assigned readable here.
        const int id = departments.field("ID_FAM").asInt();
        ASSERT_GT(id, 0);
        EXPECT_EQ(db().scalar("SELECT NOM_FAM FROM DAT_FAM WHERE ID_FAM = ?", {id}).toString(),
                  "Pintura");
        // Comparing the whole list proves a single call. The key inside it shows that the twin is
        // saved after the row has received its own key.
        EXPECT_EQ(twins.calls, QStringList{QStringLiteral("save DAT_FAM %1 Insert").arg(id)});
        // The log text is the master's creation text, then the key, then a full stop.
        EXPECT_EQ(logRows(p->IDU_Act),
                  QStringList{QStringLiteral("Creacion del Departamento, con el ID: %1.").arg(id)});

        // Edited: the twin again, and no log row (the master has no text for it).
        editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        departments.setValue("NOM_FAM", "Pintura y Chapa");
        editor->cmdAceptarClick();
        flush();
        EXPECT_EQ(twins.calls.last(), QStringLiteral("save DAT_FAM %1 Edit").arg(id));
        // The one row is still that of the creation.
        EXPECT_EQ(logRows(p->IDU_Act).size(), 1);

        // A row that refers to it keeps it.
        db().exec("INSERT INTO DAT_ATR (COD_FAM) VALUES (?)", {id});
        // The expected dialog has to be scripted before the click, because the click shows it and
        // returns after it has been answered. The verify call then confirms that it did appear.
        dialogs.expectError("Este Departamento no se puede eliminar");
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAM").toInt(), 1);
        // The two calls are the insert and the edit, so the refused delete stopped before it
        // reached the twin.
        EXPECT_EQ(twins.calls.size(), 2);

        db().exec("DELETE FROM DAT_ATR");
        // With DAT_ATR empty the reference check passes and the question follows. It is built from
        // the master's text, a line break and the row's current name, here the edited one.
        dialogs.expectConfirm(
            "Esta seguro que quiere eliminar este Departamento?\r\nPintura y Chapa", true);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAM").toInt(), 0);
        EXPECT_EQ(twins.calls.last(), QStringLiteral("remove DAT_FAM %1").arg(id));

        // The menu item comes back once the list has gone, so the pending delete is carried out
        // before the check.
        list->close();
        flush();
        EXPECT_TRUE(item.isEnabled());
    }
    SetEndProgramHandler({});
}

// Another program saves a row naming the master between the delete's
// question and its answer: the delete reads its references again and keeps it.
TEST(Masters, ADeleteSeesARowSavedDuringItsQuestion) {
    TestInstallation::get().clearTables({"DAT_FAM", "DAT_ATR", "USR_BTR", "DAT_SMOD"});
    SetEndProgramHandler([] {});
    {
        Running p = Running::start();
        p.login("ADMIN", TestInstallation::AdminPassword);
        data::Dataset departments(p->connection());
        departments.openTable("DAT_FAM", {.orderBy = "ID_FAM"});
        RecordedTwins twins;
        MasterLists lists(*p, twins);
        QAction item("Departamentos");
        MasterList* list = lists.open(
            Departments, departments, [] { return true; }, &item);
        // The shared check knows nothing of masters and gets the particulars as callbacks: store
        // adds a row and returns its key, remove starts the delete, and nameIt writes the
        // reference through the connection handed to it.
        tallora::testing::CheckDeleteSeesADocumentSavedMeanwhile(
            {.name = "department",
             .table = "DAT_FAM",
             .key = "ID_FAM",
             .store =
                 [] {
                     db().exec("INSERT INTO DAT_FAM (NOM_FAM) VALUES ('Pintura')");
                     // The highest key is the row just inserted, since the table was cleared at
                     // the start of the test.
                     return db().scalar("SELECT MAX(ID_FAM) FROM DAT_FAM").toInt();
                 },
             .open = [&]() -> ListWindow* { return list; },
             .remove = [&] { list->cmdEliminarClick(); },
             .question = "Esta seguro que quiere eliminar este Departamento?\r\nPintura",
             .refusal = "Este Departamento no se puede eliminar",
             .nameIt =
                 [](data::Connection& other, int id) {
                     other.exec("INSERT INTO DAT_ATR (COD_FAM) VALUES (?)", {id});
                 }});
        EXPECT_TRUE(twins.calls.isEmpty()) << "nothing of the twin is removed";
    }
    SetEndProgramHandler({});
}

// A reference kept in the mirror too: the mirror's row naming a twin of the
// master's row keeps it, as one naming it here does.
const MasterTable MirroredFamilies{
    "DAT_FAM",
    "ID_FAM",
    "NOM_FAM",
    "Mantenimiento - Familias",
    "Familias",
    "Familias",
    "Buscar - Familia",
    "ID. Familia:",
    {{"NOM_FAM", "Nombre:", 180}},
    {{"DAT_ATR", "COD_FAM", {}, true}},
    "Esta Familia no se puede eliminar",
    "Esta seguro que quiere eleminar esta Familia?",
    false,
    {},
    {},
    "FAM",
};

TEST(Masters, AReferenceInTheMirrorKeepsTheRowThroughItsTwin) {
    auto& inst = TestInstallation::get();
    inst.clearTables({"DAT_FAM", "DAT_ATR", "USR_BTR", "DAT_SMOD"});
    SetEndProgramHandler([] {});
    ui::ScriptedDialogs dialogs;
    {
        Running p = Running::start();
        p.login("ADMIN", TestInstallation::AdminPassword);
        db().exec("INSERT INTO DAT_FAM (NOM_FAM) VALUES ('Pintura')");
        const int id = db().scalar("SELECT MAX(ID_FAM) FROM DAT_FAM").toInt();
        const QString mirror = inst.mirrorDatabase();
        db().exec(QStringLiteral("INSERT INTO %1 (NOM_FAM, IDC_DOC) VALUES ('Pintura', ?)")
                      .arg(data::Connection::qualified(mirror, "DAT_FAM")),
                  {id});
        // The mirror numbers its own rows, so the twin's key can differ from id. It is looked up
        // through IDC_DOC, which holds the key of the row on this side.
        const int twin = db().scalar(QStringLiteral("SELECT ID_FAM FROM %1 WHERE IDC_DOC = ?")
                                         .arg(data::Connection::qualified(mirror, "DAT_FAM")),
                                     {id})
                             .toInt();
        // The reference is written in the mirror alone and names the twin's key. The local DAT_ATR
        // stays empty, so a refusal can come from nowhere but the mirror.
        db().exec(QStringLiteral("INSERT INTO %1 (COD_FAM) VALUES (?)")
                      .arg(data::Connection::qualified(mirror, "DAT_ATR")),
                  {twin});
        data::Dataset families(p->connection());
        families.openTable("DAT_FAM", {.orderBy = "ID_FAM"});
        RecordedTwins twins;
        MasterLists lists(*p, twins);
        // No menu item is passed here; the list opens without one.
        MasterList* list = lists.open(
            MirroredFamilies, families, [] { return true; }, nullptr);
        ASSERT_NE(list, nullptr);
        dialogs.expectError("Esta Familia no se puede eliminar");
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_TRUE(twins.calls.isEmpty());

        db().exec(
            QStringLiteral("DELETE FROM %1").arg(data::Connection::qualified(mirror, "DAT_ATR")));
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Familia?\r\nPintura", true);
        list->cmdEliminarClick();
        dialogs.verify();
        // The twin is asked for by the key of the local row, not by the key it has in the mirror.
        // The recorder deletes nothing, so the mirror's DAT_FAM row stays where it is.
        EXPECT_EQ(twins.calls, QStringList{QStringLiteral("remove DAT_FAM %1").arg(id)});
        list->close();
        flush();
    }
    inst.clearTables({"DAT_FAM"});
    SetEndProgramHandler({});
}

} // namespace

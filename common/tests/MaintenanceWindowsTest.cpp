// The maintenance window bases on their own.

#include "common/MaintenanceWindows.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora;
using namespace tallora::testing;

namespace {

// All cases share one dataset: each rewinds it, builds a search window on it, calls the search
// handler directly without showing the window, and reads which row is current. A refused or failed
// search therefore shows up as the first account's key.
TEST(CodeSearchWindow, MovesToTheCodeTypedAndOtherwiseStays) {
    ClearAccounts();
    const int first = AddAccount({.code = 1, .name = "Activos"});
    const int current = AddAccount({.code = 11, .name = "Activos Corrientes", .superior = first});
    // A code beyond 32 bits, and a key that a 32-bit number wrapping around would name.
    constexpr qint64 longCode = 9200000000000000001LL;
    const int longAccount = AddAccount({.code = longCode, .name = "Codigo largo"});
    // With a current key of 7 the text is 4294967303, whose low 32 bits are 7 again. The cast
    // comes before the shift because a 32-bit int cannot be shifted by 32.
    const QString wrapsToCurrent = QString::number((qint64(1) << 32) + current);

    data::Dataset accounts(TestInstallation::get().connection());
    // The cases count on this order putting the account with code 1 first, since that is where
    // first() must land.
    accounts.openTable("DAT_CTC", {.filter = "ID_CTC > 0", .orderBy = "IDO_CTC"});
    using Kind = CodeSearchWindow::Kind;
    // The largest qint64 is 9223372036854775807, so the long code still fits while nineteen nines
    // do not. The two number kinds thus each get a value just too large for them.
    const struct Case {
        const char* what;
        Kind kind;
        QString field, typed;
        bool editing;
        int expected; // ID_CTC after the search, which starts on the first account
    } cases[] = {
        {"a 64-bit code", Kind::Int64, "IDN_CTC", QString::number(longCode), false, longAccount},
        {"a short code", Kind::Int64, "IDN_CTC", "11", false, current},
        {"a key", Kind::Int32, "ID_CTC", QString::number(current), false, current},
        {"not found", Kind::Int64, "IDN_CTC", "999", false, first},
        {"empty", Kind::Int64, "IDN_CTC", "", false, first},
        {"beyond 64 bits", Kind::Int64, "IDN_CTC", "9999999999999999999", false, first},
        {"beyond 32 bits", Kind::Int32, "ID_CTC", wrapsToCurrent, false, first},
        {"while editing", Kind::Int64, "IDN_CTC", "11", true, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left the cursor on its match; without the rewind, "not found"
        // would start on the account that "a key" had reached.
        accounts.first();
        if (c.editing)
            accounts.edit();
        CodeSearchWindow search("Buscar - Catalogo de Cuentas", "Cod. Cuenta:", accounts, c.field,
                                c.kind);
        EXPECT_EQ(search.windowTitle(), "Buscar - Catalogo de Cuentas");
        EXPECT_EQ(search.lblBuscar->text(), "Cod. Cuenta:");
        search.txtValor->setText(c.typed);
        search.cmdBuscarClick();
        // In the editing case code 11 does exist, so staying on the first account shows that the
        // open edit held the search back, not a missing code.
        EXPECT_EQ(accounts.field("ID_CTC").asInt(), c.expected);
        EXPECT_EQ(accounts.isEditing(), c.editing) << "the edit is left alone";
        if (c.editing)
            accounts.cancel();
    }
    ClearAccounts();
}

// A list of three accounts, on the second.
class ListWindowTest : public ::testing::Test {
protected:
    // The rows must exist before the dataset opens, and the dataset must be open and placed before
    // the window is built on it.
    void SetUp() override {
        ClearAccounts();
        // Keys are kept in creation order, so keys[0], keys[1] and keys[2] belong to codes 1, 2
        // and 3.
        for (int code : {1, 2, 3})
            keys << AddAccount({.code = code, .twin = false});
        accounts.openTable("DAT_CTC", {.filter = "ID_CTC > 0", .orderBy = "IDO_CTC"});
        // The middle row has a neighbour on each side, so a list that wrongly falls back to the
        // first or last row is noticed.
        accounts.locate("ID_CTC", keys[1]);
        window = std::make_unique<ListWindow>("Mantenimiento - Cuentas", accounts,
                                              QList<data::GridColumn>{{"ID_CTC", "ID#", 50}});
    }
    // The window goes first, while its dataset is still open. Deletions queued with deleteLater
    // are then delivered by hand, as no event loop runs here to do it, and only then are the rows
    // cleared.
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearAccounts();
    }
    // Counts in the table itself rather than through the dataset, so a test can compare what is
    // stored with what the list believes.
    int stored() const {
        return TestInstallation::get()
            .connection()
            .scalar("SELECT COUNT(*) FROM DAT_CTC WHERE ID_CTC > 0")
            .toInt();
    }

    QList<int> keys;
    data::Dataset accounts{TestInstallation::get().connection()};
    // Declared after the dataset it uses: members are destroyed in reverse order, so the window
    // would go first even without the reset in TearDown.
    std::unique_ptr<ListWindow> window;
    // A test queues the expected question or error here before the action that raises it.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ListWindowTest, AnEditorThatCannotBeBuiltLeavesTheListFreeOnItsRow) {
    ListWindow& list = *window;
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void, which does not fit an editor factory.
    const auto failing = []() -> EditWindow* { throw data::DataError("Falla de prueba"); };
    EXPECT_THROW(list.editCurrentRow("Cuenta - Edicion", failing), data::DataError);
    EXPECT_FALSE(accounts.isEditing());
    EXPECT_EQ(accounts.field("ID_CTC").asInt(), keys[1]);
    // A new row given its first values, then the editor fails: no row is left pending.
    EXPECT_THROW(list.editNewRow(
                     "Cuenta - Creacion",
                     [](data::Dataset& ds) { ds.setValue("NOM_CTC", "Nueva"); }, failing),
                 data::DataError);
    EXPECT_FALSE(accounts.isEditing());
    // Three records mean the appended row is gone from the dataset, and the key checked next means
    // the cursor came back from it to the row it had left.
    EXPECT_EQ(accounts.recordCount(), 3);
    EXPECT_EQ(accounts.field("ID_CTC").asInt(), keys[1]) << "moves again freely";
    accounts.next();
    EXPECT_EQ(accounts.field("ID_CTC").asInt(), keys[2]);

    // Built, it is shown over the row in edit state, the list waiting.
    QPointer<ui::ChildWindow> editor =
        list.editCurrentRow("Cuenta - Edicion", [&] { return new ui::ChildWindow; });
    // The QPointer turns null if the window is destroyed, so this also shows that the editor
    // outlives the call that opened it.
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->windowTitle(), "Cuenta - Edicion");
    EXPECT_TRUE(accounts.isEditing());
    editor->close();
    accounts.cancel();
}

// The rights a list was given are read again at each of its buttons, and the
// editors it opens take them for "&Aceptar"; an editor with rights of its own
// keeps them.
TEST_F(ListWindowTest, RightsAreReadAtEachActionAndPassToItsEditors) {
    ListWindow& list = *window;
    bool allowed = true;
    int asked = 0;
    // The callback holds both locals by reference, so changing allowed later takes effect the next
    // time the rights are asked for.
    list.requireRights([&] {
        ++asked;
        return allowed;
    });
    int edits = 0;
    QPushButton* cmdEditar = list.addButton("&Editar", [&] { ++edits; });
    // Clicks under true, false, true must give two edits and three questions. A right read once
    // and remembered would give three edits.
    for (const bool right : {true, false, true}) {
        allowed = right;
        cmdEditar->click();
    }
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(asked, 3) << "read at each click";

    // This editor is given no rights of its own, so the refusal below can only come from the
    // list's callback.
    QPointer<EditWindow> editor = list.editCurrentRow(
        "Cuenta - Edicion", [&] { return new EditWindow(accounts, QStringLiteral("ID_CTC")); });
    ASSERT_FALSE(editor.isNull());
    accounts.setValue("NOM_CTC", "Cambiada");
    allowed = false;
    editor->cmdAceptar->click();
    EXPECT_TRUE(accounts.isEditing()) << "refused: nothing saved, the editor stays";
    EXPECT_FALSE(editor.isNull());
    allowed = true;
    // The same click on the same editor now saves, so a refusal leaves the editor usable and its
    // typed value intact.
    editor->cmdAceptar->click();
    EXPECT_FALSE(accounts.isEditing());
    EXPECT_EQ(TestInstallation::get()
                  .connection()
                  .scalar("SELECT NOM_CTC FROM DAT_CTC WHERE ID_CTC = ?", {keys[1]})
                  .toString(),
              "Cambiada");

    // The two rights are set to opposite values: had the list's replaced the editor's, mayAct()
    // would return true.
    bool own = false;
    // openEditor takes a window already built, so the test puts the row in edit state itself,
    // which editCurrentRow did above.
    accounts.edit();
    auto* mine = new EditWindow(accounts);
    mine->requireRights([&] { return own; });
    list.openEditor(mine, "Cuenta - Edicion");
    allowed = true;
    EXPECT_FALSE(mine->mayAct()) << "its own rights, not the list's";
    mine->close();
    // Any deletion queued by the close runs now, while the local that the window's rights callback
    // refers to is still in scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (accounts.isEditing())
        accounts.cancel();
}

// Four deletes run in turn on the same three rows: refused, failed, done by the list, done by the
// removals. The stored count goes 3, 3, 2, 1.
TEST_F(ListWindowTest, ADeleteAsksAndIsOneUnitOfWork) {
    ListWindow& list = *window;
    const auto question = QStringLiteral("Esta seguro que quiere eleminar esta Cuenta?");
    int runs = 0;
    const auto removals = [&](data::Connection& db) {
        ++runs;
        // Marks a row other than the current one, so the mark outlives the delete of the current
        // row and only a rollback can take it away.
        db.exec("UPDATE DAT_CTC SET NOM_CTC = 'tocada' WHERE ID_CTC = ?", {keys[0]});
    };
    // No deletes nothing.
    dialogs.expectConfirm(question, false);
    EXPECT_FALSE(list.deleteCurrentRow(question, removals));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(stored(), 3);

    // A failure after the removals undoes them, and the list is on the row again.
    dialogs.expectConfirm(question, true);
    EXPECT_THROW(list.deleteCurrentRow(question,
                                       [&](data::Connection& db) {
                                           removals(db);
                                           // The row is removed through the dataset before the
                                           // throw, so both the table and the dataset's own view
                                           // have something to restore.
                                           accounts.remove();
                                           throw data::DataError("Falla de prueba");
                                       }),
                 data::DataError);
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(TestInstallation::get()
                  .connection()
                  .scalar("SELECT COUNT(*) FROM DAT_CTC WHERE NOM_CTC = 'tocada'")
                  .toInt(),
              0);
    EXPECT_EQ(accounts.recordCount(), 3);
    EXPECT_EQ(accounts.field("ID_CTC").asInt(), keys[1]);

    // Yes: the removals, then the row through the dataset.
    dialogs.expectConfirm(question, true);
    // These removals only rename keys[0], so the drop from three rows to two comes from the list
    // deleting its current row.
    EXPECT_TRUE(list.deleteCurrentRow(question, removals));
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(accounts.recordCount(), 2);

    // Removals that delete the row themselves: the list reads it again.
    const int current = accounts.field("ID_CTC").asInt();
    dialogs.expectConfirm(question, true);
    EXPECT_TRUE(list.deleteCurrentRow(
        question,
        [current](data::Connection& db) {
            // Deletes behind the dataset's back; ByRemovals tells the list that the row is already
            // taken care of.
            db.exec("DELETE FROM DAT_CTC WHERE ID_CTC = ?", {current});
        },
        ListWindow::RowRemoval::ByRemovals));
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(accounts.recordCount(), 1);
    dialogs.verify();
}

// "&Aceptar" saves only what the boxes show: an amount refused, or a code
// typed and not looked up, stops it before the record's checks.
TEST(EditWindow, AcceptsOnlyWhatItsBoxesShow) {
    data::Connection& db = TestInstallation::get().connection();
    db.exec("DELETE FROM DAT_CJS");
    data::Dataset boxes(db);
    boxes.openTable("DAT_CJS", {.orderBy = "ID_CJS"});
    // The new row is pending in the dataset only, so a count of zero in the table later proves
    // that the refused save wrote nothing.
    boxes.append();
    boxes.setValue("NOM_CJS", QStringLiteral("Caja del Taller"));
    EditWindow window(boxes, "ID_CJS");
    auto* txtValor = new ui::LineEdit;
    txtValor->bind(boxes, "VAL_CJS");
    auto* txtCodigo = new QLineEdit;
    int lookups = 0;
    // The lookup copies the typed code into DSC_CJS and counts its runs, so the test can tell both
    // that it ran and what it was given.
    new ui::CodeLookup(txtCodigo, [&] {
        ++lookups;
        boxes.setValue("DSC_CJS", txtCodigo->text());
        return true;
    });
    window.fields()->addRow("Valor:", txtValor);
    window.fields()->addRow("Codigo:", txtCodigo);
    window.show();
    // Qt gives keyboard focus only within the active window, and the focus checks below depend on
    // it.
    QApplication::setActiveWindow(&window);
    ui::ScriptedDialogs dialogs;

    txtValor->setFocus();
    txtValor->selectAll();
    QTest::keyClicks(txtValor, "12,50");
    dialogs.expectError("\"12,50\" no es una cantidad valida");
    window.cmdAceptar->click(); // by its key: the box keeps the focus
    dialogs.verify();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DAT_CJS").toInt(), 0);
    EXPECT_TRUE(txtValor->hasFocus());
    EXPECT_EQ(txtValor->text(), "12,50");

    // Selecting first makes the new amount replace the refused text instead of being added to it.
    txtValor->selectAll();
    QTest::keyClicks(txtValor, "12.50");
    txtCodigo->setFocus();
    QTest::keyClicks(txtCodigo, "4410");
    // click() does not move the focus, so the code box has not been left since the typing. The
    // single lookup must come from accepting.
    window.cmdAceptar->click();
    dialogs.verify();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(db.scalar("SELECT VAL_CJS FROM DAT_CJS").toString(), "12.5000");
    EXPECT_EQ(db.scalar("SELECT DSC_CJS FROM DAT_CJS").toString(), "4410");
    db.exec("DELETE FROM DAT_CJS");
}

// After "&Aceptar" the list stands on the saved row as the server holds it,
// with what the save wrote after the post (a twin's key) read back, or, when
// the copy said what it wrote, taken as it said without a read; whether the
// row was new or edited among others, at its place in the list's order.
TEST(EditWindow, LeavesTheListOnTheSavedRowAsStored) {
    // Writes to the saved row straight through the connection, so the dataset cannot know the new
    // values unless it reads the row again or is told the key.
    class CopyingWindow : public EditWindow {
    public:
        CopyingWindow(data::Dataset& dataset, bool keepsTwin)
            : EditWindow(dataset, "ID_CJS"), keepsTwin_(keepsTwin) {}

    protected:
        void mirrorCopy(int key, data::DatasetState) override {
            // The twin's key is derived from the row's own, so row 4 gets 904 and the test can
            // work out the expected value from the saved key.
            connection().exec(
                "UPDATE DAT_CJS SET DSC_CJS = 'copiada', IDC_DOC = ? WHERE ID_CJS = ?",
                {key + 900, key});
            if (keepsTwin_)
                keepTwinKey(key + 900);
        }

    private:
        bool keepsTwin_;
    };
    data::Connection& db = TestInstallation::get().connection();
    // Positions count from zero. Among Caja A, B and C, a new "Caja del Taller" comes last at 3 by
    // key or by name; Caja B renamed to it keeps 1 by key but moves behind Caja C to 2 by name.
    const struct {
        const char* what;
        bool isNew;
        const char* order;
        int position; // of the saved row in the list's order
    } cases[] = {{"a new row", true, "ID_CJS", 3},
                 {"an edited row", false, "ID_CJS", 1},
                 {"a new row placed by its name", true, "NOM_CJS", 3},
                 {"an edited row that moves in the list's order", false, "NOM_CJS", 2}};
    for (const bool keepsTwin : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(keepsTwin ? "the copy keeps the twin's key" : "the row is read again");
            db.exec("DELETE FROM DAT_CJS");
            for (const char* name : {"Caja A", "Caja B", "Caja C"})
                db.exec("INSERT INTO DAT_CJS (NOM_CJS) VALUES (?)", {QString::fromLatin1(name)});
            data::Dataset boxes(db);
            boxes.openTable("DAT_CJS", {.orderBy = QString::fromLatin1(c.order)});
            if (c.isNew) {
                boxes.append();
            } else {
                // One step past the first row is Caja B in both orders, as the rows were inserted
                // in name order.
                boxes.first();
                boxes.next();
                boxes.edit();
            }
            boxes.setValue("NOM_CJS", QStringLiteral("Caja del Taller"));
            CopyingWindow window(boxes, keepsTwin);
            QStringList afterCommit;
            bool committed = false;
            // The flag is raised after the recording step, so the COMMIT itself is left out and
            // only statements following it are kept.
            db.setStatementHook([&](const QString& sql) {
                if (committed)
                    afterCommit << sql;
                committed = committed || sql.startsWith("COMMIT");
            });
            window.cmdAceptarClick();
            // The hook is removed before the test's own queries, which would otherwise be counted
            // as reads made after the commit.
            db.setStatementHook({});
            // The key is looked up by name because the rows are deleted and inserted anew each
            // round, so its number is not assumed.
            const int saved =
                db.scalar("SELECT ID_CJS FROM DAT_CJS WHERE NOM_CJS = 'Caja del Taller'").toInt();
            EXPECT_EQ(boxes.field("ID_CJS").asInt(), saved);
            EXPECT_EQ(boxes.field("IDC_DOC").asInt(), saved + 900);
            // With the key kept, no statement may follow the commit. DSC_CJS is checked only in
            // the other branch, since the window passes on the key but not that text.
            if (keepsTwin)
                EXPECT_EQ(afterCommit, QStringList()) << "the saved row read again";
            else
                EXPECT_EQ(boxes.field("DSC_CJS").asString(), "copiada");
            EXPECT_EQ(boxes.position(), c.position);
            EXPECT_EQ(boxes.recordCount(), c.isNew ? 4 : 3);
            // Moving to both ends and back makes the check below cover the row as found again, not
            // just the one left current by the save.
            boxes.last();
            boxes.first();
            ASSERT_TRUE(boxes.locate("ID_CJS", saved));
            EXPECT_EQ(boxes.field("IDC_DOC").asInt(), saved + 900) << "on its page again";
        }
    }
    db.exec("DELETE FROM DAT_CJS");
}

// A new row saved from a list of many pages: the save reads no page of the
// list (the grid asks for the row's place after it); then the grid stands on
// the saved row, its neighbours in the order above and below it.
TEST(EditWindow, PlacesANewRowInAListOfManyPagesAfterTheSave) {
    data::Connection& db = TestInstallation::get().connection();
    db.exec("DELETE FROM DAT_CJS");
    // The names are the even numbers from 00 to 78, padded to two digits so that text order is
    // number order. That leaves a gap for "Caja 51".
    for (int i = 0; i < 40; ++i)
        db.exec("INSERT INTO DAT_CJS (NOM_CJS) VALUES (?)",
                {QStringLiteral("Caja %1").arg(i * 2, 2, 10, QLatin1Char('0'))});
    data::Dataset boxes(db);
    // Set before the table is opened, with figures small enough that forty rows do not fit in one
    // page.
    boxes.setPaging(5, 4);
    boxes.openTable("DAT_CJS", {.orderBy = "NOM_CJS"});
    ListWindow list("Mantenimiento - Cajas", boxes,
                    QList<data::GridColumn>{{"ID_CJS", "ID#", 50}, {"NOM_CJS", "Nombre", 120}});
    list.show();
    // Lets the grid make its first reads now, before the hook is set, so they are not taken for
    // the save's.
    QCoreApplication::processEvents();
    boxes.append();
    boxes.setValue("NOM_CJS", QStringLiteral("Caja 51"));
    EditWindow editor(boxes, "ID_CJS");
    QStringList sent;
    db.setStatementHook([&](const QString& sql) { sent << sql; });
    editor.cmdAceptarClick();
    // From here the grid may read pages again: the event processing below is where it finds the
    // row's place.
    db.setStatementHook({});
    for (const QString& sql : sent)
        EXPECT_FALSE(sql.contains("LIMIT ?")) << "a page read by the save: " << sql.toStdString();

    QCoreApplication::processEvents();
    const int saved = db.scalar("SELECT ID_CJS FROM DAT_CJS WHERE NOM_CJS = 'Caja 51'").toInt();
    const QModelIndex at = list.grdDatos->currentIndex();
    // Fatal on failure, because the row of an invalid index is -1 and the neighbour checks would
    // then look at meaningless rows.
    ASSERT_TRUE(at.isValid());
    const auto shown = [&](int row) {
        return list.grdDatos->model()->index(row, 1).data().toString();
    };
    EXPECT_EQ(shown(at.row()), "Caja 51");
    EXPECT_EQ(shown(at.row() - 1), "Caja 50");
    EXPECT_EQ(shown(at.row() + 1), "Caja 52");
    EXPECT_EQ(list.grdDatos->model()->index(at.row(), 0).data().toInt(), saved);
    EXPECT_EQ(boxes.field("ID_CJS").asInt(), saved);
    // The names 00 to 50 in steps of two are 26 rows ahead of it, which is its position counting
    // from zero.
    EXPECT_EQ(boxes.position(), 26);
    EXPECT_EQ(boxes.recordCount(), 41);
    db.exec("DELETE FROM DAT_CJS");
}

} // namespace

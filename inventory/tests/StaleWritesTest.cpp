// Documents changed by a routine while their editor is open: each routine
// gives the document a new change stamp, so the editor opened before it is
// refused as stale and what the routine wrote stands.

#include "data/DataError.h"
#include "inventory/INV_MATR.h"
#include "inventory/INV_MATR2.h"
#include "inventory/INV_MRSPT2.h"
#include "inventory/INV_MSPT.h"
#include "inventory/INV_MSPT2.h"
#include "inventory/INV_PADP.h"
#include "inventory/tests/InventoryProgram.h"
#include "services/stock/DocumentStock.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Closed windows are deleted through posted events. No event loop runs between the steps of a
// test, so they are delivered here.
void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Article 5 "Masilla" (2.50, twin 50) of the parts family 7 (twin 30); order
// 31 of side A with its worker 4; an exit of 10 "Masilla" that may come back.
class StaleWritesTest : public ::testing::Test {
public:
    // Public, like the helpers below: the test's lambdas and member pointers reach them through
    // StaleWritesTest itself, which protected access would not allow from the derived test class.
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_UND", "DAT_SPT", "SPT_DTA", "ATR_EXT",
                                             "DAT_ORD", "ORD2_DTA", "DAT_VHC", "DAT_AJR", "DAT_FAM",
                                             "USR_BTR", "DAT_SMOD"});
        // The mirror's tables are emptied on their own, so no twin of an earlier test is left to
        // be found or counted.
        for (const char* table : {"DAT_ATR", "DAT_FAM", "DAT_SPT", "SPT_DTA", "ATR_EXT"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Twins point at each other: family 7 carries 30 in IDC_DOC, and row 30 of the mirror
        // carries 7. The article below is paired the same way, 5 with 50, and its twin names
        // family 30, not 7.
        db().exec("INSERT INTO DAT_FAM (ID_FAM, IDC_DOC, NOM_FAM) VALUES (7, 30, 'Partes')");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_FAM, IDC_DOC, NOM_FAM) VALUES (30, 7, "
                                 "'Partes')")
                      .arg(MirrorTable("DAT_FAM")));
        // This table is not among those cleared above, so TearDown puts the setting back.
        db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = '7'");
        // Stamp 0, as an earlier price update left them.
        db().exec(
            "INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA, COD_FAM, "
            "PRU2_ATR, RPP2_ATR, COD_EDM) VALUES (5, 50, 'MAS', 'Masilla', 1, 7, 2.5, 20, 0)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA, "
                                 "COD_FAM, RPP2_ATR, COD_EDM) VALUES (50, 5, 'MAS', 'Masilla', 1, "
                                 "30, 20, 0)")
                      .arg(MirrorTable("DAT_ATR")));
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC) VALUES (1, 'A123456')");
        db().exec("INSERT INTO DAT_ORD (ID_ORD, COD_VHC, EST_ORD, EST_AUD) VALUES (31, 1, 'PR', "
                  "'A')");
        db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR) VALUES (4, 'Juan')");
        db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC) VALUES (31, 4, 1)");
        // A hundred of article 5 come in first, well above the 10 that savedExit() takes out.
        stock::WriteMoves(db(), db().databaseName(), 1, 1, 900, QDate(2020, 1, 1), {{5, 100}});
        SetEndProgramHandler([] {});
        // The program starts after the rows are in place, so what it reads at the start is already
        // the data of the test.
        p = StartInventoryAsAdmin();
        ASSERT_TRUE(p->sessionOpen());
    }
    void TearDown() override {
        p.stop();
        db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = ''");
        SetEndProgramHandler({});
        flush();
    }

    // A saved exit for order 31 with 10 "Masilla" taken with return.
    int savedExit() {
        TfrmMan_SPT2* form = p->Salidas1Click();
        // ASSERT macros return nothing and so cannot be used in a function with a result. A
        // failure is recorded here and 0 returned, which the caller's ASSERT_GT then stops on.
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        form->takeOrder(31);
        form->cmdPosicionClick(0);
        TfrmMan_PSPT2* line = form->cmdAnadirRetornoClick();
        EXPECT_NE(line, nullptr);
        if (!line)
            return 0;
        line->txtCodigo->setText("MAS");
        line->cmdBuscarClick();
        // The line dialog edits the program's shared SPT_DTA dataset, so the quantity is set
        // there. At 2.50 each, 10 make a total of 25.00.
        p->data().SPT_DTA->setValue("CNT_ATR", 10);
        line->cmdAceptarClick();
        line->close();
        // The line dialog is gone before the exit is saved, and the second flush removes what the
        // accept closed.
        flush();
        form->cmdAceptarClick();
        flush();
        // DAT_SPT was cleared in SetUp, so the highest key is the exit just saved.
        return db().scalar("SELECT MAX(ID_SPT) FROM DAT_SPT").toInt();
    }
    // Returns the common base EditWindow, so that exits and articles fit the same Writer table.
    // Null when the list does not open or has no such row.
    EditWindow* editExit(int exit) {
        TfrmMan_SPT* list = p->Salidas2Click();
        if (!list)
            return nullptr;
        // Read again, so that a document saved a moment ago can be located. The edit acts on the
        // row the list stands on, so locate() must come first.
        list->dataset().requery();
        if (!list->dataset().locate("ID_SPT", exit))
            return nullptr;
        return list->cmdEditarClick();
    }
    EditWindow* editArticle(int article) {
        TfrmMan_ATR* list = p->CatalogodeProductos1Click();
        if (!list)
            return nullptr;
        list->dataset().requery();
        if (!list->dataset().locate("ID_ATR", article))
            return nullptr;
        return list->cmdEditarClick();
    }
    TfrmMan_RSPT2* returnsOf(int worker) {
        TfrmMan_RSPT2* returns = p->Retornos1Click();
        if (returns) {
            returns->cbxAjustero->setCurrentKey(worker);
            // Setting the key from code is not a user's choice, so the click handler is called to
            // make the form load the worker's returns.
            returns->cbxAjusteroClick();
        }
        return returns;
    }
    // One stored value as text, so decimals are compared with their exact places, as in "17.5000".
    // Static, so lambdas that capture nothing can call it.
    static QString row(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }

    InventoryProgram p;
};

TEST_F(StaleWritesTest, AnEditorOpenedBeforeARoutineChangedItsDocumentIsRefused) {
    // One routine to try: `document` makes or names the row, `editor` opens it, `write` runs the
    // routine while the editor is open, and `stored` reads back what must be `expected` both
    // before and after the refused save.
    struct Writer {
        const char* name;
        std::function<int(StaleWritesTest&)> document; // the document's key
        std::function<EditWindow*(StaleWritesTest&, int)> editor;
        std::function<void(StaleWritesTest&)> write;
        std::function<QString(int)> stored; // what the routine leaves stored
        QString expected;
    };
    // Total, line quantity and PDR2_SPT joined by slashes. The exit has a single line, so the join
    // gives a single row.
    const auto exitState = [](int exit) {
        return row("SELECT CONCAT_WS('/', DAT_SPT.TOT_SPT, SPT_DTA.CNT_ATR, SPT_DTA.PDR2_SPT) "
                   "FROM DAT_SPT INNER JOIN SPT_DTA ON SPT_DTA.COD_SPT = DAT_SPT.ID_SPT WHERE "
                   "DAT_SPT.ID_SPT = ?",
                   {exit});
    };
    const Writer writers[] = {
        {"Retorno de una Salida", &StaleWritesTest::savedExit, &StaleWritesTest::editExit,
         [](StaleWritesTest& t) {
             TfrmMan_RSPT2* returns = t.returnsOf(4);
             ASSERT_NE(returns, nullptr);
             TfrmMan_PRSPT2* dialog = returns->cmdRetornoClick();
             ASSERT_NE(dialog, nullptr);
             // Three of the 10 come back: 7 remain, and 7 x 2.50 makes the new total 17.50. The
             // quantity goes into the dataset of the returns window, which the dialog works on.
             returns->pending().setValue("CNT3_ATR", 3);
             dialog->cmdAceptarClick();
             dialog->close();
             returns->close();
             flush();
         },
         exitState, "17.5000/7/1"},
        {"Remover de los Retornos", &StaleWritesTest::savedExit, &StaleWritesTest::editExit,
         [](StaleWritesTest& t) {
             TfrmMan_RSPT2* returns = t.returnsOf(4);
             ASSERT_NE(returns, nullptr);
             // Removing the exit from the returns brings nothing back: quantity and total stay at
             // 10 and 25.00. What the editor must not overwrite is the mark in the third place.
             returns->cmdRemoverClick();
             flush();
         },
         exitState, "25.0000/10/1"},
        {"Actualizacion de Precios", [](StaleWritesTest&) { return 5; },
         &StaleWritesTest::editArticle,
         [](StaleWritesTest& t) {
             TfrmPrc_ADP* update = t.p->ActualizaciondePrecios1Click();
             ASSERT_NE(update, nullptr);
             // One article exists in each database, so the message must count 1 and 1. The answer
             // no ends the updating.
             update->RPP2->setText("33.00");
             ui::ScriptedDialogs dialogs;
             dialogs.expectConfirm("La Actualizacion se ha completado con exito.\r\nProductos "
                                   "actualizados: 1 en la Base de Datos, 1 en la Base de Datos "
                                   "Espejo.\r\nDesea seguir actualizando precios?",
                                   false);
             update->cmdActualizarClick();
             dialogs.verify();
             flush();
         },
         [](int article) {
             return row("SELECT RPP2_ATR FROM DAT_ATR WHERE ID_ATR = ?", {article});
         },
         "33.0000"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // GoogleTest has already run SetUp for this test, so the first round undoes that before
        // starting over. Each writer thus meets fresh rows, and the last round is left for
        // GoogleTest's own TearDown.
        TearDown();
        SetUp();
        const int document = w.document(*this);
        ASSERT_GT(document, 0);
        // A QPointer turns null when the window is deleted, so the check at the end of the round
        // does not touch a dead editor.
        QPointer<EditWindow> editor = w.editor(*this, document);
        ASSERT_TRUE(editor);

        // The order is the point of the test: the editor has read the document with its old stamp,
        // and now the routine changes it underneath.
        w.write(*this);
        // A failed ASSERT inside a lambda leaves just the lambda. This check stops the test if the
        // routine did not do its work.
        ASSERT_EQ(w.stored(document), w.expected);

        QString message;
        // If the save were accepted, nothing would be thrown, the message would stay empty and the
        // comparison below would fail. isConflict() tells a stale document from other data errors.
        try {
            editor->cmdAceptarClick();
        } catch (const data::DataError& error) {
            EXPECT_TRUE(error.isConflict());
            message = error.message();
        }
        flush();
        EXPECT_EQ(message, "El registro fue modificado por otro usuario");
        // Read a second time, to show that the refused save left no part of the editor's older
        // values behind.
        EXPECT_EQ(w.stored(document), w.expected) << "the routine's write stands";
        if (editor)
            editor->close();
        flush();
    }
}

// The twins follow: an exit's twin carries its new stamp, and each article
// of the price update gets its own in the mirror too.
TEST_F(StaleWritesTest, TwinsTakeTheirNewStamps) {
    const int exit = savedExit();
    ASSERT_GT(exit, 0);
    // Finds the twin through the exit's IDC_DOC and reads the stamp stored in the mirror.
    const QString twinStamp =
        QStringLiteral(
            "SELECT t.COD_EDM FROM DAT_SPT AS s INNER JOIN %1 AS t ON t.ID_SPT = s.IDC_DOC WHERE "
            "s.ID_SPT = ?")
            .arg(MirrorTable("DAT_SPT"));
    const QString before = row(twinStamp, {exit});
    // An empty text would mean that the exit has no twin, and the comparison after the routine
    // would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    TfrmMan_RSPT2* returns = returnsOf(4);
    ASSERT_NE(returns, nullptr);
    returns->cmdRemoverClick();
    flush();
    EXPECT_NE(row(twinStamp, {exit}), before);
    // For an exit a changed stamp is not enough: the twin must carry the same one as the exit.
    EXPECT_EQ(row(twinStamp, {exit}), row("SELECT COD_EDM FROM DAT_SPT WHERE ID_SPT = ?", {exit}));

    TfrmPrc_ADP* update = p->ActualizaciondePrecios1Click();
    ASSERT_NE(update, nullptr);
    update->RPP2->setText("33.00");
    ui::ScriptedDialogs dialogs;
    dialogs.expectConfirm("La Actualizacion se ha completado con exito.\r\nProductos "
                          "actualizados: 1 en la Base de Datos, 1 en la Base de Datos Espejo."
                          "\r\nDesea seguir actualizando precios?",
                          false);
    update->cmdActualizarClick();
    dialogs.verify();
    flush();
    // Both rows were stored with stamp 0 in SetUp, so any other value shows that the update
    // stamped them. The two stamps are not compared with each other.
    EXPECT_NE(
        row(QStringLiteral("SELECT COD_EDM FROM %1 WHERE ID_ATR = 50").arg(MirrorTable("DAT_ATR"))),
        "0");
    EXPECT_NE(row("SELECT COD_EDM FROM DAT_ATR WHERE ID_ATR = 5"), "0");
}

} // namespace

// Suppliers: the list and its search, the supplier window with its default
// account, the save with its forced twin, and the delete with its checks.

#include "common/Program.h"
#include "payables/CPP_BPVD.h"
#include "payables/CPP_MPVD.h"
#include "payables/CPP_MPVD2.h"
#include "payables/tests/PayablesProgram.h"
#include "services/accounts/AccountPicker.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora::payables;

using namespace tallora;
using namespace tallora::testing;

namespace {

// The message the account picker must show for a code it refuses. It is kept whole, line break
// included, because DefaultAccountByCodeOrName expects it three times.
const QString NotClassed = QStringLiteral("No se encontro la Cuenta en el Catalogo y/o la cuenta "
                                          "no esta\r\nclasificada dentro de la Clasificacion 606.");

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Qualifies the table with the second database's name, so the tests can read and change both
// databases over the one connection db() returns.
QString mirror(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

// Each test begins with no suppliers in either database, a fresh small chart of accounts, a
// logged-in program and the supplier list already open.
class SuppliersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Besides the suppliers, this empties the eight tables that
        // DeleteRefusedWhileAnyDocumentNamesTheSupplier fills. A row left there by another test
        // could refuse a delete here.
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_PVD", "DAT_FDC", "PVD_BIP",
                                             "DAT_RPP", "DAT_DPP", "DAT_DVP", "DAT_RPI", "DAT_EPT",
                                             "RBS_DTA"});
        // The tests count the twins with no filter and expect exactly 1 or 0, so the other
        // database must start without suppliers too.
        db().exec(QStringLiteral("DELETE FROM %1").arg(mirror("DAT_PVD")));
        ClearAccounts();
        chart = AddSmallChart();
        // The switches off: the supplier's twin is made all the same.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler([] {});
        p = StartPayables();
        p.login("ADMIN", TestInstallation::AdminPassword);
        p->Proveedores1Click();
        list = p->mdiArea()->findChild<TfrmMan_PVD*>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use list
        // without checking it again.
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        // Qt destroys a window closed with deleteLater only when this event is delivered.
        // Delivering it here keeps such windows from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // IDC_DOC is 0 until a supplier is linked, so callers ask for a value above 0 before they use
    // the twin.
    int twinOf(int supplier) {
        return db().scalar("SELECT IDC_DOC FROM DAT_PVD WHERE ID_PVD = ?", {supplier}).toInt();
    }

    // A supplier added through the list and its window.
    int addSupplier(const QString& name) {
        // The window edits the same dataset the list shows. The name is therefore set on the
        // dataset, the window's Aceptar saves it, and the new ID is read from the row the dataset
        // still stands on.
        TfrmMan_PVD2* editor = list->cmdAgregarClick();
        EXPECT_NE(editor, nullptr);
        p.data->DAT_PVD->setValue("NOM_PVD", name);
        editor->cmdAceptarClick();
        return p.data->DAT_PVD->field("ID_PVD").asInt();
    }

    SmallChart chart{};
    PayablesProgram p;
    // Found in the main window's area, not owned here. A test that closes the list must not use
    // this pointer afterwards.
    TfrmMan_PVD* list = nullptr;
    ui::ScriptedDialogs dialogs;
};

TEST_F(SuppliersTest, NewSupplierTakesItsDefaultsAndNeedsAName) {
    EXPECT_FALSE(p->Proveedores1->isEnabled()) << "open once";
    TfrmMan_PVD2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Proveedores - Creacion");
    EXPECT_FALSE(list->isEnabled());
    data::Dataset& pvd = *p.data->DAT_PVD;
    // Read before anything is typed, so these are the values a new supplier starts with. A COD_CTC
    // of 0 means no default account, and an IDC_DOC of 0 no twin yet.
    EXPECT_EQ(pvd.field("COD_TPV").asInt(), 1);
    EXPECT_EQ(pvd.field("CTC_PVD").asInt(), 0);
    EXPECT_EQ(pvd.field("COD_CTC").asInt(), 0);
    EXPECT_EQ(pvd.field("IDC_DOC").asInt(), 0);
    // Expected dialogs are scripted before the click that raises them, and verify() afterwards
    // confirms that they appeared.
    dialogs.expectError("Tiene que especificar un Nombre");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PVD").toInt(), 0);
    editor->close();
    // The list is checked only after the closed window's deferred deletion has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(pvd.isEditing()) << "closing cancels the new supplier";
}

TEST_F(SuppliersTest, DefaultAccountByCodeOrName) {
    // Makes 4102 the inactive account that the loop below types.
    db().exec("UPDATE DAT_CTC SET EST_CTC = 'IC' WHERE ID_CTC = ?", {chart.formerSales});
    TfrmMan_PVD2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& pvd = *p.data->DAT_PVD;
    AccountPicker& picker = *editor->pckCuenta;
    // The last code in the loop has exactly 20 characters, so the box takes it whole and the
    // refusal comes from the search, not from a shortened text.
    EXPECT_EQ(picker.txtCodigo->maxLength(), 20);
    // Any active account, classified or not.
    picker.txtCodigo->setText("2101");
    picker.cmdBuscarClick();
    EXPECT_EQ(pvd.field("COD_CTC").asInt(), chart.payables);
    // Unknown, inactive, or longer than any account number: cleared, with the message.
    for (const char* code : {"9999", "4102", "12345678901234567890"}) {
        // Each round starts from a valid account. Without this, the 0 expected afterwards could be
        // left from the round before and would not show that the refusal clears the field.
        pvd.setValue("COD_CTC", chart.payables);
        dialogs.expectError(NotClassed);
        picker.txtCodigo->setText(code);
        picker.cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(pvd.field("COD_CTC").asInt(), 0) << code;
        EXPECT_EQ(picker.txtCodigo->text(), "") << code;
    }
    // By name: the code box shows its number.
    const int row = picker.cbxCuenta->findText("Caja General");
    ASSERT_GE(row, 0);
    picker.cbxCuenta->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it by hand to set off the picker's reaction.
    picker.cbxCuenta->activated(row);
    EXPECT_EQ(pvd.field("COD_CTC").asInt(), chart.cash);
    EXPECT_EQ(picker.txtCodigo->text(), "1101");
}

TEST_F(SuppliersTest, SaveMakesAndRefreshesTheTwinWhateverTheSwitches) {
    TfrmMan_PVD2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& pvd = *p.data->DAT_PVD;
    pvd.setValue("NOM_PVD", "Pinturas del Este");
    pvd.setValue("DCL_PVD", "101000022");
    pvd.setValue("COD_CTC", chart.payables);
    editor->cmdAceptarClick();
    // No filter is needed: SetUp emptied the table, so this is the only supplier.
    const int id = db().scalar("SELECT ID_PVD FROM DAT_PVD").toInt();
    const int twin = twinOf(id);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(pvd.field("IDC_DOC").asInt(), twin) << "the list shows the link";
    // Reads one column of the twin by the twin's own key. Column and table names cannot be bound
    // as parameters, so they go into the text and only the key is bound.
    const auto twinRow = [&](const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_PVD = ?")
                               .arg(QString::fromLatin1(column), mirror("DAT_PVD")),
                           {twin});
    };
    EXPECT_EQ(twinRow("NOM_PVD").toString(), "Pinturas del Este");
    EXPECT_EQ(twinRow("IDC_DOC").toInt(), id);
    // The default account is the account's twin there.
    const int accountTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.payables}).toInt();
    // Each database has its own account IDs, so the twin must hold the linked account's ID and not
    // a copy of chart.payables.
    EXPECT_EQ(twinRow("COD_CTC").toInt(), accountTwin);

    // Edited: the same twin, refreshed.
    ASSERT_TRUE(pvd.locate("ID_PVD", id));
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Proveedores - Edicion");
    pvd.setValue("NOM_PVD", "Pinturas del Este, SRL");
    editor->cmdAceptarClick();
    // The unchanged link, the new name and the count of 1 together show that the save updated the
    // twin and did not add a second one.
    EXPECT_EQ(twinOf(id), twin);
    EXPECT_EQ(twinRow("NOM_PVD").toString(), "Pinturas del Este, SRL");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_PVD"))).toInt(),
              1);
}

TEST_F(SuppliersTest, DeleteRefusedWhileAnyDocumentNamesTheSupplier) {
    const int id = addSupplier("Repuestos Norte");
    ASSERT_GT(id, 0);
    const int twin = twinOf(id);
    ASSERT_GT(twin, 0);
    // Every table that names a supplier, here under its key and in the other
    // database under its twin's.
    const char* tables[] = {"DAT_FDC", "PVD_BIP", "DAT_RPP", "DAT_DPP",
                            "DAT_DVP", "DAT_RPI", "DAT_EPT", "RBS_DTA"};
    // Eight tables in two databases give sixteen refusals. The trace names the table and database
    // of a round that fails.
    for (const char* table : tables) {
        for (const bool inMirror : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("%1%2").arg(table, inMirror ? " (mirror)" : "").toStdString());
            const QString t = inMirror ? mirror(table) : QString::fromLatin1(table);
            db().exec(QStringLiteral("INSERT INTO %1 (COD_PVD) VALUES (?)").arg(t),
                      {inMirror ? twin : id});
            dialogs.expectError(
                "Este Proveedor no se puede eliminar, porque\r\ntiene Referencias relacionadas");
            list->cmdEliminarClick();
            dialogs.verify();
            EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PVD").toInt(), 1);
            // Removes the row again so that the next round is refused by its own table alone, and
            // so that nothing blocks the delete after the loop.
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
        }
    }
    // A No keeps it; a Yes takes it and its twin.
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Proveedor?\r\nRepuestos Norte",
                          false);
    list->cmdEliminarClick();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PVD").toInt(), 1);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Proveedor?\r\nRepuestos Norte",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_PVD").toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_PVD"))).toInt(),
              0);
    // The supplier just deleted was the only one, so both buttons now find an empty list. Eliminar
    // is clicked first, in the order the messages are scripted.
    dialogs.expectInfo("No hay Proveedores para ELIMINAR")
        .expectInfo("No hay Proveedores para EDITAR");
    list->cmdEliminarClick();
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    dialogs.verify();
}

TEST_F(SuppliersTest, SearchMovesTheListButNotWhileEditing) {
    const int first = addSupplier("Alfa");
    addSupplier("Beta");
    list->BuscarClick();
    auto* search = p->mdiArea()->findChild<TfrmBus_PVD*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Proveedor");
    EXPECT_EQ(search->lblBuscar->text(), "ID. Proveedor:");
    search->txtValor->setText(QString::number(first));
    search->cmdBuscarClick();
    // Beta was added last and was the current row, so standing on Alfa shows that the search moved
    // the list.
    EXPECT_EQ(p.data->DAT_PVD->field("NOM_PVD").asString(), "Alfa");

    TfrmMan_PVD2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    // Asks for the ID after Alfa's while Alfa is being edited. The list must stay on Alfa, or the
    // open window would show another supplier.
    search->txtValor->setText(QString::number(first + 1));
    search->cmdBuscarClick();
    dialogs.verify();
    EXPECT_EQ(p.data->DAT_PVD->field("NOM_PVD").asString(), "Alfa");
}

TEST_F(SuppliersTest, InvoiceWindowAddsASupplierThroughTheList) {
    list->close();
    // Without this the closed list could still be a child of the area, and the findChild below
    // would find it instead of the one newSupplier() opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_PVD2* editor = p->newSupplier();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Proveedores - Creacion");
    EXPECT_NE(p->mdiArea()->findChild<TfrmMan_PVD*>(), nullptr);
    EXPECT_FALSE(p->Proveedores1->isEnabled());
}

TEST_F(SuppliersTest, ListKeepsItsButtonsAtTheBottomRight) {
    // The list's parent is its frame in the MDI area, so the frame is resized and the list
    // follows. The width check below confirms that it did before positions are measured.
    list->parentWidget()->resize(820, 520);
    QCoreApplication::processEvents();
    const int w = list->width();
    ASSERT_GT(w, 700);
    EXPECT_EQ(list->grdDatos->height(), list->height() - 69);
    // Measured from the right edge, so the numbers hold for any width. The buttons stand 81 pixels
    // apart: 251, 170 and 89. In a list 810 wide, Agregar would start at 559.
    EXPECT_EQ(w - list->cmdAgregar->x(), 251);
    EXPECT_EQ(w - list->cmdEditar->x(), 170);
    EXPECT_EQ(w - list->cmdEliminar->x(), 89);
}

// Another program saves an invoice of the supplier between the delete's
// question and its answer: the delete sees it and keeps him.
TEST_F(SuppliersTest, DeleteSeesAnInvoiceSavedDuringItsQuestion) {
    // The shared check receives this window's steps as callbacks. SetUp has already opened the
    // list, so open only returns it, and nameIt writes through the connection it is handed, not
    // through db().
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "supplier",
         .table = "DAT_PVD",
         .key = "ID_PVD",
         .store = [&] { return addSupplier("Repuestos Norte"); },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Proveedor?\r\nRepuestos Norte",
         .refusal = "Este Proveedor no se puede eliminar, porque\r\ntiene Referencias relacionadas",
         .nameIt = [](data::Connection& other,
                      int id) { other.exec("INSERT INTO DAT_FDC (COD_PVD) VALUES (?)", {id}); }});
}

} // namespace

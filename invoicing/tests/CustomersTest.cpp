// Customers in invoicing: the list, its search and the customer form with
// its rules and forced twin; the delete with its one list of referencing
// tables; the customer lookup with its detail view.

#include "data/Dataset.h"
#include "invoicing/FCT_BCLT.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "services/customers/CNS_CCLT.h"
#include "services/customers/CNS_CCLT2.h"
#include "services/customers/CustomerDelete.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/RightsAtTheAction.h"

#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using tallora::customers::TfrmCon_CLT;
using tallora::customers::TfrmCon_CLT2;

namespace {

// The delete's refusal, line break included. The reference loop and the concurrent delete both
// expect this text, so a change of wording in the program is followed here once.
const QString Referenced =
    QStringLiteral("Este Cliente no se puede eliminar, porque\r\ntiene Referencias relacionadas");

// The reference list has an entry per column, so a table that names a customer in two columns
// comes up twice. It is kept once here, in order of first appearance, for the clearing in SetUp.
QStringList referencingTables() {
    QStringList tables;
    for (const auto& r : customers::CustomerReferences())
        if (!tables.contains(r.table))
            tables << r.table;
    return tables;
}

// Runs every test against the started program with real tables behind it. A test logs in first,
// which opens the customers list, then drives the list and its form through their click handlers
// and checks both the datasets and the rows in the two databases.
class CustomersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The referencing tables come from the same list the delete goes by. A row left in one of
        // them by an earlier test could name a customer key used here and have its delete refused.
        TestInstallation::get().clearTables(
            QStringList{"USR_BTR", "DAT_SMOD", "DAT_CLT", "CLT_DTA", "DAT_VND"} +
            referencingTables());
        ClearUsers();
        // Both users hold the same rights and differ only in their group, so whatever JEFE may do
        // and CAJA may not depends on the group.
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        AddUser({.login = "CAJA", .group = 2, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        // The switches off: a customer's twin is made all the same.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        // The handler is in place before the program starts and is taken out again only after it
        // has stopped.
        SetEndProgramHandler([] {});
        p = StartInvoicing();
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        settle();
    }
    // Must come before any use of `list`, which is null until then. The ASSERT macros need a void
    // function, and a failure in one leaves this helper only, not the test that called it.
    void login(const char* user) {
        p.login(QString::fromLatin1(user), UserPassword);
        ASSERT_TRUE(p->sessionOpen());
        list = p->Clientes1Click();
        ASSERT_NE(list, nullptr);
    }
    // The customer's own row carries the key of its twin in IDC_DOC. A null link reads as 0, hence
    // the tests' check for a key above 0.
    static int twinOf(int customer) {
        return db().scalar("SELECT IDC_DOC FROM DAT_CLT WHERE ID_CLT = ?", {customer}).toInt();
    }
    // Column and table names cannot be bound as parameters, so they are put into the text, while
    // the key is bound. `twin` is a key of the other database, not the customer's own.
    static QVariant twinValue(int twin, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID_CLT = ?")
                               .arg(QString::fromLatin1(column), MirrorTable("DAT_CLT")),
                           {twin});
    }
    // A customer added through the list and its form.
    int addCustomer(const QString& name, int level = 2) {
        // The values go straight into the dataset the form edits. The default price level of 2
        // replaces the 1 a new customer starts with, which only an administrator may save.
        TfrmMan_CLT32* form = list->cmdAgregarClick();
        EXPECT_NE(form, nullptr);
        p.data->DAT_CLT->setValue("NOM_CLT", name);
        p.data->DAT_CLT->setValue("COD_PRC", level);
        form->cmdAceptarClick();
        settle();
        // Read from the dataset's current row, so it relies on the save leaving the new customer
        // current.
        return p.data->DAT_CLT->field("ID_CLT").asInt();
    }

    // The program under test. Its `data` holds the datasets shared by the list and the forms,
    // which is why a test can fill in a form by setting fields there.
    InvoicingProgram p;
    TfrmMan_CLT31* list = nullptr;
    // A box is announced before the click that raises it, and verify() afterwards checks that it
    // did come.
    ui::ScriptedDialogs dialogs;
};

TEST_F(CustomersTest, NewCustomerStartsAsAnInsuredPayerOfLevelOne) {
    login("JEFE");
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Clientes");
    EXPECT_FALSE(p->Clientes1->isEnabled()) << "open once";
    TfrmMan_CLT32* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Clientes - Creacion");
    EXPECT_EQ(form->COD_ORG, 0);
    // The list is disabled as long as its form is open and comes back once the form has saved and
    // closed.
    EXPECT_FALSE(list->isEnabled());
    data::Dataset& clt = *p.data->DAT_CLT;
    EXPECT_EQ(clt.field("NCTP_CLT").asInt(), 1);
    EXPECT_EQ(clt.field("COD_PRC").asInt(), 1);
    EXPECT_EQ(clt.field("IMP_CLT").asInt(), 1);
    EXPECT_TRUE(form->chkSeguro->isChecked()) << "\"Seguro\" checked from the list";
    // The name is still empty, so the save is refused and the same form stays open for the second
    // try below.
    dialogs.expectError("Tiene que especificar un Nombre");
    form->cmdAceptarClick();
    dialogs.verify();
    // Stored with the box's state.
    clt.setValue("NOM_CLT", "ASEGURADORA DEL ESTE");
    // A new customer has the box checked, so a stored 0 can only come from the state the box had
    // at the save.
    form->chkSeguro->setChecked(false);
    form->cmdAceptarClick();
    settle();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(db().scalar("SELECT SEG_CLT FROM DAT_CLT").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COD_PRC FROM DAT_CLT").toInt(), 1) << "an administrator may";
}

// The new customer keeps its starting level of 1, so CAJA's first save is refused with nothing but
// the name filled in. With level 2 the same form goes through.
TEST_F(CustomersTest, PriceLevelOneIsForAdministrators) {
    login("CAJA");
    TfrmMan_CLT32* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    p.data->DAT_CLT->setValue("NOM_CLT", "JUAN PEREZ");
    dialogs.expectError("Solo un Usuario Administrador puede usar el Precio 1");
    form->cmdAceptarClick();
    dialogs.verify();
    // The refusal comes before anything is written, and the record stays in edit for the
    // correction.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CLT").toInt(), 0);
    p.data->DAT_CLT->setValue("COD_PRC", 2);
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT COD_PRC FROM DAT_CLT WHERE NOM_CLT = 'JUAN PEREZ'").toInt(), 2);
}

TEST_F(CustomersTest, SaveMakesTheTwinWhateverTheSwitchesAndUpdatesIt) {
    login("JEFE");
    const int id = addCustomer("TALLERES UNIDOS");
    ASSERT_GT(id, 0);
    const int twin = twinOf(id);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(p.data->DAT_CLT->field("IDC_DOC").asInt(), twin) << "the list shows the link";
    EXPECT_EQ(twinValue(twin, "NOM_CLT").toString(), "TALLERES UNIDOS");
    // The link runs both ways: the customer's IDC_DOC holds the twin's key, and the twin's IDC_DOC
    // holds the customer's.
    EXPECT_EQ(twinValue(twin, "IDC_DOC").toInt(), id);

    ASSERT_TRUE(p.data->DAT_CLT->locate("ID_CLT", id));
    TfrmMan_CLT32* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Clientes - Edicion");
    p.data->DAT_CLT->setValue("NOM_CLT", "TALLERES UNIDOS, SRL");
    form->cmdAceptarClick();
    settle();
    // An edit must write to the twin it already has. A second insert would show as another key
    // here or as a count of 2 below.
    EXPECT_EQ(twinOf(id), twin);
    EXPECT_EQ(twinValue(twin, "NOM_CLT").toString(), "TALLERES UNIDOS, SRL");
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_CLT"))).toInt(),
        1);
}

// The name is given and JEFE may use level 1, so neither of the form's own rules stops the save
// and the twin's failure is what is tested.
TEST_F(CustomersTest, AFailedTwinLeavesTheCustomerUnsaved) {
    login("JEFE");
    TfrmMan_CLT32* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    p.data->DAT_CLT->setValue("NOM_CLT", "SIN ESPEJO");
    ExpectMirrorFailureKeepsForm(form, {"DAT_CLT"});
    form->close();
}

// With DAT_CLT cleared there is no current customer. Both buttons answer with a message, and the
// edit returns no form.
TEST_F(CustomersTest, EditingOrDeletingNothingIsRefused) {
    login("JEFE");
    dialogs.expectInfo("No hay Clientes para EDITAR").expectInfo("No hay Clientes para ELIMINAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
}

TEST_F(CustomersTest, DeleteRefusedWhileAnyRowNamesTheCustomer) {
    login("JEFE");
    const int id = addCustomer("CLIENTE REFERIDO");
    const int twin = twinOf(id);
    ASSERT_GT(twin, 0);
    // Every column that names a customer, here under its key and in the
    // other database under its twin's.
    for (const auto& r : customers::CustomerReferences()) {
        // One reference at a time, in one database at a time. The mirror's row has to hold the
        // twin's key, since the customer's own key means nothing there.
        for (const bool inMirror : {false, true}) {
            SCOPED_TRACE((r.table + "." + r.column + (inMirror ? " (mirror)" : "")).toStdString());
            const QString table = inMirror ? MirrorTable(r.table) : r.table;
            db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, r.column),
                      {inMirror ? twin : id});
            // Only the refusal is expected: a customer that is named somewhere is refused without
            // the question being asked.
            dialogs.expectError(Referenced);
            list->cmdEliminarClick();
            dialogs.verify();
            EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CLT").toInt(), 1);
            // Emptied at once, so that the next round's refusal can come only from its own column.
            db().exec(QStringLiteral("DELETE FROM %1").arg(table));
        }
    }
    // Not named: a No keeps it; a Yes takes it with its products and its twin with theirs.
    db().exec("INSERT INTO CLT_DTA (COD_CLT, COD_ATR) VALUES (?, 1), (?, 2)", {id, id});
    db().exec(QStringLiteral("INSERT INTO %1 (COD_CLT, COD_ATR) VALUES (?, 1)")
                  .arg(MirrorTable("CLT_DTA")),
              {twin});
    // A second customer with a product of its own, to show that the delete takes only the rows of
    // the customer chosen.
    const int other = AddCustomer({.name = "OTRO"});
    db().exec("INSERT INTO CLT_DTA (COD_CLT, COD_ATR) VALUES (?, 3)", {other});
    // OTRO was written past the list's dataset, so the list is read again and put back on the
    // customer to delete.
    p.data->DAT_CLT->requery();
    ASSERT_TRUE(p.data->DAT_CLT->locate("ID_CLT", id));
    const QString question = "Esta seguro que quiere eleminar este Cliente?\r\nCLIENTE REFERIDO";
    dialogs.expectConfirm(question, false);
    list->cmdEliminarClick();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CLT WHERE ID_CLT = ?", {id}).toInt(), 1);
    dialogs.expectConfirm(question, true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CLT WHERE ID_CLT = ?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {id}).toInt(), 0);
    // The whole mirror table is counted, not just the one twin: OTRO has none there, so 0 is
    // right.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_CLT"))).toInt(),
        0);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("CLT_DTA"))).toInt(),
        0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {other}).toInt(), 1);
}

// Another user saves an invoice for the customer between the delete's
// question and its answer: the delete sees it and keeps him.
TEST_F(CustomersTest, DeleteSeesAnInvoiceSavedDuringItsQuestion) {
    login("JEFE");
    // The helper runs the delete and lets another connection write while the question is open. The
    // refusal must be the ordinary one, so a check made only before the question would not pass.
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "customer",
         .table = "DAT_CLT",
         .key = "ID_CLT",
         .store = [&] { return addCustomer("CLIENTE REFERIDO"); },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Cliente?\r\nCLIENTE REFERIDO",
         .refusal = Referenced,
         .nameIt =
             [](data::Connection& other, int id) {
                 // Written through the other connection, as a second session would do it, and
                 // naming the customer in both of the invoice's customer columns.
                 other.exec("INSERT INTO DAT_FAC (COD_CLT, COD_CLT2) VALUES (?, ?)", {id, id});
             }});
}

// Taken as a pattern, "50%" would also find "DESCUENTO 50 POR CIENTO". Only the name with the
// percent sign itself may come up.
TEST_F(CustomersTest, SearchFindsByIdOrByANameTakenLiterally) {
    login("JEFE");
    const int plain = AddCustomer({.name = "DESCUENTO 50 POR CIENTO"});
    const int percent = AddCustomer({.name = "OFERTA 50% MENOS"});
    p.data->DAT_CLT->requery();
    TfrmBus_CLT3* search = list->BuscarClick();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Cliente");
    // Index 1 searches by name and index 0 by key. The change handler is called here explicitly
    // after the index is set.
    search->cbxBuscarpor->setCurrentIndex(1);
    search->cbxBuscarporChange();
    search->txtValor->setText("50%");
    search->cmdBuscarClick();
    ASSERT_EQ(search->results().recordCount(), 1);
    EXPECT_EQ(search->results().field("ID_CLT").asInt(), percent);
    search->cmdSeleccionarClick();
    EXPECT_EQ(p.data->DAT_CLT->field("ID_CLT").asInt(), percent);
    // By id; not while a customer is being edited.
    search->cbxBuscarpor->setCurrentIndex(0);
    search->cbxBuscarporChange();
    search->txtValor->setText(QString::number(plain));
    search->cmdBuscarClick();
    ASSERT_EQ(search->results().recordCount(), 1);
    TfrmMan_CLT32* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // Selecting would move the shared dataset off the row in edit, so it does nothing until the
    // form is closed. The same results then still serve for the selection.
    search->cmdSeleccionarClick();
    EXPECT_EQ(p.data->DAT_CLT->field("ID_CLT").asInt(), percent);
    form->close();
    settle();
    search->cmdSeleccionarClick();
    EXPECT_EQ(p.data->DAT_CLT->field("ID_CLT").asInt(), plain);
}

TEST_F(CustomersTest, OwnerStepTakesTheCustomerItMade) {
    login("JEFE");
    db().exec("INSERT INTO DAT_FAC (COD_CLT) VALUES (0)");
    p.data->DAT_FAC->requery();
    // The invoice has to be in edit already, because saving the new customer writes its key into
    // the invoice's COD_CLT2.
    p.data->DAT_FAC->edit();
    p.data->DAT_CLT->append();
    // The form is built directly, with 31 as its origin, instead of through the list's button. The
    // record was therefore appended by the test itself just before.
    auto* form = new TfrmMan_CLT32(*p, 31);
    p->showChild(form);
    EXPECT_FALSE(form->chkSeguro->isChecked()) << "opened from the owner step: not an insurer";
    p.data->DAT_CLT->setValue("NOM_CLT", "PROPIETARIO NUEVO");
    p.data->DAT_CLT->setValue("COD_PRC", 2);
    form->cmdAceptarClick();
    settle();
    const int id = db().scalar("SELECT ID_CLT FROM DAT_CLT").toInt();
    EXPECT_EQ(p.data->DAT_FAC->field("COD_CLT2").asInt(), id);
    EXPECT_EQ(db().scalar("SELECT SEG_CLT FROM DAT_CLT").toInt(), 0);
    p.data->DAT_FAC->cancel();
}

TEST_F(CustomersTest, LookupListsAndShowsCustomers) {
    db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (4, 'MARIA VENDEDORA')");
    const int ana = AddCustomer({.name = "ANA DIAZ 50%"});
    // Gives the columns the detail view shows as text: the salesman's key turns into a name and
    // 15000 into "15,000.00".
    db().exec("UPDATE DAT_CLT SET COD_PRC = 2, COD_VND = 4, COD_CND = 1, LDC_CLT = 15000, "
              "NCTP_CLT = 2, TL1_CLT = '(809)555-0101' WHERE ID_CLT = ?",
              {ana});
    const int luis = AddCustomer({.name = "LUIS 500 GOMEZ"});
    login("JEFE");
    TfrmCon_CLT* lookup = p->Clientes2Click();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->windowTitle(), "Consulta - Clientes");
    EXPECT_FALSE(p->Clientes2->isEnabled()) << "open once";
    EXPECT_FALSE(lookup->speBuscar->isVisibleTo(lookup));
    // No search has run yet, so there is no row to show and no detail view is returned.
    dialogs.expectError("No hay Resultados para VISUALIZAR");
    EXPECT_EQ(lookup->cmdVisualizarClick(), nullptr);
    dialogs.verify();

    lookup->cmdBuscarClick();
    EXPECT_EQ(lookup->results().recordCount(), 2) << "Todos";
    lookup->cbxBuscarpor->setCurrentIndex(TfrmCon_CLT::PorNombre);
    lookup->cbxBuscarporClick();
    EXPECT_EQ(lookup->lblBuscar->text(), "Nomb. Cliente:");
    // "LUIS 500 GOMEZ" contains 50 as well and would be found too if the percent sign worked as a
    // wildcard.
    lookup->txtBuscar->setText("50%");
    lookup->cmdBuscarClick();
    ASSERT_EQ(lookup->results().recordCount(), 1) << "the % taken literally";
    EXPECT_EQ(lookup->results().field("ID_CLT").asInt(), ana);
    lookup->cbxBuscarpor->setCurrentIndex(TfrmCon_CLT::PorID);
    lookup->cbxBuscarporClick();
    EXPECT_EQ(lookup->lblBuscar->text(), "ID. Cliente:");
    lookup->speBuscar->setValue(luis);
    lookup->cmdBuscarClick();
    ASSERT_EQ(lookup->results().recordCount(), 1);
    EXPECT_EQ(lookup->results().field("NOM_CLT").asString(), "LUIS 500 GOMEZ");

    lookup->speBuscar->setValue(ana);
    lookup->cmdBuscarClick();
    TfrmCon_CLT2* detail = lookup->cmdVisualizarClick();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->windowTitle(), "Clientes - Visualizacion de Datos");
    EXPECT_FALSE(lookup->isEnabled());
    EXPECT_EQ(detail->shown("NOM_CLT"), "ANA DIAZ 50%");
    EXPECT_EQ(detail->shown("VND_CLT"), "MARIA VENDEDORA");
    EXPECT_EQ(detail->shown("LDC_CLT"), "15,000.00");
    EXPECT_EQ(detail->shown("TL1_CLT"), "(809)555-0101");
    // For the price level, type and terms only the presence of a text is checked, not its wording.
    EXPECT_FALSE(detail->shown("PRC_CLT").isEmpty());
    EXPECT_FALSE(detail->shown("TIP_CLT").isEmpty());
    EXPECT_FALSE(detail->shown("CND_CLT").isEmpty());
    // Closing the detail view gives the lookup back, as it was disabled while the view was open.
    detail->cmdCerrar->click();
    settle();
    EXPECT_TRUE(lookup->isEnabled());
}

} // namespace

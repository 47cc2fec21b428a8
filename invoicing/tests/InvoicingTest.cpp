// The invoicing program: its tables, start-up (alone and from the launcher),
// menus and toolbar by rights, change of user, the cash balance, the report
// helper, and the company data and invoicing parameters.

#include "common/INC_SIS.h"
#include "common/SIS_TKN.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MCMP.h"
#include "invoicing/FCT_MFPMT.h"
#include "invoicing/NoteLists.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/customers/CNS_CCLT.h"
#include "testing/Fixtures.h"
#include "testing/RightsAtTheAction.h"
#include "ui/Application.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// The data module with its table opening reachable, to count its splash steps.
class OpenedAgain : public TFCT_Dat {
public:
    using TFCT_Dat::closeTables;
    using TFCT_Dat::gaugeMaximum;
    using TFCT_Dat::openTables;
    using TFCT_Dat::TFCT_Dat;
};

// The fixture does not start the program: the tests do that themselves, since many must first put
// in rows or parameters that are read at start-up.
class InvoicingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "DAT_CLT", "DAT_FAC", "DAT_DRO", "DRO_CTA"});
        // Users go before the tests add their own, so a login name such as LUIS can be used again
        // in several tests.
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // One test sets this to 2, which changes the window title; a value left behind would reach
        // the programs started by later tests.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        // The test's program is a local of the test body and already gone here, so this clears the
        // deletions it left pending.
        settle();
    }
    ui::ScriptedDialogs dialogs;
};

// Every column these programs rely on, with its kind, in both databases.
TEST_F(InvoicingTest, SchemaHoldsTheInvoicingColumnsAndSeeds) {
    // The kind is compared as a prefix: "int" also accepts a server that reports a display width,
    // as in "int(11)", while "varchar(2)" with its closing bracket does not accept "varchar(20)".
    const struct {
        const char* table;
        const char* column;
        const char* kind; // the start of the column's type as the server reports it
    } columns[] = {
        {"DAT_FAC", "ID_FAC", "int"},
        {"DAT_FAC", "IDN_FAC", "int"},
        {"DAT_FAC", "FCHV_FAC", "date"},
        {"DAT_FAC", "COD_TIP", "smallint"},
        {"DAT_FAC", "COD_FAC", "int"},
        {"DAT_FAC", "COD_CND", "smallint"},
        {"DAT_FAC", "TPA_FAC", "double"},
        {"DAT_FAC", "STOT1_FAC", "decimal(19,4)"},
        {"DAT_FAC", "DES_FAC", "double"},
        {"DAT_FAC", "IMP_FAC", "smallint"},
        {"DAT_FAC", "TDC2_FAC", "double"},
        {"DAT_FAC", "DDC_FAC", "decimal(19,4)"},
        {"DAT_FAC", "NOT_FAC", "varchar(255)"},
        {"DAT_FAC", "EST_FAC", "varchar(2)"},
        {"DAT_FAC", "NUM_SIN", "varchar(20)"},
        {"DAT_FAC", "STOT_FAC", "decimal(19,4)"},
        {"DAT_FAC", "SIMP_FAC", "decimal(19,4)"},
        {"DAT_FAC", "COD_NTP", "int"},
        {"DAT_FAC", "ENA_FAC", "varchar(50)"},
        {"FAC_DTA", "CTD_FAC", "double"},
        {"FAC_DTA", "DSC_ATR", "varchar(250)"},
        {"FAC_DTA", "COD_CLF", "smallint"},
        {"FAC_CXC", "MNT_CXC", "decimal(19,4)"},
        {"FAC_RPI", "HRA_FAC", "varchar(13)"},
        {"FAC_RPI", "RZN_FAC", "varchar(500)"},
        {"DAT_FPMT", "IDN_FAC", "int"},
        {"DAT_FPMT", "COD_ATR", "int"},
        {"DAT_CMP", "RNC_CMP", "varchar(13)"},
        {"DAT_VHC", "COD_CLT2", "int"},
        {"DAT_VHC", "DSC_VHC", "varchar(500)"},
        {"DAT_CLT", "COD_PRC", "smallint"},
        {"DAT_CLT", "LDC_CLT", "decimal(19,4)"},
        {"DAT_CLT", "RNG_CLT", "smallint"},
        {"DAT_CLT", "COD_VND", "int"},
        {"DAT_CLT", "DIR_CLT", "varchar(200)"},
        {"DAT_CLT", "EML_CLT", "varchar(250)"},
        {"DAT_CLT", "IMP_CLT", "smallint"},
        {"DAT_CLT", "SEG_CLT", "smallint"},
        {"DAT_CLT", "OBS_CLT", "varchar(255)"},
        {"CLT_DTA", "CTD_ATR", "double"},
        {"CLT_DTA", "PRE_ATR", "decimal(19,4)"},
        {"DAT_VND", "CDL_VND", "varchar(13)"},
        {"DAT_CTZ", "TPE_CTZ", "varchar(50)"},
        {"CTZ_DTA", "PRE_CTZ", "decimal(19,4)"},
        {"DAT_NTC", "COD_CLT2", "int"},
        {"DAT_NTD", "COD_CLT", "int"},
        {"DAT_NTP", "COD_CLT", "int"},
        {"FAC_TIP", "DSC_TIP", "varchar(8)"},
    };
    // The mirror is checked against the same list as the main database, so a column changed in one
    // of them alone fails here, and the trace names which.
    for (const QString& database :
         {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
        for (const auto& c : columns) {
            SCOPED_TRACE(QStringLiteral("%1 %2.%3").arg(database, c.table, c.column).toStdString());
            const QString type =
                db().scalar("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE "
                            "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?",
                            {database, QString::fromLatin1(c.table), QString::fromLatin1(c.column)})
                    .toString();
            EXPECT_TRUE(type.startsWith(QString::fromLatin1(c.kind))) << type.toStdString();
        }
    }
    // Joins the first two columns of each row with a space. Queries that care about the key alone
    // select it twice, hence expected rows such as "1 1".
    const auto names = [](const char* sql) {
        data::Command q(db(), QString::fromLatin1(sql));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return rows;
    };
    // Limited to ids up to 6, so classes added after the seeds do not disturb the comparison.
    EXPECT_EQ(names("SELECT ID_CLS, NOM_CLS FROM ATR_CLS WHERE ID_CLS <= 6 ORDER BY ID_CLS"),
              QStringList({"1 Parte Frontal", "2 Parte Trasera", "3 Lateral Derecho",
                           "4 Lateral Izquierdo", "5 Parte Superior", "6 Otros"}));
    // The number of rows is checked here, not their ids.
    EXPECT_EQ(names("SELECT ID_CLF, ID_CLF FROM DTA_CLF ORDER BY ID_CLF").size(), 4);
    EXPECT_EQ(names("SELECT ID_PRC, ID_PRC FROM CLT_PRC ORDER BY ID_PRC"),
              QStringList({"1 1", "2 2", "3 3"}));
    EXPECT_EQ(names("SELECT ID_TIP, ID_TIP FROM FAC_TIP ORDER BY ID_TIP"),
              QStringList({"1 1", "2 2"}));
    // Parameters and company data are single-row tables: the tests below read them with no WHERE
    // clause, which has one meaning only while one row exists.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FPMT").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CMP").toInt(), 1);
}

TEST_F(InvoicingTest, StartsWithItsDatasetsInOrderOnTwentyEightSteps) {
    // Started with the derived module instead of TFCT_Dat, because the test calls openTables and
    // closeTables itself further down.
    auto p = tallora::testing::RunningProgram<TfrmMen_FCT, OpenedAgain>::start({"FACTURACION"});
    EXPECT_EQ(p->windowTitle(), "Facturacion");
    EXPECT_EQ(p->lastTopIndex(), 6);
    EXPECT_EQ(p->FLAG_MANT, 0);
    EXPECT_EQ(p->FLAG_MANT_NTC, 0);
    EXPECT_EQ(p->tmrFacturacion2.interval(), 10000);
    TFCT_Dat& d = *p.data;
    // The module's record of what it opened is compared pointer by pointer, so a dataset added,
    // dropped or moved fails even if the tables still open. A new dataset also changes the step
    // count below.
    const std::vector<data::Dataset*> order{
        d.CLT_PRC.get(),  d.DAT_CLT.get(), d.DAT_MCV.get(), d.DAT_MDL.get(), d.DAT_VHC.get(),
        d.DAT_VHC2.get(), d.DTA_CLF.get(), d.ATR_CLS.get(), d.DAT_ATR.get(), d.DAT_CMP.get(),
        d.DAT_FPMT.get(), d.DAT_CND.get(), d.DAT_MND.get(), d.EST_BLN.get(), d.NCF_TIP.get(),
        d.NCF_TIP2.get(), d.NCF_CTL.get(), d.FAC_TIP.get(), d.FAC_DTA.get(), d.DAT_FAC.get(),
        d.FAC_RPI.get(),  d.NTC_DTA.get(), d.DAT_NTC.get(), d.DAT_NTP.get(), d.NTP_DTA.get(),
        d.DAT_NTD.get(),  d.NTD_DTA.get(), d.DAT_VND.get()};
    EXPECT_EQ(d.openedDatasets(), order);
    for (const data::Dataset* ds : order)
        EXPECT_TRUE(ds->isOpen());
    // The fiscal types: every type but "none", and the customers' 1 to 5.
    for (d.NCF_TIP->first(); !d.NCF_TIP->eof(); d.NCF_TIP->next())
        EXPECT_NE(d.NCF_TIP->field("ID_TNCF").asInt(), 5);
    for (d.NCF_TIP2->first(); !d.NCF_TIP2->eof(); d.NCF_TIP2->next())
        EXPECT_LE(d.NCF_TIP2->field("ID_TNCF").asInt(), 5);

    // 28 steps of 11: counted on a wide gauge, clamped at the module's 280.
    EXPECT_EQ(p.data->gaugeMaximum(), 280);
    // Start-up has already opened the tables, so they are closed before being opened again under a
    // gauge the test can read.
    p.data->closeTables();
    {
        TfrmInc_SIS wide;
        // Wide enough that 28 * 11 = 308 fits and the true number of steps shows.
        wide.setMaximum(1000);
        p.data->openTables(wide);
        EXPECT_EQ(wide.ggeProgreso->value(), 28 * 11);
        p.data->closeTables();
    }
    TfrmInc_SIS splash;
    // With the module's own maximum the gauge reaches 275 after 25 steps; the 26th would give 286,
    // so it stands at 280 from there on.
    splash.setMaximum(p.data->gaugeMaximum());
    p.data->openTables(splash);
    EXPECT_EQ(splash.ggeProgreso->value(), 280);
}

TEST_F(InvoicingTest, VehicleReferenceAndLookups) {
    // The vehicle tables are not among those SetUp clears. They are emptied here so that the fixed
    // ids are free and the single vehicle is the row the dataset stands on.
    db().exec("DELETE FROM DAT_VHC");
    db().exec("DELETE FROM DAT_MCV");
    db().exec("DELETE FROM DAT_MDL");
    db().exec("INSERT INTO DAT_MCV (ID_MCV, NOM_MCV) VALUES (1, 'Toyota')");
    db().exec("INSERT INTO DAT_MDL (ID_MDL, NOM_MDL, COD_MCV) VALUES (2, 'Corolla', 1)");
    db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC, COD_MCV, COD_MDL, CLR_VHC) VALUES "
              "(5, 'A123456', 1, 2, 'Rojo')");
    const int ana = AddCustomer({.name = "Ana Diaz"});
    // The same customer is put in both links, so CLT_FAC and CLT2_FAC must resolve to one name
    // through their separate columns.
    db().exec("INSERT INTO DAT_FAC (COD_CLT, COD_CLT2, COD_VHC) VALUES (?, ?, 5)", {ana, ana});
    auto p = StartInvoicing();
    // The reference is put together from plate, make, model and colour, each in brackets; make and
    // model come from their own tables by id.
    EXPECT_EQ(p.data->DAT_VHC2->value("REF_VHC").toString(), "[A123456][Toyota][Corolla][Rojo]");
    EXPECT_EQ(p.data->DAT_VHC->value("MCV_VHC").toString(), "Toyota");
    EXPECT_EQ(p.data->DAT_FAC->value("VHC_FAC").toString(), "[A123456][Toyota][Corolla][Rojo]");
    EXPECT_EQ(p.data->DAT_FAC->value("CLT_FAC").toString(), "Ana Diaz");
    EXPECT_EQ(p.data->DAT_FAC->value("CLT2_FAC").toString(), "Ana Diaz");
    // SetUp would leave this vehicle for the next test, as it does not clear DAT_VHC.
    db().exec("DELETE FROM DAT_VHC");
}

// Each case: the user's rights, then what the menus and the toolbar allow.
TEST_F(InvoicingTest, MenusAndToolbarFollowTheRights) {
    auto p = StartInvoicing();
    // The program is running but nobody has logged in, so the toolbar must be off before rights
    // come into it.
    for (QAction* b : p->ToolBar1->actions())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << ": no session yet";
    // FCMT_EST decides generar and FCCN_EST decides consultas. The four users cover neither, each
    // one alone, and both, so a menu tied to the wrong right shows up.
    const struct Case {
        const char* user;
        QStringList rights;
        bool generar, consultas;
    } cases[] = {
        {"SOLO", {"FCAC_EST"}, false, false},
        {"CONS", {"FCAC_EST", "FCCN_EST"}, false, true},
        {"MANT", {"FCAC_EST", "FCMT_EST"}, true, false},
        {"TODO", {"FCAC_EST", "FCMT_EST", "FCCN_EST", "FCRT_EST"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        AddUser({.login = c.user, .group = 2, .rights = c.rights});
        // The first round has no session to end; later rounds must leave the previous user before
        // the next login.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen());
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.generar);
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.generar);
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.consultas);
        EXPECT_EQ(p->cmdFactura->isEnabled(), c.generar);
        EXPECT_EQ(p->cmdNotadeCred->isEnabled(), c.generar);
        EXPECT_EQ(p->cmdBalance->isEnabled(), c.consultas);
        // These three need a session but neither of the two rights, so they are on even for SOLO.
        EXPECT_TRUE(p->cmdCotizacion->isEnabled());
        EXPECT_TRUE(p->cmdConduce->isEnabled());
        EXPECT_TRUE(p->cmdSalir->isEnabled());
        // Hidden whatever the rights.
        EXPECT_FALSE(p->Reportes1->menuAction()->isVisible());
        // Checked for the user with full rights too, so a right that switches one of these back on
        // would be noticed.
        for (QAction* hidden : {p->NotasdePedido1, p->NotasdeDebito1, p->NotasdePedido2,
                                p->NotasdeDebito2, p->cmdNotadePed, p->VendedoresLST})
            EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
        // F11 and the balance without the queries' right open nothing.
        if (!c.consultas) {
            // The shortcut is still assigned, so what keeps the window shut is the action's state
            // or its handler and not a missing key.
            EXPECT_EQ(p->Clientes2->shortcut(), QKeySequence(Qt::Key_F11));
            p->Clientes2->trigger();
            p->BalanceenCaja1->trigger();
            EXPECT_EQ(OpenChildWindows(*p), 0);
        }
    }
    // Change of user: the toolbar goes off with the menus.
    p->CambiardeUsuario1Click();
    for (QAction* b : p->ToolBar1->actions())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Without the access right the session does not open.
    AddUser({.login = "NADA", .rights = {"FCMT_EST"}});
    // The message must be announced before the login that raises it; verify then confirms that it
    // came. NADA can maintain but lacks FCAC_EST, so the refusal rests on the access right.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Facturacion");
    p.login("NADA", UserPassword);
    dialogs.verify();
    EXPECT_FALSE(p->sessionOpen());
    EXPECT_FALSE(p->cmdSalir->isEnabled());
}

TEST_F(InvoicingTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
    auto p = StartInvoicing();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Each pair names an action and the right it must read again when used. A new window that
    // needs a right belongs in this list, or its check goes untested.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->DatosdelaCompania1, "FCMT_EST"},
                                 {p->Parametros1, "FCMT_EST"},
                                 {p->Clientes1, "FCMT_EST"},
                                 {p->Facturas1, "FCMT_EST"},
                                 {p->cmdFactura, "FCMT_EST"},
                                 {p->Facturas2, "FCMT_EST"},
                                 {p->NotasdeCredito2, "FCMT_EST"},
                                 {p->Clientes2, "FCCN_EST"}});
    // The debit and order note lists have no visible item: opened by their
    // handlers, their buttons read the right all the same.
    for (const bool debit : {true, false}) {
        // The two handlers return different window types, so both are cast to the common
        // ListWindow to fit one conditional expression.
        ListWindow* list = debit ? static_cast<ListWindow*>(p->NotasdeDebito2Click())
                                 : static_cast<ListWindow*>(p->NotasdePedido2Click());
        ASSERT_NE(list, nullptr) << debit;
        // The right is removed in the table while the list is open and the session goes on, so a
        // button that relied on rights read at login would still work and fail the test.
        db().exec("UPDATE DAT_USR SET FCMT_EST = 0 WHERE USN_USR = 'DERECHOS'");
        tallora::testing::ExpectActionsRefused(*p, list,
                                               debit ? "Notas de Debito" : "Notas de Pedido");
        // Given back before the next round, which needs it to open the other list.
        db().exec("UPDATE DAT_USR SET FCMT_EST = 1 WHERE USN_USR = 'DERECHOS'");
        // The first list is closed so the second round looks at its own window alone.
        tallora::testing::CloseChildWindows(*p);
    }
}

// LUIS has the maintenance right throughout; his group changes, so the refusals here come from the
// group.
TEST_F(InvoicingTest, ParametersAreForAdministratorsOnly) {
    AddUser({.login = "LUIS", .group = 2, .rights = {"FCAC_EST", "FCMT_EST"}});
    auto p = StartInvoicing();
    p.login("LUIS", UserPassword);
    dialogs.expectError("Solo un Administrador puede Modificar los Parametros");
    // A null result means no form was made, and the window count below confirms that nothing
    // stayed open.
    EXPECT_EQ(p->Parametros1Click(), nullptr);
    dialogs.verify();
    EXPECT_EQ(OpenChildWindows(*p), 0);
    // Made administrator, it opens; demoted while it is open, its save is refused.
    db().exec("UPDATE DAT_USR SET COD_USG = 1 WHERE USN_USR = 'LUIS'");
    // Opens in the same session without a new login, which shows that the group is read from the
    // table at the click.
    TfrmMan_FPMT* form = p->Parametros1Click();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(p->Parametros1->isEnabled()) << "open once";
    db().exec("UPDATE DAT_USR SET COD_USG = 2 WHERE USN_USR = 'LUIS'");
    // The new number waits in the dataset. The save must check the group again, since the user was
    // still an administrator when the form opened.
    p.data->DAT_FPMT->setValue("IDN_FAC", 900);
    dialogs.expectError("Solo un Administrador puede Modificar los Parametros");
    form->cmdAceptarClick();
    dialogs.verify();
    // Read straight from the table: the dataset may still hold the refused 900.
    EXPECT_NE(db().scalar("SELECT IDN_FAC FROM DAT_FPMT").toInt(), 900);
}

TEST_F(InvoicingTest, ParametersSaveWithTheirLogRowAndCancelChangesNothing) {
    // Leaves one article with a known id, so the combo box has a sure entry and the saved COD_ATR
    // can be compared with 7.
    db().exec("DELETE FROM DAT_ATR");
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR) VALUES (7, 'DED', 'Deducible')");
    db().exec("UPDATE DAT_FPMT SET IDN_FAC = 10, COD_ATR = 0");
    auto p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    const QString before = WholeRows("DAT_FPMT", "IDN_FAC");
    // Counted after the login, so rows the login itself may log are not taken for the save's.
    const int logRows = db().scalar("SELECT COUNT(*) FROM USR_BTR").toInt();

    TfrmMan_FPMT* form = p->Parametros1Click();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Mantenimiento - Parametros");
    EXPECT_TRUE(p.data->DAT_FPMT->isEditing());
    p.data->DAT_FPMT->setValue("IDN_FAC", 500);
    // The form edits the shared dataset directly, so a cancel has to end the edit as well as close
    // the window; otherwise the 500 would still be pending at the next opening.
    form->cmdCancelarClick();
    settle();
    EXPECT_EQ(WholeRows("DAT_FPMT", "IDN_FAC"), before);
    EXPECT_FALSE(p.data->DAT_FPMT->isEditing());
    EXPECT_TRUE(p->Parametros1->isEnabled());

    // Below a "Codigo B" already given it would give that number again.
    db().exec("INSERT INTO DAT_FAC (IDN_FAC) VALUES (40)");
    // 40 is the highest number given, so 39 is refused. The refusal keeps the form open, and the
    // same form is used for the valid save below.
    form = p->Parametros1Click();
    ASSERT_NE(form, nullptr);
    p.data->DAT_FPMT->setValue("IDN_FAC", 39);
    dialogs.expectError(
        "Cod. Facturas: no puede ser menor que el ultimo Codigo B dado a una Factura: 40");
    form->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(WholeRows("DAT_FPMT", "IDN_FAC"), before);

    p.data->DAT_FPMT->setValue("IDN_FAC", 500);
    // Setting the index from code does not emit activated, which Qt sends for a user's choice. The
    // signal is therefore raised by hand so the form stores the article.
    form->cbxProducto->setCurrentIndex(form->cbxProducto->findText("Deducible"));
    form->cbxProducto->activated(form->cbxProducto->currentIndex());
    // Taken just before the save, which must change this stamp along with the data.
    const int stamp = db().scalar("SELECT COD_EDM FROM DAT_FPMT").toInt();
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT IDN_FAC FROM DAT_FPMT").toInt(), 500);
    EXPECT_EQ(db().scalar("SELECT COD_ATR FROM DAT_FPMT").toInt(), 7);
    EXPECT_NE(db().scalar("SELECT COD_EDM FROM DAT_FPMT").toInt(), stamp);
    // Exactly one more row: neither the cancelled edit nor the refused one may leave an entry in
    // the log.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR").toInt(), logRows + 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = "
                          "'Modificacion de los Parametros Generales.' AND COD_USR = 1")
                  .toInt(),
              1);
    db().exec("DELETE FROM DAT_ATR");
}

TEST_F(InvoicingTest, CompanyDataStartsItsFirstRowAndKeepsOne) {
    // With no row to edit, the form has to begin a new one instead of opening empty.
    db().exec("DELETE FROM DAT_CMP");
    auto p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_CMP* form = p->DatosdelaCompania1Click();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Mantenimiento - Datos de la Compañia"));
    p.data->DAT_CMP->setValue("NOM_CMP", "Taller Ejemplo");
    // Typed key by key so the field's own formatting runs: 101000011 goes in and 101-00001-1 is
    // stored.
    QTest::keyClicks(form->txtRNC, "101000011");
    form->cmdAceptarClick();
    settle();
    // Counts how often the column name occurs in the dump of the table, once per row, so it proves
    // that a single row was stored.
    EXPECT_EQ(WholeRows("DAT_CMP", "NOM_CMP").count("NOM_CMP="), 1);
    EXPECT_EQ(db().scalar("SELECT RNC_CMP FROM DAT_CMP").toString(), "101-00001-1");
    // Again: the same row, changed; a cancel keeps it.
    form = p->DatosdelaCompania1Click();
    ASSERT_NE(form, nullptr);
    p.data->DAT_CMP->setValue("NOM_CMP", "Taller Ejemplo, SRL");
    form->cmdAceptarClick();
    settle();
    // The third opening is left through the window's close and not a button; the edit to "Otro"
    // must be dropped in that case too.
    form = p->DatosdelaCompania1Click();
    ASSERT_NE(form, nullptr);
    p.data->DAT_CMP->setValue("NOM_CMP", "Otro");
    form->close();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CMP").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT NOM_CMP FROM DAT_CMP").toString(), "Taller Ejemplo, SRL");
}

// Each case: the journal lines of the two cash accounts and the message.
TEST_F(InvoicingTest, CashBalanceSumsTheCashAccountsOfTheParameters) {
    ClearAccounts();
    const SmallChart chart = AddSmallChart();
    const int petty =
        AddAccount({.code = 1103, .name = "Caja Chica", .superior = chart.currentAssets});
    // The two accounts are set as parameters before the program starts. The balance must follow
    // these settings and not fixed account ids.
    db().exec("UPDATE DAT_PMT SET CCC_CTC = ?, CCG_CTC = ?", {petty, chart.cash});
    // Ids 7 and 8 belong to other accounts here.
    ASSERT_NE(petty, 7);
    ASSERT_NE(chart.cash, 8);
    struct Line {
        int account;
        const char* debit;
        const char* credit;
    };
    // A balance is debit less credit: 1000 - 250 = 750.00 and 100 - 400 = -300.00. It is shown
    // with two places and thousands separators, so 1234567.891 becomes 1,234,567.89.
    const struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* petty;
        const char* general;
    } cases[] = {
        {"none", {}, "0.00", "0.00"},
        {"debit-heavy petty cash", {{petty, "1000", "0"}, {petty, "0", "250"}}, "750.00", "0.00"},
        {"credit-heavy general cash", {{chart.cash, "100", "400"}}, "0.00", "-300.00"},
        {"thousands", {{chart.cash, "1234567.891", "0"}}, "0.00", "1,234,567.89"},
        {"ids 7 and 8 ignored", {{7, "500", "0"}, {8, "0", "20"}}, "0.00", "0.00"},
    };
    auto p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines of the previous case would add to this one's sums, so they go first. The journal
        // entries themselves stay, and the highest id picks the new one.
        db().exec("DELETE FROM DRO_CTA");
        db().exec("INSERT INTO DAT_DRO (REF_DRO) VALUES ('prueba')");
        const int entry = db().scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt();
        for (const Line& l : c.lines)
            db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, ?)",
                      {entry, l.account, l.debit, l.credit});
        // A journal editor's unsaved lines are no balance.
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (-5, ?, 99, 0)",
                  {petty});
        dialogs.expectInfo(QStringLiteral("El Balance de Caja es el Siguiente\r\nCaja Chica: RD$ "
                                          "%1,\r\nCaja General: RD$ %2")
                               .arg(c.petty, c.general));
        // Goes through the toolbar action, as a click would, so its state and its connection to
        // the balance are tested too.
        p->cmdBalance->trigger();
        dialogs.verify();
    }
    db().exec("DELETE FROM DRO_CTA");
}

TEST_F(InvoicingTest, ChangeOfUserWithTheCustomerFormOpenStoresNothing) {
    AddUser({.login = "ANA", .group = 1, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
    auto p = StartInvoicing();
    p.login("ANA", UserPassword);
    EXPECT_TRUE(p->tmrMensajeria.isActive());
    TfrmMan_CLT31* list = p->Clientes1Click();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->cmdAgregarClick(), nullptr);
    // Puts an unsaved customer in the shared dataset; the change of user must drop it instead of
    // posting it.
    p.data->DAT_CLT->setValue("NOM_CLT", "SIN GUARDAR");
    p->CambiardeUsuario1Click();
    settle();
    // The list and the customer form must both be gone, leaving the login window as the one child.
    EXPECT_EQ(OpenChildWindows(*p), 1) << "only the login form";
    // A dataset left in edit would carry the first user's entry into the next session.
    EXPECT_FALSE(p.data->DAT_CLT->isEditing());
    // SetUp cleared the table and the test stores no customer, so a single row here would be the
    // abandoned one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CLT").toInt(), 0);
    EXPECT_FALSE(p->tmrMensajeria.isActive());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = "
                          "'Sesion Terminada en, Facturacion'")
                  .toInt(),
              1);
}

TEST_F(InvoicingTest, BookTwoFramesTheTitle) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The title belongs to the application and outlives this program, so it is kept here and put
    // back at the end. The inner block ends the program first, so nothing it does on closing comes
    // after the restore.
    const QString title = ui::Application::title();
    {
        auto p = StartInvoicing();
        EXPECT_EQ(p->windowTitle(), "-Facturacion-");
        EXPECT_EQ(p->CON_PMT, 2);
    }
    ui::Application::setTitle(title);
}

TEST_F(InvoicingTest, LauncherHandOverOpensTheSessionAtOnce) {
    // LUIS lacks FCMT_EST, so the menus checked below also show that a session opened by token
    // applies the user's rights.
    const int luis = AddUser({.login = "LUIS", .rights = {"FCAC_EST", "FCCN_EST"}});
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    // The token travels in the environment and not among the arguments. It has to be set before
    // the start, which reads it, and is removed straight after so the second start finds none.
    qputenv(HandOverVariable, token.toLatin1());
    auto p = StartInvoicing({"FACTURACION", "1", QString::number(luis)});
    qunsetenv(HandOverVariable);
    EXPECT_TRUE(p->sessionOpen());
    // The session belongs to the user the token was issued for, and no login form was created on
    // the way.
    EXPECT_EQ(p->IDU_Act, luis);
    EXPECT_FALSE(p->loginForm);
    EXPECT_TRUE(p->Consultas1->menuAction()->isEnabled());
    EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled());
    p.stop();
    // Same arguments, no token: the user id on the command line must not be enough to open a
    // session, so the login form appears.
    auto alone = StartInvoicing({"FACTURACION", "1", QString::number(luis)});
    EXPECT_FALSE(alone->sessionOpen()) << "no token, no session";
    EXPECT_TRUE(alone->loginForm);
}

TEST_F(InvoicingTest, ReportsBindTheCompanyAndTheFiscalTypes) {
    // Leaves one company with a known name, so the report's title has a single possible value.
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP) VALUES ('Taller Ejemplo')");
    const QString folder = QDir(TestInstallation::get().programFolder()).filePath("Datos/Reportes");
    QDir().mkpath(folder);
    QFile project(QDir(folder).filePath("rptPRUEBA_FCT.rav"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    // A minimal report with one field from each of two connections: the company's in the title and
    // the fiscal types' in the repeated detail. The connection names are what the program must
    // bind.
    project.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Prueba" font="DejaVu Sans" fontSize="8">
  <page size="Letter" orientation="portrait" left="12" top="12" right="12" bottom="12"/>
  <title height="8">
    <field name="NOM_CMP" connection="d_rpt_DAT_CMP" x="0" y="0" w="100" h="6"/>
  </title>
  <detail connection="d_rpt_NCF_TIP" height="5">
    <field name="DSC_TNCF" x="0" y="0" w="100" h="5"/>
  </detail>
</report>
)");
    project.close();
    auto p = StartInvoicing();
    // Laid out and turned into plain text, so the check looks for words and does not depend on
    // fonts or positions.
    const QString text = report::renderText(p->invoicingReport("rptPRUEBA_FCT", {})->layOut());
    EXPECT_TRUE(text.contains("Taller Ejemplo")) << text.toStdString();
    // Leaves out type 5, as the program's NCF_TIP dataset does; that type would be missing from
    // the report even when the binding works.
    const QString someType =
        db().scalar("SELECT DSC_TNCF FROM NCF_TIP WHERE ID_TNCF <> 5 LIMIT 1").toString();
    ASSERT_FALSE(someType.isEmpty());
    EXPECT_TRUE(text.contains(someType)) << text.toStdString();
    // The file lies in the installation folder that the tests share, so it is removed once the
    // text has been checked.
    QFile::remove(project.fileName());
}

} // namespace

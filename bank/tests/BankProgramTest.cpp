// The bank program: start-up (alone and by the launcher's hand-over), its
// datasets and change flags, menus by rights, the book-2 frame, the bank
// schema, and the rows "&Generar" starts.

#include "bank/tests/BankProgram.h"
#include "common/SIS_TKN.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Unlike WithBank, this fixture does not start the program, because the tests need to set users,
// parameters or the hand-over first and start it in different ways.
class BankProgramTest : public ::testing::Test {
protected:
    // CON_PMT is set to 1 here and again in TearDown, as one test switches it to 2.
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_BAN", "DAT_PBC"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        // Deletes the windows closed during the test before the next one begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedDialogs dialogs;
};

TEST_F(BankProgramTest, StartsWithItsDatasetsInOrderAndMenusFollowRights) {
    auto p = StartBank();
    EXPECT_EQ(p->windowTitle(), "Banco");
    EXPECT_EQ(p->lastTopIndex(), 5) << "the three menus and the common ones";
    EXPECT_FALSE(p->tmrBanco2.isActive()) << "the bank polls nothing";
    const TBan_Dat& d = *p.data;
    // Compared by pointer and position, so a dataset added, dropped or moved in the opening
    // sequence fails the test.
    const std::vector<data::Dataset*> order{
        d.DAT_BAN.get(), d.DAT_MND.get(), d.LBN_TIP.get(), d.DAT_CBN.get(), d.CBN_BIB.get(),
        d.CNS_CTC.get(), d.DAT_CHQ.get(), d.CHQ_CTA.get(), d.DAT_TCE.get(), d.TCE_CTA.get(),
        d.DPO_TIP.get(), d.DAT_DPO.get(), d.DAT_PVD.get(), d.DAT_DPT.get(), d.DAT_CCT.get(),
        d.DAT_NCB.get(), d.NCB_DTA.get(), d.DAT_DCT.get(), d.DAT_NDB.get(), d.NDB_DTA.get(),
        d.PBC_TIP.get(), d.DAT_PBC.get(), d.DAT_TPG.get(), d.DAT_PDP.get()};
    EXPECT_EQ(d.openedDatasets(), order);
    for (data::Dataset* ds : order)
        EXPECT_TRUE(ds->isOpen());
    EXPECT_FALSE(p->Generar1->menuAction()->isEnabled()) << "no session yet";

    // BCAC_EST lets a user into the bank, BCMT_EST goes with maintenance and BCCN_EST with
    // queries. NADA has the last two but not the first, and is refused at the end.
    AddUser({.login = "SOLO", .group = 3, .rights = {"BCAC_EST"}});
    AddUser({.login = "MANT", .group = 3, .rights = {"BCAC_EST", "BCMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"BCAC_EST", "BCCN_EST"}});
    AddUser({.login = "TODO", .group = 3, .rights = {"BCAC_EST", "BCMT_EST", "BCCN_EST"}});
    AddUser({.login = "NADA", .group = 3, .rights = {"CPAC_EST", "BCMT_EST", "BCCN_EST"}});
    const struct Case {
        const char* user;
        bool generar, maintenance, queries;
    } cases[] = {
        {"SOLO", false, false, false},
        {"MANT", true, true, false},
        {"CONS", false, false, true},
        {"TODO", true, true, true},
    };
    for (const Case& c : cases) {
        // The first round has no session to leave; later ones must end the previous user's before
        // logging in.
        if (p->sessionOpen())
            p->CambiardeUsuario1Click();
        p.login(c.user, UserPassword);
        ASSERT_TRUE(p->sessionOpen()) << c.user;
        EXPECT_EQ(p->Generar1->menuAction()->isEnabled(), c.generar) << c.user;
        EXPECT_EQ(p->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(p->Consultas1->menuAction()->isEnabled(), c.queries) << c.user;
        for (QMenu* common : {p->MensajeriaInterna1, p->Usuarios1})
            EXPECT_TRUE(common->menuAction()->isEnabled()) << c.user;
        EXPECT_TRUE(p->Salir1->isEnabled()) << c.user;
    }
    // Change of user closes what the session opened and cancels its new check.
    ASSERT_NE(p->Cheques1Click(), nullptr);
    // A second window beside the check, so the change of user has more than one to close.
    ASSERT_NE(p->Bancos1Click(), nullptr);
    p->CambiardeUsuario1Click();
    // Closed windows are deleted later through the event queue, so the queue is emptied before the
    // windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(p->loginForm);
    EXPECT_EQ(OpenChildWindows(*p), 1) << "the login form alone";
    EXPECT_FALSE(p.data->DAT_CHQ->isEditing());
    EXPECT_FALSE(p->tmrMensajeria.isActive());
    // Without the access right the session does not open.
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Banco");
    p.login("NADA", UserPassword);
    EXPECT_FALSE(p->sessionOpen());
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT ACC_BTR FROM USR_BTR LIMIT 1").toString(),
              "Inicio de Sesion en, Banco");
}

TEST_F(BankProgramTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    // The user starts with the full set of rights, so a refusal can come only from one taken away
    // after login.
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"BCAC_EST", "BCMT_EST", "BCCN_EST"}});
    auto p = StartBank();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    ExpectEveryWindowTakesRights(*p);
    // Pairs a menu action with the right it must read when used. Cheques3 is the one that needs
    // the query right; the others need maintenance.
    ExpectRightsReadAtTheAction(*p, "DERECHOS",
                                {{p->Cheques1, "BCMT_EST"},
                                 {p->ListadoPBC1, "BCMT_EST"},
                                 {p->Transferencias1, "BCMT_EST"},
                                 {p->Depositos1, "BCMT_EST"},
                                 {p->NotasdeCredito1, "BCMT_EST"},
                                 {p->NotasdeDebito1, "BCMT_EST"},
                                 {p->Bancos1, "BCMT_EST"},
                                 {p->CuentasdeBanco1, "BCMT_EST"},
                                 {p->BalancesIniciales1, "BCMT_EST"},
                                 {p->Cheques2, "BCMT_EST"},
                                 {p->ListadoPBC2, "BCMT_EST"},
                                 {p->PagosPDP2, "BCMT_EST"},
                                 {p->Transferencias2, "BCMT_EST"},
                                 {p->Depositos2, "BCMT_EST"},
                                 {p->DepositoTarjetasCr2, "BCMT_EST"},
                                 {p->NCBLista, "BCMT_EST"},
                                 {p->NDBLista, "BCMT_EST"},
                                 {p->NCBCuentas, "BCMT_EST"},
                                 {p->NDBCuentas, "BCMT_EST"},
                                 {p->Cheques3, "BCCN_EST"}});
    p.stop();
}

TEST_F(BankProgramTest, BookTwoFramesTheTitle) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    // The title belongs to the whole application and outlives the program, so it is kept and put
    // back for the tests that follow.
    const QString title = ui::Application::title();
    {
        // The inner block ends the program before the title is restored.
        auto p = StartBank();
        EXPECT_EQ(p->windowTitle(), "-Banco-");
        EXPECT_EQ(p->CON_PMT, 2);
    }
    ui::Application::setTitle(title);
}

TEST_F(BankProgramTest, LauncherHandOverOpensTheSessionAtOnceAndAloneItAsksForALogin) {
    const int luis = AddUser({.login = "LUIS", .rights = {"BCAC_EST", "BCMT_EST"}});
    // The token is tied to a launcher session of the same user whose key is passed as the last
    // argument.
    const QString token = IssueHandOverToken(db(), OpenLauncherSession(db(), luis), luis);
    // The token travels in the environment and not among the arguments, so it must be set before
    // the program starts.
    qputenv(HandOverVariable, token.toLatin1());
    auto p = BankProgram::start({"BANCO", "1", QString::number(luis)});
    EXPECT_TRUE(p->sessionOpen());
    EXPECT_EQ(p->IDU_Act, luis);
    EXPECT_FALSE(p->loginForm);
    EXPECT_TRUE(p->Mantenimiento1->menuAction()->isEnabled());
    p.stop();
    // Removed so that the second start finds no hand-over and has to ask for a login.
    qunsetenv(HandOverVariable);
    auto alone = BankProgram::start({"BANCO"});
    EXPECT_FALSE(alone->sessionOpen());
    EXPECT_TRUE(alone->loginForm);
}

// Each table's posts and deletes mark the tables its handler names.
TEST_F(BankProgramTest, PostsMarkTheirTablesChanged) {
    auto p = StartBank();
    const struct Case {
        data::Dataset* table;
        QStringList values; // column=value of a row to post
        QStringList marked;
    } cases[] = {
        {p.data->DAT_BAN.get(), {"NOM_BAN=BANCO"}, {"DAT_BAN"}},
        {p.data->CHQ_CTA.get(), {"COD_CHQ=9999999"}, {"CHQ_CTA"}},
        {p.data->DAT_PBC.get(), {"NUM_PBC=P-1"}, {"DAT_DPO", "DAT_DRO", "DRO_CTA"}},
    };
    // Holds DAT_CHQ too, which none of the cases marks, to catch a handler that marks more than
    // its own tables.
    const QStringList all{"DAT_BAN", "CHQ_CTA", "DAT_DPO", "DAT_DRO", "DRO_CTA", "DAT_CHQ"};
    for (const Case& c : cases) {
        db().exec("DELETE FROM DAT_SMOD");
        // A fresh row per case, so a flag set by the case before cannot be mistaken for this
        // one's.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (1)");
        c.table->append();
        // Splits column=value at the equals sign: NOM_BAN=BANCO sets NOM_BAN to BANCO.
        for (const QString& value : c.values)
            c.table->setValue(value.section('=', 0, 0), value.section('=', 1));
        c.table->post();
        // The flags are read before the row is removed, since a delete marks tables as well.
        for (const QString& flag : all)
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM DAT_SMOD").arg(flag)).toInt(),
                      c.marked.contains(flag) ? 1 : 0)
                << c.table->tableName().toStdString() << " " << flag.toStdString();
        // Takes the row out again; SetUp does not clear CHQ_CTA, so it would otherwise stay for
        // later tests.
        c.table->remove();
    }
    db().exec("DELETE FROM DAT_SMOD");
}

// The tables the bank owns, each with its key (none for line tables), in
// both databases; the code tables' rows, the returned check's name whole.
TEST_F(BankProgramTest, SchemaHoldsEveryBankTable) {
    // An empty key means the table must have no primary key, as with the line tables.
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"DAT_BAN", "ID_BAN"},  {"DAT_CBN", "ID_CBN"}, {"CBN_BIB", "ID_BIB"}, {"DAT_CHQ", "ID_CHQ"},
        {"CHQ_CTA", ""},        {"DAT_TCE", "ID_TCE"}, {"TCE_CTA", ""},       {"DPO_TIP", "ID_TIP"},
        {"DAT_DPO", "ID_DPO"},  {"DAT_DPT", "ID_DPT"}, {"DAT_CCT", "ID_CCT"}, {"DAT_NCB", "ID_NCB"},
        {"NCB_DTA", ""},        {"DAT_DCT", "ID_DCT"}, {"DAT_NDB", "ID_NDB"}, {"NDB_DTA", ""},
        {"PBC_TIP", "ID_TPBC"}, {"DAT_PBC", "ID_PBC"}, {"DAT_PDP", "ID_PDP"}, {"LBN_TIP", "ID_TIP"},
    };
    for (const QString& database :
         {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
        // The mirror must match the main database table by table, because twins are written to the
        // same tables there.
        for (const auto& t : tables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            const auto& info = db().tableInfo(QString::fromLatin1(t.table), database);
            EXPECT_EQ(info.primaryKey,
                      *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{});
        }
    }
    EXPECT_EQ(db().scalar("SELECT DSC_TIP FROM LBN_TIP WHERE ID_TIP = 8").toString(),
              "Cheque Devuelto");
    // The range holds eight keys and must have a row for each. Types above 8 are not counted, so
    // adding one does not break this.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM LBN_TIP WHERE ID_TIP BETWEEN 1 AND 8").toInt(), 8);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DPO_TIP WHERE ID_TIP IN (1, 2)").toInt(), 2);
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM PBC_TIP WHERE ID_TPBC IN (1, 2)").toInt(), 2);
}

// A new document carries today's date and the rates of the parameter row
// read when its item was chosen, whatever the row says later.
TEST_F(BankProgramTest, GenerarStartsEachDocumentWithTheRatesOfTheMoment) {
    auto p = StartBank();
    p.login("ADMIN", TestInstallation::AdminPassword);
    const struct Case {
        // Names the dataset in which the document must start its row; suffix builds the names of
        // the two rate columns.
        BankDocument document;
        data::Dataset* table;
        const char* suffix;
        const char* date;
    } cases[] = {
        {BankDocument::Cheque, p.data->DAT_CHQ.get(), "CHQ", "FCH_CHQ"},
        {BankDocument::Deposito, p.data->DAT_DPO.get(), "DPO", "FCH_DPO"},
        {BankDocument::DepositoTarjeta, p.data->DAT_DPT.get(), "DPT", "FCH_DPT"},
        {BankDocument::Transferencia, p.data->DAT_TCE.get(), "TCE", "FCH_TCE"},
        {BankDocument::NotaCredito, p.data->DAT_NCB.get(), "NCB", "FCH_NCB"},
        {BankDocument::NotaDebito, p.data->DAT_NDB.get(), "NDB", "FCH_NDB"},
        {BankDocument::Prestamo, p.data->DAT_PBC.get(), "PBC", "FCH_PBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        db().exec("UPDATE DAT_PMT SET TDC_PMT = 57.9, TDC2_PMT = 58.257");
        p->startNewDocument(c.document);
        // Changed after the document has started: a row that read the parameters late would show
        // 60 and 61 in place of 57.9 and 58.257.
        db().exec("UPDATE DAT_PMT SET TDC_PMT = 60, TDC2_PMT = 61");
        data::Dataset& row = *c.table;
        EXPECT_EQ(row.state(), data::DatasetState::Insert);
        EXPECT_EQ(row.field(QStringLiteral("TDC_") + c.suffix).asDouble(), 57.9);
        EXPECT_EQ(row.field(QStringLiteral("TDC2_") + c.suffix).asDouble(), 58.257);
        EXPECT_EQ(row.field(c.date).asDate(), QDate::currentDate());
        // Zero because no account is chosen yet, and the twin's key below is zero because nothing
        // has been saved.
        EXPECT_EQ(row.field("COD_CBN").asInt(), 0);
        EXPECT_EQ(row.field("IDC_DOC").asInt(), 0);
        // Drops the unsaved row so that the dataset is not left in insert state.
        row.cancel();
    }
    // The check from the menu keeps them through its editor.
    db().exec("UPDATE DAT_PMT SET TDC_PMT = 57.9, TDC2_PMT = 58.257");
    // The same check by way of the menu, where an editor opens on the row and could overwrite the
    // rates.
    ASSERT_NE(p->Cheques1Click(), nullptr);
    db().exec("UPDATE DAT_PMT SET TDC_PMT = 60, TDC2_PMT = 61");
    EXPECT_EQ(p.data->DAT_CHQ->field("TDC2_CHQ").asDouble(), 58.257);
    EXPECT_EQ(p.data->DAT_CHQ->field("SIS_CHQ").asInt(), 0);
    EXPECT_EQ(p.data->DAT_CHQ->field("NUM_CHQ").asInt(), 0);
    // Starting a check must leave the loans' dataset alone, and the loan cancelled in the loop
    // must not still be open.
    EXPECT_EQ(p.data->DAT_PBC->isEditing(), false);
    p->closeChildWindows();
    EXPECT_FALSE(p.data->DAT_CHQ->isEditing()) << "closing cancels the new check";
}

} // namespace

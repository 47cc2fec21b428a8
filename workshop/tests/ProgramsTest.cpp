// MECANICA and PEDIDOS as programs: the master-key login, access and rights,
// the session texts, the launcher's token, and PEDIDOS' assignment list with
// its state dialog.

#include "common/SIS_TKN.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "testing/RightsAtTheAction.h"
#include "ui/DataControls.h"
#include "ui/ScriptedDialogs.h"
#include "workshop/ADJ_MDORD8.h"
#include "workshop/ADJ_MORD8.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/OrderLinesView.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

// The user log's texts in alphabetical order (rows of one second have no order).
QStringList userLog() {
    QStringList rows;
    // Repeated texts stay repeated, since the query has no DISTINCT: two logins give the same text
    // twice, so a test that joins the rows notices an entry too many or too few.
    data::Command q(db(), "SELECT ACC_BTR FROM USR_BTR ORDER BY ACC_BTR");
    q.exec();
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// Counts the subwindows that are themselves of type Window, at any depth below the main window. A
// closed window still counts until its object is destroyed, so tests call flush() before they
// expect a lower number.
template <class Window, class Main> int childrenOf(Main& main) {
    int n = 0;
    for (QMdiSubWindow* w : main.template findChildren<QMdiSubWindow*>())
        if (qobject_cast<Window*>(w))
            ++n;
    return n;
}

class ProgramsTest : public ::testing::Test {
protected:
    // The tables are cleared before a test rather than after it, so a test starts from cleared
    // data even when the one before it stopped half way at an ASSERT.
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The environment belongs to the whole process: a token left in it would reach the
        // programs that the next test starts.
        qunsetenv(HandOverVariable);
        SetEndProgramHandler({});
        flush();
    }
    // Messages must be queued here before the call that shows them, because the dialogs come up
    // inside that call; verify() then checks the script.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ProgramsTest, MecanicaStartsOnTheMasterKeyPageWithItsDatasets) {
    auto p = StartMecanica();
    EXPECT_EQ(p->windowTitle(), "Administracion de Taller");
    ASSERT_TRUE(p->loginForm);
    EXPECT_EQ(p->loginForm->pctDatosdeUsuarios->currentIndex(), 1);
    // The list has one entry for each opening, not for each dataset, so a dataset opened twice
    // appears twice. Entries 1 and 5 are the same object, which makes the 19 entries at most 18
    // different datasets.
    const auto& opened = p.data->openedDatasets();
    ASSERT_EQ(opened.size(), 19u);
    EXPECT_EQ(opened[1], opened[5]) << "DAT_CND twice";
    EXPECT_EQ(opened.back(), p.data->ORD2_DTA.get());
    EXPECT_EQ(p.data->DAT_PSC->recordCount(), 6);
    EXPECT_FALSE(p->Mantenimiento1->menuAction()->isEnabled());
    auto q = Pedidos::start({"PEDIDOS"});
    EXPECT_EQ(q->windowTitle(), "Administracion de Ajusteros");
    EXPECT_EQ(q->loginForm->pctDatosdeUsuarios->currentIndex(), 1);
    EXPECT_EQ(q.data->openedDatasets().size(), 10u);
    EXPECT_EQ(q.data->EST_ORD->recordCount(), 3);
}

// Each case: the user's rights, then what the session opened.
TEST_F(ProgramsTest, SessionsFollowTheRights) {
    // ADAC_EST decides whether there is a session at all: NADA holds both other rights and still
    // gets nothing. Within a session ADMT_EST enables maintenance in both programs and makes
    // PEDIDOS open its assignment list, while ADCN_EST enables the queries of MECANICA and opens
    // its order query. A new right needs its own row here.
    const struct Case {
        const char* user;
        QStringList rights;
        bool session, maintenance, queries, queryOpened, listOpened;
    } cases[] = {
        {"NADA", {"ADMT_EST", "ADCN_EST"}, false, false, false, false, false},
        {"SOLO", {"ADAC_EST"}, true, false, false, false, false},
        {"CONS", {"ADAC_EST", "ADCN_EST"}, true, false, true, true, false},
        {"MANT", {"ADAC_EST", "ADMT_EST"}, true, true, false, false, true},
        {"TODO", {"ADAC_EST", "ADMT_EST", "ADCN_EST"}, true, true, true, true, true},
    };
    const QString refusal = "Este Usuario no tiene Acceso al Modulo de Administracion";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        AddWorkshopUser(c.user, c.rights, 2);
        auto m = StartMecanica();
        auto a = Pedidos::start({"PEDIDOS"});
        // The refusal is queued twice because the same user then logs in to both programs, one
        // message from each.
        if (!c.session)
            dialogs.expectInfo(refusal).expectInfo(refusal);
        LoginWithKey(m, "llave-" + QString::fromLatin1(c.user));
        LoginWithKey(a, "llave-" + QString::fromLatin1(c.user));
        dialogs.verify();
        EXPECT_EQ(m->sessionOpen(), c.session);
        EXPECT_EQ(a->sessionOpen(), c.session);
        EXPECT_EQ(m->Mantenimiento1->menuAction()->isEnabled(), c.maintenance);
        EXPECT_EQ(m->Consultas1->menuAction()->isEnabled(), c.queries);
        EXPECT_EQ(m->orderQuery() != nullptr, c.queryOpened);
        EXPECT_EQ(a->Mantenimiento1->menuAction()->isEnabled(), c.maintenance);
        EXPECT_EQ(a->assignmentList() != nullptr, c.listOpened);
        // The query alone opens no registration without the maintenance right.
        if (c.queryOpened && !c.maintenance) {
            // Only CONS gets here. The order gives the unfiltered query a row to act on, so the
            // null result comes from the missing ADMT_EST and not from an empty list.
            AddOrder();
            m->orderQuery()->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
            m->orderQuery()->cmdFiltrarClick();
            EXPECT_FALSE(m->orderQuery()->cmdAbrirMantenimientoClick());
            EXPECT_FALSE(m->orderList());
        }
    }
}

TEST_F(ProgramsTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddWorkshopUser("DERECHOS", {"ADAC_EST", "ADMT_EST", "ADCN_EST"});
    auto m = StartMecanica();
    auto a = Pedidos::start({"PEDIDOS"});
    LoginWithKey(m, "llave-DERECHOS");
    LoginWithKey(a, "llave-DERECHOS");
    // Both sessions must be open with all the rights first; otherwise a refusal further down could
    // come from the login instead of from the right read at the action.
    ASSERT_TRUE(m->sessionOpen());
    ASSERT_TRUE(a->sessionOpen());
    ExpectEveryWindowTakesRights(*m);
    tallora::testing::ExpectRightsReadAtTheAction(
        *m, "DERECHOS", {{m->OrdenesAjusteros1, "ADMT_EST"}, {m->Ordenes1, "ADCN_EST"}});
    tallora::testing::ExpectRightsReadAtTheAction(*a, "DERECHOS",
                                                  {{a->AjusterosAsignaciones1, "ADMT_EST"}});
}

TEST_F(ProgramsTest, SessionTextsAndChangeOfUser) {
    AddWorkshopUser("ANA", {"ADAC_EST", "ADMT_EST", "ADCN_EST"});
    AddWorkshopUser("LUIS", {"ADAC_EST", "ADCN_EST"});
    {
        auto m = StartMecanica();
        LoginWithKey(m, "llave-ANA");
        EXPECT_EQ(childrenOf<TfrmCon_ORD12>(*m), 1);
        // Changing the user ends ANA's session and takes her query window along. LUIS also holds
        // ADCN_EST, so his login opens the query again; a window left over from ANA would make the
        // later count 2.
        m->CambiardeUsuario1Click();
        flush();
        EXPECT_EQ(childrenOf<TfrmCon_ORD12>(*m), 0);
        LoginWithKey(m, "llave-LUIS");
        flush();
        EXPECT_EQ(childrenOf<TfrmCon_ORD12>(*m), 1) << "opened once, not twice";
        m->close();
    }
    // Two logins and two ends: ANA's session ends with the change of user, LUIS's with close().
    // Sorting puts both starts before both ends, whatever the order in time.
    EXPECT_EQ(
        userLog().join('|').toStdString(),
        QStringList({"Inicio de Sesion en, Administracion", "Inicio de Sesion en, Administracion",
                     "Sesion Terminada en, Administracion de Taller",
                     "Sesion Terminada en, Administracion de Taller"})
            .join('|')
            .toStdString());
    // Without this the four rows of MECANICA would mix with those of PEDIDOS, whose start text is
    // the same; only the end text names the program.
    TestInstallation::get().clearTables({"USR_BTR"});
    {
        auto a = Pedidos::start({"PEDIDOS"});
        LoginWithKey(a, "llave-ANA");
        a->close();
    }
    EXPECT_EQ(userLog().join('|').toStdString(),
              "Inicio de Sesion en, Administracion|Sesion Terminada en, Administracion de "
              "Ajusteros");
}

TEST_F(ProgramsTest, HandOverTokenIsRedeemedOnceByEachProgram) {
    const int luis = AddWorkshopUser("LUIS", {"ADAC_EST", "ADMT_EST", "ADCN_EST"});
    const int session = OpenLauncherSession(db(), luis);
    const QStringList args{"1", QString::number(luis)};
    for (const char* program : {"MECANICA", "PEDIDOS"}) {
        SCOPED_TRACE(program);
        const QString token = IssueHandOverToken(db(), session, luis);
        // Sets the token again before each start, so the second start meets the same variable and
        // arguments as the first and can fail only because the token is spent. It returns which
        // program to run, since Mecanica and Pedidos are different types and need separate
        // branches.
        auto start = [&] {
            qputenv(HandOverVariable, token.toLatin1());
            return QString::fromLatin1(program) == "MECANICA";
        };
        if (start()) {
            auto m = Mecanica::start(QStringList{program} + args);
            EXPECT_TRUE(m->sessionOpen());
            EXPECT_EQ(m->IDU_Act, luis);
            EXPECT_TRUE(m->orderQuery());
        } else {
            auto a = Pedidos::start(QStringList{program} + args);
            EXPECT_TRUE(a->sessionOpen());
            EXPECT_TRUE(a->assignmentList());
        }
        // Spent: the same hand-over again asks for a login.
        if (start()) {
            auto m = Mecanica::start(QStringList{program} + args);
            EXPECT_FALSE(m->sessionOpen());
            EXPECT_TRUE(m->loginForm);
        } else {
            auto a = Pedidos::start(QStringList{program} + args);
            EXPECT_FALSE(a->sessionOpen());
            EXPECT_TRUE(a->loginForm);
        }
    }
}

class AssignmentListTest : public ProgramsTest {
protected:
    void SetUp() override {
        ProgramsTest::SetUp();
        open = AddOrder({.vehicle = AddVehicle()});
        closed = AddOrder({.state = "CE"});
        invoiced = AddOrder({.state = "FC"});
        ana = AddWorker({.name = "Ana Perez"});
        // The percent sign belongs to the name on purpose: it lets the search cases tell a literal
        // % from an SQL wildcard.
        luis = AddWorker({.name = "Luis 100%"});
        db().exec("INSERT INTO DAT_ORD2 (COD_ORD, REF_ORD) VALUES (?, ?)",
                  {open, QStringLiteral("[%1]-[A123456][Marca A][Modelo 1][Rojo]").arg(open)});
        AddAssignment(open, ana, 1, "PR");
        AddAssignment(open, ana, 4, "EE");
        AddAssignment(open, luis, 2, "CE");
        AddAssignment(open, luis, 3, "PR");
        // Position 5 occurs only on the closed and invoiced orders, once in each state. Any pair
        // with a 5 in a result therefore shows that the list has let in an order that is not open.
        for (int order : {closed, invoiced})
            for (const char* state : {"PR", "EE", "CE"})
                AddAssignment(order, ana, 5, QString::fromLatin1(state));
        AddWorkshopUser("ANA", {"ADAC_EST", "ADMT_EST"});
    }
    QList<std::pair<int, int>> listed(TfrmMan_ORD8* list) {
        QList<std::pair<int, int>> rows;
        // Walks the list's own dataset and leaves it at its end, so a test searches or locates
        // again before it uses the current row. The pairs keep the order of the list, and
        // comparisons depend on it.
        data::Dataset& ds = list->DAT_OPA();
        for (ds.first(); !ds.eof(); ds.next())
            rows << std::pair{ds.field("COD_AJR").asInt(), ds.field("COD_PSC").asInt()};
        return rows;
    }
    int open = 0, closed = 0, invoiced = 0, ana = 0, luis = 0;
};

TEST_F(AssignmentListTest, ListsOpenOrdersByNameAndKind) {
    auto a = Pedidos::start({"PEDIDOS"});
    LoginWithKey(a, "llave-ANA");
    TfrmMan_ORD8* list = a->assignmentList();
    ASSERT_TRUE(list);
    // Kind 0 lists the states PR and EE, kind 1 lists CE. "perez" finds "Ana Perez", so case is
    // ignored and the text may stand anywhere in the name. "%" finds only "Luis 100%", and "_na"
    // finds nobody, though as a wildcard pattern it would match "Ana".
    const struct {
        const char* name;
        int ver;
        QList<std::pair<int, int>> rows;
    } cases[] = {
        {"", 0, {{ana, 1}, {ana, 4}, {luis, 3}}},
        {"", 1, {{luis, 2}}},
        {"perez", 0, {{ana, 1}, {ana, 4}}},
        {"100%", 1, {{luis, 2}}},
        {"%", 0, {{luis, 3}}},
        {"_na", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->txtNombre->setText(QString::fromUtf8(c.name));
        list->rgpVer->setItemIndex(c.ver);
        list->cmdBuscarClick();
        EXPECT_EQ(listed(list), c.rows);
    }
    list->txtNombre->clear();
    list->rgpVer->setItemIndex(0);
    list->cmdBuscarClick();
    EXPECT_EQ(list->DAT_OPA().field("REF_ORD").asString(),
              QStringLiteral("[%1]-[A123456][Marca A][Modelo 1][Rojo]").arg(open));
    EXPECT_EQ(list->DAT_OPA().field("EST2_ORD").asString(), "Proceso");
    // Its order's lines, all of them.
    AddLine(open, 1, 2);
    AddLine(open, 5, 3);
    // The list is disabled while the view is open and comes back only when the view has closed and
    // pending events have run, hence the flush() before the last check.
    QPointer<OrderLinesView> view = list->cmdDetallesClick();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Ordene %1 - Todos los Detalles").arg(open));
    EXPECT_EQ(view->lines().recordCount(), 2);
    EXPECT_FALSE(list->isEnabled());
    view->close();
    flush();
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(AssignmentListTest, StateChangeIsStampedAndLogged) {
    auto a = Pedidos::start({"PEDIDOS"});
    LoginWithKey(a, "llave-ANA");
    TfrmMan_ORD8* list = a->assignmentList();
    dialogs.expectError("No hay Ajusteros para MODIFICAR");
    EXPECT_FALSE(list->cmdModificarClick()) << "empty until the first search";
    dialogs.verify();
    list->txtNombre->setText("Ana");
    list->cmdBuscarClick();
    // Both keys are needed: Ana has two rows in this list, positions 1 and 4, and the worker alone
    // would not say which one is changed.
    ASSERT_TRUE(list->DAT_OPA().locate({"COD_AJR", "COD_PSC"}, {ana, 1}));
    QPointer<TfrmMan_DORD8> dialog = list->cmdModificarClick();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->txtAjustero->text(), "Ana Perez");
    EXPECT_FALSE(list->isEnabled());
    // Cancelled: nothing changes.
    dialog->rgpEstado->setItemIndex(2);
    dialog->cmdCancelar->click();
    flush();
    EXPECT_EQ(db().scalar("SELECT EST_ORD FROM ORD2_DTA WHERE COD_AJR = ? AND COD_PSC = 1", {ana})
                  .toString(),
              "PR");
    ASSERT_TRUE(list->DAT_OPA().locate({"COD_AJR", "COD_PSC"}, {ana, 1}));
    dialog = list->cmdModificarClick();
    EXPECT_EQ(list->DAT_OPA().value("EST2_ORD").toString(), "Proceso");
    dialog->rgpEstado->button(2)->click();
    dialog->cmdAceptarClick();
    flush();
    EXPECT_TRUE(list->isEnabled());
    // The row shows the new state at once.
    EXPECT_EQ(list->DAT_OPA().value("EST2_ORD").toString(), "Terminada");
    EXPECT_EQ(list->grdDatos->model()->index(list->DAT_OPA().position(), 2).data().toString(),
              "Terminada");
    data::Command row(db(), "SELECT EST_ORD, COD_EDM FROM ORD2_DTA WHERE COD_AJR = ? AND "
                            "COD_PSC = 1");
    row.bind(ana).exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "CE");
    EXPECT_NE(row.value(1).toInt(), 0) << "a new change stamp";
    // The four are Luis in position 2, Ana once on the closed and once on the invoiced order, and
    // the row just changed. An update without the order or the position in its condition would
    // give more.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORD2_DTA WHERE EST_ORD = 'CE'"), 4)
        << "only that row changed";
    // The log has its own wording for the old state, "En Proceso", where the list shows "Proceso";
    // the two texts must not be merged.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
              {QStringLiteral("Cambio de Estado del Ajustero: Ana Perez, en la Orden con la "
                              "Referencia: [%1]-[A123456][Marca A][Modelo 1][Rojo], de En Proceso "
                              "a Terminada.")
                   .arg(open)}),
        1);
    // Next search: it is closed now.
    list->cmdBuscarClick();
    // The name filter still says "Ana", so Luis's open row is missing here for that reason and not
    // because of the state change.
    EXPECT_EQ(listed(list), (QList<std::pair<int, int>>{{ana, 4}}));
    list->rgpVer->setItemIndex(1);
    list->cmdBuscarClick();
    EXPECT_EQ(listed(list), (QList<std::pair<int, int>>{{ana, 1}}));
}

} // namespace

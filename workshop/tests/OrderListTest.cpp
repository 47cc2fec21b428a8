// The two ways to find an order: the order list (states, "&Buscar" by book
// and side) and the order query (its seven filters, its computed columns,
// the invoice shown and the labour lines of "&Detalles").

#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "ui/ScriptedDialogs.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/OrderLinesView.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

// Reads the field from every row in dataset order, so comparing the list checks both selection and
// sorting. The cursor ends past the last row: callers must use first() or locate() before reading
// a field again.
QList<int> column(data::Dataset& ds, const char* field) {
    QList<int> values;
    for (ds.first(); !ds.eof(); ds.next())
        values << int(ds.field(QString::fromLatin1(field)).asDouble());
    return values;
}

// Each test starts from cleared workshop and user tables and adds the orders it needs. The empty
// end-program handler is in place before any session starts and is removed again afterwards.
class OrderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // SearchByNumberInEitherBook changes the book, so it is put back to 1 for the tests that
        // follow; TearDown runs even when an assertion has failed.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        flush();
    }
    // An expected message is registered before the call that shows it, and verify() follows that
    // call.
    ui::ScriptedDialogs dialogs;
};

TEST_F(OrderListTest, StateFilters) {
    const int open = AddOrder({.id = 10, .state = "PR"});
    const int closed = AddOrder({.id = 11, .state = "CE"});
    const int cancelled = AddOrder({.id = 12, .state = "AN"});
    const int invoiced = AddOrder({.id = 13, .state = "FC"});
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2221* list = p->OrdenesAjusteros1Click();
    // Item 0 lists every state and items 1 to 3 one state each. The invoiced order, in state FC,
    // has no item of its own and appears only under 0.
    const struct {
        int item;
        QList<int> orders;
    } cases[] = {
        {0, {open, closed, cancelled, invoiced}}, {1, {open}}, {2, {closed}}, {3, {cancelled}}};
    for (const auto& c : cases) {
        list->rgpOrdenes->setItemIndex(c.item);
        list->rgpOrdenesClick();
        EXPECT_EQ(column(list->dataset(), "ID_ORD"), c.orders) << c.item;
    }
    EXPECT_TRUE(list->grdDatos->isColumnHidden(1)) << "book 1: no \"Codigo en A\"";
}

// Order 20 is 7 in the other book; order 7 exists here too.
TEST_F(OrderListTest, SearchByNumberInEitherBook) {
    AddOrder({.id = 7});
    AddOrder({.id = 20, .twin = 7});
    AddOrder({.id = 30, .twin = 20});
    // Side A is book 1's own and side B is book 2's. On the own side the number is compared with
    // ID_ORD, on the other with the twin: in book 1, 7 on side B finds order 20, whose twin is 7.
    // Typing 30 there is refused, since 30 exists as an order but is nobody's twin.
    const struct {
        int book;
        int side; // 0 "A", 1 "B"
        const char* typed;
        int found; // 0: refused
    } cases[] = {
        {1, 0, "7", 7},  {1, 0, "20", 20}, {1, 1, "7", 20}, {1, 1, "20", 30}, {2, 1, "7", 7},
        {2, 0, "7", 20}, {2, 0, "99", 0},  {1, 0, "x", 0},  {1, 1, "30", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("libro %1 lado %2 %3")
                         .arg(c.book)
                         .arg(c.side)
                         .arg(c.typed)
                         .toStdString());
        // Set before the session starts, because the side first selected and the visibility of its
        // box depend on the book.
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {c.book});
        // Book, side and result together give each case its own login, such as U1120 for the third
        // one.
        auto p = StartMecanicaAs(QStringLiteral("U%1%2%3").arg(c.book).arg(c.side).arg(c.found));
        TfrmMan_ORD2221* list = p->OrdenesAjusteros1Click();
        EXPECT_EQ(list->cboLado->currentIndex(), c.book - 1);
        EXPECT_EQ(list->cboLado->isVisibleTo(list), c.book != 1);
        list->cboLado->setCurrentIndex(c.side);
        list->dataset().first();
        list->txtOrden->setText(QString::fromLatin1(c.typed));
        // A refused search must show its message; a successful one must show none and leave the
        // cursor on the order found.
        if (!c.found)
            dialogs.expectError("So se encontro la Orden");
        list->cmdBuscarClick();
        dialogs.verify();
        if (c.found) {
            EXPECT_EQ(list->dataset().field("ID_ORD").asInt(), c.found);
        }
    }
}

TEST_F(OrderListTest, QueryFilters) {
    const QDate today = QDate::currentDate();
    const int car = AddVehicle({.plate = "A10%50"});
    const int truck = AddVehicle({.plate = "L999888"});
    // The orders differ in vehicle, state, salesman and delivery date so that the filters can tell
    // them apart. Order 15 shares its vehicle and date with order 12, so it would turn up in
    // several results if hidden orders were let through.
    const int o12 = AddOrder({.id = 12, .vehicle = car, .delivery = today, .salesman = 4});
    const int o13 = AddOrder(
        {.id = 13, .twin = 77, .vehicle = truck, .state = "CE", .delivery = today.addDays(3)});
    const int o14 = AddOrder({.id = 14, .delivery = today.addDays(10), .salesman = 4});
    AddOrder({.id = 15, .vehicle = car, .delivery = today, .user1 = -1}); // hidden
    auto p = StartMecanicaAs("ADMIN");
    TfrmCon_ORD12* query = p->orderQuery();
    ASSERT_TRUE(query);
    data::Dataset& list = *p->DAT_ORD21;
    EXPECT_EQ(query->cboVer->currentIndex(), TfrmCon_ORD12::PorPlaca) << "the session's start";
    EXPECT_EQ(query->dtpHasta->value(), today.addDays(7));
    // The plate is matched as literal text anywhere in it. "0%5" is found inside A10%50; "%" finds
    // only that plate, though as a wildcard it would also match L999888; "A1_" finds nothing,
    // though as a pattern it would match A10. An empty plate leaves out only order 14, which was
    // given no vehicle.
    const struct {
        int ver;
        std::function<void()> input;
        QList<int> orders;
    } cases[] = {
        {TfrmCon_ORD12::Todos, [] {}, {o12, o13, o14}},
        {TfrmCon_ORD12::Abiertas, [] {}, {o12, o14}},
        {TfrmCon_ORD12::PorPlaca, [&] { query->txtPlaca->clear(); }, {o12, o13}},
        {TfrmCon_ORD12::PorPlaca, [&] { query->txtPlaca->setText("0%5"); }, {o12}},
        {TfrmCon_ORD12::PorPlaca, [&] { query->txtPlaca->setText("%"); }, {o12}},
        {TfrmCon_ORD12::PorPlaca, [&] { query->txtPlaca->setText("A1_"); }, {}},
        {TfrmCon_ORD12::PorCodigo, [&] { query->spnCodigo->setValue(13); }, {o13}},
        {TfrmCon_ORD12::PorVendedor, [&] { query->spnVendedor->setValue(4); }, {o12, o14}},
        {TfrmCon_ORD12::PorDia, [&] { query->dtpDia->setValue(today.addDays(3)); }, {o13}},
        {TfrmCon_ORD12::DesdeHasta,
         [&] {
             // Both ends are included: order 12 is due on the first day and order 13 on the last.
             query->dtpDesde->setValue(today);
             query->dtpHasta->setValue(today.addDays(3));
         },
         {o12, o13}},
        {TfrmCon_ORD12::DesdeHasta,
         [&] {
             // Bounds given in reverse are still taken as a range, from day 3 to day 10, which
             // leaves out order 12, due today.
             query->dtpDesde->setValue(today.addDays(10));
             query->dtpHasta->setValue(today.addDays(3));
         },
         {o13, o14}},
    };
    // The widgets keep their contents from one case to the next, so each case sets the input its
    // view uses, after the view's change handler and before filtering.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ver);
        query->cboVer->setCurrentIndex(c.ver);
        query->cboVerChange();
        c.input();
        query->cmdFiltrarClick();
        EXPECT_EQ(column(list, "ID_ORD"), c.orders);
    }
    // "Codigo": the twin's key, or the own key negated.
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    query->cmdFiltrarClick();
    EXPECT_EQ(column(list, "IDN_ORD"), (QList<int>{-12, 77, -14}));
    // column() has left the cursor at the end, so it goes back to order 12. That order was given
    // no amounts, so the total comes from what AddOrder fills in by default.
    list.first();
    EXPECT_EQ(list.field("STOT3_ORD").asMoney(), data::Money::parse("1250.5"));
    // "Organizar:" by delivery date.
    query->cboOrganizar->setCurrentIndex(TfrmCon_ORD12::PorFecha);
    query->cmdFiltrarClick();
    EXPECT_EQ(column(list, "ID_ORD"), (QList<int>{o12, o13, o14}));
}

// "Cliente" is the owner, "Facturado a" the billed party; the invoice is the
// latest one not annulled, without separators.
TEST_F(OrderListTest, QueryShowsOwnerBilledPartyAndInvoice) {
    const int owner = AddCustomer({.name = "Dueño"});
    const int payer = AddCustomer({.name = "Aseguradora", .taxId = "101"});
    // Owner and billed party are different customers here, so showing one in the other's column
    // would fail the test.
    const int billed = AddOrder({.billed = payer, .owner = owner});
    const int twice = AddOrder();
    const int annulled = AddOrder();
    const int none = AddOrder();
    // The second order has 2000 and 2002 annulled around a valid 2001, so neither the first nor
    // the highest number is the right answer. The third has only an annulled invoice and the
    // fourth none, and both must read "No Facturado".
    db().exec("INSERT INTO DAT_FAC (ID_FAC, COD_ORD, FCH_FAC, EST_FAC) VALUES "
              "(1234, ?, '2026-12-01', 'PR'), (2000, ?, '2026-12-01', 'AN'), "
              "(2001, ?, '2026-12-02', 'PR'), (2002, ?, '2026-12-03', 'AN'), "
              "(3000, ?, '2026-12-01', 'AN')",
              {billed, twice, twice, twice, annulled});
    auto p = StartMecanicaAs("ADMIN");
    TfrmCon_ORD12* query = p->orderQuery();
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    query->cmdFiltrarClick();
    data::Dataset& list = *p->DAT_ORD21;
    const struct {
        int order;
        const char* invoice;
    } cases[] = {
        {billed, "1234"}, {twice, "2001"}, {annulled, "No Facturado"}, {none, "No Facturado"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(list.locate("ID_ORD", c.order));
        EXPECT_EQ(list.field("EST_FAC").asString(), QString::fromLatin1(c.invoice)) << c.order;
    }
    // The loop ended on the order without invoices, so the billed one has to be located again.
    ASSERT_TRUE(list.locate("ID_ORD", billed));
    EXPECT_EQ(list.field("CLT_ORD").asString(), "Dueño");
    EXPECT_EQ(list.field("FCT_ORD").asString(), "Aseguradora");
    // The order list shows the owner too.
    TfrmMan_ORD2221* orders = p->OrdenesAjusteros1Click();
    ASSERT_TRUE(orders->dataset().locate("ID_ORD", billed));
    EXPECT_EQ(orders->dataset().field("NOM_CLT2").asString(), "Dueño");
    EXPECT_EQ(orders->dataset().field("EST_FAC").asString(), "1234");
}

TEST_F(OrderListTest, DetailsShowLabourLinesOnly) {
    const int order = AddOrder();
    // The second argument is the line's class and the third its quantity. Only 2 and 3 may be
    // shown: 4 belongs to class 3, and 5 is a labour line of another order.
    AddLine(order, 1, 2);
    AddLine(order, 2, 3);
    AddLine(order, 3, 4);
    AddLine(AddOrder(), 1, 5);
    auto p = StartMecanicaAs("ADMIN");
    TfrmCon_ORD12* query = p->orderQuery();
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    query->cmdFiltrarClick();
    ASSERT_TRUE(p->DAT_ORD21->locate("ID_ORD", order));
    // The QPointer becomes null if the window is destroyed after closing, where a plain pointer
    // would dangle.
    QPointer<OrderLinesView> view = query->cmdDetallesClick();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), "Ordenes de Pedido - Todos los Detalles");
    EXPECT_EQ(column(view->lines(), "CTD_ORD"), (QList<int>{2, 3}));
    EXPECT_FALSE(query->isEnabled());
    view->cmdCerrar->click();
    flush();
    EXPECT_TRUE(query->isEnabled());
}

TEST_F(OrderListTest, OpenMaintenanceFromTheQuery) {
    const int order = AddOrder({.vehicle = AddVehicle()});
    const int other = AddOrder();
    auto p = StartMecanicaAs("ADMIN");
    TfrmCon_ORD12* query = p->orderQuery();
    // Enter in the number: a single order opens at once.
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::PorCodigo);
    query->cboVerChange();
    query->spnCodigo->setValue(order);
    // The signal is emitted directly, so this covers what follows Enter and not the key handling;
    // EnterKeysFilterAndOpen sends real key events.
    emit query->spnCodigo->enterPressed();
    ASSERT_TRUE(p->orderList());
    ASSERT_TRUE(p.data->DAT_ORD2->isEditing());
    EXPECT_EQ(p.data->DAT_ORD2->field("COD_ORD").asInt(), order);
    // Another order while one is being worked on.
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    // With the first order still being edited, the query can be filtered and moved to another
    // order; only opening that order is refused.
    query->cmdFiltrarClick();
    ASSERT_TRUE(p->DAT_ORD21->locate("ID_ORD", other));
    dialogs.expectError("No puede Abrir en modo de EDICION una Orden con otra Orden siendo "
                        "Trabajada");
    EXPECT_FALSE(query->cmdAbrirMantenimientoClick());
    dialogs.verify();
}

TEST_F(OrderListTest, EnterKeysFilterAndOpen) {
    const QDate today = QDate::currentDate();
    const int order = AddOrder({.vehicle = AddVehicle(), .delivery = today.addDays(2)});
    auto p = StartMecanicaAs("ADMIN");
    TfrmCon_ORD12* query = p->orderQuery();
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and its effect can be checked on the next line.
    auto enter = [](QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    };
    // Enter in "Organizar:" with "Todos" filters at once.
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    // Added while the query window is already open, so it can only appear in the list if Enter
    // runs the query again.
    const int later = AddOrder({.delivery = QDate::currentDate().addDays(30)});
    enter(query->cboOrganizar);
    EXPECT_EQ(column(*p->DAT_ORD21, "ID_ORD"), (QList<int>{order, later}));
    // Enter in "Hasta:" filters; a single order opens.
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::DesdeHasta);
    query->cboVerChange();
    // "Hasta:" starts at seven days from today, as QueryFilters checks, so the order due in 2 days
    // is listed and the one due in 30 is not. That leaves a single order, which opens without a
    // further step.
    enter(query->dtpHasta);
    EXPECT_EQ(column(*p->DAT_ORD21, "ID_ORD"), (QList<int>{order}));
    ASSERT_TRUE(p->orderList());
    EXPECT_TRUE(p.data->DAT_ORD2->isEditing());
    // The order just opened has to be closed first, since a second one is refused while it is
    // being edited. The query window closes with the rest, which is why its pointer is fetched
    // anew below.
    p->closeChildWindows();
    flush();
    // Enter in the grid opens the current order.
    query = p->Ordenes1Click();
    query->cboVer->setCurrentIndex(TfrmCon_ORD12::Todos);
    query->cmdFiltrarClick();
    // Two orders are listed now, so Enter has to act on the current row; choosing the second shows
    // that it does not simply open the first.
    ASSERT_TRUE(p->DAT_ORD21->locate("ID_ORD", later));
    enter(query->grdDatos);
    ASSERT_TRUE(p.data->DAT_ORD2->isEditing());
    EXPECT_EQ(p.data->DAT_ORD2->field("COD_ORD").asInt(), later);
}

// SetUp has cleared the orders and none is added, so there is no current row to open. The refusal
// is an information message, not an error, and no registration enters edit mode.
TEST_F(OrderListTest, UpdateOnAnEmptyListIsRefused) {
    auto p = StartMecanicaAs("ADMIN");
    TfrmMan_ORD2221* list = p->OrdenesAjusteros1Click();
    dialogs.expectInfo("No hay Ordenes para ACTUALIZAR");
    EXPECT_FALSE(list->cmdActualizarClick());
    dialogs.verify();
    EXPECT_FALSE(p.data->DAT_ORD2->isEditing());
}

} // namespace

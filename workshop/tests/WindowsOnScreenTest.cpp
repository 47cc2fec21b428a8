// MECANICA and PEDIDOS in a main window the size of a 1280x800 screen: every
// window opened over the others keeps its buttons inside the visible area and
// its columns whole, and the order query, maximised, fills the area. With
// TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb) it also saves the
// order query and the order list as PNG.
// On a new installation every list box of a code table, in every window the
// menus and "&Agregar" open, lists the rows the installation ships.

#include "ui/WindowsOnScreen.h"
#include "testing/EveryWindow.h"
#include "ui/ScriptedDialogs.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QDir>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

const QStringList LeaveOpen{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                            QStringLiteral("C&ambiar de Usuario")};

void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

class WorkshopWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        SetEndProgramHandler([] {});
        const int owner = AddCustomer({.name = "Maria Altagracia Rodriguez de la Cruz"});
        const int insurer = AddCustomer({.name = "Seguros Universal del Caribe", .taxId = "101"});
        const int car =
            AddVehicle({.plate = "A123456", .make = "Toyota", .model = "Land Cruiser Prado"});
        const int order = AddOrder({.twin = 41, .vehicle = car, .billed = insurer, .owner = owner});
        AddLine(order, 1, 2, {1, 2, 1, 1, 1, 1});
        const int ana = AddWorker({.name = "Ana Perez Santana", .rates = {{1, "150.00"}}});
        AddAssignment(order, ana, 1);
    }
    void TearDown() override { SetEndProgramHandler({}); }
};

TEST_F(WorkshopWindowsOnScreen, MecanicasWindowsFitAndItsMaximisedQueryFillsTheArea) {
    Mecanica m = StartMecanicaAs("JEFE");
    ui::ShowAtSize(*m, 1280, 800);
    TfrmCon_ORD12* query = m->orderQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->isMaximized());
    const QSize area = m->mdiArea()->viewport()->size();
    EXPECT_EQ(query->geometry(), QRect(QPoint(0, 0), area));
    EXPECT_GT(query->body()->width(), area.width() - 20);
    EXPECT_GT(query->body()->height(), area.height() - 60);
    screenshot(*m, "mecanica-consulta-ordenes");

    TfrmMan_ORD2221* list = m->OrdenesAjusteros1Click();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*m), QStringList());
    screenshot(*m, "mecanica-listado-ordenes");

    const QStringList opened = ui::OpenEveryMenuWindow(*m, LeaveOpen);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(ui::ButtonsOutsideArea(*m), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*m), QStringList());
    m.stop();
}

TEST_F(WorkshopWindowsOnScreen, PedidosWindowsFit) {
    AddWorkshopUser("JEFE", {"ADAC_EST", "ADMT_EST"});
    auto a = Pedidos::start({"PEDIDOS"});
    LoginWithKey(a, "llave-JEFE");
    ui::ShowAtSize(*a, 1280, 800);
    const QStringList opened = ui::OpenEveryMenuWindow(*a, LeaveOpen);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(ui::ButtonsOutsideArea(*a), QStringList());
    a.stop();
}

TEST(WorkshopLists, ListsOfCodeTablesListTheirRows) {
    tallora::testing::NewShop shop;
    ClearWorkshop();
    ClearUsers();
    {
        Mecanica m = StartMecanicaAs("JEFE");
        tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*m));
    }
    {
        auto a = Pedidos::start({"PEDIDOS"});
        LoginWithKey(a, "llave-JEFE");
        tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*a));
    }
}

} // namespace

// The workshop programs' menu windows hold no money box and no code box: a
// box added to one must join a table test (testing/TypedBoxes.h).

#include "testing/TypedBoxes.h"
#include "ui/WindowsOnScreen.h"
#include "workshop/tests/WorkshopFixture.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

// Menu captions that leave the program or change the session instead of opening a window. The
// ampersands mark shortcut keys and belong to the text.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

class WorkshopTypedBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWorkshop();
        ClearUsers();
        SetEndProgramHandler([] {});
        const int owner = AddCustomer({.name = "Ana Perez"});
        AddOrder({.vehicle = AddVehicle(), .billed = owner, .owner = owner});
    }
    void TearDown() override { SetEndProgramHandler({}); }
};

// The empty last list says that no window is expected to hold such a box. StartMecanicaAs adds the
// user itself.
TEST_F(WorkshopTypedBoxes, NoWindowOfMecanicasMenusHasAMoneyOrCodeBox) {
    Mecanica m = StartMecanicaAs("JEFE");
    ui::ShowAtSize(*m, 1280, 800);
    ExpectMenuWindowsListed(*m, NotWindows, {});
    m.stop();
}

TEST_F(WorkshopTypedBoxes, NoWindowOfPedidossMenusHasAMoneyOrCodeBox) {
    // The user must exist before the login, because LoginWithKey types the key "llave-JEFE" that
    // AddWorkshopUser builds from the login name.
    AddWorkshopUser("JEFE", {"ADAC_EST", "ADMT_EST"});
    auto a = Pedidos::start({"PEDIDOS"});
    LoginWithKey(a, "llave-JEFE");
    ui::ShowAtSize(*a, 1280, 800);
    ExpectMenuWindowsListed(*a, NotWindows, {});
    a.stop();
}

} // namespace

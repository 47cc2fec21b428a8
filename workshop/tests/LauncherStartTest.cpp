// The launcher's "Administracion de Ordenes" button starts the real PEDIDOS,
// which opens the session of the launcher's user at once through the
// hand-over.

#include "testing/LauncherStart.h"
#include "workshop/tests/WorkshopFixture.h"

#include <gtest/gtest.h>

using namespace tallora::testing;
using namespace workshop_tests;

namespace {

TEST(LauncherStart, OrdersButtonStartsPedidosWithTheSession) {
    ClearWorkshop();
    ClearUsers();
    const int luis = AddUser({.login = "LUIS", .rights = {"ADAC_EST", "ADMT_EST"}});
    EXPECT_TRUE(
        LauncherStartsSession("PEDIDOS", &TfrmMen_ITG::cmdPEDIDOS, "LUIS", luis, "Administracion"));
}

} // namespace

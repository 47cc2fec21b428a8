// The launcher's "Inventario" button starts the real INVENTARIO, which opens
// the session of the launcher's user at once through the hand-over.

#include "testing/LauncherStart.h"
#include "inventory/tests/InventoryProgram.h"

#include <gtest/gtest.h>

using namespace tallora::testing;

namespace {

TEST(LauncherStart, InventarioButtonStartsTheProgramWithTheSession) {
    TestInstallation::get().clearTables({"USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD"});
    ClearUsers();
    InstallScaleSettings();
    const int luis = AddUser({.login = "LUIS", .rights = {"INAC_EST", "INMT_EST"}});
    EXPECT_TRUE(LauncherStartsSession("INVENTARIO", &TfrmMen_ITG::cmdInventario, "LUIS", luis,
                                      "Inventario"));
}

} // namespace

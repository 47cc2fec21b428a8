// The launcher's module buttons start the real programs, which open the
// session of the launcher's user at once through the hand-over.

#include "launcher/tests/LauncherStart.h"
#include "testing/ScaleSettings.h"

#include <gtest/gtest.h>

using namespace tallora::launcher;

using namespace tallora::testing;

namespace {

// The button is a pointer to member because the launcher does not exist yet when the cases are
// listed; LauncherStartsSession applies it to the window it creates.
struct ModuleStart {
    const char* program;
    QPushButton* TfrmMen_ITG::*button;
    QStringList rights;
    const char* module; // as the program's session row names it
};

class LauncherStart : public ::testing::TestWithParam<ModuleStart> {};

TEST_P(LauncherStart, ButtonStartsTheProgramWithTheSession) {
    const ModuleStart& m = GetParam();
    // LauncherStartsSession waits for exactly one matching USR_BTR row, so rows left from an
    // earlier case could spoil the count.
    TestInstallation::get().clearTables({"USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD"});
    ClearUsers();
    InstallScaleSettings();
    const int luis = AddUser({.login = "LUIS", .rights = m.rights});
    EXPECT_TRUE(LauncherStartsSession(m.program, m.button, "LUIS", luis, m.module));
}

// The program text serves twice: as the file name to place and start, so its letter case matters,
// and as the test's name, which gtest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modules, LauncherStart,
    ::testing::Values(
        ModuleStart{
            "INVENTARIO", &TfrmMen_ITG::cmdInventario, {"INAC_EST", "INMT_EST"}, "Inventario"},
        ModuleStart{
            "PEDIDOS", &TfrmMen_ITG::cmdPEDIDOS, {"ADAC_EST", "ADMT_EST"}, "Administracion"},
        ModuleStart{"Clientes", &TfrmMen_ITG::cmdClientes, {"CCAC_EST", "CCMT_EST"}, "Clientes"},
        ModuleStart{"BANCO", &TfrmMen_ITG::cmdBanco, {"BCAC_EST", "BCMT_EST"}, "Banco"},
        ModuleStart{
            "PERSONAL", &TfrmMen_ITG::cmdPERSONAL, {"RHAC_EST", "RHMT_EST"}, "Recursos Humanos"}),
    [](const auto& info) { return std::string(info.param.program); });

} // namespace

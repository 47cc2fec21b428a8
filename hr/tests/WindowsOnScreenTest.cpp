// PERSONAL as a new shop meets it at a 1280x800 screen: every window its menus,
// lists and documents open is whole, page by page, and its list boxes of code
// tables list what the installation ships.

#include "hr/RHM_GEMP.h"
#include "hr/tests/HrProgram.h"
#include "testing/EveryWindow.h"

using namespace tallora;
using namespace tallora::testing;

namespace {

using HrWindowsOnScreen = HrTest;

TEST_F(HrWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    p.stop();
    RestoreShippedRows();
    p = StartHr();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryWindowWhole(LookAtEveryWindow(*p, [&] {
        // Hired directly, the employee editor opens on a new employee.
        ASSERT_NE(p->Contratacion1Click()->cmdDirectaClick(), nullptr);
    }));
}

} // namespace

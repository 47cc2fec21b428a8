// PATRIMONIO as a new shop meets it at a 1280x800 screen: every window its
// menus, lists and documents open is whole, page by page, and its list boxes
// of code tables list what the installation ships.

#include "assets/tests/AssetsProgram.h"
#include "testing/EveryWindow.h"

using namespace tallora;
using namespace tallora::testing;

namespace {

TEST(AssetsWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    NewShop shop;
    auto p = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryWindowWhole(LookAtEveryWindow(*p));
}

} // namespace

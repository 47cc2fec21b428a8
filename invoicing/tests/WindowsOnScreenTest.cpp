// FACTURACION as a new shop meets it at a 1280x800 screen: every window its
// menus, lists and documents open is whole, page by page, and its list boxes
// of code tables list what the installation ships.

#include "invoicing/tests/InvoicingProgram.h"
#include "testing/EveryWindow.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

TEST(InvoicingWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    RestoreShippedRows();
    tallora::ui::ScriptedDialogs dialogs;
    SetEndProgramHandler([] {});
    auto p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryListFilled(LookAtEveryWindow(*p));
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

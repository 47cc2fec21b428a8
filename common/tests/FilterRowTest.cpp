/*
 * Checks that a filter row keeps a chosen key in a dataset over CNS_PMT, to which controls can
 * bind, while the table itself never gets a row.
 */
#include "common/FilterRow.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/DataControls.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

TEST(FilterRow, HoldsTheChoiceWithoutEverPostingIt) {
    auto& t = TestInstallation::get();
    auto& db = t.connection();
    t.clearTables({"CNS_PMT"});
    ClearAccounts();
    AddAccount({.code = 1, .name = "Activos"});
    const int pasivos = AddAccount({.code = 2, .name = "Pasivos"});
    data::Dataset accounts(db);
    accounts.openQuery(
        "SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 ORDER BY IDO_CTC");
    {
        FilterRow account(db, accounts, "ID_CTC", "NOM_CTC", "NOM_CTC");
        EXPECT_EQ(account.key(), 0);
        EXPECT_TRUE(account.display().isNull());
        account.setKey(pasivos);
        EXPECT_EQ(account.display().toString(), "Pasivos");

        // Picking a name in a combo bound to the row sets the key.
        ui::LookupCombo combo;
        combo.setList(accounts, "ID_CTC", "NOM_CTC");
        combo.bind(account.dataset(), "COD_PMT");
        EXPECT_EQ(combo.currentText(), "Pasivos");
        combo.setCurrentIndex(combo.findText("Activos"));
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
        // test emits it to make the combo write the key.
        emit combo.activated(combo.currentIndex());
        EXPECT_EQ(account.display().toString(), "Activos");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CNS_PMT").toInt(), 0);
    }
    // Counted again once the combo and the row are destroyed, since closing them could still post
    // the pending edit.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CNS_PMT").toInt(), 0) << "the table stays empty";
}

} // namespace

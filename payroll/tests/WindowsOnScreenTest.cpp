// Nomina as a new shop meets it at a 1280x800 screen: every window its menus,
// lists and documents open is whole, page by page, and its list boxes of code
// tables list what the installation ships.

#include "common/Program.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MEN.h"
#include "payroll/NOM_MNMN2.h"
#include "testing/EveryWindow.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::payroll;
using namespace tallora::testing;

namespace {

TEST(PayrollWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    NewShop shop;
    auto p = RunningProgram<TfrmMen_Nom, TNom_Dat>::start({QStringLiteral("Nomina")});
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryWindowWhole(LookAtEveryWindow(*p, [&] {
        // A run of a chosen type lists that type's periods.
        TfrmMan_NMN2* run = p->Nomina1Click();
        ASSERT_NE(run, nullptr);
        run->dataset().setValue("COD_TIP", 2);
        run->cbxTipoNominaClick();
        ASSERT_EQ(run->cbxPeriodoNomina->count(), 2);
        EXPECT_EQ(run->cbxPeriodoNomina->itemText(0), "Quincena 1");
        EXPECT_EQ(run->cbxPeriodoNomina->itemText(1), "Quincena 2");
    }));
}

} // namespace

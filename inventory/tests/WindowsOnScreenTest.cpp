// Every inventory window opened over the others in a main window the size of
// a 1280x800 screen: each button inside the visible area, no header or value
// of a first page cut. With TALLORA_SCREENSHOTS=<folder> (and a display, e.g.
// Xvfb) it also saves the entry verification form as a PNG.
// On a new installation every list box of a code table, in every window the
// menus and "&Agregar" open, lists the rows the installation ships.

#include "ui/WindowsOnScreen.h"
#include "inventory/INV_MEPT.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

class InventoryWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_EPT", "EPT_DTA", "EPT_CTA", "ATR_EXT", "ATR_HCV", "DAT_PVD"});
        db().exec("INSERT INTO DAT_PVD (ID_PVD, NOM_PVD, DCL_PVD) VALUES (3, 'Distribuidora de "
                  "Pinturas y Solventes del Caribe', '101234567')");
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, PRU2_ATR) VALUES (5, "
                  "'MAS-0001', 'Masilla poliester de relleno para carroceria', 3, 1234567.89)");
        db().exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT, EST_EPT, COD_PVD, NFAC_EPT, "
                  "NCF_EPT, TOT_EPT) VALUES (1, 0, '2026-03-01', 'PR', 0, 0, '', 0), (2, 0, "
                  "'2026-03-10', 'PR', 3, 1234567, 'B0100000000000001', 1234567.89)");
        // The reports the menus print, as the build puts them beside the programs.
        InstallReports({"rptCDI", "rptCDI2", "rptCDV", "rptEATR", "rptEATR2", "rptEPT", "rptLATR",
                        "rptLCATR", "rptLCATR2", "rptRATR", "rptSATR", "rptSEATR", "rptSEPT",
                        "rptSPT", "rptVPP"});
        p = StartInventoryAsAdmin();
        ASSERT_TRUE(p->sessionOpen());
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
    }

    InventoryProgram p;
};

TEST_F(InventoryWindowsOnScreen, EveryWindowOpenedOverTheOthersKeepsItsButtonsAndColumnsWhole) {
    const QStringList opened =
        ui::OpenEveryMenuWindow(*p, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                     QStringLiteral("C&ambiar de Usuario")});
    EXPECT_GT(opened.size(), 20) << opened.join(", ").toStdString();
    EXPECT_GT(p->mdiArea()->subWindowList().size(), 10);
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
}

TEST_F(InventoryWindowsOnScreen, TheEntryVerificationFormFitsTheScreen) {
    TfrmGen_EPT* list = p->EntradasVerificacion1Click();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    ASSERT_TRUE(list->dataset().locate("ID_EPT", 2));
    TfrmMan_EPT2* form = list->cmdSeleccionarClick();
    ASSERT_NE(form, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(400);
        p->grab().save(QDir(folder).filePath(QStringLiteral("verificacion-entrada.png")));
    }
    form->close();
}

TEST(InventoryLists, ListsOfCodeTablesListTheirRows) {
    tallora::testing::NewShop shop;
    auto p = StartInventory();
    p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*p));
}

} // namespace

// Proveedores in a main window the size of a 1280x800 screen: every window
// opened over the others keeps its buttons inside the visible area and its
// columns whole. With TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb)
// it also saves the invoice list and a landscape report's preview as PNG.
// On a new installation every list box of a code table, in every window the
// menus and "&Agregar" open, lists the rows the installation ships.

#include "ui/WindowsOnScreen.h"
#include "payables/CPP_MFDC.h"
#include "payables/tests/PayablesProgram.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::payables;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

class PayablesWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_PVD", "DAT_FDC", "FDC_CTA", "FDC_CXP"});
        db().exec("INSERT INTO DAT_PVD (ID_PVD, NOM_PVD, DCL_PVD) VALUES (3, 'Distribuidora de "
                  "Pinturas y Solventes del Caribe', '101234567')");
        db().exec("INSERT INTO DAT_FDC (FCH_FDC, COD_PVD, NFAC_FDC, COD_CND, NCF_FDC, STOT_FDC, "
                  "IMP_FDC, TOT_FDC, EST_FDC, NOT_FDC) VALUES ('2026-12-14', 3, 1234567, 2, "
                  "'B0100000000000001', 1046261.04, 188326.99, 1234588.03, 'PC', 'Pintura')");
        // The reports the menus print, as the build puts them beside the programs.
        InstallReports({"rptDVP", "rptFDC", "rptFDC2", "rptFDC3", "rptLPVD", "rptNTC_P",
                        "rptPVD_CXP", "rptPVD_ECT", "rptPVD_HCXP", "rptRPP", "rptRPP2"});
        SetEndProgramHandler([] {});
        p = PayablesProgram::start({QStringLiteral("Proveedores")});
        p.login("ADMIN", TestInstallation::AdminPassword);
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
    }
    PayablesProgram p;
};

TEST_F(PayablesWindowsOnScreen, TheInvoiceListShowsItsColumnsWhole) {
    TfrmMan_FDC* list = p->FacturasdeCompras2Click();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "proveedores-facturas");
}

TEST_F(PayablesWindowsOnScreen, EveryWindowOpenedOverTheOthersKeepsItsButtonsAndColumnsWhole) {
    const QStringList opened =
        ui::OpenEveryMenuWindow(*p, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                     QStringLiteral("C&ambiar de Usuario")});
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    // The report previews the menus opened, within the screen.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QPointer<report::ReportPreview>> previews;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreview*>(window))
            previews << preview;
    for (const QPointer<report::ReportPreview>& shown : previews) {
        if (!shown || !shown->isVisible())
            continue;
        EXPECT_TRUE(free.contains(shown->frameGeometry())) << shown->windowTitle().toStdString();
        const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
        if (shown->document().orientation == QPageLayout::Landscape && !folder.isEmpty()) {
            // The whole display: the preview among what else is on the screen.
            shown->raise();
            QTest::qWait(400);
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(folder).filePath(QStringLiteral("vista-previa-horizontal.png")));
        }
        shown->close();
    }
}

TEST(PayablesLists, ListsOfCodeTablesListTheirRows) {
    tallora::testing::NewShop shop;
    auto p = StartPayables();
    p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*p));
    // A charge to an employee offers the two fortnights, in their order.
    data::Dataset& periods = *p.data->NMN_PNM;
    ASSERT_EQ(periods.recordCount(), 2);
    periods.first();
    EXPECT_EQ(periods.value("DSC_PNM").toString(), "Quincena 1");
    periods.next();
    EXPECT_EQ(periods.value("DSC_PNM").toString(), "Quincena 2");
}

} // namespace

// Clientes in a main window the size of a 1280x800 screen: the customer list,
// the customer editor's two pages and the product dialog keep their buttons
// inside the visible area and their columns whole. With
// TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb) it also saves them
// as PNG.
// On a new installation every window its menus, lists and documents open is
// whole, page by page (EveryWindow.h), and lists its code tables' rows.

#include "ui/WindowsOnScreen.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_MCLT.h"
#include "receivables/CPC_MCLT2.h"
#include "receivables/CPC_MPCLT2.h"
#include "receivables/tests/ReceivablesProgram.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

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

TEST(ReceivablesWindowsOnScreen, TheCustomerWindowsKeepTheirButtonsAndColumnsWhole) {
    TestInstallation::get().clearTables({"DAT_CLT", "CLT_DTA", "DAT_ATR"});
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, PRE2_ATR) VALUES (5, 'PNT-01', "
              "'Pintura Blanca Esmaltada', 1250)");
    db().exec("INSERT INTO DAT_CLT (ID_CLT, NOM_CLT, DCL_CLT, NCTP_CLT, COD_PRC, DIR_CLT, "
              "TL1_CLT, EML_CLT, IMP_CLT) VALUES (3, 'SEGUROS DEL CARIBE', '101000033', 2, 2, "
              "'AV. 27 DE FEBRERO 101, SANTO DOMINGO', '(809)555-0101', "
              "'RECLAMOS@SEGUROS.DO', 1)");
    db().exec("INSERT INTO CLT_DTA (COD_CLT, CTD_ATR, COD_ATR, DSC_ATR, PRE_ATR) VALUES (3, 2, "
              "5, 'Galon', 1250)");
    SetEndProgramHandler([] {});
    auto p = StartReceivables();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ui::ShowAtSize(*p, 1280, 800);
    screenshot(*p, "clientes-principal");

    TfrmMan_CLT* list = p->Clientes1Click();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "clientes-lista");

    TfrmMan_CLT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "clientes-datos-generales");
    editor->pctClientes->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ElidedGridTexts(*editor), QStringList());
    screenshot(*p, "clientes-cartera");

    TfrmMan_PCLT2* dialog = editor->cmdModificarClick();
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "clientes-producto");
    p.stop();
    SetEndProgramHandler({});
}

TEST(ReceivablesWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    NewShop shop;
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_VHC", "DAT_MCV", "DAT_MDL", "DAT_ORD",
                                         "DAT_FAC", "FAC_CXC", "CXC_ABN", "DAT_REC"});
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
    // An order in process to take an advance on, and a credit invoice to collect.
    const int customer = AddCustomer({.name = "Talleres Unidos del Este"});
    AddOrder({.vehicle = AddVehicle({.plate = "B654321", .make = "Marca B", .model = "Modelo 7"}),
              .billed = customer,
              .owner = customer});
    db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, TOT_FAC, EST_FAC) VALUES "
              "('2026-03-02', ?, 2, 1475.59, 'PC')",
              {customer});
    db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) SELECT MAX(ID_FAC), 1475.59 FROM DAT_FAC");
    auto p = StartReceivables();
    p.login("ADMIN", TestInstallation::AdminPassword);
    QPointer<tallora::ui::Grid> orders;
    ExpectEveryWindowWhole(LookAtEveryWindow(*p, [&] {
        ASSERT_NE(p->CuentasporCobrar1Click()->cmdPagoClick(), nullptr);
        TfrmGen_Rec2* advance = p->RecibodeIngreso1Click()->cmdAdelantoClick();
        ASSERT_NE(advance, nullptr);
        orders = advance->grdDatos;
    }));
    // The order's vehicle as every vehicle list shows it.
    ASSERT_TRUE(orders);
    const tallora::data::DatasetModel& model = *orders->datasetModel();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.columns().at(c).field == "VHC_ORD") {
            EXPECT_EQ(model.index(0, c).data().toString(), "[B654321][Marca B][Modelo 7][Rojo]");
        }
    }
}

} // namespace

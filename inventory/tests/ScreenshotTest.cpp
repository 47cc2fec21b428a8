// Pictures of the paint windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it fills
// a formula and a paint exit and saves the main window with each open as a
// PNG in the folder.

#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPFPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, PaintWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    TestInstallation::get().clearTables({"DAT_ATR", "DAT_FPT", "FPT_DTA", "DAT_VHC", "DAT_SPT",
                                         "SPT_DTA", "ATR_EXT", "DAT_ORD", "ORD2_DTA", "DAT_AJR",
                                         "DAT_TWS"});
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_BARRA, PRU2_ATR) VALUES "
              "(5, 'BLA-01', 'Blanco Perla', 4, '7501', 410), (6, 'NEG-02', 'Negro Mate', 4, '', "
              "385), (8, 'ROJ-03', 'Rojo Ferrari', 4, '', 520)");
    db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC, CLR_VHC, CCLR_VHC) VALUES (3, 'A123456', "
              "'Rojo', 'R-77')");
    SetEndProgramHandler([] {});
    auto p = StartInventory();
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);

    TfrmMan_FPT2* form = p->Formulas1Click()->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    form->dataset().setValue("IDN_FPT", "ROJO-F1");
    form->dataset().setValue("NOM_FPT", "Rojo Ferrari 2024");
    form->dataset().setValue("DSC_FPT", "Capa base, dos manos");
    form->txtPlaca->setText("A123");
    form->txtPlacaSearch();
    for (auto [article, parts] : {std::pair{8, 20.0}, std::pair{5, 8.5}, std::pair{6, 3.422}}) {
        form->cmdAnadirClick();
        auto* line = p->findChild<TfrmMan_PFPT2*>();
        line->lines().setValue("COD_ATR", article);
        line->lines().setValue("CNT_ATR", parts);
        line->cbxProducto->link().refresh();
        line->cbxProductoClick();
        if (article == 6) {
            save(*p, folder, "formula-linea");
            line->cmdAceptarClick();
        } else {
            line->cmdAceptarClick();
        }
        line->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    save(*p, folder, "formula-edicion");
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    save(*p, folder, "formulas-lista");
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

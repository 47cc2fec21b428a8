// Pictures of the paint windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it fills
// a formula and a paint exit and saves the main window with each open as a
// PNG in the folder.

#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPFPT2.h"
#include "inventory/INV_MPSPT22.h"
#include "inventory/INV_MSPT21.h"
#include "inventory/INV_MSPT22.h"
#include "inventory/INV_MSPT24.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Waits 400 ms with events running, so that pending layout and painting are done before the grab.
// The folder must exist already, as saving a pixmap does not create it.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, PaintWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // The skip leaves the test here, before a table is cleared or the program started.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    TestInstallation::get().clearTables({"DAT_ATR", "DAT_FPT", "FPT_DTA", "DAT_VHC", "DAT_SPT",
                                         "SPT_DTA", "ATR_EXT", "DAT_ORD", "ORD2_DTA", "DAT_AJR",
                                         "DAT_TWS"});
    // Article 5 is the one with a bar code, 7501; the paint exit below finds it by that and
    // article 8 by its code.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_BARRA, PRU2_ATR) VALUES "
              "(5, 'BLA-01', 'Blanco Perla', 4, '7501', 410), (6, 'NEG-02', 'Negro Mate', 4, '', "
              "385), (8, 'ROJ-03', 'Rojo Carmesi', 4, '', 520)");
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
    form->dataset().setValue("NOM_FPT", "Rojo Carmesi 2024");
    form->dataset().setValue("DSC_FPT", "Capa base, dos manos");
    // Just the start of the plate A123456 is typed, and the search is left to find the car.
    form->txtPlaca->setText("A123");
    form->txtPlacaSearch();
    // Three lines of 20, 8.5 and 3.422 parts, 31.922 together. Article 6 comes last, so its
    // picture shows the dialog over a formula that already has two lines.
    for (auto [article, parts] : {std::pair{8, 20.0}, std::pair{5, 8.5}, std::pair{6, 3.422}}) {
        form->cmdAnadirClick();
        auto* line = p->findChild<TfrmMan_PFPT2*>();
        line->lines().setValue("COD_ATR", article);
        line->lines().setValue("CNT_ATR", parts);
        // The article was set in the dataset and not picked in the box, so the box is refreshed
        // and its click handler called by hand.
        line->cbxProducto->link().refresh();
        line->cbxProductoClick();
        if (article == 6) {
            save(*p, folder, "formula-linea");
            line->cmdAceptarClick();
        } else {
            line->cmdAceptarClick();
        }
        line->close();
        // The closed dialog must be gone before the next round, or findChild could return it in
        // place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    save(*p, folder, "formula-edicion");
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    save(*p, folder, "formulas-lista");
    // The formula list was opened on the way to the editor and is still there; it is closed before
    // the exit form is opened.
    p->findChild<TfrmMan_FPT*>()->close();

    // A paint exit for the car's open order, its painter found by himself.
    db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR, HAB_AJR) VALUES (1, 'Juan Perez', 1), (2, "
              "'Luis Gomez', 1)");
    db().exec("INSERT INTO DAT_ORD (ID_ORD, FCH_ORD, COD_VHC, EST_ORD, EST_AUD) VALUES (40, "
              "CURDATE(), 3, 'PR', 'B')");
    // The order has two workers with different COD_PSC, so the form has a choice to make when it
    // looks for the painter.
    db().exec("INSERT INTO ORD2_DTA (COD_ORD, COD_AJR, COD_PSC) VALUES (40, 2, 1), (40, 1, 4)");
    TfrmMan_SPT22* exit = p->SalidasPinturas1Click();
    ASSERT_NE(exit, nullptr);
    exit->txtPlaca->setText("A123");
    exit->txtPlacaSearch();
    for (auto [code, quantity] : {std::pair{"ROJ-03", 2.5}, std::pair{"7501", 1.25}}) {
        exit->cmdAnadirClick();
        auto* line = p->findChild<TfrmMan_PSPT22*>();
        line->txtCodigo->setText(QString::fromLatin1(code));
        line->cmdBuscarClick();
        line->lines().setValue("CNT_ATR", quantity);
        line->cbxProductoClick();
        // True for the second line alone (1.25), so the picture is taken when the first line is
        // already in the exit.
        if (quantity < 2)
            save(*p, folder, "salida-pintura-linea");
        line->cmdAceptarClick();
        line->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The formula saved above is what the chooser has to offer. The quantity is written to its
    // dataset, hence the refresh before the picture.
    TfrmMan_SPT24* chooser = exit->cmdCargarFormulasClick();
    chooser->SPT_FPT().setValue("CNT_ATR", 2.0);
    chooser->refresh();
    save(*p, folder, "salida-pintura-formulas");
    chooser->cmdSeleccionarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    save(*p, folder, "salida-pintura");
    {
        ui::ScriptedDialogs dialogs;
        // Answering yes makes the accept open a formula editor for this exit, which is the next
        // picture. The script lives just as long as the accept.
        dialogs.expectConfirm("Desea guardar la formula para esta Salida?", true);
        exit->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    save(*p, folder, "salida-pintura-formula-nueva");
    // The formula editor is closed unsaved before the list of exits is opened for the last
    // picture.
    for (auto* f : p->findChildren<TfrmMan_FPT2*>())
        f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p->SalidasPinturas2Click();
    save(*p, folder, "salidas-pintura-lista");
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

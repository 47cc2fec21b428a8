// Pictures of the program's windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it saves
// the main window alone and with the asset editor, the table editor, a new
// run and the asset query open, each as a PNG in the folder.

#include "assets/CDA_CACT.h"
#include "assets/CDA_MACT.h"
#include "assets/CDA_MACT2.h"
#include "assets/CDA_MADA2.h"
#include "assets/CDA_MTDD.h"
#include "assets/CDA_MTDD2.h"
#include "assets/tests/AssetsProgram.h"
#include "testing/RightsAtTheAction.h"

#include <QDir>
#include <QMdiArea>
#include <QPixmap>
#include <QTest>

using namespace assets_test;
using namespace tallora;
using namespace tallora::testing;

namespace {

// Waiting lets pending layout and paint events run before the picture is taken. grab renders the
// widget with its children, so windows open inside the main one are in the PNG too. The folder
// must exist, since saving a pixmap does not create it.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, AssetWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    // The skip above comes before these calls, so a run without the variable leaves the data as it
    // was.
    ClearAssets();
    ClearAccounts();
    AddSmallChart();
    const int machines = AddAccount({.code = 6105, .name = "Depreciacion Maquinarias"});
    const int vehicles = AddAccount({.code = 6106, .name = "Depreciacion Vehiculos"});
    const int accumulated = AddAccount({.code = 1290, .name = "Depreciacion Acumulada"});
    // There is no WHERE, so each row of DAT_PMT gets the value AddAccount returned for account
    // 1290.
    db().exec("UPDATE DAT_PMT SET ADA_CTC = ?", {accumulated});
    // The second bracket of class 2 starts at 12, where the first one ends; class 3 has a single
    // bracket.
    AddBracket(2, 0, 12, 10.0);
    AddBracket(2, 12, 24, 5.0);
    AddBracket(3, 0, 36, 20.0);
    // Purchase dates count back from today. The run saved further down is dated 60 days ago, so
    // the assets bought 200 and 400 days ago precede it and the one bought 30 days ago does not.
    const QDate today = QDate::currentDate();
    AddAsset({.name = "Cabina de Pintura",
              .assetClass = 2,
              .acquired = today.addDays(-200),
              .value = "350000.00",
              .account = machines});
    AddAsset({.name = "Camion de Grua",
              .assetClass = 3,
              .acquired = today.addDays(-400),
              .value = "1250000.00",
              .account = vehicles});
    AddAsset({.name = "Compresor de Aire",
              .assetClass = 2,
              .acquired = today.addDays(-30),
              .value = "45000.00",
              .account = machines});

    SetEndProgramHandler([] {});
    auto p = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);
    save(*p, folder, "assets-main");

    TfrmMan_ACT* list = p->ActivosFijos1Click();
    // The list's dataset must stand on the asset before its editor opens; a missing row ends the
    // test here.
    ASSERT_TRUE(p.data->DAT_ACT->locate("DSC_ACT", "Cabina de Pintura"));
    list->cmdEditarClick();
    save(*p, folder, "assets-asset-editor");
    CloseChildWindows(*p);

    // A run saved before, so that the asset shows its history.
    TfrmMan_ADA2* run = p->Depreciaciones1Click();
    // The date goes in before Recalcular, so that the run is worked out for that day and then
    // saved by Aceptar.
    p.data->DAT_ADA->setValue("FCH_ADA", today.addDays(-60));
    run->cmdRecalcularClick();
    run->cmdAceptarClick();
    // Objects waiting on deleteLater are destroyed now, before the list is opened again. The run
    // pointer is not used after this until it is assigned anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list = p->ActivosFijos1Click();
    ASSERT_TRUE(p.data->DAT_ACT->locate("DSC_ACT", "Cabina de Pintura"));
    list->cmdEditarClick();
    save(*p, folder, "assets-asset-editor-history");
    CloseChildWindows(*p);

    TfrmMan_TDD* classes = p->TabladeDepreciaciones1Click();
    ASSERT_TRUE(p.data->ACT_CLS->locate("ID_CLS", 2));
    classes->cmdEditarClick();
    save(*p, folder, "assets-table-editor");
    CloseChildWindows(*p);

    run = p->Depreciaciones1Click();
    // The note goes straight into the dataset, and the picture is taken without Aceptar being
    // clicked.
    p.data->DAT_ADA->setValue("NOT_ADA", QStringLiteral("Depreciacion del mes"));
    save(*p, folder, "assets-run-editor");
    CloseChildWindows(*p);

    p->ActivosFijos2Click();
    save(*p, folder, "assets-query");
    CloseChildWindows(*p);
    // The program stops while the empty handler is still set, and the handler is cleared after
    // that.
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

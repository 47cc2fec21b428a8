// Pictures of the main windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it fills
// a small shop, opens the order query, a registration with its assignments
// and PEDIDOS' list, and saves each main window as a PNG in the folder.

#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "workshop/ADJ_MORD8.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/ADT_MDORD2222.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/tests/WorkshopFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::workshop;

using namespace tallora;
using namespace tallora::testing;
using namespace workshop_tests;

namespace {

// Waits 400 ms in a running event loop after the resize, so that layout and painting for 1280x800
// are done before the window is grabbed. The folder must already exist, since saving a pixmap
// creates none.
void save(QWidget& window, const QString& folder, const QString& name) {
    window.resize(1280, 800);
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, WorkshopWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Tested before the tables are cleared, so a run without the variable, or with it empty,
    // changes no data.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    ClearWorkshop();
    ClearUsers();
    SetEndProgramHandler([] {});
    const int owner = AddCustomer({.name = "Maria Rodriguez"});
    const int insurer = AddCustomer({.name = "Seguros Atalaya", .taxId = "101"});
    const int car = AddVehicle();
    const int suv =
        AddVehicle({.plate = "G456789", .make = "Marca B", .model = "Modelo 2", .colour = "Gris"});
    const int order = AddOrder({.twin = 41, .vehicle = car, .billed = insurer, .owner = owner});
    AddOrder({.vehicle = suv,
              .billed = owner,
              .owner = owner,
              .delivery = QDate::currentDate().addDays(2)});
    // ClearWorkshop leaves DTA_CLF and DAT_ATR alone, so rows from an earlier run may still be
    // there. IGNORE keeps an existing class, while the articles' names are written again.
    db().exec("INSERT IGNORE INTO DTA_CLF (ID_CLF, DSC_CLF) VALUES (1, 'Mano Obra'), "
              "(2, 'Pintura')");
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR) VALUES (901, 'MO-010', "
              "'Desabolladura'), (902, 'PT-020', 'Pintura de puerta') ON DUPLICATE KEY UPDATE "
              "NOM_ATR = VALUES(NOM_ATR)");
    AddLine(order, 1, 2, {1, 2, 1, 1, 1, 1});
    AddLine(order, 2, 1, {0, 1, 1, 1, 1, 1});
    // AddLine describes every line as 'Trabajo' and sets no article. Here the class picks it:
    // class 1 gives 900 + 1 = 901, 'MO-010', and class 2 gives 902, 'PT-020'.
    db().exec("UPDATE ORD_DTA SET COD_ATR = 900 + COD_CLF, DSC_ATR = IF(COD_CLF = 1, "
              "'Puerta delantera izquierda', 'Puerta y guardafango') WHERE COD_ORD = ?",
              {order});
    // Each rate pairs a position with its value. The assignments made below use only positions the
    // worker has a rate for: 1 and 2 for Ana, 2 and 4 for Luis.
    const int ana = AddWorker({.name = "Ana Perez", .rates = {{1, "150.00"}, {2, "100.00"}}});
    const int luis = AddWorker({.name = "Luis Gomez", .rates = {{2, "120.00"}, {4, "90.00"}}});
    AddWorkshopUser("ADMIN", {"ADAC_EST", "ADMT_EST", "ADCN_EST"});
    {
        auto m = StartMecanica();
        m->showMaximized();
        LoginWithKey(m, "llave-ADMIN");
        save(*m, folder, "consulta-ordenes");
        TfrmCon_ORD12* query = m->orderQuery();
        query->cboVer->setCurrentIndex(TfrmCon_ORD12::PorCodigo);
        query->cboVerChange();
        query->spnCodigo->setValue(order);
        query->cmdFiltrarClick();
        TfrmMan_ORD2222* form = query->cmdAbrirMantenimientoClick();
        ASSERT_TRUE(form);
        // Makes four assignments through the dialog; position 2 goes to both workers.
        for (auto [position, worker] :
             {std::pair{1, ana}, std::pair{2, ana}, std::pair{2, luis}, std::pair{4, luis}}) {
            TfrmMan_DORD2222* dialog = form->cmdAnadirClick();
            data::Dataset& row = *m.data->ORD2_DTA;
            // The values go straight into the dataset row, so the change handlers are called by
            // hand, the position's before the worker is set.
            row.setValue("COD_PSC", position);
            dialog->cboPosicionChange();
            row.setValue("COD_AJR", worker);
            dialog->cboAjusteroChange();
            dialog->cmdAceptarClick();
            // Carries out pending deferred deletes, so a dialog released that way is gone before
            // the next one opens.
            flush();
        }
        // Indexes 0, 1 and 3 are the assigned positions 1, 2 and 4 counted from zero.
        form->chkPosiciones[0]->click();
        form->chkPosiciones[1]->click();
        form->chkPosiciones[3]->click();
        form->bringToFront();
        // Taken before accepting, while the registration is still being edited.
        save(*m, folder, "registro-orden");
        form->cmdAceptarClick();
        flush();
        m.stop();
    }
    {
        auto a = Pedidos::start({"PEDIDOS"});
        a->showMaximized();
        LoginWithKey(a, "llave-ADMIN");
        a->assignmentList()->cmdBuscarClick();
        save(*a, folder, "pedidos-asignaciones");
        a.stop();
    }
    SetEndProgramHandler({});
    flush();
}

} // namespace

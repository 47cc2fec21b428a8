// Pictures of the invoice windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it saves
// the vehicle step of a blank invoice and the invoice list as PNG files.

#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_GFAC3.h"
#include "invoicing/FCT_MFAC.h"
#include "invoicing/FCT_MFAC4.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Seeds a small set of customers, vehicles and invoices, then drives the invoicing program as a
// user would and saves pictures of its main window. With no target folder the test skips before it
// touches the database. Otherwise the blank invoice runs from the options through the owner step
// to the vehicle step, and the list follows once that chain is closed. The helper runs the event
// loop for 400 ms before grabbing, so that pending layout and painting reach the picture, and the
// ".png" suffix selects the format.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, InvoiceStartAndList) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    TestInstallation::get().clearTables(
        {"DAT_CLT", "DAT_VHC", "DAT_MCV", "DAT_MDL", "DAT_FAC", "DAT_CND", "DAT_NCF", "NCF_CTL"});
    // Written before the program starts and put back to 1 at the end, because the row lives in the
    // database and outlasts this program.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    const int insurer =
        AddCustomer({.name = "SEGUROS DEL CARIBE", .taxId = "101000022", .receiptType = 1});
    const int ana = AddCustomer({.name = "ANA DIAZ"});
    db().exec("INSERT INTO DAT_MCV (ID_MCV, NOM_MCV) VALUES (1, 'TAURIX'), (2, 'KOMBA')");
    db().exec("INSERT INTO DAT_MDL (ID_MDL, NOM_MDL, COD_MCV) VALUES (1, 'CORDELA', 1), "
              "(2, 'CIRRO', 2)");
    db().exec("INSERT INTO DAT_VHC (PLC_VHC, COD_MCV, COD_MDL, CLR_VHC, ANO_VHC, KLM_VHC, "
              "CHS_VHC, COD_CLT, COD_CLT2, PLZ_VHC) VALUES "
              "('A123456', 1, 1, 'ROJO', 2019, 45200, 'JT2BF22K1X0123456', ?, ?, 'POL-88120'), "
              "('G204817', 2, 2, 'GRIS', 2021, 18050, '2HGFC2F59MH512345', ?, 0, '')",
              {ana, insurer, ana});
    db().exec("INSERT INTO DAT_CND (ID_CND, DSC_CND, TMP_CND) VALUES (1, 'CONTADO', 0), "
              "(2, 'CREDITO 30 DIAS', 30)");
    // The invoices name vehicles 1 and 2 literally, so the two vehicles inserted above must have
    // received those ids. The first adds up as 18500 - 1850 (10 %) + 6200 = 22850, plus 18 % =
    // 4113, giving 26963.
    db().exec("INSERT INTO DAT_FAC (IDN_FAC, FCH_FAC, COD_TIP, COD_ORD, COD_CLT, COD_VHC, "
              "COD_CLT2, COD_CND, TPA_FAC, STOT1_FAC, STOT2_FAC, DES_FAC, DES2_FAC, IMP_FAC, "
              "IMP2_FAC, TOT_FAC, DDC_FAC, NOT_FAC, EST_FAC) VALUES "
              "(1, '2026-12-01', 2, 14, ?, 1, ?, 2, 4, 18500, 6200, 10, 1850, 18, 4113, 26963, "
              "2360, 'CHAPA Y PINTURA LATERAL', 'PC'), "
              "(2, '2026-12-03', 1, 14, ?, 1, ?, 1, 1, 2000, 0, 0, 0, 18, 0, 2360, 0, '', 'PG'), "
              "(3, '2026-12-05', 2, 15, ?, 2, ?, 1, 2, 3400, 1100, 0, 0, 18, 810, 5310, 0, "
              "'CAMBIO DE BUMPER', 'PR')",
              {insurer, ana, ana, ana, ana, ana});
    SetEndProgramHandler([] {});
    auto p = StartInvoicing();
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);

    TfrmGen_FAC* options = p->Facturas1Click();
    ASSERT_NE(options, nullptr);
    TfrmGen_FAC3* owner = options->cmdBlancoClick();
    ASSERT_NE(owner, nullptr);
    settle();
    // Of the two customers stored, one name contains "ANA", so the selection that follows has a
    // single candidate.
    owner->txtValor->setText("ANA");
    owner->cmdSeleccionarClick();
    TfrmGen_FAC4* vehicle = owner->cmdSiguienteClick();
    ASSERT_NE(vehicle, nullptr);
    settle();
    // Selected before the picture is taken, so that it shows the step with a vehicle chosen.
    vehicle->cmdSeleccionarClick();
    save(*p, folder, "facturacion-vehiculo");
    vehicle->close();
    settle();

    TfrmMan_FAC* list = p->Facturas2Click();
    ASSERT_NE(list, nullptr);
    list->showMaximized();
    save(*p, folder, "facturacion-lista-facturas");
    p.stop();
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
    SetEndProgramHandler({});
}

} // namespace

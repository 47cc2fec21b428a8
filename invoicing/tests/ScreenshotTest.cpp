// Pictures of the invoicing windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it saves
// the main window with its toolbar, then with the customer form and with the
// customer lookup and its detail view open, and the credit note's editor,
// list and query, as PNG files in the folder.

#include "invoicing/FCT_CNDC.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/FCT_MNTC2.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "services/customers/CNS_CCLT.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// The wait keeps the event loop running for 400 ms, so that posted layout and paint work is done
// before the picture is taken. The grab covers the given widget with its children: passing the
// main window also catches the windows open inside it. The extension is added here, so
// "facturacion-principal" becomes facturacion-principal.png.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, InvoicingWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // An unset variable and an empty one both read as an empty string, and both skip the test
    // before it touches the database.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    // Emptied first because the seller goes in with the fixed ID_VND 1, which the customer's
    // COD_VND below refers to.
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_VND"});
    db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (1, 'MARIA FERNANDEZ')");
    AddCustomer({.name = "SEGUROS DEL CARIBE", .taxId = "101000022", .receiptType = 1});
    const int ana = AddCustomer({.name = "ANA DIAZ"});
    db().exec("UPDATE DAT_CLT SET COD_PRC = 2, COD_VND = 1, COD_CND = 1, LDC_CLT = 25000, "
              "TL1_CLT = '(809)555-0101', DIR_CLT = 'CALLE DUARTE 12, SANTIAGO' WHERE ID_CLT = ?",
              {ana});
    // The empty handler is in place before the program starts and is taken off only after
    // p.stop(), so it covers the whole run.
    SetEndProgramHandler([] {});
    auto p = StartInvoicing();
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);
    save(*p, folder, "facturacion-principal");

    TfrmMan_CLT31* list = p->Clientes1Click();
    ASSERT_NE(list, nullptr);
    // The edit button takes no argument, so the data module's DAT_CLT is placed on ANA DIAZ before
    // it is pressed.
    ASSERT_TRUE(p.data->DAT_CLT->locate("ID_CLT", ana));
    TfrmMan_CLT32* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    save(*p, folder, "facturacion-cliente");
    form->close();
    list->close();
    settle();

    auto* lookup = p->Clientes2Click();
    ASSERT_NE(lookup, nullptr);
    lookup->cmdBuscarClick();
    save(*p, folder, "facturacion-consulta-clientes");
    // The lookup is placed through its own results(), not through DAT_CLT, before the detail view
    // is opened.
    ASSERT_TRUE(lookup->results().locate("ID_CLT", ana));
    ASSERT_NE(lookup->cmdVisualizarClick(), nullptr);
    save(*p, folder, "facturacion-consulta-detalle");
    p.stop();
    SetEndProgramHandler({});
}

TEST(Screenshots, CreditNoteWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_ATR", "DAT_FAC", "FAC_DTA", "FAC_CXC",
                                         "DAT_NTC", "NTC_DTA", "DAT_NCF", "NCF_CTL"});
    const int ana = AddCustomer({.name = "ANA DIAZ"});
    db().exec("UPDATE DAT_CLT SET IMP_CLT = 1 WHERE ID_CLT = ?", {ana});
    // There is no WHERE, so every row of DAT_PMT gets these settings.
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1, IMP_PMT = 16, EBD_PMT = 0, CON_PMT = 1");
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (1, 'MO-001', "
              "'PINTURA DE PUERTA', 2), (2, 'RP-104', 'PUERTA DELANTERA IZQ.', 1)");
    db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF) VALUES (1, "
              "'B0400000001', 6, 2)");
    db().exec("INSERT INTO NCF_CTL (COD_NCF, NCF_NCF) VALUES (1, 'B0400000001'), (1, "
              "'B0400000002')");
    // The amounts agree with each other and with the lines below: 1000 less 10 percent is 900,
    // plus 500 is 1400, plus 16 percent is 1624, and less 116 it is 1508. FAC_CXC repeats the
    // 1508, so change them together.
    db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, COD_CLT, COD_CND, IMP_FAC, DES_FAC, TOT_FAC, "
              "DDC_FAC, EST_FAC) VALUES (1, CURDATE(), ?, 2, 16, 10, 1508, 116, 'PC')",
              {ana});
    db().exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_TIP, COD_ATR, PRE_FAC, VAL_FAC, COD_CLF) "
              "VALUES (1, 1, 4, 1, 1000, 1000, 1), (1, 1, 4, 2, 500, 500, 3)");
    db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (1, 1508)");
    SetEndProgramHandler([] {});
    auto p = StartInvoicing();
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);

    TfrmGen_NTC2* choice = p->NotasdeCredito1Click()->cmdFacturaClick();
    ASSERT_NE(choice, nullptr);
    // No locate comes before this: DAT_FAC was emptied and holds just the one invoice inserted
    // above.
    TfrmMan_NTC2* editor = choice->cmdSeleccionarClick();
    ASSERT_NE(editor, nullptr);
    // The value is set on the dataset rather than typed into a box, and before the picture, so
    // that the editor can show it.
    p.data->DAT_NTC->setValue("ENA_NTC", QStringLiteral("JUAN ROSARIO"));
    save(*p, folder, "facturacion-nota-credito");
    // The note is accepted before the list is opened, so that the list has a note to show.
    editor->cmdAceptarClick();
    settle();
    TfrmMan_NTC* list = p->NotasdeCredito2Click();
    ASSERT_NE(list, nullptr);
    save(*p, folder, "facturacion-notas-credito-lista");
    list->close();
    settle();
    ASSERT_NE(p->NotadeCredito1Click(), nullptr);
    save(*p, folder, "facturacion-consulta-notas-credito");
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

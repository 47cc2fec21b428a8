// Pictures of the invoicing windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it saves
// the main window with its toolbar, then with the customer form and with the
// customer lookup and its detail view open, as PNG files in the folder.

#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "services/customers/CNS_CCLT.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

TEST(Screenshots, InvoicingWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_VND"});
    db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (1, 'MARIA FERNANDEZ')");
    AddCustomer({.name = "SEGUROS DEL CARIBE", .taxId = "101000022", .receiptType = 1});
    const int ana = AddCustomer({.name = "ANA DIAZ"});
    db().exec("UPDATE DAT_CLT SET COD_PRC = 2, COD_VND = 1, COD_CND = 1, LDC_CLT = 25000, "
              "TL1_CLT = '(809)555-0101', DIR_CLT = 'CALLE DUARTE 12, SANTIAGO' WHERE ID_CLT = ?",
              {ana});
    SetEndProgramHandler([] {});
    auto p = StartInvoicing();
    p->resize(1280, 800);
    p->show();
    p.login("ADMIN", TestInstallation::AdminPassword);
    save(*p, folder, "facturacion-principal");

    TfrmMan_CLT31* list = p->Clientes1Click();
    ASSERT_NE(list, nullptr);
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
    ASSERT_TRUE(lookup->results().locate("ID_CLT", ana));
    ASSERT_NE(lookup->cmdVisualizarClick(), nullptr);
    save(*p, folder, "facturacion-consulta-detalle");
    p.stop();
    SetEndProgramHandler({});
}

} // namespace

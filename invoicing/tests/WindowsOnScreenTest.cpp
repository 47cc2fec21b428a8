// FACTURACION as a new shop meets it at a 1280x800 screen: every window its
// menus, lists and documents open is whole, page by page, and its list boxes
// of code tables list what the installation ships.

#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTP.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/EveryWindow.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

TEST(InvoicingWindowsOnScreen, EveryWindowIsWholeAndListsItsCodes) {
    NewShop shop;
    auto p = StartInvoicing();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryWindowWhole(LookAtEveryWindow(*p, [&] {
        // The editors of a blank credit note, order note and invoice.
        ASSERT_NE(p->NotasdeCredito1Click()->cmdBlancoClick(), nullptr);
        ASSERT_NE(p->NotasdePedido1Click()->cmdBlancoClick(), nullptr);
        AppendBlankInvoice(*p.data->DAT_FAC, InvoiceStartParameters::read(db()), 1);
        ASSERT_NE(OpenStartedInvoice(*p, QStringLiteral("Generar - Facturas"), std::nullopt),
                  nullptr);
    }));
}

} // namespace

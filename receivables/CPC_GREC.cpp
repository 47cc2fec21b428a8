/*
 * Closes the chooser and opens the picker for an order's advance or an invoice's payment. Both
 * pickers get the same menu item as their opener, which passes it along the chain.
 */
#include "receivables/CPC_GREC.h"

#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_GREC3.h"
#include "receivables/CPC_MEN.h"

namespace tallora::receivables {

using namespace tallora;

TfrmGen_Rec::TfrmGen_Rec(TfrmMen_CPC& main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_Rec"),
                     .caption = QStringLiteral("Generar - Recibo de Ingreso"),
                     .size = {280, 110}},
                    parent),
      main_(main) {
    cmdAdelanto = addOption(QStringLiteral("&Adelanto a Orden de Pedido"), "cmdAdelanto",
                            [this] { cmdAdelantoClick(); });
    cmdPago = addOption(QStringLiteral("&Pago de Factura"), "cmdPago", [this] { cmdPagoClick(); });
}

TfrmGen_Rec2* TfrmGen_Rec::cmdAdelantoClick() {
    // Set before close(), so code that runs on closing can tell a choice from a plain cancel. The
    // object must survive close(), since main_ is used below.
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec2(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

TfrmGen_Rec3* TfrmGen_Rec::cmdPagoClick() {
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec3(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

} // namespace tallora::receivables

/*
 * Offers three kinds of payment and passes control to the selection form of the one chosen. The
 * three clicks differ only in the form they create; choose() does the rest, and GEN_CPP tells
 * closeEvent whether the chooser closes because of a choice or not.
 */
#include "payables/CPP_GCXP.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_MCXP1.h"
#include "payables/CPP_MCXP2.h"
#include "payables/CPP_MCXP3.h"
#include "payables/CPP_MEN.h"

#include <QCloseEvent>

namespace tallora::payables {

TfrmGen_CXP::TfrmGen_CXP(TfrmMen_CPP& main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_CXP"),
                     .caption = QStringLiteral("Cuentas por Pagar"),
                     .size = {260, 150}},
                    parent),
      main_(main) {
    cmdPago = addOption(QStringLiteral("&Pago de Factura"), "cmdPago", [this] { cmdPagoClick(); });
    cmdAbono =
        addOption(QStringLiteral("&Abono a Cuenta"), "cmdAbono", [this] { cmdAbonoClick(); });
    cmdAbnBalanceIni = addOption(QStringLiteral("&Abono a Balance Inicial"), "cmdAbnBalanceIni",
                                 [this] { cmdAbnBalanceIniClick(); });
}

PaymentSelection* TfrmGen_CXP::choose(PaymentSelection* selection) {
    // Set before close(), which runs closeEvent: otherwise the menu item would be enabled again
    // just as a selection form opens.
    GEN_CPP = true;
    close();
    main_.showChild(selection);
    // inicio() runs once the form has been shown; when it gives false the caller gets null and not
    // the form.
    return selection->inicio() ? selection : nullptr;
}

PaymentSelection* TfrmGen_CXP::cmdPagoClick() {
    return choose(new TfrmMan_CXP1(main_));
}

PaymentSelection* TfrmGen_CXP::cmdAbonoClick() {
    return choose(new TfrmMan_CXP2(main_));
}

PaymentSelection* TfrmGen_CXP::cmdAbnBalanceIniClick() {
    return choose(new TfrmMan_CXP3(main_));
}

void TfrmGen_CXP::closeEvent(QCloseEvent* event) {
    OptionsWindow::closeEvent(event);
    if (event->isAccepted() && !GEN_CPP)
        main_.CuentasporPagar1->setEnabled(true);
}

} // namespace tallora::payables

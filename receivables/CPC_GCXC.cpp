/*
 * Offers three ways to start a collection and opens the form for the one chosen. Each button
 * creates its own kind of CollectionChoice and hands it to choose(), which closes this window,
 * shows the form and then loads it.
 */
#include "receivables/CPC_GCXC.h"

#include "receivables/CPC_MCXC1.h"
#include "receivables/CPC_MCXC2.h"
#include "receivables/CPC_MCXC3.h"
#include "receivables/CPC_MEN.h"

namespace tallora::receivables {

using namespace tallora;

TfrmGen_CXC::TfrmGen_CXC(TfrmMen_CPC& main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_CXC"),
                     .caption = QStringLiteral("Cuentas por Cobrar"),
                     .size = {260, 150}},
                    parent),
      main_(main) {
    cmdPago = addOption(QStringLiteral("&Pago de Factura"), "cmdPago", [this] { cmdPagoClick(); });
    cmdAbono =
        addOption(QStringLiteral("&Abono a Cuenta"), "cmdAbono", [this] { cmdAbonoClick(); });
    cmdAbnBalanceIni = addOption(QStringLiteral("&Abono a Balance Inicial"), "cmdAbnBalanceIni",
                                 [this] { cmdAbnBalanceIniClick(); });
}

// GEN_CXC is set before close(), so it is already true while the closing is handled. main_ is
// still used after close(), so closing must not destroy this object at once.
CollectionChoice* TfrmGen_CXC::choose(CollectionChoice* choice) {
    GEN_CXC = true;
    close();
    choice->setOpenedBy(main_.CuentasporCobrar1);
    main_.showChild(choice);
    return choice->inicio() ? choice : nullptr;
}

CollectionChoice* TfrmGen_CXC::cmdPagoClick() {
    return choose(new TfrmMan_CXC1(main_));
}

CollectionChoice* TfrmGen_CXC::cmdAbonoClick() {
    return choose(new TfrmMan_CXC2(main_));
}

CollectionChoice* TfrmGen_CXC::cmdAbnBalanceIniClick() {
    return choose(new TfrmMan_CXC3(main_));
}

} // namespace tallora::receivables

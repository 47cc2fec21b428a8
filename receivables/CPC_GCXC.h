#pragma once
// TfrmGen_CXC ("Cuentas por Cobrar", "&Entradas" > "Cuentas por &Cobrar"):
// the start of a collection, choosing what is paid: an invoice (CPC_MCXC1), a
// customer's account in one currency (CPC_MCXC2) or an opening balance
// (CPC_MCXC3). The choice's receipt (CollectionReceipt) completes and saves it
// (CollectionPosting.h). The menu item stays off through the chain.

#include "common/OptionsWindow.h"
#include "receivables/CollectionChoice.h"
#include "ui/ChildWindow.h"

#include <QPushButton>

namespace tallora::receivables {

class TfrmMen_CPC;

class TfrmGen_CXC : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmGen_CXC(TfrmMen_CPC& main, QWidget* parent = nullptr);

    bool GEN_CXC = false;
    QPushButton* cmdPago;
    QPushButton* cmdAbono;
    QPushButton* cmdAbnBalanceIni;

    // Each returns the choice form, or null when its list is empty (it said so and closed).
    CollectionChoice* cmdPagoClick();
    CollectionChoice* cmdAbonoClick();
    CollectionChoice* cmdAbnBalanceIniClick();

private:
    CollectionChoice* choose(CollectionChoice* choice);
    TfrmMen_CPC& main_;
};

} // namespace tallora::receivables

#pragma once
// TfrmGen_CXP: "Cuentas por Pagar", the choice of what a supplier payment
// pays: an invoice, the supplier's account, or its opening balance. Each
// button opens its selection form and closes the chooser; closed by the user,
// the chooser gives "Cuentas por &Pagar" back.

#include "common/OptionsWindow.h"
#include "ui/ChildWindow.h"

#include <QPushButton>

namespace tallora::payables {

class TfrmMen_CPP;
class PaymentSelection;

class TfrmGen_CXP : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmGen_CXP(TfrmMen_CPP& main, QWidget* parent = nullptr);

    bool GEN_CPP = false;
    QPushButton* cmdPago;
    QPushButton* cmdAbono;
    QPushButton* cmdAbnBalanceIni;

    // Each returns the selection form, or nullptr when its list is empty
    // (the form said so and closed, and the chooser is back).
    PaymentSelection* cmdPagoClick();
    PaymentSelection* cmdAbonoClick();
    PaymentSelection* cmdAbnBalanceIniClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PaymentSelection* choose(PaymentSelection* selection);
    TfrmMen_CPP& main_;
};

} // namespace tallora::payables

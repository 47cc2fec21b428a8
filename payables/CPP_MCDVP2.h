#pragma once
// TfrmMan_CDVP2: one account line of a return ("Cuentas - Añadir" /
// "Cuentas - Modificar"): the invoice's account-line dialog (TfrmMan_CFDC2,
// with its 606 check and searches) on the return's DVP_CTA, checked against
// the return's class.

#include "payables/CPP_MCFDC2.h"
#include "payables/PayablesContext.h"

namespace tallora::payables {

class TfrmMan_CDVP2 : public TfrmMan_CFDC2 {
    Q_OBJECT
public:
    explicit TfrmMan_CDVP2(PayablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdAcDVPar; // "&Aceptar"
    void cmdAcDVParClick() { cmdAceptarClick(); }

protected:
    ChoiceSearchWindow* newAccountSearch() override;
};

} // namespace tallora::payables

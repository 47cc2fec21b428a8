#pragma once
// Starting an income receipt ("&Entradas" > "&Recibo de Ingreso"): the
// chooser TfrmGen_Rec ("Generar - Recibo de Ingreso"), leading to the order
// picker TfrmGen_Rec2 (CPC_GREC2, an advance on a work order in process) or
// the invoice picker TfrmGen_Rec3 (CPC_GREC3, a cash invoice waiting to be
// collected). A picker appends the receipt to the shared DAT_REC with what
// the order or invoice still owes and opens the editor. The menu item stays
// off through the whole chain: a picker closed without a choice opens the
// chooser again, the chooser closed without one gives the item back.

#include "common/OptionsWindow.h"
#include "ui/ChildWindow.h"

#include <QPushButton>

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmGen_Rec2;
class TfrmGen_Rec3;

class TfrmGen_Rec : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmGen_Rec(TfrmMen_CPC& main, QWidget* parent = nullptr);

    bool GEN_REC = false;
    QPushButton* cmdAdelanto;
    QPushButton* cmdPago;

    TfrmGen_Rec2* cmdAdelantoClick();
    TfrmGen_Rec3* cmdPagoClick();

private:
    TfrmMen_CPC& main_;
};

} // namespace tallora::receivables

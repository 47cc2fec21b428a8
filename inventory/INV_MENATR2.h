#pragma once
// TfrmMan_ENATR2: one packaging of an article ("Envases"): the packaging, the
// weight of one full packaging of this article and its tolerance, on the
// current ATR_EVS row the article form put in insert or edit state. Choosing
// a packaging proposes its full weight and tolerance.

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

namespace tallora::inventory {

class TfrmMan_ENATR2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ENATR2(InventoryContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxEnvase;
    tallora::ui::LineEdit* txtPeso;
    tallora::ui::LineEdit* txtTolerancia;

    void cbxEnvaseClick();
    void cmdAceptarClick() override;

private:
    InventoryContext main_;
};

} // namespace tallora::inventory

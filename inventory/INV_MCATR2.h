#pragma once
// TfrmMan_CATR2: one classification of an article ("Clasificaciones"): the
// vehicle section of the current ATR_DTA row, which the article form put in
// insert or edit state.

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

namespace tallora::inventory {

class TfrmMan_CATR2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CATR2(InventoryContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxClasificacion;

    void cmdAceptarClick() override;
};

} // namespace tallora::inventory

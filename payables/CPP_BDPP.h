#pragma once
// TfrmBus_DPP: "Buscar - Decuento": finds discounts by number ("ID.
// Decuento"), by the number of their journal entry ("Cod. Decuento"), or by
// supplier ("Proveedor", and "Socio", the business partner, which is the
// supplier too: discounts name no other party), and moves the discount list
// to the one chosen from the results.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

namespace tallora::payables {

class TfrmBus_DPP : public PartySearchWindow {
    Q_OBJECT
public:
    TfrmBus_DPP(PayablesContext main, tallora::data::Dataset& discounts, QWidget* parent = nullptr);

    QLineEdit* txtIDDecuento;
    tallora::ui::Grid* grdRelacionate;

    tallora::data::Dataset& suppliers() const { return party(0); }
};

} // namespace tallora::payables

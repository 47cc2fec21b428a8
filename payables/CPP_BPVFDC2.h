#pragma once
// TfrmBus_PVFDC2: "Buscar - Proveedor" for an invoice: suppliers by key, or
// whose name, RNC or cedula, address, phones, e-mail or notes contain the
// text typed.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_PVFDC2 : public ChoiceSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_PVFDC2(tallora::data::Connection& db, QWidget* parent = nullptr);
};

} // namespace tallora::payables

#pragma once
// TfrmBus_BIP: "Buscar - Proveedor" on the opening balances: moves the list
// to the first balance of the supplier whose key is typed.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_BIP : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_BIP(tallora::data::Dataset& balances, QWidget* parent = nullptr);
};

} // namespace tallora::payables

#pragma once
// TfrmBus_BIC: "Buscar - Cliente" on the opening balances: moves the list
// to the first balance of the customer whose key is typed.

#include "common/MaintenanceWindows.h"

namespace tallora::receivables {

class TfrmBus_BIC : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_BIC(tallora::data::Dataset& balances, QWidget* parent = nullptr);
};

} // namespace tallora::receivables

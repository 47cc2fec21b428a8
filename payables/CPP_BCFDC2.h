#pragma once
// TfrmBus_CFDC2: "Buscar - Cuenta" for an invoice line: accounts by key, by
// number, or whose name contains the text typed.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_CFDC2 : public ChoiceSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_CFDC2(tallora::data::Connection& db, QWidget* parent = nullptr);
};

} // namespace tallora::payables

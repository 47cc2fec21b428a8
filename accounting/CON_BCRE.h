#pragma once
// TfrmBus_CRE: "Buscar - Cierre Contable", a close by its key.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmBus_CRE : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_CRE(tallora::data::Dataset& closes, QWidget* parent = nullptr);
};

} // namespace tallora::accounting

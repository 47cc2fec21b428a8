#pragma once
// TfrmBus_BDT: "Buscar - Cierre Contable", finds a transaction lock by its
// key ("ID. Cierre Contable:"); it does not move while a lock is being edited.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmBus_BDT : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_BDT(tallora::data::Dataset& locks, QWidget* parent = nullptr);
};

} // namespace tallora::accounting

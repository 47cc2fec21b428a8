#pragma once
// TfrmBus_RBS21: "Buscar - Reg. de Venta de Bienes y Servicios", the sales
// register list's search of a register by its key.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmBus_RBS21 : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_RBS21(tallora::data::Dataset& registers, QWidget* parent = nullptr);
};

} // namespace tallora::accounting

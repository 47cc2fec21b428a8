#pragma once
// TfrmBus_DVP: "Buscar - Devolucion": moves the return list to the return
// with the key typed, unless a return is being edited.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_DVP : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_DVP(tallora::data::Dataset& returns, QWidget* parent = nullptr);
};

} // namespace tallora::payables

#pragma once
// TfrmBus_PDVP2: "Buscar - Producto" for a return's product line: articles by
// key, or whose code or name contains the text typed (matched literally).

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_PDVP2 : public ChoiceSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_PDVP2(tallora::data::Connection& db, QWidget* parent = nullptr);
};

} // namespace tallora::payables

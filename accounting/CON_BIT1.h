#pragma once
// TfrmBus_IT1: "Buscar - Formulario IT1", the IT-1 return list's search of a
// return by its key.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmBus_IT1 : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_IT1(tallora::data::Dataset& returns, QWidget* parent = nullptr);
};

} // namespace tallora::accounting

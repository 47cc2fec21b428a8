#pragma once
// TfrmBus_PVDVP2: "Buscar - Proveedor" for a return's supplier: the invoice's
// supplier search (same ways, same results).

#include "payables/CPP_BPVFDC2.h"

namespace tallora::payables {

class TfrmBus_PVDVP2 : public TfrmBus_PVFDC2 {
    Q_OBJECT
public:
    explicit TfrmBus_PVDVP2(tallora::data::Connection& db, QWidget* parent = nullptr);
};

} // namespace tallora::payables

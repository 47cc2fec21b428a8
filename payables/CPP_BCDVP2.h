#pragma once
// TfrmBus_CDVP2: "Buscar - Cuenta" for a return's account line: the invoice's
// account search (same ways, same results).

#include "payables/CPP_BCFDC2.h"

namespace tallora::payables {

class TfrmBus_CDVP2 : public TfrmBus_CFDC2 {
    Q_OBJECT
public:
    explicit TfrmBus_CDVP2(tallora::data::Connection& db, QWidget* parent = nullptr);
};

} // namespace tallora::payables

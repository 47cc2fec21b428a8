#pragma once
// TfrmCon_DPO: the deposit query ("Consulta - Depositos") and its report rptDPO.

#include "bank/MovementQuery.h"

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_DPO : public MovementQuery {
    Q_OBJECT
public:
    explicit TfrmCon_DPO(TfrmMen_Ban& main, QWidget* parent = nullptr);
};

} // namespace tallora::bank

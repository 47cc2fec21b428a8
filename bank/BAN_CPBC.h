#pragma once
// TfrmCon_PBC: the loan history ("Consulta - Historico de Prestamos"), every
// loan whatever its state, and its report rptPBC. TfrmCon_PDP: the loan
// payments ("Consulta - Prestamos"), by the payment's own bank account, and
// its report rptPDP.

#include "bank/MovementQuery.h"

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_PBC : public MovementQuery {
    Q_OBJECT
public:
    explicit TfrmCon_PBC(TfrmMen_Ban& main, QWidget* parent = nullptr);
};

class TfrmCon_PDP : public MovementQuery {
    Q_OBJECT
public:
    explicit TfrmCon_PDP(TfrmMen_Ban& main, QWidget* parent = nullptr);
};

} // namespace tallora::bank

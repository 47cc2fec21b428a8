#pragma once
// TfrmCon_TCE: the transfer query ("Consulta - Transferencias") and its report rptTCE.

#include "bank/MovementQuery.h"

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_TCE : public MovementQuery {
    Q_OBJECT
public:
    explicit TfrmCon_TCE(TfrmMen_Ban& main, QWidget* parent = nullptr);
};

} // namespace tallora::bank

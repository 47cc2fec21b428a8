#pragma once
// TfrmCon_CHQ: the check query ("Consulta - Cheques") and its report rptCHQ.

#include "bank/MovementQuery.h"

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_CHQ : public MovementQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CHQ(TfrmMen_Ban& main, QWidget* parent = nullptr);
};

} // namespace tallora::bank

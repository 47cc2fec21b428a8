#pragma once
// TfrmMan_BIC2: one opening balance of a customer ("Clientes - Balance Inicial
// CXC - Creacion/Edicion"): customer, date, value, currency, rate and notes.
// The save writes the balance, its entry "[CXC][BIC][<id>]" (debit the
// receivables account, credit the adjustments account, at the balance's rate
// in another currency) and both twins in one transaction.

#include "receivables/ReceivablesContext.h"
#include "services/openingbalances/OpeningBalanceEditor.h"

namespace tallora::receivables {

class TfrmMan_BIC2 : public OpeningBalanceEditor {
    Q_OBJECT
public:
    explicit TfrmMan_BIC2(ReceivablesContext main, QWidget* parent = nullptr);
};

} // namespace tallora::receivables

#pragma once
// TfrmMan_BIP2: one opening balance of a supplier ("Proveedores - Balance
// Inicial CXC - Creacion/Edicion"): supplier, date, value, origin, currency,
// rate and notes. The save writes the balance, its entry "[CXP][BIP][<id>]"
// (credit the payables account of its origin, debit the adjustments
// account, at the balance's rate in another currency) and both twins in one
// transaction.

#include "payables/PayablesContext.h"
#include "services/openingbalances/OpeningBalanceEditor.h"

namespace tallora::payables {

class TfrmMan_BIP2 : public OpeningBalanceEditor {
    Q_OBJECT
public:
    explicit TfrmMan_BIP2(PayablesContext main, QWidget* parent = nullptr);
};

} // namespace tallora::payables

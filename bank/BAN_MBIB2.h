#pragma once
// TfrmMan_BIB2: one opening balance of a bank account ("Cuentas - Balance
// Inicial Banco - Creacion/Edicion"): account, date, value, rate and notes.
// The save writes, in one transaction, the balance, its entry
// "[CBN][BIB][<id>]" (debit the account's ledger account, credit the
// adjustments account, at the balance's rate when the account is in another
// currency), its bank-ledger row of type 1 (bank/OpeningBalancePosting.h)
// and the twins of all three.

#include "bank/BankContext.h"
#include "services/openingbalances/OpeningBalanceEditor.h"

namespace tallora::bank {

class TfrmMan_BIB2 : public OpeningBalanceEditor {
    Q_OBJECT
public:
    explicit TfrmMan_BIB2(BankContext main, QWidget* parent = nullptr);
};

} // namespace tallora::bank

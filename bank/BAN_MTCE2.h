#pragma once
// TfrmMan_TCE2: a transfer out of a bank account ("Movimientos -
// Transferencias - Creacion/Edicion"), written as a check is: payee, amount,
// concept and the account lines that receive it. Its bank-ledger row is of
// type 4; a line on another company bank account's ledger account gives that
// account a type-4 row too, the money coming in (see PostTransfer).
//
// Its twin and bank-ledger rows are written by PostTransfer (BankPosting.h).

#include "bank/BAN_MCHQ2.h"
#include "bank/BankPosting.h"

namespace tallora::bank {

class TfrmMan_TCE2 : public TfrmMan_CHQ2 {
    Q_OBJECT
public:
    explicit TfrmMan_TCE2(BankContext main, QWidget* parent = nullptr);

protected:
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
};

} // namespace tallora::bank

#pragma once
// TfrmMan_TCE2: a transfer out of a bank account ("Movimientos -
// Transferencias - Creacion/Edicion"), written as a check is: payee, amount,
// concept and the account lines that receive it. Its bank-ledger row is of
// type 4; a line on another company bank account's ledger account gives that
// account a type-4 row too, the money coming in (see PostTransfer).
//
// PostTransfer / RemoveTransfer: the transfer's twin and bank-ledger rows.
// The receiving account's row is in its own currency: the line's value when
// both accounts share a currency; from a foreign account into a local one the
// local amount the entry debits; from a local account into a foreign one the
// value at the transfer's sell rate TDC2_TCE, to the cent.

#include "bank/BAN_MCHQ2.h"
#include "posting/InterDatCom.h"

namespace tallora::bank {

inline constexpr int TransferLedgerType = 4;
extern const DocumentMirror TransferMirror;

class TfrmMan_TCE2 : public TfrmMan_CHQ2 {
    Q_OBJECT
public:
    explicit TfrmMan_TCE2(BankContext main, QWidget* parent = nullptr);

protected:
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
};

// After the DAT_TCE row `transfer` is posted with its lines and entry: its copy
// into the mirror database and the bank-ledger rows, own and twin. Returns the
// twin's key (0 none).
int PostTransfer(tallora::data::Connection& connection, int transfer,
                 tallora::data::DatasetState state);
// Removes transfer `transfer`: its bank-ledger rows (own and twin, the
// receiving accounts' too), its twin with the twin's lines, its lines and
// itself. Its journal entry is the caller's.
void RemoveTransfer(tallora::data::Connection& connection, int transfer);

} // namespace tallora::bank

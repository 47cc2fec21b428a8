#pragma once
// TfrmMan_DPO2: a deposit into a bank account ("Movimientos - Depositos -
// Creacion/Edicion"). Type 1 credits a ledger account the user picks; type 2
// empties the general cash (DAT_PMT.CCG_CTC): a new one proposes the cash
// balance, and no type-2 deposit may credit the cash more than it holds
// (compared in local currency, a stored deposit's own credit left out). The
// save writes, in one transaction, the deposit, its entry "[DPO][<id>]" (the
// bank account's ledger account debited, the chosen account credited, at the
// deposit's sell rate when the account is in another currency), its bank-ledger
// row of type 2 and the twins of all of them.

#include "bank/BankContext.h"
#include "bank/BankPosting.h"
#include "common/MaintenanceWindows.h"
#include "data/Money.h"

#include <memory>

class AccountPicker;

namespace tallora::bank {

class TfrmMan_DPO2 : public EditWindow {
    Q_OBJECT
public:
    // Over the current row of the data module's DAT_DPO, in insert state (a
    // new deposit) or edit state (a stored one, from the list).
    explicit TfrmMan_DPO2(BankContext main, QWidget* parent = nullptr);
    ~TfrmMan_DPO2() override;

    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LineEdit* txtMonto;
    AccountPicker* picker;
    tallora::ui::Memo* memConcepto;

    // The balance of the general cash shown for a new type-2 deposit.
    tallora::data::Money Bal_CGN;

    // A type chosen: the rule of its type.
    void cbxTipoClick();

    // The most a deposit may take from a cash balance of `balance`: the
    // balance itself, or on a foreign account the balance at rate `rate`
    // rounded down to the cent.
    static tallora::data::Money CashProposal(tallora::data::Money balance, bool foreign,
                                             double rate);

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    // Closing in any way but a save leaves the deposit as it was.
    void closeEvent(QCloseEvent* event) override;

private:
    bool foreignAccount() const;
    int generalCash() const;

    BankContext main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
    BankEntry entry_; // posted before the deposit in the save under way
};

} // namespace tallora::bank

#pragma once
// TfrmMan_PBC2: a bank loan ("Movimientos - Prestamos"): the bank account the
// money came into, the lending bank (optional), date, number, type, amount
// and notes. The save writes, in one transaction, the loan, its entry
// "[PBC][<id>]" (the account's ledger account debited, the loan account of
// its type credited, at the loan's sell rate when the account is in another
// currency), its bank-ledger row of type 7 and the twins of all of them; the
// loan's state follows the principal its payments have paid.
// The loan's helpers are in BankPosting.h.

#include "bank/BankContext.h"
#include "bank/BankPosting.h"
#include "common/MaintenanceWindows.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/SettingAccounts.h"

namespace tallora::bank {

class TfrmMan_PBC2 : public EditWindow {
    Q_OBJECT
public:
    // Over the current row of the data module's DAT_PBC, in insert or edit state.
    explicit TfrmMan_PBC2(BankContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LookupCombo* cbxBanco;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::Memo* memNotas;

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    BankContext main_;
};

} // namespace tallora::bank

#pragma once
// TfrmMan_PBC2: a bank loan ("Movimientos - Prestamos"): the bank account the
// money came into, the lending bank (optional), date, number, type, amount
// and notes. The save writes, in one transaction, the loan, its entry
// "[PBC][<id>]" (the account's ledger account debited, the loan account of
// its type credited, at the loan's sell rate when the account is in another
// currency), its bank-ledger row of type 7 and the twins of all of them; the
// loan's state follows the principal its payments have paid.
//
// The loan and payment helpers below are shared by the loan and payment
// windows of the program.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/SettingAccounts.h"

namespace tallora::bank {

// The bank-ledger movement type of a loan (a credit).
inline constexpr int LoanLedgerType = 7;
// A loan as the mirror copy sees it: its entry and account are the twins'.
extern const DocumentMirror LoanMirror;

// The loan account of loan type `type`: PBC1_CTC for type 1, else PBC2_CTC;
// LoanParameter names the parameter with it.
int LoanAccount(tallora::data::Connection& db, int type);
SettingAccount LoanParameter(tallora::data::Connection& db, int type);
// 'PG' when the principal paid on loan `loan` reaches `amount`, else 'PP'.
QString LoanState(tallora::data::Connection& db, int loan, tallora::data::Money amount);
// Sets EST_PBC of loan `loan` and of its twin: 'PG' when its payments'
// principal reaches its amount, else 'PP'.
void UpdateLoanState(tallora::data::Connection& db, int loan);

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

#pragma once
// TfrmCon_LBN: the bank ledger of one account between two dates: the
// balance before the period, the rows of the period each with its own
// movement as balance, and the balance at its end; printed by rptLBN.
// Money comes in as CR_LBN and goes out as DR_LBN, so a balance is credits
// less debits. Both balances are exact sums of the server.

#include "bank/BankQuery.h"

#include <QLineEdit>

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_LBN : public BankQuery {
    Q_OBJECT
public:
    explicit TfrmCon_LBN(TfrmMen_Ban& main, QWidget* parent = nullptr);
    ~TfrmCon_LBN() override;

    tallora::ui::LookupCombo* cbxCuenta;
    QLineEdit* edtBalanceInicial;
    QLineEdit* edtBalanceFinal;

    void cmdFiltrarClick() override;
    std::unique_ptr<tallora::report::ReportEngine> report() override;

    // DAT_LBN: the rows; DAT_CBN2: the account with BINI_CBN and BFIN_CBN.
    tallora::data::Dataset& rows() const { return rows_; }
    tallora::data::Dataset& account() const { return account_; }

private:
    tallora::data::Dataset& rows_;
    tallora::data::Dataset& account_;
};

} // namespace tallora::bank

#pragma once
// TfrmCon_BalCNB: each bank account's balance as the journal sees it: the
// debits less the credits of its ledger account over every date, 0 when the
// ledger account has no lines; all accounts or those of one bank, in the
// order chosen, printed by rptCBal.

#include "bank/BankQuery.h"

#include <QComboBox>

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_BalCNB : public BankQuery {
    Q_OBJECT
public:
    explicit TfrmCon_BalCNB(TfrmMen_Ban& main, QWidget* parent = nullptr);
    ~TfrmCon_BalCNB() override;

    enum View { Todas, PorBanco };
    enum Order { PorID, PorBancoOrden, PorNoCuenta };

    QComboBox* cbxVer;
    QComboBox* cbxOrganizar;
    QLabel* lblBanco;
    tallora::ui::SpinEdit* speBanco;

    void cbxVerChange();
    void cmdFiltrarClick() override;
    std::unique_ptr<tallora::report::ReportEngine> report() override;

    tallora::data::Dataset& result() const { return result_; }

private:
    tallora::data::Dataset& result_;
};

} // namespace tallora::bank

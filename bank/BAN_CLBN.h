#pragma once
// TfrmCon_LBN: the bank ledger of one account between two dates: the
// balance before the period, the rows of the period each with its own
// movement as balance, and the balance at its end; printed by rptLBN.
// Money comes in as CR_LBN and goes out as DR_LBN, so a balance is credits
// less debits. Both balances are exact sums of the server.

#include "bank/BankContext.h"
#include "common/FilterRow.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_LBN : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_LBN(TfrmMen_Ban& main, QWidget* parent = nullptr);
    ~TfrmCon_LBN() override;

    tallora::ui::LookupCombo* cbxCuenta;
    tallora::ui::DateEdit* dtpDesde;
    tallora::ui::DateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    QLineEdit* edtBalanceInicial;
    QLineEdit* edtBalanceFinal;
    tallora::ui::Grid* grdDatos;

    // The account chosen (0: none).
    FilterRow& cuenta() { return *cuenta_; }

    void cmdFiltrarClick();
    void cmdGenerarReporteClick();
    std::unique_ptr<tallora::report::ReportEngine> report();

    // DAT_LBN: the rows; DAT_CBN2: the account with BINI_CBN and BFIN_CBN.
    tallora::data::Dataset& rows() const { return rows_; }
    tallora::data::Dataset& account() const { return account_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BankContext main_;
    tallora::data::Dataset& rows_;
    tallora::data::Dataset& account_;
    std::unique_ptr<FilterRow> cuenta_;
};

} // namespace tallora::bank

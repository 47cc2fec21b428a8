#pragma once
// TfrmCon_BalCNB: each bank account's balance as the journal sees it: the
// debits less the credits of its ledger account over every date, 0 when the
// ledger account has no lines; all accounts or those of one bank, in the
// order chosen, printed by rptCBal.

#include "bank/BankContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_BalCNB : public tallora::ui::ChildWindow {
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
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    tallora::ui::Grid* grdDatos;

    void cbxVerChange();
    void cmdFiltrarClick();
    void cmdGenerarReporteClick();
    std::unique_ptr<tallora::report::ReportEngine> report();

    tallora::data::Dataset& result() const { return result_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BankContext main_;
    tallora::data::Dataset& result_;
};

} // namespace tallora::bank

#pragma once
// TfrmMan_RCJ2: a petty-cash replenishment and the check that pays it
// ("Movimientos - Reposicion"). The save writes the check (SIS_CHQ 0) with
// its account line, the journal entry (debit the petty-cash account, credit
// the bank account's ledger account), the bank-ledger row, the replenishment
// and the box's ledger row, each with its twin, in one transaction.

#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

#include <memory>

namespace tallora::accounting {

class TfrmMen_Con;

// The replenishment as the mirror copy sees it (its check: CheckMirror).
extern const DocumentMirror ReplenishmentMirror;

class TfrmMan_RCJ2 : public EditWindow {
    Q_OBJECT
public:
    // The replenishment row of the data module is in insert or edit state.
    explicit TfrmMan_RCJ2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_RCJ2() override;

    // The check query: the DAT_CHQ row of the replenishment's entry.
    tallora::data::Dataset& DAT_CHQ() const { return *DAT_CHQ_; }
    // A new check row with the defaults of a new replenishment and the
    // parameter row's buy and sell rates.
    void appendCheck(double buyRate, double sellRate);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCaja;
    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LineEdit* txtBeneficiario;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::Memo* memConcepto;

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> DAT_CHQ_;
    int ledgerAccount_ = 0; // the bank account's ledger account, found by the checks
};

} // namespace tallora::accounting

#pragma once
// TfrmMan_DCJ2: a petty-cash disbursement ("Movimientos - Desembolsos -
// Creacion/Edicion"): box, date, beneficiary, amount, the expense account
// (active and in a 606 class) and the concept. The save writes the
// disbursement, its journal entry (credit the petty-cash account, debit the
// expense account), the box's ledger row and every twin in one transaction.

#include "common/MaintenanceWindows.h"
#include "posting/PaymentDocuments.h"

#include <memory>

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_DCJ2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DCJ2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_DCJ2() override;

    QLineEdit* txtCodigo;
    tallora::ui::LookupCombo* cbxCaja;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtBeneficiario;
    tallora::ui::LineEdit* txtMonto;
    AccountPicker* pckCuenta;
    tallora::ui::Memo* memConcepto;

protected:
    bool checkRecord() override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // An account chosen by name passes the same 606 check as one found by code.
    void cuentaChosen(int account);

    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

} // namespace tallora::accounting

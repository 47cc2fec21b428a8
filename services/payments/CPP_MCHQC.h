#pragma once
// TfrmMan_CHQC: the check that pays a document at once ("Generar - Cheque"):
// bank account by name or number, date, number, beneficiary, amount and
// concept. The document fills it in and hands it its save (PaymentDialogs.h);
// "&Aceptar" saves the document and the check, with its lines, bank-ledger
// row and twins, in one transaction.

#include "common/MaintenanceWindows.h"
#include "services/payments/PaymentDialogs.h"

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

class TfrmMan_CHQC : public EditWindow {
    Q_OBJECT
public:
    // `bankAccounts` is the list the two drop-downs show (DAT_CBN).
    TfrmMan_CHQC(tallora::data::Connection& db, tallora::data::Dataset& bankAccounts,
                 QWidget* parent = nullptr);
    ~TfrmMan_CHQC() override;

    // The check of journal entry `entry` when it has one (edited: date,
    // beneficiary and amount from `values`), else a new check from `values`.
    void prepare(int entry, const PaymentPrefill& values);
    void setPartner(PaymentPartner partner) { partner_ = std::move(partner); }

    tallora::data::Dataset& DAT_CHQ() const { return dataset(); }
    // Set when "&Aceptar" completed.
    bool Guar = false;

    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LineEdit* txtBeneficiario;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::Memo* memConcepto;

    void cmdAceptarClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    tallora::data::Connection& db_;
    PaymentPartner partner_;
};

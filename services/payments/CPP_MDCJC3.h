#pragma once
// TfrmMan_DCJC3: the petty-cash disbursement that pays a document at once
// ("Movimientos - Desembolsos"): box, date, beneficiary, amount and concept.
// The document fills it in and hands it its save (PaymentDialogs.h);
// "&Aceptar" saves the document and the disbursement, with its petty-cash
// move and twins, in one transaction.

#include "common/MaintenanceWindows.h"
#include "services/payments/PaymentDialogs.h"

#include <QLineEdit>

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

class TfrmMan_DCJC3 : public EditWindow {
    Q_OBJECT
public:
    // `boxes` is the list the box drop-down shows (DAT_CJS).
    TfrmMan_DCJC3(tallora::data::Connection& db, tallora::data::Dataset& boxes,
                  QWidget* parent = nullptr);
    ~TfrmMan_DCJC3() override;

    // The disbursement of journal entry `entry` when it has one (edited: date,
    // beneficiary and amount from `values`), else a new one from `values`.
    void prepare(int entry, const PaymentPrefill& values);
    void setPartner(PaymentPartner partner) { partner_ = std::move(partner); }

    tallora::data::Dataset& DAT_DCJ() const { return dataset(); }
    // Set when "&Aceptar" completed.
    bool Guar = false;

    QLineEdit* txtCodigo;
    tallora::ui::LookupCombo* cbxCaja;
    tallora::ui::LineEdit* txtFecha;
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

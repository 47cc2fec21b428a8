#pragma once
// PaymentForm: the payment register entry ("Registro de Pagos") as the new
// payment (TfrmGen_CRPP) and the list's edit (TfrmMan_RPPC) show it: date,
// payee, currency, the amount and "La Suma de" in words, supplier, payment
// type, rate and concept, on a DAT_RPP row of the form's own dataset.
//
// "&Aceptar" rewrites "La Suma de" from the amount, runs the checks in their
// order, then sends a check payment (type 4) to the check dialog and a petty-
// cash payment (type 1) to the disbursement dialog, whose acceptance saves the
// payment and the check or disbursement in one transaction; any other type is
// saved at once (terminar_modifi). The two forms differ only in how they
// start, which check they offer and what follows the save.

#include "common/MaintenanceWindows.h"

class TfrmMan_CHQC;
class TfrmMan_DCJC3;
struct PaymentPrefill;
struct PaymentPartner;

namespace tallora::payables {

class TfrmMen_CPP;

class PaymentForm : public EditWindow {
    Q_OBJECT
public:
    ~PaymentForm() override;

    tallora::data::Dataset& DAT_RPP() const { return dataset(); }
    // The parameter row's book condition on IDC_DOC.
    QString CCondicion;

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtPagadoa;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtLaSumade;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtProveedor;
    tallora::ui::LookupCombo* cbxTipodePago;
    tallora::ui::LineEdit* txtTasadeCambio;
    tallora::ui::Memo* memConcepto;

    void cmdAceptarClick() override;
    // SUM_RPP from MNT_RPP in words; empty when the amount cannot be written.
    void txtLaSumadeEnter();
    // Saves the payment (and what pays it, inside the dialog's transaction);
    // returns its ID_RPP. Throws PaymentRefused, writing nothing.
    int savePayment();
    // The save without a dialog: a refusal is shown and the form stays.
    void terminar_modifi();
    // The payment's check ("Generar - Cheque"): a new one for a new payment
    // or one without, the payment's own for an edited one, for the amount in
    // local money. Its "&Aceptar" saves the payment and the check; the form
    // waits disabled meanwhile, and a cancel leaves both as they were.
    TfrmMan_CHQC* openCheck();
    // The same with the petty-cash disbursement of a payment of type 1.
    TfrmMan_DCJC3* openDisbursement();

    // Whether the payment was saved.
    bool Guar = false;

protected:
    // A new DAT_RPP row is appended by the caller (`idRpp` 0), or payment
    // `idRpp` is opened in edit.
    PaymentForm(TfrmMen_CPP& main, int idRpp, QWidget* parent);

    // After the commit: messages, print offer, what else closes.
    virtual void afterSave(int idRpp) = 0;

    // "Desea imprimir este Registro de Pago de Ingreso?" and the report.
    void offerPrint(int idRpp);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TfrmMen_CPP& main_;

private:
    // What the check and the disbursement are prefilled with.
    struct PaymentPrefill paymentPrefill(const QString& conceptText);
    // The partner the dialogs save the payment through.
    struct PaymentPartner paymentPartner();
    int saved_ = 0;
};

// A DAT_RPP dataset on payment `idRpp` (none for 0) with the display fields
// RMD_RPP (payee), MND_RPP (currency) and TPG_RPP (payment type); the form
// that shows it takes it as its child.
tallora::data::Dataset* OpenPaymentRow(TfrmMen_CPP& main, int idRpp);

} // namespace tallora::payables

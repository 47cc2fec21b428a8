#pragma once
// TfrmMan_Rec2: an income receipt ("Recibos") of kind 1 (an advance on a work
// order) or 2 (a cash invoice) on the shared DAT_REC row: date, currency,
// amount with its words, discount and retention type, concept and the forms
// of payment with their numbers. The save writes the receipt, its entry
// "[REC][<id>]", the invoice's state and every twin in one transaction
// (ReceiptPosting.h); a refusal keeps what was typed.

#include "common/DocumentEditor.h"
#include "data/Money.h"
#include "receivables/ReceivablesContext.h"

#include <QLineEdit>

namespace tallora::receivables {

class TfrmMan_Rec2 : public DocumentEditor {
    Q_OBJECT
public:
    // `maximum`: the most amount plus discount may reach (MNT_MAX).
    TfrmMan_Rec2(ReceivablesContext main, tallora::data::Money maximum, QWidget* parent = nullptr);
    // The same controls on another DAT_REC dataset (a collection's).
    TfrmMan_Rec2(ReceivablesContext main, tallora::data::Dataset& receipts,
                 tallora::data::Money maximum, QWidget* parent = nullptr);

    tallora::data::Money MNT_MAX;

    QLineEdit* txtReciboNo;
    tallora::ui::LineEdit* txtFecha;
    QLineEdit* txtRecibidode;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtLaSumade;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtMontoDescuento;
    tallora::ui::LookupCombo* cbxTipodeRetencion;
    QLineEdit* txtClienteNo;
    tallora::ui::Memo* memConcepto;
    QLineEdit* txtSocioNo;
    tallora::ui::CheckBox* chxEfectivo;
    tallora::ui::CheckBox* chxCheque;
    tallora::ui::LineEdit* txtCheque;
    tallora::ui::CheckBox* chxTarjetadeCredito;
    tallora::ui::LineEdit* txtTarjeta;
    tallora::ui::CheckBox* chxTransfElectronica;
    tallora::ui::LineEdit* txtTransf;
    tallora::ui::CheckBox* chxCreditoCliente;
    tallora::ui::LineEdit* txtCredito;

    // SUM_REC becomes the amount in words (empty for an amount the words refuse).
    void txtLaSumadeEnter();
    void chxChequeClick();
    void chxTarjetadeCreditoClick();
    void chxTransfElectronicaClick();
    void chxCreditoClienteClick();

protected:
    // The amount check (third of the checks) and the concept's message: a
    // collection words them its own way.
    virtual bool amountRefused(tallora::data::Money amount, tallora::data::Money received) const;
    virtual QString amountMessage() const;
    virtual QString conceptMessage() const;
    bool checkDocument() override;
    void routeSave() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    // The number box of a payment form follows its check box; unchecked, the
    // number (or the credit) is emptied.
    void follow(tallora::ui::CheckBox* box, QWidget* number, const char* field,
                const QVariant& empty);
    // What the document owed besides the receipt, as the save's check read it.
    tallora::data::Money rest_;

protected:
    ReceivablesContext main_;
};

} // namespace tallora::receivables

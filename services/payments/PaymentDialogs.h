#pragma once
// What a document gives the dialogs that pay it at once: the check dialog
// (TfrmMan_CHQC, CPP_MCHQC.h) and the petty-cash disbursement dialog
// (TfrmMan_DCJC3, CPP_MDCJC3.h). The document prefills the payment and hands
// over its own save; "&Aceptar" runs that save first and then writes the
// payment with its ledger rows and twins, all in one transaction
// (Transaction::retrying), so a failure leaves the document and the payment
// unwritten and the dialog open with what was typed; "&Cancelar" writes
// nothing.
//
//   auto* dialog = new TfrmMan_CHQC(db, *data.DAT_CBN);
//   dialog->prepare(invoiceEntry, {.date = date, .source = bankAccount,
//                                  .beneficiary = supplierName, .amount = amount,
//                                  .conceptText = "Pago de Factura"});
//   dialog->setPartner({.save = [&](int bankAccount) { return saveInvoice(bankAccount); },
//                       .saved = [&] { startNextInvoice(); }});
//   dialog->setOpener(invoiceWindow);
//   showBeside(invoiceWindow, dialog);

#include "data/Money.h"
#include "posting/PaymentDocuments.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

struct PaymentPrefill {
    QDate date = {};
    int source = 0; // the bank account of a check, the box of a disbursement
    QString beneficiary = {};
    tallora::data::Money amount = {};
    QString conceptText = {}; // CCT_CHQ / CCT_DCJ
    double rate = 0;          // TDC_CHQ / TDC_DCJ
    double rate2 = 0;         // TDC2_CHQ / TDC2_DCJ
    int account = 0;          // COD_CTC of a disbursement
};

struct PaymentPartner {
    // The document's own save, run first inside the payment's transaction
    // with the bank account or box chosen in the dialog; returns the journal
    // entry (DAT_DRO.ID_DRO) the payment belongs to. It may run again after
    // a deadlock (Transaction::retrying).
    std::function<int(int source)> save = {};
    // After the commit (the dialog has closed): what the document does next.
    std::function<void()> saved = {};
    // The check's account lines (CHQ_CTA), asked for inside the transaction
    // after the save; none when not given. An edited check's lines are
    // replaced by these.
    std::function<std::vector<CheckLine>()> lines = {};
    // The bank-ledger movement of a check: type and description (given the
    // beneficiary and the concept); default "Pago Proveedor: " + beneficiary.
    int ledgerType = CheckLedgerType;
    std::function<QString(const QString& beneficiary, const QString& conceptText)> ledgerText = {};
};

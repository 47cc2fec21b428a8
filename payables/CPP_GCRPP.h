#pragma once
// TfrmGen_CRPP: a new supplier payment ("Registro de Pagos") on what a
// selection form picked: an invoice (type 3), the supplier's account (4) or
// its opening balance (5). After the save it tells the payment's number,
// offers its print, and closes with the selection; closed unsaved, it gives
// the selection back to the user.

#include "payables/PaymentForm.h"

#include <QPointer>

namespace tallora::payables {

class PaymentSelection;

class TfrmGen_CRPP : public PaymentForm {
    Q_OBJECT
public:
    // What the selection picked, as the new row takes it.
    struct Start {
        int TIP_RPP;
        int COD_DOC;
        int COD_PVD;
        QDate FCH_RPP;
        tallora::data::Money MNT_RPP;
        QString CCT_RPP;
    };
    TfrmGen_CRPP(TfrmMen_CPP& main, PaymentSelection& selection, const Start& start,
                 QWidget* parent = nullptr);

protected:
    void afterSave(int idRpp) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<PaymentSelection> selection_;
};

} // namespace tallora::payables

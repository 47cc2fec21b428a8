#pragma once
// TfrmMan_RPPC: a saved supplier payment edited from the payment list
// ("Registro de Pagos"), its amount editable. The save re-posts it under the
// same journal entry: its applications undone, the entry rewritten, the
// applications made again, the check or disbursement replaced; then the
// print offer, and the list shows the payment as it now is.

#include "payables/PaymentForm.h"

#include <QPointer>

namespace tallora::payables {

class TfrmMan_CXP;

class TfrmMan_RPPC : public PaymentForm {
    Q_OBJECT
public:
    TfrmMan_RPPC(TfrmMen_CPP& main, TfrmMan_CXP& list, int idRpp, QWidget* parent = nullptr);

protected:
    void afterSave(int idRpp) override;

private:
    QPointer<TfrmMan_CXP> list_;
};

} // namespace tallora::payables

#include "services/sales/InvoiceState.h"

#include "common/ChangeStamps.h"
#include "services/sales/SalesMirrors.h"

void SetInvoiceState(tallora::data::Connection& db, int invoice, const QString& state) {
    db.exec(QStringLiteral("UPDATE DAT_FAC SET EST_FAC = ? WHERE ID_FAC = ?"), {state, invoice});
    RenewChangeStamp(db, QStringLiteral("DAT_FAC"), QStringLiteral("ID_FAC"), invoice);
    MirrorSave(db, CustomerInvoiceMirror, invoice, tallora::data::DatasetState::Edit);
}

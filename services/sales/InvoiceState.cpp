#include "services/sales/InvoiceState.h"

#include "common/ChangeStamps.h"
#include "posting/InterDatCom.h"
#include "services/sales/SalesMirrors.h"

void SetInvoiceState(tallora::data::Connection& db, int invoice, const QString& state) {
    db.exec(QStringLiteral("UPDATE DAT_FAC SET EST_FAC = ? WHERE ID_FAC = ?"), {state, invoice});
    RenewChangeStamp(db, QStringLiteral("DAT_FAC"), QStringLiteral("ID_FAC"), invoice);
    MirrorSave(db, CustomerInvoiceMirror, invoice, tallora::data::DatasetState::Edit);
    // The copy above follows the mirror switches; an existing twin takes the
    // state whatever they say, or an annulled invoice would stay open there.
    const int twin = MirrorLookup(db, db.mirrorDatabaseName(), QStringLiteral("DAT_FAC"), invoice,
                                  QStringLiteral("ID_FAC"));
    if (twin > 0)
        db.exec(
            QStringLiteral("UPDATE %1 SET EST_FAC = ?, %2 WHERE ID_FAC = ? AND NOT EST_FAC <=> ?")
                .arg(tallora::data::Connection::qualified(db.mirrorDatabaseName(),
                                                          QStringLiteral("DAT_FAC")),
                     ChangeStampRenewal()),
            {state, twin, state});
}

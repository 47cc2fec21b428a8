#include "services/sales/InvoiceState.h"

#include "common/ChangeStamps.h"
#include "posting/InterDatCom.h"
#include "services/sales/SalesMirrors.h"

namespace {

void SetOwnState(tallora::data::Connection& db, int invoice, const QString& state) {
    db.exec(QStringLiteral("UPDATE DAT_FAC SET EST_FAC = ?, ") + ChangeStampRenewal() +
                QStringLiteral(" WHERE ID_FAC = ?"),
            {state, invoice});
}

// The twin is the mirror's first row by key whose IDC_DOC is the invoice, as
// MirrorLookup finds it; found and updated in one statement.
void SetTwinState(tallora::data::Connection& db, int invoice, const QString& state) {
    const QString twins =
        tallora::data::Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("DAT_FAC"));
    db.exec(QStringLiteral("UPDATE %1 AS t INNER JOIN (SELECT MIN(ID_FAC) AS ID_FAC FROM %1 WHERE "
                           "IDC_DOC = ?) AS f ON f.ID_FAC = t.ID_FAC SET t.EST_FAC = ?, t.%2 "
                           "WHERE NOT t.EST_FAC <=> ?")
                .arg(twins, ChangeStampRenewal()),
            {invoice, state, state});
}

} // namespace

void SetInvoiceState(tallora::data::Connection& db, int invoice, const QString& state) {
    SetOwnState(db, invoice, state);
    MirrorSave(db, CustomerInvoiceMirror, invoice, tallora::data::DatasetState::Edit);
    // The copy above follows the mirror switches; an existing twin takes the
    // state whatever they say, or an annulled invoice would stay open there.
    SetTwinState(db, invoice, state);
}

void SetInvoiceStateHereAndInTwin(tallora::data::Connection& db, int invoice,
                                  const QString& state) {
    SetOwnState(db, invoice, state);
    SetTwinState(db, invoice, state);
}

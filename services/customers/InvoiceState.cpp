/*
 * Changes an invoice's state as one fixed sequence of state, stamp and mirror copy, with the table
 * of keys that the copy has to translate.
 */
#include "services/customers/InvoiceState.h"

#include "common/ChangeStamps.h"

using tallora::data::Connection;
using tallora::data::DatasetState;

namespace {

// The third field stays empty; the others are the invoice's column, the table it points to and
// that table's key.
TCampos Key(const char* column, const char* table, const char* key) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(key)};
}

} // namespace

const DocumentMirror CustomerInvoiceMirror{
    QStringLiteral("DAT_FAC"),
    QStringLiteral("ID_FAC"),
    {Key("COD_ORD", "DAT_ORD", "ID_ORD"), Key("COD_DRO", "DAT_DRO", "ID_DRO"),
     Key("COD_CLT", "DAT_CLT", "ID_CLT"), Key("COD_VHC", "DAT_VHC", "ID_VHC"),
     Key("COD_CLT2", "DAT_CLT", "ID_CLT"), Key("COD_VND", "DAT_VND", "ID_VND"),
     Key("COD_NCCL", "NCF_CTL", "ID_NCCL")},
    {},
};

void SetInvoiceState(Connection& db, int invoice, const QString& state) {
    db.exec(QStringLiteral("UPDATE DAT_FAC SET EST_FAC = ? WHERE ID_FAC = ?"), {state, invoice});
    RenewChangeStamp(db, QStringLiteral("DAT_FAC"), QStringLiteral("ID_FAC"), invoice);
    // Runs last, so that the copy is made once both the new state and the new stamp are in the
    // row.
    MirrorSave(db, CustomerInvoiceMirror, invoice, DatasetState::Edit);
}

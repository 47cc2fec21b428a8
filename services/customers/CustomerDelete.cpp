#include "services/customers/CustomerDelete.h"

#include "common/MaintenanceWindows.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "ui/Dialogs.h"

namespace tallora::customers {

const std::vector<CustomerReference>& CustomerReferences() {
    static const std::vector<CustomerReference> references{
        // Invoices: the billed party and the vehicle's owner.
        {QStringLiteral("DAT_FAC"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_FAC"), QStringLiteral("COD_CLT2")},
        // Credit, debit and order notes, and the quotations order notes come from.
        {QStringLiteral("DAT_NTC"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_NTC"), QStringLiteral("COD_CLT2")},
        {QStringLiteral("DAT_NTD"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_NTP"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_CTZ"), QStringLiteral("COD_CLT")},
        // Work orders: the billed party and the owner.
        {QStringLiteral("DAT_ORD"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_ORD"), QStringLiteral("COD_CLT2")},
        // Vehicles: the owner and the insurer.
        {QStringLiteral("DAT_VHC"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_VHC"), QStringLiteral("COD_CLT2")},
        // Receipts, opening balances, discounts and returned checks.
        {QStringLiteral("DAT_REC"), QStringLiteral("COD_CLT")},
        {QStringLiteral("CLT_BIC"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_RPD"), QStringLiteral("COD_CLT")},
        {QStringLiteral("DAT_DVC"), QStringLiteral("COD_CLT")},
    };
    return references;
}

const DocumentMirror CustomerMirror{QStringLiteral("DAT_CLT"), QStringLiteral("ID_CLT"), {}, {}};

const DocumentMirror CustomerWithProductsMirror{
    QStringLiteral("DAT_CLT"),
    QStringLiteral("ID_CLT"),
    {},
    {{QStringLiteral("CLT_DTA"),
      QStringLiteral("COD_CLT"),
      {{QStringLiteral("COD_ATR"), QStringLiteral("DAT_ATR"), QString(), QStringLiteral("ID_ATR")}},
      MirrorMode::LinesUnderTwin}},
};

const QString CustomerReferencedMessage =
    QStringLiteral("Este Cliente no se puede eliminar, porque\r\ntiene Referencias relacionadas");

bool IsCustomerReferenced(data::Connection& db, int customer) {
    const QString mirror = db.mirrorDatabaseName();
    const QString twins = QStringLiteral("SELECT ID_CLT FROM %1 WHERE IDC_DOC = ?")
                              .arg(data::Connection::qualified(mirror, QStringLiteral("DAT_CLT")));
    for (const CustomerReference& r : CustomerReferences()) {
        const QString column = data::Connection::quoted(r.column);
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                          .arg(data::Connection::quoted(r.table), column),
                      {customer})
                .isValid())
            return true;
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (%3) LIMIT 1")
                          .arg(data::Connection::qualified(mirror, r.table), column, twins),
                      {customer})
                .isValid())
            return true;
    }
    return false;
}

void RemoveCustomerCompanions(data::Connection& db, int customer) {
    db.exec(QStringLiteral("DELETE FROM CLT_DTA WHERE COD_CLT = ?"), {customer});
    MirrorRemove(db, CustomerWithProductsMirror, customer, true);
}

bool DeleteCurrentCustomer(ListWindow& list) {
    data::Dataset& customers = list.dataset();
    if (customers.isEmpty()) {
        ui::info(QStringLiteral("No hay Clientes para ELIMINAR"), &list);
        return false;
    }
    const int id = customers.field(QStringLiteral("ID_CLT")).asInt();
    if (IsCustomerReferenced(customers.connection(), id)) {
        ui::error(CustomerReferencedMessage, &list);
        return false;
    }
    return list.deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar este Cliente?\r\n") +
            customers.field(QStringLiteral("NOM_CLT")).asString(),
        [id](data::Connection& db) { RemoveCustomerCompanions(db, id); });
}

} // namespace tallora::customers

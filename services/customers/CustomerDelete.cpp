/*
 * Supplies the customer-specific parts of a shared delete: mirror descriptions, reference test,
 * companion removal and texts. The list's delete takes the key of the current row and hands
 * DeleteCurrentDocument a refusal for an empty list, a lookup of references, a question and a
 * callback that removes products and twins on the connection it is given.
 */
#include "services/customers/CustomerDelete.h"

#include "common/DocumentDelete.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "ui/Dialogs.h"

namespace tallora::customers {

const std::vector<MasterReference>& CustomerReferences() {
    return CustomerMaster().references;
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

// Filled during static initialization, so a static initializer in another source file must not
// count on it being set yet.
const QString CustomerReferencedMessage = CustomerMaster().referencedMessage;

bool IsCustomerReferenced(data::Connection& db, int customer) {
    return !ReferenceTo(db, CustomerMaster(), customer).isEmpty();
}

void RemoveCustomerCompanions(data::Connection& db, int customer) {
    db.exec(QStringLiteral("DELETE FROM CLT_DTA WHERE COD_CLT = ?"), {customer});
    MirrorRemove(db, CustomerWithProductsMirror, customer, true);
}

bool DeleteCurrentCustomer(ListWindow& list) {
    data::Dataset& customers = list.dataset();
    const bool empty = customers.isEmpty();
    // An empty list has no row to read, so the key stays 0 and the refusal for an empty list
    // applies. The callbacks hold their own copy of the key, which keeps the check and the
    // removals on one customer even if the list moves to another row.
    const int id = empty ? 0 : customers.field(QStringLiteral("ID_CLT")).asInt();
    return DeleteCurrentDocument(
        list,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Clientes para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .master = DocumentDelete::Master{QStringLiteral("DAT_CLT"), QStringLiteral("ID_CLT"), id,
                                          [id](data::Connection& db) {
                                              return ReferenceTo(db, CustomerMaster(), id);
                                          }},
         .question = empty ? QString()
                           : QStringLiteral("Esta seguro que quiere eleminar este Cliente?\r\n") +
                                 customers.field(QStringLiteral("NOM_CLT")).asString(),
         .removals = [id](data::Connection& db) { RemoveCustomerCompanions(db, id); }});
}

} // namespace tallora::customers

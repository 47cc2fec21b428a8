/*
 * Builds a search window with two ways to find customers, by exact id or by a LIKE on the name,
 * both on one shared SELECT so either fills the same result columns. The chosen row's ID_CLT is
 * then located in the dataset behind the customer list.
 */
#include "receivables/CPC_BCLT.h"

#include "data/Dataset.h"

namespace tallora::receivables {

using namespace tallora;

namespace {

const QString Found =
    QStringLiteral("SELECT ID_CLT, NOM_CLT, DCL_CLT, TL1_CLT, DIR_CLT FROM DAT_CLT");

} // namespace

TfrmBus_CLT::TfrmBus_CLT(QWidget& list, data::Dataset& customers, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Buscar - Cliente"), customers.connection(),
          {{QStringLiteral("ID. Cliente"), QStringLiteral("ID. Cliente:"), true,
            Found + QStringLiteral(" WHERE ID_CLT = ? ORDER BY ID_CLT")},
           {QStringLiteral("Nombre"), QStringLiteral("Nomb. Cliente:"), false,
            Found + QStringLiteral(" WHERE NOM_CLT LIKE ? ESCAPE '!' ORDER BY NOM_CLT, ID_CLT")}},
          {{"ID_CLT", "ID#", 50},
           {"NOM_CLT", "Nombre", 220},
           {"DCL_CLT", "RNC o Cedula", 95},
           {"TL1_CLT", "Telefono1", 110},
           {"DIR_CLT", "Direccion", 200}},
          0, parent),
      list_(&list), customers_(&customers) {
    setObjectName(QStringLiteral("frmBus_CLT"));
    // The list goes to the customer only while it waits for nothing.
    selected = [this](data::Dataset& row) {
        // Both are QPointers, null once their object is destroyed, so a choice made after that is
        // refused instead of reaching a dead list or dataset.
        if (!list_ || !customers_ || !list_->isEnabled() || customers_->isEditing())
            return false;
        customers_->locate(QStringLiteral("ID_CLT"), row.field("ID_CLT").asInt());
        return true;
    };
}

} // namespace tallora::receivables

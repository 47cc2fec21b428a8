/*
 * Offers four searches for discounts over one joined SELECT: two compare a number exactly, two
 * match a customer's or salesman's name with LIKE. A chosen row moves the discounts dataset by
 * ID_RPD, unless that dataset is in the middle of an edit.
 */
#include "receivables/CPC_BRPD.h"

#include "data/Dataset.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;

namespace {

// LEFT JOINs keep a discount whose customer or salesman row is missing; its name is then NULL, so
// the two number searches can find it but a search on the absent name cannot.
const QString Found = QStringLiteral(
    "SELECT DAT_RPD.ID_RPD, DAT_RPD.IDN_RPD, DAT_RPD.FCH_RPD, DAT_CLT.NOM_CLT, DAT_VND.NOM_VND "
    "FROM DAT_RPD LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_RPD.COD_CLT LEFT JOIN DAT_VND ON "
    "DAT_VND.ID_VND = DAT_RPD.COD_VND");

} // namespace

TfrmBus_RPD::TfrmBus_RPD(QWidget& list, data::Dataset& discounts, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Buscar - Decuento"), discounts.connection(),
          {{QStringLiteral("ID. Decuento"), QStringLiteral("ID. Decuento:"), true,
            Found + QStringLiteral(" WHERE DAT_RPD.ID_RPD = ?")},
           {QStringLiteral("Cod. Decuento"), QStringLiteral("Cod. Decuento:"), true,
            Found + QStringLiteral(" WHERE DAT_RPD.IDN_RPD = ? ORDER BY DAT_RPD.ID_RPD")},
           {QStringLiteral("Cliente"), QStringLiteral("Cliente:"), false,
            Found + QStringLiteral(" WHERE DAT_CLT.NOM_CLT LIKE ? ESCAPE '!' ORDER BY "
                                   "DAT_CLT.NOM_CLT, DAT_RPD.ID_RPD")},
           {QStringLiteral("Vendedor"), QStringLiteral("Vendedor:"), false,
            Found + QStringLiteral(" WHERE DAT_VND.NOM_VND LIKE ? ESCAPE '!' ORDER BY "
                                   "DAT_VND.NOM_VND, DAT_RPD.ID_RPD")}},
          {{"ID_RPD", "ID#", 60},
           {"IDN_RPD", "Codigo", 60},
           {"FCH_RPD", "Fecha", 80, data::DisplayFormat::Date},
           {"NOM_CLT", "Cliente", 180},
           {"NOM_VND", "Vendedora", 150}},
          0, parent),
      list_(&list), discounts_(&discounts) {
    setObjectName(QStringLiteral("frmBus_RPD"));
    selected = [this](data::Dataset& row) {
        if (!list_ || !discounts_)
            return false;
        // Locating moves the dataset's current row, so it is refused during an edit, and the user
        // is told why nothing moved.
        if (discounts_->isEditing()) {
            ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
            return false;
        }
        discounts_->locate(QStringLiteral("ID_RPD"), row.field("ID_RPD").asInt());
        return false;
    };
}

} // namespace tallora::receivables

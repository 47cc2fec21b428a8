/*
 * Sets up the customer search, whose two ways of searching share one SELECT, and hands the chosen
 * row to the caller's list through the `selected` callback.
 */
#include "invoicing/FCT_BCLT.h"

#include "data/Dataset.h"

namespace tallora::invoicing {

using namespace tallora;

namespace {

// %1 takes the condition of each way, so both return the same five columns that the result grid
// shows.
const QString Found = QStringLiteral(
    "SELECT ID_CLT, NOM_CLT, DCL_CLT, TL1_CLT, DIR_CLT FROM DAT_CLT WHERE %1 ORDER BY ID_CLT");

} // namespace

TfrmBus_CLT3::TfrmBus_CLT3(ListWindow& list, QWidget* parent)
    : ChoiceSearchWindow(QStringLiteral("Buscar - Cliente"), list.dataset().connection(),
                         {{QStringLiteral("ID. Cliente"), QStringLiteral("ID. Cliente:"), true,
                           Found.arg(QStringLiteral("ID_CLT = ?"))},
                          {QStringLiteral("Nombre"), QStringLiteral("Nomb. Cliente:"), false,
                           Found.arg(QStringLiteral("NOM_CLT LIKE ? ESCAPE '!'"))}},
                         {{"ID_CLT", "ID#", 50},
                          {"NOM_CLT", "Nombre", 200},
                          {"DCL_CLT", "RNC o Cedula", 95},
                          {"TL1_CLT", "Telefono1", 100},
                          {"DIR_CLT", "Direccion", 200}},
                         0, parent) {
    setObjectName(QStringLiteral("frmBus_CLT3"));
    // The pointer turns null when the list window is destroyed, so a choice made after that does
    // nothing instead of reaching a dead window.
    QPointer<ListWindow> customers(&list);
    selected = [customers](data::Dataset& row) {
        if (customers && customers->isEnabled() && !customers->dataset().isEditing())
            customers->dataset().locate(QStringLiteral("ID_CLT"),
                                        row.value(QStringLiteral("ID_CLT")));
        // The answer is false whether or not the list moved.
        return false;
    };
}

} // namespace tallora::invoicing

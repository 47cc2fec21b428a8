/*
 * Sets up the shared code search to look for a whole-number COD_PVD among the balances; the search
 * itself is CodeSearchWindow's.
 */
#include "payables/CPP_BBIP.h"

#include <QRegularExpressionValidator>

namespace tallora::payables {

TfrmBus_BIP::TfrmBus_BIP(tallora::data::Dataset& balances, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Proveedor"), QStringLiteral("ID. Proveedor:"),
                       balances, QStringLiteral("COD_PVD"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_BIP"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Admits 1 to 999999999: nine digits always fit a 32-bit key.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::payables

/*
 * Sets up a search window that looks for a typed customer key, taken as an Int32, in COD_CLT of
 * the balances dataset.
 */
#include "receivables/CPC_BBIC.h"

#include <QRegularExpressionValidator>

namespace tallora::receivables {

TfrmBus_BIC::TfrmBus_BIC(tallora::data::Dataset& balances, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Cliente"), QStringLiteral("ID. Cliente:"), balances,
                       QStringLiteral("COD_CLT"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_BIC"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Up to nine digits with no leading zero: at most 999999999, which fits an Int32.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::receivables

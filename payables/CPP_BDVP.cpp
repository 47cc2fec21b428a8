/*
 * Sets up the shared code search to find a return by its whole-number ID_DVP, with a message for
 * when searching is not possible.
 */
#include "payables/CPP_BDVP.h"

#include <QRegularExpressionValidator>

namespace tallora::payables {

TfrmBus_DVP::TfrmBus_DVP(tallora::data::Dataset& returns, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Devolucion"), QStringLiteral("ID. Devolucion:"),
                       returns, QStringLiteral("ID_DVP"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_DVP"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Admits 1 to 999999999, which fits a 32-bit key.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::payables

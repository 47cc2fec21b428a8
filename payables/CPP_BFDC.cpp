/*
 * Sets up the shared code search to find an invoice by its whole-number ID_FDC.
 */
#include "payables/CPP_BFDC.h"

#include <QRegularExpressionValidator>

namespace tallora::payables {

TfrmBus_FDC::TfrmBus_FDC(tallora::data::Dataset& invoices, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Fac. de Compras y Gastos"),
                       QStringLiteral("ID. Factura:"), invoices, QStringLiteral("ID_FDC"),
                       CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_FDC"));
    // Admits 1 to 999999999: no zero, no sign, and within 32 bits.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::payables

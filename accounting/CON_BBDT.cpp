/*
 * Configures the shared code search window for one dataset, with an integer search on ID_BDT; the
 * searching itself is inherited from CodeSearchWindow.
 */
#include "accounting/CON_BBDT.h"

namespace tallora::accounting {

TfrmBus_BDT::TfrmBus_BDT(tallora::data::Dataset& locks, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Cierre Contable"),
                       QStringLiteral("ID. Cierre Contable:"), locks, QStringLiteral("ID_BDT"),
                       CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_BDT"));
}

} // namespace tallora::accounting

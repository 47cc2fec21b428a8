/*
 * Configures the inherited code search window to look up an integer ID_CRE in the caller's
 * dataset, adding only captions and an object name.
 */
#include "accounting/CON_BCRE.h"

namespace tallora::accounting {

TfrmBus_CRE::TfrmBus_CRE(tallora::data::Dataset& closes, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Cierre Contable"),
                       QStringLiteral("ID. Cierre Contable:"), closes, QStringLiteral("ID_CRE"),
                       CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_CRE"));
}

} // namespace tallora::accounting

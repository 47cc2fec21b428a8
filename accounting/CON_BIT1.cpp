/*
 * Points the inherited code search window at the ID_IT1 column of the caller's dataset, typed as a
 * 32-bit integer, and adds no logic of its own.
 */
#include "accounting/CON_BIT1.h"

namespace tallora::accounting {

using namespace tallora;

TfrmBus_IT1::TfrmBus_IT1(tallora::data::Dataset& returns, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Formulario IT1"),
                       QStringLiteral("ID. Formulario IT1:"), returns, QStringLiteral("ID_IT1"),
                       CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_IT1"));
}

} // namespace tallora::accounting

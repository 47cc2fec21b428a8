/*
 * Finds a supplier by key through the shared code search, but first refuses while the supplier
 * list is being edited.
 */
#include "payables/CPP_BPVD.h"

#include "data/Dataset.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace tallora::payables {

using namespace tallora;

TfrmBus_PVD::TfrmBus_PVD(data::Dataset& suppliers, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Proveedor"), QStringLiteral("ID. Proveedor:"),
                       suppliers, QStringLiteral("ID_PVD"), CodeSearchWindow::Kind::Int32, parent),
      suppliers_(&suppliers) {
    setObjectName(QStringLiteral("frmBus_PVD"));
    // 1 to 999999999.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

void TfrmBus_PVD::cmdBuscarClick() {
    // The QPointer turns null if the dataset is destroyed; the check is then skipped and the base
    // handles the click. Returning early keeps the list on the row being edited.
    if (suppliers_ && suppliers_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    CodeSearchWindow::cmdBuscarClick();
}

} // namespace tallora::payables

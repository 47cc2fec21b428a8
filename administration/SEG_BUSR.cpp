/*
 * Sets up the generic code search for integer user ids and blocks it while the user dataset is
 * being edited. Otherwise the search itself is left to the base class.
 */
#include "administration/SEG_BUSR.h"

#include "data/Dataset.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace tallora::administration {

using namespace tallora;

// The validator admits at most nine digits without a leading zero, so the largest id, 999999999,
// fits the Int32 kind.
TfrmBus_USR::TfrmBus_USR(data::Dataset& users, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Usuario"), QStringLiteral("ID. Usuario:"), users,
                       QStringLiteral("ID_USR"), CodeSearchWindow::Kind::Int32, parent),
      users_(&users) {
    setObjectName(QStringLiteral("frmBus_USR"));
    // 1 to 999999999.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

void TfrmBus_USR::cmdBuscarClick() {
    // users_ is a QPointer and turns null if the dataset is destroyed, hence the test before
    // isEditing.
    if (users_ && users_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    CodeSearchWindow::cmdBuscarClick();
}

} // namespace tallora::administration

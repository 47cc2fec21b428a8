/*
 * Opens a stored payment for editing with its amount unlocked, and after the save offers the
 * print, refreshes the list and closes.
 */
#include "payables/CPP_MRPPC.h"

#include "payables/CPP_MCXP.h"
#include "payables/CPP_MEN.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_RPPC::TfrmMan_RPPC(TfrmMen_CPP& main, TfrmMan_CXP& list, int idRpp, QWidget* parent)
    : PaymentForm(main, idRpp, parent), list_(&list) {
    setObjectName(QStringLiteral("frmMan_RPPC"));
    DAT_RPP().edit();
    txtLaSumade->setReadOnly(true);
    txtMonto->setReadOnly(false);
    // Must follow edit(): on a row not being edited it returns without writing the words.
    txtLaSumadeEnter();
}

void TfrmMan_RPPC::afterSave(int idRpp) {
    offerPrint(idRpp);
    // The QPointer turns null if the list window has been destroyed meanwhile.
    if (list_)
        list_->dataset().requery();
    close();
}

} // namespace tallora::payables

/*
 * Reuses the invoice's account-line dialog for returns by handing it the DVP_CTA lines and the
 * COD_CGC of the current DAT_DVP row, and by supplying another account search.
 */
#include "payables/CPP_MCDVP2.h"

#include "payables/CPP_BCDVP2.h"
#include "payables/DAT_CPP.h"

namespace tallora::payables {

TfrmMan_CDVP2::TfrmMan_CDVP2(PayablesContext main, QWidget* parent)
    : TfrmMan_CFDC2(main, *main.data().DVP_CTA, main.data().DAT_DVP->field("COD_CGC").asInt(),
                    parent),
      cmdAcDVPar(cmdAceptar) {
    setObjectName(QStringLiteral("frmMan_CDVP2"));
    setWindowTitle(QStringLiteral("Cuentas"));
}

ChoiceSearchWindow* TfrmMan_CDVP2::newAccountSearch() {
    return new TfrmBus_CDVP2(mainForm().connection());
}

} // namespace tallora::payables

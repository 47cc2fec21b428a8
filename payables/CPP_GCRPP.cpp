/*
 * Fills a new payment row from the picked document and settles what becomes of the selection form.
 * The constructor appends the row to DAT_RPP; after a save, afterSave closes both windows, while
 * closeEvent handles a close without one. The selection's GEN_CPP flag carries the outcome between
 * the windows.
 */
#include "payables/CPP_GCRPP.h"

#include "payables/CPP_MEN.h"
#include "payables/PaymentSelection.h"
#include "payables/SupplierPayments.h"
#include "services/words/VAL_A_LET.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

namespace tallora::payables {

using namespace tallora;

TfrmGen_CRPP::TfrmGen_CRPP(TfrmMen_CPP& main, PaymentSelection& selection, const Start& start,
                           QWidget* parent)
    : PaymentForm(main, 0, parent), selection_(&selection) {
    setObjectName(QStringLiteral("frmGen_CRPP"));
    // Opened only by the payment choices of "&Entradas".
    requireRights([&main] { return main.mayDo(PayablesMenu::Entradas); });
    const PayablesParameters pmt = PayablesParameters::read(main.connection());
    data::Dataset& rpp = DAT_RPP();
    // The row is only appended here, not posted. Its rates come from the payables parameters,
    // while currency and payment type start at 0.
    rpp.append();
    rpp.setValue("IDC_DOC", 0);
    rpp.setValue("TIP_RPP", start.TIP_RPP);
    rpp.setValue("COD_DOC", start.COD_DOC);
    rpp.setValue("COD_DRO", 0);
    rpp.setValue("FCH_RPP", start.FCH_RPP);
    rpp.setValue("COD_MND", 0);
    rpp.setValue("TDC_RPP", pmt.TDC_PMT);
    rpp.setValue("TDC2_RPP", pmt.TDC2_PMT);
    rpp.setValue("MNT_RPP", start.MNT_RPP);
    rpp.setValue("COD_PVD", start.COD_PVD);
    rpp.setValue("CCT_RPP", start.CCT_RPP);
    rpp.setValue("COD_TPG", 0);
    rpp.setValue("DOC_TPG", 0);
    rpp.setValue("SIS_RPP", 1);
    txtLaSumadeEnter();
    setOpener(&selection, &rpp);
}

void TfrmGen_CRPP::afterSave(int idRpp) {
    data::Dataset& rpp = DAT_RPP();
    rpp.setFilter(QStringLiteral("ID_RPP = ?"), {idRpp});
    txtCodigo->setText(QString::number(idRpp));
    ui::info(QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(idRpp), this);
    offerPrint(idRpp);
    // selection_ is a QPointer and turns null if the selection form is destroyed first. The flag
    // is set before close(), so the selection's closing already finds it true.
    if (selection_) {
        selection_->GEN_CPP = true;
        selection_->close();
    }
    close();
    // The chain ends here: "Cuentas por &Pagar" may open it again.
    main_.CuentasporPagar1->setEnabled(true);
}

void TfrmGen_CRPP::closeEvent(QCloseEvent* event) {
    PaymentForm::closeEvent(event);
    // Tested after the base has run, since the base may refuse the close; a refused close leaves
    // the flag as it was.
    if (event->isAccepted() && !Guar && selection_)
        selection_->GEN_CPP = false;
}

} // namespace tallora::payables

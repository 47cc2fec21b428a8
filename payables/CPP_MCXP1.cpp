/*
 * Supplies the payment selection with the open invoices, the key of the selected payable and the
 * register window for paying it.
 */
#include "payables/CPP_MCXP1.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_MEN.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_CXP1::TfrmMan_CXP1(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Pago de Factura"),
                        QStringLiteral("No hay Facturas por Pagar")},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXP1"));
    returnToChooser_ = true;
}

DebtStatement TfrmMan_CXP1::listSql() const {
    return OpenInvoicesSql(CCondicion);
}

QList<data::GridColumn> TfrmMan_CXP1::columns() const {
    return OpenInvoicesColumns();
}

// An invoice is identified by its own ID_CXP, unlike the supplier-based selections, which return a
// negated supplier ID.
int TfrmMan_CXP1::payableKey() const {
    return list().field("ID_CXP").asInt();
}

void TfrmMan_CXP1::openRegister(const QDate& date, data::Money amount) {
    const int invoice = list().field("ID_FDC").asInt();
    // The braces are filled by position: type, document, supplier, date, amount and text. Invoice
    // 25 gives 3, 25, its supplier, and a text ending in "No.: 25".
    showBeside(this, new TfrmGen_CRPP(main_, *this,
                                      {3, invoice, list().field("COD_PVD").asInt(), date, amount,
                                       QStringLiteral("Abono a Factura No.: %1").arg(invoice)}));
}

} // namespace tallora::payables

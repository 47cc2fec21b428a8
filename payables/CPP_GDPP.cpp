/*
 * Lets the user pick an open invoice and starts a discount on it. The overrides supply the base
 * form with the list, its columns and the key of the chosen row; openRegister then takes the date
 * and amount, appends a DAT_DPP row and opens TfrmMan_DPP2 for it.
 */
#include "payables/CPP_GDPP.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_MDPP2.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"

namespace tallora::payables {

using namespace tallora;

TfrmGen_DPP::TfrmGen_DPP(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Pago de Factura"),
                        QStringLiteral("No hay Facturas por Pagar")},
                       parent) {
    setObjectName(QStringLiteral("frmGen_DPP"));
}

DebtStatement TfrmGen_DPP::listSql() const {
    return OpenInvoicesSql(CCondicion);
}

QList<data::GridColumn> TfrmGen_DPP::columns() const {
    return OpenInvoicesColumns();
}

// Gives ID_CXP, while openRegister takes ID_FDC from the same row; the two are different columns
// and not interchangeable.
int TfrmGen_DPP::payableKey() const {
    return list().field("ID_CXP").asInt();
}

void TfrmGen_DPP::openRegister(const QDate& date, data::Money amount) {
    data::Dataset& dpp = *main_.data().DAT_DPP;
    // One reading of the invoice number serves the new row, both lookups and the concept text,
    // which for invoice 120 ends in "Factura No.: 120".
    const int invoice = list().field("ID_FDC").asInt();
    const PayablesParameters pmt = PayablesParameters::read(main_.connection());
    // The row goes into the data module's DAT_DPP and is not posted here; the discount window is
    // given that dataset along with its opener.
    dpp.append();
    dpp.setValue("IDC_DOC", 0);
    dpp.setValue("COD_FDC", invoice);
    dpp.setValue("FCH_DPP", date);
    dpp.setValue("COD_DRO", 0);
    dpp.setValue("COD_PVD", list().field("COD_PVD").asInt());
    dpp.setValue("MNT_DPP", amount);
    // Currency and origin are the invoice's: the entry posts to its payables account.
    dpp.setValue("COD_MND",
                 main_.connection().scalar(
                     QStringLiteral("SELECT COD_MND FROM DAT_FDC WHERE ID_FDC = ?"), {invoice}));
    dpp.setValue("COD_ORG",
                 main_.connection().scalar(
                     QStringLiteral("SELECT COD_ORG FROM DAT_FDC WHERE ID_FDC = ?"), {invoice}));
    dpp.setValue("TDC_DPP", pmt.TDC_PMT);
    dpp.setValue("TDC2_DPP", pmt.TDC2_PMT);
    dpp.setValue(
        "CCT_DPP",
        QStringLiteral("Abono por Descuento de Cuentas por Cobrer a Factura No.: %1").arg(invoice));
    dpp.setValue("SIS_DPP", 0);
    auto* window = new TfrmMan_DPP2(main_, amount, this);
    window->setWindowTitle(QStringLiteral("Descuentos"));
    window->requireRights([&main = main_] { return main.mayDo(PayablesMenu::Entradas); });
    window->setOpener(this, &dpp);
    showBeside(this, window);
}

} // namespace tallora::payables

/*
 * Supplies the payment selection with the indebted suppliers and opens the register for a payment
 * on the chosen supplier's account.
 */
#include "payables/CPP_MCXP2.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_MEN.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_CXP2::TfrmMan_CXP2(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Abono a Cuenta"),
                        QStringLiteral("No hay Proveedores con Deudas")},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXP2"));
    returnToChooser_ = true;
}

DebtStatement TfrmMan_CXP2::listSql() const {
    // The suppliers that owe something in the local currency; a payment on
    // account goes to their invoices, so their invoice debt is its limit.
    DebtStatement s = SupplierDebts({.currency = 0, .idcComparison = CCondicion, .asOf = {}});
    // The statement is wrapped as the derived table DEU so that its computed balance can be
    // filtered by name. It is inserted without added parentheses, so it must already be usable
    // after FROM. Just the sql member changes; the rest of the statement travels on as it was.
    s.sql = QStringLiteral("SELECT * FROM ") + s.sql +
            QStringLiteral(" AS DEU WHERE DEU.BAL_PVD > 0 ORDER BY DEU.NOM_PVD, DEU.ID_PVD");
    return s;
}

QList<data::GridColumn> TfrmMan_CXP2::columns() const {
    return {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 280}, {"BAL_FDC", "Deuda", 110}};
}

int TfrmMan_CXP2::payableKey() const {
    // The minus sign marks the key as a supplier's: supplier 12 gives -12.
    return -list().field("ID_PVD").asInt();
}

void TfrmMan_CXP2::openRegister(const QDate& date, data::Money amount) {
    const int supplier = list().field("ID_PVD").asInt();
    // The supplier fills both the document and the supplier place, as this payment names no single
    // invoice: supplier 12 gives 4, 12, 12.
    showBeside(this, new TfrmGen_CRPP(
                         main_, *this,
                         {4, supplier, supplier, date, amount,
                          QStringLiteral("Abono a Cuenta del Proveedor No.: %1").arg(supplier)}));
}

} // namespace tallora::payables

/*
 * Supplies the payment selection with the suppliers whose opening balances are still owed and
 * opens the register for a payment against them.
 */
#include "payables/CPP_MCXP3.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_MEN.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_CXP3::TfrmMan_CXP3(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Abono a Balance Inicial"),
                        QStringLiteral("No hay Proveedores con Deudas")},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXP3"));
    returnToChooser_ = true;
}

DebtStatement TfrmMan_CXP3::listSql() const {
    // What each supplier's opening balances still owe in the local currency,
    // named by its first opening balance, which its payments refer to.
    DebtStatement s = SupplierDebts({.currency = 0, .idcComparison = CCondicion, .asOf = {}});
    // The opening-balance debt is returned under the name BAL_FDC because columns() asks for that
    // name. ID_BIP is not shown in the grid, but openRegister reads it from the row, so it must
    // stay in the SELECT.
    s.sql = QStringLiteral("SELECT DEU.ID_BIP, DEU.ID_PVD, DEU.NOM_PVD, DEU.BAL_PBI AS BAL_FDC "
                           "FROM ") +
            s.sql +
            QStringLiteral(" AS DEU WHERE DEU.BAL_PBI > 0 ORDER BY DEU.NOM_PVD, DEU.ID_PVD");
    return s;
}

QList<data::GridColumn> TfrmMan_CXP3::columns() const {
    return {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 280}, {"BAL_FDC", "Deuda", 110}};
}

int TfrmMan_CXP3::payableKey() const {
    // The key is the supplier negated, 12 giving -12, and not the ID_BIP that the payment refers
    // to.
    return -list().field("ID_PVD").asInt();
}

void TfrmMan_CXP3::openRegister(const QDate& date, data::Money amount) {
    const int supplier = list().field("ID_PVD").asInt();
    // Document and supplier differ here: for supplier 12 whose first opening balance is 7, the
    // values start 5, 7, 12, while the text names supplier 12.
    showBeside(
        this, new TfrmGen_CRPP(
                  main_, *this,
                  {5, list().field("ID_BIP").asInt(), supplier, date, amount,
                   QStringLiteral("Abono a Balance Inicial del Proveedor No.: %1").arg(supplier)}));
}

} // namespace tallora::payables

#include "payables/CPP_MCXP3.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_MEN.h"

using namespace tallora;

TfrmMan_CXP3::TfrmMan_CXP3(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Abono a Balance Inicial"),
                        QStringLiteral("No hay Proveedores con Deudas")},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXP3"));
    returnToChooser_ = true;
}

QString TfrmMan_CXP3::listSql() const {
    // One row per supplier, named by its first opening balance, which every
    // opening-balance payment of the supplier refers to.
    return QStringLiteral(
               "SELECT * FROM (SELECT BIP.ID_BIP, DAT_PVD.ID_PVD, DAT_PVD.NOM_PVD, "
               "GREATEST(BIP.VAL, 0) - GREATEST(COALESCE(RPP.MNT, 0), 0) AS BAL_FDC "
               "FROM (SELECT COD_PVD, MIN(ID_BIP) AS ID_BIP, SUM(VAL_BIP) AS VAL FROM PVD_BIP "
               "WHERE IDC_DOC%1 GROUP BY COD_PVD) AS BIP INNER JOIN DAT_PVD ON DAT_PVD.ID_PVD = "
               "BIP.COD_PVD LEFT JOIN (SELECT COD_DOC, SUM(MNT_RPP) AS MNT FROM DAT_RPP WHERE "
               "TIP_RPP = 5 AND IDC_DOC%1 GROUP BY COD_DOC) AS RPP ON RPP.COD_DOC = BIP.ID_BIP) "
               "AS DEU WHERE DEU.BAL_FDC > 0 ORDER BY DEU.NOM_PVD, DEU.ID_PVD")
        .arg(CCondicion);
}

QList<data::GridColumn> TfrmMan_CXP3::columns() const {
    return {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 280}, {"BAL_FDC", "Deuda", 110}};
}

int TfrmMan_CXP3::payableKey() const {
    return -list().field("ID_PVD").asInt();
}

void TfrmMan_CXP3::openRegister(const QDate& date, data::Money amount) {
    const int supplier = list().field("ID_PVD").asInt();
    showBeside(
        this, new TfrmGen_CRPP(
                  main_, *this,
                  {5, list().field("ID_BIP").asInt(), supplier, date, amount,
                   QStringLiteral("Abono a Balance Inicial del Proveedor No.: %1").arg(supplier)}));
}

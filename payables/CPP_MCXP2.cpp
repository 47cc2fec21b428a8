#include "payables/CPP_MCXP2.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_MEN.h"

using namespace tallora;

TfrmMan_CXP2::TfrmMan_CXP2(TfrmMen_CPP& main, QWidget* parent)
    : PaymentSelection(main,
                       {QStringLiteral("Cuentas por Pagar - Abono a Cuenta"),
                        QStringLiteral("No hay Proveedores con Deudas")},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXP2"));
    returnToChooser_ = true;
}

QString TfrmMan_CXP2::listSql() const {
    // Per supplier: what its open invoices owe and what its opening balances
    // still owe, each counted only when above 0.
    const QString c = CCondicion;
    return QStringLiteral(
               "SELECT * FROM (SELECT DAT_PVD.ID_PVD, DAT_PVD.NOM_PVD, "
               "GREATEST(COALESCE(FDC.BAL, 0), 0) AS BAL_FDC, "
               "GREATEST(COALESCE(BIP.VAL, 0) - COALESCE(RPP.MNT, 0), 0) AS BAL_PBI, "
               "GREATEST(COALESCE(FDC.BAL, 0), 0) + "
               "GREATEST(COALESCE(BIP.VAL, 0) - COALESCE(RPP.MNT, 0), 0) AS BAL_PVD "
               "FROM DAT_PVD "
               "LEFT JOIN (SELECT DAT_FDC.COD_PVD, SUM(FDC_CXP.MNT_CXP - COALESCE((SELECT "
               "SUM(CXP_ABN.MNT_ABN) FROM CXP_ABN WHERE CXP_ABN.COD_CXP = FDC_CXP.ID_CXP), 0)) "
               "AS BAL FROM DAT_FDC INNER JOIN FDC_CXP ON FDC_CXP.COD_FDC = DAT_FDC.ID_FDC "
               "WHERE DAT_FDC.EST_FDC = 'PC' AND DAT_FDC.IDC_DOC%1 GROUP BY DAT_FDC.COD_PVD) "
               "AS FDC ON FDC.COD_PVD = DAT_PVD.ID_PVD "
               "LEFT JOIN (SELECT COD_PVD, SUM(VAL_BIP) AS VAL FROM PVD_BIP WHERE IDC_DOC%1 "
               "GROUP BY COD_PVD) AS BIP ON BIP.COD_PVD = DAT_PVD.ID_PVD "
               "LEFT JOIN (SELECT COD_PVD, SUM(MNT_RPP) AS MNT FROM DAT_RPP WHERE TIP_RPP = 5 "
               "AND IDC_DOC%1 GROUP BY COD_PVD) AS RPP ON RPP.COD_PVD = DAT_PVD.ID_PVD) AS DEU "
               "WHERE DEU.BAL_PVD > 0 ORDER BY DEU.NOM_PVD, DEU.ID_PVD")
        .arg(c);
}

QList<data::GridColumn> TfrmMan_CXP2::columns() const {
    return {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 280}, {"BAL_FDC", "Deuda", 110}};
}

int TfrmMan_CXP2::payableKey() const {
    return -list().field("ID_PVD").asInt();
}

void TfrmMan_CXP2::openRegister(const QDate& date, data::Money amount) {
    const int supplier = list().field("ID_PVD").asInt();
    showBeside(this, new TfrmGen_CRPP(
                         main_, *this,
                         {4, supplier, supplier, date, amount,
                          QStringLiteral("Abono a Cuenta del Proveedor No.: %1").arg(supplier)}));
}

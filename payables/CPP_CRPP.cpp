/*
 * Lists payments with the supplier, currency and payment type shown by name. The constructor fixes
 * the views on offer and loads the list at once; a later filter rebuilds the whole statement from
 * the consolidation and the view and hands it to openResult.
 */
#include "payables/CPP_CRPP.h"

namespace tallora::payables {

using namespace tallora;

TfrmCon_RPP::TfrmCon_RPP(PayablesContext main, QWidget* parent)
    : PayablesQuery(main,
                    {.objectName = QStringLiteral("frmCon_RPP"),
                     .caption = QStringLiteral("Consulta - Registro de Pagos"),
                     .views = {View::Todos, View::PorProveedor, View::PorDia, View::DesdeHasta},
                     .supplier = SupplierInput::Number,
                     .checkBox = true,
                     .project = QStringLiteral("rptRPP2"),
                     .resultName = QStringLiteral("DAT_RPP2")},
                    parent) {
    cmdFiltrarClick();
}

void TfrmCon_RPP::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList params;
    // The joins are LEFT so that a payment stays listed, with an empty name, when its supplier,
    // currency or type code finds no row. The consolidation's condition follows WHERE directly, so
    // it must not be empty; the view's predicate continues it and is the only part that binds
    // values in params.
    const QString sql =
        QStringLiteral("SELECT DAT_RPP.*, DAT_PVD.NOM_PVD AS RMD_RPP, DAT_MND.DSC_MND AS MND_RPP, "
                       "DAT_TPG.DSC_TPG AS TPG_RPP FROM DAT_RPP "
                       "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_RPP.COD_PVD "
                       "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_RPP.COD_MND "
                       "LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = DAT_RPP.COD_TPG WHERE ") +
        c.condition(QStringLiteral("DAT_RPP.IDC_DOC")) +
        viewPredicate(QStringLiteral("DAT_RPP.FCH_RPP"), QStringLiteral("DAT_RPP.COD_PVD"),
                      params) +
        QStringLiteral(" ORDER BY DAT_RPP.ID_RPP");
    openResult(sql, params,
               {{"ID_RPP", "Registro de Pago No.", 90},
                {"FCH_RPP", "Fecha", 80},
                {"RMD_RPP", "Pagado a", 200},
                {"SUM_RPP", "La Suma de", 240},
                {"MND_RPP", "Moneda", 60},
                {"TDC_RPP", "Tasa de Cambio", 80, data::DisplayFormat::Rate},
                {"TDC2_RPP", "Tasa de Cambio 2", 80, data::DisplayFormat::Rate},
                MoneyColumn("MNT_RPP", "Monto"),
                {"CCT_RPP", "Concepto", 240},
                {"TPG_RPP", "Tipo de Pago", 100}});
}

} // namespace tallora::payables

/*
 * Builds and runs the query that lists the suppliers whose debt is not zero. The settings fix the
 * views and the report; cmdFiltrarClick then wraps the SQL of SupplierDebts in an outer select,
 * adds the chosen view and hands text and parameters to openResult.
 */
#include "payables/CPP_CPCXP.h"

#include "payables/DAT_CPP.h"
#include "services/debts/SupplierDebt.h"

namespace tallora::payables {

using namespace tallora;

TfrmCon_PCXP::TfrmCon_PCXP(PayablesContext main, QWidget* parent)
    : TfrmCon_PCXP(main,
                   {.objectName = QStringLiteral("frmCon_PCXP"),
                    .caption = QStringLiteral("Consulta - Proveedores - Cuentas por Pagar"),
                    .views = {View::Todos, View::PorProveedor},
                    .supplier = SupplierInput::Name,
                    .checkBox = true,
                    .project = QStringLiteral("rptPVD_CXP"),
                    .resultName = QStringLiteral("PVD_CXP")},
                   parent) {
    // Runs here and not in the protected constructor: a virtual call made while a base is being
    // built does not reach a derived asOf(), so a derived class has to start its own first filter.
    cmdFiltrarClick();
}

TfrmCon_PCXP::TfrmCon_PCXP(PayablesContext main, Settings settings, QWidget* parent)
    : PayablesQuery(main, std::move(settings), parent) {
    addCurrencyChoice(*main.data().DAT_MND);
}

void TfrmCon_PCXP::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    DebtStatement debts = SupplierDebts(
        {.currency = moneda().key(), .idcComparison = c.comparison(), .asOf = asOf()});
    QString sql = QStringLiteral("SELECT DEU.ID_PVD, DEU.NOM_PVD, DEU.BAL_PBI, DEU.BAL_FDC, "
                                 "DEU.BAL_PVD FROM ") +
                  debts.sql + QStringLiteral(" AS DEU WHERE DEU.BAL_PVD <> 0");
    // The view's values join debts.params after those of the inner query, the order in which their
    // placeholders stand in the text.
    sql += viewPredicate({}, QStringLiteral("DEU.ID_PVD"), debts.params);
    sql += QStringLiteral(" ORDER BY DEU.NOM_PVD, DEU.ID_PVD");
    openResult(sql, debts.params,
               {{"ID_PVD", "ID. Proveedor", 80},
                {"NOM_PVD", "Nombre", 280},
                MoneyColumn("BAL_PBI", "Bal. Inicial", 110),
                MoneyColumn("BAL_FDC", "Bal. Facturas", 110),
                MoneyColumn("BAL_PVD", "Deuda", 110)});
}

} // namespace tallora::payables

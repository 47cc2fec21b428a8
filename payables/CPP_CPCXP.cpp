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
    cmdFiltrarClick();
}

TfrmCon_PCXP::TfrmCon_PCXP(PayablesContext main, Settings settings, QWidget* parent)
    : PayablesQuery(main, std::move(settings), parent),
      moneda_(std::make_unique<FilterRow>(main.connection(), *main.data().DAT_MND,
                                          QStringLiteral("ID_MND"), QStringLiteral("DSC_MND"),
                                          QStringLiteral("DSC_MND"))) {
    cbxMoneda = FilterCombo(*moneda_, *main.data().DAT_MND, QStringLiteral("ID_MND"),
                            QStringLiteral("DSC_MND"), "cbxMoneda");
    choices->insertWidget(choices->count() - 1, new QLabel(QStringLiteral("Moneda:")));
    choices->insertWidget(choices->count() - 1, cbxMoneda);
}

TfrmCon_PCXP::~TfrmCon_PCXP() = default;

void TfrmCon_PCXP::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    DebtStatement debts = SupplierDebts(
        {.currency = moneda_->key(), .idcComparison = c.comparison(), .asOf = asOf()});
    QString sql = QStringLiteral("SELECT DEU.ID_PVD, DEU.NOM_PVD, DEU.BAL_PBI, DEU.BAL_FDC, "
                                 "DEU.BAL_PVD FROM ") +
                  debts.sql + QStringLiteral(" AS DEU WHERE DEU.BAL_PVD <> 0");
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

/*
 * Lists the customers who owe something in the chosen currency, joining the debt statement from
 * CustomerDebts to the currency names. Both windows run the same cmdFiltrarClick; the virtual
 * asOf() is what separates the debt now from the debt at a period's end.
 */
#include "receivables/CPC_CCCXC.h"

#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;

TfrmCon_CCXC::TfrmCon_CCXC(ReceivablesContext main, QWidget* parent)
    : TfrmCon_CCXC(main,
                   {.objectName = QStringLiteral("frmCon_CCXC"),
                    .caption = QStringLiteral("Consulta - Clientes - Cuentas por Cobrar"),
                    .views = {View::Todos, View::PorCliente},
                    .input = PartyInput::Name,
                    .checkBox = true,
                    .project = QStringLiteral("rptCLT_CXC"),
                    .resultName = QStringLiteral("CLT_CXC")},
                   parent) {
    // Inside this constructor asOf() resolves to this class's version, a null date, so the first
    // query shows the debt now.
    cmdFiltrarClick();
}

// Runs no query itself: a virtual call made here could not reach TfrmCon_HCXC::asOf(), so each
// public constructor runs the first one.
TfrmCon_CCXC::TfrmCon_CCXC(ReceivablesContext main, Settings settings, QWidget* parent)
    : ReceivablesQuery(main, std::move(settings), parent) {
    // Needed before cmdFiltrarClick, which reads the currency key through moneda(), a dereference
    // of currency().
    addCurrencyChoice(*main.data().DAT_MND);
}

void TfrmCon_CCXC::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    DebtStatement debts =
        CustomerDebts({.currency = moneda().key(), .idcComparison = c.comparison()}, asOf());
    QString sql =
        QStringLiteral("SELECT DEU.ID_CLT, DEU.NOM_CLT, DEU.COD_MND, DAT_MND.DSC_MND AS "
                       "MND_CLT, DEU.BAL_BIC AS BAL_CBI, DEU.BAL_FAC, DEU.BAL_DVC, DEU.BAL_CLT "
                       "FROM ") +
        debts.sql +
        QStringLiteral(" AS DEU LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DEU.COD_MND WHERE "
                       "DEU.BAL_CLT > 0");
    // viewPredicate adds its values to debts.params and its text follows debts.sql in the
    // statement, so placeholders and values stay in the same order. No date column is passed; the
    // day is set through asOf().
    sql += viewPredicate({}, QStringLiteral("DEU.ID_CLT"), debts.params);
    sql += QStringLiteral(" ORDER BY DEU.NOM_CLT, DEU.ID_CLT");
    openResult(sql, debts.params,
               {{"ID_CLT", "ID. Cliente", 80},
                {"NOM_CLT", "Nombre", 260},
                {"MND_CLT", "Moneda", 60},
                MoneyColumn("BAL_CBI", "Bal. Inicial", 110),
                MoneyColumn("BAL_FAC", "Bal. Facturas", 110),
                MoneyColumn("BAL_DVC", "Ch. Devueltos", 110),
                MoneyColumn("BAL_CLT", "Deuda", 110)});
}

TfrmCon_HCXC::TfrmCon_HCXC(ReceivablesContext main, QWidget* parent)
    : TfrmCon_CCXC(main,
                   {.objectName = QStringLiteral("frmCon_HCXC"),
                    .caption = QStringLiteral("Consulta - Clientes - Historico de Cuentas por "
                                              "Cobrar"),
                    .views = {View::Todos, View::PorCliente},
                    .input = PartyInput::Name,
                    .checkBox = true,
                    .datesAlways = true,
                    .project = QStringLiteral("rptCLT_HCXC"),
                    .resultName = QStringLiteral("CLT_HCXC")},
                   parent) {
    cmdFiltrarClick();
}

} // namespace tallora::receivables

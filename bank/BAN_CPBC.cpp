/*
 * Describes two queries, loans and loan payments, as data for MovementQuery and adds no behaviour
 * of its own. Each constructor passes a definition with the table, its key, date and amount
 * columns, the SELECT, the grid columns and the report names, followed by two report datasets for
 * rows and totals. The parts are tied together by name only: a grid column has to match a field or
 * alias of the SELECT, and the compiler cannot check that.
 */
#include "bank/BAN_CPBC.h"

#include "bank/BAN_MEN.h"

namespace tallora::bank {

using namespace tallora;

// The left joins keep a loan in the list when its account, currency, bank or type is missing; the
// joined names are then null. The currency is reached through the account, so a loan without an
// account has none. MND_PBC is selected although no grid column shows it. The initializers are
// designated, so they must stay in the order in which the struct declares its members.
TfrmCon_PBC::TfrmCon_PBC(TfrmMen_Ban& main, QWidget* parent)
    : MovementQuery(
          main,
          {.objectName = QStringLiteral("frmCon_PBC"),
           .caption = QStringLiteral("Consulta - Historico de Prestamos"),
           .table = QStringLiteral("DAT_PBC"),
           .keyColumn = QStringLiteral("ID_PBC"),
           .dateColumn = QStringLiteral("FCH_PBC"),
           .amountColumn = QStringLiteral("MNT_PBC"),
           .select = QStringLiteral(
               "SELECT DAT_PBC.*, DAT_CBN.NOM_CBN AS CBNN_PBC, DAT_CBN.CTA_CBN AS "
               "CBNC_PBC, DAT_BAN.NOM_BAN AS BAN_PBC, PBC_TIP.DSC_TPBC AS TIP_PBC, "
               "DAT_MND.DSC_MND AS MND_PBC FROM DAT_PBC LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN "
               "= DAT_PBC.COD_CBN LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_CBN.COD_MND "
               "LEFT JOIN DAT_BAN ON DAT_BAN.ID_BAN = DAT_PBC.COD_BAN LEFT JOIN PBC_TIP ON "
               "PBC_TIP.ID_TPBC = DAT_PBC.COD_TIP"),
           .columns = {{"ID_PBC", "ID#", 50},
                       {"FCH_PBC", "Fecha", 80, data::DisplayFormat::Date},
                       {"CBNN_PBC", "Nombre Cta.", 140},
                       {"CBNC_PBC", "No. Cuenta", 100},
                       {"BAN_PBC", "Banco", 140},
                       {"NUM_PBC", "Numero", 80},
                       {"TIP_PBC", "Tipo", 90},
                       {"MNT_PBC", "Monto", 110, data::DisplayFormat::Money},
                       {"NTS_PBC", "Notas", 160}},
           .project = QStringLiteral("rptPBC"),
           .resultName = QStringLiteral("DAT_PBC")},
          main.reportData(QStringLiteral("DAT_PBC")),
          main.reportData(QStringLiteral("TOT_DAT_PBC")), parent) {}

// The amount column is TOT_PDP, the one headed "Total", and not MNT_PDP, which leaves interest and
// other charges in columns of their own. DAT_PBC is joined only for the loan's number, NUM_PBC,
// while COD_PBC comes from the payment row. Both tables have a COD_CBN, so a condition added to
// this SELECT must write DAT_PDP.COD_CBN to be unambiguous and to mean the payment's account.
// TPG_PDP and MND_PDP are selected but have no grid column.
TfrmCon_PDP::TfrmCon_PDP(TfrmMen_Ban& main, QWidget* parent)
    : MovementQuery(
          main,
          {.objectName = QStringLiteral("frmCon_PDP"),
           .caption = QStringLiteral("Consulta - Prestamos"),
           .table = QStringLiteral("DAT_PDP"),
           .keyColumn = QStringLiteral("ID_PDP"),
           .dateColumn = QStringLiteral("FCH_PDP"),
           .amountColumn = QStringLiteral("TOT_PDP"),
           .select = QStringLiteral(
               "SELECT DAT_PDP.*, DAT_PBC.NUM_PBC, DAT_CBN.NOM_CBN AS CBNN_PDP, "
               "DAT_CBN.CTA_CBN AS CBNC_PDP, DAT_TPG.DSC_TPG AS TPG_PDP, DAT_MND.DSC_MND AS "
               "MND_PDP FROM DAT_PDP LEFT JOIN DAT_PBC ON DAT_PBC.ID_PBC = DAT_PDP.COD_PBC "
               "LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN = DAT_PDP.COD_CBN LEFT JOIN DAT_MND ON "
               "DAT_MND.ID_MND = DAT_CBN.COD_MND LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = "
               "DAT_PDP.COD_TPG"),
           .columns = {{"ID_PDP", "ID#", 50},
                       {"FCH_PDP", "Fecha", 80, data::DisplayFormat::Date},
                       {"COD_PBC", "Prestamo", 60},
                       {"NUM_PBC", "Numero", 80},
                       {"MNT_PDP", "Monto", 100, data::DisplayFormat::Money},
                       {"INT_PDP", "Intereses", 90, data::DisplayFormat::Money},
                       {"OCF_PDP", "Otros Cargos", 90, data::DisplayFormat::Money},
                       {"TOT_PDP", "Total", 100, data::DisplayFormat::Money},
                       {"NTS_PDP", "Notas", 160}},
           .project = QStringLiteral("rptPDP"),
           .resultName = QStringLiteral("DAT_PDP")},
          main.reportData(QStringLiteral("DAT_PDP")),
          main.reportData(QStringLiteral("TOT_DAT_PDP")), parent) {}

} // namespace tallora::bank

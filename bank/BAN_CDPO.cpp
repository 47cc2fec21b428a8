/*
 * Sets up the deposit query purely as data for MovementQuery: table, key, date and amount columns,
 * SELECT, grid and report. There is no logic here, so the window behaves as the base class does.
 */
#include "bank/BAN_CDPO.h"

#include "bank/BAN_MEN.h"

namespace tallora::bank {

using namespace tallora;

// The SELECT ends after its joins, with no WHERE or ORDER BY of its own. CBNN_DPO and CBNC_DPO are
// aliases that the grid columns refer to, so both places must change together. A deposit without a
// matching account is kept, with those two columns empty.
TfrmCon_DPO::TfrmCon_DPO(TfrmMen_Ban& main, QWidget* parent)
    : MovementQuery(main,
                    {.objectName = QStringLiteral("frmCon_DPO"),
                     .caption = QStringLiteral("Consulta - Depositos"),
                     .table = QStringLiteral("DAT_DPO"),
                     .keyColumn = QStringLiteral("ID_DPO"),
                     .dateColumn = QStringLiteral("FCH_DPO"),
                     .amountColumn = QStringLiteral("MNT_DPO"),
                     .select = QStringLiteral(
                         "SELECT DAT_DPO.*, DAT_CBN.NOM_CBN AS CBNN_DPO, DAT_CBN.CTA_CBN AS "
                         "CBNC_DPO, DAT_MND.DSC_MND AS MND_DPO FROM DAT_DPO LEFT JOIN DAT_CBN ON "
                         "DAT_CBN.ID_CBN = DAT_DPO.COD_CBN LEFT JOIN DAT_MND ON DAT_MND.ID_MND = "
                         "DAT_CBN.COD_MND"),
                     .columns = {{"ID_DPO", "ID#", 50},
                                 {"CBNC_DPO", "No. Cuenta", 110},
                                 {"CBNN_DPO", "Nombre Cta.", 160},
                                 {"FCH_DPO", "Fecha", 80, data::DisplayFormat::Date},
                                 {"NUM_DPO", "Numero", 70},
                                 {"MNT_DPO", "Monto", 110, data::DisplayFormat::Money}},
                     .project = QStringLiteral("rptDPO"),
                     .resultName = QStringLiteral("DAT_DPO")},
                    main.reportData(QStringLiteral("DAT_DPO")),
                    main.reportData(QStringLiteral("TOT_DAT_DPO")), parent) {}

} // namespace tallora::bank

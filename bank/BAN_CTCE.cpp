/*
 * Supplies MovementQuery with the definition of the transfer query: where the rows come from,
 * which columns are key, date and amount, what the grid shows and which report prints it. The
 * constructor is the whole class, so a change to the query is a change to this data. Field names
 * in the SELECT and in the grid list must be kept equal by hand.
 */
#include "bank/BAN_CTCE.h"

#include "bank/BAN_MEN.h"

namespace tallora::bank {

using namespace tallora;

// CBNN_TCE, CBNC_TCE and MND_TCE are aliases made by the joins, not columns of DAT_TCE. A transfer
// whose account is missing stays listed with these three null.
TfrmCon_TCE::TfrmCon_TCE(TfrmMen_Ban& main, QWidget* parent)
    : MovementQuery(main,
                    {.objectName = QStringLiteral("frmCon_TCE"),
                     .caption = QStringLiteral("Consulta - Transferencias"),
                     .table = QStringLiteral("DAT_TCE"),
                     .keyColumn = QStringLiteral("ID_TCE"),
                     .dateColumn = QStringLiteral("FCH_TCE"),
                     .amountColumn = QStringLiteral("MNT_TCE"),
                     .select = QStringLiteral(
                         "SELECT DAT_TCE.*, DAT_CBN.NOM_CBN AS CBNN_TCE, DAT_CBN.CTA_CBN AS "
                         "CBNC_TCE, DAT_MND.DSC_MND AS MND_TCE FROM DAT_TCE LEFT JOIN DAT_CBN ON "
                         "DAT_CBN.ID_CBN = DAT_TCE.COD_CBN LEFT JOIN DAT_MND ON DAT_MND.ID_MND = "
                         "DAT_CBN.COD_MND"),
                     .columns = {{"ID_TCE", "ID#", 50},
                                 {"CBNC_TCE", "No. Cuenta", 110},
                                 {"CBNN_TCE", "Nombre Cta.", 160},
                                 {"FCH_TCE", "Fecha", 80, data::DisplayFormat::Date},
                                 {"NUM_TCE", "Numero", 70},
                                 {"BNF_TCE", "Beneficiario", 180},
                                 {"MNT_TCE", "Monto", 110, data::DisplayFormat::Money}},
                     .project = QStringLiteral("rptTCE"),
                     .resultName = QStringLiteral("DAT_TCE")},
                    main.reportData(QStringLiteral("DAT_TCE")),
                    main.reportData(QStringLiteral("TOT_DAT_TCE")), parent) {}

} // namespace tallora::bank

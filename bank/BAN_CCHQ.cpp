/*
 * Describes the check table to MovementQuery, which supplies the behaviour; this class adds no
 * methods. A change to what is listed is made in the description below, while a change to how
 * filtering works belongs in the base class.
 */
#include "bank/BAN_CCHQ.h"

#include "bank/BAN_MEN.h"

namespace tallora::bank {

using namespace tallora;

// Grid columns are found by name, so the aliases CBNN_CHQ and CBNC_CHQ must match in select and
// columns. The left joins keep checks whose account or currency is not found. MND_CHQ is selected
// but has no grid column.
TfrmCon_CHQ::TfrmCon_CHQ(TfrmMen_Ban& main, QWidget* parent)
    : MovementQuery(main,
                    {.objectName = QStringLiteral("frmCon_CHQ"),
                     .caption = QStringLiteral("Consulta - Cheques"),
                     .table = QStringLiteral("DAT_CHQ"),
                     .keyColumn = QStringLiteral("ID_CHQ"),
                     .dateColumn = QStringLiteral("FCH_CHQ"),
                     .amountColumn = QStringLiteral("MNT_CHQ"),
                     .select = QStringLiteral(
                         "SELECT DAT_CHQ.*, DAT_CBN.NOM_CBN AS CBNN_CHQ, DAT_CBN.CTA_CBN AS "
                         "CBNC_CHQ, DAT_MND.DSC_MND AS MND_CHQ FROM DAT_CHQ LEFT JOIN DAT_CBN ON "
                         "DAT_CBN.ID_CBN = DAT_CHQ.COD_CBN LEFT JOIN DAT_MND ON DAT_MND.ID_MND = "
                         "DAT_CBN.COD_MND"),
                     .columns = {{"ID_CHQ", "ID#", 50},
                                 {"CBNC_CHQ", "No. Cuenta", 110},
                                 {"CBNN_CHQ", "Nombre Cta.", 160},
                                 {"FCH_CHQ", "Fecha", 80, data::DisplayFormat::Date},
                                 {"NUM_CHQ", "Numero", 70},
                                 {"BNF_CHQ", "Beneficiario", 180},
                                 {"MNT_CHQ", "Monto", 110, data::DisplayFormat::Money}},
                     .project = QStringLiteral("rptCHQ"),
                     .resultName = QStringLiteral("DAT_CHQ")},
                    main.reportData(QStringLiteral("DAT_CHQ")),
                    main.reportData(QStringLiteral("TOT_DAT_CHQ")), parent) {}

} // namespace tallora::bank

/*
 * Supplies JournalQuery with the settings of the general journal window; loading, filtering and
 * printing are left to the base class.
 */
#include "accounting/CON_CDRO.h"

#include "accounting/CON_MEN.h"
#include "common/DocumentLines.h"
#include "report/ReportEngine.h"

namespace tallora::accounting {

using namespace tallora;

TfrmCon_DRO::TfrmCon_DRO(TfrmMen_Con& main, QWidget* parent)
    : JournalQuery(main,
                   {.caption = QStringLiteral("Consulta - Diario"),
                    .objectName = QStringLiteral("frmCon_DRO"),
                    .entryLabel = QStringLiteral("ID. Driario:"),
                    .systemOnly = false,
                    .reportProject = QStringLiteral("rptDRO2"),
                    .headerConnection = QStringLiteral("DAT_DRO2"),
                    .linesConnection = QStringLiteral("DRO_CTA2")},
                   parent) {}

} // namespace tallora::accounting

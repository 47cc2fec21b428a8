/*
 * Supplies JournalQuery with the settings of the automatic entries window, leaving all behaviour
 * to the base class.
 */
#include "accounting/CON_CDRO2.h"

namespace tallora::accounting {

TfrmCon_DRO2::TfrmCon_DRO2(TfrmMen_Con& main, QWidget* parent)
    : JournalQuery(main,
                   {.caption = QStringLiteral("Consulta - Diario(Entradas Automaticas)"),
                    .objectName = QStringLiteral("frmCon_DRO2"),
                    .entryLabel = QStringLiteral("Id. Driario:"),
                    .systemOnly = true,
                    .reportProject = QStringLiteral("rptDRO3"),
                    .headerConnection = QStringLiteral("DAT_DRO3"),
                    .linesConnection = QStringLiteral("DRO_CTA3")},
                   parent) {}

} // namespace tallora::accounting

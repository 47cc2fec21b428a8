/*
 * Sets up the inherited payables query as a history with dates always in use and the debt taken at
 * the period's end.
 */
#include "payables/CPP_CHCXP.h"

namespace tallora::payables {

TfrmCon_HCXP::TfrmCon_HCXP(PayablesContext main, QWidget* parent)
    : TfrmCon_PCXP(main,
                   {.objectName = QStringLiteral("frmCon_HCXP"),
                    .caption = QStringLiteral("Consulta - Proveedores - Historico de Cuentas por "
                                              "Pagar"),
                    .views = {View::Todos, View::PorProveedor},
                    .supplier = SupplierInput::Name,
                    .checkBox = true,
                    .datesAlways = true,
                    .project = QStringLiteral("rptPVD_HCXP"),
                    .resultName = QStringLiteral("PVD_HCXP")},
                   parent) {
    // Run here and not in the base's constructor, where a virtual call would not yet reach this
    // class's asOf().
    cmdFiltrarClick();
}

} // namespace tallora::payables

/*
 * Adapts the general query window to suppliers: the settings of the derived query pass through,
 * while the party and company datasets come from the program's data.
 */
#include "payables/queries/PayablesQuery.h"

#include "payables/DAT_CPP.h"

namespace tallora::payables {

// The supplier-named members copy the base's widget pointers once, after QueryWindow is
// constructed, so both names reach the same widgets. The datasets are passed as raw pointers.
PayablesQuery::PayablesQuery(PayablesContext main, Settings s, QWidget* parent)
    : QueryWindow(main.context(),
                  {.objectName = s.objectName,
                   .caption = s.caption,
                   .views = s.views,
                   .input = s.supplier,
                   .party = {QStringLiteral("Proveedor"), main.data().DAT_PVD.get(),
                             QStringLiteral("ID_PVD"), QStringLiteral("NOM_PVD")},
                   .checkBox = s.checkBox,
                   .datesAlways = s.datesAlways,
                   .textLabel = {},
                   .project = s.project,
                   .resultName = s.resultName,
                   .company = main.data().DAT_CMP.get()},
                  parent),
      lblProveedor(lblParte), speProveedor(speParte), chkProveedor(chkParte),
      cbxProveedor(cbxParte), main_(main) {}

} // namespace tallora::payables

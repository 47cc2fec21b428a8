/*
 * Adds a choice of order to the shared invoice history query. The base supplies the filter and its
 * values; the window appends the ORDER BY and opens the result, once on construction and again on
 * each filter click.
 */
#include "payables/CPP_CFDC.h"

#include "payables/DAT_CPP.h"

namespace tallora::payables {

using namespace tallora;

TfrmCon_FDC::TfrmCon_FDC(PayablesContext main, QWidget* parent)
    : InvoiceHistoryQuery(
          main,
          {.objectName = QStringLiteral("frmCon_FDC"),
           .caption = QStringLiteral("Consulta - Facturas"),
           .views = {View::Todos, View::PorProveedor, View::PorDia, View::DesdeHasta},
           .supplier = SupplierInput::Number,
           .project = QStringLiteral("rptFDC2"),
           .resultName = QStringLiteral("DAT_FDC2")},
          parent) {
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por Codigo"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Proveedor"), QStringLiteral("Por Num. Factura"),
                            QStringLiteral("Por Numero de C.F.")});
    // Places 0 and 1 put the label and the box ahead of the buttons the base has made.
    buttons->insertWidget(0, new QLabel(QStringLiteral("Organizar:")));
    buttons->insertWidget(1, cbxOrganizar);
    // Comes last because the filter reads cbxOrganizar.
    cmdFiltrarClick();
}

void TfrmCon_FDC::cmdFiltrarClick() {
    // Same order as the box's items: "Por Proveedor" is index 2 and sorts by supplier key, not
    // name. The invoice key at the end settles ties.
    static const QStringList Orders{QStringLiteral("DAT_FDC.ID_FDC"),
                                    QStringLiteral("DAT_FDC.FCH_FDC, DAT_FDC.ID_FDC"),
                                    QStringLiteral("DAT_FDC.COD_PVD, DAT_FDC.ID_FDC"),
                                    QStringLiteral("DAT_FDC.NFAC_FDC, DAT_FDC.ID_FDC"),
                                    QStringLiteral("DAT_FDC.NCF_FDC, DAT_FDC.ID_FDC")};
    const Consolidation c = consolidation();
    QString from;
    QVariantList params;
    // invoicesSql() fills params to match its ? places; the order adds none. With nothing selected
    // the index is -1 and the first order is used.
    const QString sql = invoicesSql(c, from, params) + QStringLiteral(" ORDER BY ") +
                        Orders.value(cbxOrganizar->currentIndex(), Orders.first());
    openResult(sql, params, columns(false));
}

} // namespace tallora::payables

/*
 * Lists invoices by supplier name and keeps a second dataset with the suppliers of those same
 * invoices. Each filter run refills both from the same conditions, and reportData() hands the
 * second one to the report.
 */
#include "payables/CPP_CFDC2.h"

#include "payables/DAT_CPP.h"

namespace tallora::payables {

using namespace tallora;

TfrmCon_FDC2::TfrmCon_FDC2(PayablesContext main, QWidget* parent)
    : InvoiceHistoryQuery(
          main,
          {.objectName = QStringLiteral("frmCon_FDC2"),
           .caption = QStringLiteral("Consulta - Facturas - Facturacion (Por Proveedores)"),
           .views = {View::Todos, View::PorDia, View::DesdeHasta},
           .supplier = SupplierInput::Checked,
           .project = QStringLiteral("rptFDC3"),
           .resultName = QStringLiteral("DAT_FDC3")},
          parent),
      DAT_PVD3_(std::make_unique<data::Dataset>(main.connection())) {
    // The base and DAT_PVD3_ are both ready by now, and the filter needs both.
    cmdFiltrarClick();
}

TfrmCon_FDC2::~TfrmCon_FDC2() = default;

void TfrmCon_FDC2::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QString from;
    QVariantList params;
    const QString sql =
        invoicesSql(c, from, params) + QStringLiteral(" ORDER BY DAT_PVD.NOM_PVD, DAT_FDC.ID_FDC");
    openResult(sql, params, columns(true));
    // The suppliers of those invoices, for the report's groups: the FROM
    // part's values are the last ones of the statement.
    const qsizetype fromValues = params.size() - from.count(QLatin1Char('?'));
    DAT_PVD3_->close();
    // IN gives each supplier once, however many invoices it has.
    DAT_PVD3_->openQuery(QStringLiteral("SELECT DAT_PVD.* FROM DAT_PVD WHERE DAT_PVD.ID_PVD IN "
                                        "(SELECT DAT_FDC.COD_PVD") +
                             from + QStringLiteral(") ORDER BY DAT_PVD.NOM_PVD"),
                         {.params = params.mid(fromValues)});
}

// The dataset stays owned by this window; the caller gets a plain pointer.
QList<QPair<QString, data::Dataset*>> TfrmCon_FDC2::reportData() const {
    return {{QStringLiteral("DAT_PVD3"), DAT_PVD3_.get()}};
}

} // namespace tallora::payables

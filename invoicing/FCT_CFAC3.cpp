/*
 * Lists the invoices that count as sales together with the customers they belong to, so that a
 * report can set each invoice under its customer. One filter run builds a single SQL text with its
 * bound values and uses it twice: for the invoice rows, and as a subquery that picks the
 * customers. Both results thus come from the same conditions and must be refreshed together.
 */
#include "invoicing/FCT_CFAC3.h"

namespace tallora::invoicing {

using namespace tallora;

TfrmCon_FAC3::TfrmCon_FAC3(InvoicingContext main, QWidget* parent)
    : InvoiceQuery(main,
                   {.objectName = QStringLiteral("frmCon_FAC3"),
                    .caption = QStringLiteral("Consulta - Facturas - Facturacion (Por Clientes)"),
                    .views = {View::Todos, View::PorDia, View::DesdeHasta},
                    .input = PartyInput::Checked,
                    .project = QStringLiteral("rptFAC4"),
                    .resultName = QStringLiteral("DAT_FAC4")},
                   parent),
      DAT_CLT3_(std::make_unique<data::Dataset>(main.connection())) {
    // Needs DAT_CLT3_ to exist already, since the filter fills it; called from a constructor, it
    // is this class's version that runs.
    cmdFiltrarClick();
}

TfrmCon_FAC3::~TfrmCon_FAC3() = default;

void TfrmCon_FAC3::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList params;
    // Annulled invoices are no sales; the billed party must exist.
    const QString sql =
        InvoiceRowsSql(c.comparison()) +
        QStringLiteral(" AND DAT_FAC.EST_FAC <> 'AN' AND DAT_CLT.ID_CLT IS NOT "
                       "NULL") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), params);
    // The ordering is added here and not to `sql`, which is reused below as a subquery. COD_CLT
    // after the name keeps namesakes apart: with customers 7 and 9 both called Perez, the invoices
    // of 7 all precede those of 9.
    openResult(sql + QStringLiteral(" ORDER BY DAT_CLT.NOM_CLT, DAT_FAC.COD_CLT, DAT_FAC.ID_FAC"),
               params,
               {{"ID_FAC", "Codigo", 60},
                {"CLT_FAC", "Cliente", 220},
                {"DCL_CLT", "RNC o Cedula", 100},
                {"FCH_FAC", "Fecha", 80},
                {"FCHV_FAC", "Fecha Venc.", 80},
                {"NCCL_FAC", "Numero de C.F.", 120},
                {"SBL_MND", "Moneda", 50},
                MoneyColumn("STOT2_FAC", "Sub-Total"),
                MoneyColumn("DES2_FAC", "Descuento"),
                {"IMP_FAC", "ITBIS %", 60},
                MoneyColumn("IMP2_FAC", "ITBIS"),
                MoneyColumn("TOT_FAC", "Total"),
                {"EST_FAC", "Estado", 50}});
    // The placeholders inside `sql` come along with it, so the same `params` must be bound again.
    // IN yields a customer once however many invoices match, and name then id follows the order of
    // the invoices.
    DAT_CLT3_->close();
    DAT_CLT3_->openQuery(QStringLiteral("SELECT DAT_CLT.* FROM DAT_CLT WHERE DAT_CLT.ID_CLT IN "
                                        "(SELECT F.COD_CLT FROM (") +
                             sql +
                             QStringLiteral(") AS F) ORDER BY DAT_CLT.NOM_CLT, DAT_CLT.ID_CLT"),
                         {.params = params});
}

QList<QPair<QString, data::Dataset*>> TfrmCon_FAC3::reportData() const {
    return {{QStringLiteral("DAT_CLT3"), DAT_CLT3_.get()}};
}

} // namespace tallora::invoicing

/*
 * Lists supplier returns as credit notes, filtered by the shared views and sorted as chosen, and
 * opens the selected one for maintenance. The filter builds one statement and its values and
 * leaves the rest to openResult(); opening reads the key from that result's current row.
 */
#include "payables/CPP_CNDC.h"

#include "payables/CPP_MEN.h"

namespace tallora::payables {

using namespace tallora;

TfrmCon_NDC::TfrmCon_NDC(TfrmMen_CPP& main, QWidget* parent)
    : PayablesQuery(main,
                    {.objectName = QStringLiteral("frmCon_NDC"),
                     .caption = QStringLiteral("Consulta - Nota de Credito"),
                     .views = {View::Todos, View::PorProveedor, View::PorDia, View::DesdeHasta},
                     .supplier = SupplierInput::Number,
                     .project = QStringLiteral("rptNTC_P"),
                     .resultName = QStringLiteral("DAT_CNDC")},
                    parent),
      main_(main) {
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por Codigo"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Proveedor"), QStringLiteral("Por Numero de C.F.")});
    cmdAbrir = new QPushButton(QStringLiteral("&Abrir Mantenimiento"));
    cmdAbrir->setObjectName(QStringLiteral("cmdAbrir"));
    buttons->insertWidget(0, new QLabel(QStringLiteral("Organizar:")));
    buttons->insertWidget(1, cbxOrganizar);
    buttons->addWidget(cmdAbrir);
    // The lambda drops the widget cmdAbrirClick() returns. A double click on the list takes the
    // same path, so the right is checked there too.
    connect(cmdAbrir, &QPushButton::clicked, this, [this] { cmdAbrirClick(); });
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdAbrirClick(); });
    // Comes last because the filter reads cbxOrganizar.
    cmdFiltrarClick();
}

void TfrmCon_NDC::cmdFiltrarClick() {
    // Same order as the box's items: "Por Fecha" is index 1 and gives "dvp.fch_dvp, dvp.id_dvp".
    // The key at the end gives rows of the same day a fixed order.
    static const QStringList Orders{
        QStringLiteral("dvp.id_dvp"), QStringLiteral("dvp.fch_dvp, dvp.id_dvp"),
        QStringLiteral("dvp.cod_pvd, dvp.id_dvp"), QStringLiteral("dvp.ncf_dvp, dvp.id_dvp")};
    const Consolidation c = consolidation();
    QVariantList params;
    // The inner join leaves out returns without a matching supplier. condition() is given no
    // params, so the values come from viewPredicate() alone, whose text follows directly and has
    // to bring its own "and".
    const QString sql =
        QStringLiteral("select dvp.id_dvp, dvp.fch_dvp, dvp.cod_fdc, pvd.nom_pvd, dvp.nfac_dvp, "
                       "dvp.ncf_dvp, dvp.ncf2_dvp, dvp.imp_dvp, dvp.tot_dvp from dat_dvp as dvp "
                       "inner join dat_pvd as pvd on pvd.id_pvd = dvp.cod_pvd where ") +
        c.condition(QStringLiteral("dvp.idc_doc")) +
        viewPredicate(QStringLiteral("dvp.fch_dvp"), QStringLiteral("dvp.cod_pvd"), params) +
        QStringLiteral(" order by ") + Orders.value(cbxOrganizar->currentIndex(), Orders.first());
    openResult(sql, params,
               {{"fch_dvp", "Fecha", 80},
                {"id_dvp", "Numero", 60},
                {"nfac_dvp", "No. Factura", 80},
                {"cod_fdc", "No. Registro", 80},
                {"nom_pvd", "Proveedor", 220},
                {"ncf_dvp", "No. de Comprobante Fiscal", 150},
                {"ncf2_dvp", "NCF Modificado", 150},
                MoneyColumn("imp_dvp", "ITBIS"),
                MoneyColumn("tot_dvp", "Total")});
}

QWidget* TfrmCon_NDC::cmdAbrirClick() {
    // Editing a return is maintenance: the query right alone does not open it.
    if (!main_.hasRight(QStringLiteral("CPMT_EST")) || result().isEmpty())
        return nullptr;
    return main_.editReturn(result().field("id_dvp").asInt());
}

} // namespace tallora::payables

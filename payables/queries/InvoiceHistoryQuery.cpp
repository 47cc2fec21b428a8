/*
 * Builds the SQL, the payment-type filter and the grid columns of the invoice history. The
 * constructor loads the payment types and places the check box with its combo; invoicesSql reads
 * that choice when it composes the statement, and columns names fields the statement returns, so
 * an alias renamed in one must be renamed in the other.
 */
#include "payables/queries/InvoiceHistoryQuery.h"

#include "payables/DAT_CPP.h"
#include "services/debts/SupplierDebt.h"

namespace tallora::payables {

using namespace tallora;

InvoiceHistoryQuery::InvoiceHistoryQuery(PayablesContext main, Settings settings, QWidget* parent)
    : PayablesQuery(main, std::move(settings), parent),
      DAT_TPG_(std::make_unique<data::Dataset>(main.connection())) {
    // Opened first, since the filter row and the combo below are both built on this dataset.
    DAT_TPG_->openQuery(QStringLiteral("SELECT DAT_TPG.* FROM DAT_TPG ORDER BY DAT_TPG.ID_TPG"));
    tipoPago_ = std::make_unique<FilterRow>(main.connection(), *DAT_TPG_, QStringLiteral("ID_TPG"),
                                            QStringLiteral("DSC_TPG"), QStringLiteral("DSC_TPG"));
    chkTipoPago = new QCheckBox(QStringLiteral("Tipo de Pago:"));
    chkTipoPago->setObjectName(QStringLiteral("chkTipoPago"));
    cbxTipoPago = FilterCombo(*tipoPago_, *DAT_TPG_, QStringLiteral("ID_TPG"),
                              QStringLiteral("DSC_TPG"), "cbxTipoPago");
    // Positions 1 and 2 leave the first item of buttons in front and keep the combo right after
    // its check box.
    buttons->insertWidget(1, chkTipoPago);
    buttons->insertWidget(2, cbxTipoPago);
}

InvoiceHistoryQuery::~InvoiceHistoryQuery() = default;

QString InvoiceHistoryQuery::invoicesSql(const Consolidation& c, QString& from,
                                         QVariantList& params) const {
    // The balance expression stands in the SELECT list, ahead of FROM, so its parameters must come
    // first: placeholders are bound by position.
    const DebtStatement balance = PayableBalance();
    params = balance.params;
    // Returns are summed per invoice before the join, so two returns of 100 and 50 give one row
    // with 150 instead of repeating the invoice. The LEFT JOINs keep invoices that have no return,
    // payable or terms; one without its supplier's row drops out.
    from = QStringLiteral(
               " FROM DAT_FDC LEFT JOIN (SELECT DAT_DVP.COD_FDC, SUM(DAT_DVP.TOT_DVP) AS TTOT_DVP "
               "FROM DAT_DVP GROUP BY DAT_DVP.COD_FDC) AS DVP_DAT ON DVP_DAT.COD_FDC = "
               "DAT_FDC.ID_FDC LEFT JOIN FDC_CXP ON FDC_CXP.COD_FDC = DAT_FDC.ID_FDC "
               "INNER JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_FDC.COD_PVD "
               "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_FDC.COD_CND WHERE ") +
           c.condition(QStringLiteral("DAT_FDC.IDC_DOC"));
    QVariantList whereParams;
    if (chkTipoPago->isChecked()) {
        from += QStringLiteral(" AND DAT_FDC.COD_TPG = ?");
        whereParams << tipoPago_->key();
    }
    // Comes after the payment type in both text and values; swapping only one of them would bind
    // values to the wrong placeholders.
    from += viewPredicate(QStringLiteral("DAT_FDC.FCH_FDC"), QStringLiteral("DAT_FDC.COD_PVD"),
                          whereParams);
    params += whereParams;
    return QStringLiteral("SELECT DAT_FDC.*, DAT_PVD.NOM_PVD AS PVD_FDC, DAT_PVD.DCL_PVD, "
                          "DAT_CND.DSC_CND AS CND_FDC, COALESCE(DVP_DAT.TTOT_DVP, 0) AS TOT_DEV, "
                          "CASE WHEN FDC_CXP.ID_CXP IS NULL THEN 0 ELSE ") +
           balance.sql + QStringLiteral(" END AS BAL_FDC") + from;
}

QList<data::GridColumn> InvoiceHistoryQuery::columns(bool withRnc) {
    QList<data::GridColumn> c{{"ID_FDC", "Codigo", 60},
                              {"NFAC_FDC", "Num. Factura", 80},
                              {"FCH_FDC", "Fecha", 80},
                              {"PVD_FDC", "Proveedor", 200}};
    // Added here so that the column falls directly after the supplier's name.
    if (withRnc)
        c.append({"DCL_PVD", "RNC o Cedula", 100});
    c += QList<data::GridColumn>{{"CND_FDC", "Condiciones", 90},
                                 {"NCF_FDC", "NCF", 150},
                                 MoneyColumn("STOT_FDC", "Sub-Total"),
                                 MoneyColumn("IMP_FDC", "ITBIS"),
                                 MoneyColumn("IMP2_FDC", "ITBIS Retenido"),
                                 MoneyColumn("TOT_FDC", "Total"),
                                 MoneyColumn("TOT_DEV", "Devoluciones"),
                                 MoneyColumn("BAL_FDC", "Balance"),
                                 {"NOT_FDC", "Notas", 200},
                                 {"EST_FDC", "Estado", 50}};
    return c;
}

} // namespace tallora::payables

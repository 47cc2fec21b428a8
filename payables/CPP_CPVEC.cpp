/*
 * Lists the open credit invoices with their balances split by age, then derives two more datasets
 * from the same selection. cmdFiltrarClick builds one filtered statement and uses its SQL three
 * times: for the rows of the main grid, for the sums per currency in grdTotales, and for the
 * supplier codes behind DAT_PVD2. Rows, totals and suppliers thus rest on the same conditions.
 */
#include "payables/CPP_CPVEC.h"

#include "payables/DAT_CPP.h"
#include "services/debts/SupplierDebt.h"

#include <QVBoxLayout>

namespace tallora::payables {

using namespace tallora;

namespace {

QList<data::GridColumn> TotalColumns() {
    return {{"MND_FDC", "Moneda", 80},         MoneyColumn("TOT_FDC", "Tot. Factura"),
            MoneyColumn("BAL_FDC", "Balance"), MoneyColumn("CND_FDC2", "01-15"),
            MoneyColumn("CND_FDC3", "16-30"),  MoneyColumn("CND_FDC4", "31-60"),
            MoneyColumn("CND_FDC5", "61->")};
}

} // namespace

TfrmCon_PVEC::TfrmCon_PVEC(PayablesContext main, QWidget* parent)
    : PayablesQuery(main,
                    {.objectName = QStringLiteral("frmCon_PVEC"),
                     .caption = QStringLiteral("Consulta - Proveedores - Estado Cuenta"),
                     .views = {View::Todos, View::PorDia, View::DesdeHasta},
                     .supplier = SupplierInput::Checked,
                     .project = QStringLiteral("rptPVD_ECT"),
                     .resultName = QStringLiteral("PVD_ECT")},
                    parent),
      DAT_PVD2_(std::make_unique<data::Dataset>(main.connection())),
      ECT_MND_(std::make_unique<data::Dataset>(main.connection())) {
    grdTotales = new ui::Grid;
    grdTotales->setObjectName(QStringLiteral("grdTotales"));
    grdTotales->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTotales->setMaximumHeight(90);
    // The cast holds only while the body's layout is a QVBoxLayout; the totals go below what is
    // already in it.
    static_cast<QVBoxLayout*>(body()->layout())->addWidget(grdTotales);
    // Comes last because the filter fills grdTotales and both extra datasets, which must exist by
    // then.
    cmdFiltrarClick();
}

TfrmCon_PVEC::~TfrmCon_PVEC() = default;

void TfrmCon_PVEC::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList where;
    // Tested inside the statement CreditInvoices builds, so it names DAT_FDC and DAT_PVD and not
    // the outer alias ECT. An invoice whose supplier row is missing is left out.
    const QString predicate =
        QStringLiteral("DAT_FDC.EST_FDC = 'PC' AND DAT_PVD.ID_PVD IS NOT "
                       "NULL") +
        viewPredicate(QStringLiteral("DAT_FDC.FCH_FDC"), QStringLiteral("DAT_FDC.COD_PVD"), where);
    const DebtStatement open = CreditInvoices(c.comparison(), predicate, where);

    // Ages from the invoice date; an invoice dated after today is in no bucket.
    const QDate t = QDate::currentDate();
    // Bound in the order of the CASE lines below. With today 30 June the buckets are 15 to 30
    // June, 31 May to 14 June, 1 to 30 May, and 30 April or earlier. The bounds meet without
    // overlapping, so a balance lands in one bucket at most; an invoice of today counts in 01-15.
    const QVariantList buckets{
        t.addDays(-15), t, t.addDays(-30), t.addDays(-16), t.addDays(-60), t.addDays(-31),
        t.addDays(-61)};
    const QString rows =
        QStringLiteral(
            "SELECT ECT.ID_FDC, ECT.NFAC_FDC, ECT.COD_PVD, ECT.NOM_PVD AS PVD_FDC, ECT.FCH_FDC, "
            "ECT.COD_MND, DAT_MND.DSC_MND AS MND_FDC, ECT.TOT_FDC, ECT.BAL_FDC, "
            "CASE WHEN ECT.FCH_FDC BETWEEN ? AND ? THEN ECT.BAL_FDC ELSE 0 END AS CND_FDC2, "
            "CASE WHEN ECT.FCH_FDC BETWEEN ? AND ? THEN ECT.BAL_FDC ELSE 0 END AS CND_FDC3, "
            "CASE WHEN ECT.FCH_FDC BETWEEN ? AND ? THEN ECT.BAL_FDC ELSE 0 END AS CND_FDC4, "
            "CASE WHEN ECT.FCH_FDC <= ? THEN ECT.BAL_FDC ELSE 0 END AS CND_FDC5 FROM ") +
        open.sql + QStringLiteral(" AS ECT LEFT JOIN DAT_MND ON DAT_MND.ID_MND = ECT.COD_MND");
    // The age bounds come first because their placeholders stand in the select list, ahead of
    // those in the FROM subquery.
    const QVariantList params = buckets + open.params;
    openResult(rows + QStringLiteral(" ORDER BY ECT.COD_PVD, ECT.ID_FDC"), params,
               {{"ID_FDC", "Factura No.", 70},
                {"NFAC_FDC", "Num. Factura", 80},
                {"PVD_FDC", "Proveedor", 220},
                {"FCH_FDC", "Fecha", 80},
                {"MND_FDC", "Moneda", 60},
                MoneyColumn("TOT_FDC", "Tot. Factura"),
                MoneyColumn("BAL_FDC", "Balance"),
                MoneyColumn("CND_FDC2", "01-15"),
                MoneyColumn("CND_FDC3", "16-30"),
                MoneyColumn("CND_FDC4", "31-60"),
                MoneyColumn("CND_FDC5", "61->")});

    ECT_MND_->close();
    // Sums the same rows, without their ORDER BY, on the same parameters. Grouping by currency
    // keeps amounts of different currencies from being added together.
    ECT_MND_->openQuery(
        QStringLiteral("SELECT R.COD_MND, R.MND_FDC, SUM(R.TOT_FDC) AS TOT_FDC, SUM(R.BAL_FDC) AS "
                       "BAL_FDC, SUM(R.CND_FDC2) AS CND_FDC2, SUM(R.CND_FDC3) AS CND_FDC3, "
                       "SUM(R.CND_FDC4) AS CND_FDC4, SUM(R.CND_FDC5) AS CND_FDC5 FROM (") +
            rows + QStringLiteral(") AS R GROUP BY R.COD_MND, R.MND_FDC ORDER BY R.COD_MND"),
        {.params = params});
    grdTotales->setDataset(*ECT_MND_, TotalColumns());

    DAT_PVD2_->close();
    // Takes open.params and not params: this text has no age columns, so the bounds would have no
    // placeholders to fill.
    DAT_PVD2_->openQuery(QStringLiteral("SELECT DAT_PVD.* FROM DAT_PVD WHERE DAT_PVD.ID_PVD IN "
                                        "(SELECT ECT.COD_PVD FROM ") +
                             open.sql + QStringLiteral(" AS ECT) ORDER BY DAT_PVD.NOM_PVD"),
                         {.params = open.params});
}

QList<QPair<QString, data::Dataset*>> TfrmCon_PVEC::reportData() const {
    return {{QStringLiteral("DAT_PVD2"), DAT_PVD2_.get()},
            {QStringLiteral("ECT_MND"), ECT_MND_.get()}};
}

} // namespace tallora::payables

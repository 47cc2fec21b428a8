/*
 * Ages the open invoices by salesman: the statement from AgedInvoicesSql is wrapped to add the
 * salesman's name and a salesman-customer reference. Two more queries on the same open-invoice
 * subquery list the distinct pairs and the salesmen, and reportData hands both on with the totals.
 */
#include "receivables/CPC_CCTECV.h"

#include "receivables/CPC_CCTEC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;

namespace {

// The salesman-customer pair of an invoice row aliased `alias`.
QString ReferenceOf(const QString& alias) {
    // MySQL's FORMAT with 0 decimals groups thousands, so salesman 7 and customer 1234 give
    // "7-1,234". Both queries that select COD_REF build it here, so a pair has the same text in
    // each.
    return QStringLiteral("CONCAT(FORMAT(%1.COD_VND, 0), '-', FORMAT(%1.COD_CLT, 0))").arg(alias);
}

} // namespace

TfrmCon_CTECV::TfrmCon_CTECV(ReceivablesContext main, QWidget* parent)
    : ReceivablesQuery(main,
                       {.objectName = QStringLiteral("frmCon_CTECV"),
                        .caption = QStringLiteral("Consulta - Vendedores - Estado Cuenta (Por "
                                                  "Vendedores)"),
                        .views = {View::Todos, View::PorDia, View::DesdeHasta},
                        .input = PartyInput::Checked,
                        .party = PartyKind::Salesman,
                        .project = QStringLiteral("rptVCLT_ECT"),
                        .resultName = QStringLiteral("VCLT_ECT"),
                        .totals = true},
                       parent),
      DAT_CLT3_(std::make_unique<data::Dataset>(main.connection())),
      DAT_VND_(std::make_unique<data::Dataset>(main.connection())) {
    setMinimumSize(737, 349);
    // Runs last because it fills both datasets created in the initialisers above.
    cmdFiltrarClick();
}

TfrmCon_CTECV::~TfrmCon_CTECV() = default;

void TfrmCon_CTECV::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList where;
    // Only invoices of an existing salesman and customer.
    const QString predicate =
        QStringLiteral("DAT_CLT.ID_CLT IS NOT NULL AND DAT_FAC.COD_VND IN (SELECT ID_VND FROM "
                       "DAT_VND)") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_VND"), where);
    const DebtStatement open = OpenCustomerInvoices(c.comparison(), predicate, where);
    QVariantList params;
    const QString aged =
        AgedInvoicesSql(open.sql, QStringLiteral("ECT.FCH_FAC"), QStringLiteral("ECT.BAL_FAC"),
                        QDate::currentDate(), params);
    params += open.params;
    // The extra wrapper adds no placeholders, so params keeps its order: band days, then open's
    // values. The INNER JOIN agrees with the predicate, which already demands an existing
    // salesman.
    const QString rows = QStringLiteral("SELECT V.*, ") + ReferenceOf(QStringLiteral("V")) +
                         QStringLiteral(" AS COD_REF, DAT_VND.NOM_VND AS VND_FAC FROM (") + aged +
                         QStringLiteral(") AS V INNER JOIN DAT_VND ON DAT_VND.ID_VND = V.COD_VND");
    QList<data::GridColumn> columns = AgedInvoiceColumns();
    // Must come before the prepend, which shifts the columns: index 1 would then be ID_FAC.
    columns.removeAt(1); // the customer's number is in COD_REF
    columns.prepend({"VND_FAC", "Vendedor", 160});
    openAged(rows, QStringLiteral("COD_VND, ID_FAC"), params, columns);

    DAT_CLT3_->close();
    // Several open invoices of one salesman and customer give one row. The codes in the ORDER BY
    // keep two salesmen or customers of the same name apart.
    DAT_CLT3_->openQuery(
        QStringLiteral("SELECT DISTINCT ") + ReferenceOf(QStringLiteral("ECT")) +
            QStringLiteral(" AS COD_REF, ECT.COD_VND, ECT.COD_CLT, ECT.NOM_CLT AS CLT_FAC, "
                           "DAT_VND.NOM_VND FROM ") +
            open.sql +
            QStringLiteral(" AS ECT INNER JOIN DAT_VND ON DAT_VND.ID_VND = ECT.COD_VND ORDER BY "
                           "DAT_VND.NOM_VND, ECT.COD_VND, ECT.NOM_CLT, ECT.COD_CLT"),
        {.params = open.params});
    DAT_VND_->close();
    // Repeats the subquery with its own values, so a salesman is listed only with an open invoice
    // under the current filter.
    DAT_VND_->openQuery(QStringLiteral("SELECT DAT_VND.* FROM DAT_VND WHERE DAT_VND.ID_VND IN "
                                       "(SELECT ECT.COD_VND FROM ") +
                            open.sql + QStringLiteral(" AS ECT) ORDER BY DAT_VND.NOM_VND"),
                        {.params = open.params});
}

QList<QPair<QString, data::Dataset*>> TfrmCon_CTECV::reportData() const {
    return {{QStringLiteral("DAT_VND"), DAT_VND_.get()},
            {QStringLiteral("DAT_CLT3"), DAT_CLT3_.get()},
            {QStringLiteral("VCLT_MND"), &totals()}};
}

} // namespace tallora::receivables

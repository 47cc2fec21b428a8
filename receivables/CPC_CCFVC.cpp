/*
 * Lists one customer's open invoices whose due date has come, aged by that due date. A condition
 * is built first, OpenCustomerInvoices turns it into a statement, AgedInvoicesSql wraps that with
 * the age bands, and openAged receives the result.
 */
#include "receivables/CPC_CCFVC.h"

#include "receivables/CPC_CCTEC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;

TfrmCon_CFVC::TfrmCon_CFVC(ReceivablesContext main, QWidget* parent)
    : ReceivablesQuery(main,
                       {.objectName = QStringLiteral("frmCon_CFVC"),
                        .caption = QStringLiteral("Consulta - Clientes - Facturas Vencidas"),
                        .views = {View::Todos, View::PorDia, View::DesdeHasta},
                        .input = PartyInput::Always,
                        .project = QStringLiteral("rptCLT_FVC"),
                        .resultName = QStringLiteral("CLT_FVC"),
                        .totals = true},
                       parent) {
    setMinimumSize(737, 349);
    cmdFiltrarClick();
}

TfrmCon_CFVC::~TfrmCon_CFVC() = default;

void TfrmCon_CFVC::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    // Read once, so the overdue condition and the age bands use the same day even if midnight
    // passes in between.
    const QDate today = QDate::currentDate();
    // With no customer chosen the customer condition matches none.
    QVariantList where{today};
    // The due date's placeholder comes before those of viewPredicate, which is why today is
    // already the first value in where.
    const QString predicate =
        QStringLiteral("DAT_CLT.ID_CLT IS NOT NULL AND DAT_FAC.FCHV_FAC <= ?") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), where);
    const DebtStatement open = OpenCustomerInvoices(c.comparison(), predicate, where);
    QVariantList params;
    const QString rows = AgedInvoicesSql(open.sql, QStringLiteral("ECT.FCHV_FAC"),
                                         QStringLiteral("ECT.BAL_FAC"), today, params);
    // The bands stand in the select list ahead of the FROM that holds open.sql, so their days,
    // already in params, must come before open.params.
    params += open.params;
    openAged(rows, QStringLiteral("FCHV_FAC, ID_FAC"), params, AgedInvoiceColumns());
}

QList<QPair<QString, data::Dataset*>> TfrmCon_CFVC::reportData() const {
    return {{QStringLiteral("FVC_MND"), &totals()}};
}

} // namespace tallora::receivables

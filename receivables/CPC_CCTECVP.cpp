/*
 * Lists the invoices of one age band as they stood on a chosen day. The constructor adds the band
 * and date boxes to the frame's button row, then runs the filter once. Each filter nests one
 * statement in the next: the open invoices at that day, their ageing, the rows of the chosen band.
 * The grid's rows and the customers in DAT_CLT4_ come from that same text and the same parameters,
 * so the report's two levels agree.
 */
#include "receivables/CPC_CCTECVP.h"

#include "receivables/CPC_CCTEC.h"
#include "report/ReportEngine.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;

TfrmCon_CTECVP::TfrmCon_CTECVP(ReceivablesContext main, QWidget* parent)
    : ReceivablesQuery(main,
                       {.objectName = QStringLiteral("frmCon_CTECVP"),
                        .caption = QStringLiteral("Consulta - Clientes - Facturas Vencidas (Por "
                                                  "Periodo)"),
                        .views = {View::Todos, View::PorDia, View::DesdeHasta},
                        .input = PartyInput::Checked,
                        .project = QStringLiteral("rptCLT_ECTVP"),
                        .resultName = QStringLiteral("CLT_ECTVP"),
                        .totals = true},
                       parent),
      DAT_CLT4_(std::make_unique<data::Dataset>(main.connection())) {
    cbxPeriodo = new QComboBox;
    cbxPeriodo->setObjectName(QStringLiteral("cbxPeriodo"));
    // The order of these items matters: cmdFiltrarClick() turns the item's index into the number
    // of a CND_FAC column.
    cbxPeriodo->addItems({"01-15", "16-30", "31-60", "61->"});
    dtpFecha = new ui::DateEdit;
    dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    dtpFecha->setValue(QDate::currentDate());
    buttons->insertWidget(1, new QLabel(QStringLiteral("Periodo:")));
    buttons->insertWidget(2, cbxPeriodo);
    buttons->insertWidget(3, new QLabel(QStringLiteral("Al:")));
    buttons->insertWidget(4, dtpFecha);
    // Runs last because the filter reads both cbxPeriodo and dtpFecha.
    cmdFiltrarClick();
}

TfrmCon_CTECVP::~TfrmCon_CTECVP() = default;

void TfrmCon_CTECVP::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    const QDate at = dtpFecha->value();
    // Kept as a field at filter time, so the report names the band and day of the loaded rows even
    // if the boxes are changed afterwards.
    RPeriodo = QStringLiteral("-Al %1/%2/%3 de ").arg(at.day()).arg(at.month()).arg(at.year()) +
               cbxPeriodo->currentText();
    QVariantList where;
    const QString predicate =
        QStringLiteral("DAT_CLT.ID_CLT IS NOT NULL") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), where);
    // The balance as it stood at the end of "Al:".
    const DebtStatement open = OpenCustomerInvoices(c.comparison(), predicate, where, at);
    QVariantList params;
    const QString aged =
        AgedInvoicesSql(open.sql, QStringLiteral("ECT.FCH_FAC"), QStringLiteral("1"), at, params);
    // Parameters bind by position: those of the ageing columns come before those of the invoice
    // statement nested inside it.
    params += open.params;
    // The bands are CND_FAC2 to CND_FAC5: "16-30" has index 1, so the condition reads P.CND_FAC3 =
    // 1.
    const QString rows =
        QStringLiteral("SELECT P.* FROM (") + aged +
        QStringLiteral(") AS P WHERE P.CND_FAC%1 = 1").arg(cbxPeriodo->currentIndex() + 2);
    QList<data::GridColumn> columns = AgedInvoiceColumns().mid(0, 8);
    openAged(rows, QStringLiteral("COD_CLT, ID_FAC"), params, columns, {});

    DAT_CLT4_->close();
    // Only customers with an invoice in the band are loaded; IN gives each customer record once,
    // however many invoices it has.
    DAT_CLT4_->openQuery(QStringLiteral("SELECT DAT_CLT.* FROM DAT_CLT WHERE DAT_CLT.ID_CLT IN "
                                        "(SELECT R.COD_CLT FROM (") +
                             rows + QStringLiteral(") AS R) ORDER BY DAT_CLT.NOM_CLT"),
                         {.params = params});
}

QList<QPair<QString, data::Dataset*>> TfrmCon_CTECVP::reportData() const {
    return {{QStringLiteral("DAT_CLT4"), DAT_CLT4_.get()},
            {QStringLiteral("ECTVP_MND"), &totals()}};
}

void TfrmCon_CTECVP::reportParameters(report::ReportEngine& report) const {
    report.setParameter(QStringLiteral("RPeriodo"), RPeriodo);
}

} // namespace tallora::receivables

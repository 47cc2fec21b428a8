/*
 * Builds the aged statement of open invoices and supplies the columns and SQL that the overdue and
 * salesman windows reuse. The window runs two queries on the same open-invoice subquery: the aged
 * rows, and the customers those invoices belong to, which go to the report.
 */
#include "receivables/CPC_CCTEC.h"

#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;

// TfrmCon_CTECV removes the column at index 1, COD_CLT, by position, so moving it here changes
// that window too.
QList<data::GridColumn> AgedInvoiceColumns() {
    return {{"ID_FAC", "Factura No.", 70},
            {"COD_CLT", "ID. Cliente", 70},
            {"CLT_FAC", "Cliente", 200},
            {"FCH_FAC", "Fecha", 80},
            {"FCHV_FAC", "Fecha Venc.", 80},
            {"MND_FAC", "Moneda", 60},
            MoneyColumn("TOT_FAC", "Tot. Factura"),
            MoneyColumn("BAL_FAC", "Balance"),
            MoneyColumn("CND_FAC2", "01-15"),
            MoneyColumn("CND_FAC3", "16-30"),
            MoneyColumn("CND_FAC4", "31-60"),
            MoneyColumn("CND_FAC5", "61->")};
}

// The text of `open` must be able to stand after FROM with an alias. Only the band days are put in
// params here; the caller must append open's own values afterwards, because the bands precede the
// FROM. AgeBandsSql's text has to bring its own leading comma.
QString AgedInvoicesSql(const QString& open, const QString& dateColumn, const QString& value,
                        const QDate& day, QVariantList& params) {
    return QStringLiteral("SELECT ECT.ID_FAC, ECT.COD_CLT, ECT.NOM_CLT AS CLT_FAC, ECT.COD_VND, "
                          "ECT.FCH_FAC, ECT.FCHV_FAC, ECT.COD_MND, DAT_MND.DSC_MND AS MND_FAC, "
                          "ECT.TOT_FAC, ECT.BAL_FAC") +
           AgeBandsSql(dateColumn, value, day, params) + QStringLiteral(" FROM ") + open +
           QStringLiteral(" AS ECT LEFT JOIN DAT_MND ON DAT_MND.ID_MND = ECT.COD_MND");
}

TfrmCon_CTEC::TfrmCon_CTEC(ReceivablesContext main, QWidget* parent)
    : ReceivablesQuery(main,
                       {.objectName = QStringLiteral("frmCon_CTEC"),
                        .caption = QStringLiteral("Consulta - Clientes - Estado Cuenta"),
                        .views = {View::Todos, View::PorDia, View::DesdeHasta},
                        .input = PartyInput::Checked,
                        .project = QStringLiteral("rptCLT_ECT"),
                        .resultName = QStringLiteral("CLT_ECT"),
                        .totals = true},
                       parent),
      DAT_CLT2_(std::make_unique<data::Dataset>(main.connection())) {
    cmdFiltrarClick();
}

TfrmCon_CTEC::~TfrmCon_CTEC() = default;

void TfrmCon_CTEC::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList where;
    const QString predicate =
        QStringLiteral("DAT_CLT.ID_CLT IS NOT NULL") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), where);
    const DebtStatement open = OpenCustomerInvoices(c.comparison(), predicate, where);
    QVariantList params;
    // Ages count from the invoice date: an invoice dated 20 days ago falls under 16-30, whatever
    // its due date.
    const QString rows =
        AgedInvoicesSql(open.sql, QStringLiteral("ECT.FCH_FAC"), QStringLiteral("ECT.BAL_FAC"),
                        QDate::currentDate(), params);
    params += open.params;
    openAged(rows, QStringLiteral("COD_CLT, ID_FAC"), params, AgedInvoiceColumns());

    DAT_CLT2_->close();
    // Takes only open.params, since this statement has no bands and so no day placeholders. The IN
    // list gives a customer one row however many open invoices they have.
    DAT_CLT2_->openQuery(QStringLiteral("SELECT DAT_CLT.* FROM DAT_CLT WHERE DAT_CLT.ID_CLT IN "
                                        "(SELECT ECT.COD_CLT FROM ") +
                             open.sql + QStringLiteral(" AS ECT) ORDER BY DAT_CLT.NOM_CLT"),
                         {.params = open.params});
}

QList<QPair<QString, data::Dataset*>> TfrmCon_CTEC::reportData() const {
    return {{QStringLiteral("DAT_CLT2"), DAT_CLT2_.get()}, {QStringLiteral("ECT_MND"), &totals()}};
}

} // namespace tallora::receivables

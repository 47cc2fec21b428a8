/*
 * Shows loans in state PP with what was paid and what remains. One filter click fills three
 * datasets from the same condition and parameters: the loans, their banks, and totals per bank and
 * currency. The grid shows the loans, while the report receives all three together with the book
 * mark kept from that click, so its parts agree with each other.
 */
#include "bank/BAN_CBCXP.h"

#include "bank/BAN_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"
#include "services/books/Consolidation.h"

#include <QHBoxLayout>

namespace tallora::bank {

using namespace tallora;

TfrmCon_BCXP::TfrmCon_BCXP(TfrmMen_Ban& main, QWidget* parent)
    : BankQuery(main,
                {QStringLiteral("frmCon_BCXP"),
                 QStringLiteral("Consulta - Prestamos - Estado Cuenta"),
                 {760, 420}},
                parent),
      loans_(main.reportData(QStringLiteral("CXP_PBC"))),
      banks_(main.reportData(QStringLiteral("DAT_BAN2"))),
      totals_(main.reportData(QStringLiteral("TOT_CXP_PBC"))),
      bankList_(std::make_unique<data::Dataset>(main.connection())) {
    fills({&loans_, &banks_, &totals_});
    bankList_->openQuery(QStringLiteral("SELECT ID_BAN, NOM_BAN FROM DAT_BAN ORDER BY NOM_BAN"));
    // FilterRow keeps the chosen bank's key in a dataset of its own, to which the combo is bound
    // below; it therefore has to exist before bind is called.
    banco_ = std::make_unique<FilterRow>(main.connection(), *bankList_, QStringLiteral("ID_BAN"),
                                         QStringLiteral("NOM_BAN"), QStringLiteral("NOM_BAN"));
    chkBanco = new QCheckBox(QStringLiteral("Banco"));
    chkBanco->setObjectName(QStringLiteral("chkBanco"));
    cbxBanco = new ui::LookupCombo;
    cbxBanco->setObjectName(QStringLiteral("cbxBanco"));
    cbxBanco->setList(*bankList_, QStringLiteral("ID_BAN"), QStringLiteral("NOM_BAN"));
    cbxBanco->bind(banco_->dataset(), QStringLiteral("COD_PMT"));
    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    // The order of the items must match the View enum, whose values are compared with
    // currentIndex.
    cbxVer->addItems(
        {QStringLiteral("Todos"), QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    // The date boxes must be made before dateBoxes() hands them to the criteria row.
    addDateBoxes(true);
    setCriteria(criteriaRow(
        QList<QWidget*>{chkBanco, cbxBanco, new QLabel(QStringLiteral("Ver:")), cbxVer} +
        dateBoxes()));

    // Setting the index from code does not emit activated, hence the direct call to cbxVerChange
    // below.
    connect(cbxVer, &QComboBox::activated, this, &TfrmCon_BCXP::cbxVerChange);

    cbxVer->setCurrentIndex(Todos);
    cbxVerChange();
    showRows(loans_, {{"ID_PBC", "ID#", 50},
                      {"FCH_PBC", "Fecha", 80, data::DisplayFormat::Date},
                      {"BAN_PBC", "Banco", 150},
                      {"NUM_PBC", "Numero", 80},
                      {"TIP_PBC", "Tipo", 90},
                      {"MNT_PBC", "Monto", 110, data::DisplayFormat::Money},
                      {"MNT_ABN", "Pagos", 110, data::DisplayFormat::Money},
                      {"BAL_PBC", "Balance", 110, data::DisplayFormat::Money}});
}

// banco_ was built on bankList_ and is declared after it, so it is destroyed first. Dataset is a
// complete type here, as deleting bankList_ requires.
TfrmCon_BCXP::~TfrmCon_BCXP() = default;

void TfrmCon_BCXP::cbxVerChange() {
    const int view = cbxVer->currentIndex();
    showDateBoxes(view == PorDia, view == DesdeHasta);
}

// The book is settled first, since its condition is part of the WHERE text shared by all three
// queries. Placeholders and params must grow in the same order: the bank's key, then the dates.
void TfrmCon_BCXP::cmdFiltrarClick() {
    const Consolidation book = Consolidation::asked(main_.bookNumber(), this);
    // Kept for report(), so that the printed mark is that of the rows listed.
    PDContabilidad = book.mark();
    QString where = QStringLiteral(" WHERE DAT_PBC.EST_PBC = 'PP' AND ") +
                    book.condition(QStringLiteral("DAT_PBC.IDC_DOC"));
    QVariantList params;
    if (chkBanco->isChecked()) {
        // No bank chosen lists nothing, not the loans without a bank.
        where += QStringLiteral(" AND DAT_PBC.COD_BAN = ? AND DAT_PBC.COD_BAN > 0");
        params << banco_->key();
    }
    if (cbxVer->currentIndex() != Todos)
        where += QStringLiteral(" AND ") + dateCondition(QStringLiteral("DAT_PBC.FCH_PBC"),
                                                         cbxVer->currentIndex() == PorDia, params);
    // Payments are summed per loan before the join, so a loan stays one row however many payments
    // it has. A loan of 10000 with payments of 2000 and 1500 shows 3500 paid and 6500 owed; joined
    // payment by payment, it would count as 20000 in the totals. The currency comes from the
    // loan's bank account, not from the loan.
    const QString from = QStringLiteral(
        " FROM DAT_PBC LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN = DAT_PBC.COD_CBN LEFT JOIN DAT_MND ON "
        "DAT_MND.ID_MND = DAT_CBN.COD_MND LEFT JOIN DAT_BAN ON DAT_BAN.ID_BAN = DAT_PBC.COD_BAN "
        "LEFT JOIN PBC_TIP ON PBC_TIP.ID_TPBC = DAT_PBC.COD_TIP LEFT JOIN (SELECT COD_PBC, "
        "SUM(MNT_PDP) AS ABN FROM DAT_PDP GROUP BY COD_PBC) PAID ON PAID.COD_PBC = DAT_PBC.ID_PBC");
    // A loan without payments has no PAID row, and COALESCE makes that 0; otherwise its balance
    // would be NULL.
    loans_.openQuery(
        QStringLiteral(
            "SELECT DAT_PBC.*, DAT_CBN.NOM_CBN AS CBNN_PBC, DAT_CBN.CTA_CBN AS CBNC_PBC, "
            "DAT_BAN.NOM_BAN AS BAN_PBC, PBC_TIP.DSC_TPBC AS TIP_PBC, DAT_MND.DSC_MND AS MND_PBC, "
            "COALESCE(PAID.ABN, 0) AS MNT_ABN, DAT_PBC.MNT_PBC - COALESCE(PAID.ABN, 0) AS "
            "BAL_PBC") +
            from + where + QStringLiteral(" ORDER BY DAT_PBC.COD_BAN, DAT_PBC.ID_PBC"),
        {.params = params});
    // The subquery reads DAT_PBC alone, without the joins above, so the shared condition may name
    // columns of that table only. A condition on a joined table would break this query.
    banks_.openQuery(QStringLiteral("SELECT ID_BAN, NOM_BAN FROM DAT_BAN WHERE ID_BAN IN (SELECT "
                                    "DAT_PBC.COD_BAN FROM DAT_PBC") +
                         where + QStringLiteral(") ORDER BY NOM_BAN, ID_BAN"),
                     {.params = params});
    // Each bank's totals per currency: amounts of two currencies are never added.
    totals_.openQuery(
        QStringLiteral("SELECT DAT_PBC.COD_BAN, DAT_MND.DSC_MND AS MND_PBC, SUM(DAT_PBC.MNT_PBC) "
                       "AS MNT_PBC, SUM(COALESCE(PAID.ABN, 0)) AS MNT_ABN, SUM(DAT_PBC.MNT_PBC - "
                       "COALESCE(PAID.ABN, 0)) AS BAL_PBC") +
            from + where +
            QStringLiteral(" GROUP BY DAT_PBC.COD_BAN, DAT_CBN.COD_MND, DAT_MND.DSC_MND ORDER BY "
                           "DAT_PBC.COD_BAN, DAT_CBN.COD_MND"),
        {.params = params});
}

std::unique_ptr<report::ReportEngine> TfrmCon_BCXP::report() {
    auto engine =
        main_.report(QStringLiteral("rptBCXP"), {{QStringLiteral("CXP_PBC"), &loans_},
                                                 {QStringLiteral("DAT_BAN2"), &banks_},
                                                 {QStringLiteral("TOT_CXP_PBC"), &totals_}});
    // Stays an empty string until a filter has run.
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

} // namespace tallora::bank

/*
 * Lists bank accounts with balances added up from the lines of DRO_CTA. The constructor builds the
 * criteria and ties the grid to result_, and cmdFiltrarClick turns the criteria into one SELECT
 * that refills it. The report is handed the same dataset, so it prints the rows of the last
 * filter, not criteria changed since.
 */
#include "bank/BAN_CBAL.h"

#include "bank/BAN_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QHBoxLayout>

namespace tallora::bank {

using namespace tallora;

TfrmCon_BalCNB::TfrmCon_BalCNB(TfrmMen_Ban& main, QWidget* parent)
    : BankQuery(main,
                {QStringLiteral("frmCon_BalCNB"),
                 QStringLiteral("Consulta - Cuentas - Balance"),
                 {640, 380},
                 true},
                parent),
      result_(main.reportData(QStringLiteral("DAT_CBN"))) {
    fills({&result_});
    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    // The items must stay in the order of the View enum, because the code compares currentIndex
    // with its values; the items of cbxOrganizar follow Order in the same way.
    cbxVer->addItems({QStringLiteral("Todas"), QStringLiteral("Por Banco")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por ID#"), QStringLiteral("Por Banco"),
                            QStringLiteral("Por No. de Cuenta")});
    lblBanco = new QLabel(QStringLiteral("ID# Banco:"));
    speBanco = new ui::SpinEdit;
    speBanco->setObjectName(QStringLiteral("speBanco"));
    setCriteria(criteriaRow({new QLabel(QStringLiteral("Ver:")), cbxVer, lblBanco, speBanco,
                             new QLabel(QStringLiteral("Organizar:")), cbxOrganizar}));

    // activated fires when the user picks an item, not on setCurrentIndex, so the handler is
    // called by hand below to set the first state.
    connect(cbxVer, &QComboBox::activated, this, &TfrmCon_BalCNB::cbxVerChange);

    cbxVer->setCurrentIndex(Todas);
    cbxVerChange();
    showRows(result_, {{"ID_CBN", "ID#", 50},
                       {"BAN_CBN", "Banco", 160},
                       {"CTA_CBN", "No. Cuenta", 120},
                       {"BAL_CBN", "Balance", 130, data::DisplayFormat::Money}});
}

TfrmCon_BalCNB::~TfrmCon_BalCNB() = default;

void TfrmCon_BalCNB::cbxVerChange() {
    const bool byBank = cbxVer->currentIndex() == PorBanco;
    if (byBank) {
        // Any bank's key, however many were deleted before it.
        const int highest =
            main_.connection().scalar(QStringLiteral("SELECT MAX(ID_BAN) FROM DAT_BAN")).toInt();
        // Keys 1, 2 and 9 give a range of 1 to 9, and a number in a gap simply matches no account.
        // With no banks the highest is 0 and the range becomes 1 to 1.
        speBanco->setBounds(1, std::max(1, highest));
        speBanco->setValue(1);
    }
    lblBanco->setVisible(byBank);
    speBanco->setVisible(byBank);
}

void TfrmCon_BalCNB::cmdFiltrarClick() {
    QString where;
    QVariantList params;
    if (cbxVer->currentIndex() == PorBanco) {
        where = QStringLiteral(" WHERE DAT_CBN.COD_BAN = ?");
        params << speBanco->value();
    }
    QString order;
    // Ties on bank or account number are settled by ID_CBN, which keeps the order stable. PorID
    // falls to the default.
    switch (cbxOrganizar->currentIndex()) {
    case PorBancoOrden:
        order = QStringLiteral("DAT_CBN.COD_BAN, DAT_CBN.ID_CBN");
        break;
    case PorNoCuenta:
        order = QStringLiteral("DAT_CBN.CTA_CBN, DAT_CBN.ID_CBN");
        break;
    default:
        order = QStringLiteral("DAT_CBN.ID_CBN");
        break;
    }
    // The journal is summed per ledger account before the join, so each bank account stays one
    // row. Debits of 500 and credits of 120 give 380. The left joins keep accounts that have no
    // bank or no journal lines.
    result_.openQuery(
        QStringLiteral(
            "SELECT DAT_CBN.ID_CBN, DAT_CBN.COD_BAN, DAT_BAN.NOM_BAN AS BAN_CBN, DAT_CBN.NOM_CBN, "
            "DAT_CBN.CTA_CBN, COALESCE(JRN.BAL, 0) AS BAL_CBN FROM DAT_CBN "
            "LEFT JOIN DAT_BAN ON DAT_BAN.ID_BAN = DAT_CBN.COD_BAN "
            "LEFT JOIN (SELECT COD_CTC, SUM(DR_CTA - CR_CTA) AS BAL FROM DRO_CTA WHERE COD_DRO > 0 "
            "GROUP BY COD_CTC) "
            "JRN ON JRN.COD_CTC = DAT_CBN.COD_CTC") +
            where + QStringLiteral(" ORDER BY ") + order,
        {.params = params});
}

std::unique_ptr<report::ReportEngine> TfrmCon_BalCNB::report() {
    return main_.report(QStringLiteral("rptCBal"), {{QStringLiteral("DAT_CBN"), &result_}});
}

} // namespace tallora::bank

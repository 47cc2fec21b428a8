#include "bank/BAN_CBAL.h"

#include "bank/BAN_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;

TfrmCon_BalCNB::TfrmCon_BalCNB(TfrmMen_Ban& main, QWidget* parent)
    : ui::ChildWindow(parent), main_(main), result_(main.reportData(QStringLiteral("DAT_CBN"))) {
    setObjectName(QStringLiteral("frmCon_BalCNB"));
    setWindowTitle(QStringLiteral("Consulta - Cuentas - Balance"));
    setFixedClientSize(640, 380);

    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    cbxVer->addItems({QStringLiteral("Todas"), QStringLiteral("Por Banco")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por ID#"), QStringLiteral("Por Banco"),
                            QStringLiteral("Por No. de Cuenta")});
    lblBanco = new QLabel(QStringLiteral("ID# Banco:"));
    speBanco = new ui::SpinEdit;
    speBanco->setObjectName(QStringLiteral("speBanco"));
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerarReporte->setObjectName(QStringLiteral("cmdGenerarReporte"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Ver:")));
    criteria->addWidget(cbxVer);
    criteria->addWidget(lblBanco);
    criteria->addWidget(speBanco);
    criteria->addWidget(new QLabel(QStringLiteral("Organizar:")));
    criteria->addWidget(cbxOrganizar);
    criteria->addWidget(cmdFiltrar);
    criteria->addStretch();
    criteria->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(criteria);
    layout->addWidget(grdDatos, 1);

    connect(cbxVer, &QComboBox::activated, this, &TfrmCon_BalCNB::cbxVerChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_BalCNB::cmdFiltrarClick);
    connect(cmdGenerarReporte, &QPushButton::clicked, this,
            &TfrmCon_BalCNB::cmdGenerarReporteClick);

    cbxVer->setCurrentIndex(Todas);
    cbxVerChange();
    cmdFiltrarClick();
    grdDatos->setDataset(result_, {{"ID_CBN", "ID#", 50},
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

void TfrmCon_BalCNB::cmdGenerarReporteClick() {
    report()->preview(this);
}

void TfrmCon_BalCNB::closeEvent(QCloseEvent* event) {
    ui::ChildWindow::closeEvent(event);
    if (event->isAccepted())
        result_.close();
}

} // namespace tallora::bank

#include "bank/BAN_CBCXP.h"

#include "bank/BAN_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"
#include "services/books/Consolidation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;

TfrmCon_BCXP::TfrmCon_BCXP(TfrmMen_Ban& main, QWidget* parent)
    : ui::ChildWindow(parent), main_(main), loans_(main.reportData(QStringLiteral("CXP_PBC"))),
      banks_(main.reportData(QStringLiteral("DAT_BAN2"))),
      totals_(main.reportData(QStringLiteral("TOT_CXP_PBC"))),
      bankList_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_BCXP"));
    setWindowTitle(QStringLiteral("Consulta - Prestamos - Estado Cuenta"));
    setClientSize(760, 420);

    bankList_->openQuery(QStringLiteral("SELECT ID_BAN, NOM_BAN FROM DAT_BAN ORDER BY NOM_BAN"));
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
    cbxVer->addItems(
        {QStringLiteral("Todos"), QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    lblDia = new QLabel(QStringLiteral("Dia:"));
    dtpDia = new ui::DateEdit;
    dtpDia->setObjectName(QStringLiteral("dtpDia"));
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    dtpDesde = new ui::DateEdit;
    dtpDesde->setObjectName(QStringLiteral("dtpDesde"));
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpHasta = new ui::DateEdit;
    dtpHasta->setObjectName(QStringLiteral("dtpHasta"));
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerarReporte->setObjectName(QStringLiteral("cmdGenerarReporte"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(chkBanco);
    criteria->addWidget(cbxBanco);
    criteria->addWidget(new QLabel(QStringLiteral("Ver:")));
    criteria->addWidget(cbxVer);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDia, dtpDia, lblDesde, dtpDesde, lblHasta, dtpHasta})
        criteria->addWidget(w);
    criteria->addWidget(cmdFiltrar);
    criteria->addStretch();
    criteria->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(criteria);
    layout->addWidget(grdDatos, 1);

    connect(cbxVer, &QComboBox::activated, this, &TfrmCon_BCXP::cbxVerChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_BCXP::cmdFiltrarClick);
    connect(cmdGenerarReporte, &QPushButton::clicked, this, &TfrmCon_BCXP::cmdGenerarReporteClick);

    cbxVer->setCurrentIndex(Todos);
    cbxVerChange();
    cmdFiltrarClick();
    grdDatos->setDataset(loans_, {{"ID_PBC", "ID#", 50},
                                  {"FCH_PBC", "Fecha", 80, data::DisplayFormat::Date},
                                  {"BAN_PBC", "Banco", 150},
                                  {"NUM_PBC", "Numero", 80},
                                  {"TIP_PBC", "Tipo", 90},
                                  {"MNT_PBC", "Monto", 110, data::DisplayFormat::Money},
                                  {"MNT_ABN", "Pagos", 110, data::DisplayFormat::Money},
                                  {"BAL_PBC", "Balance", 110, data::DisplayFormat::Money}});
}

TfrmCon_BCXP::~TfrmCon_BCXP() = default;

void TfrmCon_BCXP::cbxVerChange() {
    const int view = cbxVer->currentIndex();
    const QDate today = QDate::currentDate();
    lblDia->setVisible(view == PorDia);
    dtpDia->setVisible(view == PorDia);
    for (QWidget* w : std::initializer_list<QWidget*>{lblDesde, dtpDesde, lblHasta, dtpHasta})
        w->setVisible(view == DesdeHasta);
    if (view == PorDia)
        dtpDia->setValue(today);
    if (view == DesdeHasta) {
        dtpDesde->setValue(today);
        dtpHasta->setValue(today);
    }
}

void TfrmCon_BCXP::cmdFiltrarClick() {
    const Consolidation book = Consolidation::asked(main_.bookNumber(), this);
    PDContabilidad = book.mark();
    QString where = QStringLiteral(" WHERE DAT_PBC.EST_PBC = 'PP' AND ") +
                    book.condition(QStringLiteral("DAT_PBC.IDC_DOC"));
    QVariantList params;
    if (chkBanco->isChecked()) {
        // No bank chosen lists nothing, not the loans without a bank.
        where += QStringLiteral(" AND DAT_PBC.COD_BAN = ? AND DAT_PBC.COD_BAN > 0");
        params << banco_->key();
    }
    switch (cbxVer->currentIndex()) {
    case PorDia:
        where += QStringLiteral(" AND DAT_PBC.FCH_PBC = ?");
        params << dtpDia->value();
        break;
    case DesdeHasta:
        where += QStringLiteral(" AND DAT_PBC.FCH_PBC BETWEEN ? AND ?");
        params << std::min(dtpDesde->value(), dtpHasta->value())
               << std::max(dtpDesde->value(), dtpHasta->value());
        break;
    default:
        break;
    }
    const QString from = QStringLiteral(
        " FROM DAT_PBC LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN = DAT_PBC.COD_CBN LEFT JOIN DAT_MND ON "
        "DAT_MND.ID_MND = DAT_CBN.COD_MND LEFT JOIN DAT_BAN ON DAT_BAN.ID_BAN = DAT_PBC.COD_BAN "
        "LEFT JOIN PBC_TIP ON PBC_TIP.ID_TPBC = DAT_PBC.COD_TIP LEFT JOIN (SELECT COD_PBC, "
        "SUM(MNT_PDP) AS ABN FROM DAT_PDP GROUP BY COD_PBC) PAID ON PAID.COD_PBC = DAT_PBC.ID_PBC");
    loans_.openQuery(
        QStringLiteral(
            "SELECT DAT_PBC.*, DAT_CBN.NOM_CBN AS CBNN_PBC, DAT_CBN.CTA_CBN AS CBNC_PBC, "
            "DAT_BAN.NOM_BAN AS BAN_PBC, PBC_TIP.DSC_TPBC AS TIP_PBC, DAT_MND.DSC_MND AS MND_PBC, "
            "COALESCE(PAID.ABN, 0) AS MNT_ABN, DAT_PBC.MNT_PBC - COALESCE(PAID.ABN, 0) AS "
            "BAL_PBC") +
            from + where + QStringLiteral(" ORDER BY DAT_PBC.COD_BAN, DAT_PBC.ID_PBC"),
        {.params = params});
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
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

void TfrmCon_BCXP::cmdGenerarReporteClick() {
    report()->preview(this);
}

void TfrmCon_BCXP::closeEvent(QCloseEvent* event) {
    ui::ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    loans_.close();
    banks_.close();
    totals_.close();
}

} // namespace tallora::bank

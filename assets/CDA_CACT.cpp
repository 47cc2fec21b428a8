/*
 * Shows the fixed assets in a grid and narrows them by key, by day or by a range of days. The
 * query and the report belong to the main window: the form opens the query when built, reopens it
 * with another condition on each filter, and closes it when destroyed, so the main window must
 * outlive it. Choosing a view just rearranges the input controls; the rows change when the filter
 * button is pressed.
 */
#include "assets/CDA_CACT.h"

#include "assets/CDA_MEN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::assets {

using namespace tallora;

TfrmCon_ACT::TfrmCon_ACT(TfrmMen_CDA& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_ACT"));
    setWindowTitle(QStringLiteral("Consulta - Activos Fijos"));
    setClientSize(820, 420);
    main_.openAssetQuery();

    grdDatos = new ui::Grid(main_.assetQuery(),
                            {{"ID_ACT", "ID#", 50},
                             {"DSC_ACT", "Descripcion", 200},
                             {"CLS_ACT", "Clasificacion", 90},
                             {"FCH_ACT", "Fecha de Adquisicion", 110, data::DisplayFormat::Date},
                             {"VAL_ACT", "Valor de Adquisicion", 120, data::DisplayFormat::Money},
                             {"VAL_ADA", "Depre. Acumulada", 110, data::DisplayFormat::Money},
                             {"VAC_ACT", "Valor Actual", 110, data::DisplayFormat::Money},
                             {"EST2_ACT", "Estado", 70}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    // The order must follow the View enum, because the current index is compared directly with its
    // values: "Por Dia" is index 2, PorDia.
    cbxVer->addItems({QStringLiteral("Todos"), QStringLiteral("Por Activo Fijo"),
                      QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    lblDesde = new QLabel;
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    speActivo = new ui::SpinEdit;
    speActivo->setObjectName(QStringLiteral("speActivo"));
    speActivo->setBounds(1, 999999999);
    auto picker = [](const char* name) {
        auto* p = new QDateEdit(QDate::currentDate());
        p->setObjectName(QString::fromLatin1(name));
        p->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        p->setCalendarPopup(true);
        return p;
    };
    dtpDesde = picker("dtpDesde");
    dtpHasta = picker("dtpHasta");
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Ver:")));
    bar->addWidget(cbxVer);
    bar->addWidget(lblDesde);
    bar->addWidget(speActivo);
    bar->addWidget(dtpDesde);
    bar->addWidget(lblHasta);
    bar->addWidget(dtpHasta);
    bar->addWidget(cmdFiltrar);
    bar->addStretch();
    bar->addWidget(cmdGenerarReporte);
    // The controls were created without a parent; this layout, set on body(), hands them over to
    // it, and they are deleted with the form.
    auto* rows = new QVBoxLayout(body());
    rows->addWidget(grdDatos, 1);
    rows->addLayout(bar);

    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDesde, lblHasta, speActivo, dtpDesde, dtpHasta})
        w->hide();
    // Connected after the items are added: filling an empty combo box moves its index to 0 and
    // would otherwise call cbxVerChange during construction.
    connect(cbxVer, &QComboBox::currentIndexChanged, this, &TfrmCon_ACT::cbxVerChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_ACT::cmdFiltrarClick);
    connect(cmdGenerarReporte, &QPushButton::clicked, this, &TfrmCon_ACT::cmdGenerarReporteClick);
}

TfrmCon_ACT::~TfrmCon_ACT() {
    // Runs before the base class deletes the child widgets, so the grid still exists when its
    // query closes.
    main_.closeAssetQuery();
}

void TfrmCon_ACT::cbxVerChange() {
    // Hiding everything first means each case names just what it shows, whatever view came before.
    // Inputs return to 1 or today, so earlier values are not kept.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDesde, lblHasta, speActivo, dtpDesde, dtpHasta})
        w->hide();
    switch (cbxVer->currentIndex()) {
    case PorActivo:
        lblDesde->setText(QStringLiteral("Activo Fijo:"));
        lblDesde->show();
        speActivo->setValue(1);
        speActivo->show();
        break;
    case PorDia:
        lblDesde->setText(QStringLiteral("Dia:"));
        lblDesde->show();
        dtpDesde->setDate(QDate::currentDate());
        dtpDesde->show();
        break;
    case DesdeHasta:
        lblDesde->setText(QStringLiteral("Desde:"));
        lblDesde->show();
        dtpDesde->setDate(QDate::currentDate());
        dtpDesde->show();
        lblHasta->show();
        dtpHasta->setDate(QDate::currentDate());
        dtpHasta->show();
        break;
    default:
        break;
    }
}

void TfrmCon_ACT::cmdFiltrarClick() {
    switch (cbxVer->currentIndex()) {
    case PorActivo:
        // The value is bound to the placeholder, not joined into the SQL text; the date cases do
        // the same.
        main_.openAssetQuery(QStringLiteral("DAT_ACT.ID_ACT = ?"), {speActivo->value()});
        break;
    case PorDia:
        main_.openAssetQuery(QStringLiteral("DAT_ACT.FCH_ACT = ?"), {dtpDesde->date()});
        break;
    case DesdeHasta: {
        const QDate a = dtpDesde->date();
        const QDate b = dtpHasta->date();
        // BETWEEN finds nothing when its first value is the greater, so the days are put in order:
        // 20/03 and 05/03 become 05/03 to 20/03.
        main_.openAssetQuery(QStringLiteral("DAT_ACT.FCH_ACT BETWEEN ? AND ?"),
                             {std::min(a, b), std::max(a, b)});
        break;
    }
    default:
        main_.openAssetQuery();
        break;
    }
}

void TfrmCon_ACT::cmdGenerarReporteClick() {
    // No condition is passed from here, so the controls of the bar have no direct say in what is
    // previewed.
    main_.assetReport()->preview(this);
}

} // namespace tallora::assets

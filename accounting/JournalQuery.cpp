/*
 * Lists journal entries by a filter and an order, and reports on the same entries with their
 * lines. cmdFiltrarClick turns the two combos and the value boxes into one condition and runs it
 * twice, once for the entries in header_ and once for their lines in lines_. The grid shows
 * header_, while report() binds both datasets, so list and report agree as long as the two queries
 * share that condition. The constructor runs the filter once so that the window opens with a full
 * list, and an accepted close releases both datasets.
 */
#include "accounting/JournalQuery.h"

#include "accounting/CON_MEN.h"
#include "common/DocumentLines.h"
#include "report/ReportEngine.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

namespace {

QDateEdit* datePicker(const char* name) {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    picker->setVisible(false);
    return picker;
}

} // namespace

// The settings are copied into the window, so the caller's object need not outlive the
// constructor. Both datasets use the main form's connection.
JournalQuery::JournalQuery(TfrmMen_Con& main, const Settings& settings, QWidget* parent)
    : ChildWindow(parent), main_(main), settings_(settings),
      header_(std::make_unique<data::Dataset>(main.connection())),
      lines_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption);
    setMinimumSize(560, 300);
    setClientSize(720, 420);

    cbxFiltro = new QComboBox;
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    // The items must stay in the order of the Filtro values, since the code compares
    // currentIndex() with them: "Por Dia" is index 2, which is PorDia.
    cbxFiltro->addItems({QStringLiteral("Todos"), QStringLiteral("Por ID. Diario"),
                         QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    lblBuscar1 = new QLabel(QStringLiteral("Buscar1:"));
    lblBuscar1->setObjectName(QStringLiteral("lblBuscar1"));
    lblBuscar2 = new QLabel(QStringLiteral("Buscar2:"));
    lblBuscar2->setObjectName(QStringLiteral("lblBuscar2"));
    speBuscar = new ui::SpinEdit;
    speBuscar->setObjectName(QStringLiteral("speBuscar"));
    // The lower bound of 1 matches the value cbxFiltroClick puts in the box, so the key filter
    // starts on a value within the bounds.
    speBuscar->setBounds(1, 999999999);
    dtpBuscar1 = datePicker("dtpBuscar1");
    dtpBuscar2 = datePicker("dtpBuscar2");
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    // These items follow the Orden values in the same way: "Por Fecha" is index 1, PorFecha.
    cbxOrganizar->addItems({QStringLiteral("Por ID. Diario"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Cod. de Referencia")});
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerar->setObjectName(QStringLiteral("cmdGenerar"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QWidget* hidden : {static_cast<QWidget*>(lblBuscar1), static_cast<QWidget*>(lblBuscar2),
                            static_cast<QWidget*>(speBuscar)})
        hidden->setVisible(false);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Ver:")));
    choices->addWidget(cbxFiltro);
    choices->addWidget(lblBuscar1);
    choices->addWidget(speBuscar);
    choices->addWidget(dtpBuscar1);
    choices->addWidget(lblBuscar2);
    choices->addWidget(dtpBuscar2);
    choices->addStretch();
    auto* order = new QHBoxLayout;
    order->addWidget(new QLabel(QStringLiteral("Organizar:")));
    order->addWidget(cbxOrganizar);
    order->addWidget(cmdFiltrar);
    order->addStretch();
    order->addWidget(cmdGenerar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(choices);
    layout->addLayout(order);
    layout->addWidget(grdDatos, 1);

    // activated is emitted for a choice made by the user, not for setCurrentIndex. Setting the
    // combo from code therefore leaves the boxes as they are unless cbxFiltroClick is called as
    // well.
    connect(cbxFiltro, &QComboBox::activated, this, &JournalQuery::cbxFiltroClick);
    connect(cmdFiltrar, &QPushButton::clicked, this, &JournalQuery::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerarClick(); });

    // FormCreate: every entry, by key.
    cbxFiltro->setCurrentIndex(Todos);
    // This opens header_ before the grid is given the dataset and its columns.
    cmdFiltrarClick();
    grdDatos->setDataset(*header_, {{"ID_DRO", "ID#", 60},
                                    {"REF_DRO", "Cod. de Referencia", 150},
                                    {"FCH_DRO", "Fecha", 80},
                                    {"DTA_DRO", "Detalle", 380}});
}

JournalQuery::~JournalQuery() = default;

// Hides all five boxes first and then shows what the choice needs, so nothing is left over from
// the previous choice. It only prepares the boxes; the list stays as it is until cmdFiltrarClick
// runs.
void JournalQuery::cbxFiltroClick() {
    const int choice = cbxFiltro->currentIndex();
    for (QWidget* box : {static_cast<QWidget*>(lblBuscar1), static_cast<QWidget*>(lblBuscar2),
                         static_cast<QWidget*>(speBuscar), static_cast<QWidget*>(dtpBuscar1),
                         static_cast<QWidget*>(dtpBuscar2)})
        box->setVisible(false);
    const QDate today = QDate::currentDate();
    switch (choice) {
    case PorIDDiario:
        // The first label and the first picker serve several choices, so their text and value are
        // set again each time. Here the label comes from the settings, as the two windows word it
        // differently.
        lblBuscar1->setText(settings_.entryLabel);
        speBuscar->setValue(1);
        lblBuscar1->setVisible(true);
        speBuscar->setVisible(true);
        break;
    case PorDia:
        lblBuscar1->setText(QStringLiteral("Dia:"));
        dtpBuscar1->setDate(today);
        lblBuscar1->setVisible(true);
        dtpBuscar1->setVisible(true);
        break;
    case DesdeHasta:
        lblBuscar1->setText(QStringLiteral("Desde:"));
        lblBuscar2->setText(QStringLiteral("Hasta:"));
        dtpBuscar1->setDate(today);
        dtpBuscar2->setDate(today);
        for (QWidget* box : {static_cast<QWidget*>(lblBuscar1), static_cast<QWidget*>(dtpBuscar1),
                             static_cast<QWidget*>(lblBuscar2), static_cast<QWidget*>(dtpBuscar2)})
            box->setVisible(true);
        break;
    default:
        break;
    }
}

void JournalQuery::cmdFiltrarClick() {
    // The condition on DAT_DRO is one of ours; the values are bound.
    QStringList conditions;
    // The placeholders are filled by position, so a condition and its values must be added in the
    // same step and order. The SIS_DRO condition has no placeholder and adds no value.
    QVariantList params;
    if (settings_.systemOnly)
        conditions << QStringLiteral("DAT_DRO.SIS_DRO = 1");
    switch (cbxFiltro->currentIndex()) {
    case PorIDDiario:
        conditions << QStringLiteral("DAT_DRO.ID_DRO = ?");
        params << speBuscar->value();
        break;
    case PorDia:
        conditions << QStringLiteral("DAT_DRO.FCH_DRO = ?");
        params << dtpBuscar1->date();
        break;
    case DesdeHasta: {
        const QDate a = dtpBuscar1->date();
        const QDate b = dtpBuscar2->date();
        conditions << QStringLiteral("DAT_DRO.FCH_DRO >= ? AND DAT_DRO.FCH_DRO <= ?");
        // The two dates may be given in either order. From 20 March to 5 March is read as 5 March
        // to 20 March, where the unsorted pair would match nothing.
        params << std::min(a, b) << std::max(a, b);
        break;
    }
    default:
        break;
    }
    const QString where =
        conditions.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Ties in date or reference keep the entries in key order, so a listing
    // reads the same every time.
    QString order, orderedBy;
    // order and orderedBy must name the same columns in the same sequence, the second without the
    // table prefix. A new ordering needs both, and should end in ID_DRO so that no two rows tie.
    switch (cbxOrganizar->currentIndex()) {
    case PorFecha:
        order = QStringLiteral(" ORDER BY DAT_DRO.FCH_DRO, DAT_DRO.ID_DRO");
        orderedBy = QStringLiteral("FCH_DRO, ID_DRO");
        break;
    case PorReferencia:
        order = QStringLiteral(" ORDER BY DAT_DRO.REF_DRO, DAT_DRO.ID_DRO");
        orderedBy = QStringLiteral("REF_DRO, ID_DRO");
        break;
    default:
        order = QStringLiteral(" ORDER BY DAT_DRO.ID_DRO");
        orderedBy = QStringLiteral("ID_DRO");
        break;
    }
    header_->openQuery(QStringLiteral("SELECT DAT_DRO.ID_DRO, DAT_DRO.REF_DRO, DAT_DRO.FCH_DRO, "
                                      "DAT_DRO.DTA_DRO, DAT_DRO.SIS_DRO FROM DAT_DRO") +
                           where + order,
                       // Paged by that order: the last entries are as near as the first.
                       {.params = params, .orderedBy = orderedBy});
    // The lines of exactly these entries (a working set under a temporary
    // key belongs to no listed entry), with their account's code and name.
    lines_->openQuery(
        QStringLiteral("SELECT DRO_CTA.COD_DRO, DRO_CTA.COD_CTC, "
                       "CAST(DAT_CTC.IDN_CTC AS CHAR) AS IDN_CTC, DAT_CTC.NOM_CTC AS CTA_DRO, "
                       "DRO_CTA.DR_CTA, DRO_CTA.CR_CTA FROM DRO_CTA "
                       "INNER JOIN DAT_DRO ON DAT_DRO.ID_DRO = DRO_CTA.COD_DRO "
                       "LEFT JOIN DAT_CTC ON DAT_CTC.ID_CTC = DRO_CTA.COD_CTC") +
            where + (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
            StoredOnly(QStringLiteral("DRO_CTA.COD_DRO")),
        {.params = params});
}

// The engine gets the datasets as cmdFiltrarClick last left them. A combo changed without pressing
// Filtrar therefore has no effect on the report. The connection names come from the settings and
// differ between the windows.
std::unique_ptr<report::ReportEngine> JournalQuery::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(settings_.reportProject);
    engine->bind(settings_.headerConnection, *header_);
    engine->bind(settings_.linesConnection, *lines_);
    return engine;
}

report::ReportPreview* JournalQuery::cmdGenerarClick() {
    return report()->preview(&main_);
}

void JournalQuery::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    // A refused close leaves the window in use, so its datasets must stay open for the grid and
    // the report.
    if (!event->isAccepted())
        return;
    header_->close();
    lines_->close();
}

} // namespace tallora::accounting

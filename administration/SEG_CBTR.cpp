/*
 * Shows the user log in a grid, filters it by user or date and hands it to a report. Grid and
 * report work with one dataset, USR_BTR, which belongs to the data module; each filter reopens it
 * with a new condition around the same SELECT. Choosing a filter only changes which inputs are
 * visible, and the query runs when the filter button is pressed. Closing the window closes the
 * dataset but does not destroy it, so the window can be opened again.
 */
#include "administration/SEG_CBTR.h"

#include "administration/DAT_SEG.h"
#include "administration/SEG_MEN.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "report/ReportEngine.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::administration {

using namespace tallora;

namespace {

// The log with each row's login and group; the condition is one of ours.
QString logQuery(const QString& condition) {
    // The LEFT JOINs keep log rows whose user or group no longer exists; their login or group is
    // then null. The condition becomes part of the SQL text, so it must be a fixed string with
    // question marks for the values.
    return QStringLiteral(
               "SELECT USR_BTR.COD_USR, USR_BTR.ACC_BTR, USR_BTR.FCH_BTR, USR_BTR.HRA_BTR, "
               "USR_USG.NOM_USG AS NOM_USG, DAT_USR.USN_USR AS USN_USR FROM USR_BTR "
               "LEFT JOIN DAT_USR ON DAT_USR.ID_USR = USR_BTR.COD_USR "
               "LEFT JOIN USR_USG ON USR_USG.ID_USG = DAT_USR.COD_USG WHERE %1 "
               "ORDER BY USR_BTR.FCH_BTR, USR_BTR.HRA_BTR")
        .arg(condition);
}

// Pickers start hidden because the window opens on "Hoy", which needs no input.
QDateEdit* datePicker() {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    picker->setVisible(false);
    return picker;
}

} // namespace

TfrmCon_BTR::TfrmCon_BTR(TfrmMen_Seg& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_BTR"));
    setWindowTitle(QStringLiteral("Consulta - Bitacora de Usuarios"));
    setMinimumSize(502, 300);
    setClientSize(640, 400);

    cbxFiltro = new QComboBox;
    cbxFiltro->addItems({QStringLiteral("Hoy"), QStringLiteral("Todos"),
                         QStringLiteral("Por Usuario"), QStringLiteral("Por Dia"),
                         QStringLiteral("Desde - Hasta")});
    cbxUsuario = new QComboBox;
    cbxUsuario->setVisible(false);
    data::Command users(
        main.connection(),
        QStringLiteral("SELECT ID_USR, USN_USR, NMR_USR FROM DAT_USR ORDER BY ID_USR"));
    // The list is read once, when the window is built. Each item carries the user's id as its
    // data, so the filter need not take the id out of the displayed text.
    users.exec();
    while (users.next())
        cbxUsuario->addItem(QStringLiteral("%1 - %2 (%3)")
                                .arg(users.value(0).toInt())
                                .arg(users.value(1).toString(), users.value(2).toString()),
                            users.value(0).toInt());
    lblBuscar1 = new QLabel;
    lblBuscar2 = new QLabel;
    lblBuscar1->setVisible(false);
    lblBuscar2->setVisible(false);
    dtpBuscar1 = datePicker();
    dtpBuscar2 = datePicker();
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));

    // The dataset must already have been created by the data module's openTables; it is only
    // opened here.
    data::Dataset& log = *main.data().USR_BTR;
    // The same condition as the "Hoy" filter, so the first rows agree with the choice the box
    // starts on.
    log.openQuery(logQuery(QStringLiteral("USR_BTR.FCH_BTR = ?")),
                  {.params = {QDate::currentDate()}});
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setDataset(log, {{"NOM_USG", "Grupo", 90},
                               {"USN_USR", "Usuario", 100},
                               {"ACC_BTR", "Accion", 250},
                               {"FCH_BTR", "Fecha", 80},
                               {"HRA_BTR", "Hora", 70}});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ver:")));
    top->addWidget(cbxFiltro);
    top->addWidget(lblBuscar1);
    top->addWidget(cbxUsuario);
    top->addWidget(dtpBuscar1);
    top->addWidget(lblBuscar2);
    top->addWidget(dtpBuscar2);
    top->addWidget(cmdFiltrar);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(bottom);

    // Connected after everything is built: filling the empty box already moves its index to 0, and
    // the slot uses labels and pickers that did not exist at that point.
    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, &TfrmCon_BTR::cbxFiltroChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_BTR::cmdFiltrarClick);
    connect(cmdGenerarReporte, &QPushButton::clicked, this, [this] { cmdGenerarReporteClick(); });
}

void TfrmCon_BTR::cbxFiltroChange() {
    const int choice = cbxFiltro->currentIndex();
    const QDate today = QDate::currentDate();
    // Relies on the order of the choices: the three from PorUsuario on need a first label, the two
    // before it need none.
    lblBuscar1->setVisible(choice >= PorUsuario);
    cbxUsuario->setVisible(choice == PorUsuario);
    dtpBuscar1->setVisible(choice == PorDia || choice == DesdeHasta);
    lblBuscar2->setVisible(choice == DesdeHasta);
    dtpBuscar2->setVisible(choice == DesdeHasta);
    // Each switch starts from the first user or from today, dropping what was picked before. The
    // grid keeps its old rows until the filter button is pressed.
    switch (choice) {
    case PorUsuario:
        lblBuscar1->setText(QStringLiteral("ID# Usuario:"));
        cbxUsuario->setCurrentIndex(0);
        break;
    case PorDia:
        lblBuscar1->setText(QStringLiteral("Dia:"));
        dtpBuscar1->setDate(today);
        break;
    case DesdeHasta:
        lblBuscar1->setText(QStringLiteral("Desde:"));
        lblBuscar2->setText(QStringLiteral("Hasta:"));
        dtpBuscar1->setDate(today);
        dtpBuscar2->setDate(today);
        break;
    default:
        break;
    }
}

// Each case sets a fixed condition and appends as many values as it has question marks, in the
// same order.
void TfrmCon_BTR::cmdFiltrarClick() {
    QString condition;
    QVariantList params;
    switch (cbxFiltro->currentIndex()) {
    case Hoy:
        condition = QStringLiteral("USR_BTR.FCH_BTR = ?");
        params << QDate::currentDate();
        break;
    case Todos:
        condition = QStringLiteral("1 = 1");
        break;
    case PorUsuario:
        condition = QStringLiteral("USR_BTR.COD_USR = ?");
        // With no users in the list the item data is empty and toInt gives 0.
        params << cbxUsuario->currentData().toInt();
        break;
    case PorDia:
        condition = QStringLiteral("USR_BTR.FCH_BTR = ?");
        params << dtpBuscar1->date();
        break;
    case DesdeHasta:
        condition = QStringLiteral("USR_BTR.FCH_BTR BETWEEN ? AND ?");
        // The dates are put in order because BETWEEN finds nothing when the first is the later
        // one: 20/05 to 10/05 is searched as 10/05 to 20/05, both days included.
        params << std::min(dtpBuscar1->date(), dtpBuscar2->date())
               << std::max(dtpBuscar1->date(), dtpBuscar2->date());
        break;
    }
    main_.data().USR_BTR->openQuery(logQuery(condition), {.params = params});
}

report::ReportPreview* TfrmCon_BTR::cmdGenerarReporteClick() {
    // The log entry is written before the rows are read again, so the report works on the log as
    // it stands after that entry.
    WriteUserLog(main_.connection(), main_.IDU_Act,
                 QStringLiteral("Generacion, Reporte de Bitacora de Usuarios"));
    // Repeats the last query that was opened. A choice made in the box but not yet applied with
    // the filter button has no effect on the report.
    main_.data().USR_BTR->requery();
    return main_.logReport()->preview(&main_);
}

void TfrmCon_BTR::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    // The base class may refuse the close; the dataset must then stay open, as the grid is still
    // showing it.
    if (event->isAccepted())
        main_.data().USR_BTR->close();
}

} // namespace tallora::administration

/*
 * Shows credit notes filtered by customer or date, prints them and opens one for editing. The
 * window keeps its own dataset for the grid and the report, apart from the data module's DAT_NTC
 * that the maintenance list works on. Changing the view only rearranges and resets the search
 * boxes; the rows change when the filter runs, which also stores the consolidation mark that the
 * report prints. Opening a note therefore carries its id over from the window's rows to DAT_NTC
 * and looks it up there.
 */
#include "invoicing/FCT_CNDC.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/FCT_MNTC2.h"
#include "report/ReportEngine.h"
#include "services/books/Consolidation.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

namespace {

// Ends in WHERE, so a condition must follow. The inner join drops a note whose customer does not
// exist, while the left join keeps one without a matching NCF_CTL row, its NCF_NCF then being
// null.
const QString NotesQuery = QStringLiteral(
    "SELECT DAT_NTC.FCH_NTC, DAT_NTC.ID_NTC, DAT_NTC.COD_FAC, DAT_CLT.NOM_CLT, NCF_CTL.NCF_NCF, "
    "DAT_NTC.IMP2_NTC, DAT_NTC.TOT_NTC, DAT_NTC.COD_CLT, DAT_NTC.COD_NCCL FROM DAT_NTC INNER JOIN "
    "DAT_CLT ON DAT_CLT.ID_CLT = DAT_NTC.COD_CLT LEFT JOIN NCF_CTL ON NCF_CTL.ID_NCCL = "
    "DAT_NTC.COD_NCCL WHERE ");

} // namespace

TfrmCon_NDC::TfrmCon_NDC(InvoicingContext main, QWidget* parent)
    : ChildWindow(parent), main_(main), rows_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_NDC"));
    setWindowTitle(QStringLiteral("Consulta - Nota de Credito"));
    setClientSize(820, 440);

    cbxFiltro = new QComboBox;
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    cbxFiltro->addItems({QStringLiteral("Todos"), QStringLiteral("Por Cliente"),
                         QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    lblBuscar1 = new QLabel(QStringLiteral("Buscar1:"));
    speBuscar1 = new ui::SpinEdit;
    speBuscar1->setRange(1, 999999999);
    dtpBuscar1 = new QDateEdit(QDate::currentDate());
    dtpBuscar1->setCalendarPopup(true);
    lblBuscar2 = new QLabel(QStringLiteral("Buscar2:"));
    dtpBuscar2 = new QDateEdit(QDate::currentDate());
    dtpBuscar2->setCalendarPopup(true);
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por Codigo"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Cliente"), QStringLiteral("Por Numero de C.F.")});
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdAbrirMantenimiento = new QPushButton(QStringLiteral("&Abrir Mantenimiento"));
    // A condition that no row meets: the grid below is built on an open dataset that has its
    // columns but no rows yet. The first real filter runs at the end of the constructor.
    rows_->openQuery(NotesQuery + QStringLiteral("1 = 0"));
    grdNotaCredito = new ui::Grid(*rows_, {{"FCH_NTC", "Fecha", 80, data::DisplayFormat::Date},
                                           {"ID_NTC", "Numero", 60},
                                           {"COD_FAC", "Numero de Factura", 100},
                                           {"NOM_CLT", "Cliente", 200},
                                           {"NCF_NCF", "Numero de Comprobante Fiscal", 160},
                                           {"IMP2_NTC", "ITBIS", 90, data::DisplayFormat::Money},
                                           {"TOT_NTC", "Total", 100, data::DisplayFormat::Money}});
    grdNotaCredito->setObjectName(QStringLiteral("grdNotaCredito"));
    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, [this] { cbxFiltroChange(); });
    connect(cmdFiltrar, &QPushButton::clicked, this,
            [this] { ui::runReportingErrors([this] { cmdFiltrarClick(); }); });
    connect(cmdGenerarReporte, &QPushButton::clicked, this,
            [this] { ui::runReportingErrors([this] { cmdGenerarReporteClick(); }); });
    connect(cmdAbrirMantenimiento, &QPushButton::clicked, this,
            [this] { ui::runReportingErrors([this] { cmdAbrirMantenimientoClick(); }); });
    connect(grdNotaCredito, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runReportingErrors([this] { cmdAbrirMantenimientoClick(); }); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ver:")));
    top->addWidget(cbxFiltro);
    top->addWidget(lblBuscar1);
    top->addWidget(speBuscar1);
    top->addWidget(dtpBuscar1);
    top->addWidget(lblBuscar2);
    top->addWidget(dtpBuscar2);
    top->addWidget(new QLabel(QStringLiteral("Organizar:")));
    top->addWidget(cbxOrganizar);
    top->addWidget(cmdFiltrar);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdAbrirMantenimiento);
    bottom->addStretch();
    bottom->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(grdNotaCredito);
    layout->addLayout(bottom);

    cbxFiltro->setCurrentIndex(Todos);
    // Called outright because the box has stood at its first entry since addItems; setting index 0
    // again signals no change, and the search boxes would all stay visible.
    cbxFiltroChange();
    cmdFiltrarClick();
}

TfrmCon_NDC::~TfrmCon_NDC() = default;

// Compares the box's index with the View values, so the entries added in the constructor must keep
// the order of that enum. Each change of view also discards what was entered: the customer goes
// back to 1 and both dates to today.
void TfrmCon_NDC::cbxFiltroChange() {
    const int view = cbxFiltro->currentIndex();
    lblBuscar1->setVisible(view != Todos);
    speBuscar1->setVisible(view == PorCliente);
    dtpBuscar1->setVisible(view == PorDia || view == DesdeHasta);
    lblBuscar1->setText(view == PorCliente ? QStringLiteral("ID# Cliente:")
                        : view == PorDia   ? QStringLiteral("Dia:")
                                           : QStringLiteral("Desde:"));
    lblBuscar2->setText(QStringLiteral("Hasta:"));
    lblBuscar2->setVisible(view == DesdeHasta);
    dtpBuscar2->setVisible(view == DesdeHasta);
    speBuscar1->setValue(1);
    dtpBuscar1->setDate(QDate::currentDate());
    dtpBuscar2->setDate(QDate::currentDate());
}

void TfrmCon_NDC::cmdFiltrarClick() {
    // One answer serves the whole run: it gives both the condition on the rows and the mark kept
    // for the report. The condition opens the WHERE, which is why the view's parts below start
    // with AND.
    const Consolidation c = Consolidation::asked(main_.context().bookNumber(), this);
    PDContabilidad = c.mark();
    QString where = c.condition(QStringLiteral("DAT_NTC.IDC_DOC"));
    QVariantList params;
    switch (cbxFiltro->currentIndex()) {
    case PorCliente:
        where += QStringLiteral(" AND DAT_NTC.COD_CLT = ?");
        params << speBuscar1->value();
        break;
    case PorDia:
        where += QStringLiteral(" AND DAT_NTC.FCH_NTC = ?");
        params << dtpBuscar1->date();
        break;
    case DesdeHasta:
        where += QStringLiteral(" AND DAT_NTC.FCH_NTC BETWEEN ? AND ?");
        // BETWEEN finds nothing when its first bound is the larger, so the dates are sorted first:
        // from the 20th to the 5th becomes 5th to 20th, both days included.
        params << std::min(dtpBuscar1->date(), dtpBuscar2->date())
               << std::max(dtpBuscar1->date(), dtpBuscar2->date());
        break;
    default:
        break;
    }
    // Indexed by "Organizar:", so it must follow the entries of that box. Customer and fiscal
    // number sort by their codes, not by the name or number shown; ID_NTC settles ties, for
    // example between two notes of one day.
    static const char* const orders[] = {"DAT_NTC.ID_NTC", "DAT_NTC.FCH_NTC, DAT_NTC.ID_NTC",
                                         "DAT_NTC.COD_CLT, DAT_NTC.ID_NTC",
                                         "DAT_NTC.COD_NCCL, DAT_NTC.ID_NTC"};
    // A combo box with nothing chosen has index -1, which becomes 0, the order by key; the result
    // always stays within the four entries.
    const int order = std::clamp(cbxOrganizar->currentIndex(), 0, 3);
    rows_->openQuery(NotesQuery + where + QStringLiteral(" ORDER BY ") +
                         QString::fromLatin1(orders[order]),
                     {.params = params});
}

// Hands over the rows of the last filter and the mark stored with them, without querying again.
// Boxes changed since then have no effect on the report until the filter is run.
std::unique_ptr<report::ReportEngine> TfrmCon_NDC::report() const {
    auto engine =
        main_.report(QStringLiteral("rptNTC_C"), {{QStringLiteral("DAT_NTC_C"), rows_.get()}},
                     main_.data().DAT_CMP.get());
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

void TfrmCon_NDC::cmdGenerarReporteClick() {
    report()->preview(this);
}

TfrmMan_NTC* TfrmCon_NDC::cmdAbrirMantenimientoClick() {
    // The list's own right, read again now.
    if (!main_.mayDo(InvoicingRights().rightsFor(InvoicingMenu::Mantenimiento)))
        return nullptr;
    data::Dataset& notes = *main_.data().DAT_NTC;
    // DAT_NTC is one dataset shared through the data module. Reading it again and moving to
    // another note, as done below, would disturb the note being worked on, so this check must come
    // before the list is opened.
    if (notes.isEditing()) {
        ui::error(QStringLiteral("No puede Abrir en modo de EDICION una NOTA DE CREDITO con otra "
                                 "siendo Trabajada"),
                  this);
        return nullptr;
    }
    if (rows_->isEmpty())
        return nullptr;
    // Read from the window's own rows, whose current row is independent of DAT_NTC's.
    const int id = rows_->field("ID_NTC").asInt();
    auto* list = new TfrmMan_NTC(main_);
    main_.context().showChild(list);
    // The grid may be older than the table, so DAT_NTC is read again before the search. A note
    // deleted meanwhile is not found, and the list just opened is closed again. Otherwise locate
    // leaves DAT_NTC on the note, which is the row that "&Editar" takes.
    notes.requery();
    if (!notes.locate(QStringLiteral("ID_NTC"), id)) {
        list->close();
        return nullptr;
    }
    TfrmMan_NTC2* editor = list->cmdEditarClick();
    // The editing step can refuse too; without an editor the list has no purpose here and is
    // closed.
    if (!editor) {
        list->close();
        return nullptr;
    }
    // The list was opened for this note alone: it goes with its editor.
    connect(editor, &ui::ChildWindow::closed, list, [list] { list->close(); });
    return list;
}

} // namespace tallora::invoicing

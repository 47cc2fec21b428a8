/*
 * Shows the receipts that match the chosen view and prints the same rows. The view box decides
 * which inputs are visible; the filter button turns them into a condition with bound parameters
 * and reopens rows_. The grid and the report both read rows_, so the report follows the last
 * filter run and not the boxes as they stand now. Changing the view alone loads nothing.
 */
#include "receivables/CPC_CREC.h"

#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

TfrmCon_REC::TfrmCon_REC(ReceivablesContext main, QWidget* parent)
    : ChildWindow(parent), main_(main), rows_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_REC"));
    setWindowTitle(QStringLiteral("Consulta - Recibos de Ingreso"));
    setClientSize(900, 460);

    // The items stand in the order of the View enum, whose values are compared with the box's
    // index throughout.
    cbxVer = new QComboBox;
    cbxVer->addItems({QStringLiteral("Todos"), QStringLiteral("Por Cliente"),
                      QStringLiteral("Por Vendedor"), QStringLiteral("Por Dia"),
                      QStringLiteral("Desde - Hasta")});
    lblNumero = new QLabel(QStringLiteral("ID# Cliente:"));
    speNumero = new ui::SpinEdit;
    speNumero->setRange(1, 999999999);
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    dtpDesde = new QDateEdit(QDate::currentDate());
    dtpDesde->setCalendarPopup(true);
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpHasta = new QDateEdit(QDate::currentDate());
    dtpHasta->setCalendarPopup(true);
    // The check starts from the CON_PMT parameter, read once when the window is built.
    chkConsolidados =
        new ConsolidationCheck(ReceivablesParameters::read(main.connection()).CON_PMT);
    chkConsolidados->setText(QStringLiteral("Datos Consolidados"));
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    // The condition 1 = 0 matches no row: it opens the dataset with its columns, so the grid can
    // be built on it before the first filter.
    rows_->openQuery(ReceiptQuery(QStringLiteral("1 = 0")));
    grdRecibos = new ui::Grid(*rows_, {{"IDN_REC", "Codigo Recibo", 80},
                                       {"FCH_REC", "Fecha", 80, data::DisplayFormat::Date},
                                       {"RMD_REC", "Recibido de", 160},
                                       {"SUM_REC", "La Suma de", 200},
                                       {"MNT_REC", "Monto", 90, data::DisplayFormat::Money},
                                       {"COD_CLT", "Cliente No.", 70},
                                       {"CCT_REC", "Concepto", 200},
                                       {"COD_VND", "Vendedor No.", 70},
                                       {"PEFE_EST", "Efectivo", 50},
                                       {"PCHQ_EST", "Cheque", 50},
                                       {"NCHQ_REC", "No. Cheque", 80},
                                       {"PTAR_EST", "Tarjeta de Credito", 50},
                                       {"NTAR_REC", "No. Tarjeta de Credito", 130},
                                       {"PACH_EST", "Transf. Electronica", 50},
                                       {"NACH_REC", "No. Transf. Electronica", 100}});
    grdRecibos->setObjectName(QStringLiteral("grdRecibos"));
    connect(cbxVer, &QComboBox::currentIndexChanged, this, [this] { cbxVerChange(); });
    // Enter in the number box filters just as the button does.
    connect(speNumero, &ui::SpinEdit::enterPressed, this, [this] { cmdFiltrarClick(); });
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdGenerarReporte, &QPushButton::clicked, this, [this] { cmdGenerarReporteClick(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ver:")));
    top->addWidget(cbxVer);
    top->addWidget(lblNumero);
    top->addWidget(speNumero);
    top->addWidget(lblDesde);
    top->addWidget(dtpDesde);
    top->addWidget(lblHasta);
    top->addWidget(dtpHasta);
    top->addWidget(cmdFiltrar);
    top->addStretch();
    top->addWidget(chkConsolidados);
    top->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(grdRecibos);

    cbxVer->setCurrentIndex(Todos);
    cbxVerChange();
    cmdFiltrarClick();
}

TfrmCon_REC::~TfrmCon_REC() = default;

// Shows the inputs the view needs and resets their values. The tests with >= rely on PorDia and
// DesdeHasta being the last two values of View; a new view placed after them would also show the
// date box.
void TfrmCon_REC::cbxVerChange() {
    const int view = cbxVer->currentIndex();
    const bool number = view == PorCliente || view == PorVendedor;
    lblNumero->setVisible(number);
    speNumero->setVisible(number);
    lblNumero->setText(view == PorVendedor ? QStringLiteral("ID# Vendedor:")
                                           : QStringLiteral("ID# Cliente:"));
    // One box holds either a customer's or a salesman's number, so a number typed for one view is
    // not carried into the other.
    speNumero->setValue(1);
    lblDesde->setVisible(view >= PorDia);
    dtpDesde->setVisible(view >= PorDia);
    // The single day of PorDia is taken from dtpDesde, under another label; dtpHasta serves the
    // range view only.
    lblDesde->setText(view == PorDia ? QStringLiteral("Dia:") : QStringLiteral("Desde:"));
    lblHasta->setVisible(view == DesdeHasta);
    dtpHasta->setVisible(view == DesdeHasta);
    dtpDesde->setDate(QDate::currentDate());
    dtpHasta->setDate(QDate::currentDate());
}

// Builds the condition from the consolidation choice first, then adds at most one view condition
// with AND. Each question mark added to the text needs its value added to params in the same
// order.
void TfrmCon_REC::cmdFiltrarClick() {
    const Consolidation c = chkConsolidados->choice();
    // Stored with the rows it describes: report() prints this mark, not the current state of the
    // check box.
    PDContabilidad = c.mark();
    QString where = c.condition(QStringLiteral("DAT_REC.IDC_DOC"));
    QVariantList params;
    switch (cbxVer->currentIndex()) {
    case PorCliente:
        where += QStringLiteral(" AND DAT_REC.COD_CLT = ?");
        params << speNumero->value();
        break;
    case PorVendedor:
        where += QStringLiteral(" AND DAT_REC.COD_VND = ?");
        params << speNumero->value();
        break;
    case PorDia:
        where += QStringLiteral(" AND DAT_REC.FCH_REC = ?");
        params << dtpDesde->date();
        break;
    case DesdeHasta:
        where += QStringLiteral(" AND DAT_REC.FCH_REC BETWEEN ? AND ?");
        // BETWEEN finds nothing when its first bound is the later one, so the dates are put in
        // order. Desde 10 March and Hasta 3 March give 3 to 10 March, both days included.
        params << std::min(dtpDesde->date(), dtpHasta->date())
               << std::max(dtpDesde->date(), dtpHasta->date());
        break;
    default:
        break;
    }
    rows_->openQuery(ReceiptQuery(where) + QStringLiteral(" ORDER BY DAT_REC.ID_REC"),
                     {.params = params});
}

// The engine gets a plain pointer to rows_, which this window keeps owning, so the window has to
// outlive the engine that is returned.
std::unique_ptr<report::ReportEngine> TfrmCon_REC::report() const {
    auto engine =
        main_.report(QStringLiteral("rptREC2"), {{QStringLiteral("DAT_REC2"), rows_.get()}},
                     main_.data().DAT_CMP.get());
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

void TfrmCon_REC::cmdGenerarReporteClick() {
    // The engine is a temporary here and is destroyed as soon as preview() returns.
    report()->preview(this);
}

} // namespace tallora::receivables

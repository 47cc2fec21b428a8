/*
 * Compares the ITBIS on sales with the ITBIS on purchases over a period and prints either list or
 * the summary. cmdFiltrarClick() does all the querying: for each side it takes a total and opens
 * the matching detail rows, then puts both totals and their difference in a one-row summary. The
 * boxes show that summary, and the three report buttons go through report(), which uses the
 * datasets as last filtered. Changing the dates or the check box has no effect until the filter
 * runs again.
 */
#include "accounting/CON_CIMP.h"

#include "accounting/CON_MEN.h"
#include "accounting/FormControls.h"
#include "accounting/tax/Sales.h"
#include "data/Money.h"
#include "report/ReportEngine.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

namespace {

// Converts the scalar to Money through its text. Both callers wrap the SUM in COALESCE, so a
// period without documents yields 0 and not a null.
Money sumOf(data::Connection& db, const QString& sql, const QVariantList& params) {
    return Money::parse(db.scalar(sql, params).toString());
}

} // namespace

TfrmCon_IMP::TfrmCon_IMP(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_IMP"));
    setWindowTitle(QStringLiteral("Consulta - ITBIS"));
    setFixedClientSize(560, 200);
    data::Connection& db = main.connection();
    purchases_ = std::make_unique<data::Dataset>(db);
    sales_ = std::make_unique<data::Dataset>(db);
    summary_ = std::make_unique<data::Dataset>(db);

    dtpDesde = QueryDatePicker();
    dtpDesde->setObjectName(QStringLiteral("dtpDesde"));
    dtpHasta = QueryDatePicker();
    dtpHasta->setObjectName(QStringLiteral("dtpHasta"));
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    txtCobrado = new ui::LineEdit;
    txtPagado = new ui::LineEdit;
    txtAPagar = new ui::LineEdit;
    for (ui::LineEdit* box : {txtCobrado, txtPagado, txtAPagar}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setDisplayFormat(data::DisplayFormat::Money);
    }
    cmdReporteVentas = new QPushButton(QStringLiteral("Generar Reporte"));
    cmdReporteCompras = new QPushButton(QStringLiteral("Generar Reporte"));
    cmdReporteResumen = new QPushButton(QStringLiteral("Generar Reporte"));
    chkConsolidados = new ConsolidationCheck(main.CON_PMT);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Desde:")), 0, 0);
    grid->addWidget(dtpDesde, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta:")), 0, 2);
    grid->addWidget(dtpHasta, 0, 3);
    grid->addWidget(cmdFiltrar, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("ITBIS Cobrado:")), 1, 0);
    grid->addWidget(txtCobrado, 1, 1, 1, 3);
    grid->addWidget(cmdReporteVentas, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("ITBIS Pagado:")), 2, 0);
    grid->addWidget(txtPagado, 2, 1, 1, 3);
    grid->addWidget(cmdReporteCompras, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("ITBIS a Pagar:")), 3, 0);
    grid->addWidget(txtAPagar, 3, 1, 1, 3);
    grid->addWidget(cmdReporteResumen, 3, 4);
    grid->addWidget(chkConsolidados, 4, 0, 1, 4);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(grid);
    layout->addStretch();

    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_IMP::cmdFiltrarClick);
    connect(cmdReporteVentas, &QPushButton::clicked, this, [this] { cmdReporteVentasClick(); });
    connect(cmdReporteCompras, &QPushButton::clicked, this, [this] { cmdReporteComprasClick(); });
    connect(cmdReporteResumen, &QPushButton::clicked, this, [this] { cmdReporteResumenClick(); });

    // Runs once with the pickers' initial dates, so the window opens with figures and summary_
    // already has its fields when the boxes are bound below.
    cmdFiltrarClick();
    txtCobrado->bind(*summary_, QStringLiteral("TIMP_FAC"));
    txtPagado->bind(*summary_, QStringLiteral("TIMP_FDC"));
    txtAPagar->bind(*summary_, QStringLiteral("BAL_IMP"));
}

TfrmCon_IMP::~TfrmCon_IMP() = default;

void TfrmCon_IMP::cmdFiltrarClick() {
    QDate from = dtpDesde->date();
    QDate to = dtpHasta->date();
    // Puts reversed dates in order for the queries, the summary and the reports, without changing
    // the pickers.
    if (to < from)
        std::swap(from, to);
    const Consolidation choice = chkConsolidados->choice();
    // Kept for report(), so that the printed mark belongs to the figures last computed and not to
    // a later change of the check box.
    PDContabilidad = choice.mark();
    data::Connection& db = main_.connection();
    const QVariantList range{from, to};

    // The total and the list share this FROM and WHERE, so the sum always covers the rows listed.
    // Both end dates are included, and the two placeholders take their values from range.
    const QString purchases = QStringLiteral(" FROM DAT_FDC WHERE %1 AND DAT_FDC.FCH_FDC>=? AND "
                                             "DAT_FDC.FCH_FDC<=?")
                                  .arg(choice.condition(QStringLiteral("DAT_FDC.IDC_DOC")));
    const Money paid =
        sumOf(db, QStringLiteral("SELECT COALESCE(SUM(DAT_FDC.IMP_FDC), 0)") + purchases, range);
    purchases_->openQuery(QStringLiteral("SELECT DAT_FDC.ID_FDC, DAT_FDC.FCH_FDC, "
                                         "DAT_FDC.COD_PVD, DAT_FDC.NCF_FDC, DAT_FDC.IMP_FDC") +
                              purchases +
                              QStringLiteral(" ORDER BY DAT_FDC.FCH_FDC, DAT_FDC.ID_FDC"),
                          {.params = range});

    // The outer joins keep every invoice that meets the conditions, even one without a fiscal
    // number or a client on file; inner joins would drop its tax from the total.
    // NotAnnulledInvoice() supplies the second condition. As with purchases, one text serves both
    // the sum and the list.
    const QString sales =
        QStringLiteral(" FROM (NCF_CTL RIGHT JOIN DAT_FAC ON NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL) "
                       "LEFT JOIN DAT_CLT ON DAT_FAC.COD_CLT = DAT_CLT.ID_CLT WHERE %1 AND %2 AND "
                       "DAT_FAC.FCH_FAC>=? AND DAT_FAC.FCH_FAC<=?")
            .arg(choice.condition(QStringLiteral("DAT_FAC.IDC_DOC")), NotAnnulledInvoice());
    const Money collected =
        sumOf(db, QStringLiteral("SELECT COALESCE(SUM(DAT_FAC.IMP2_FAC), 0)") + sales, range);
    sales_->openQuery(QStringLiteral("SELECT DAT_FAC.ID_FAC, DAT_FAC.FCH_FAC, DAT_CLT.NOM_CLT, "
                                     "NCF_CTL.NCF_NCF, DAT_FAC.IMP2_FAC") +
                          sales + QStringLiteral(" ORDER BY DAT_FAC.FCH_FAC, DAT_FAC.ID_FAC"),
                      {.params = range});

    // Has no FROM, so it gives exactly one row, zeros included. BAL_IMP is collected minus paid:
    // 1,800 collected and 1,500 paid give 300, while 1,000 collected and 1,500 paid give -500.
    summary_->openQuery(
        QStringLiteral("SELECT CAST(? AS DECIMAL(19,4)) AS TIMP_FDC, CAST(? AS DECIMAL(19,4)) AS "
                       "TIMP_FAC, CAST(? AS DECIMAL(19,4)) AS BAL_IMP, CAST(? AS DATE) AS FCH_INI, "
                       "CAST(? AS DATE) AS FCH_FIN"),
        {.params = {QVariant::fromValue(paid), QVariant::fromValue(collected),
                    QVariant::fromValue(collected - paid), from, to}});
}

// Picks the dataset that decides whether there is anything to print. Any name other than the two
// detail reports falls through to the summary, so a new report with its own rows needs a case
// here.
std::unique_ptr<report::ReportEngine> TfrmCon_IMP::report(const QString& name) const {
    data::Dataset& rows = name == QLatin1String("rptANA_VEN")   ? *sales_
                          : name == QLatin1String("rptANA_COM") ? *purchases_
                                                                : *summary_;
    // An empty sales or purchases list gives a null engine, which callers must check. The summary
    // has a row after each filter, so its report is available even when the totals are zero.
    if (rows.isEmpty())
        return nullptr;
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(name);
    // All three datasets are bound whichever report is opened, so each project finds its data
    // under the same names.
    engine->bind(QStringLiteral("ANA_VEN"), *sales_);
    engine->bind(QStringLiteral("ANA_COM"), *purchases_);
    engine->bind(QStringLiteral("RES_IMP"), *summary_);
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

// Returns null, without telling the user, when the period has no sales to print; the purchases
// button works the same way.
report::ReportPreview* TfrmCon_IMP::cmdReporteVentasClick() {
    const auto engine = report(QStringLiteral("rptANA_VEN"));
    return engine ? engine->preview(&main_) : nullptr;
}

report::ReportPreview* TfrmCon_IMP::cmdReporteComprasClick() {
    const auto engine = report(QStringLiteral("rptANA_COM"));
    return engine ? engine->preview(&main_) : nullptr;
}

report::ReportPreview* TfrmCon_IMP::cmdReporteResumenClick() {
    const auto engine = report(QStringLiteral("rptRES_IMP"));
    return engine ? engine->preview(&main_) : nullptr;
}

} // namespace tallora::accounting

/*
 * Computes the financial statements of a period and shows them on four tabs, each with its grids
 * and total boxes. cmdFiltrarClick() has BalanceWork compute the period and keeps the returned
 * totals; openResults() then reopens the named result queries over the work tables and turns the
 * totals into a one-row query. Grids and boxes are attached once, in the constructor, to Dataset
 * objects that live as long as the window. The report binds those same datasets and is chosen by
 * the active tab, so it prints the last computed period.
 */
#include "accounting/CON_CEFN.h"

#include "accounting/CON_MEN.h"
#include "accounting/FormControls.h"
#include "report/ReportEngine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;
using Table = BalanceWork::Table;

namespace {

// The totals' fields in the order of their values, with their boxes' captions.
const std::pair<const char*, const char*> TotalFields[] = {
    {"TACT_EFN", "Tot. Activos:"},   {"TPAS_EFN", "Tot. Pasivos:"},
    {"TCAP_EFN", "Tot. Capital:"},   {"TPC_EFN", "Tot. Pasivos && Capital:"},
    {"TING_EFN", "Tot. Ingresos:"},  {"TCOS_EFN", "Tot. Costos:"},
    {"TGAS_EFN", "Tot. Gastos:"},    {"TINT_EFN", "Tot. Ingresos Netos:"},
    {"TDR_EFN", "Tot. Debito:"},     {"TCR_EFN", "Tot. Credito:"},
    {"BAL_EFN", "Balance:"},         {"IIN_EFN", "Inventario Incial:"},
    {"CPS_EFN", "Compras:"},         {"IFN_EFN", "Inventario Final:"},
    {"CDV_EFN", "Costo de Ventas:"},
};

// Shared by the seven account grids; only grdBalanza has columns of its own. The rows from
// accountRowsSql() therefore have to supply these four fields for whichever table is read.
const QList<data::GridColumn> StatementColumns{
    {"IDN_CTC", "Cuenta", 110},
    {"NOM_CTC", "Nombre Cuenta", 220},
    {"BAL_GEN", "Cta. General", 110, data::DisplayFormat::Money},
    {"BAL_DET", "Cuenta Detalle", 110, data::DisplayFormat::Money}};

} // namespace

// The build order matters: the boxes must exist before the tabs that place them, and the result
// queries must be open before the grids and boxes are attached to them.
TfrmCon_EFN::TfrmCon_EFN(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_EFN"));
    setWindowTitle(QStringLiteral("Consulta - Estado Financiero"));
    setClientSize(760, 560);
    data::Connection& db = main.connection();
    work_ = std::make_unique<BalanceWork>(db);
    // These names are the keys for query() and also the names under which report() binds the
    // datasets, so renaming one affects the reports as well.
    for (const char* name : {"BGN_EFN1", "BGN_EFN2", "BGN_EFN3", "BCP_EFN", "EIN_EFN1", "EIN_EFN2",
                             "EIN_EFN3", "CPS_EFN", "TOT_EFN", "FCH_EFN"})
        queries_[QLatin1String(name)] = std::make_unique<data::Dataset>(db);

    dtpDesde = QueryDatePicker();
    dtpHasta = QueryDatePicker();
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));
    chkConsolidados = new ConsolidationCheck(main.CON_PMT);
    pgcEstados = new QTabWidget;
    pgcEstados->setObjectName(QStringLiteral("pgcEstados"));
    // Creates one read-only box per entry of TotalFields, keyed by its field name. The same key
    // later finds the box for its tab and the TOT_EFN column it is bound to.
    for (const auto& [field, caption] : TotalFields) {
        auto* b = new ui::LineEdit;
        b->setObjectName(QStringLiteral("txt") + QLatin1String(field));
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        b->setDisplayFormat(data::DisplayFormat::Money);
        boxes_[QLatin1String(field)] = b;
    }
    auto grid = [] {
        auto* g = new ui::Grid;
        g->setMinimumHeight(60);
        return g;
    };
    grdActivos = grid();
    grdPasivos = grid();
    grdCapital = grid();
    grdBalanza = grid();
    grdIngresos = grid();
    grdCostos = grid();
    grdGastos = grid();
    grdEstadoCostos = grid();

    // A tab: its grids, each under its caption, then its total boxes.
    auto tab = [this](const QString& title, const QList<std::pair<QString, ui::Grid*>>& grids,
                      const QStringList& totals) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (const auto& [caption, g] : grids) {
            // Tabs with a single grid pass an empty caption, because the tab's title already names
            // it.
            if (!caption.isEmpty())
                layout->addWidget(new QLabel(caption));
            layout->addWidget(g, 1);
        }
        auto* boxes = new QGridLayout;
        int column = 0;
        for (const QString& field : totals) {
            QString caption;
            // Looks the caption up by field name. The names given to tab() must come from
            // TotalFields: another name would leave the caption empty and make boxes_[field]
            // insert a null box.
            for (const auto& [f, c] : TotalFields)
                if (field == QLatin1String(f))
                    caption = QString::fromLatin1(c);
            auto* label = new QLabel(caption);
            // The captions write an ampersand as "&&". The label shows plain text, so the pair is
            // reduced to one: "Tot. Pasivos && Capital:" is displayed as "Tot. Pasivos &
            // Capital:".
            label->setTextFormat(Qt::PlainText);
            label->setText(caption.replace(QStringLiteral("&&"), QStringLiteral("&")));
            // Lays out two totals per row, each as a label followed by its box. The fourth total
            // has column 3, so it goes to row 1, with its label in grid column 2 and its box in
            // column 3.
            boxes->addWidget(label, column / 2, (column % 2) * 2);
            boxes->addWidget(boxes_[field], column / 2, (column % 2) * 2 + 1);
            ++column;
        }
        layout->addLayout(boxes);
        pgcEstados->addTab(page, title);
    };
    // The order of the tab() calls decides which report is printed, because report() builds the
    // project name from the tab's index. Moving a tab means renumbering the rptEFN projects.
    tab(QStringLiteral("Balance General"),
        {{QStringLiteral("Activos"), grdActivos},
         {QStringLiteral("Pasivos"), grdPasivos},
         {QStringLiteral("Capital"), grdCapital}},
        {"TACT_EFN", "TPAS_EFN", "TCAP_EFN", "TPC_EFN"});
    tab(QStringLiteral("Balanza de Comprobacion"), {{QString(), grdBalanza}},
        {"TDR_EFN", "TCR_EFN", "BAL_EFN"});
    tab(QStringLiteral("Estado de Ingresos"),
        {{QStringLiteral("Ingresos"), grdIngresos},
         {QStringLiteral("Costos"), grdCostos},
         {QStringLiteral("Gastos"), grdGastos}},
        {"TING_EFN", "TCOS_EFN", "TGAS_EFN", "TINT_EFN"});
    tab(QStringLiteral("Estado de Costos"), {{QString(), grdEstadoCostos}},
        {"IIN_EFN", "CPS_EFN", "IFN_EFN", "CDV_EFN"});
    pgcEstados->setCurrentIndex(0);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Desde:")));
    top->addWidget(dtpDesde);
    top->addWidget(new QLabel(QStringLiteral("Hasta:")));
    top->addWidget(dtpHasta);
    top->addWidget(chkConsolidados);
    top->addStretch();
    top->addWidget(cmdFiltrar);
    top->addWidget(cmdGenerar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(pgcEstados, 1);

    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_EFN::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerarClick(); });

    // Nothing is computed before "&Filtrar": the grids and boxes start empty.
    work_->ensureTables();
    // The work tables have to exist before these queries can open, hence ensureTables() first.
    // Opening them now gives the controls their fields; the two dates only fill FCH_EFN.
    openResults(QDate::currentDate(), QDate::currentDate(), false);
    grdActivos->setDataset(query("BGN_EFN1"), StatementColumns);
    grdPasivos->setDataset(query("BGN_EFN2"), StatementColumns);
    grdCapital->setDataset(query("BGN_EFN3"), StatementColumns);
    grdBalanza->setDataset(query("BCP_EFN"),
                           {{"IDN_CTC", "Cuenta", 110},
                            {"NOM_CTC", "Nombre Cta.", 220},
                            {"BAL_DR", "Debito", 110, data::DisplayFormat::Money},
                            {"BAL_CR", "Credito", 110, data::DisplayFormat::Money}});
    grdIngresos->setDataset(query("EIN_EFN1"), StatementColumns);
    grdCostos->setDataset(query("EIN_EFN2"), StatementColumns);
    grdGastos->setDataset(query("EIN_EFN3"), StatementColumns);
    grdEstadoCostos->setDataset(query("CPS_EFN"), StatementColumns);
    // Each box's key in the map is also the name of its column in TOT_EFN.
    for (auto& [field, b] : boxes_)
        b->bind(query("TOT_EFN"), field);
}

// Members are destroyed in reverse order of declaration, so work_ would go before queries_.
// Closing the queries here keeps any of them from still being open over the work tables at that
// point.
TfrmCon_EFN::~TfrmCon_EFN() {
    // The result queries go before this window's rows of the work tables.
    for (auto& [name, q] : queries_)
        q->close();
}

// An unknown name throws std::out_of_range instead of adding an empty entry; box() behaves the
// same way.
data::Dataset& TfrmCon_EFN::query(const QString& name) const {
    return *queries_.at(name);
}

ui::LineEdit* TfrmCon_EFN::box(const QString& field) const {
    return boxes_.at(field);
}

// Recomputes everything for the chosen period. PDContabilidad is empty until this first runs, and
// afterwards it holds the mark of the last computation, even if the check box is changed later.
void TfrmCon_EFN::cmdFiltrarClick() {
    QDate from = dtpDesde->date();
    QDate to = dtpHasta->date();
    // Reversed dates are accepted: from 31 March to 1 March is computed as 1 to 31 March. The
    // pickers keep what the user entered.
    if (to < from)
        std::swap(from, to);
    const Consolidation choice = chkConsolidados->choice();
    PDContabilidad = choice.mark();
    data::Connection& db = main_.connection();
    // Has to run before openResults(), which reads both the work table rows written here and the
    // totals returned.
    totals_ = work_->statements(from, to, choice, StatementAccounts::read(db));

    openResults(from, to, true);
}

void TfrmCon_EFN::openResults(const QDate& from, const QDate& to, bool computed) {
    // Says which work table and account class feed each grid. The income queries do not follow
    // numeric order: Ingresos is class 6, Costos 4 and Gastos 5. CPS_EFN reads the costs table
    // with 0.
    const struct {
        const char* name;
        Table table;
        int accountClass;
    } grids[] = {{"BGN_EFN1", Table::BalanceSheet, 1}, {"BGN_EFN2", Table::BalanceSheet, 2},
                 {"BGN_EFN3", Table::BalanceSheet, 3}, {"EIN_EFN1", Table::Income, 6},
                 {"EIN_EFN2", Table::Income, 4},       {"EIN_EFN3", Table::Income, 5},
                 {"CPS_EFN", Table::Costs, 0}};
    // The SQL and its parameters are both built from the same account class, so that the
    // placeholders and the values agree.
    for (const auto& g : grids)
        query(QLatin1String(g.name))
            .openQuery(BalanceWork::accountRowsSql(g.table, g.accountClass),
                       {.params = work_->accountRowsParams(g.accountClass)});
    query("BCP_EFN").openQuery(BalanceWork::trialBalanceRowsSql(Table::TrialBalance),
                               {.params = work_->keyParams()});

    const StatementTotals& t = totals_;
    // Must keep the exact order of TotalFields, since the loop below pairs them by position: index
    // 3 is TPC_EFN and liabilitiesAndCapital. Swapping two values would still compile, but each
    // would appear under the other's caption.
    const data::Money values[] = {t.assets,     t.liabilities,
                                  t.capital,    t.liabilitiesAndCapital,
                                  t.income,     t.costs,
                                  t.expenses,   t.netIncome,
                                  t.debits,     t.credits,
                                  t.balance,    t.openingInventory,
                                  t.purchases,  t.closingInventory,
                                  t.costOfSales};
    QStringList columns;
    QVariantList params;
    int i = 0;
    for (const auto& [field, caption] : TotalFields) {
        // Each total becomes a typed column of a query without a table, for example CAST(? AS
        // DECIMAL(19,2)) AS TACT_EFN, so that boxes and reports can read it like any other field.
        columns << QStringLiteral("CAST(? AS DECIMAL(19,2)) AS %1").arg(QLatin1String(field));
        params << QVariant::fromValue(values[i++]);
    }
    // Before the first computation: the fields, and no row.
    query("TOT_EFN").openQuery(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                   (computed ? QString() : QStringLiteral(" FROM DUAL WHERE 1=0")),
                               {.params = params});
    // Carries the period, already in ascending order, as a single row. No control of the window is
    // bound to it; it is there for the reports.
    query("FCH_EFN").openQuery(
        QStringLiteral("SELECT CAST(? AS DATE) AS FCH_INI, CAST(? AS DATE) AS FCH_FIN"),
        {.params = {from, to}});
}

// Tab index 0 opens rptEFN1 and index 3 opens rptEFN4. Every result query is bound whichever tab
// is active, so a project can use any of them by name.
std::unique_ptr<report::ReportEngine> TfrmCon_EFN::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(QStringLiteral("rptEFN%1").arg(pgcEstados->currentIndex() + 1));
    for (const auto& [name, q] : queries_)
        engine->bind(name, *q);
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

report::ReportPreview* TfrmCon_EFN::cmdGenerarClick() {
    return report()->preview(&main_);
}

} // namespace tallora::accounting

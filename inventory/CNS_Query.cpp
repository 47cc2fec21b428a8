/*
 * Builds the inventory list windows filtered by date: a shared base lays out the choices, the grid
 * and the report buttons, and one class per window supplies its captions, report names, columns
 * and SQL. A derived constructor calls start(), which runs that window's filter() and then binds
 * the grid; the Filtrar button later repeats the filter alone. The datasets sit in datasets_ under
 * names that the filters, the grid and the report projects share, so a renamed dataset must be
 * renamed in all of them. Dates and classification travel as bound parameters, in the order their
 * placeholders stand in the statement.
 */
#include "inventory/CNS_Query.h"

#include "common/ProgramReport.h"
#include "inventory/DAT_INV.h"
#include "report/ReportEngine.h"
#include "services/stock/LedgerStock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::inventory {

// Ends without a condition so that the caller can append WHERE and ORDER BY. The LEFT JOIN keeps
// an entry whose COD_PVD matches no DAT_PVD row, with PVD_EPT null.
const QString EntryReportHeader =
    QStringLiteral("SELECT DAT_EPT.*, DAT_PVD.NOM_PVD AS PVD_EPT FROM DAT_EPT "
                   "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_EPT.COD_PVD");
// The join to DAT_EPT adds no column to the result; it lets the caller put a condition on the
// header's date, and it drops lines that have no header. The article's name comes out as ATR_EPT
// here, not as NOM_ATR.
const QString EntryReportLines =
    QStringLiteral("SELECT EPT_DTA.*, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR AS ATR_EPT FROM EPT_DTA "
                   "INNER JOIN DAT_EPT ON DAT_EPT.ID_EPT = EPT_DTA.COD_EPT "
                   "LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = EPT_DTA.COD_ATR");

using namespace tallora;
using data::DisplayFormat;

namespace {

// Starts at today, so the first filter of a period window covers today alone. The picker has no
// parent here; the layout it is added to hands it to the window, which then owns it.
QDateEdit* datePicker(const char* name) {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// An ampersand in the caption marks the shortcut letter. Like the pickers, the button gets its
// owner through the layout.
QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The period condition on a date column: both ends included.
QString inPeriod(const QString& column) {
    // Leaves two placeholders, so whoever uses it must bind from() and to(), in that order, at
    // that point of the parameter list.
    return QStringLiteral("%1 >= ? AND %1 <= ?").arg(column);
}

// Sales are the invoices that were not annulled.
const QString Sold = QStringLiteral("DAT_FAC.EST_FAC <> 'AN'");

// One cost per entry and article, so a sale out of an entry counts once
// however many lines of the article the entry has: their cost weighted by
// the stock units each brought in (their plain average when none did).
const QString EntryArticleCost = QStringLiteral(
    "(SELECT COD_EPT, COD_ATR, COALESCE(SUM(CAST(CNT2_ATR AS DECIMAL(30,8)) * PRU_ATR) / "
    "NULLIF(SUM(CAST(CNT2_ATR AS DECIMAL(30,8))), 0), AVG(PRU_ATR)) AS PRU_ATR FROM EPT_DTA "
    "GROUP BY COD_EPT, COD_ATR)");

} // namespace

// Builds the widgets but runs no query, because a virtual call made here could not reach the
// derived filter() yet; start() does that later. The body reads settings_, since the settings
// argument has been moved from. A period window has dtpHasta and no cbxClasificacion, a
// single-date window the reverse, and from(), to() and kind() tell the two apart by testing those
// pointers for null.
InventoryQuery::InventoryQuery(InventoryContext main, Settings settings, QWidget* parent)
    : ChildWindow(parent), main_(main), settings_(std::move(settings)) {
    setObjectName(settings_.objectName);
    setWindowTitle(settings_.caption);
    setMinimumSize(520, 300);
    setClientSize(760, 440);

    auto* choices = new QHBoxLayout;
    if (settings_.period) {
        dtpDesde = datePicker("dtpDesde");
        dtpHasta = datePicker("dtpHasta");
        choices->addWidget(new QLabel(QStringLiteral("Desde:")));
        choices->addWidget(dtpDesde);
        choices->addWidget(new QLabel(QStringLiteral("Hasta:")));
        choices->addWidget(dtpHasta);
    } else {
        // The single date also lives in dtpDesde, under another object name, so from() and to()
        // both return it when there is no dtpHasta.
        dtpDesde = datePicker("dtpFecha");
        cbxClasificacion = new QComboBox;
        cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
        // The position in this list is the value that kind() returns and that the queries compare
        // with COD_CSA: 0 sets no condition, 1 is Bien, 4 is Pinturas. Reordering or inserting a
        // choice would change which articles a choice selects.
        cbxClasificacion->addItems({QStringLiteral("Todos"), QStringLiteral("Bien"),
                                    QStringLiteral("Servicio"), QStringLiteral("Material"),
                                    QStringLiteral("Pinturas")});
        choices->addWidget(new QLabel(QStringLiteral("Fecha:")));
        choices->addWidget(dtpDesde);
        choices->addWidget(new QLabel(QStringLiteral("Clasificacion Productos:")));
        choices->addWidget(cbxClasificacion);
        // A classification picked by the user filters at once, while a changed date waits for the
        // Filtrar button. The activated signal does not fire when code sets the index.
        connect(cbxClasificacion, &QComboBox::activated, this, &InventoryQuery::cmdFiltrarClick);
    }
    cmdFiltrar = button(QStringLiteral("&Filtrar"), "cmdFiltrar");
    cmdGenerar = button(QStringLiteral("&Generar Reporte"), "cmdGenerar");
    choices->addWidget(cmdFiltrar);
    choices->addStretch();
    choices->addWidget(cmdGenerar);
    // The second report button exists just for windows that give it a caption; elsewhere
    // cmdGenerar2 is not created, so code that uses it must allow for that.
    if (!settings_.report2Caption.isEmpty()) {
        cmdGenerar2 = button(settings_.report2Caption, "cmdGenerar2");
        choices->addWidget(cmdGenerar2);
        connect(cmdGenerar2, &QPushButton::clicked, this, [this] { cmdGenerar2Click(); });
    }
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(choices);
    layout->addWidget(grdDatos, 1);

    connect(cmdFiltrar, &QPushButton::clicked, this, &InventoryQuery::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerarClick(); });
}

InventoryQuery::~InventoryQuery() = default;

// To be called from the derived constructor, where the virtual filter() already resolves to that
// class, and after any lookup fields have been added. Filtering comes first so that the grid is
// bound to a dataset that is already open. The name must be one that filter() opens; another name
// would make dataset() create a new one that was never opened.
void InventoryQuery::start(const QString& gridDataset, const QList<data::GridColumn>& columns) {
    cmdFiltrarClick();
    grdDatos->setDataset(dataset(gridDataset), columns);
}

// Takes the earlier of the two dates, as to() takes the later, so a period typed backwards still
// works: Desde 31/03 and Hasta 01/03 give 01/03 to 31/03. Without this the condition of inPeriod()
// would match no row.
QDate InventoryQuery::from() const {
    return dtpHasta ? std::min(dtpDesde->date(), dtpHasta->date()) : dtpDesde->date();
}

QDate InventoryQuery::to() const {
    return dtpHasta ? std::max(dtpDesde->date(), dtpHasta->date()) : dtpDesde->date();
}

// A combo with nothing selected has index -1, which counts as 0, the choice without a condition.
// Period windows have no combo and also get 0.
int InventoryQuery::kind() const {
    return cbxClasificacion ? std::max(cbxClasificacion->currentIndex(), 0) : 0;
}

QString InventoryQuery::kindCondition(const QString& column, QVariantList& params) const {
    if (kind() == 0)
        return {};
    params << kind();
    return QStringLiteral(" AND %1 = ?").arg(column);
}

// Creates the dataset at its first use and returns the same object afterwards, so lookup fields
// added in a constructor are still there when filter() opens it, and the grid stays bound through
// later filters. The map owns the datasets; the reference is valid as long as the window lives.
data::Dataset& InventoryQuery::dataset(const QString& name) {
    auto& ds = datasets_[name];
    if (!ds) {
        ds = std::make_unique<data::Dataset>(main_.connection());
        ds->setPaging(RowsPerPage, 4);
    }
    return *ds;
}

// Opens a one-row dataset with the two ends of the period, which report() then binds along with
// the rest. The casts give a type to parameters that stand alone in a SELECT. In several windows
// the name equals a date column, as with FCH_SPT, but this dataset holds FCH_INI and FCH_FIN, not
// document dates.
void InventoryQuery::openPeriod(const QString& name) {
    dataset(name).openQuery(
        QStringLiteral("SELECT CAST(? AS DATE) AS FCH_INI, CAST(? AS DATE) AS FCH_FIN"),
        {.params = {from(), to()}});
}

void InventoryQuery::cmdFiltrarClick() {
    filter();
}

// Hands the engine every dataset this window has created, under its map name, including the line
// and period datasets that the grid does not show. The pointers are borrowed, and datasets_ keeps
// ownership. Windows with dateParameter set open no period dataset, so their date goes in as the
// text parameter Fecha instead.
std::unique_ptr<report::ReportEngine> InventoryQuery::report(const QString& project) const {
    QList<QPair<QString, data::Dataset*>> bound;
    for (const auto& [name, ds] : datasets_)
        bound.append({name, ds.get()});
    auto engine = main_.report(project, bound);
    if (settings_.dateParameter)
        engine->setParameter(QStringLiteral("Fecha"),
                             from().toString(QStringLiteral("dd/MM/yyyy")));
    return engine;
}

// The engine is a temporary that is destroyed when this statement ends; the caller receives just
// the preview.
report::ReportPreview* InventoryQuery::cmdGenerarClick() {
    return report(settings_.report)->preview(main_.programWindow());
}

report::ReportPreview* InventoryQuery::cmdGenerar2Click() {
    return report(settings_.report2)->preview(main_.programWindow());
}

// --- the stock and replenishment queries (document-line stock) -----------------

TfrmCon_EATR::TfrmCon_EATR(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Materia Prima - Existencia"),
                      .objectName = QStringLiteral("frmCon_EATR"),
                      .period = false,
                      .report = QStringLiteral("rptEATR"),
                      .report2Caption = QStringLiteral("&Generar Reporte (Valor de Inv.)"),
                      .report2 = QStringLiteral("rptEATR2"),
                      .dateParameter = true},
                     parent) {
    start(QStringLiteral("EXT_ATR"), {{"ID_ATR", "ID#", 50},
                                      {"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 200},
                                      {"BLI_ATR", "Bal. Inicial", 80},
                                      {"TENT_ATR", "Entradas", 80},
                                      {"TSAL_ATR", "Salidas", 80},
                                      {"TSLE_ATR", "Salidas Esp.", 80},
                                      {"EXT_ATR", "Existencia", 80},
                                      {"PRU2_ATR", "Costo Prom.", 100, DisplayFormat::Money},
                                      {"VAL_ATR", "Valor", 110, DisplayFormat::Money}});
}

// Wraps the stock statement as S and keeps its parameters first, since its placeholders come first
// in the text; the classification is appended last. A kind of 0 or less lists all articles. The
// value uses the stock before rounding: 2.00004 units at a cost of 10 show as 2.0000 in EXT_ATR
// but give 20.0004 in VAL_ATR.
stock::StockTable TfrmCon_EATR::StockOnHand(const QDate& date, int kind) {
    const stock::StockTable s = stock::DocumentStockTable(date);
    QVariantList params = s.params;
    QString kindOnly;
    if (kind > 0) {
        kindOnly = QStringLiteral(" WHERE S.COD_CSA = ?");
        params << kind;
    }
    // The value of the stock at the average cost, to the 4 places of money.
    return {QStringLiteral("SELECT S.ID_ATR, S.IDN_ATR, S.NOM_ATR, S.BLI_ATR, S.TENT_ATR, "
                           "S.TSAL_ATR, S.TSLE_ATR, ROUND(S.EXT_ATR, 4) AS EXT_ATR, S.PRU2_ATR, "
                           "CAST(ROUND(S.PRU2_ATR * CAST(S.EXT_ATR AS DECIMAL(30,8)), 4) AS "
                           "DECIMAL(19,4)) AS VAL_ATR FROM (") +
                s.sql + QStringLiteral(") AS S") + kindOnly + QStringLiteral(" ORDER BY S.ID_ATR"),
            params};
}

void TfrmCon_EATR::filter() {
    const stock::StockTable s = StockOnHand(to(), kind());
    dataset(QStringLiteral("EXT_ATR")).openQuery(s.sql, {.params = s.params});
}

TfrmCon_RART::TfrmCon_RART(InventoryContext main, QWidget* parent)
    : InventoryQuery(
          main,
          {.caption = QStringLiteral("Consulta - Materia Prima - Reposicion de Inventario"),
           .objectName = QStringLiteral("frmCon_RART"),
           .period = false,
           .report = QStringLiteral("rptRATR"),
           .dateParameter = true},
          parent) {
    start(QStringLiteral("REP_ATR"), {{"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 220},
                                      {"EXT_ATR", "Existencia", 80},
                                      {"BLM_ATR", "Minimo", 80},
                                      {"FLT_ATR", "Faltante", 80},
                                      {"UND_ATR", "Und. de Compra", 110}});
}

// Lists the articles below their minimum at the chosen date. The shortage is computed in an inner
// SELECT so that the outer WHERE can test it after rounding: a minimum of 10 with 7.5 in stock
// gives 2.5 and is listed, while 9.99999 in stock rounds to a shortage of 0 and is not. An article
// with a null minimum gets a null shortage and is left out. EXT_ATR is both the alias of the inner
// SELECT and one of its columns.
void TfrmCon_RART::filter() {
    const stock::StockTable s = stock::DocumentStockTable(to());
    QVariantList params = s.params;
    // Must follow the copy of the stock parameters, because the classification's placeholder is
    // the last one in the statement.
    const QString kindOnly = kindCondition(QStringLiteral("EXT_ATR.COD_CSA"), params);
    dataset(QStringLiteral("REP_ATR"))
        .openQuery(QStringLiteral("SELECT EXT_ATR.* FROM (SELECT S.ID_ATR, S.IDN_ATR, S.NOM_ATR, "
                                  "S.COD_CSA, S.BLI_ATR, S.TENT_ATR, S.TSAL_ATR, S.TSLE_ATR, "
                                  "ROUND(S.EXT_ATR, 4) AS EXT_ATR, S.COD_UND, S.BLM_ATR, "
                                  "ROUND(S.BLM_ATR - S.EXT_ATR, 4) AS FLT_ATR, S.COD_UND2, "
                                  "UND.NOM_UND AS UND_ATR, UND2.NOM_UND AS UND2_ATR FROM (") +
                       s.sql +
                       QStringLiteral(") AS S LEFT JOIN DAT_UND AS UND ON UND.ID_UND = S.COD_UND "
                                      "LEFT JOIN DAT_UND AS UND2 ON UND2.ID_UND = S.COD_UND2) "
                                      "AS EXT_ATR WHERE EXT_ATR.FLT_ATR > 0") +
                       kindOnly + QStringLiteral(" ORDER BY EXT_ATR.ID_ATR"),
                   {.params = params});
}

// --- documents of a period -------------------------------------------------------

namespace {

// A document kind listed with its lines: the report's names of the header
// and line datasets, their statements without a condition, the header's
// date column and the two keys.
struct DocumentKind {
    // The key belongs to the header table, and link is the column of the line table that holds it,
    // as ID_SPT and COD_SPT do for exits. The fields are filled by position, so their order
    // matters to Documents() and to the entries' filter.
    QString header, headerSelect, lines, linesSelect, date, key, link;
};

// The statements of a header table and its lines with the article's code and name.
DocumentKind Documents(const QString& header, const QString& lines, const QString& date,
                       const QString& key, const QString& link) {
    // For exits the line statement joins "DAT_SPT ON DAT_SPT.ID_SPT = SPT_DTA.COD_SPT". That join
    // must stay, since openDocuments() filters the lines by the header's date. The LEFT JOIN keeps
    // a line whose article is not found, with null code and name.
    return {header,
            QStringLiteral("SELECT %1.* FROM %1").arg(header),
            lines,
            QStringLiteral("SELECT %1.*, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR FROM %1 INNER JOIN %2 ON "
                           "%2.%3 = %1.%4 LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = %1.COD_ATR")
                .arg(lines, header, key, link),
            date,
            key,
            link};
}

// The headers of the period in key order and their lines. Lines of
// documents being typed (negative keys) have no header and never show.
void openDocuments(InventoryQuery& q, const DocumentKind& k) {
    // Both statements take the same condition on the header's date and the same two parameters, so
    // the lines always belong to the headers listed. Lines are sorted by their header's key and
    // then by article, which matches the order of the headers.
    const QVariantList params{q.from(), q.to()};
    const QString where =
        QStringLiteral(" WHERE ") + inPeriod(k.header + QLatin1Char('.') + k.date);
    q.dataset(k.header).openQuery(k.headerSelect + where +
                                      QStringLiteral(" ORDER BY %1.%2").arg(k.header, k.key),
                                  {.params = params});
    q.dataset(k.lines).openQuery(
        k.linesSelect + where + QStringLiteral(" ORDER BY %1.%2, %1.COD_ATR").arg(k.lines, k.link),
        {.params = params});
}

} // namespace

// The lookup fields go in before start(), which opens DAT_SPT and gives the grid columns named
// REF_ORD and AJR_SPT. They find their values through COD_ORD and COD_AJR of each exit.
TfrmCon_SPT::TfrmCon_SPT(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Salidas"),
                      .objectName = QStringLiteral("frmCon_SPT"),
                      .report = QStringLiteral("rptSPT")},
                     parent) {
    // The order's reference and the worker's name beside each exit.
    dataset(QStringLiteral("DAT_SPT"))
        .addLookupField(QStringLiteral("REF_ORD"), {QStringLiteral("COD_ORD")},
                        *main.data().DAT_ORD, {QStringLiteral("COD_ORD")},
                        QStringLiteral("REF_ORD"));
    dataset(QStringLiteral("DAT_SPT"))
        .addLookupField(QStringLiteral("AJR_SPT"), {QStringLiteral("COD_AJR")},
                        *main.data().DAT_AJR, {QStringLiteral("ID_AJR")},
                        QStringLiteral("NOM_AJR"));
    start(QStringLiteral("DAT_SPT"), {{"ID_SPT", "ID#", 60},
                                      {"FCH_SPT", "Fecha", 80, DisplayFormat::Date},
                                      {"REF_ORD", "Orden", 200},
                                      {"AJR_SPT", "Ajustero", 150},
                                      {"TOT_SPT", "Total", 100, DisplayFormat::Money},
                                      {"NOT_SPT", "Notas", 200}});
}

void TfrmCon_SPT::filter() {
    openDocuments(*this, Documents("DAT_SPT", "SPT_DTA", "FCH_SPT", "ID_SPT", "COD_SPT"));
    openPeriod(QStringLiteral("FCH_SPT"));
}

TfrmCon_SEPT::TfrmCon_SEPT(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Salidas Especiales"),
                      .objectName = QStringLiteral("frmCon_SEPT"),
                      .report = QStringLiteral("rptSEPT")},
                     parent) {
    start(QStringLiteral("DAT_SEPT"), {{"ID_SEPT", "ID#", 60},
                                       {"FCH_SEPT", "Fecha", 80, DisplayFormat::Date},
                                       {"TOT_SEPT", "Total", 100, DisplayFormat::Money},
                                       {"NOT_SEPT", "Notas", 300}});
}

// The grid shows the headers alone; the SEPT_DTA lines opened here reach the report through
// datasets_.
void TfrmCon_SEPT::filter() {
    openDocuments(*this, Documents("DAT_SEPT", "SEPT_DTA", "FCH_SEPT", "ID_SEPT", "COD_SEPT"));
    openPeriod(QStringLiteral("FCH_SEPT"));
}

TfrmCon_EPT::TfrmCon_EPT(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Entradas"),
                      .objectName = QStringLiteral("frmCon_EPT"),
                      .report = QStringLiteral("rptEPT")},
                     parent) {
    start(QStringLiteral("DAT_EPT"), {{"ID_EPT", "ID#", 60},
                                      {"FCH_EPT", "Fecha", 80, DisplayFormat::Date},
                                      {"TOT_EPT", "Total", 100, DisplayFormat::Money},
                                      {"NOT_EPT", "Notas", 300}});
}

// Builds the DocumentKind by hand because the shared statements name the article ATR_EPT and add
// PVD_EPT, which Documents() would not do.
void TfrmCon_EPT::filter() {
    // The entries print through the single entry's report and statements.
    openDocuments(*this, {"DAT_EPT", EntryReportHeader, "EPT_DTA", EntryReportLines, "FCH_EPT",
                          "ID_EPT", "COD_EPT"});
    openPeriod(QStringLiteral("FCH_EPT"));
}

TfrmCon_SATR::TfrmCon_SATR(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Salidas por Ajustero"),
                      .objectName = QStringLiteral("frmCon_SATR"),
                      .report = QStringLiteral("rptSATR")},
                     parent) {
    // This lookup reads COD_ORD from the row, so the statement in filter() must keep selecting it
    // although the grid has no such column. The name in AJR_SPT comes from a join instead.
    dataset(QStringLiteral("SAL_ATR"))
        .addLookupField(QStringLiteral("REF_ORD"), {QStringLiteral("COD_ORD")},
                        *main.data().DAT_ORD, {QStringLiteral("COD_ORD")},
                        QStringLiteral("REF_ORD"));
    start(QStringLiteral("SAL_ATR"), {{"REF_ORD", "Orden", 160},
                                      {"AJR_SPT", "Ajustero", 160},
                                      {"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 200},
                                      {"FCH_SPT", "Fecha", 80, DisplayFormat::Date},
                                      {"CNT_ATR", "Cantidad", 80}});
}

// Gives one row per exit line, so an exit without lines does not appear, while a line whose worker
// or article is not found stays with null names. Rows are sorted by order, worker, article and
// date; ID_SPT settles the order of exits made on the same day.
void TfrmCon_SATR::filter() {
    dataset(QStringLiteral("SAL_ATR"))
        .openQuery(
            QStringLiteral("SELECT DAT_SPT.COD_ORD, DAT_SPT.COD_AJR, SPT_DTA.COD_ATR, "
                           "DAT_SPT.FCH_SPT, SPT_DTA.CNT_ATR, DAT_AJR.NOM_AJR AS AJR_SPT, "
                           "DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR FROM DAT_SPT INNER JOIN SPT_DTA "
                           "ON DAT_SPT.ID_SPT = SPT_DTA.COD_SPT LEFT JOIN DAT_AJR ON "
                           "DAT_AJR.ID_AJR = DAT_SPT.COD_AJR LEFT JOIN DAT_ATR ON "
                           "DAT_ATR.ID_ATR = SPT_DTA.COD_ATR WHERE ") +
                inPeriod(QStringLiteral("DAT_SPT.FCH_SPT")) +
                QStringLiteral(" ORDER BY DAT_SPT.COD_ORD, DAT_SPT.COD_AJR, "
                               "SPT_DTA.COD_ATR, DAT_SPT.FCH_SPT, DAT_SPT.ID_SPT"),
            {.params = {from(), to()}});
    openPeriod(QStringLiteral("FCH_SATR"));
}

TfrmCon_SEATR::TfrmCon_SEATR(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Salidas Especiales (Solo Detalle)"),
                      .objectName = QStringLiteral("frmCon_SEATR"),
                      .report = QStringLiteral("rptSEATR")},
                     parent) {
    start(QStringLiteral("SALE_ATR"), {{"IDN_ATR", "Codigo", 90},
                                       {"NOM_ATR", "Nombre", 200},
                                       {"FCH_SEPT", "Fecha", 80, DisplayFormat::Date},
                                       {"CNT_ATR", "Cantidad", 80},
                                       {"RZN_SEPT", "Razon", 200}});
}

// Lists line by line without totals, so two lines of one article remain two rows, each with its
// own reason. The sort puts the rows of an article together, by date and then by document.
void TfrmCon_SEATR::filter() {
    dataset(QStringLiteral("SALE_ATR"))
        .openQuery(
            QStringLiteral("SELECT SEPT_DTA.COD_ATR, DAT_SEPT.FCH_SEPT, SEPT_DTA.CNT_ATR, "
                           "SEPT_DTA.RZN_SEPT, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR FROM DAT_SEPT "
                           "INNER JOIN SEPT_DTA ON DAT_SEPT.ID_SEPT = SEPT_DTA.COD_SEPT "
                           "LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = SEPT_DTA.COD_ATR WHERE ") +
                inPeriod(QStringLiteral("DAT_SEPT.FCH_SEPT")) +
                QStringLiteral(" ORDER BY SEPT_DTA.COD_ATR, DAT_SEPT.FCH_SEPT, "
                               "DAT_SEPT.ID_SEPT"),
            {.params = {from(), to()}});
    openPeriod(QStringLiteral("FCH_SEATR"));
}

// --- values of a period ----------------------------------------------------------

TfrmCon_CDI::TfrmCon_CDI(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Costos de Inventario"),
                      .objectName = QStringLiteral("frmCon_CDI"),
                      .report = QStringLiteral("rptCDI"),
                      .report2Caption = QStringLiteral("&Generar Reporte (General)"),
                      .report2 = QStringLiteral("rptCDI2")},
                     parent) {
    start(QStringLiteral("DAT_CDI"), {{"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 200},
                                      {"TEPT_ATR", "Entradas", 100, DisplayFormat::Money},
                                      {"TSPT_ATR", "Salidas", 100, DisplayFormat::Money},
                                      {"TSEPT_ATR", "Salidas Esp.", 100, DisplayFormat::Money},
                                      {"BAL_ATR", "Balance", 100, DisplayFormat::Money}});
}

// Lists every article, moved or not, with its value in, out and specially out during the period,
// and the difference. Values of 500, 300 and 50 give a balance of 150; a side without movement
// counts as 0. This is the period's movement, with no opening balance in it.
void TfrmCon_CDI::filter() {
    // Each use sums one kind of document per article before joining. Joining the lines directly
    // would multiply them: two entry lines and three exit lines of one article would make six rows
    // and inflate both sums. The last argument is the alias that the main SELECT reads VAL from.
    const QString sums = QStringLiteral(
        "LEFT JOIN (SELECT %1.COD_ATR, SUM(%1.%2) AS VAL FROM %1 INNER JOIN %3 ON %3.%4 = %1.%5 "
        "WHERE %3.%6 >= ? AND %3.%6 <= ? GROUP BY %1.COD_ATR) AS %7 ON %7.COD_ATR = "
        "DAT_ATR.ID_ATR ");
    const QString sql =
        QStringLiteral("SELECT DAT_ATR.ID_ATR AS COD_ATR, DAT_ATR.COD_FAM, DAT_ATR.IDN_ATR, "
                       "DAT_ATR.NOM_ATR, DAT_FAM.NOM_FAM, COALESCE(EPT.VAL, 0) AS TEPT_ATR, "
                       "COALESCE(SPT.VAL, 0) AS TSPT_ATR, COALESCE(SEPT.VAL, 0) AS TSEPT_ATR, "
                       "COALESCE(EPT.VAL, 0) - (COALESCE(SPT.VAL, 0) + COALESCE(SEPT.VAL, 0)) "
                       "AS BAL_ATR FROM DAT_ATR LEFT JOIN DAT_FAM ON DAT_FAM.ID_FAM = "
                       "DAT_ATR.COD_FAM ") +
        sums.arg("EPT_DTA", "VAL_ATR", "DAT_EPT", "ID_EPT", "COD_EPT", "FCH_EPT", "EPT") +
        sums.arg("SPT_DTA", "VAL_SPT", "DAT_SPT", "ID_SPT", "COD_SPT", "FCH_SPT", "SPT") +
        sums.arg("SEPT_DTA", "VAL_SEPT", "DAT_SEPT", "ID_SEPT", "COD_SEPT", "FCH_SEPT", "SEPT") +
        QStringLiteral("ORDER BY DAT_ATR.COD_FAM, DAT_ATR.ID_ATR");
    // The template is used three times with two placeholders each, so the same pair of dates is
    // bound three times. Another use of it needs another pair.
    dataset(QStringLiteral("DAT_CDI"))
        .openQuery(sql, {.params = {from(), to(), from(), to(), from(), to()}});
    openPeriod(QStringLiteral("FCH_CDI"));
}

TfrmCon_CDV::TfrmCon_CDV(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Costos de Venta"),
                      .objectName = QStringLiteral("frmCon_CDV"),
                      .report = QStringLiteral("rptCDV")},
                     parent) {
    start(QStringLiteral("DAT_CDV"), {{"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 220},
                                      {"TVAL_ATR", "Costo de Venta", 120, DisplayFormat::Money}});
}

// Costs each sold quantity at the unit cost of the entry it came from. If an entry brought 10
// units at 2 and 30 at 4, its cost is 140 / 40 = 3.50, and a sale of 5 adds 17.50; joining the raw
// lines would add 5 x 2 + 5 x 4 = 30. EPT_DTA is here the alias of that grouped SELECT, not the
// table. Rounding comes after the sum, so small fractions are not lost row by row.
void TfrmCon_CDV::filter() {
    dataset(QStringLiteral("DAT_CDV"))
        .openQuery(QStringLiteral("SELECT ATR_SPV.COD_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, "
                                  "CAST(ROUND(SUM(CAST(ATR_SPV.CTD_FAC AS DECIMAL(30,8)) * "
                                  "EPT_DTA.PRU_ATR), 4) AS DECIMAL(19,4)) AS TVAL_ATR FROM ATR_SPV "
                                  "INNER JOIN DAT_FAC ON DAT_FAC.ID_FAC = ATR_SPV.COD_FAC "
                                  "INNER JOIN ") +
                       EntryArticleCost +
                       QStringLiteral(" AS EPT_DTA ON EPT_DTA.COD_EPT = ATR_SPV.COD_EPT AND "
                                      "EPT_DTA.COD_ATR = ATR_SPV.COD_ATR LEFT JOIN DAT_ATR ON "
                                      "DAT_ATR.ID_ATR = ATR_SPV.COD_ATR WHERE ") +
                       inPeriod(QStringLiteral("DAT_FAC.FCH_FAC")) + QStringLiteral(" AND ") +
                       Sold +
                       QStringLiteral(" GROUP BY ATR_SPV.COD_ATR, DAT_ATR.IDN_ATR, "
                                      "DAT_ATR.NOM_ATR ORDER BY ATR_SPV.COD_ATR"),
                   {.params = {from(), to()}});
    openPeriod(QStringLiteral("FCH_CDV"));
}

TfrmCon_VPP::TfrmCon_VPP(InventoryContext main, QWidget* parent)
    : InventoryQuery(main,
                     {.caption = QStringLiteral("Consulta - Ventas por Periodo"),
                      .objectName = QStringLiteral("frmCon_VPP"),
                      .report = QStringLiteral("rptVPP")},
                     parent) {
    start(QStringLiteral("DAT_VPP"), {{"IDN_ATR", "Codigo", 90},
                                      {"NOM_ATR", "Nombre", 220},
                                      {"CTD_TOT", "Cantidad", 90},
                                      {"VAL_TOT", "Valor", 120, DisplayFormat::Money}});
}

// Sums quantity and value from the invoice lines themselves, without going through the entries as
// the cost of sales does. An article with no sale in the period has no row. Code and name stand in
// GROUP BY because they are selected beside the sums.
void TfrmCon_VPP::filter() {
    dataset(QStringLiteral("DAT_VPP"))
        .openQuery(
            QStringLiteral("SELECT FAC_DTA.COD_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, "
                           "SUM(FAC_DTA.CTD_FAC) AS CTD_TOT, SUM(FAC_DTA.VAL_FAC) AS VAL_TOT "
                           "FROM FAC_DTA INNER JOIN DAT_FAC ON DAT_FAC.ID_FAC = "
                           "FAC_DTA.COD_FAC LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = "
                           "FAC_DTA.COD_ATR WHERE ") +
                inPeriod(QStringLiteral("DAT_FAC.FCH_FAC")) + QStringLiteral(" AND ") + Sold +
                QStringLiteral(" GROUP BY FAC_DTA.COD_ATR, DAT_ATR.IDN_ATR, "
                               "DAT_ATR.NOM_ATR ORDER BY FAC_DTA.COD_ATR"),
            {.params = {from(), to()}});
    openPeriod(QStringLiteral("FCH_VPP"));
}

} // namespace tallora::inventory

/*
 * Lists fiscal number series with their remaining stock, and lets the user narrow them by type,
 * reorder them and print the result. One base query feeds everything: the constructor opens it as
 * it stands, and cmdFiltrarClick() appends a condition and an order to a fresh copy. The grid and
 * the report share the dataset NCF_EXT_, so a report shows the last filter applied, not choices
 * changed since then.
 */
#include "accounting/CON_CCFE.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "report/ReportEngine.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace tallora::accounting {

using namespace tallora;

namespace {

// Every series with its count of unused numbers and the state that count gives.
const QString StockQuery = QStringLiteral(
    "SELECT DAT_NCF.ID_NCF, DAT_NCF.INC_NCF, DAT_NCF.COD_TIP, NCF_TIP.DSC_TNCF AS TIP_NCF, "
    "DAT_NCF.CNT_NCF, DAT_NCF.MIN_NCF, IF(IFNULL(NCF_BAL.CNT_BAL, 0) > 0, NCF_BAL.CNT_BAL, 0) "
    "AS NCF_CNT, IF(IFNULL(NCF_BAL.CNT_BAL, 0) > DAT_NCF.MIN_NCF, 'Suficiente', "
    "IF(IFNULL(NCF_BAL.CNT_BAL, 0) > 0, 'En el minimo', 'Agotado')) AS EST_NCF "
    "FROM DAT_NCF LEFT JOIN (SELECT NCF_CTL.COD_NCF, COUNT(*) AS CNT_BAL FROM NCF_CTL "
    "WHERE NCF_CTL.USD_NCF = 0 GROUP BY NCF_CTL.COD_NCF) AS NCF_BAL "
    "ON DAT_NCF.ID_NCF = NCF_BAL.COD_NCF LEFT JOIN NCF_TIP ON DAT_NCF.COD_TIP = NCF_TIP.ID_TNCF");

// Used both at construction and after each filter, so the field names must match the aliases in
// StockQuery. NCF_CNT and EST_NCF come from the count of unused numbers: with a minimum of 10, 11
// left gives 'Suficiente', 10 left gives 'En el minimo', and a series with no unused rows shows 0
// and 'Agotado'.
const QList<data::GridColumn> StockColumns{{"ID_NCF", "ID#", 50},     {"INC_NCF", "Inicio", 160},
                                           {"TIP_NCF", "Tipo", 150},  {"CNT_NCF", "Cantidad", 70},
                                           {"MIN_NCF", "Minimo", 60}, {"NCF_CNT", "Restantes", 70},
                                           {"EST_NCF", "Estado", 90}};

} // namespace

TfrmCon_CFE::TfrmCon_CFE(TfrmMen_Con& main, QWidget* parent)
    : ChildWindow(parent), main_(main),
      tipo_(std::make_unique<FilterRow>(main.connection(), *main.data().NCF_TIP,
                                        QStringLiteral("ID_TNCF"), QStringLiteral("DSC_TNCF"),
                                        QStringLiteral("DSC_TNCF"))),
      NCF_EXT_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_CFE"));
    setWindowTitle(QStringLiteral("Consulta - Comprobantes Fiscales (Existencia)"));
    setClientSize(720, 400);

    cbxVer = new QComboBox;
    cbxVer->addItems({QStringLiteral("Todos"), QStringLiteral("Por Tipo")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->addItems(
        {QStringLiteral("Por ID#"), QStringLiteral("Por Inicio"), QStringLiteral("Por Tipo")});
    lblTipo = new QLabel(QStringLiteral("Tipo de C.F.:"));
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setList(*main.data().NCF_TIP, "ID_TNCF", "DSC_TNCF");
    // The combo is bound to tipo_'s own dataset, not to the stock rows, so choosing a type changes
    // only the filter; cmdFiltrarClick() then takes the value from tipo_->key().
    cbxTipo->bind(tipo_->dataset(), "COD_PMT");
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));

    // Opened unfiltered and unordered.
    NCF_EXT_->openQuery(StockQuery);
    grdDatos = new ui::Grid(*NCF_EXT_, StockColumns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    // The grid is for viewing only; without this, a double click or key press could open a cell
    // editor.
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Ver:")));
    filters->addWidget(cbxVer);
    filters->addWidget(new QLabel(QStringLiteral("Organizar:")));
    filters->addWidget(cbxOrganizar);
    filters->addWidget(lblTipo);
    filters->addWidget(cbxTipo, 1);
    filters->addWidget(cmdFiltrar);
    filters->addWidget(cmdGenerar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(filters);
    layout->addWidget(grdDatos, 1);

    connect(cbxVer, &QComboBox::currentIndexChanged, this, &TfrmCon_CFE::cbxVerChange);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_CFE::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, &TfrmCon_CFE::cmdGenerarClick);
    cbxVerChange();
}

TfrmCon_CFE::~TfrmCon_CFE() = default;

// Index 1 is "Por Tipo". Only the visibility of the type controls changes here; the rows stay as
// they are until cmdFiltrarClick() runs.
void TfrmCon_CFE::cbxVerChange() {
    const bool byType = cbxVer->currentIndex() == 1;
    lblTipo->setVisible(byType);
    cbxTipo->setVisible(byType);
}

// Starts from a fresh copy of StockQuery each time, so conditions and orders from earlier clicks
// do not pile up.
void TfrmCon_CFE::cmdFiltrarClick() {
    QString sql = StockQuery;
    QVariantList params;
    if (cbxVer->currentIndex() == 1) {
        // A WHERE can simply be appended, since the base query's only WHERE is inside its
        // subquery. The key travels as a parameter, not as SQL text.
        sql += QStringLiteral(" WHERE (DAT_NCF.COD_TIP = ?)");
        params << tipo_->key();
    }
    // The entries follow the item order of cbxOrganizar, so the two lists must change together.
    // "Por Tipo" sorts by the type's code, not by the description shown in the grid.
    static const char* const orders[] = {" ORDER BY DAT_NCF.ID_NCF", " ORDER BY DAT_NCF.INC_NCF",
                                         " ORDER BY DAT_NCF.COD_TIP"};
    // An empty selection has index -1, which the clamp turns into 0, the order by ID; the array is
    // therefore never read out of range.
    sql += QString::fromLatin1(orders[std::clamp(cbxOrganizar->currentIndex(), 0, 2)]);
    NCF_EXT_->close();
    NCF_EXT_->openQuery(sql, {.params = params});
    grdDatos->setDataset(*NCF_EXT_, StockColumns);
}

// Binds the live dataset without running the query again, and hands ownership of the engine to the
// caller.
std::unique_ptr<report::ReportEngine> TfrmCon_CFE::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(QStringLiteral("rptNCF_EXT"));
    engine->bind(QStringLiteral("NCF_EXT"), *NCF_EXT_);
    return engine;
}

void TfrmCon_CFE::cmdGenerarClick() {
    report()->preview(this);
}

} // namespace tallora::accounting

/*
 * Runs a search window whose SQL, criteria, columns and target field all come from a PickSearch
 * description, two of which are defined here. A change of criterion or of the typed text rebuilds
 * the query and reopens the results. Choosing a row writes its key into the caller's dataset,
 * calls the optional callback and closes the window.
 */
#include "inventory/INV_BEPT2.h"

#include "common/SearchPattern.h"

#include <QComboBox>
#include <QRegularExpressionValidator>

namespace tallora::inventory {

using namespace tallora;

// The selected columns have to include those the grid lists and the key column, since both are
// looked up by name in the results.
const PickSearch TfrmBus_PEPT2{
    QStringLiteral("Buscar - Producto"),
    QStringLiteral("frmBus_PEPT2"),
    QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE COD_CSA > 2"),
    QStringLiteral("NOM_ATR, ID_ATR"),
    {{QStringLiteral("ID. Producto:"), QStringLiteral("ID_ATR = ?")},
     {QStringLiteral("Cod. Producto:"), QStringLiteral("IDN_ATR LIKE ? ESCAPE '!'"), true},
     {QStringLiteral("Nomb. Producto:"), QStringLiteral("NOM_ATR LIKE ? ESCAPE '!'"), true}},
    {{"ID_ATR", "ID#", 50}, {"IDN_ATR", "Codigo", 110}, {"NOM_ATR", "Nombre", 260}},
    QStringLiteral("ID_ATR"),
    QStringLiteral("COD_ATR")};

// The second criterion searches seven columns at once but shows only some of them, so a supplier
// can match on an address or a note that the grid does not display.
const PickSearch TfrmBus_PVEPT2{
    QStringLiteral("Buscar - Proveedor"),
    QStringLiteral("frmBus_PVEPT2"),
    QStringLiteral("SELECT ID_PVD, NOM_PVD, DCL_PVD, TL1_PVD FROM DAT_PVD WHERE ID_PVD > 0"),
    QStringLiteral("NOM_PVD, ID_PVD"),
    {{QStringLiteral("ID. Proveedor:"), QStringLiteral("ID_PVD = ?")},
     {QStringLiteral("Datos del Proveedor:"),
      QStringLiteral("(NOM_PVD LIKE ? ESCAPE '!' OR DCL_PVD LIKE ? ESCAPE '!' OR DIR_PVD LIKE ? "
                     "ESCAPE '!' OR TL1_PVD LIKE ? ESCAPE '!' OR TL2_PVD LIKE ? ESCAPE '!' OR "
                     "EML_PVD LIKE ? ESCAPE '!' OR OBS_PVD LIKE ? ESCAPE '!')"),
      true}},
    {{"ID_PVD", "ID#", 50},
     {"NOM_PVD", "Nombre", 240},
     {"DCL_PVD", "RNC/Cedula", 100},
     {"TL1_PVD", "Telefono", 90}},
    QStringLiteral("ID_PVD"),
    QStringLiteral("COD_PVD")};

// The description is copied into `search_`, so it need not outlive the call. value(0) yields an
// empty criterion instead of failing when the list of criteria is empty.
PickSearchWindow::PickSearchWindow(const PickSearch& search, data::Connection& db,
                                   data::Dataset& target, std::function<void()> picked,
                                   QWidget* parent)
    : SearchWindow(search.caption, search.criteria.value(0).label, parent), search_(search),
      results_(db), target_(&target), picked_(std::move(picked)) {
    setObjectName(search.objectName);
    cbxBuscarPor = new QComboBox;
    cbxBuscarPor->setObjectName(QStringLiteral("cbxBuscarPor"));
    for (const PickCriterion& c : search.criteria)
        cbxBuscarPor->addItem(c.item.isEmpty() ? c.label : c.item);
    valueRow()->insertWidget(0, new QLabel(QStringLiteral("Buscar por:")));
    valueRow()->insertWidget(1, cbxBuscarPor);
    // The appended AND relies on `select` already ending in a WHERE condition, as cmdBuscarClick
    // does too. No rows are read yet; the grid only needs the columns.
    results_.openQuery(search.select + QStringLiteral(" AND 1 = 0"));
    grdDatos = new ui::Grid(results_, search.columns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    rows()->addWidget(grdDatos, 1);
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    rows()->addWidget(cmdSeleccionar, 0, Qt::AlignRight);
    setClientSize(560, 360);

    auto chosen = [this] {
        const PickCriterion& c = search_.criteria.value(cbxBuscarPor->currentIndex());
        lblBuscar->setText(c.label);
        // A number is typed for a key, any text for the rest.
        txtValor->setValidator(
            c.contains ? nullptr
                       : new QRegularExpressionValidator(
                             QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtValor));
        // clear() signals a change only when there was text, so the search is also called directly
        // to refresh the results when the box was already empty.
        txtValor->clear();
        cmdBuscarClick();
    };
    // Set before the signals are connected, so that the opening criterion is applied once, by the
    // call to `chosen` at the end. That call also fills the grid, since an empty value lists all
    // rows of the fixed select.
    cbxBuscarPor->setCurrentIndex(search.defaultCriterion);
    connect(cbxBuscarPor, &QComboBox::currentIndexChanged, this, chosen);
    connect(txtValor, &QLineEdit::textChanged, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, &PickSearchWindow::cmdSeleccionarClick);
    connect(grdDatos, &ui::Grid::rowChosen, this, &PickSearchWindow::cmdSeleccionarClick);
    grdDatos->setTabTargets(txtValor, cmdSeleccionar);
    chosen();
}

void PickSearchWindow::cmdBuscarClick() {
    const PickCriterion& c = search_.criteria.value(cbxBuscarPor->currentIndex());
    const QString text = txtValor->text().trimmed();
    QString sql = search_.select;
    QVariantList params;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND ") + c.condition;
        const QVariant value =
            c.contains ? QVariant(ContainsPattern(text)) : QVariant(text.toInt());
        // One typed text serves all placeholders of the condition: the supplier criterion has
        // seven, so the same pattern is bound seven times, while "ID_ATR = ?" takes a single
        // number.
        for (qsizetype i = 0; i < c.condition.count(QLatin1Char('?')); ++i)
            params << value;
    }
    results_.openQuery(sql + QStringLiteral(" ORDER BY ") + search_.orderBy, {.params = params});
}

void PickSearchWindow::cmdSeleccionarClick() {
    // The window can outlast the edit it was opened for. `target_` turns null when the dataset is
    // destroyed, and a row no longer being edited must not receive the key.
    if (results_.isEmpty() || !target_ || !target_->isEditing())
        return;
    target_->setValue(search_.targetField, results_.value(search_.keyColumn));
    // Called after the key is written, so the callback already reads the new value from the target
    // row.
    if (picked_)
        picked_();
    close();
}

} // namespace tallora::inventory

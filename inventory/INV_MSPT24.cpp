/*
 * Lets the user find a formula, give the ounces and see its paints scaled, then reports the choice
 * through a callback. The searches fill the combo through list, the combo and the ounces box write
 * to one buffer row, and refresh reopens the view from that row. OpenFormulaView and
 * FormulaViewColumns are shared with the exit form, so both windows show the same figures. The
 * buffer row must last until the callback has run, since closing cancels it.
 */
#include "inventory/INV_MSPT24.h"

#include "common/SearchPattern.h"
#include "inventory/FormControls.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

// Scales the formula in SQL. If a formula lists paint 7 twice, with 2 and 3, then at 4 ounces the
// summary gives one row of (2 + 3) * 4 = 20, and the detail gives two rows of 8 and 12.
void OpenFormulaView(data::Dataset& view, int formula, double ounces, bool summary) {
    const QString quantity = summary ? QStringLiteral("SUM(FPT_DTA.CNT_ATR) * ?")
                                     : QStringLiteral("FPT_DTA.CNT_ATR * ?");
    // The summary groups by formula and paint only, so the names need an aggregate. Rows of one
    // group share the same paint, and MAX simply returns its one name.
    const QString names = summary ? QStringLiteral("MAX(DAT_ATR.NOM_ATR) AS NOM_ATR, "
                                                   "MAX(DAT_ATR.IDN_ATR) AS IDN_ATR")
                                  : QStringLiteral("DAT_ATR.NOM_ATR, DAT_ATR.IDN_ATR");
    // The parameters follow the order of the question marks in the text: the ounces in the SELECT
    // list come before the formula in the WHERE. Moving either mark means reordering params as
    // well.
    view.openQuery(QStringLiteral("SELECT FPT_DTA.COD_FPT, FPT_DTA.COD_ATR, %1 AS CNT_ATR, %2 "
                                  "FROM FPT_DTA INNER JOIN DAT_FPT ON DAT_FPT.ID_FPT = "
                                  "FPT_DTA.COD_FPT INNER JOIN DAT_ATR ON FPT_DTA.COD_ATR = "
                                  "DAT_ATR.ID_ATR WHERE FPT_DTA.COD_FPT = ?%3")
                       .arg(quantity, names,
                            summary ? QStringLiteral(" GROUP BY FPT_DTA.COD_FPT, FPT_DTA.COD_ATR")
                                    : QString()),
                   {.params = {ounces, formula}});
}

// Also used for the exit's own lines, so a column added here has to exist both in the query above
// and among the fields of the lines dataset.
QList<data::GridColumn> FormulaViewColumns() {
    return {{QStringLiteral("IDN_ATR"), QStringLiteral("Codigo"), 70},
            {QStringLiteral("NOM_ATR"), QStringLiteral("Producto"), 170},
            {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 75, data::DisplayFormat::Rate}};
}

// Sets up the buffer row, then the datasets, then the controls bound to them. Signals are
// connected last, so the initial values set here do not trigger refresh.
TfrmMan_SPT24::TfrmMan_SPT24(data::Connection& connection, int exitKey,
                             std::function<void(int, double, bool)> chosen, QWidget* parent)
    : ChildWindow(parent), connection_(connection), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("frmMan_SPT24"));
    setWindowTitle(QStringLiteral("Salidas"));
    setFixedClientSize(460, 420);

    // The chooser's buffer: a row of SPT_FPT that is never posted.
    buffer_ = std::make_unique<data::Dataset>(connection);
    buffer_->openTable(QStringLiteral("SPT_FPT"), {.filter = QStringLiteral("COD_SPT = ?"),
                                                   .params = {exitKey},
                                                   .firstPageWhenNeeded = true});
    // The combo and the ounces box need a current row to write to. COD_FPT 0 means no formula has
    // been chosen yet.
    buffer_->append();
    buffer_->setValue(QStringLiteral("COD_SPT"), exitKey);
    buffer_->setValue(QStringLiteral("COD_FPT"), 0);
    buffer_->setValue(QStringLiteral("CNT_ATR"), 0.0);
    formulas_ = std::make_unique<data::Dataset>(connection);
    view_ = std::make_unique<data::Dataset>(connection);
    OpenFormulaView(*view_, 0, 0, true);

    txtPlaca = new QLineEdit;
    txtPlaca->setObjectName(QStringLiteral("txtPlaca"));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    cmdBuscarPlaca = NamedButton(QStringLiteral("Buscar"), "cmdBuscarPlaca");
    cmdBuscarCodigo = NamedButton(QStringLiteral("Buscar"), "cmdBuscarCodigo");
    cbxFormula = new ui::LookupCombo;
    cbxFormula->setObjectName(QStringLiteral("cbxFormula"));
    // Called with no condition, which is the one path through list that leaves txtOnza alone; that
    // box is not created until below. The combo must already exist, as list fills it.
    list({}, {});
    cbxFormula->bind(*buffer_, QStringLiteral("COD_FPT"));
    txtOnza = FieldBox(*buffer_, "CNT_ATR");
    txtOnza->setObjectName(QStringLiteral("txtOnza"));
    rgpVista = new ui::RadioGroup(QStringLiteral(" Vista de la Formula "));
    rgpVista->setObjectName(QStringLiteral("rgpVista"));
    rgpVista->setItems({QStringLiteral("Resumen"), QStringLiteral("Detallado")});
    // Starts on the summary, matching the view opened above with summary set to true.
    rgpVista->setItemIndex(0);
    grdFormula = new ui::Grid;
    grdFormula->setObjectName(QStringLiteral("grdFormula"));
    grdFormula->setDataset(*view_, FormulaViewColumns());
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));

    auto* form = new QFormLayout;
    auto* plate = new QHBoxLayout;
    plate->addWidget(txtPlaca, 1);
    plate->addWidget(cmdBuscarPlaca);
    form->addRow(QStringLiteral("Placa:"), plate);
    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscarCodigo);
    form->addRow(QStringLiteral("Codigo:"), code);
    form->addRow(QStringLiteral("Formula:"), cbxFormula);
    form->addRow(QStringLiteral("Cantidad en Onza:"), txtOnza);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addWidget(rgpVista);
    layout->addWidget(grdFormula, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    layout->addLayout(buttons);

    connect(txtPlaca, &QLineEdit::returnPressed, this, &TfrmMan_SPT24::cmdBuscarPlacaClick);
    connect(cmdBuscarPlaca, &QToolButton::clicked, this, &TfrmMan_SPT24::cmdBuscarPlacaClick);
    connect(txtCodigo, &QLineEdit::returnPressed, this, &TfrmMan_SPT24::cmdBuscarCodigoClick);
    connect(cmdBuscarCodigo, &QToolButton::clicked, this, &TfrmMan_SPT24::cmdBuscarCodigoClick);
    connect(cbxFormula, &ui::LookupCombo::keyChosen, this, &TfrmMan_SPT24::refresh);
    connect(rgpVista, &ui::RadioGroup::itemChosen, this, &TfrmMan_SPT24::refresh);
    // Typed ounces reach the grid on Enter; cmdSeleccionarClick refreshes again for whoever skips
    // that.
    connect(txtOnza, &QLineEdit::returnPressed, this, &TfrmMan_SPT24::refresh);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &TfrmMan_SPT24::cmdSeleccionarClick);
    connect(grdFormula, &QAbstractItemView::activated, this, &TfrmMan_SPT24::cmdSeleccionarClick);
    grdFormula->setTabTargets(txtOnza, txtOnza);
}

TfrmMan_SPT24::~TfrmMan_SPT24() = default;

// The condition is pasted into the SQL, so it has to be fixed text with one question mark; what
// the user typed travels in value as a parameter. The LEFT JOIN keeps formulas without a vehicle
// in the full list, while a plate condition passes over them because their plate is null.
bool TfrmMan_SPT24::list(const QString& condition, const QString& value) {
    const QString sql = QStringLiteral("SELECT DAT_FPT.ID_FPT, DAT_FPT.IDN_FPT, DAT_FPT.NOM_FPT, "
                                       "CONCAT(DAT_FPT.IDN_FPT, ' - ', DAT_FPT.NOM_FPT) AS "
                                       "REF_FPT FROM DAT_FPT LEFT JOIN DAT_VHC ON DAT_VHC.ID_VHC "
                                       "= DAT_FPT.COD_VHC%1 ORDER BY DAT_FPT.ID_FPT");
    bool found = true;
    if (!condition.isEmpty()) {
        formulas_->openQuery(sql.arg(QStringLiteral(" WHERE ") + condition), {.params = {value}});
        found = !formulas_->isEmpty();
    }
    // A search without hits falls back to the full list, so the combo still offers formulas. found
    // stays false, which tells the caller to show its message.
    if (condition.isEmpty() || !found)
        formulas_->openQuery(sql.arg(QString()));
    cbxFormula->setList(*formulas_, QStringLiteral("ID_FPT"), QStringLiteral("REF_FPT"));
    // A single hit is chosen at once and the user goes on to the ounces. With several, the focus
    // moves to the combo to pick one. The full list, after a miss or without a condition, moves no
    // focus.
    if (found && !condition.isEmpty() && formulas_->recordCount() == 1) {
        buffer_->setValue(QStringLiteral("COD_FPT"), formulas_->value(QStringLiteral("ID_FPT")));
        cbxFormula->link().refresh();
        txtOnza->setFocus();
    } else if (found && !condition.isEmpty()) {
        cbxFormula->setFocus();
    }
    return found;
}

// Finds the plate by any part of it. The ESCAPE sign in the condition and the one ContainsPattern
// puts before literal wildcards have to stay the same.
void TfrmMan_SPT24::cmdBuscarPlacaClick() {
    const QString plate = txtPlaca->text().trimmed();
    if (plate.isEmpty()) {
        list({}, {});
    } else if (!list(QStringLiteral("DAT_VHC.PLC_VHC LIKE ? ESCAPE '!'"), ContainsPattern(plate))) {
        txtPlaca->clear();
        ui::info(QStringLiteral("No se encontro la Formula"), this);
    }
    // list may have put a formula straight into the buffer, so the view is reopened here instead
    // of waiting for the combo's signal.
    refresh();
}

// Unlike the plate, the code has to match whole.
void TfrmMan_SPT24::cmdBuscarCodigoClick() {
    const QString code = txtCodigo->text().trimmed();
    if (code.isEmpty()) {
        list({}, {});
    } else if (!list(QStringLiteral("DAT_FPT.IDN_FPT = ?"), code)) {
        txtCodigo->clear();
        ui::info(QStringLiteral("No se encontro la Formula"), this);
    }
    refresh();
}

// Only index 1, the detailed view, turns the summary off; a group with nothing selected also
// counts as summary.
bool TfrmMan_SPT24::summary() const {
    return rgpVista->itemIndex() != 1;
}

// Takes the formula and the ounces from the buffer row, not from the controls, so values set by
// code and by the user are treated alike. The grid is given the dataset again after each
// reopening.
void TfrmMan_SPT24::refresh() {
    OpenFormulaView(*view_, buffer_->value(QStringLiteral("COD_FPT")).toInt(),
                    buffer_->value(QStringLiteral("CNT_ATR")).toDouble(), summary());
    grdFormula->setDataset(*view_, FormulaViewColumns());
}

// Refreshes first so that the emptiness test judges the current formula. A formula without paints,
// or none chosen, leaves the window open. The callback comes before close because closeEvent
// cancels the row its arguments are read from.
void TfrmMan_SPT24::cmdSeleccionarClick() {
    refresh();
    if (view_->isEmpty())
        return;
    if (chosen_)
        chosen_(buffer_->value(QStringLiteral("COD_FPT")).toInt(),
                buffer_->value(QStringLiteral("CNT_ATR")).toDouble(), summary());
    close();
}

// Closing without a choice also ends here; the callback is not called, so the exit form keeps the
// formula it was showing.
void TfrmMan_SPT24::closeEvent(QCloseEvent* event) {
    // The buffer row was never meant to be kept.
    if (buffer_ && buffer_->isEditing())
        buffer_->cancel();
    ChildWindow::closeEvent(event);
}

} // namespace tallora::inventory

/*
 * Edits a stock exit's header, ties it to a vehicle's order and worker, and offers a chooser when
 * a plate fits several orders. A plate search or a pick in the order list ends in refreshOrder,
 * which reads COD_ORD back from the header and rebuilds the plate and the worker list from it. The
 * header dataset is the shared state: handlers write to it, then refresh the bound controls.
 * Before saving, the totals are worked out again and the required fields checked; a refused save
 * is shown as a message.
 */
#include "inventory/ExitEditor.h"

#include "common/SearchPattern.h"
#include "data/Command.h"
#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/Exits.h"
#include "inventory/FormControls.h"
#include "serial/ScaleRequest.h"
#include "services/vehicles/VehicleReference.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

namespace {

// Orders of vehicles whose plate holds a text, optionally of one state.
const QString OrdersByPlate = QStringLiteral(
    "SELECT DAT_ORD.ID_ORD FROM DAT_ORD INNER JOIN DAT_VHC ON DAT_ORD.COD_VHC = DAT_VHC.ID_VHC "
    "WHERE DAT_VHC.PLC_VHC LIKE ? ESCAPE '!'");

// An empty `state` means orders in any state. The condition and its bound value are added under
// the same test, so placeholders and values stay matched.
QList<int> OrdersOf(data::Connection& db, const QString& plate, const QString& state = {}) {
    data::Command q(db,
                    OrdersByPlate +
                        (state.isEmpty() ? QString() : QStringLiteral(" AND DAT_ORD.EST_ORD = ?")) +
                        QStringLiteral(" ORDER BY DAT_ORD.ID_ORD"));
    // The pattern goes with the ESCAPE '!' clause of the statement.
    q.bind(ContainsPattern(plate));
    if (!state.isEmpty())
        q.bind(state);
    q.exec();
    QList<int> orders;
    while (q.next())
        orders << q.value(0).toInt();
    return orders;
}

} // namespace

// An unknown article comes back with `found` false and the "Desconocida" unit text, so callers
// test `found` before using the cost. The LEFT JOIN keeps an article that has no stock unit.
ExitArticle ReadExitArticle(data::Connection& db, int article) {
    ExitArticle a;
    a.unitText = QStringLiteral("La unidad de medida es: Desconocida.");
    data::Command row(db, QStringLiteral("SELECT DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, "
                                         "DAT_ATR.PPS_ATR, DAT_ATR.PRU2_ATR, DAT_UND.NOM_UND FROM "
                                         "DAT_ATR LEFT JOIN DAT_UND ON DAT_ATR.COD_UND2 = "
                                         "DAT_UND.ID_UND WHERE DAT_ATR.ID_ATR = ?"));
    row.bind(article).exec();
    if (!row.next())
        return a;
    a.found = true;
    a.code = row.value(0).toString();
    a.name = row.value(1).toString();
    a.weighed = row.value(2).toInt() == 1;
    a.cost = data::Money::parse(row.value(3).toString());
    // The unknown-unit text set at the start stays when the unit has no name.
    if (const QString unit = row.value(4).toString(); !unit.isEmpty())
        a.unitText = QStringLiteral("La unidad de medida es: %1.").arg(unit);
    return a;
}

WeighedQuantity::WeighedQuantity(QLineEdit* quantity, QPushButton* button,
                                 serial::ScaleRequest* scale, std::function<void()> ask)
    : QObject(quantity), quantity_(quantity), button_(button), scale_(scale), ask_(std::move(ask)) {
    // The object is a child of the quantity box, so the filter lives no longer than the box it
    // watches.
    quantity->installEventFilter(this);
}

// The button's state is worked out only when this runs, so it has to be called again once the
// scale stops waiting. A weighed article locks the box unless typing is allowed; other articles
// are typed freely.
void WeighedQuantity::apply(const ExitArticle& article, bool typingAllowed) {
    button_->setEnabled(article.weighed && !scale_->isWaiting());
    quantity_->setReadOnly(article.weighed && !typingAllowed);
}

bool WeighedQuantity::eventFilter(QObject* watched, QEvent* event) {
    // The P key acts as a shortcut for the weigh button. It is swallowed even while the button is
    // disabled, so the letter does not reach the quantity.
    if (watched == quantity_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_P) {
        if (button_->isEnabled())
            ask_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ExitEditor::ExitEditor(InventoryContext main, data::Dataset& header, data::Dataset& lines,
                       QWidget* parent)
    : DocumentEditor(header, QStringLiteral("ID_SPT"), parent), main_(main), lines_(lines) {
    TInv_Dat& data = main.data();
    // Orders registered since the program started are offered too.
    data.DAT_ORD->requery();
    workers_ = std::make_unique<data::Dataset>(connection());
    // Opened with no rows, just to give the worker combo its two columns; the real list depends on
    // the exit and is loaded by listEnabledWorkers or refreshOrder.
    workers_->openQuery(QStringLiteral("SELECT ID_AJR, NOM_AJR FROM DAT_AJR WHERE 1 = 0"));

    txtCodigo = FieldBox(header, "ID_SPT");
    txtCodigo->setReadOnly(true);
    txtFecha = FieldBox(header, "FCH_SPT");
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtNotas = FieldBox(header, "NOT_SPT");
    txtPlaca = new QLineEdit;
    txtPlaca->setObjectName(QStringLiteral("txtPlaca"));
    cmdBuscarPlaca = NamedButton(QStringLiteral("Buscar"), "cmdBuscarPlaca");
    cbxReferencia = new ui::LookupCombo;
    cbxReferencia->setObjectName(QStringLiteral("cbxReferencia"));
    cbxReferencia->setList(*data.DAT_ORD, QStringLiteral("COD_ORD"), QStringLiteral("REF_ORD"));
    cbxReferencia->bind(header, QStringLiteral("COD_ORD"));
    cbxAjustero = new ui::LookupCombo;
    cbxAjustero->setObjectName(QStringLiteral("cbxAjustero"));
    cbxAjustero->setList(*workers_, QStringLiteral("ID_AJR"), QStringLiteral("NOM_AJR"));
    cbxAjustero->bind(header, QStringLiteral("COD_AJR"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));

    // Enter, the search button, or leaving the box after typing a plate, searches it.
    auto* lookup = new ui::CodeLookup(txtPlaca, [this] {
        txtPlacaSearch();
        return true;
    });
    connect(cmdBuscarPlaca, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    // The combo is bound to COD_ORD, so refreshOrder takes the order from the header and needs no
    // argument.
    connect(cbxReferencia, &ui::LookupCombo::keyChosen, this, [this] { refreshOrder(); });

    addLineSet(lines, QStringLiteral("SPT_DTA"), QStringLiteral("COD_SPT"));
}

ExitEditor::~ExitEditor() = default;

void ExitEditor::addHeaderRows(QGridLayout* g) {
    int r = 0;
    auto row = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(caption), r, 0);
        // A control without a companion spans columns 1 and 2; with one, such as the plate and its
        // search button, each takes a column.
        g->addWidget(w, r, 1, 1, extra ? 1 : 2);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    row(QStringLiteral("Codigo:"), txtCodigo);
    row(QStringLiteral("Fecha:"), txtFecha);
    row(QStringLiteral("Placa:"), txtPlaca, cmdBuscarPlaca);
    row(QStringLiteral("Referencia (Orden):"), cbxReferencia);
    row(QStringLiteral("Ajustero:"), cbxAjustero);
    g->setColumnStretch(1, 1);
}

// The handlers that write to the header test this first, so an exit that is merely being viewed is
// not changed.
bool ExitEditor::isWorking() const {
    return dataset().isEditing();
}

void ExitEditor::showOrderPlate() {
    const int order = dataset().value(QStringLiteral("COD_ORD")).toInt();
    txtPlaca->setText(connection()
                          .scalar(QStringLiteral("SELECT DAT_VHC.PLC_VHC FROM DAT_ORD INNER JOIN "
                                                 "DAT_VHC ON DAT_ORD.COD_VHC = DAT_VHC.ID_VHC "
                                                 "WHERE DAT_ORD.ID_ORD = ?"),
                                  {order})
                          .toString());
    // takeOrder sets COD_ORD straight in the dataset, so the combo has to be told to show it.
    cbxReferencia->link().refresh();
}

void ExitEditor::listEnabledWorkers() {
    // The exit's own worker is added even if disabled since (HAB_AJR not 1); otherwise an old exit
    // would show no name for its COD_AJR.
    workers_->openQuery(QStringLiteral("SELECT ID_AJR, NOM_AJR FROM DAT_AJR WHERE HAB_AJR = 1 OR "
                                       "ID_AJR = ? ORDER BY NOM_AJR"),
                        {.params = {dataset().value(QStringLiteral("COD_AJR")).toInt()}});
    cbxAjustero->setList(*workers_, QStringLiteral("ID_AJR"), QStringLiteral("NOM_AJR"));
}

// Replaces the worker list with the workers of the order in the header. It leaves COD_AJR itself
// alone.
void ExitEditor::refreshOrder() {
    if (!isWorking())
        return;
    const int order = dataset().value(QStringLiteral("COD_ORD")).toInt();
    showOrderPlate();
    // A worker in several positions of the order is listed once.
    const int position = workerPosition();
    // Position 0 accepts workers in any position; another number keeps only that one. The position
    // is bound twice, once for each placeholder.
    workers_->openQuery(QStringLiteral("SELECT DISTINCT DAT_AJR.ID_AJR, DAT_AJR.NOM_AJR FROM "
                                       "DAT_AJR INNER JOIN ORD2_DTA ON DAT_AJR.ID_AJR = "
                                       "ORD2_DTA.COD_AJR WHERE ORD2_DTA.COD_ORD = ? AND (? = 0 "
                                       "OR ORD2_DTA.COD_PSC = ?) ORDER BY DAT_AJR.NOM_AJR"),
                        {.params = {order, position, position}});
    cbxAjustero->setList(*workers_, QStringLiteral("ID_AJR"), QStringLiteral("NOM_AJR"));
    // Runs last, when the plate and the worker list already match the order.
    orderRefreshed(order);
}

// Starts a line with explicit zeros in place of unset columns, each in its column's type: whole
// numbers for keys, doubles for quantities, Money for amounts. `pending` is stored as PDR_SPT 1.
void ExitEditor::startExitLine(bool pending) {
    data::Dataset& l = lines();
    // Comes first, because the values below are written to the line it starts.
    startNewLine(l);
    for (const char* column : {"COD_ATR", "COD_EVS", "PDR2_SPT", "COD_EDM"})
        l.setValue(QString::fromLatin1(column), 0);
    for (const char* column : {"CNT_ATR", "CNT2_ATR", "CNT3_ATR"})
        l.setValue(QString::fromLatin1(column), 0.0);
    for (const char* column : {"PRU_ATR", "VAL_SPT"})
        l.setValue(QString::fromLatin1(column), data::Money());
    l.setValue(QStringLiteral("PDR_SPT"), pending ? 1 : 0);
}

void ExitEditor::takeOrder(int order) {
    if (!isWorking())
        return;
    // Written before the refresh, which reads the order back from this field.
    dataset().setValue(QStringLiteral("COD_ORD"), order);
    refreshOrder();
}

// Prefers orders in state PR. One PR order among three matches is taken without asking, and two PR
// orders open the chooser. With no PR order, a single match is taken whatever its state, and
// several open the chooser.
void ExitEditor::txtPlacaSearch() {
    if (!isWorking())
        return;
    const QString plate = txtPlaca->text().trimmed();
    if (OrdersOf(connection(), plate).isEmpty()) {
        ui::info(QStringLiteral("No se encontro la Orden."), this);
        // Puts back the plate of the exit's current order in place of the text that matched
        // nothing.
        refreshOrder();
        return;
    }
    const QList<int> open = OrdersOf(connection(), plate, QStringLiteral("PR"));
    if (open.size() == 1)
        return takeOrder(open.front());
    if (open.size() > 1)
        return chooseOrder(plate, true);
    const QList<int> any = OrdersOf(connection(), plate);
    if (any.size() < 2)
        return takeOrder(any.front());
    // The flag tells the chooser that none of the matches is in state PR.
    chooseOrder(plate, false);
}

void ExitEditor::takeWorkerAt(int position, const QString& title, bool setsPosition) {
    if (!isWorking())
        return;
    // If several workers share the position in the order, LIMIT 1 takes one of them.
    const QVariant worker = connection().scalar(
        QStringLiteral("SELECT COD_AJR FROM ORD2_DTA WHERE COD_ORD = ? AND COD_PSC = ? LIMIT 1"),
        {dataset().value(QStringLiteral("COD_ORD")).toInt(), position});
    // With nobody in that position the exit keeps the worker it had, and the user is told.
    if (worker.isNull())
        ui::info(QStringLiteral("No hay un %1 asignado a esta Orden").arg(title), this);
    else
        dataset().setValue(QStringLiteral("COD_AJR"), worker.toInt());
    // Set even when no worker was found, so the position follows the user's choice and not the
    // result.
    if (setsPosition)
        dataset().setValue(QStringLiteral("COD_PSC"), position);
    cbxAjustero->link().refresh();
    totales();
}

// Sums VAL_SPT over the lines into TOT_SPT and keeps the line count for checkDocument. Outside
// editing it returns early and lineCount_ keeps its last value.
void ExitEditor::totales() {
    if (!isWorking())
        return;
    const DocumentLines::Totals totals = lineSet().totals({QStringLiteral("VAL_SPT")});
    lineCount_ = totals.count;
    dataset().setValue(QStringLiteral("TOT_SPT"), totals.sums[0]);
}

bool ExitEditor::checkDocument() {
    // A save starts from an exit being worked on: totales() counts its lines.
    totales();
    // Lines are checked before order and worker, and the first failure ends the check, so the user
    // sees one message at a time.
    if (lineCount_ == 0) {
        ui::error(QStringLiteral("No se han Detallado Productos para Registrar"), this);
        return false;
    }
    if (const auto missing =
            MissingExitFields(dataset().value(QStringLiteral("COD_ORD")).toInt(),
                              dataset().value(QStringLiteral("COD_AJR")).toInt())) {
        ui::error(*missing, this);
        return false;
    }
    return true;
}

void ExitEditor::routeSave() {
    // A line the stock cannot serve refuses the save; what was typed stays.
    try {
        // Only ExitRefused is handled here; other exceptions go on to the caller.
        DocumentEditor::routeSave();
    } catch (const ExitRefused& refused) {
        ui::error(refused.message(), this);
    }
}

int ExitEditor::saveDocument() {
    return SaveExit(connection(), dataset(), lineSet(), main_.userId());
}

// The order chooser.

const QList<OrderChooser::State>& OrderChooser::AllStates() {
    // Built once and returned by reference. The order matters to whoever passes a state index to
    // start(): 0 is PR, 1 is CE, 2 is FC.
    static const QList<State> states{{QStringLiteral("Abiertas"), QStringLiteral("PR")},
                                     {QStringLiteral("Cerradas"), QStringLiteral("CE")},
                                     {QStringLiteral("Facturadas"), QStringLiteral("FC")}};
    return states;
}

OrderChooser::OrderChooser(const QString& caption, data::Connection& db, QList<State> states,
                           std::function<void(int)> chosen, QWidget* parent)
    : ChildWindow(parent), states_(std::move(states)), chosen_(std::move(chosen)),
      results_(std::make_unique<data::Dataset>(db)) {
    setObjectName(QStringLiteral("frmMan_SPT3"));
    setWindowTitle(caption);
    setClientSize(620, 360);
    txtPlaca = new QLineEdit;
    txtPlaca->setObjectName(QStringLiteral("txtPlaca"));
    cbxVer = new QComboBox;
    cbxVer->setObjectName(QStringLiteral("cbxVer"));
    // Items are added in the order of states_, so the combo's index also finds the state's code
    // when searching.
    for (const State& s : states_)
        cbxVer->addItem(s.caption);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    // A query without rows that has the same column names as the real search, so the grid can be
    // built before anything is looked up.
    results_->openQuery(QStringLiteral("SELECT 0 AS ID_ORD, 0 AS IDN_ORD, CURDATE() AS FCH_ORD, "
                                       "'' AS PLC_VHC, '' AS REF_ORD FROM DUAL WHERE 1 = 0"));
    grdDatos = new ui::Grid(*results_, {{"ID_ORD", "ID#", 50},
                                        {"IDN_ORD", "Orden", 60},
                                        {"FCH_ORD", "Fecha", 80},
                                        {"PLC_VHC", "Placa", 80},
                                        {"REF_ORD", "Referencia", 280}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));

    auto* rows = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Placa:")));
    top->addWidget(txtPlaca, 1);
    top->addWidget(new QLabel(QStringLiteral("Ver:")));
    top->addWidget(cbxVer);
    top->addWidget(cmdBuscar);
    rows->addLayout(top);
    rows->addWidget(grdDatos, 1);
    rows->addWidget(cmdSeleccionar, 0, Qt::AlignRight);

    connect(txtPlaca, &QLineEdit::returnPressed, this, &OrderChooser::cmdBuscarClick);
    connect(cmdBuscar, &QPushButton::clicked, this, &OrderChooser::cmdBuscarClick);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &OrderChooser::cmdSeleccionarClick);
    // Choosing a row in the grid does the same as the button, so both go through one handler.
    connect(grdDatos, &ui::Grid::rowChosen, this, &OrderChooser::cmdSeleccionarClick);
    grdDatos->setTabTargets(txtPlaca, txtPlaca);
}

OrderChooser::~OrderChooser() = default;

// Fills the controls first, because the search reads plate and state from them. Changing the state
// later does not search by itself; the button or Enter does.
void OrderChooser::start(const QString& plate, int stateIndex) {
    txtPlaca->setText(plate);
    cbxVer->setCurrentIndex(stateIndex);
    cmdBuscarClick();
}

void OrderChooser::cmdBuscarClick() {
    // value() gives an empty State, not an out-of-range access, when the combo has no selection
    // (index -1).
    const State state = states_.value(cbxVer->currentIndex());
    // An order with IDC_DOC 0 is listed under its negated key, so ID_ORD 15 shows as -15. The
    // inner join leaves out orders without a vehicle. The state is bound first and the plate
    // pattern second, as the placeholders stand.
    results_->openQuery(
        QStringLiteral("SELECT DAT_ORD.ID_ORD, If(DAT_ORD.IDC_DOC = 0, -DAT_ORD.ID_ORD, "
                       "DAT_ORD.IDC_DOC) AS IDN_ORD, DAT_ORD.FCH_ORD, DAT_VHC.PLC_VHC, ") +
            vehicles::VehicleReferenceSql("DAT_VHC", "DAT_MCV", "DAT_MDL") +
            QStringLiteral(" AS REF_ORD FROM DAT_ORD INNER JOIN DAT_VHC ON DAT_ORD.COD_VHC = "
                           "DAT_VHC.ID_VHC") +
            vehicles::VehicleJoinsSql("DAT_VHC", "DAT_MCV", "DAT_MDL") +
            QStringLiteral(" WHERE DAT_ORD.EST_ORD = ? AND DAT_VHC.PLC_VHC LIKE ? ESCAPE '!' "
                           "ORDER BY DAT_ORD.ID_ORD"),
        {.params = {state.code, ContainsPattern(txtPlaca->text().trimmed())}});
}

void OrderChooser::cmdSeleccionarClick() {
    // Without results there is no row to read; the window stays open for another search.
    if (results_->isEmpty())
        return;
    // ID_ORD is the real key; the number shown as IDN_ORD may be the document's or negative.
    const int order = results_->value(QStringLiteral("ID_ORD")).toInt();
    // The order is handed over before closing, while the window and its callback still exist.
    if (chosen_)
        chosen_(order);
    close();
}

} // namespace tallora::inventory

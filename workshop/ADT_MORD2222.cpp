/*
 * Edits the registration of one order: the positions it needs, the workers who fill them and a
 * comment. The caller has already put DAT_ORD2 into edit or insert, and DocumentEditor drives the
 * save through the overrides here. Pending worker rows sit in ORD2_DTA under the temporary key
 * DTA_COD, apart from the stored rows under the order's own number. Pay figures are recomputed on
 * the pending rows, and a ticked position without a worker blocks the save. Closing may withdraw
 * the stored registration and then returns to the order query if that is open.
 */
#include "workshop/ADT_MORD2222.h"

#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "posting/InterDatCom.h"
#include "ui/Application.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/ADT_MDORD2222.h"
#include "workshop/ADT_MEN.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/DAT_ADT.h"
#include "workshop/WorkerAssignment.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;
using data::DatasetState;
using data::DisplayFormat;

namespace {

// Entry p - 1 of both arrays belongs to position code p, the COD_PSC of a worker row: code 2 is
// DDR_ORD and "Desabollador". Reordering one array alone would bind a check box to another
// position's flag and make checkDocument() name the wrong trade.
const char* const PositionFlags[PositionCount] = {"ADR_ORD", "DDR_ORD", "PDR_ORD",
                                                  "PTR_ORD", "BDR_ORD", "LDR_ORD"};
const char* const PositionNames[PositionCount] = {"Armador", "Desabollador", "Preparador",
                                                  "Pintor",  "Brillador",    "Lavador"};

QLineEdit* readOnlyBox() {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    return box;
}

} // namespace

// Builds the form around the pending DAT_ORD2 row. The order of the last steps matters: the header
// is shown, the line set is registered, openDocument() runs, and only then is the temporary key
// read and the worker grid attached.
TfrmMan_ORD2222::TfrmMan_ORD2222(TfrmMen_ADT& main, int orderId, QWidget* parent)
    : DocumentEditor(*main.data().DAT_ORD2, QStringLiteral("COD_ORD"), parent), main_(main),
      orderId_(orderId), labour_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmMan_ORD2222"));
    setWindowTitle(QStringLiteral("Ordenes"));
    setFixedClientSize(720, 560);
    TADT_Dat& data = main_.data();

    txtNumero = readOnlyBox();
    txtFecha = readOnlyBox();
    txtCliente = readOnlyBox();
    txtTiempoEntrega = readOnlyBox();
    txtReferencia = readOnlyBox();
    rgpEstado = new ui::RadioGroup(QStringLiteral("Estado"));
    rgpEstado->setItems(
        {QStringLiteral("Abierta"), QStringLiteral("Cerrada"), QStringLiteral("Facturada"),
         QStringLiteral("Cancelada")},
        {QStringLiteral("PR"), QStringLiteral("CE"), QStringLiteral("FC"), QStringLiteral("AN")});
    // The state belongs to DAT_ORD and is only shown here; the form never writes it back.
    rgpEstado->setReadOnly(true);
    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Numero:")), 0, 0);
    header->addWidget(txtNumero, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Fecha:")), 0, 2);
    header->addWidget(txtFecha, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Cliente:")), 1, 0);
    header->addWidget(txtCliente, 1, 1, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Tiempo de Entrega:")), 2, 0);
    header->addWidget(txtTiempoEntrega, 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Referencia:")), 3, 0);
    header->addWidget(txtReferencia, 3, 1, 1, 3);
    header->addWidget(rgpEstado, 0, 4, 4, 1);

    // The parentheses around the OR keep the order filter in force for both classes; without them
    // class 2 lines of every order would appear. The left joins keep a line whose product or class
    // row is missing. showHeader() sums CTD_ORD under the same condition, so the two must change
    // together for the total to match the grid.
    labour_->openQuery(
        QStringLiteral("SELECT l.*, a.IDN_ATR, a.NOM_ATR, f.DSC_CLF FROM ORD_DTA AS l LEFT JOIN "
                       "DAT_ATR AS a ON a.ID_ATR = l.COD_ATR LEFT JOIN DTA_CLF AS f ON f.ID_CLF = "
                       "l.COD_CLF WHERE l.COD_ORD = ? AND (l.COD_CLF = 1 OR l.COD_CLF = 2)"),
        {.params = {orderId_}});
    grdManodeObra = new ui::Grid(*labour_, {{"CTD_ORD", "Cantidad", 70, DisplayFormat::Rate},
                                            {"IDN_ATR", "Codigo", 80},
                                            {"NOM_ATR", "Producto", 180},
                                            {"DSC_CLF", "Clasificacion", 85},
                                            {"DSC_ATR", "Descripcion", 240}});
    auto* labourBox = new QGroupBox(QStringLiteral("Mano de Obra"));
    auto* labourLayout = new QVBoxLayout(labourBox);
    labourLayout->addWidget(grdManodeObra);
    lblTotalPiezas = new QLabel(QStringLiteral("0.00"));
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Cnt. Total de Piezas:")));
    total->addWidget(lblTotalPiezas);
    labourLayout->addLayout(total);

    data::Dataset& registration = *data.DAT_ORD2;
    auto* positions = new QGroupBox(QStringLiteral("Posiciones:"));
    auto* positionsLayout = new QVBoxLayout(positions);
    for (int p = 0; p < PositionCount; ++p) {
        chkPosiciones[size_t(p)] = new ui::CheckBox(QString::fromLatin1(PositionNames[p]));
        chkPosiciones[size_t(p)]->bind(registration, QString::fromLatin1(PositionFlags[p]));
        positionsLayout->addWidget(chkPosiciones[size_t(p)]);
    }
    positionsLayout->addStretch();

    data::Dataset& assignments = *data.ORD2_DTA;
    grdAjusteros = new ui::Grid;
    grdAjusteros->setObjectName(QStringLiteral("grdAjusteros"));
    // The line buttons in a row under the grid; F5, F6 and F7 work anywhere in the form.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    AddFormLineKeys(lineButtons, this);
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    auto* workersBox = new QGroupBox(QStringLiteral("Ajusteros"));
    auto* workersLayout = new QVBoxLayout(workersBox);
    workersLayout->addWidget(grdAjusteros);
    auto* workerButtons = new QHBoxLayout;
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        workerButtons->addWidget(b);
    }
    workersLayout->addLayout(workerButtons);

    txtComentarios = new ui::Memo;
    txtComentarios->bind(registration, QStringLiteral("CMT_ORD"));
    txtComentarios->setMaximumHeight(60);

    auto* middle = new QHBoxLayout;
    middle->addWidget(positions);
    middle->addWidget(workersBox, 1);
    auto* layout = new QVBoxLayout;
    layout->addLayout(header);
    layout->addWidget(labourBox, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comentarios:")));
    layout->addWidget(txtComentarios);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    layout->addLayout(buttons);
    // A widget refuses a new layout while it still has one, so the one set up by the base class
    // goes first. Deleting a layout leaves its widgets alive, which is why cmdAceptar and
    // cmdCancelar can be placed in the new one.
    delete body()->layout();
    body()->setLayout(layout);

    showHeader();
    addLineSet(assignments, QStringLiteral("ORD2_DTA"), QStringLiteral("COD_ORD"));
    openDocument();
    // Until this assignment DTA_COD is 0, and recompute() does nothing for 0, so a totals call
    // made while the document is being opened cannot touch any rows.
    DTA_COD = temporaryKey();
    grdAjusteros->setDataset(assignments,
                             {{"AJR_ORD", "Ajustero", 200}, {"PSC_ORD", "Posicion", 110}});
}

// Defined here because the unique_ptr member needs the complete Dataset type to destroy it.
TfrmMan_ORD2222::~TfrmMan_ORD2222() = default;

TfrmMan_DORD2222* TfrmMan_ORD2222::workerDialog() const {
    return dialog_;
}

// Fills the read-only boxes from the order itself, except the reference, which comes from the
// pending registration and so already shows the text the order list has just set. If the order is
// not found, the boxes above keep their blank text.
void TfrmMan_ORD2222::showHeader() {
    data::Command order(
        main_.connection(),
        QStringLiteral(
            "SELECT o.ID_ORD, o.FCH_ORD, c.NOM_CLT, o.TPE_ORD, o.EST_ORD FROM DAT_ORD AS "
            "o LEFT JOIN DAT_CLT AS c ON c.ID_CLT = o.COD_CLT2 WHERE o.ID_ORD = ?"));
    order.bind(orderId_).exec();
    if (order.next()) {
        txtNumero->setText(order.value(0).toString());
        txtFecha->setText(order.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        txtCliente->setText(order.value(2).toString());
        txtTiempoEntrega->setText(order.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        static const QStringList states{QStringLiteral("PR"), QStringLiteral("CE"),
                                        QStringLiteral("FC"), QStringLiteral("AN")};
        // The list repeats the code order given to rgpEstado in the constructor: 'FC' gives 2,
        // "Facturada". A code that is not listed gives -1.
        rgpEstado->setItemIndex(int(states.indexOf(order.value(4).toString())));
    }
    txtReferencia->setText(dataset().field("REF_ORD").asString());
    const QVariant pieces = main_.connection().scalar(
        QStringLiteral("SELECT SUM(CTD_ORD) FROM ORD_DTA WHERE COD_ORD = ? AND (COD_CLF = 1 OR "
                       "COD_CLF = 2)"),
        {orderId_});
    // SUM over no lines is NULL, hence the fixed "0.00". Otherwise the cut counts on toSqlText()
    // writing four decimals: 12.5000 loses two characters and shows as 12.50.
    lblTotalPiezas->setText(
        pieces.isNull() ? QStringLiteral("0.00")
                        : data::Money::parse(pieces.toString()).rounded(2).toSqlText().chopped(2));
}

// Works only while the registration is being edited, CCP_ORD is 0 and the working key exists. The
// calculation goes through the connection and not through the dataset, so the requery is what
// brings the new figures into the grid.
void TfrmMan_ORD2222::recompute() {
    data::Dataset& registration = dataset();
    if (!registration.isEditing() || registration.field("CCP_ORD").asInt() != 0 || DTA_COD == 0)
        return;
    RecomputeAssignments(main_.connection(), orderId_, DTA_COD);
    main_.data().ORD2_DTA->requery();
}

void TfrmMan_ORD2222::totales() {
    recompute();
}

// Judges the current row by the position it holds before the change, so callers must first make
// sure that there is a row. Codes 1 and 2 are the "Armador" and "Desabollador" of the arrays
// above.
bool TfrmMan_ORD2222::mayChangePosition() {
    const int position = main_.data().ORD2_DTA->field("COD_PSC").asInt();
    if ((position == 1 || position == 2) && main_.USG_Act != 1) {
        ui::error(QStringLiteral("Solo Administrador Puede Modificar los Armadores y "
                                 "Desabolladores"),
                  this);
        return false;
    }
    return true;
}

TfrmMan_DORD2222* TfrmMan_ORD2222::cmdAnadirClick() {
    // One worker dialog at a time, since it edits the current row of the shared dataset. dialog_
    // is a QPointer and turns null by itself once the dialog is destroyed, which allows the next
    // one.
    if (dialog_)
        return nullptr;
    data::Dataset& assignments = *main_.data().ORD2_DTA;
    // The new row has to be started before its values are set. Worker and position begin at 0,
    // which is no position of the arrays above, and the state begins as 'PR'.
    startNewLine(assignments);
    assignments.setValue(QStringLiteral("COD_AJR"), 0);
    assignments.setValue(QStringLiteral("COD_PSC"), 0);
    assignments.setValue(QStringLiteral("CNT_ORD"), 0);
    assignments.setValue(QStringLiteral("VAL_ORD"), data::Money());
    assignments.setValue(QStringLiteral("EST_ORD"), QStringLiteral("PR"));
    dialog_ = new TfrmMan_DORD2222(*this);
    dialog_->setWindowTitle(QStringLiteral("Ajusteros - Añadir"));
    showWorkerDialog(assignments);
    return dialog_;
}

TfrmMan_DORD2222* TfrmMan_ORD2222::cmdModificarClick() {
    if (dialog_)
        return nullptr;
    data::Dataset& assignments = *main_.data().ORD2_DTA;
    if (assignments.isEmpty()) {
        ui::error(QStringLiteral("No hay Ajusteros para MODIFICAR"), this);
        return nullptr;
    }
    if (!mayChangePosition())
        return nullptr;
    // Put into edit before the dialog is built, just as cmdAnadirClick() starts its row first, so
    // the dialog finds a row open for changes. Both refusals come earlier and therefore leave the
    // dataset untouched.
    assignments.edit();
    dialog_ = new TfrmMan_DORD2222(*this);
    dialog_->setWindowTitle(QStringLiteral("Ajusteros - Modificar"));
    showWorkerDialog(assignments);
    return dialog_;
}

void TfrmMan_ORD2222::showWorkerDialog(data::Dataset& assignments) {
    // The form comes back to the front when the dialog goes.
    connect(dialog_, &ui::ChildWindow::closed, this, [this] { bringToFront(); });
    showLineDialog(dialog_, assignments);
}

void TfrmMan_ORD2222::bringToFront() {
    // Outside an MDI area there is no subwindow to activate, and raise() alone has to do.
    if (QMdiArea* area = mdiAreaOf(this))
        area->setActiveSubWindow(this);
    raise();
}

void TfrmMan_ORD2222::cmdRemoverClick() {
    if (dialog_)
        return;
    data::Dataset& assignments = *main_.data().ORD2_DTA;
    // The check for an empty set must come before mayChangePosition(), which reads the position of
    // the current row.
    if (assignments.isEmpty()) {
        ui::error(QStringLiteral("No hay Ajusteros para REMOVER"), this);
        return;
    }
    if (!mayChangePosition())
        return;
    removeLine(assignments, QStringLiteral("No hay Ajusteros para REMOVER"));
}

// Recomputes first so that the figures about to be saved fit the final rows, then looks for a
// worker in each ticked position. The loop goes on after a gap, so the user hears of all of them
// in one attempt. With ADR_ORD and PTR_ORD ticked and a single worker in position 1, p = 1 passes,
// p = 4 reports "Pintor" and the result is false.
bool TfrmMan_ORD2222::checkDocument() {
    recompute();
    data::Dataset& registration = dataset();
    bool guard = true;
    for (int p = 1; p <= PositionCount; ++p) {
        if (registration.field(QString::fromLatin1(PositionFlags[p - 1])).asInt() != 1)
            continue;
        // Asks the database for rows under the temporary key, so pending assignments count and
        // those stored under the order number do not. A query without a row gives an invalid
        // value.
        const bool assigned =
            main_.connection()
                .scalar(QStringLiteral("SELECT 1 FROM ORD2_DTA WHERE COD_ORD = ? AND COD_PSC = ? "
                                       "LIMIT 1"),
                        {DTA_COD, p})
                .isValid();
        if (!assigned) {
            guard = false;
            ui::info(QStringLiteral("No ha Seleccionado a un %1")
                         .arg(QString::fromLatin1(PositionNames[p - 1])),
                     this);
        }
    }
    return guard;
}

// A new registration has no stored assignments to take states from. For an edit, rows match on
// worker and position: if the stored row of worker 7 in position 4 has moved on from 'PR', the
// working row takes over that state. A worker added here, or moved to another position, finds no
// match and keeps the state of the working row. This has to happen while the stored rows still
// exist under the order number.
void TfrmMan_ORD2222::beforeHeaderPost(DatasetState state) {
    if (state == DatasetState::Insert)
        return;
    // An assignment kept through the edit keeps the state the workers'
    // program gave it meanwhile: the working set was copied when the form opened.
    main_.connection().exec(
        QStringLiteral("UPDATE ORD2_DTA AS w INNER JOIN ORD2_DTA AS s ON s.COD_ORD = ? AND "
                       "s.COD_AJR = w.COD_AJR AND s.COD_PSC = w.COD_PSC SET w.EST_ORD = "
                       "s.EST_ORD WHERE w.COD_ORD = ?"),
        {orderId_, DTA_COD});
}

void TfrmMan_ORD2222::postEntries(int id, DatasetState state) {
    Q_UNUSED(id);
    const QString reference = dataset().field("REF_ORD").asString();
    WriteUserLog(main_.connection(), main_.IDU_Act,
                 state == DatasetState::Insert
                     ? QStringLiteral("Registro de la Orden, con la Referencia: %1.").arg(reference)
                     : QStringLiteral("Modificacion del Registro de la Orden, con la Referencia: "
                                      "%1.")
                           .arg(reference));
}

// Both calls find the twin through DAT_ORD, the registration row first and the worker rows second.
// Of the codes in a worker row, only COD_AJR is given a mapping, tied to DAT_AJR by ID_AJR; the
// position code is given none.
void TfrmMan_ORD2222::mirrorCopy(int id, DatasetState state) {
    data::Connection& db = main_.connection();
    // Filed under the order's twin; an order without one copies nothing.
    MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("DAT_ORD"),
                   QStringLiteral("DAT_ORD2"), id, QStringLiteral("ID_ORD"),
                   QStringLiteral("COD_ORD"), {}, MirrorMode::LinesUnderTwin, state, false);
    MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("DAT_ORD"),
                   QStringLiteral("ORD2_DTA"), id, QStringLiteral("ID_ORD"),
                   QStringLiteral("COD_ORD"),
                   {{QStringLiteral("COD_AJR"), QStringLiteral("DAT_AJR"), QString(),
                     QStringLiteral("ID_AJR")}},
                   MirrorMode::LinesUnderTwin, state, false);
}

// The requery can move the current row, so the saved registration is located again; id is compared
// with COD_ORD and is thus the order number.
void TfrmMan_ORD2222::afterSave(int id) {
    data::Dataset& registration = dataset();
    registration.requery();
    registration.locate(QStringLiteral("COD_ORD"), id);
}

void TfrmMan_ORD2222::closeEvent(QCloseEvent* event) {
    data::Dataset& registration = dataset();
    // State and reference are taken before the base class handles the close, because that can end
    // the edit and change the current row, while the withdrawal below still needs both.
    const bool wasNew = registration.state() == DatasetState::Insert;
    const QString reference = registration.isEditing() || !registration.isEmpty()
                                  ? registration.field("REF_ORD").asString()
                                  : QString();
    DocumentEditor::closeEvent(event);
    ui::runReportingErrors([&] {
        data::Connection& db = main_.connection();
        // Withdraws only if the form was not closed while inserting, nothing is related to the
        // order and a stored row really exists. The last test keeps the message from announcing
        // the removal of a registration that was never there.
        if (!wasNew && !HasRelatedData(db, orderId_) &&
            db.scalar(QStringLiteral("SELECT 1 FROM DAT_ORD2 WHERE COD_ORD = ?"), {orderId_})
                .isValid()) {
            WithdrawRegistration(db, orderId_, main_.IDU_Act, reference);
            ui::info(QStringLiteral("Esta Orden a sido retirada del Resgistro en este Sistema,\r\n"
                                    "por no tener datos relacionados."),
                     this);
            registration.requery();
        }
        // Runs with or without a withdrawal, so the shared dataset does not go on showing the rows
        // it held for this form.
        main_.data().ORD2_DTA->requery();
    });
    // Opened from the order query: back to the query.
    if (TfrmCon_ORD12* query = main_.orderQuery()) {
        if (TfrmMan_ORD2221* list = main_.orderList())
            QMetaObject::invokeMethod(
                list, [list] { list->close(); }, Qt::QueuedConnection);
        query->showMaximized();
        query->setFocus();
        if (query->cboVer->currentIndex() == TfrmCon_ORD12::PorCodigo)
            query->spnCodigo->setFocus();
        else
            query->grdDatos->setFocus();
    }
}

} // namespace tallora::workshop

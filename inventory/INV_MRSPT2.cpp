/*
 * Lists the exit lines that a worker still has pending and closes them, either with a returned
 * quantity or without one. The list window offers the workers that have such lines and filters
 * SPT_DTA by the chosen one. Retorno puts the current line in edit and hands the same dataset to
 * the return dialog, which takes the quantity in CNT3_ATR, typed or weighed, checks it and reduces
 * the line at posting. Remover closes the line as it stands. Both ways set PDR2_SPT to 1 and
 * settle the exit, and the worker list is then read again.
 */
#include "inventory/INV_MRSPT2.h"

#include "data/Command.h"
#include "data/Money.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "inventory/ExitEditor.h"
#include "inventory/Exits.h"
#include "inventory/FormControls.h"
#include "inventory/Weighing.h"
#include "serial/ScaleRequest.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;
using data::Money;

namespace {

// A line is pending while PDR_SPT is 1 and PDR2_SPT is 0. The worker is stored in the exit, not in
// the line, hence the subquery. refreshWorkers() repeats the two flag conditions in its own query:
// change them together, or workers would be offered with an empty list.
const QString PendingLines = QStringLiteral(
    "PDR_SPT = 1 AND PDR2_SPT = 0 AND COD_SPT IN (SELECT ID_SPT FROM DAT_SPT WHERE COD_AJR = ?)");

} // namespace

TfrmMan_RSPT2::TfrmMan_RSPT2(InventoryContext main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_RSPT2"));
    setWindowTitle(QStringLiteral("Materia Prima - Salidas"));
    setFixedClientSize(560, 380);
    auto& db = main.connection();
    workers_ = std::make_unique<data::Dataset>(db);
    lines_ = std::make_unique<data::Dataset>(db);
    articles_ = std::make_unique<data::Dataset>(db);
    articles_->openTable(QStringLiteral("DAT_ATR"));
    // Opened for worker 0, the key that stands for no choice here and in refreshWorkers().
    lines_->openTable(QStringLiteral("SPT_DTA"), {.filter = PendingLines, .params = {0}});
    // Shows the article's name in place of its code; articles_ is already open at this point
    // because the lookup reads from it.
    lines_->addLookupField(QStringLiteral("ATR_SPT"), {QStringLiteral("COD_ATR")}, *articles_,
                           {QStringLiteral("ID_ATR")}, QStringLiteral("NOM_ATR"));

    cbxAjustero = new ui::LookupCombo;
    cbxAjustero->setObjectName(QStringLiteral("cbxAjustero"));
    grdDatos =
        new ui::Grid(*lines_, {{QStringLiteral("ATR_SPT"), QStringLiteral("Producto"), 360},
                               {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 100}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdRetorno = NamedButton(QStringLiteral("Retorno"), "cmdRetorno");
    cmdRetorno->setToolTip(QStringLiteral("Retorno"));
    cmdRemover = NamedButton(QStringLiteral("Remover"), "cmdRemover");
    cmdRemover->setToolTip(QStringLiteral("Remover"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));

    auto* rows = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ajustero:")));
    top->addWidget(cbxAjustero, 1);
    rows->addLayout(top);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grdDatos, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdRetorno);
    buttons->addWidget(cmdRemover);
    buttons->addStretch();
    middle->addLayout(buttons);
    rows->addLayout(middle, 1);
    rows->addWidget(cmdCerrar, 0, Qt::AlignRight);

    connect(cbxAjustero, &ui::LookupCombo::keyChosen, this, &TfrmMan_RSPT2::cbxAjusteroClick);
    connect(cmdRetorno, &QToolButton::clicked, this, &TfrmMan_RSPT2::cmdRetornoClick);
    connect(cmdRemover, &QToolButton::clicked, this, &TfrmMan_RSPT2::cmdRemoverClick);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    // The keys reach the methods without passing through the buttons, so each method checks the
    // empty list and the permission itself.
    FormKeys(this, {{Qt::Key_F7, [this] { cmdRetornoClick(); }},
                    {Qt::Key_F6, [this] { cmdRemoverClick(); }}});
    grdDatos->setTabTargets(cbxAjustero, cmdCerrar);
    refreshWorkers();
}

TfrmMan_RSPT2::~TfrmMan_RSPT2() = default;

void TfrmMan_RSPT2::refreshWorkers() {
    // Read before the box gets its new list, so that the same worker can be chosen again
    // afterwards.
    const QVariant chosen = cbxAjustero->currentKey();
    // The grouped subquery gives one row per worker: someone with three pending lines is offered
    // once, not three times.
    workers_->openQuery(QStringLiteral(
        "SELECT DAT_AJR.ID_AJR, DAT_AJR.NOM_AJR FROM DAT_AJR INNER JOIN (SELECT DAT_SPT.COD_AJR "
        "FROM SPT_DTA INNER JOIN DAT_SPT ON SPT_DTA.COD_SPT = DAT_SPT.ID_SPT WHERE "
        "SPT_DTA.PDR_SPT = 1 AND SPT_DTA.PDR2_SPT = 0 GROUP BY DAT_SPT.COD_AJR) AS SPT_DAT ON "
        "DAT_AJR.ID_AJR = SPT_DAT.COD_AJR ORDER BY DAT_AJR.NOM_AJR"));
    cbxAjustero->setList(*workers_, QStringLiteral("ID_AJR"), QStringLiteral("NOM_AJR"));
    // A worker with nothing left pending is no longer offered.
    cbxAjustero->setCurrentKey(workers_->locate(QStringLiteral("ID_AJR"), chosen) ? chosen
                                                                                  : QVariant(0));
    // Filters the lines again for the key just set, so that a line closed meanwhile leaves the
    // grid even when the worker stays the same.
    cbxAjusteroClick();
}

void TfrmMan_RSPT2::cbxAjusteroClick() {
    lines_->setFilter(PendingLines, {cbxAjustero->currentKey().toInt()});
}

TfrmMan_PRSPT2* TfrmMan_RSPT2::cmdRetornoClick() {
    if (lines_->isEmpty()) {
        ui::error(QStringLiteral("No hay Productos para MODIFICAR"), this);
        return nullptr;
    }
    if (!main_.mayDo(InventoryAction::Retornos))
        return nullptr;
    // The line must be in edit before the dialog is built: its constructor calls refreshProduct(),
    // which does nothing on a line that is not being edited, and checkRecord() would refuse it.
    lines_->edit();
    auto* dialog = new TfrmMan_PRSPT2(main_, *lines_);
    dialog->setOpener(this, lines_.get());
    // Runs however the dialog is closed, accepted or cancelled, so the lists follow the line's
    // final state.
    connect(dialog, &ui::ChildWindow::closed, this, [this] { refreshWorkers(); });
    showBeside(this, dialog);
    return dialog;
}

void TfrmMan_RSPT2::cmdRemoverClick() {
    if (lines_->isEmpty()) {
        ui::error(QStringLiteral("No hay Productos para REMOVER"), this);
        return;
    }
    if (!main_.mayDo(InventoryAction::Retornos))
        return;
    auto& db = main_.connection();
    // The line and its exit change in one transaction, so a line is not left closed with its exit
    // unsettled. The edit starts inside the block so that a repeated run begins with it again.
    data::Transaction::retrying(db, [&] {
        lines_->edit();
        // Nothing comes back to stock by this way: CNT_ATR and VAL_SPT are left as they are, and
        // the whole quantity counts as used.
        lines_->setValue(QStringLiteral("PDR2_SPT"), 1);
        // Taken before the post: afterwards the line no longer meets the filter, and the dataset
        // may stand on another one.
        const int exit = lines_->value(QStringLiteral("COD_SPT")).toInt();
        lines_->post();
        // The twin's copy of the line is closed too.
        SettleExit(db, exit);
        return 0;
    });
    refreshWorkers();
    close();
}

// The return dialog.

TfrmMan_PRSPT2::TfrmMan_PRSPT2(InventoryContext main, data::Dataset& line, QWidget* parent)
    : EditWindow(line, parent), main_(main), line_(line) {
    setObjectName(QStringLiteral("frmMan_PRSPT2"));
    setWindowTitle(QStringLiteral("Productos - Modificar"));
    setFixedClientSize(460, 200);
    txtProducto = new QLineEdit;
    txtProducto->setObjectName(QStringLiteral("txtProducto"));
    txtProducto->setReadOnly(true);
    lblUnidad = new QLabel;
    lblUnidad->setObjectName(QStringLiteral("lblUnidad"));
    // CNT3_ATR holds what comes back. The quantity that went out stays in CNT2_ATR, and CNT_ATR is
    // worked out from the two at posting.
    txtCantidad = FieldBox(line, "CNT3_ATR");
    cmdPedirPeso = new QPushButton(QStringLiteral("Pedir Peso"));
    cmdPedirPeso->setObjectName(QStringLiteral("cmdPedirPeso"));
    cmdPedirPeso->setToolTip(QStringLiteral("Pedir Peso"));
    txtLista = new QPlainTextEdit;
    txtLista->setObjectName(QStringLiteral("txtLista"));
    txtLista->setVisible(false);

    fields()->addRow(QStringLiteral("Producto:"), txtProducto);
    fields()->addRow(lblUnidad);
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(txtCantidad);
    quantity->addWidget(cmdPedirPeso);
    fields()->addRow(QStringLiteral("Cantidad:"), quantity);
    fields()->addRow(txtLista);

    scale = new serial::ScaleRequest(cmdPedirPeso, ProductWeighingTick, this);
    connect(scale, &serial::ScaleRequest::replied, this, &TfrmMan_PRSPT2::weighed);
    // Once a request ends, the state of the box and the button is worked out again from the
    // article and the settings.
    connect(scale, &serial::ScaleRequest::finished, this, [this] { refreshProduct(); });
    connect(cmdPedirPeso, &QPushButton::clicked, this, &TfrmMan_PRSPT2::cmdPedirPesoClick);
    // Created after the box, the button and the scale it works with, and before the first
    // refreshProduct(), which uses it.
    quantity_ =
        new WeighedQuantity(txtCantidad, cmdPedirPeso, scale, [this] { cmdPedirPesoClick(); });
    refreshProduct();
}

void TfrmMan_PRSPT2::refreshProduct() {
    if (!line_.isEditing())
        return;
    const ExitArticle a =
        ReadExitArticle(line_.connection(), line_.value(QStringLiteral("COD_ATR")).toInt());
    // MPS_PMT is the setting that lets the weight of a weighed article be typed. It is read at
    // each refresh, so a change in the settings applies without reopening the dialog.
    quantity_->apply(a, main_.data().DAT_LPM.value(QStringLiteral("MPS_PMT")).toBool());
    txtProducto->setText(a.name);
    lblUnidad->setText(a.unitText);
}

void TfrmMan_PRSPT2::cmdPedirPesoClick() {
    // WeighedQuantity can also call this method, without a click, so the button's disabled state
    // has to be checked here.
    if (!cmdPedirPeso->isEnabled())
        return;
    if (scale->request(WeighingSettingsOf(main_.data().DAT_LPM)))
        txtCantidad->setFocus();
}

void TfrmMan_PRSPT2::weighed(const QString& reply) {
    // The reply comes some time after the request, and the line may have left edit meanwhile; its
    // values could not be set then.
    if (!line_.isEditing())
        return;
    if (main_.data().DAT_LPM.value(QStringLiteral("COD_BLZ")).toInt() == 1) {
        // This scale answers in lines; the weight is on the second, marked "+".
        txtLista->setPlainText(reply);
        // Without a readable weight CNT3_ATR keeps its former value; the raw reply is still placed
        // in txtLista.
        if (const auto weight = serial::StreamedWeight(reply.toLatin1())) {
            ui::info(QString::number(*weight), this);
            line_.setValue(QStringLiteral("CNT3_ATR"), *weight);
        }
        return;
    }
    if (const auto weight = serial::ScaleRequest::weightOf(reply, this))
        line_.setValue(QStringLiteral("CNT3_ATR"), *weight);
}

// Lets the post go ahead when it returns true; each refusal but the first, for a line not in edit,
// shows its message.
bool TfrmMan_PRSPT2::checkRecord() {
    if (!line_.isEditing())
        return false;
    if (line_.value(QStringLiteral("COD_ATR")).toInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar el Producto"), this);
        return false;
    }
    const double original = line_.value(QStringLiteral("CNT2_ATR")).toDouble();
    const double returned = line_.value(QStringLiteral("CNT3_ATR")).toDouble();
    // ReturnRefusal() compares what went out with what comes back and gives the message to show,
    // or nothing when the return is accepted.
    if (const auto refused = ReturnRefusal(original, returned)) {
        ui::error(*refused, this);
        return false;
    }
    return true;
}

// The line keeps what was not returned, at its cost.
void TfrmMan_PRSPT2::beforePost(data::DatasetState) {
    // Counted from CNT2_ATR, not from CNT_ATR, which this method overwrites. With 10 out, 3
    // returned and a cost of 2.00, the line keeps 7 and a value of 14.00.
    const double kept = line_.value(QStringLiteral("CNT2_ATR")).toDouble() -
                        line_.value(QStringLiteral("CNT3_ATR")).toDouble();
    // Closes the line even when part of it was kept: it leaves the pending list, and a second
    // return cannot be entered from there.
    line_.setValue(QStringLiteral("PDR2_SPT"), 1);
    line_.setValue(QStringLiteral("CNT_ATR"), kept);
    line_.setValue(QStringLiteral("VAL_SPT"),
                   line_.field(QStringLiteral("PRU_ATR")).asMoney().multipliedBy(kept));
}

// The exit the line belongs to is settled again with it.
void TfrmMan_PRSPT2::postEntries(int, data::DatasetState) {
    // The same settlement that the removal makes, so both ways of closing a line leave the exit in
    // the same state.
    SettleExit(connection(), line_.value(QStringLiteral("COD_SPT")).toInt());
}

} // namespace tallora::inventory

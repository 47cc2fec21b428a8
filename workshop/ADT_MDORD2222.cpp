/*
 * Edits the worker and position of one assignment line and works out its value. The combos are
 * bound straight to the ORD2_DTA dataset, so a choice changes the row at once and the handlers
 * read it back from there. A new position rebuilds the list of workers, a new worker recomputes
 * VAL_ORD, and a draw does both. Accepting checks the row, looks for a duplicate, posts and
 * closes. The value is written only while the row is being edited or inserted.
 */
#include "workshop/ADT_MDORD2222.h"

#include "common/ParameterRow.h"
#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include "workshop/ADT_MEN.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/DAT_ADT.h"
#include "workshop/WorkerAssignment.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;

TfrmMan_DORD2222::TfrmMan_DORD2222(TfrmMan_ORD2222& form, QWidget* parent)
    : ChildWindow(parent), form_(form), row_(*form.mainForm().data().ORD2_DTA),
      workers_(std::make_unique<data::Dataset>(form.mainForm().connection())) {
    setObjectName(QStringLiteral("frmMan_DORD2222"));
    setWindowTitle(QStringLiteral("Ajusteros"));
    setFixedClientSize(360, 130);
    TADT_Dat& data = form.mainForm().data();

    // The row's worker and position as the dialog found them.
    AJR_Ant = row_.field("COD_AJR").asInt();
    PSC_Ant = row_.field("COD_PSC").asInt();
    // Opens the worker dataset, which must be there before cboAjustero takes it as its list.
    buildWorkerList();

    cboPosicion = new ui::LookupCombo;
    cboPosicion->setObjectName(QStringLiteral("cboPosicion"));
    cboPosicion->setList(*data.DAT_PSC, QStringLiteral("ID_PSC"), QStringLiteral("NOM_PSC"));
    cboPosicion->bind(row_, QStringLiteral("COD_PSC"));
    cboAjustero = new ui::LookupCombo;
    cboAjustero->setObjectName(QStringLiteral("cboAjustero"));
    cboAjustero->setList(*workers_, QStringLiteral("ID_AJR"), QStringLiteral("NOM_AJR"));
    cboAjustero->bind(row_, QStringLiteral("COD_AJR"));
    connect(cboPosicion, &ui::LookupCombo::keyChosen, this, [this] { cboPosicionChange(); });
    connect(cboAjustero, &ui::LookupCombo::keyChosen, this, [this] { cboAjusteroChange(); });
    cmdReAsignar = new QPushButton(QStringLiteral("Re-Asignar"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdReAsignar, &QPushButton::clicked, this, [this] { cmdReAsignarClick(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Posicion:"), cboPosicion);
    auto* worker = new QHBoxLayout;
    worker->addWidget(cboAjustero, 1);
    worker->addWidget(cmdReAsignar);
    fields->addRow(QStringLiteral("Ajustero:"), worker);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // A line without a position has nothing to draw for; the button comes on when
    // cboPosicionChange() runs.
    cmdReAsignar->setEnabled(PSC_Ant != 0);
    computeValue();
}

// Defined here because the unique_ptr needs the complete Dataset type to delete it.
TfrmMan_DORD2222::~TfrmMan_DORD2222() = default;

// The parameters follow the question marks: position first, then the row's worker. The OR keeps
// that worker listed even when disabled or without a rate for the position, so the bound combo can
// still show the name. After the first call only the parameters change, and the combo keeps the
// same dataset.
void TfrmMan_DORD2222::buildWorkerList() {
    const QVariantList params{row_.field("COD_PSC").asInt(), row_.field("COD_AJR").asInt()};
    if (workers_->isOpen()) {
        workers_->setParams(params);
        return;
    }
    workers_->openQuery(
        QStringLiteral("SELECT w.ID_AJR, w.NOM_AJR FROM DAT_AJR AS w WHERE (w.HAB_AJR = 1 AND "
                       "EXISTS (SELECT 1 FROM AJR_DTA AS r WHERE r.COD_AJR = w.ID_AJR AND "
                       "r.COD_PSC = ?)) OR w.ID_AJR = ? ORDER BY w.NOM_AJR, w.ID_AJR"),
        {.params = params});
}

void TfrmMan_DORD2222::computeValue() {
    // The constructor calls this too, when the row may be open for reading only; setting a value
    // would then be wrong.
    if (!row_.isEditing())
        return;
    const auto rate = WorkerRate(form_.mainForm().connection(), row_.field("COD_AJR").asInt(),
                                 row_.field("COD_PSC").asInt());
    // The count is rounded to two decimals and passed on as a whole number of hundredths: 2.5
    // pieces become 250.
    const qint64 hundredths =
        data::Money::fromDouble(row_.field("CNT_ORD").asDouble()).rounded(2).units() / 100;
    // Without a rate for this worker and position the value becomes zero, so the amount of an
    // earlier worker does not remain.
    row_.setValue(QStringLiteral("VAL_ORD"), rate ? PieceValue(hundredths, *rate) : data::Money());
}

void TfrmMan_DORD2222::cboPosicionChange() {
    buildWorkerList();
    cmdReAsignar->setEnabled(true);
}

void TfrmMan_DORD2222::cboAjusteroChange() {
    computeValue();
}

void TfrmMan_DORD2222::cmdReAsignarClick() {
    const int position = row_.field("COD_PSC").asInt();
    if (position != 1 && position != 2)
        return;
    TfrmMen_ADT& main = form_.mainForm();
    const int book = ParameterRow(main.connection()).book();
    // When nobody can be drawn, the row keeps the worker it has.
    if (const auto worker = DrawWorker(main.connection(), position, book, pick)) {
        row_.setValue(QStringLiteral("COD_AJR"), *worker);
        // The row is written first because the rebuild reads COD_AJR from it. Only then is the
        // drawn worker sure to be in the list when the combo is set to that key.
        buildWorkerList();
        cboAjustero->setCurrentKey(*worker);
    }
    computeValue();
}

void TfrmMan_DORD2222::cmdAceptarClick() {
    buildWorkerList();
    const int worker = row_.field("COD_AJR").asInt();
    const int position = row_.field("COD_PSC").asInt();
    // Zero means that nothing was chosen, for the worker here and for the position below.
    if (worker == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Ajustero"), this);
        return;
    }
    if (position == 0) {
        ui::error(QStringLiteral("Tiene que especificar la Posicion"), this);
        return;
    }
    // The same worker twice in one position: only the row being edited may hold it.
    const bool taken = form_.mainForm()
                           .connection()
                           .scalar(QStringLiteral("SELECT 1 FROM ORD2_DTA WHERE COD_ORD = ? AND "
                                                  "COD_AJR = ? AND COD_PSC = ? LIMIT 1"),
                                   {form_.DTA_COD, worker, position})
                           .isValid();
    // A line opened with worker 5 in position 1 and accepted unchanged finds itself in the table
    // and passes. A new line with 5 and 1, or another line changed to that pair, is refused. The
    // state is tested as well because a line being inserted cannot be the row that was found.
    if (taken &&
        !(worker == AJR_Ant && position == PSC_Ant && row_.state() == data::DatasetState::Edit)) {
        ui::error(QStringLiteral("Este Ajustero ya esta registrado con esta Posicion,\r\nen este "
                                 "Registro de Orden."),
                  this);
        return;
    }
    row_.post();
    close();
}

} // namespace tallora::workshop

/*
 * Lets the user change the state of one assignment directly in the dataset row that the caller has
 * put in edit state. The radio group is bound to EST_ORD, so the choice reaches the row without
 * further code here. Accepting posts that row and writes a user-log line with the old and the new
 * state, then closes the window.
 */
#include "workshop/ADJ_MDORD8.h"

#include "common/SIS_SMOD.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "ui/DataControls.h"
#include "workshop/ADJ_MEN.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;

namespace {

// The two lists run in parallel: a code and its name share an index, and the radio group takes its
// items and values in the same order.
const QStringList StateCodes{QStringLiteral("PR"), QStringLiteral("EE"), QStringLiteral("CE")};
const QStringList StateNames{QStringLiteral("En Proceso"), QStringLiteral("En Espera"),
                             QStringLiteral("Terminada")};

// "CE" is at index 2 and gives "Terminada"; a code not in the list is returned as it is, so the
// log still shows it.
QString stateName(const QString& code) {
    const qsizetype i = StateCodes.indexOf(code);
    return i >= 0 ? StateNames[i] : code;
}

} // namespace

// The old state is copied before the radio group is bound, because afterwards the field holds
// whatever the user picks.
TfrmMan_DORD8::TfrmMan_DORD8(TfrmMen_ADJ& main, data::Dataset& assignment, QWidget* parent)
    : ChildWindow(parent), main_(main), assignment_(assignment),
      oldState_(assignment.field("EST_ORD").asString()) {
    setObjectName(QStringLiteral("frmMan_DORD8"));
    setWindowTitle(QStringLiteral("Ajusteros"));
    setFixedClientSize(380, 190);
    txtAjustero = new QLineEdit(assignment.field("AJR_ORD").asString());
    txtOrden = new QLineEdit(assignment.field("REF_ORD").asString());
    txtAjustero->setReadOnly(true);
    txtOrden->setReadOnly(true);
    rgpEstado = new ui::RadioGroup(QStringLiteral("Estado"));
    rgpEstado->setItems(StateNames, {StateCodes[0], StateCodes[1], StateCodes[2]});
    rgpEstado->bind(assignment, QStringLiteral("EST_ORD"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Ajustero:"), txtAjustero);
    fields->addRow(QStringLiteral("Orden:"), txtOrden);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(fields);
    layout->addWidget(rgpEstado);
    layout->addLayout(buttons);
}

void TfrmMan_DORD8::cmdAceptarClick() {
    // Without a row in edit state there is nothing to post, and the window stays open.
    if (!assignment_.isEditing())
        return;
    data::Connection& db = main_.connection();
    const QString newState = assignment_.field("EST_ORD").asString();
    // The post and the log row share one transaction, so a state change is not kept without its
    // log line. If an exception gets out of here, close() is not reached.
    data::Transaction::retrying(db, [&] {
        assignment_.post(); // EST_ORD and a new COD_EDM
        WriteUserLog(db, main_.IDU_Act,
                     QStringLiteral("Cambio de Estado del Ajustero: %1, en la Orden con la "
                                    "Referencia: %2, de %3 a %4.")
                         .arg(txtAjustero->text(), txtOrden->text(), stateName(oldState_),
                              stateName(newState)));
        return 0;
    });
    close();
}

} // namespace tallora::workshop

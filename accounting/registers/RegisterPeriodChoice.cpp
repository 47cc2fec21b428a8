/*
 * Lets the user pick the year and month of a register row that is already being edited, and
 * recalculates the period after either changes. The controls work on the caller's dataset, which
 * must outlive the form. A derived form has to call markSelected before closing, or the close
 * cancels the row.
 */
#include "accounting/registers/RegisterPeriodChoice.h"

#include "accounting/CON_MRGM2.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

RegisterPeriodChoice::RegisterPeriodChoice(TfrmMen_Con& main, data::Dataset& header,
                                           QString yearField, QString periodField,
                                           const QString& objectName, QWidget* parent)
    : ChildWindow(parent), header_(header), yearField_(std::move(yearField)),
      periodField_(std::move(periodField)) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Seleccionar Periodo"));
    setFixedClientSize(360, 130);
    const RegisterPeriodGroup period = MakeRegisterPeriodGroup(main, header, yearField_);
    txtAno = period.txtAno;
    cbxMes = period.cbxMes;
    txtPeriodo = period.txtPeriodo;
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCancelar);
    auto* rows = new QVBoxLayout(body());
    rows->addWidget(period.group);
    rows->addLayout(buttons);

    connect(cbxMes, &ui::LookupCombo::keyChosen, this, &RegisterPeriodChoice::showPeriod);
    connect(txtAno, &QLineEdit::editingFinished, this, &RegisterPeriodChoice::showPeriod);
    // Shows the period of the row's initial values, before any signal arrives.
    showPeriod();
}

void RegisterPeriodChoice::showPeriod() {
    // editingFinished also fires when the field loses focus, possibly once the row is no longer in
    // edit; the period is then left alone.
    if (header_.isEditing())
        txtPeriodo->setText(UpdateRegisterPeriod(header_, yearField_, periodField_));
}

void RegisterPeriodChoice::closeEvent(QCloseEvent* event) {
    // The base class decides first: if it refuses the close, the form stays open and its row must
    // survive.
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !selected_ && header_.isEditing())
        header_.cancel();
}

} // namespace tallora::accounting

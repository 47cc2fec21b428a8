/*
 * Edits one adjustment on a scratch row and hands the result to PayrollRun. The combos and the
 * amount box are bound to row_, which is never posted; cmdAceptarClick reads it back and lets the
 * run add or modify the adjustment. A refusal leaves the window open with its values, and closing
 * runs the caller's callback once.
 */
#include "payroll/NOM_MANMN2.h"

#include "payroll/RunRowControls.h"

#include "data/Dataset.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

// `run` is kept by reference and must outlive the window; the header and the adjustment being
// edited are kept as the window's own.
TfrmMan_ANMN2::TfrmMan_ANMN2(PayrollRun& run, const RunHeader& header,
                             std::optional<PayrollRun::Adjustment> editing,
                             std::function<void()> done, QWidget* parent)
    : ChildWindow(parent), run_(run), header_(header), editing_(std::move(editing)),
      done_(std::move(done)) {
    setObjectName(QStringLiteral("frmMan_ANMN2"));
    setWindowTitle(QStringLiteral("Empleados"));
    setFixedClientSize(420, 160);
    Connection& db = run.connection();
    employees_ = EmployeeList(db, run.books().own);
    types_ = std::make_unique<data::Dataset>(db);
    types_->openTable(QStringLiteral("NMN_TAJ"));
    row_ = ScratchRow(db, "NMN_DTA3");
    // Filled before the boxes are bound. A new adjustment starts with employee 0, type 0 and no
    // amount.
    row_->setValue("COD_EMP", editing_ ? editing_->employee : 0);
    row_->setValue("COD_TAJ", editing_ ? editing_->type : 0);
    row_->setValue("VAL_AJT", editing_ ? editing_->value : Money());
    cbxEmpleado = new ui::LookupCombo;
    cbxEmpleado->setObjectName(QStringLiteral("cbxEmpleado"));
    cbxEmpleado->setList(*employees_, QStringLiteral("ID_EMP"), QStringLiteral("EMP_NMN"));
    cbxEmpleado->bind(*row_, QStringLiteral("COD_EMP"));
    cbxAjuste = new ui::LookupCombo;
    cbxAjuste->setObjectName(QStringLiteral("cbxAjuste"));
    cbxAjuste->setList(*types_, QStringLiteral("ID_TAJ"), QStringLiteral("DSC_TAJ"));
    cbxAjuste->bind(*row_, QStringLiteral("COD_TAJ"));
    txtValor = MoneyBox(*row_, QStringLiteral("VAL_AJT"));
    txtValor->setObjectName(QStringLiteral("txtValor"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empleado"), cbxEmpleado);
    form->addRow(QStringLiteral("Ajuste:"), cbxAjuste);
    form->addRow(QStringLiteral("Valor"), txtValor);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(Buttons({cmdAceptar, cmdCancelar}));
}

// Drops the scratch row if it is still being edited.
TfrmMan_ANMN2::~TfrmMan_ANMN2() {
    if (row_ && row_->isEditing())
        row_->cancel();
}

void TfrmMan_ANMN2::cmdAceptarClick() {
    // The amount is rounded to cents before the run sees it.
    const PayrollRun::Adjustment now{row_->field("COD_EMP").asInt(), row_->field("COD_TAJ").asInt(),
                                     row_->field("VAL_AJT").asMoney().roundedToCents(), 0};
    try {
        // The adjustment as it was goes along with the new values, since the user may have changed
        // its employee or type.
        if (editing_)
            run_.modifyAdjustment(*editing_, now);
        else
            run_.addAdjustment(now, header_);
    } catch (const RunRefused& refused) {
        ui::error(refused.message(), this);
        return;
    }
    close();
}

// Runs `done` on any accepted or cancelled close. The callback is moved out and cleared before the
// call, so a second close event, even one raised from inside it, does not run it again.
void TfrmMan_ANMN2::closeEvent(QCloseEvent* event) {
    if (done_) {
        auto done = std::move(done_);
        done_ = nullptr;
        done();
    }
    ChildWindow::closeEvent(event);
}

} // namespace tallora::payroll

/*
 * Edits one deduction of an employee's line. A scratch NMN_DTA2 row holds the value, the
 * calculation type and the resulting real amount, while the description stays in its combo.
 * Choosing a type works out the real amount from the line window's current income; accepting works
 * it out again, hands the deduction to the run and closes. The line window listens for that close
 * to reload its list, and it must outlive this editor, which holds a reference to it.
 */
#include "payroll/NOM_MENMN221.h"

#include "payroll/NOM_MENMN2.h"
#include "payroll/RunRowControls.h"

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

TfrmMan_ENMN221::TfrmMan_ENMN221(TfrmMan_ENMN2& line, PayrollRun& run, const RunHeader& header,
                                 std::optional<PayrollRun::DeductionRow> editing, QWidget* parent)
    : ChildWindow(parent), line_(line), run_(run), header_(header), editing_(std::move(editing)) {
    setObjectName(line.book() == Book::A ? QStringLiteral("frmMan_ENMN221")
                                         : QStringLiteral("frmMan_ENMN222"));
    setWindowTitle(QStringLiteral("Empleados"));
    setFixedClientSize(420, 180);
    Connection& db = run.connection();
    types_ = std::make_unique<data::Dataset>(db);
    types_->openTable(QStringLiteral("DAT_TCP"));
    row_ = ScratchRow(db, "NMN_DTA2");
    // A new deduction starts with calculation type 2 and zero amounts; an existing one starts with
    // its own.
    row_->setValue("COD_TCP", editing_ ? editing_->calcType : 2);
    row_->setValue("VAL_DDC", editing_ ? editing_->value : Money());
    row_->setValue("VAL2_DDC", editing_ ? editing_->real : Money());

    cbxDescripcion = new QComboBox;
    cbxDescripcion->setObjectName(QStringLiteral("cbxDescripcion"));
    // Editable, so a description that is not in the run's list can be typed.
    cbxDescripcion->setEditable(true);
    cbxDescripcion->addItems(run.deductionDescriptions(line.book()));
    cbxDescripcion->setCurrentText(editing_ ? editing_->description : QString());
    txtValor = MoneyBox(*row_, QStringLiteral("VAL_DDC"));
    txtValor->setObjectName(QStringLiteral("txtValor"));
    cbxTipodeCalculo = new ui::LookupCombo;
    cbxTipodeCalculo->setObjectName(QStringLiteral("cbxTipodeCalculo"));
    cbxTipodeCalculo->setList(*types_, QStringLiteral("ID_TCP"), QStringLiteral("DSC_TCP"));
    cbxTipodeCalculo->bind(*row_, QStringLiteral("COD_TCP"));
    connect(cbxTipodeCalculo, &ui::LookupCombo::keyChosen, this,
            [this] { cbxTipodeCalculoClick(); });
    txtValorReal = MoneyBox(*row_, QStringLiteral("VAL2_DDC"));
    txtValorReal->setObjectName(QStringLiteral("txtValorReal"));
    // Not typed, because accepting recomputes it and would replace whatever was entered.
    txtValorReal->setReadOnly(true);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Descripcion:"), cbxDescripcion);
    form->addRow(QStringLiteral("Valor:"), txtValor);
    form->addRow(QStringLiteral("Tipo de Calculo:"), cbxTipodeCalculo);
    form->addRow(QStringLiteral("Valor Real:"), txtValorReal);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(Buttons({cmdAceptar, cmdCancelar}));
}

TfrmMan_ENMN221::~TfrmMan_ENMN221() {
    if (row_ && row_->isEditing())
        row_->cancel();
}

// The income comes from the line window's boxes, so amounts not yet accepted there already count.
void TfrmMan_ENMN221::cbxTipodeCalculoClick() {
    // A percentage is of the total income of the line being edited.
    row_->setValue("VAL2_DDC",
                   RateAmount({row_->field("VAL_DDC").asMoney(), row_->field("COD_TCP").asInt()},
                              line_.values().TING));
}

void TfrmMan_ENMN221::cmdAceptarClick() {
    // The value may have changed since a type was last chosen, which alone would leave the real
    // amount out of date.
    cbxTipodeCalculoClick();
    // Starting from the original keeps the fields this window does not show. In book B that
    // includes the month and period, which only book A overwrites from the run's header.
    PayrollRun::DeductionRow row = editing_ ? *editing_ : PayrollRun::DeductionRow{};
    row.employee = editing_ ? editing_->employee : line_.employee();
    row.description = cbxDescripcion->currentText();
    row.calcType = row_->field("COD_TCP").asInt();
    row.value = row_->field("VAL_DDC").asMoney();
    row.real = row_->field("VAL2_DDC").asMoney();
    if (line_.book() == Book::A) {
        row.month = header_.month;
        row.period = header_.period;
    }
    // Passes the original along with the new row; it is empty for an addition. The write comes
    // before close() because closing makes the line window read the deductions again.
    run_.putDeduction(line_.book(), row, editing_);
    close();
}

} // namespace tallora::payroll

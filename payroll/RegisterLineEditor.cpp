/*
 * Edits one employee line with a list of employees and a single value box, both bound to the lines
 * dataset that the register's form passes in. Accepting checks the employee first, then the value,
 * and posts the row only when both hold. The kind decides whether the value is handled as money or
 * as whole hours.
 */
#include "payroll/RegisterLineEditor.h"

#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

namespace tallora::payroll {

using namespace tallora;

RegisterLineEditor::RegisterLineEditor(PayrollContext main, const RegisterKind& kind,
                                       data::Dataset& lines, QWidget* parent)
    : EditWindow(lines, parent), kind_(kind), lines_(lines) {
    setObjectName(QStringLiteral("frmMan_E") + KindText(kind.name) + QLatin1Char('2'));
    setWindowTitle(QStringLiteral("Empleados"));
    setFixedClientSize(400, 110);
    cbxEmpleado = new ui::LookupCombo;
    cbxEmpleado->setObjectName(QStringLiteral("cbxEmpleado"));
    cbxEmpleado->setList(*main.data().DAT_EMP, QStringLiteral("ID_EMP"), QStringLiteral("NOM_EMP"));
    cbxEmpleado->bind(lines, QStringLiteral("COD_EMP"));
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    if (kind.money)
        txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->bind(lines, KindText(kind.value));
    // "&Aceptar" refuses a value not above 0 with its own message.
    txtValor->setNegativeAllowed(true);
    fields()->addRow(QStringLiteral("Empleado:"), cbxEmpleado);
    fields()->addRow(KindText(kind.label), txtValor);
}

void RegisterLineEditor::cmdAceptarClick() {
    // Code 0 is what a new line starts with; a negative index means the box has no list entry
    // selected, even if the field holds a code.
    if (lines_.field("COD_EMP").asInt() == 0 || cbxEmpleado->currentIndex() < 0) {
        ui::error(QStringLiteral("Tiene que especificar el Empleado"), this);
        return;
    }
    // Amounts are compared as money, so 0.50 is accepted; for hours the least accepted value is 1.
    const bool positive = kind_.money
                              ? lines_.field(KindText(kind_.value)).asMoney() > data::Money()
                              : lines_.field(KindText(kind_.value)).asInt() > 0;
    if (!positive) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    lines_.post();
    close();
}

} // namespace tallora::payroll

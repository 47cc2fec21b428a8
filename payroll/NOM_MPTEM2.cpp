#include "payroll/NOM_MPTEM2.h"

#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "ui/Dialogs.h"

namespace tallora::payroll {

using namespace tallora;
using data::Money;

const DocumentMirror LoanMirror{
    QStringLiteral("DAT_PTEM"),
    QStringLiteral("ID_PTEM"),
    {{QStringLiteral("COD_EMP"), QStringLiteral("DAT_EMP"), QString(), QStringLiteral("ID_EMP")}},
    {}};

TfrmMan_PTEM2::TfrmMan_PTEM2(PayrollContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_PTEM, QStringLiteral("ID_PTEM"), parent) {
    setObjectName(QStringLiteral("frmMan_PTEM2"));
    setWindowTitle(QStringLiteral("Prestamos"));
    setFixedClientSize(430, 300);
    TNom_Dat& data = main.data();
    data::Dataset& loan = dataset();

    txtCodigo = new QLineEdit(
        loan.state() == data::DatasetState::Edit ? loan.field("ID_PTEM").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(loan, "FCH_PTEM");
    cbxEmpleado = new ui::LookupCombo;
    cbxEmpleado->setObjectName(QStringLiteral("cbxEmpleado"));
    cbxEmpleado->setList(*data.DAT_EMP, "ID_EMP", "NOM_EMP");
    cbxEmpleado->bind(loan, "COD_EMP");
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(loan, "VAL_PTEM");
    txtCantdePagos = new ui::LineEdit;
    txtCantdePagos->setObjectName(QStringLiteral("txtCantdePagos"));
    txtCantdePagos->bind(loan, "CNT_PTEM");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(loan, "NOT_PTEM");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Empleado:"), cbxEmpleado);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
    fields()->addRow(QStringLiteral("Cant. de Pagos:"), txtCantdePagos);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

bool TfrmMan_PTEM2::checkRecord() {
    data::Dataset& loan = dataset();
    if (!loan.isEditing())
        return false;
    if (!(loan.field("VAL_PTEM").asMoney() > Money())) {
        ui::error(QStringLiteral("Tiene que especificar un Valor mayor que 0"), this);
        return false;
    }
    // A loan nobody owes would never be paid back by any run.
    if (loan.field("COD_EMP").asInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar un Empleado"), this);
        return false;
    }
    return true;
}

void TfrmMan_PTEM2::mirrorCopy(int key, data::DatasetState state) {
    keepTwinKey(MirrorSave(connection(), LoanMirror, key, state));
}

} // namespace tallora::payroll

/*
 * Edits one returned check on the shared DAT_DVC row, for a new check as well as an existing one.
 * The constructor binds each control to a field, so what the user enters reaches the row through
 * the bindings and checkRecord() reads it from there, not from the controls. The three save steps
 * hold no logic of their own: they pass the connection and the row to the posting functions.
 */
#include "receivables/CPC_MDVC2.h"

#include "receivables/DAT_CPC.h"
#include "receivables/ReturnedCheckPosting.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

// The dataset comes from the data module and is not a copy, so the row must already be in the
// wanted state, appended or in edit, when the user starts typing.
TfrmMan_DVC2::TfrmMan_DVC2(ReceivablesContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_DVC, QStringLiteral("ID_DVC"), parent) {
    setObjectName(QStringLiteral("frmMan_DVC2"));
    setWindowTitle(QStringLiteral("Movimientos - Cheques Devueltos"));
    setFixedClientSize(460, 380);
    TCPC_Dat& data = main.data();
    data::Dataset& dvc = dataset();

    cbxBanco = new ui::LookupCombo;
    cbxBanco->setObjectName(QStringLiteral("cbxBanco"));
    // The lookup lists are datasets of the data module: the first name is the key stored in the
    // check, the second the column shown.
    cbxBanco->setList(*data.DAT_BAN, "ID_BAN", "NOM_BAN");
    cbxBanco->bind(dvc, "COD_BAN");
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(dvc, "NCHQ_DVC");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dvc, "FCH_DVC");
    cbxCliente = new ui::LookupCombo;
    cbxCliente->setObjectName(QStringLiteral("cbxCliente"));
    cbxCliente->setList(*data.DAT_CLT, "ID_CLT", "NOM_CLT");
    cbxCliente->bind(dvc, "COD_CLT");
    // Two ways to one account: by its name or by its number.
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(dvc, "COD_CBN");
    // Has the same key, ID_CBN, and the same bound field, COD_CBN, as the combo by name. The check
    // therefore holds one account, whichever of the two it was picked in.
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(dvc, "COD_CBN");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(dvc, "MNT_DVC");
    txtComision = new ui::LineEdit;
    txtComision->setObjectName(QStringLiteral("txtComision"));
    txtComision->setDisplayFormat(data::DisplayFormat::Money);
    txtComision->setAlignment(Qt::AlignRight);
    txtComision->bind(dvc, "CMS_DVC");
    chxCargarComision = new ui::CheckBox;
    chxCargarComision->setObjectName(QStringLiteral("chxCargarComision"));
    chxCargarComision->setText(QStringLiteral("Cargar Comision"));
    chxCargarComision->bind(dvc, "CCMS_DVC");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(dvc, "NOT_DVC");

    fields()->addRow(QStringLiteral("Banco:"), cbxBanco);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cliente:"), cbxCliente);
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Comision Bancaria:"), txtComision);
    fields()->addRow(QString(), chxCargarComision);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

// Returns false without a message when no edit is open, since there is nothing to save. Otherwise
// the record needs an account, a check number that does not read as 0, a customer and an amount
// above zero; an amount of exactly zero is refused too.
bool TfrmMan_DVC2::checkRecord() {
    data::Dataset& dvc = dataset();
    if (!dvc.isEditing())
        return false;
    // A check returned for a negative amount would put money back in the
    // bank and forgive the customer: refused with the amount's message.
    const std::pair<bool, QString> checks[] = {
        {dvc.field("COD_CBN").asInt() == 0,
         QStringLiteral("Tiene que seleccionar una Cuenta de Banco")},
        {dvc.field("NCHQ_DVC").asInt() == 0,
         QStringLiteral("Tiene que introducir el Numero del Cheque")},
        {dvc.field("COD_CLT").asInt() == 0,
         QStringLiteral("Tiene que especificar el Beneficiario")},
        {!(dvc.field("MNT_DVC").asMoney() > Money()),
         QStringLiteral("Tiene que especificar el Monto")},
    };
    // The conditions were worked out when the array was built; the loop reports just the first
    // that failed, in array order. With both customer and amount missing, the user sees the
    // message about the customer, and the one about the amount at the next try.
    for (const auto& [failed, message] : checks) {
        if (failed) {
            ui::error(message, this);
            return false;
        }
    }
    return true;
}

// The state is not passed on, so the preparation gets the same arguments for a new check and for
// an edited one.
void TfrmMan_DVC2::beforePost(data::DatasetState) {
    PrepareReturnedCheck(connection(), dataset());
}

// Here the state does go along, next to the id, so the posting can tell a new check from an edited
// one.
void TfrmMan_DVC2::postEntries(int id, data::DatasetState state) {
    PostReturnedCheck(connection(), dataset(), id, state);
}

void TfrmMan_DVC2::mirrorCopy(int id, data::DatasetState state) {
    MirrorReturnedCheck(connection(), dataset(), id, state);
}

} // namespace tallora::receivables

/*
 * Edits one loan in the current row of DAT_PBC. The boxes are bound straight to the row's fields,
 * so the checks and the save steps read the dataset and not the widgets. checkRecord refuses an
 * incomplete loan, beforePost sets its state, and postEntries and mirrorCopy pass the row and its
 * key to the shared loan helpers, which write the entry and the twins.
 */
#include "bank/BAN_MPBC2.h"

#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

namespace tallora::bank {

using namespace tallora;
using data::Money;

TfrmMan_PBC2::TfrmMan_PBC2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_PBC, QStringLiteral("ID_PBC"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PBC2"));
    setWindowTitle(QStringLiteral("Movimientos - Prestamos"));
    setFixedClientSize(460, 360);
    TBan_Dat& data = main.data();
    data::Dataset& pbc = dataset();

    // This box and cbxNoCuenta list the same accounts, one by name and one by number, and are both
    // bound to COD_CBN. Choosing in either one sets the account, and there is no second value to
    // keep in step.
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(pbc, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(pbc, "COD_CBN");
    cbxBanco = new ui::LookupCombo;
    cbxBanco->setObjectName(QStringLiteral("cbxBanco"));
    cbxBanco->setList(*data.DAT_BAN, "ID_BAN", "NOM_BAN");
    cbxBanco->bind(pbc, "COD_BAN");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(pbc, "FCH_PBC");
    txtFecha->setFixedWidth(90);
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(pbc, "NUM_PBC");
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    cbxTipo->setList(*data.PBC_TIP, "ID_TPBC", "DSC_TPBC");
    cbxTipo->bind(pbc, "COD_TIP");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(pbc, "MNT_PBC");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(pbc, "NTS_PBC");
    memNotas->setFixedHeight(70);

    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Banco:"), cbxBanco);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Tipo:"), cbxTipo);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

// Stops at the first rule that fails, so one message is shown at a time. A dataset that is not
// being edited gives false without a message. The bank is not checked, since a loan may be saved
// without one.
bool TfrmMan_PBC2::checkRecord() {
    data::Dataset& pbc = dataset();
    if (!pbc.isEditing())
        return false;
    // Shows the message and gives back false, so that each rule can refuse in a single return.
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    // A key of 0 counts as nothing chosen, here and for the type below.
    if (pbc.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // Trimmed first, so that a number made only of spaces is refused like an empty one.
    if (pbc.field("NUM_PBC").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que introducir el Numero del Cheque"));
    if (pbc.field("MNT_PBC").asMoney().isZero())
        return refuse(QStringLiteral("Tiene que especificar el Monto"));
    if (pbc.field("COD_TIP").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Tipo de Prestamo"));
    return true;
}

void TfrmMan_PBC2::beforePost(data::DatasetState) {
    // A changed amount may pay the loan off or open it again.
    data::Dataset& pbc = dataset();
    // The amount is passed in from the row because the edit is not yet stored. For example, a loan
    // of 10,000 with 10,000 of principal paid, raised to 12,000, owes 2,000 again. The state
    // matters outside this window: TfrmGen_PDP offers only loans whose EST_PBC is 'PP'.
    pbc.setValue("EST_PBC", LoanState(connection(), pbc.field("ID_PBC").asInt(),
                                      pbc.field("MNT_PBC").asMoney()));
}

// The state is ignored: a new loan and an edited one go through the same call, so PostLoanEntry
// has to cope with both.
void TfrmMan_PBC2::postEntries(int id, data::DatasetState) {
    PostLoanEntry(connection(), dataset(), id);
}

// Here the state is passed on, so that MirrorLoan can tell a new loan from a changed one.
void TfrmMan_PBC2::mirrorCopy(int id, data::DatasetState state) {
    MirrorLoan(connection(), dataset(), id, state);
}

} // namespace tallora::bank

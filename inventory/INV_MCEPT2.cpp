/*
 * Edits one account line through two controls that stand for the same column. The combo is bound
 * to COD_CTC, while the code box is unbound and showCode fills it from the line. A typed code goes
 * the other way: speCodigoEnter writes the key it finds into the line and refreshes the combo. The
 * search window changes the same column, and its callback refreshes both controls.
 */
#include "inventory/INV_MCEPT2.h"

#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tallora::inventory {

using namespace tallora;

// The last two names pair the key of the chosen account with the line column that receives it.
// Keys of zero or below are kept out of the results, since 0 in COD_CTC means no account.
const PickSearch TfrmBus_CEPT2{
    QStringLiteral("Buscar - Cuenta"),
    QStringLiteral("frmBus_CEPT2"),
    QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0"),
    QStringLiteral("NOM_CTC, ID_CTC"),
    {{QStringLiteral("ID. Cuenta:"), QStringLiteral("ID_CTC = ?")},
     {QStringLiteral("Cod. Cuenta:"), QStringLiteral("IDN_CTC = ?")},
     {QStringLiteral("Nomb. Cuenta:"), QStringLiteral("NOM_CTC LIKE ? ESCAPE '!'"), true}},
    {{"ID_CTC", "ID#", 50}, {"IDN_CTC", "Codigo", 110}, {"NOM_CTC", "Nombre", 260}},
    QStringLiteral("ID_CTC"),
    QStringLiteral("COD_CTC")};

TfrmMan_CEPT2::TfrmMan_CEPT2(InventoryContext main, data::Dataset& entry, data::Dataset& lines,
                             QWidget* parent)
    : EditWindow(lines, parent), main_(main), entry_(entry) {
    setObjectName(QStringLiteral("frmMan_CEPT2"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(500, 140);
    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setList(*main.data().CNS2_CTC, QStringLiteral("ID_CTC"), QStringLiteral("NOM_CTC"));
    cbxCuenta->bind(lines, QStringLiteral("COD_CTC"));
    speCodigo = new ui::SpinEdit;
    speCodigo->setObjectName(QStringLiteral("speCodigo"));
    speCodigo->setBounds(0, 999999999);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscar->setToolTip(QStringLiteral("Buscar"));
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(lines, QStringLiteral("VAL_CTC"));

    auto* account = new QHBoxLayout;
    account->addWidget(cbxCuenta, 1);
    account->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Cuenta:"), account);
    fields()->addRow(QStringLiteral("Codigo:"), speCodigo);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);

    connect(cbxCuenta, &ui::LookupCombo::keyChosen, this, [this] { showCode(); });
    // Enter, or leaving the code box after typing a code, looks it up.
    new ui::CodeLookup(speCodigo, [this] { return speCodigoEnter(); });
    connect(cmdBuscar, &QToolButton::clicked, this, &TfrmMan_CEPT2::cmdBuscarClick);
    // The code box has no binding of its own, so a line opened for modification needs this first
    // call to show its number.
    showCode();
}

// Translates the line's key into the account's number through the CNS2_CTC list. An account
// missing from that list, or one with a null number, shows 0.
void TfrmMan_CEPT2::showCode() {
    const QVariant code = main_.data().CNS2_CTC->lookup(
        {QStringLiteral("ID_CTC")}, {dataset().value(QStringLiteral("COD_CTC")).toInt()},
        QStringLiteral("IDN_CTC"));
    speCodigo->setValue(code.isValid() && !code.isNull() ? code.toInt() : 0);
}

bool TfrmMan_CEPT2::speCodigoEnter() {
    data::Dataset& line = dataset();
    // A line that is no longer in insert or edit state cannot take a key, so the code is accepted
    // without a lookup.
    if (!line.isEditing())
        return true;
    const int entryClass = entry_.value(QStringLiteral("COD_CGC")).toInt();
    const ClassedAccount found =
        FindClassedAccount(line.connection(), speCodigo->value(), entryClass);
    // Written before the result is tested: a number that is not found stores 0 and clears the
    // previous account, so cmdAceptarClick refuses the line until another is chosen.
    line.setValue(QStringLiteral("COD_CTC"), found.account);
    cbxCuenta->link().refresh();
    if (found.account == 0) {
        ui::error(AccountNotClassedMessage, this);
        return false;
    }
    // An entry without a class takes the one of its first classed account.
    if (entryClass == 0 && entry_.isEditing())
        entry_.setValue(QStringLiteral("COD_CGC"), found.expenseClass);
    return true;
}

PickSearchWindow* TfrmMan_CEPT2::cmdBuscarClick() {
    auto* search = new PickSearchWindow(TfrmBus_CEPT2, dataset().connection(), dataset(), [this] {
        cbxCuenta->link().refresh();
        showCode();
    });
    search->setOpener(this);
    showBeside(this, search);
    return search;
}

void TfrmMan_CEPT2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (line.value(QStringLiteral("COD_CTC")).toInt() == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    // Zero and negative amounts are both refused: 0 and -5 give the message, 5 goes on to the
    // post.
    if (!(line.field(QStringLiteral("VAL_CTC")).asMoney() > data::Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::inventory

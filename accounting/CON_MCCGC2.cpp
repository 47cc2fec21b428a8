/*
 * Picks the account for one line of a 606 class. The class form has already put the CGC_DTA line
 * in insert or edit before this dialog opens; the picker writes the account into COD_CTC, and
 * accepting posts the line.
 */
#include "accounting/CON_MCCGC2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "services/accounts/AccountPicker.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CCGC2::TfrmMan_CCGC2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().CGC_DTA, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_CCGC2"));
    setFixedClientSize(520, 110);
    pckCuenta = new AccountPicker(*main.data().CNS2_CTC);
    pckCuenta->setCodeDigits(9);
    pckCuenta->setSearch(&AccountPicker::anyAccount);
    pckCuenta->setNotFound(QStringLiteral("No se encontro la Cuenta en el Catalogo"), false);
    pckCuenta->bind(*main.data().CGC_DTA, QStringLiteral("COD_CTC"));
    fields()->addRow(pckCuenta);
}

void TfrmMan_CCGC2::cmdAceptarClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    // cmdAnadirClick of the class form starts a new line with 0, so 0 here means no account was
    // picked. The dialog stays open and the line stays pending.
    if (cgc.field("COD_CTC").asInt() == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    cgc.post(); // into the class form's working set
    close();
}

} // namespace tallora::accounting

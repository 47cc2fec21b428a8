/*
 * Edits one line of an informal-supplier register on the current RPI_DTA row. The account picker
 * and the checks on accepting are shared with the minor-expense line dialog through
 * RegisterAccountPicker and CheckRegisterLine. The caller starts the insert or edit and supplies
 * the expense class; this window posts the row once the checks pass.
 */
#include "accounting/CON_MRRPI2.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGMC2.h"
#include "accounting/DAT_CON.h"
#include "data/Formats.h"
#include "services/accounts/AccountPicker.h"

namespace tallora::accounting {

using namespace tallora;

namespace {

ui::LineEdit* moneyBox(data::Dataset& line, const char* field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->bind(line, QString::fromLatin1(field));
    return box;
}

} // namespace

// The dialog opens an account list of its own and owns it through accounts_, because the picker
// works on that dataset while the window is in use. An expenseClass of 0 lets the picker accept
// active accounts of any class.
TfrmMan_RRPI2::TfrmMan_RRPI2(TfrmMen_Con& main, int expenseClass, QWidget* parent)
    : EditWindow(*main.data().RPI_DTA, parent),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_RRPI2"));
    setWindowTitle(QStringLiteral("Registros"));
    setFixedClientSize(520, 330);
    data::Dataset& line = dataset();

    txtDescripcion = new ui::LineEdit;
    txtDescripcion->bind(line, "DSC_RPI");
    pckCuenta = RegisterAccountPicker(*accounts_, line, expenseClass, this);
    txtPrecio = moneyBox(line, "PRU_RPI");
    txtITBIS = moneyBox(line, "IMP_RPI");
    txtTotal = moneyBox(line, "MNT_RPI");
    txtRetencion = moneyBox(line, "IMP2_RPI");
    cbxTipoRetencion = new ui::LookupCombo;
    cbxTipoRetencion->setList(*main.data().IMP_TIP, "ID_TIP", "DSC_TIP");
    cbxTipoRetencion->bind(line, "COD_TIMP");
    txtISR = moneyBox(line, "ISR_RPI");

    fields()->addRow(QStringLiteral("Descripcion:"), txtDescripcion);
    fields()->addRow(QStringLiteral("Codigo:"), pckCuenta);
    fields()->addRow(QStringLiteral("Prc. Unitario:"), txtPrecio);
    fields()->addRow(QStringLiteral("ITBIS:"), txtITBIS);
    fields()->addRow(QStringLiteral("Total:"), txtTotal);
    fields()->addRow(QStringLiteral("Mnt. Retencion:"), txtRetencion);
    fields()->addRow(QStringLiteral("Tipo de Retencion"), cbxTipoRetencion);
    fields()->addRow(QStringLiteral("Retencion ISR:"), txtISR);
}

// Defined here and not in the header because destroying accounts_ needs the complete Dataset type.
TfrmMan_RRPI2::~TfrmMan_RRPI2() = default;

void TfrmMan_RRPI2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    // The ITBIS is compared with the total on its own, the two retentions as a sum. With a total
    // of 1000.00, retentions of 180.00 and 100.00 pass, but 600.00 and 500.00 make 1100.00 and are
    // refused. The unit price is rounded and may not be negative, but it is not compared with the
    // total. The check shows its own message, so a refusal just returns.
    if (!CheckRegisterLine(
            line, QStringLiteral("MNT_RPI"),
            {QStringLiteral("PRU_RPI"), QStringLiteral("IMP_RPI"), QStringLiteral("MNT_RPI"),
             QStringLiteral("IMP2_RPI"), QStringLiteral("ISR_RPI")},
            {{QStringLiteral("IMP_RPI")}, {QStringLiteral("IMP2_RPI"), QStringLiteral("ISR_RPI")}},
            this))
        return;
    line.post();
    close();
}

} // namespace tallora::accounting

/*
 * Edits one line of a register and holds the account picker and line check that register dialogs
 * can share. The picker accepts accounts that fit the given expense class and writes the choice to
 * the line. On accepting, CheckRegisterLine rounds and tests the amounts, and the line is posted
 * only if it passes. The fields write straight into the current row of the line dataset, which
 * must already be in insert or edit state.
 */
#include "accounting/CON_MRGMC2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Formats.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <algorithm>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

// Both datasets are used by reference and must outlive the picker. The class is captured by value
// because the callbacks run long after this function returns.
AccountPicker* RegisterAccountPicker(data::Dataset& accounts, data::Dataset& line, int expenseClass,
                                     QWidget* owner) {
    auto* picker = new AccountPicker(accounts);
    picker->setCodeDigits(9);
    picker->setSearch([expenseClass](data::Connection& db, qint64 code) {
        return FindClassedAccount(db, code, expenseClass).account;
    });
    picker->setNotFound(AccountNotClassedMessage, true);
    picker->bind(line, QStringLiteral("COD_CTC"));
    QObject::connect(
        picker, &AccountPicker::accountChosen, owner, [&line, expenseClass, owner](int account) {
            // A second test, made on the account itself after it is chosen, whatever way it was
            // picked. Account 0 means no choice and is let through; a misfit is reset to 0, which
            // CheckRegisterLine later refuses.
            if (account == 0 || ClassedAccountNumber(line.connection(), account, expenseClass))
                return;
            line.setValue("COD_CTC", 0);
            ui::error(AccountNotClassedMessage, owner);
        });
    return picker;
}

// Tests in order the account, the amount and the deductions, and stops at the first failure with
// one message. The rounded values stay in the line even when it is refused.
bool CheckRegisterLine(data::Dataset& line, const QString& amountField,
                       const QStringList& moneyFields, const QList<QStringList>& deductions,
                       QWidget* owner) {
    if (line.field("COD_CTC").asInt() == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), owner);
        return false;
    }
    // Rounding comes before the tests so that they see what will be stored: 0.004 becomes 0.00 and
    // is refused as no amount.
    for (const QString& field : moneyFields)
        line.setValue(field, line.field(field).asMoney().roundedToCents());
    const Money amount = line.field(amountField).asMoney();
    if (!(amount > Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), owner);
        return false;
    }
    // Each group is taken off the amount (the account's debit, the payment):
    // more would turn a debit into a credit.
    const bool tooMuch =
        std::any_of(deductions.begin(), deductions.end(), [&](const QStringList& group) {
            // Each group is summed by itself. For an amount of 100.00, a group of 60.00 and 40.00
            // passes, while 60.00 and 50.00 is too much.
            Money deducted;
            for (const QString& field : group)
                deducted += line.field(field).asMoney();
            return deducted > amount;
        });
    // Signs need their own test, as a negative could hide an excess in the sum: 110.00 and -10.00
    // add up to just 100.00.
    const bool negative =
        std::any_of(moneyFields.begin(), moneyFields.end(),
                    [&](const QString& f) { return line.field(f).asMoney() < Money(); });
    if (tooMuch || negative) {
        ui::error(QStringLiteral("Los Impuestos no pueden ser negativos ni mayores que el Monto"),
                  owner);
        return false;
    }
    return true;
}

TfrmMan_RGMC2::TfrmMan_RGMC2(TfrmMen_Con& main, int expenseClass, QWidget* parent)
    : EditWindow(*main.data().RGM_DTA, parent), main_(main),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_RGMC2"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(520, 280);
    data::Dataset& line = dataset();

    // The picker works on the account list owned by this window, opened before the constructor's
    // body runs.
    pckCuenta = RegisterAccountPicker(*accounts_, line, expenseClass, this);
    txtImporte = new ui::LineEdit;
    txtImporte->setDisplayFormat(data::DisplayFormat::Money);
    txtImporte->bind(line, "MNT_CTC");
    txtRetencion = new ui::LineEdit;
    txtRetencion->setDisplayFormat(data::DisplayFormat::Money);
    txtRetencion->bind(line, "MIMP_RGM");
    cbxTipoRetencion = new ui::LookupCombo;
    cbxTipoRetencion->setList(*main.data().IMP_TIP, "ID_TIP", "DSC_TIP");
    cbxTipoRetencion->bind(line, "COD_TIMP");
    memConcepto = new ui::Memo;
    memConcepto->setMaxLength(255);
    memConcepto->bind(line, "CCT_RGM");

    fields()->addRow(QStringLiteral("Codigo:"), pckCuenta);
    fields()->addRow(QStringLiteral("Importe"), txtImporte);
    fields()->addRow(QStringLiteral("Mnt. Retencion:"), txtRetencion);
    fields()->addRow(QStringLiteral("Tipo de Retencion"), cbxTipoRetencion);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

TfrmMan_RGMC2::~TfrmMan_RGMC2() = default;

void TfrmMan_RGMC2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    // A refused line leaves the dialog open with the row still being edited, so the user can
    // correct it.
    if (!CheckRegisterLine(line, QStringLiteral("MNT_CTC"),
                           {QStringLiteral("MNT_CTC"), QStringLiteral("MIMP_RGM")},
                           {{QStringLiteral("MIMP_RGM")}}, this))
        return;
    line.post();
    close();
}

} // namespace tallora::accounting

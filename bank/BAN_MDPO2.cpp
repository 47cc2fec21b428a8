/*
 * Edits one deposit, where the type chosen decides which ledger account is credited and how far
 * the amount may go. Choosing the general cash fixes the account and, for a new deposit, proposes
 * what the cash holds, converted when the bank account is in another currency. checkRecord later
 * tests the amount against a freshly read balance, since the proposal can be overwritten.
 * beforePost creates the journal entry in entry_, and postEntries completes it with the deposit's
 * key. Closing the window with the row still in editing cancels it.
 */
#include "bank/BAN_MDPO2.h"

#include "bank/DAT_BAN.h"
#include "bank/Deposits.h"
#include "common/ParameterRow.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "posting/JournalTags.h"
#include "services/accounts/AccountPicker.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <cmath>

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

// These are ID_TIP keys of the deposit type list, so they must agree with the rows stored there.
constexpr int OtherAccount = 1;
constexpr int GeneralCash = 2;

} // namespace

TfrmMan_DPO2::TfrmMan_DPO2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_DPO, QStringLiteral("ID_DPO"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_DPO2"));
    setWindowTitle(QStringLiteral("Movimientos - Depositos"));
    setFixedClientSize(560, 380);
    TBan_Dat& data = main.data();
    data::Dataset& dpo = dataset();

    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(dpo, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(dpo, "COD_CBN");
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    cbxTipo->setList(*data.DPO_TIP, "ID_TIP", "DSC_TIP");
    cbxTipo->bind(dpo, "COD_TIP");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dpo, "FCH_DPO");
    txtFecha->setFixedWidth(90);
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(dpo, "NUM_DPO");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(dpo, "MNT_DPO");
    // The picker works on this list by reference, so the list has to be open before the picker is
    // made.
    accounts_ = AccountPicker::openAccountList(main.connection());
    picker = new AccountPicker(*accounts_);
    picker->setObjectName(QStringLiteral("picker"));
    picker->setNotFound(QStringLiteral("No se encontro la Cuenta en el Catalogo"), true);
    picker->bind(dpo, QStringLiteral("COD_CTC"));
    memConcepto = new ui::Memo;
    memConcepto->setObjectName(QStringLiteral("memConcepto"));
    memConcepto->bind(dpo, "CCT_DPO");
    memConcepto->setFixedHeight(70);

    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Tipo:"), cbxTipo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Cuenta:"), picker);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);

    connect(cbxTipo, &ui::LookupCombo::keyChosen, this, &TfrmMan_DPO2::cbxTipoClick);
    // Applies the rules of the type already on the row, so a stored general cash deposit opens
    // with its picker locked. It has to follow the binding of the picker and the fields it
    // touches.
    cbxTipoClick();
}

TfrmMan_DPO2::~TfrmMan_DPO2() = default;

// A COD_MND other than 0 marks an account in another currency. No bank account, or one that is not
// found, yields 0 and counts as local.
bool TfrmMan_DPO2::foreignAccount() const {
    return main_.connection()
               .scalar(QStringLiteral("SELECT COD_MND FROM DAT_CBN WHERE ID_CBN = ?"),
                       {dataset().field("COD_CBN").asInt()})
               .toInt() != 0;
}

int TfrmMan_DPO2::generalCash() const {
    return ParameterRow(main_.connection()).account("CCG_CTC");
}

// Finds the largest amount in the account's currency whose converted value does not exceed the
// balance. A local account takes the balance as it is, whatever its sign; a foreign one gets zero
// when the rate or the balance is not positive, which also avoids dividing by zero.
Money TfrmMan_DPO2::CashProposal(Money balance, bool foreign, double rate) {
    if (!foreign)
        return balance;
    if (rate <= 0.0 || !(balance > Money()))
        return Money();
    // Cents whose converted amount still fits the balance, found from the
    // double estimate and settled on the stored product.
    auto fits = [&](int64_t cents) {
        return !(Money::fromCents(cents).multipliedBy(rate) > balance);
    };
    // With a balance of 1000.00 and a rate of 60, the estimate is 1666 cents. 16.66 converts to
    // 999.60 and fits, 16.67 converts to 1000.20 and does not, so 16.66 is proposed. The two loops
    // correct an estimate that double arithmetic or the rounding of the product left slightly off.
    int64_t cents = int64_t(std::floor(balance.toDouble() / rate * 100.0));
    while (cents > 0 && !fits(cents))
        --cents;
    while (fits(cents + 1))
        ++cents;
    return Money::fromCents(cents);
}

void TfrmMan_DPO2::cbxTipoClick() {
    data::Dataset& dpo = dataset();
    // The values below are written to the row, which needs it in insert or edit state.
    if (!dpo.isEditing())
        return;
    const int type = dpo.field("COD_TIP").asInt();
    if (type == OtherAccount) {
        picker->setEnabled(true);
        return;
    }
    if (type != GeneralCash)
        return;
    const int cash = generalCash();
    dpo.setValue("COD_CTC", cash);
    // Only a new deposit gets a proposed amount; on a stored one it would overwrite the amount
    // already saved.
    if (dpo.state() == data::DatasetState::Insert) {
        Bal_CGN = CashBalance(main_.connection(), cash);
        dpo.setValue("MNT_DPO",
                     CashProposal(Bal_CGN, foreignAccount(), dpo.field("TDC2_DPO").asDouble()));
    }
    picker->setEnabled(false);
}

// Reports the first failing rule and returns false. The type is checked before the account and the
// balance, because the balance rule depends on it.
bool TfrmMan_DPO2::checkRecord() {
    data::Dataset& dpo = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (dpo.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // 0 is a number; only an emptied box is none.
    if (dpo.field("NUM_DPO").isNull() || txtNumero->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que introducir el Numero del Cheque"));
    const Money amount = dpo.field("MNT_DPO").asMoney();
    // A negative deposit would take money out of the account under a deposit's name.
    if (!(amount > Money()))
        return refuse(QStringLiteral("Tiene que especificar el Monto"));
    const int type = dpo.field("COD_TIP").asInt();
    if (type == 0)
        return refuse(QStringLiteral("Tiene que especificar el Tipo de Deposito"));
    if (dpo.field("COD_CTC").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar la Cuenta del Catalogo"));
    if (type != OtherAccount) {
        // In local currency: the credit the entry posts to the cash against
        // what the cash holds without this deposit's own credit.
        const bool editing = dpo.state() == data::DatasetState::Edit;
        // In edit state the deposit's entry key is passed along so that its own credit is left
        // out. If the cash held 1000.00 and this deposit took 300.00, the books show 700.00, yet
        // the limit is again 1000.00.
        const Money balance = type == GeneralCash
                                  ? CashBalance(main_.connection(), generalCash(),
                                                editing ? dpo.field("COD_DRO").asInt() : 0)
                                  : Money();
        const Money credit =
            foreignAccount() ? amount.multipliedBy(dpo.field("TDC2_DPO").asDouble()) : amount;
        // Only a credit above the balance is refused; an equal or smaller one passes. At a rate of
        // 60 against 1000.00, 16.66 is accepted and 16.67 refused, in line with CashProposal.
        if (credit > balance)
            return refuse(QStringLiteral(
                "El Monto del deposito Tiene que ser Igual al Balance de la Caja General"));
    }
    if (dpo.field("CCT_DPO").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que especificar el Concepto"));
    return true;
}

void TfrmMan_DPO2::beforePost(data::DatasetState) {
    // The entry first: the deposit's post then stores its key.
    entry_ = PostDepositEntry(connection(), dataset());
}

// The tag contains the deposit's key, which a new deposit does not have when beforePost creates
// the entry.
void TfrmMan_DPO2::postEntries(int id, data::DatasetState) {
    FinishBankEntry(connection(), entry_, JournalTag::Deposit(QString::number(id)));
}

// The dataset belongs to the data module and is shared with the list, so an abandoned insert or
// edit must not stay open on it. An error raised by cancel() is reported inside the wrapper
// instead of escaping through Qt's event handling, and the base still gets the close event.
void TfrmMan_DPO2::closeEvent(QCloseEvent* event) {
    ui::runReportingErrors([this] {
        if (dataset().isEditing())
            dataset().cancel();
    });
    EditWindow::closeEvent(event);
}

void TfrmMan_DPO2::mirrorCopy(int id, data::DatasetState state) {
    // MirrorDeposit's result goes straight to keepTwinKey, so the copy has to be made first.
    keepTwinKey(MirrorDeposit(connection(), dataset(), id, state));
}

} // namespace tallora::bank

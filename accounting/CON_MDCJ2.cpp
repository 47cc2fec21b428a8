/*
 * Edits one petty-cash disbursement and keeps its journal entry in step with it. The controls are
 * bound to the current row of the shared DAT_DCJ dataset, so typed values go straight into that
 * row. checkRecord refuses an incomplete row or an account outside the accepted classes.
 * postEntries then builds or replaces the entry and stores its number in COD_DRO, and mirrorCopy
 * passes the row on to PostDisbursement.
 */
#include "accounting/CON_MDCJ2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/ParameterRow.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/PaymentDocuments.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_DCJ2::TfrmMan_DCJ2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_DCJ, QStringLiteral("ID_DCJ"), parent), main_(main),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_DCJ2"));
    setWindowTitle(QStringLiteral("Movimientos - Desembolsos"));
    setFixedClientSize(580, 360);
    data::Dataset& dcj = dataset();

    // A row not yet saved has no positive number, so the box stays blank instead of showing a
    // provisional key.
    txtCodigo =
        new QLineEdit(dcj.field("ID_DCJ").asInt() > 0 ? dcj.field("ID_DCJ").asString() : QString());
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    cbxCaja = new ui::LookupCombo;
    cbxCaja->setList(*main.data().DAT_CJS, "ID_CJS", "NOM_CJS");
    cbxCaja->bind(dcj, "COD_CJS");
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dcj, "FCH_DCJ");
    txtBeneficiario = new ui::LineEdit;
    txtBeneficiario->bind(dcj, "BNF_DCJ");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(dcj, "MNT_DCJ");
    pckCuenta = new AccountPicker(*accounts_);
    pckCuenta->setCodeDigits(9);
    // A typed code is searched among the classed accounts only. Choosing by name goes round this
    // search, which is why accountChosen is also connected to cuentaChosen.
    pckCuenta->setSearch(
        [](data::Connection& db, qint64 code) { return FindClassedAccount(db, code, 0).account; });
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(dcj, "COD_CTC");
    connect(pckCuenta, &AccountPicker::accountChosen, this, &TfrmMan_DCJ2::cuentaChosen);
    memConcepto = new ui::Memo;
    memConcepto->bind(dcj, "CCT_DCJ");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Caja:"), cbxCaja);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Beneficiario:"), txtBeneficiario);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Cuenta:"), pckCuenta);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Dataset type where
// it destroys accounts_.
TfrmMan_DCJ2::~TfrmMan_DCJ2() = default;

void TfrmMan_DCJ2::closeEvent(QCloseEvent* event) {
    // The base class decides first whether the window may close. If it refuses, the row stays in
    // edit state with what was typed.
    EditWindow::closeEvent(event);
    // A disbursement prepared by the menu and not accepted is dropped.
    if (event->isAccepted() && dataset().isEditing())
        dataset().cancel();
}

// Clears an account that fails the class check. With COD_CTC back at 0, checkRecord stops the save
// until another account is chosen. An account of 0 is an empty choice and gives no message here.
void TfrmMan_DCJ2::cuentaChosen(int account) {
    if (account == 0 || ClassedAccountNumber(main_.connection(), account, 0))
        return;
    dataset().setValue("COD_CTC", 0);
    ui::error(AccountNotClassedMessage, this);
}

bool TfrmMan_DCJ2::checkRecord() {
    data::Dataset& dcj = dataset();
    if (const QString refusal = DisbursementRefusal(dcj); !refusal.isEmpty()) {
        ui::error(refusal, this);
        return false;
    }
    const int account = dcj.field("COD_CTC").asInt();
    if (account == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar una Cuenta"), this);
        return false;
    }
    // The class is tested again at save time, so an account that was already stored in the row is
    // held to the same rule as one chosen now.
    if (!ClassedAccountNumber(connection(), account, 0)) {
        ui::error(AccountNotClassedMessage, this);
        return false;
    }
    return true;
}

// After the row, so that the entry's detail carries its number.
void TfrmMan_DCJ2::postEntries(int id, data::DatasetState) {
    data::Dataset& dcj = dataset();
    data::Connection& db = connection();
    const QDate date = dcj.field("FCH_DCJ").asDate();
    const data::Money amount = dcj.field("MNT_DCJ").asMoney();
    const QString tag = JournalTag::PettyCashDisbursement(QString::number(id));
    // The last three values go in with a single arg call, which Qt substitutes in one pass, so a
    // percent sequence inside the beneficiary's name stays as typed.
    const QString detail =
        QStringLiteral("Desembolso de Caja No.:%1, de Fecha:%2, de Monto:%3, "
                       "con %4 como Beneficiario")
            .arg(id)
            .arg(data::formatDate(date), amount.format(), dcj.field("BNF_DCJ").asString());
    const int pettyCash = ParameterRow::only(db, {"CCC_CTC"}).account("CCC_CTC");
    // A COD_DRO above 0 means the disbursement already has an entry, which is replaced under that
    // number instead of adding a second one.
    const int stored = dcj.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    // Both lines carry the same amount, so the entry balances by construction. A disbursement of
    // 500.00 credits the petty-cash account with 500.00 and debits the chosen account with 500.00.
    entry.add(ParameterAccount("CCC_CTC", pettyCash), data::Money(), amount)
        .add(SettingAccount{dcj.field("COD_CTC").asInt(),
                            QStringLiteral("la Cuenta del Desembolso")},
             amount, data::Money());
    const int dro = entry.post(db);
    // The state passed is that of the entry, not of the disbursement: an edited disbursement that
    // had no entry yet sends its new one as an insert.
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    // The row was posted before this method ran, so it has to be put back in edit state to take
    // the number. When the entry keeps its number, this second write is skipped.
    if (dro != stored) {
        dcj.edit();
        dcj.setValue("COD_DRO", dro);
        dcj.post();
    }
}

// The disbursement's twin and its petty-cash moves in both books.
void TfrmMan_DCJ2::mirrorCopy(int id, data::DatasetState state) {
    PostDisbursement(connection(), id, state);
}

} // namespace tallora::accounting

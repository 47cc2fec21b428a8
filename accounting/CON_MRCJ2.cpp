/*
 * Edits a replenishment and the check that pays it as one document held in two datasets: the
 * shared DAT_RCJ row and a check query owned by the window. On a save, checkRecord validates both
 * rows and keeps the bank's ledger account, beforePost writes the check and its journal entry and
 * copies the results into the replenishment, and mirrorCopy then files the petty-cash rows under
 * the replenishment's id. beforePost relies on checkRecord having run first. A new document also
 * needs appendCheck after construction, since without an editing check row nothing can be saved.
 */
#include "accounting/CON_MRCJ2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/PaymentDocuments.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>

namespace tallora::accounting {

using namespace tallora;

// Names the columns that hold keys of other tables, with the table and key each one points at,
// because the same row can have another id in the mirror database. The last list is empty: a
// replenishment has no detail lines.
const DocumentMirror ReplenishmentMirror{
    QStringLiteral("DAT_RCJ"),
    QStringLiteral("ID_RCJ"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_CJS"), QStringLiteral("DAT_CJS"), QString(), QStringLiteral("ID_CJS")}},
    {},
};

TfrmMan_RCJ2::TfrmMan_RCJ2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_RCJ, QStringLiteral("ID_RCJ"), parent), main_(main),
      DAT_CHQ_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmMan_RCJ2"));
    setWindowTitle(QStringLiteral("Movimientos - Reposicion"));
    setFixedClientSize(520, 420);
    data::Dataset& rcj = dataset();
    data::Dataset& chq = *DAT_CHQ_;
    // The replenishment holds no key of its check; the two meet through the journal entry number
    // they share in COD_DRO. Losing that number on either side would separate them.
    chq.openQuery(QStringLiteral("SELECT DAT_CHQ.* FROM DAT_CHQ WHERE DAT_CHQ.COD_DRO = ?"),
                  {.params = {rcj.field("COD_DRO").asInt()}, .updateTable = "DAT_CHQ"});

    txtCodigo =
        new QLineEdit(rcj.field("ID_RCJ").asInt() > 0 ? rcj.field("ID_RCJ").asString() : QString());
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    // Date, amount and concept are bound to the check, not to the replenishment, which gets its
    // copies in beforePost. Of the replenishment itself, the user edits just the cash box.
    txtFecha->bind(chq, "FCH_CHQ");
    cbxCaja = new ui::LookupCombo;
    cbxCaja->setList(*main.data().DAT_CJS, "ID_CJS", "NOM_CJS");
    cbxCaja->bind(rcj, "COD_CJS");
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setList(*main.data().DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(chq, "COD_CBN");
    // Both combos write COD_CBN, one listing the bank accounts by name and the other by number, so
    // they stand for a single choice.
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setList(*main.data().DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(chq, "COD_CBN");
    txtNumero = new ui::LineEdit;
    txtNumero->bind(chq, "NUM_CHQ");
    txtBeneficiario = new ui::LineEdit;
    txtBeneficiario->bind(chq, "BNF_CHQ");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(chq, "MNT_CHQ");
    memConcepto = new ui::Memo;
    memConcepto->bind(chq, "CCT_CHQ");

    auto* cheque = new QGroupBox(QStringLiteral("Cheque"));
    auto* chequeFields = new QFormLayout(cheque);
    chequeFields->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    chequeFields->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    chequeFields->addRow(QStringLiteral("Numero:"), txtNumero);
    chequeFields->addRow(QStringLiteral("Beneficiario:"), txtBeneficiario);
    chequeFields->addRow(QStringLiteral("Monto:"), txtMonto);
    chequeFields->addRow(QStringLiteral("Concepto:"), memConcepto);
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Caja:"), cbxCaja);
    fields()->addRow(cheque);
}

TfrmMan_RCJ2::~TfrmMan_RCJ2() = default;

// The zero bank account, number and amount and the blank concept are values checkRecord refuses,
// so the user has to replace them. COD_DRO 0 makes beforePost create a new entry instead of
// replacing one.
void TfrmMan_RCJ2::appendCheck(double buyRate, double sellRate) {
    data::Dataset& chq = *DAT_CHQ_;
    chq.append();
    chq.setValue("IDC_DOC", 0);
    chq.setValue("COD_CBN", 0);
    chq.setValue("COD_DRO", 0);
    chq.setValue("FCH_CHQ", QDate::currentDate());
    chq.setValue("NUM_CHQ", 0);
    chq.setValue("MNT_CHQ", data::Money());
    chq.setValue("CCT_CHQ", QString());
    chq.setValue("TDC_CHQ", buyRate);
    chq.setValue("TDC2_CHQ", sellRate);
    chq.setValue("SIS_CHQ", 0);
}

void TfrmMan_RCJ2::closeEvent(QCloseEvent* event) {
    EditWindow::closeEvent(event);
    // The base class may refuse the close; the window then stays open and its pending edits must
    // survive.
    if (!event->isAccepted())
        return;
    // Whatever was not accepted is dropped, opened from a list or the menu.
    if (DAT_CHQ_->isEditing())
        DAT_CHQ_->cancel();
    // This dataset belongs to the data module and outlives the window, so an edit left pending
    // would still be there for the next user of the row.
    if (dataset().isEditing())
        dataset().cancel();
}

bool TfrmMan_RCJ2::checkRecord() {
    data::Dataset& rcj = dataset();
    data::Dataset& chq = *DAT_CHQ_;
    if (!chq.isEditing())
        return false; // no check row to save
    if (chq.field("COD_CBN").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"), this);
        return false;
    }
    if (chq.field("NUM_CHQ").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que introducir el Numero del Cheque"), this);
        return false;
    }
    if (chq.field("BNF_CHQ").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Beneficiario"), this);
        return false;
    }
    // Zero and negative amounts are refused: 0.00 fails, 0.01 passes.
    if (chq.field("MNT_CHQ").asMoney() <= data::Money()) {
        ui::error(QStringLiteral("Tiene que especificar el Monto"), this);
        return false;
    }
    if (chq.field("CCT_CHQ").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Concepto"), this);
        return false;
    }
    if (rcj.field("COD_CJS").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar una Caja"), this);
        return false;
    }
    data::Connection& db = connection();
    const int bankAccount = chq.field("COD_CBN").asInt();
    const int ledgerAccount =
        db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"), {bankAccount})
            .toInt();
    // Without a ledger account the entry would have no account for its credit line, so the save
    // stops here, before anything is written.
    if (ledgerAccount == 0) {
        ui::error(bankAccount == 0 ? QStringLiteral("Tiene que seleccionar una Cuenta de Banco")
                                   : UnsetAccount(BankLedgerAccount(0).setting).message(),
                  this);
        return false;
    }
    // Kept for beforePost, which credits this account without looking it up again.
    ledgerAccount_ = ledgerAccount;
    return true;
}

// The check first, with its entry, lines and bank-ledger rows and their
// twins; the replenishment takes the check's entry, date, amount and concept.
void TfrmMan_RCJ2::beforePost(data::DatasetState) {
    data::Dataset& rcj = dataset();
    data::Dataset& chq = *DAT_CHQ_;
    data::Connection& db = connection();
    // Read before the post, which takes the dataset out of its insert or edit state. PostCheck
    // needs to know which of the two it was.
    const data::DatasetState checkState = chq.state();
    // Posting comes first because the entry's tag is built from ID_CHQ, which a new check has once
    // it is stored.
    chq.post();
    const int cheque = chq.field("ID_CHQ").asInt();
    const QDate date = chq.field("FCH_CHQ").asDate();
    const data::Money amount = chq.field("MNT_CHQ").asMoney();
    const int number = chq.field("NUM_CHQ").asInt();
    const QString conceptText = chq.field("CCT_CHQ").asString();
    const QString tag = JournalTag::Check(QString::number(cheque));
    const QString detail =
        QStringLiteral("Emicion del Cheque No.:%1, de Fecha:%2, de Monto:%3, "
                       "con %4 como Beneficiario")
            .arg(number)
            .arg(data::formatDate(date), amount.format(), chq.field("BNF_CHQ").asString());
    const int pettyCash = ParameterRow::only(db, {"CCC_CTC"}).account("CCC_CTC");
    const int stored = chq.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    // The amounts are debit, then credit. A check of 5000.00 gives the bank account 0.00 and
    // 5000.00, and petty cash 5000.00 and 0.00, so the entry balances.
    entry.add(BankLedgerAccount(ledgerAccount_), data::Money(), amount)
        .add(ParameterAccount("CCC_CTC", pettyCash), amount, data::Money());
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    // A new check was stored with COD_DRO 0, as its entry did not exist yet, so a second post
    // writes the link. When an entry is replaced under its old number, the link is already right.
    if (dro != stored) {
        chq.edit();
        chq.setValue("COD_DRO", dro);
        chq.post();
    }
    // The check's one account line, so its lines add up to the check.
    ReplaceCheckLines(db, cheque, {{pettyCash, amount}});
    PostCheck(db, cheque, checkState, QStringLiteral("Reposicion Caja Chica: ") + conceptText);

    // The row is still being edited and is posted after this method, so the values are set without
    // a post here. They are overwritten at each save, which keeps the check as their source.
    rcj.setValue("COD_DRO", dro);
    rcj.setValue("FCH_RCJ", date);
    rcj.setValue("MNT_RCJ", amount);
    rcj.setValue("CCT_RCJ", conceptText);
}

// The replenishment's twin and its petty-cash move in both books.
void TfrmMan_RCJ2::mirrorCopy(int id, data::DatasetState state) {
    // The petty-cash rows are written here and not in beforePost because they are filed under the
    // replenishment's id, which is passed in once the row is stored.
    data::Dataset& rcj = dataset();
    data::Connection& db = connection();
    const QString mirror = db.mirrorDatabaseName();
    const QDate date = rcj.field("FCH_RCJ").asDate();
    const data::Money amount = rcj.field("MNT_RCJ").asMoney();
    const int twin = MirrorSave(db, ReplenishmentMirror, id, state);
    const int box = rcj.field("COD_CJS").asInt();
    PostPettyCash(db, db.databaseName(), box, date, id, 2, data::Money(), amount);
    // Without a twin there is nothing to file in the mirror book. With one, the cash box is looked
    // up again, since box 3 here may have another key there.
    if (twin != 0)
        PostPettyCash(
            db, mirror,
            MirrorLookup(db, mirror, QStringLiteral("DAT_CJS"), box, QStringLiteral("ID_CJS")),
            date, twin, 2, data::Money(), amount);
}

} // namespace tallora::accounting

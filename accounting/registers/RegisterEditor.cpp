/*
 * Edits an expense register and saves it with its fiscal number, journal entry and payment.
 * RegisterKind supplies the tables, columns, queries and texts that differ between registers, and
 * the editor works on a header dataset and a set of lines. openRegister proposes a number, totales
 * keeps the totals current and checkDocument refuses an incomplete register. routeSave then either
 * saves at once or opens a payment dialog that calls back to save the register within its own
 * transaction. postEntries claims the number and writes the journal entry, leaving in checkLines_
 * the lines that the dialog asks for afterwards.
 */
#include "accounting/registers/RegisterEditor.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/FormControls.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "posting/JournalMirror.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "services/fiscal/FiscalNumbers.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

namespace {

QLineEdit* readOnlyBox(const QString& text = {}) {
    auto* box = new QLineEdit(text);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

// The header boxes are bound to the dataset, whereas the company boxes, the number and the total
// are plain text. A change to the total column therefore shows only after showTotal.
RegisterEditor::RegisterEditor(TfrmMen_Con& main, const RegisterKind& kind, data::Dataset& header,
                               data::Dataset& lines, const QList<data::GridColumn>& columns,
                               QWidget* parent)
    : DocumentEditor(header, kind.key, parent), main_(main), kind_(kind), lines_(lines) {
    TCon_Dat& data = main.data();
    data::Dataset& doc = dataset();
    data::Dataset& company = *data.DAT_CMP;
    company.first();

    // A key of zero or less leaves the code box blank.
    const int id = doc.field(kind.key).asInt();
    txtCodigo = readOnlyBox(id > 0 ? QString::number(id) : QString());
    txtNCF = readOnlyBox();
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(doc, kind.dateColumn);
    txtFecha->setFixedWidth(90);
    txtNombre = readOnlyBox(company.isEmpty() ? QString() : company.field("NOM_CMP").asString());
    txtRNC = readOnlyBox(company.isEmpty() ? QString() : company.field("RNC_CMP").asString());
    txtDireccion = readOnlyBox(company.isEmpty() ? QString() : company.field("DIR_CMP").asString());
    txtTelefono = readOnlyBox(company.isEmpty() ? QString() : company.field("TEL1_CMP").asString());
    cbxTipoPago = new ui::LookupCombo;
    cbxTipoPago->setList(*data.DAT_TPG, "ID_TPG", "DSC_TPG");
    cbxTipoPago->bind(doc, "COD_TPG");
    cbxCtaBanco = new ui::LookupCombo;
    cbxCtaBanco->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxCtaBanco->bind(doc, "COD_DOC");
    grdDatos = new ui::Grid(lines, columns);
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    txtTotal = readOnlyBox(QStringLiteral("0.00"));
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setFixedWidth(130);

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Numero de C.F."), txtNCF);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Nombre o Razon Social del Contribuyente:"), txtNombre);
    fields()->addRow(QStringLiteral("RNC o Cedula:"), txtRNC);
    fields()->addRow(QStringLiteral("Direccion del Contribuyente:"), txtDireccion);
    fields()->addRow(QStringLiteral("Telefono:"), txtTelefono);
    // Remembers the row of the payment choice, which is where addHeaderRow inserts. If this is row
    // 7, the first added field goes to 7, the second to 8, and the payment choice moves down to 9.
    nextRow_ = fields()->rowCount();
    fields()->addRow(QStringLiteral("Tipo de Pago:"), cbxTipoPago);
    fields()->addRow(QStringLiteral("Cta. de Banco:"), cbxCtaBanco);
    fields()->addRow(buttons.row);
    lineBar_ = new QHBoxLayout;
    lineBar_->addStretch();
    lineBar_->addWidget(new QLabel(QStringLiteral("Total del Dia:")));
    lineBar_->addWidget(txtTotal);
    fields()->addRow(lineBar_);

    connect(cbxTipoPago, &ui::LookupCombo::keyChosen, this, &RegisterEditor::cbxTipoPagoChange);
    // The bank account belongs to payment type 4 only. The signal above covers later choices; this
    // line sets the row for the type the register opens with.
    fields()->setRowVisible(cbxCtaBanco, doc.field("COD_TPG").asInt() == 4);
}

RegisterEditor::~RegisterEditor() = default;

TfrmMan_CHQC* RegisterEditor::checkDialog() const {
    return check_;
}

TfrmMan_DCJC3* RegisterEditor::disbursementDialog() const {
    return disbursement_;
}

// Added fields appear in the order of the calls, because nextRow_ moves on with each one.
void RegisterEditor::addHeaderRow(const QString& label, QWidget* field) {
    fields()->insertRow(nextRow_++, label, field);
}

void RegisterEditor::addHeaderRow(QWidget* field) {
    fields()->insertRow(nextRow_++, field);
}

// Opens the lines and the document, then settles the fiscal number. When a new register finds no
// number left, open_ becomes false and the method stops before a number is set.
void RegisterEditor::openRegister() {
    addLineSet(lines_, kind_.lineTable, kind_.lineKey);
    openDocument();
    data::Dataset& doc = dataset();
    if (doc.state() == data::DatasetState::Insert) {
        const FiscalNumberProposal number = asignar_ncf(connection(), kind_.fiscalType, this);
        if (number.outcome == FiscalNumberProposal::Outcome::NoneLeft) {
            open_ = false;
            return;
        }
        // This is only a proposal shown to the user; postEntries claims the number when the
        // register is saved.
        doc.setValue("COD_NCCL", number.COD_NCCL);
    }
    const int number = doc.field("COD_NCCL").asInt();
    if (number != 0)
        txtNCF->setText(
            connection()
                .scalar(QStringLiteral("SELECT NCF_NCF FROM NCF_CTL WHERE ID_NCCL = ?"), {number})
                .toString());
}

// Reads the amounts of the lines stored under linesKey. Before the save that is the temporary key,
// as in routeSave; during it postEntries passes the register's own key. debitsSql must return
// account and amount, and sumsSql the ITBIS paid, ITBIS retained, ISR retained and total, in that
// order.
RegisterAmounts RegisterEditor::registerAmounts(int linesKey) const {
    RegisterAmounts amounts;
    data::Command lines(connection(), kind_.debitsSql);
    lines.bind(linesKey).exec();
    while (lines.next())
        amounts.debits.push_back({lines.value(0).toInt(), Money::parse(lines.value(1).toString())});
    data::Command sums(connection(), kind_.sumsSql);
    sums.bind(linesKey).exec();
    if (sums.next()) {
        auto money = [&](int column) {
            // An SQL sum over no rows is null, which counts here as zero.
            return sums.value(column).isNull() ? Money()
                                               : Money::parse(sums.value(column).toString());
        };
        amounts.itbisPaid = money(0);
        amounts.itbisRetained = money(1);
        amounts.isrRetained = money(2);
        amounts.total = money(3);
    }
    return amounts;
}

void RegisterEditor::cbxTipoPagoChange() {
    fields()->setRowVisible(cbxCtaBanco, dataset().field("COD_TPG").asInt() == 4);
}

// Does nothing unless the header is in edit, so a register that is only being viewed is not
// changed. computeTotals comes before showTotal, which reads the total from the header.
void RegisterEditor::totales() {
    data::Dataset& doc = dataset();
    if (!doc.isEditing())
        return;
    computeTotals();
    doc.setValue("COD_CGC", DocumentClass(connection(), lineSet()));
    showTotal();
}

void RegisterEditor::showTotal() {
    txtTotal->setText(dataset().field(kind_.totalColumn).asMoney().format());
}

// Stops at the first failure with a message. The totals are computed first so that the checks see
// the current lines and not an older total.
bool RegisterEditor::checkDocument() {
    totales();
    data::Dataset& doc = dataset();
    if (lineSet().count() == 0) {
        ui::error(kind_.noLines, this);
        return false;
    }
    if (!(doc.field(kind_.totalColumn).asMoney() > Money())) {
        ui::error(QStringLiteral("El Total del Dia debe ser mayor a 0.00"), this);
        return false;
    }
    const int type = doc.field("COD_TPG").asInt();
    if (type < 1 || type > 4) {
        ui::error(QStringLiteral("Tiene que seleccionar el Tipo de Pago"), this);
        return false;
    }
    if (type == 4 && doc.field("COD_DOC").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"), this);
        return false;
    }
    // Looks for the paying account before anything is saved, so an unset account is reported by
    // its setting here and not in the middle of posting.
    const SettingAccount paying =
        RegisterPayingSetting(connection(), type, doc.field("COD_DOC").asInt());
    if (paying.id == 0) {
        ui::error(UnsetAccount(paying.setting).message(), this);
        return false;
    }
    return extraChecks();
}

void RegisterEditor::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& doc = dataset();
    // The account credited follows the payment chosen, whatever was stored.
    const int type = doc.field("COD_TPG").asInt();
    // A bank account chosen before the payment type was changed must not remain. It is cleared
    // before the lookup below, which receives COD_DOC.
    if (type != 4)
        doc.setValue("COD_DOC", 0);
    doc.setValue("COD_CTC",
                 RegisterPayingAccount(connection(), type, doc.field("COD_DOC").asInt()));
    // A new register has no journal entry yet; postEntries takes a COD_DRO of 0 to mean just that.
    if (state == data::DatasetState::Insert) {
        doc.setValue("IDC_DOC", 0);
        doc.setValue("COD_DRO", 0);
    }
}

// Claims the number, replaces or creates the journal entry and writes both results back to the
// header. An edited register keeps its number, since only an insert claims one.
void RegisterEditor::postEntries(int id, data::DatasetState state) {
    data::Connection& db = connection();
    data::Dataset& doc = dataset();
    const int proposed = doc.field("COD_NCCL").asInt();
    int number = proposed;
    // The number is claimed only now: another session may have taken the
    // proposal meanwhile, and with none left the whole save rolls back.
    if (state == data::DatasetState::Insert && proposed != 0)
        number = ClaimFiscalNumber(db, kind_.fiscalType, proposed, doc.field("COD_EDM").asInt());

    const int stored = doc.field("COD_DRO").asInt();
    const int type = doc.field("COD_TPG").asInt();
    const RegisterAmounts amounts = registerAmounts(id);
    // With nothing to pay the type is passed as 0, the same value DeleteRegister uses.
    RemoveRegisterPayments(db, stored, amounts.payment() > Money() ? type : 0);
    int entry = 0;
    // Cleared on each save, so a register with no total does not hand over the lines of an earlier
    // attempt.
    checkLines_.clear();
    if (amounts.total > Money()) {
        const QDate date = doc.field(kind_.dateColumn).asDate();
        const QString tag = kind_.tag(QString::number(id));
        const QString detail = QStringLiteral("%1, de Fecha: %2, con un Total del Dia: %3")
                                   .arg(kind_.detailName, data::formatDate(date),
                                        doc.field(kind_.totalColumn).asMoney().format());
        const RegisterAccounts accounts = ReadRegisterAccounts(db);
        RequireRegisterAccounts(
            amounts,
            {doc.field("COD_CTC").asInt(),
             RegisterPayingSetting(db, type, doc.field("COD_DOC").asInt()).setting},
            accounts);
        const std::vector<JournalEntry::Line> lines =
            RegisterEntryLines(amounts, doc.field("COD_CTC").asInt(), accounts);
        // A stored key above 0 is replaced; otherwise a new entry is made.
        JournalEntry posting = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                          : JournalEntry(tag, date, detail);
        for (const JournalEntry::Line& line : lines)
            posting.add(line.account, line.debit, line.credit);
        entry = posting.post(db);
        // The state follows the journal entry, not the register. An edited register that had no
        // entry until now is mirrored as an insert.
        MirrorSave(db, JournalEntryMirror, entry,
                   stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
        // Derived from the same lines that were just posted, so the payment dialog and the journal
        // work from equal amounts.
        checkLines_ = RegisterCheckLines(lines);
    } else if (stored > 0) {
        // Nothing left to post (every line came from a disbursement).
        RemoveJournalEntry(db, stored);
    }
    // The header is posted again only if something changed. With number 12 proposed and 13 claimed
    // it is rewritten; with entry 40 kept and the same number it is not. An entry that was removed
    // is written back as 0.
    if (entry != stored || number != proposed) {
        doc.edit();
        doc.setValue("COD_DRO", entry);
        doc.setValue("COD_NCCL", number);
        doc.post();
    }
    Q_UNUSED(state);
}

void RegisterEditor::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), *kind_.mirror, id, state);
}

void RegisterEditor::afterSave(int id) {
    // The save wrote the twin's key and the entry behind the dataset's back.
    data::Dataset& doc = dataset();
    doc.requery();
    // The requery reads the rows anew, so the saved register is found again by its key.
    doc.locate(kind_.key, id);
}

// Decides whether a payment dialog comes before the save. Type 4 with 500.00 to pay opens the
// check dialog and type 1 the disbursement dialog; type 2 with 500.00, or type 4 with 0.00, is
// saved directly.
void RegisterEditor::routeSave() {
    data::Dataset& doc = dataset();
    const int type = doc.field("COD_TPG").asInt();
    const Money amount = paymentAmount();
    // Nothing to pay (every line came from a disbursement): saved at once.
    if ((type != 1 && type != 4) || !(amount > Money())) {
        DocumentEditor::routeSave();
        return;
    }
    data::Connection& db = connection();
    TCon_Dat& data = main_.data();
    // The lines are not saved yet and are still under the temporary key. Only the first debit
    // account is taken from them, for the prefill.
    const RegisterAmounts amounts = registerAmounts(temporaryKey());
    const ParameterRow rates(db);
    const bool hasRates = rates.found();
    PaymentPrefill prefill{
        .date = doc.field(kind_.dateColumn).asDate(),
        .source = type == 4 ? doc.field("COD_DOC").asInt() : 0,
        .beneficiary = beneficiary(),
        .amount = amount,
        .conceptText = QStringLiteral("Pago de Factura"),
        .rate = hasRates ? rates.rate() : 0,
        .rate2 = hasRates ? rates.rate2() : 0,
        // The disbursement carries the expense it paid, so its list shows one.
        .account = amounts.debits.empty() ? 0 : amounts.debits.front().account,
    };
    // Both callbacks run after this method has returned, so the saved key lives in shared storage:
    // save writes it and saved reads it.
    auto saved = std::make_shared<int>(0);
    PaymentPartner partner{
        // The register first, in the payment's transaction; a check's bank
        // account is the one chosen in the dialog.
        .save =
            [this, type, saved](int source) {
                // Must come before lockedSave, so that the register is stored with the bank
                // account picked in the dialog and not the one chosen earlier.
                if (type == 4)
                    dataset().setValue("COD_DOC", source);
                *saved = lockedSave();
                // Returns the entry key that postEntries wrote to the header, which ties the
                // payment to the register's journal entry.
                return dataset().field("COD_DRO").asInt();
            },
        .saved =
            [this, saved] {
                // Both pointers are cleared before finishSave, so a closing editor does not try to
                // close the dialog again.
                check_ = nullptr; // closed already
                disbursement_ = nullptr;
                finishSave(*saved);
            },
        .lines = [this] { return checkLines_; },
        .ledgerType = CheckLedgerType,
        // Both registers' checks read so in the bank ledger.
        .ledgerText =
            [](const QString&, const QString& conceptText) {
                return QStringLiteral("Gatos Menores: ") + conceptText;
            },
    };
    // Read before the save, so this is 0 for a new register and the existing entry for an edited
    // one.
    const int entry = doc.field("COD_DRO").asInt();
    ui::ChildWindow* dialog = nullptr;
    if (type == 4) {
        check_ = new TfrmMan_CHQC(db, *data.DAT_CBN);
        check_->prepare(entry, prefill);
        check_->setPartner(std::move(partner));
        dialog = check_;
    } else {
        disbursement_ = new TfrmMan_DCJC3(db, *data.DAT_CJS);
        disbursement_->prepare(entry, prefill);
        disbursement_->setPartner(std::move(partner));
        dialog = disbursement_;
    }
    // The register waits disabled; cancelling gives it back, open and unsaved.
    dialog->setOpener(this);
    showBeside(this, dialog);
}

void RegisterEditor::closeEvent(QCloseEvent* event) {
    // A payment dialog left open would save a register that is gone.
    if (check_)
        check_->close();
    if (disbursement_)
        disbursement_->close();
    DocumentEditor::closeEvent(event);
}

// Removes a register with its payments, journal entry, mirror copy and lines in one transaction.
// The entry key is read first, because it is held in the row deleted last. A register that is not
// found yields 0, which skips the payments. Table and column names come from kind, while the key
// is bound as a value.
void DeleteRegister(data::Connection& db, const RegisterKind& kind, int id) {
    data::Transaction tx(db);
    const int entry =
        db.scalar(QStringLiteral("SELECT COD_DRO FROM %1 WHERE %2 = ?").arg(kind.table, kind.key),
                  {id})
            .toInt();
    if (entry > 0)
        RemoveRegisterPayments(db, entry, 0);
    RemoveJournalEntry(db, entry);
    MirrorRemove(db, *kind.mirror, id);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.lineTable, kind.lineKey), {id});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.table, kind.key), {id});
    tx.commit();
}

} // namespace tallora::accounting

#include "bank/BAN_MBIB2.h"

#include "bank/BAN_MBIB.h"
#include "bank/DAT_BAN.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

const QString BalanceLedgerText = QStringLiteral("Balance Inicial.");

} // namespace

TfrmMan_BIB2::TfrmMan_BIB2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().CBN_BIB, QStringLiteral("ID_BIB"), parent) {
    setObjectName(QStringLiteral("frmMan_BIB2"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(460, 320);
    TBan_Dat& data = main.data();
    data::Dataset& bib = dataset();

    txtCodigo = new QLineEdit(
        bib.state() == data::DatasetState::Edit ? bib.field("ID_BIB").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(bib, "FCH_BIB");
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(bib, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(bib, "COD_CBN");
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(bib, "VAL_BIB");
    txtTasa = new ui::LineEdit;
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->setDisplayFormat(data::DisplayFormat::Rate);
    txtTasa->bind(bib, "TDC_BIB");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(bib, "NTS_BIB");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
    fields()->addRow(QStringLiteral("Tasa:"), txtTasa);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

bool TfrmMan_BIB2::checkRecord() {
    data::Dataset& bib = dataset();
    if (!bib.isEditing())
        return false;
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    const int account = bib.field("COD_CBN").asInt();
    if (account == 0)
        return refuse(QStringLiteral("Tiene que especificar un Nombre"));
    // An account in another currency at rate 0 would post an entry of zeros
    // beside a ledger row of the whole balance.
    const int currency =
        connection()
            .scalar(QStringLiteral("SELECT COD_MND FROM DAT_CBN WHERE ID_CBN = ?"), {account})
            .toInt();
    if (currency != 0 && !(bib.field("TDC_BIB").asDouble() > 0))
        return refuse(QStringLiteral("Tiene que especificar la Tasa"));
    return true;
}

void TfrmMan_BIB2::beforePost(data::DatasetState) {
    data::Connection& db = connection();
    adjustments_ =
        db.scalar(QStringLiteral("SELECT CDA_CTC FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")).toInt();
    data::Command account(db,
                          QStringLiteral("SELECT COD_CTC, COD_MND FROM DAT_CBN WHERE ID_CBN = ?"));
    account.bind(dataset().field("COD_CBN").asInt()).exec();
    const bool found = account.next();
    ledgerAccount_ = found ? account.value(0).toInt() : 0;
    foreign_ = found && account.value(1).toInt() != 0;
}

void TfrmMan_BIB2::postEntries(int id, data::DatasetState) {
    data::Dataset& bib = dataset();
    data::Connection& db = connection();
    const Money value = bib.field("VAL_BIB").asMoney();
    const double rate = bib.field("TDC_BIB").asDouble();
    const QDate date = bib.field("FCH_BIB").asDate();
    const QString tag = JournalTag::BankOpeningBalance(QString::number(id));
    const QString detail = QStringLiteral("Balance Inicial de la Cuenta: ") +
                           cbxNoCuenta->currentText() + QStringLiteral(" y de Valor Total:") +
                           value.format();
    const int stored = bib.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.add(BankLedgerAccount(ledgerAccount_), value, Money(), rate, foreign_)
        .keepExact()
        .add(ParameterAccount("CDA_CTC", adjustments_), Money(), value, rate, foreign_);
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    if (dro != stored) {
        bib.edit();
        bib.setValue("COD_DRO", dro);
        bib.post();
    }
    PostBankLedger(db, db.databaseName(), bib.field("COD_CBN").asInt(), date, id,
                   OpeningBalanceLedgerType, id, Money(), value, BalanceLedgerText);
}

void TfrmMan_BIB2::mirrorCopy(int id, data::DatasetState state) {
    data::Dataset& bib = dataset();
    data::Connection& db = connection();
    const int twin = MirrorSave(db, BankOpeningBalanceMirror, id, state);
    if (twin == 0)
        return;
    // The twin's row carries the twin's account and key, and the own key as reference.
    const QString mirror = db.mirrorDatabaseName();
    PostBankLedger(db, mirror,
                   MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), bib.field("COD_CBN").asInt(),
                                QStringLiteral("ID_CBN")),
                   bib.field("FCH_BIB").asDate(), twin, OpeningBalanceLedgerType, id, Money(),
                   bib.field("VAL_BIB").asMoney(), BalanceLedgerText);
}

} // namespace tallora::bank

#include "receivables/CPC_MBIC2.h"

#include "data/Command.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "receivables/CPC_MBIC.h"
#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_BIC2::TfrmMan_BIC2(ReceivablesContext main, QWidget* parent)
    : EditWindow(*main.data().CLT_BIC, QStringLiteral("ID_BIC"), parent) {
    setObjectName(QStringLiteral("frmMan_BIC2"));
    setFixedClientSize(460, 300);
    TCPC_Dat& data = main.data();
    data::Dataset& bic = dataset();

    txtCodigo = new QLineEdit(
        bic.state() == data::DatasetState::Edit ? bic.field("ID_BIC").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(bic, "FCH_BIC");
    cbxCliente = new ui::LookupCombo;
    cbxCliente->setObjectName(QStringLiteral("cbxCliente"));
    cbxCliente->setList(*data.DAT_CLT, "ID_CLT", "NOM_CLT");
    cbxCliente->bind(bic, "COD_CLT");
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(bic, "VAL_BIC");
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(bic, "COD_MND");
    txtTasa = new ui::LineEdit;
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->setDisplayFormat(data::DisplayFormat::Rate);
    txtTasa->bind(bic, "TDC_BIC");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(bic, "NTS_BIC");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cliente:"), cbxCliente);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Tasa:"), txtTasa);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

bool TfrmMan_BIC2::checkRecord() {
    data::Dataset& bic = dataset();
    if (!bic.isEditing())
        return false;
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (bic.field("COD_CLT").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar un Nombre"));
    // A balance of 0, or converted at rate 0, would post lines of 0 and owe
    // what the books do not show.
    const Money value = bic.field("VAL_BIC").asMoney();
    if (!(value > Money()))
        return refuse(QStringLiteral("Tiene que especificar el Valor"));
    if (bic.field("COD_MND").asInt() != 0 && !(bic.field("TDC_BIC").asDouble() > 0))
        return refuse(QStringLiteral("Tiene que especificar la Tasa"));
    // What its collections already paid stays paid: the value cannot fall below it.
    if (bic.state() == data::DatasetState::Edit) {
        const int id = bic.field("ID_BIC").asInt();
        const QVariant stored = connection().scalar(
            QStringLiteral("SELECT VAL_BIC FROM CLT_BIC WHERE ID_BIC = ?"), {id});
        const Money paid = stored.isNull() ? Money()
                                           : Money::parse(stored.toString()) -
                                                 OpeningBalanceOwed(connection(), id);
        if (value < paid)
            return refuse(QStringLiteral("El Valor no puede ser menor a lo ya Abonado"));
    }
    return true;
}

void TfrmMan_BIC2::beforePost(data::DatasetState) {
    data::Command accounts(connection(), QStringLiteral("SELECT CXC_CTC, CDA_CTC FROM DAT_PMT "
                                                        "ORDER BY ID_PMT LIMIT 1"));
    accounts.exec();
    accounts.next();
    receivables_ = accounts.value(0).toInt();
    adjustments_ = accounts.value(1).toInt();
}

void TfrmMan_BIC2::postEntries(int id, data::DatasetState) {
    data::Dataset& bic = dataset();
    data::Connection& db = connection();
    const Money value = bic.field("VAL_BIC").asMoney();
    const bool foreign = bic.field("COD_MND").asInt() != 0;
    const double rate = bic.field("TDC_BIC").asDouble();
    const QString tag = JournalTag::CustomerOpeningBalance(QString::number(id));
    const QString detail = QStringLiteral("Cta. por Cobrar del Cliente:") +
                           cbxCliente->currentText() + QStringLiteral(" y de Valor Total:") +
                           value.format();
    const QDate date = bic.field("FCH_BIC").asDate();
    const int stored = bic.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.add(ParameterAccount("CXC_CTC", receivables_), value, Money(), rate, foreign)
        .add(ParameterAccount("CDA_CTC", adjustments_), Money(), value, rate, foreign);
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    if (dro != stored) {
        bic.edit();
        bic.setValue("COD_DRO", dro);
        bic.post();
    }
}

void TfrmMan_BIC2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), CustomerOpeningBalanceMirror, id, state);
}

} // namespace tallora::receivables

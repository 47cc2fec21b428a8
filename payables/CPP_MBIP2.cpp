#include "payables/CPP_MBIP2.h"

#include "data/Command.h"
#include "data/Formats.h"
#include "payables/CPP_MBIP.h"
#include "payables/DAT_CPP.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;
using data::Money;

TfrmMan_BIP2::TfrmMan_BIP2(PayablesContext main, QWidget* parent)
    : EditWindow(*main.data().PVD_BIP, QStringLiteral("ID_BIP"), parent) {
    setObjectName(QStringLiteral("frmMan_BIP2"));
    setFixedClientSize(460, 330);
    TCPP_Dat& data = main.data();
    data::Dataset& bip = dataset();

    txtCodigo = new QLineEdit(
        bip.state() == data::DatasetState::Edit ? bip.field("ID_BIP").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    cbxProveedor = new ui::LookupCombo;
    cbxProveedor->setObjectName(QStringLiteral("cbxProveedor"));
    cbxProveedor->setList(*data.DAT_PVD, "ID_PVD", "NOM_PVD");
    cbxProveedor->bind(bip, "COD_PVD");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(bip, "FCH_BIP");
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(bip, "VAL_BIP");
    cbxOrigen = new ui::LookupCombo;
    cbxOrigen->setObjectName(QStringLiteral("cbxOrigen"));
    cbxOrigen->setList(*data.FDC_ORG, "ID_ORG", "DSC_ORG");
    cbxOrigen->bind(bip, "COD_ORG");
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(bip, "COD_MND");
    txtTasa = new ui::LineEdit;
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->setDisplayFormat(data::DisplayFormat::Rate);
    txtTasa->bind(bip, "TDC_BIP");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(bip, "NTS_BIP");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Proveedor:"), cbxProveedor);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
    fields()->addRow(QStringLiteral("Origen:"), cbxOrigen);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Tasa:"), txtTasa);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

bool TfrmMan_BIP2::checkRecord() {
    data::Dataset& bip = dataset();
    if (!bip.isEditing())
        return false;
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (bip.field("COD_PVD").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar un Nombre"));
    // A balance that posts nothing, or posts 0, would owe what the books do not show.
    const int origin = bip.field("COD_ORG").asInt();
    if (origin != 1 && origin != 2)
        return refuse(QStringLiteral("Tiene que especificar el Origen"));
    const Money value = bip.field("VAL_BIP").asMoney();
    if (!(value > Money()))
        return refuse(QStringLiteral("Tiene que especificar el Valor"));
    const bool foreign = bip.field("COD_MND").asInt() != 0;
    const double rate = bip.field("TDC_BIP").asDouble();
    if (foreign && !(rate > 0))
        return refuse(QStringLiteral("Tiene que especificar la Tasa"));
    return true;
}

void TfrmMan_BIP2::beforePost(data::DatasetState) {
    data::Command accounts(connection(), QStringLiteral("SELECT CXP1_CTC, CXP2_CTC, CDA_CTC "
                                                        "FROM DAT_PMT ORDER BY ID_PMT LIMIT 1"));
    accounts.exec();
    accounts.next();
    const bool local = dataset().field("COD_ORG").asInt() == 1;
    payables_ =
        ParameterAccount(local ? "CXP1_CTC" : "CXP2_CTC", accounts.value(local ? 0 : 1).toInt());
    adjustments_ = ParameterAccount("CDA_CTC", accounts.value(2).toInt());
}

void TfrmMan_BIP2::postEntries(int id, data::DatasetState) {
    data::Dataset& bip = dataset();
    data::Connection& db = connection();
    const Money value = bip.field("VAL_BIP").asMoney();
    const bool foreign = bip.field("COD_MND").asInt() != 0;
    const double rate = bip.field("TDC_BIP").asDouble();
    const QString tag = JournalTag::SupplierOpeningBalance(QString::number(id));
    const QString detail = QStringLiteral("Cta. por Pagar del Proveedor:") +
                           cbxProveedor->currentText() + QStringLiteral(" y de Valor Total:") +
                           value.format();
    const QDate date = bip.field("FCH_BIP").asDate();
    const int stored = bip.field("COD_DRO").asInt();
    JournalEntry entry = stored > 0 ? JournalEntry::replacing(stored, tag, date, detail)
                                    : JournalEntry(tag, date, detail);
    entry.add(payables_, Money(), value, rate, foreign)
        .add(adjustments_, value, Money(), rate, foreign);
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               stored > 0 ? data::DatasetState::Edit : data::DatasetState::Insert);
    if (dro != stored) {
        bip.edit();
        bip.setValue("COD_DRO", dro);
        bip.post();
    }
}

void TfrmMan_BIP2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), OpeningBalanceMirror, id, state);
}

} // namespace tallora::payables

/*
 * Builds the form for one discount over the shared DAT_RPD row and guards its save. The editable
 * boxes are bound to the dataset, so the checks and the save read the values from there and not
 * from the boxes. checkRecord compares the amount with the bound given at construction, saveRecord
 * hands the connection and the row to SaveDiscount, and afterSave raises Gen_RPD, which stays
 * false if the form is left without saving. A ReceiptRefused thrown while accepting becomes an
 * error box.
 */
#include "receivables/CPC_MRPD2.h"

#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "receivables/DiscountPosting.h"
#include "receivables/ReceiptPosting.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_RPD2::TfrmMan_RPD2(ReceivablesContext main, Money balance, Origin origin, QWidget* parent)
    : EditWindow(*main.data().DAT_RPD, QStringLiteral("ID_RPD"), parent), BAL_CXC(balance),
      COD_ORG(origin) {
    setObjectName(QStringLiteral("frmMan_RPD2"));
    setFixedClientSize(460, 320);
    TCPC_Dat& data = main.data();
    data::Dataset& rpd = dataset();
    CCondicion = ReceivablesParameters::read(main.connection()).CCondicion();

    // Filled once and not bound: only a row opened for edit has a number to show, so a new
    // discount leaves the box blank.
    txtCodigo = new QLineEdit(
        rpd.state() == data::DatasetState::Edit ? rpd.field("ID_RPD").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(rpd, "FCH_RPD");
    txtCliente = new ui::LineEdit;
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtCliente->setReadOnly(true);
    txtCliente->bind(rpd, "NOM_CLT");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setReadOnly(true);
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(rpd, "MNT_RPD");
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(rpd, "COD_MND");
    cbxRetencion = new ui::LookupCombo;
    cbxRetencion->setObjectName(QStringLiteral("cbxRetencion"));
    cbxRetencion->setList(*data.IMP_TIP, "ID_TIP", "DSC_TIP");
    cbxRetencion->bind(rpd, "COD_TIMP");
    memConcepto = new ui::Memo;
    memConcepto->setObjectName(QStringLiteral("memConcepto"));
    memConcepto->bind(rpd, "CCT_RPD");

    fields()->addRow(QStringLiteral("Decuento No.:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cliente:"), txtCliente);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Tipo de Retencion:"), cbxRetencion);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

bool TfrmMan_RPD2::checkRecord() {
    data::Dataset& rpd = dataset();
    if (!rpd.isEditing())
        return false;
    const Money amount = rpd.field("MNT_RPD").asMoney();
    // The bound is in the invoice's currency; the amount in the discount's.
    const Money applied =
        DiscountApplied(connection(), rpd.field("COD_FAC").asInt(), amount,
                        rpd.field("COD_MND").asInt(), rpd.field("TDC2_RPD").asDouble());
    // Each condition is worked out before the loop, and the first failure in this order is the one
    // shown. With a bound of 100.00, an applied amount of 100.00 passes and 100.01 is refused, as
    // is an amount of zero or less. A concept made only of blanks counts as empty.
    const std::pair<bool, QString> checks[] = {
        {!(amount > Money()) || applied > BAL_CXC, CollectionAmountMessage},
        {rpd.field("COD_CLT").asInt() < 1,
         QStringLiteral("Tiene que especificar un Cliente del maestro de Clientes")},
        {rpd.field("CCT_RPD").asString().trimmed().isEmpty(),
         QStringLiteral("Tiene que especificar el Concepto")},
    };
    for (const auto& [failed, message] : checks) {
        if (failed) {
            ui::error(message, this);
            return false;
        }
    }
    return true;
}

int TfrmMan_RPD2::saveRecord() {
    return SaveDiscount(connection(), dataset());
}

void TfrmMan_RPD2::afterSave(int) {
    Gen_RPD = true;
}

// Only ReceiptRefused is handled here; other exceptions pass on to the caller. The data can change
// between checkRecord and the save, so a refusal may still come after the checks have passed.
void TfrmMan_RPD2::cmdAceptarClick() {
    try {
        EditWindow::cmdAceptarClick();
    } catch (const ReceiptRefused& refused) {
        ui::error(refused.message(), this);
    }
}

} // namespace tallora::receivables

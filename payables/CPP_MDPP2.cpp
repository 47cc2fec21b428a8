/*
 * Edits the date and concept of one discount; its supplier, amount, currency and origin are shown
 * but locked. Accepting hands over to the base class's save, for which checkRecord, saveRecord and
 * afterSave are the steps defined here. afterSave sets Guar, which tells cmdAceptarClick that the
 * record was written and that the selection window may close. The limit in debt_ is worked out by
 * the caller before the window opens.
 */
#include "payables/CPP_MDPP2.h"

#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

TfrmMan_DPP2::TfrmMan_DPP2(PayablesContext main, data::Money debt, QWidget* selection)
    : EditWindow(*main.data().DAT_DPP, QStringLiteral("ID_DPP")), debt_(debt),
      selection_(selection) {
    setObjectName(QStringLiteral("frmMan_DPP2"));
    setFixedClientSize(460, 330);
    TCPP_Dat& data = main.data();
    data::Dataset& dpp = dataset();
    // The window can be opened without the discount list having added this field, and txtProveedor
    // is bound to it below.
    if (!dpp.hasField(QStringLiteral("PVD_DPP")))
        dpp.addLookupField(QStringLiteral("PVD_DPP"), {QStringLiteral("COD_PVD")}, *data.DAT_PVD,
                           {QStringLiteral("ID_PVD")}, QStringLiteral("NOM_PVD"));

    txtCodigo = new QLineEdit;
    txtCodigo->setReadOnly(true);
    // On an insert the box stays empty; a number is shown just for a record being edited.
    if (dpp.state() == data::DatasetState::Edit)
        txtCodigo->setText(dpp.field("ID_DPP").asString());
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dpp, "FCH_DPP");
    txtProveedor = new ui::LineEdit;
    txtProveedor->setReadOnly(true);
    txtProveedor->bind(dpp, "PVD_DPP");
    txtMonto = new ui::LineEdit;
    txtMonto->setReadOnly(true);
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(dpp, "MNT_DPP");
    // The invoice's currency and origin: shown, not chosen.
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(dpp, "COD_MND");
    cbxMoneda->setEnabled(false);
    cbxOrigen = new ui::LookupCombo;
    cbxOrigen->setList(*data.FDC_ORG, "ID_ORG", "DSC_ORG");
    cbxOrigen->bind(dpp, "COD_ORG");
    cbxOrigen->setEnabled(false);
    memConcepto = new ui::Memo;
    memConcepto->bind(dpp, "CCT_DPP");

    fields()->addRow(QStringLiteral("Decuento No.:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Proveedor:"), txtProveedor);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Origen:"), cbxOrigen);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

bool TfrmMan_DPP2::checkRecord() {
    data::Dataset& dpp = dataset();
    const data::Money amount = dpp.field("MNT_DPP").asMoney();
    // The conditions are all evaluated as the array is built, and the loop reports the first that
    // failed, so the order decides which message is shown. The limit itself is allowed: with debt_
    // at 1000, amounts of 0 and 1000.01 fail while 1000 passes.
    const std::pair<bool, QString> checks[] = {
        {amount <= data::Money() || amount > debt_, DiscountAmountMessage},
        {dpp.field("COD_PVD").asInt() < 1,
         QStringLiteral("Tiene que especificar un Proveedor del maestro de Proveedores")},
        {dpp.field("CCT_DPP").asString().trimmed().isEmpty(),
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

// The discount with its application, entry and twins.
int TfrmMan_DPP2::saveRecord() {
    return SaveDiscount(connection(), dataset());
}

void TfrmMan_DPP2::afterSave(int) {
    Guar = true;
}

void TfrmMan_DPP2::cmdAceptarClick() {
    // What the data says at the moment of saving refuses it as the checks do.
    try {
        // Just PaymentRefused is turned into a message; other exceptions go on to the caller. The
        // return in the handler leaves the selection window open.
        EditWindow::cmdAceptarClick();
    } catch (const PaymentRefused& refused) {
        ui::error(refused.message(), this);
        return;
    }
    // A failed check raises no exception, so reaching this point does not prove a save; Guar does.
    // selection_ may be null, as the discount list opens this window without naming one.
    if (Guar && selection_)
        selection_->close();
}

} // namespace tallora::payables

/*
 * Edits the company's single row through boxes bound to DAT_CMP. The constructor does all the
 * work: it refreshes the dataset, puts its first row in edit, then binds the boxes, and saving or
 * cancelling is left to EditWindow.
 */
#include "invoicing/FCT_MCMP.h"

#include "invoicing/DAT_FCT.h"

namespace tallora::invoicing {

using namespace tallora;

// The order matters: the re-read comes before edit(), so that typing starts from the stored
// values, and first() comes between them to fix which row is edited.
TfrmMan_CMP::TfrmMan_CMP(InvoicingContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_CMP, parent) {
    setObjectName(QStringLiteral("frmMan_CMP"));
    setWindowTitle(QStringLiteral("Mantenimiento - Datos de la Compañia"));
    setFixedClientSize(480, 300);
    data::Dataset& cmp = dataset();
    // Another program may have written it since this one started.
    cmp.requery();
    cmp.first();
    cmp.edit(); // appends the first row when the table has none
    // Closing without "&Aceptar" cancels what was typed.
    setOpener(nullptr, &cmp);

    // Object names come from the field, so txtNombre is named "txtNOM_CMP". A box gets an edit
    // mask only when one is passed.
    const auto edit = [&](const char* field, const QString& mask = {}) {
        auto* box = new ui::LineEdit;
        box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(field));
        if (!mask.isEmpty())
            box->setEditMask(mask);
        box->bind(cmp, QString::fromLatin1(field));
        return box;
    };
    const QString phone = QStringLiteral("!\\(999\\)999\\-9999;1;_");
    txtNombre = edit("NOM_CMP");
    // Nine digits grouped 3-5-1, with the dashes as literals.
    txtRNC = edit("RNC_CMP", QStringLiteral("999\\-99999\\-9"));
    txtDireccion = edit("DIR_CMP");
    txtTelefono1 = edit("TEL1_CMP", phone);
    txtTelefono2 = edit("TEL2_CMP", phone);
    txtFax = edit("FAX_CMP", phone);
    txtEMail = edit("EMAIL_CMP");
    txtWeb = edit("WEB_CMP");
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("RNC:"), txtRNC);
    fields()->addRow(QStringLiteral("Direccion:"), txtDireccion);
    fields()->addRow(QStringLiteral("Telefono1:"), txtTelefono1);
    fields()->addRow(QStringLiteral("Telefono2:"), txtTelefono2);
    fields()->addRow(QStringLiteral("Fax:"), txtFax);
    fields()->addRow(QStringLiteral("E-Mail:"), txtEMail);
    fields()->addRow(QStringLiteral("Web:"), txtWeb);
}

} // namespace tallora::invoicing

/*
 * Edits one customer row through controls bound straight to DAT_CLT, so what is typed goes to the
 * row under edit and not to a copy. The insurer tick is the exception: the constructor reads it
 * from the row and beforePost() writes it back. Around the save, checkRecord() can refuse,
 * mirrorCopy() passes the saved key on to the twin, and afterSave() hands the key to a waiting
 * invoice. COD_ORG decides that last step and has no other effect here.
 */
#include "invoicing/FCT_MCLT2.h"

#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MFPMT.h"
#include "services/customers/CustomerDelete.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

// The dataset must already stand on the customer to edit, or on a new row with its starting
// values, because the tick below is read once during construction. The base gets ID_CLT as the key
// field.
TfrmMan_CLT32::TfrmMan_CLT32(InvoicingContext main, int origin, QWidget* parent)
    : EditWindow(*main.data().DAT_CLT, QStringLiteral("ID_CLT"), parent), COD_ORG(origin),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CLT32"));
    setWindowTitle(QStringLiteral("Clientes"));
    setFixedClientSize(560, 470);
    TFCT_Dat& data = main.data();
    data::Dataset& clt = dataset();

    // Makes a text box named after its member and bound to `field`. It types in capitals unless
    // the caller passes false.
    const auto text = [&](const char* name, const char* field, bool capitals = true) {
        auto* box = new ui::LineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setUpperCase(capitals);
        box->bind(clt, QString::fromLatin1(field));
        return box;
    };
    // One pattern for both telephones and the fax, (999)999-9999, with the brackets and the dash
    // escaped so that they stand as literals.
    const QString phone = QStringLiteral("!\\(999\\)999\\-9999;1;_");
    txtNombre = text("txtNombre", "NOM_CLT");
    txtRNCoCedula = text("txtRNCoCedula", "DCL_CLT");
    cbxTipo = new ui::LookupCombo;
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    // The combo lists DSC_TNCF texts while the customer row keeps the ID_TNCF key in NCTP_CLT; the
    // price combo below pairs ID_PRC with DSC_PRC in the same way.
    cbxTipo->setList(*data.NCF_TIP2, QStringLiteral("ID_TNCF"), QStringLiteral("DSC_TNCF"));
    cbxTipo->bind(clt, QStringLiteral("NCTP_CLT"));
    cbxPreCliente = new ui::LookupCombo;
    cbxPreCliente->setObjectName(QStringLiteral("cbxPreCliente"));
    cbxPreCliente->setList(*data.CLT_PRC, QStringLiteral("ID_PRC"), QStringLiteral("DSC_PRC"));
    cbxPreCliente->bind(clt, QStringLiteral("COD_PRC"));
    txtLimitedeCredito = new ui::LineEdit;
    txtLimitedeCredito->setObjectName(QStringLiteral("txtLimitedeCredito"));
    txtLimitedeCredito->setDisplayFormat(data::DisplayFormat::Money);
    txtLimitedeCredito->bind(clt, QStringLiteral("LDC_CLT"));
    txtDireccion = text("txtDireccion", "DIR_CLT");
    txtTelefono1 = text("txtTelefono1", "TL1_CLT");
    txtTelefono2 = text("txtTelefono2", "TL2_CLT");
    txtFax = text("txtFax", "FAX_CLT");
    for (ui::LineEdit* box : {txtTelefono1, txtTelefono2, txtFax})
        box->setEditMask(phone);
    txtEMail = text("txtEMail", "EML_CLT");
    txtRango = text("txtRango", "RNG_CLT");
    memObservaciones = new ui::Memo;
    memObservaciones->setObjectName(QStringLiteral("memObservaciones"));
    memObservaciones->bind(clt, QStringLiteral("OBS_CLT"));
    // Not bound: the save moves it into SEG_CLT.
    chkSeguro = new QCheckBox(QStringLiteral("Seguro"));
    chkSeguro->setObjectName(QStringLiteral("chkSeguro"));
    // An unset SEG_CLT converts to 0, so a row without the value opens unticked.
    chkSeguro->setChecked(clt.value(QStringLiteral("SEG_CLT")).toInt() == 1);

    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Nombre:"), txtNombre);
    form->addRow(QStringLiteral("RNC o Cedula:"), txtRNCoCedula);
    form->addRow(QStringLiteral("Tipo:"), cbxTipo);
    form->addRow(QStringLiteral("Pre. Cliente:"), cbxPreCliente);
    form->addRow(QStringLiteral("Limite de Credito:"), txtLimitedeCredito);
    form->addRow(QStringLiteral("Direccion:"), txtDireccion);
    form->addRow(QStringLiteral("Telefono1:"), txtTelefono1);
    form->addRow(QStringLiteral("Telefono2:"), txtTelefono2);
    form->addRow(QStringLiteral("Fax:"), txtFax);
    form->addRow(QStringLiteral("E-Mail:"), txtEMail);
    form->addRow(QStringLiteral("Rango:"), txtRango);
    form->addRow(QStringLiteral("Observaciones:"), memObservaciones);
    form->addRow(QString(), chkSeguro);
    pgcDatos = new QTabWidget;
    pgcDatos->setObjectName(QStringLiteral("pgcDatos"));
    pgcDatos->addTab(page, QStringLiteral("&Datos Generales"));
    fields()->addRow(pgcDatos);
}

// The name is tested trimmed, so one made of blanks counts as empty, but the row keeps it as
// typed. The price test covers 1 and below: level 2 passes without asking for the user's group,
// while 1 or 0 needs an administrator.
bool TfrmMan_CLT32::checkRecord() {
    data::Dataset& clt = dataset();
    if (clt.field(QStringLiteral("NOM_CLT")).asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    if (clt.field(QStringLiteral("COD_PRC")).asInt() <= 1 &&
        !IsAdministrator(connection(), main_.userId())) {
        ui::error(QStringLiteral("Solo un Usuario Administrador puede usar el Precio 1"), this);
        return false;
    }
    return true;
}

// Writes 0 as well as 1, so a row whose SEG_CLT was left unset is posted with a definite value.
void TfrmMan_CLT32::beforePost(data::DatasetState) {
    dataset().setValue(QStringLiteral("SEG_CLT"), chkSeguro->isChecked() ? 1 : 0);
}

// `state` goes through to MirrorSave() unchanged, and the result is handed to keepTwinKey().
void TfrmMan_CLT32::mirrorCopy(int key, data::DatasetState state) {
    // Forced: a customer has its twin whatever the switches say.
    keepTwinKey(MirrorSave(connection(), customers::CustomerMirror, key, state, true));
}

// For example, key 57 saved with COD_ORG 31 sets COD_CLT2 to 57; with COD_ORG 0 the invoice is
// left alone. The isEditing() test keeps the value from being set on an invoice that is no longer
// in insert or edit state. The invoice is not posted here.
void TfrmMan_CLT32::afterSave(int key) {
    // The owner step of a blank invoice takes the customer it made.
    data::Dataset& invoice = *main_.data().DAT_FAC;
    if (COD_ORG == 31 && invoice.isEditing())
        invoice.setValue(QStringLiteral("COD_CLT2"), key);
}

} // namespace tallora::invoicing

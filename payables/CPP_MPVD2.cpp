/*
 * Binds the boxes of one supplier directly to the current row of the shared DAT_PVD dataset, so
 * what is typed goes into the pending record and no separate copy step exists. checkRecord()
 * judges that same row rather than the boxes. mirrorCopy() takes the key and dataset state it is
 * handed and passes them, with SupplierMirror, to the mirror save. The lookup lists come from the
 * payables data module, whose tables must be open before this window is built.
 */
#include "payables/CPP_MPVD2.h"

#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

const DocumentMirror SupplierMirror{
    QStringLiteral("DAT_PVD"),
    QStringLiteral("ID_PVD"),
    {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
    {},
};

TfrmMan_PVD2::TfrmMan_PVD2(PayablesContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_PVD, QStringLiteral("ID_PVD"), parent) {
    setObjectName(QStringLiteral("frmMan_PVD2"));
    setWindowTitle(QStringLiteral("Proveedores"));
    setFixedClientSize(560, 470);
    TCPP_Dat& data = main.data();
    data::Dataset& pvd = dataset();
    // The doubled backslashes are C++ escapes: the control receives \( \) and \- in the mask. The
    // two telephones and the fax share it through the phone helper below.
    const QString phoneMask = QStringLiteral("!\\(999\\)999\\-9999;1;_");

    txtNombre = new ui::LineEdit;
    txtNombre->bind(pvd, "NOM_PVD");
    txtRNCoCedula = new ui::LineEdit;
    txtRNCoCedula->bind(pvd, "DCL_PVD");
    cbxTipo = new ui::LookupCombo;
    // The list shows DSC_TPV, while the supplier row stores the matching ID_TPV in COD_TPV.
    cbxTipo->setList(*data.PVD_TIP, "ID_TPV", "DSC_TPV");
    cbxTipo->bind(pvd, "COD_TPV");
    txtDireccion = new ui::LineEdit;
    txtDireccion->bind(pvd, "DIR_PVD");
    auto phone = [&](const char* field) {
        auto* edit = new ui::LineEdit;
        edit->setEditMask(phoneMask);
        edit->bind(pvd, QString::fromLatin1(field));
        return edit;
    };
    txtTelefono1 = phone("TL1_PVD");
    txtTelefono2 = phone("TL2_PVD");
    txtFax = phone("FAX_PVD");
    txtEMail = new ui::LineEdit;
    txtEMail->bind(pvd, "EML_PVD");
    chkEntradaAutomatica = new ui::CheckBox;
    chkEntradaAutomatica->setText(QStringLiteral("Entrada Automatica"));
    // CTC_PVD is this check box's own field; the default account is COD_CTC, bound to the picker
    // below. The two names are easily confused.
    chkEntradaAutomatica->bind(pvd, "CTC_PVD");
    // Any active account will do as the default; a code that is none clears it.
    pckCuenta = new AccountPicker(*data.CNS2_CTC);
    // CNS2_CTC is queried with ID_CTC > 0, so accounts with key 0 or below are not among those it
    // offers.
    pckCuenta->setCodeDigits(20);
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(pvd, "COD_CTC");
    memObservaciones = new ui::Memo;
    memObservaciones->bind(pvd, "OBS_PVD");

    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("RNC o Cedula:"), txtRNCoCedula);
    fields()->addRow(QStringLiteral("Tipo:"), cbxTipo);
    fields()->addRow(QStringLiteral("Direccion:"), txtDireccion);
    fields()->addRow(QStringLiteral("Telefono1:"), txtTelefono1);
    fields()->addRow(QStringLiteral("Telefono2:"), txtTelefono2);
    fields()->addRow(QStringLiteral("Fax:"), txtFax);
    fields()->addRow(QStringLiteral("E-Mail:"), txtEMail);
    fields()->addRow(QString(), chkEntradaAutomatica);
    fields()->addRow(QStringLiteral("Codigo:"), pckCuenta);
    fields()->addRow(QStringLiteral("Observaciones:"), memObservaciones);
}

// The name is the one field required here; type, tax number and account may stay empty. It is
// trimmed first, so a name made of blanks is refused like an empty one.
bool TfrmMan_PVD2::checkRecord() {
    if (dataset().field("NOM_PVD").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    return true;
}

// The result of MirrorSave goes straight to keepTwinKey(), so the two calls belong together.
void TfrmMan_PVD2::mirrorCopy(int key, data::DatasetState state) {
    // Forced whatever the switches.
    keepTwinKey(MirrorSave(connection(), SupplierMirror, key, state, true));
}

} // namespace tallora::payables

/*
 * Edits one bank account in a form whose boxes are bound to the fields of the dataset's current
 * row, so what is typed goes to the record without any copying here. Lookup lists come from the
 * bank data module, and the ledger accounts from a list that the window opens and owns. Before a
 * save, checkRecord refuses a record that lacks what later documents need. mirrorCopy then passes
 * the saved key to the shared twin code.
 */
#include "bank/BAN_MCBN2.h"

#include "bank/DAT_BAN.h"
#include "common/MainForm.h"
#include "data/Dataset.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;

namespace {

// The column name also serves as the object name, so the box can be found by its field.
ui::LineEdit* Capitals(data::Dataset& ds, const char* column) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(column));
    edit->setUpperCase(true);
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

// Used for the officer's three numbers, so they share one format.
ui::LineEdit* Phone(data::Dataset& ds, const char* column) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(column));
    // The doubled backslashes are C++ escapes for single ones, which make the parentheses and the
    // dash fixed characters. The digits 8095551234 are shown as (809)555-1234.
    edit->setEditMask(QStringLiteral("!\\(999\\)999\\-9999;1;_"));
    edit->bind(ds, QString::fromLatin1(column));
    return edit;
}

} // namespace

// Twins and master are kept as references and must outlive the window. The account list is opened
// in the initializer list because the picker built below takes a reference to it.
TfrmMan_CBN2::TfrmMan_CBN2(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                           data::Dataset& dataset, QWidget* parent)
    : EditWindow(dataset, master.key, parent), twins_(twins), master_(master),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_CBN2"));
    setWindowTitle(QStringLiteral("Mantenimiento - Cuentas de Banco"));
    setFixedClientSize(520, 560);
    // The cast is unchecked: this window may be opened only from a main form whose data module is
    // a TBan_Dat.
    auto& data = static_cast<TBan_Dat&>(*main.dataModule());
    // The parameter named dataset hides the method of the same name, hence the explicit this.
    data::Dataset& cbn = this->dataset();

    cbxBanco = new ui::LookupCombo;
    cbxBanco->setObjectName(QStringLiteral("cbxBanco"));
    cbxBanco->setList(*data.DAT_BAN, "ID_BAN", "NOM_BAN");
    cbxBanco->bind(cbn, "COD_BAN");
    txtNombre = Capitals(cbn, "NOM_CBN");
    // The pattern set below also matches an empty text, so a missing number is caught only in
    // checkRecord.
    txtNoCuenta = new ui::LineEdit;
    txtNoCuenta->setObjectName(QStringLiteral("CTA_CBN"));
    txtNoCuenta->bind(cbn, "CTA_CBN");
    // Only digits and dashes are typed (after the binding, which sets the
    // text column's own rule).
    txtNoCuenta->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9-]*")), txtNoCuenta));
    txtEjecutivo = Capitals(cbn, "EJE_CBN");
    txtTelefono = Phone(cbn, "TEJE_CBN");
    txtCelular = Phone(cbn, "CEJE_CBN");
    txtFax = Phone(cbn, "FEJE_CBN");
    rgpTipo = new ui::RadioGroup(QStringLiteral("Tipo de Cuenta"));
    rgpTipo->setObjectName(QStringLiteral("rgpTipo"));
    // The two lists pair up by position: the first holds the captions, the second the codes stored
    // in TIP_CBN. "Cuenta de Ahorro" is saved as CA; reordering one list alone would store the
    // wrong kind.
    rgpTipo->setItems({QStringLiteral("Cuenta Corriente"), QStringLiteral("Cuenta de Ahorro")},
                      {QStringLiteral("CC"), QStringLiteral("CA")});
    rgpTipo->bind(cbn, "TIP_CBN");
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(cbn, "COD_MND");
    pckCuenta = new AccountPicker(*accounts_);
    pckCuenta->setObjectName(QStringLiteral("pckCuenta"));
    pckCuenta->setCodeDigits(9);
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(cbn, "COD_CTC");
    memDescripcion = new ui::Memo;
    memDescripcion->setObjectName(QStringLiteral("DSC_CBN"));
    memDescripcion->bind(cbn, "DSC_CBN");

    auto* ejecutivo = new QGroupBox(QStringLiteral("Ejecutivo"));
    auto* ejecutivoFields = new QFormLayout(ejecutivo);
    ejecutivoFields->addRow(QStringLiteral("Nombre:"), txtEjecutivo);
    ejecutivoFields->addRow(QStringLiteral("Telefono:"), txtTelefono);
    ejecutivoFields->addRow(QStringLiteral("Celular:"), txtCelular);
    ejecutivoFields->addRow(QStringLiteral("Fax:"), txtFax);
    auto* catalogo = new QGroupBox(QStringLiteral("Cuenta Catalogo(Contabilidad)"));
    auto* catalogoFields = new QFormLayout(catalogo);
    catalogoFields->addRow(QStringLiteral("Codigo:"), pckCuenta);

    fields()->addRow(QStringLiteral("Banco:"), cbxBanco);
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("No. Cuenta:"), txtNoCuenta);
    fields()->addRow(ejecutivo);
    fields()->addRow(rgpTipo);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(catalogo);
    fields()->addRow(QStringLiteral("Descripcion:"), memDescripcion);
}

// Defined here, where data/Dataset.h is included, because the unique_ptr needs the complete type
// to delete the account list.
TfrmMan_CBN2::~TfrmMan_CBN2() = default;

// Stops at the first missing item, so the user sees one message at a time. A key of 0 counts as
// nothing chosen, and a text of blanks counts as empty, though the stored text itself is not
// trimmed. Currency, kind of account and officer are not tested here.
bool TfrmMan_CBN2::checkRecord() {
    data::Dataset& cbn = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (cbn.field("COD_BAN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Banco"));
    if (cbn.field("NOM_CBN").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que asignarle un Nombre a esta Cuenta"));
    if (cbn.field("CTA_CBN").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que introducir un No. de Cuenta"));
    // Every document on the account posts to it: without one they would post to nothing.
    if (cbn.field("COD_CTC").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar la Cuenta del Catalogo"));
    return true;
}

// The state is passed on unchanged with the key, so the twin code is told what kind of save took
// place.
void TfrmMan_CBN2::mirrorCopy(int key, data::DatasetState state) {
    twins_.save(connection(), master_, key, state);
}

} // namespace tallora::bank

/*
 * Shows and edits the scale settings row of the local settings file, and tries the scale with the
 * values on screen before they are saved. The constructor builds the controls, has DAT_LPM read
 * again, fills six code lists from the same file and sets the controls from the row. shownRow()
 * turns the controls back into a row, used by both the test and the acceptance: cmdProbarClick()
 * asks the scale with it, cmdAceptarClick() saves it under a new change stamp. Cancelling closes
 * the window and writes nothing.
 */
#include "inventory/INV_MPMT.h"

#include "common/ChangeStamps.h"
#include "data/DataError.h"
#include "inventory/DAT_INV.h"
#include "inventory/Weighing.h"
#include "ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

namespace scale {

namespace {

// Fills `box` with a code table of the settings file: the code as item data,
// the description as text; stands on `current`.
void fill(QComboBox* box, QSqlDatabase& file, const char* sql, const QVariant& current) {
    // A failed query throws, so the window does not open with an empty list that could pass for a
    // real one.
    QSqlQuery q(file);
    if (!q.exec(QString::fromLatin1(sql)))
        throw data::DataError(QStringLiteral("El archivo de la balanza no se puede leer"));
    while (q.next())
        box->addItem(q.value(1).toString(), q.value(0));
    // A code missing from the table gives index -1: the box then shows no choice and its
    // currentData() is an invalid QVariant.
    box->setCurrentIndex(box->findData(current));
}

} // namespace

TfrmMan_PMT::TfrmMan_PMT(InventoryContext main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PMT"));
    setWindowTitle(QStringLiteral("Parametros - Configuracion Balanza"));
    setWindowFlag(Qt::Tool);
    setFixedClientSize(380, 330);
    TInv_Dat& data = main.data();
    // A reference, not a copy: the values that readScaleSettings() loads further down are seen
    // through it when the controls are filled.
    const auto& row = data.DAT_LPM;
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    chkPesoModificable = new QCheckBox(QStringLiteral("Peso Modificlable"), body());
    named(chkPesoModificable, "chkPesoModificable");
    chkCRLF = new QCheckBox(QStringLiteral("Agregar CRLF"), body());
    named(chkCRLF, "chkCRLF");
    txtPedirPeso = new QLineEdit(body());
    txtPedirPeso->setMaxLength(2);
    named(txtPedirPeso, "txtPedirPeso");
    txtDatosBasura = new QLineEdit(body());
    txtDatosBasura->setMaxLength(5);
    named(txtDatosBasura, "txtDatosBasura");
    txtResultado = new QLineEdit(body());
    txtResultado->setReadOnly(true);
    named(txtResultado, "txtResultado");
    auto combo = [this, &named](const char* name) {
        auto* c = new QComboBox(body());
        named(c, name);
        return c;
    };
    cbxPuerto = combo("cbxPuerto");
    cbxBPS = combo("cbxBPS");
    cbxBitsDatos = combo("cbxBitsDatos");
    cbxParidad = combo("cbxParidad");
    cbxBitsParada = combo("cbxBitsParada");
    cbxFlujo = combo("cbxFlujo");
    cmdProbar = new QPushButton(QStringLiteral("&Probar Balanza"), body());
    named(cmdProbar, "cmdProbar");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), body());
    named(cmdAceptar, "cmdAceptar");
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), body());
    named(cmdCancelar, "cmdCancelar");

    auto* form = new QFormLayout;
    form->addRow(chkPesoModificable);
    form->addRow(QStringLiteral("Pedir Peso:"), txtPedirPeso);
    form->addRow(QStringLiteral("Datos Basura:"), txtDatosBasura);
    form->addRow(chkCRLF);
    form->addRow(QStringLiteral("Puerto:"), cbxPuerto);
    form->addRow(QStringLiteral("Bits por Segundos:"), cbxBPS);
    form->addRow(QStringLiteral("Bits de Datos:"), cbxBitsDatos);
    form->addRow(QStringLiteral("Paridad:"), cbxParidad);
    form->addRow(QStringLiteral("Bits de Parada:"), cbxBitsParada);
    form->addRow(QStringLiteral("Control de Flujo:"), cbxFlujo);
    auto* test = new QHBoxLayout;
    test->addWidget(cmdProbar);
    test->addWidget(txtResultado);
    form->addRow(QStringLiteral("Resultado:"), test);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The whole row is read again: another window of this machine may have
    // saved it.
    data.readScaleSettings();
    QSqlDatabase& file = data.SIS_BD_LPM->handle();
    // The port and the speed are stored as their own text, so the same column serves as code and
    // as description. The four lists after these two store an ID and show its description.
    fill(cbxPuerto, file, "SELECT DSC_PRT, DSC_PRT FROM PMT_PRT", row.value("PRT1_PMT"));
    fill(cbxBPS, file, "SELECT DSC_BPS, DSC_BPS FROM PMT_BPS", row.value("BPS1_PMT"));
    fill(cbxBitsDatos, file, "SELECT ID_BDD, DSC_BDD FROM PMT_BDD", row.value("BDD1_PMT"));
    fill(cbxParidad, file, "SELECT ID_PRD, DSC_PRD FROM PMT_PRD", row.value("PRD1_PMT"));
    fill(cbxBitsParada, file, "SELECT ID_BDP, DSC_BDP FROM PMT_BDP", row.value("BDP1_PMT"));
    fill(cbxFlujo, file, "SELECT ID_CTF, DSC_CTF FROM PMT_CTF", row.value("CTF1_PMT"));
    chkPesoModificable->setChecked(row.value("MPS_PMT").toBool());
    chkCRLF->setChecked(row.value("CRLF_PMT").toBool());
    txtPedirPeso->setText(row.value("PPB_PMT").toString());
    txtDatosBasura->setText(row.value("PPB2_PMT").toString());
    // Whether the weight of a weighed article may be typed is the
    // administrators' choice.
    chkPesoModificable->setEnabled(main.userGroup() == 1);

    // The request is tied to cmdProbar and to its own tick, apart from the one the product dialogs
    // use. The reply is shown as it came with "lb" added; it is not read as a number, so a
    // malformed answer can be seen here too.
    scaleTest = new serial::ScaleRequest(cmdProbar, SettingsWeighingTick, this);
    connect(scaleTest, &serial::ScaleRequest::replied, this,
            [this](const QString& reply) { txtResultado->setText(reply + QStringLiteral("lb")); });
    connect(cmdProbar, &QPushButton::clicked, this, &TfrmMan_PMT::cmdProbarClick);
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmMan_PMT::cmdCancelarClick);
}

// Starts from a copy of the stored row and replaces just the ten columns that have a control.
// Columns without one, such as COD_BLZ and COD_EDM, thus reach the save unchanged instead of being
// lost.
QHash<QString, QVariant> TfrmMan_PMT::shownRow() const {
    QHash<QString, QVariant> row = main_.data().DAT_LPM;
    // Check boxes go back as 1 or 0, the form in which toBool() reads them at the next opening.
    row["MPS_PMT"] = chkPesoModificable->isChecked() ? 1 : 0;
    row["PPB_PMT"] = txtPedirPeso->text();
    row["PPB2_PMT"] = txtDatosBasura->text();
    row["CRLF_PMT"] = chkCRLF->isChecked() ? 1 : 0;
    row["PRT1_PMT"] = cbxPuerto->currentData();
    row["BPS1_PMT"] = cbxBPS->currentData();
    row["BDD1_PMT"] = cbxBitsDatos->currentData();
    row["PRD1_PMT"] = cbxParidad->currentData();
    row["BDP1_PMT"] = cbxBitsParada->currentData();
    row["CTF1_PMT"] = cbxFlujo->currentData();
    return row;
}

void TfrmMan_PMT::cmdProbarClick() {
    // Nothing is written to DAT_LPM here, so settings that fail the test can be corrected or
    // cancelled without a trace.
    scaleTest->request(WeighingSettingsOf(shownRow()));
}

void TfrmMan_PMT::cmdAceptarClick() {
    QHash<QString, QVariant> row = shownRow();
    // The new stamp is worked out from the row's present COD_EDM, so it must be set before the row
    // is saved.
    row["COD_EDM"] = NewChangeStamp(row.value("COD_EDM").toInt());
    main_.data().saveScaleSettings(row);
    // Reached once the save has returned: if it throws, the window stays open with the edits still
    // on screen.
    close();
}

} // namespace scale

} // namespace tallora::inventory

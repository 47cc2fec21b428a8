/*
 * Completes an asset's exit on the DAT_ACT row that the list has already marked inactive and left
 * in edit state. Its fields write to that same row, so one save stores the new state and the exit
 * data together. The save then goes through the same forced mirror copy as the asset form.
 */
#include "assets/CDA_MACT3.h"

#include "assets/CDA_MACT2.h"
#include "assets/DAT_CDA.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

TfrmMan_ACT3::TfrmMan_ACT3(AssetsContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_ACT, QStringLiteral("ID_ACT"), parent) {
    setObjectName(QStringLiteral("frmMan_ACT3"));
    setWindowTitle(QStringLiteral("Activos Fijos"));
    setFixedClientSize(360, 150);
    data::Dataset& act = dataset();

    txtFechadeSalida = new ui::LineEdit;
    txtFechadeSalida->setObjectName(QStringLiteral("txtFechadeSalida"));
    txtFechadeSalida->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFechadeSalida->bind(act, "FSL_ACT");
    txtFechadeSalida->setFixedWidth(90);
    cbxTipodeSalida = new ui::LookupCombo;
    cbxTipodeSalida->setObjectName(QStringLiteral("cbxTipodeSalida"));
    cbxTipodeSalida->setList(*main.data().ACT_SAL, "ID_SAL", "DSC_SAL");
    cbxTipodeSalida->bind(act, "COD_SAL");
    txtValordeSalida = new ui::LineEdit;
    txtValordeSalida->setObjectName(QStringLiteral("txtValordeSalida"));
    txtValordeSalida->setDisplayFormat(data::DisplayFormat::Money);
    txtValordeSalida->setAlignment(Qt::AlignRight);
    txtValordeSalida->bind(act, "VLS_ACT");

    fields()->addRow(QStringLiteral("Fecha de Salida:"), txtFechadeSalida);
    fields()->addRow(QStringLiteral("Tipo de Salida:"), cbxTipodeSalida);
    fields()->addRow(QStringLiteral("Valor de Salida:"), txtValordeSalida);
}

bool TfrmMan_ACT3::checkRecord() {
    // A new asset starts with type 0, so 0 means none was chosen. The date and value are not
    // tested and may stay empty or zero. An asset that already has an exit type from before passes
    // without a new choice.
    if (dataset().field("COD_SAL").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Tipo de Salida"), this);
        return false;
    }
    return true;
}

void TfrmMan_ACT3::mirrorCopy(int key, data::DatasetState state) {
    CopyAssetToMirror(connection(), key, state);
}

} // namespace tallora::assets

/*
 * Builds the form for one asset and defines how an asset is copied to the mirror database. The
 * controls are bound to the shared DAT_ACT row, which must already be current and in insert or
 * edit state when the form is built. On saving, checkRecord examines the row and mirrorCopy passes
 * its key on to CopyAssetToMirror, which the exit form uses too. AssetMirror also tells the list's
 * delete which twin to remove.
 */
#include "assets/CDA_MACT2.h"

#include "assets/DAT_CDA.h"
#include "services/accounts/AccountPicker.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

// One link is translated on copying: COD_CTC, which names a row of DAT_CTC. If account 12 has twin
// 40, the asset holds 12 here and its copy holds 40. The last list is empty because no detail rows
// travel with the asset, whereas RunMirror names its lines there.
const DocumentMirror AssetMirror{
    QStringLiteral("DAT_ACT"),
    QStringLiteral("ID_ACT"),
    {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
    {},
};

void CopyAssetToMirror(data::Connection& db, int id, data::DatasetState state) {
    // The final `true` forces the copy; the depreciation run's own MirrorSave call leaves it out
    // and so is not forced.
    MirrorSave(db, AssetMirror, id, state, true);
}

TfrmMan_ACT2::TfrmMan_ACT2(AssetsContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_ACT, QStringLiteral("ID_ACT"), parent) {
    setObjectName(QStringLiteral("frmMan_ACT2"));
    setWindowTitle(QStringLiteral("Activos Fijos"));
    setFixedClientSize(560, 520);
    TCDA_Dat& data = main.data();
    data::Dataset& act = dataset();
    // Loads the depreciation rows for the key of the current row, which the grid below shows. A
    // form built before the list has moved to its row would show another asset's history.
    data.openHistory(act.field("ID_ACT").asInt());

    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(act, "ID_ACT");
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtCodigo->setFixedWidth(90);
    txtDescripcion = new ui::LineEdit;
    txtDescripcion->setObjectName(QStringLiteral("txtDescripcion"));
    txtDescripcion->bind(act, "DSC_ACT");
    cbxClasificacion = new ui::LookupCombo;
    cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
    // The combo shows DSC_CLS but stores ID_CLS: choosing the class with key 3 writes 3 to
    // COD_CLS.
    cbxClasificacion->setList(*data.ACT_CLS, "ID_CLS", "DSC_CLS");
    cbxClasificacion->bind(act, "COD_CLS");
    // Editable, so that an asset bought before it is registered carries its
    // real acquisition date, from which its age is counted.
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(act, "FCH_ACT");
    txtFecha->setFixedWidth(90);
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(act, "VAL_ACT");
    txtValor->setFixedWidth(140);
    grdDepreciasiones =
        new ui::Grid(*data.ACT_DTA, {{"FCH_ADA", "Fecha", 90, data::DisplayFormat::Date},
                                     {"VAL_ADA", "Valor", 120, data::DisplayFormat::Money}});
    grdDepreciasiones->setObjectName(QStringLiteral("grdDepreciasiones"));
    grdDepreciasiones->setFixedHeight(110);
    pckCuenta = new AccountPicker(*data.CNS_CTC);
    pckCuenta->setObjectName(QStringLiteral("pckCuenta"));
    pckCuenta->setCodeDigits(9);
    pckCuenta->setNotFound(QStringLiteral("No se encontro la Cuenta en el Catalogo"), true);
    // Left at 0, the account does not stop this form from saving, since checkRecord does not look
    // at it. The gap shows up when a run tries to post a charge for the asset.
    pckCuenta->bind(act, "COD_CTC");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(act, "NTS_ACT");
    memNotas->setFixedHeight(60);
    rgpEstado = new ui::RadioGroup(QStringLiteral("Estado"));
    rgpEstado->setObjectName(QStringLiteral("rgpEstado"));
    // Captions and stored values pair up by position, so both lists must keep the same order:
    // "Activa" writes "AC" and "Inactiva" writes "IC".
    rgpEstado->setItems({QStringLiteral("Activa"), QStringLiteral("Inactiva")},
                        {QStringLiteral("AC"), QStringLiteral("IC")});
    rgpEstado->bind(act, "EST_ACT");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Descripcion:"), txtDescripcion);
    fields()->addRow(QStringLiteral("Clasificacion"), cbxClasificacion);
    fields()->addRow(QStringLiteral("Fecha de Adquisicion:"), txtFecha);
    fields()->addRow(QStringLiteral("Valor de Adquisicion:"), txtValor);
    fields()->addRow(QStringLiteral("Depreciasiones:"), grdDepreciasiones);
    fields()->addRow(QStringLiteral("Codigo:"), pckCuenta);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    fields()->addRow(rgpEstado);
}

bool TfrmMan_ACT2::checkRecord() {
    // Trimmed first, so a description of blanks counts as empty. This is the one field tested
    // here; class, value and account may stay at their starting values.
    if (dataset().field("DSC_ACT").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que darle una Descripcion"), this);
        return false;
    }
    return true;
}

void TfrmMan_ACT2::mirrorCopy(int key, data::DatasetState state) {
    CopyAssetToMirror(connection(), key, state);
}

} // namespace tallora::assets

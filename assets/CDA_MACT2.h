#pragma once
// TfrmMan_ACT2: adds or edits one fixed asset ("Activos Fijo - Agregar",
// "Activos Fijos - Edicion"): description, class, acquisition date and value,
// the account its depreciation is charged to (by number among the active
// accounts), notes and state, over the asset's depreciation history. The
// list has put the data module's DAT_ACT in insert or edit state.
//
// Every save of an asset (here and in the exit form) copies it to the mirror
// database whatever the switches say, its account written as the account's twin.

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

class AccountPicker;

namespace tallora::assets {

extern const DocumentMirror AssetMirror;

class TfrmMan_ACT2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ACT2(AssetsContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtDescripcion;
    tallora::ui::LookupCombo* cbxClasificacion;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::Grid* grdDepreciasiones;
    AccountPicker* pckCuenta;
    tallora::ui::Memo* memNotas;
    tallora::ui::RadioGroup* rgpEstado;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
};

// The forced copy of asset `id` and its link to the twin.
void CopyAssetToMirror(tallora::data::Connection& db, int id, tallora::data::DatasetState state);

} // namespace tallora::assets

#pragma once
// TfrmMan_ACT3: takes an asset out of service ("Activos Fijos - Salida"): the
// exit date, type and value. The list has put DAT_ACT in edit state with the
// asset made inactive; cancelling leaves the asset as it was, active, with
// its former exit data. The save is the asset's save, with its forced copy.

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMan_ACT3 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ACT3(AssetsContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtFechadeSalida;
    tallora::ui::LookupCombo* cbxTipodeSalida;
    tallora::ui::LineEdit* txtValordeSalida;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
};

} // namespace tallora::assets

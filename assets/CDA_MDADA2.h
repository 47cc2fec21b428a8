#pragma once
// TfrmMan_DADA2: one line of a depreciation run ("Activos"): the asset and the
// value charged to it. It edits the current row of the data module's ADA_DTA,
// which the run editor put in insert or edit state inside its working set.

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMan_DADA2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DADA2(AssetsContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxActivo;
    tallora::ui::LineEdit* txtValor;

protected:
    // An asset and a value above 0; the line is then posted in one retried unit.
    bool checkRecord() override;
};

} // namespace tallora::assets

#pragma once
// TfrmMan_DTDD2: one bracket of a depreciation table ("Depreciaciones"): from
// and up to how many months of age, the percent charged and a description. It
// edits the current row of the data module's TDD_DTA, which the table editor
// put in insert or edit state inside its working set.

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMan_DTDD2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DTDD2(AssetsContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtDesde;
    tallora::ui::LineEdit* txtHasta;
    tallora::ui::LineEdit* txtDepresiacion;
    tallora::ui::Memo* memDescripcion;

protected:
    // A bracket starts at 0 months or later and ends after it starts, and
    // charges more than 0 percent and at most 100; it is then posted in one
    // retried unit.
    bool checkRecord() override;
};

} // namespace tallora::assets

#pragma once
// TITG_Dat: the launcher's data module. It has the connection SIS_BD and no
// tables of its own: its start-up steps the splash ten times where the module
// programs open their tables.

#include "common/DataModule.h"

namespace tallora::launcher {

class TITG_Dat : public TDataModule {
public:
    TITG_Dat(TfrmMen& main, TfrmInc_SIS& splash, QStringList arguments);

protected:
    int gaugeMaximum() const override { return 100; }
    void openTables(TfrmInc_SIS& splash) override;
};

} // namespace tallora::launcher

#pragma once
// TCDA_Dat: the fixed-assets program's data module. Its datasets are shared by
// every window of the program: the parameter row, the chart the account
// pickers list, the asset classes and exit types, the assets with their
// depreciation history, the depreciation brackets and the runs with their
// lines. A post or delete of an asset, a bracket or a run raises the change
// flags of DAT_ACT and ACT_DTA.
//
// DAT_PMT is here only as the asset report's data connection (rptACT shows
// its ITBIS rate); the program's reads of the parameter row go through
// ParameterRow.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::assets {

class TCDA_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TCDA_Dat() override;

    DatasetPtr DAT_PMT, CNS_CTC, ACT_CLS, ACT_SAL, DAT_ACT, ACT_DTA, TDD_DTA, DAT_ADA, ADA_DTA;

    // Re-opens the history ACT_DTA on asset `asset`: the date and value of
    // each stored run line that names it, by run date.
    void openHistory(int asset);

protected:
    int gaugeMaximum() const override { return 300; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override { closeOpened(); }
};

} // namespace tallora::assets

#pragma once
// TCPP_Dat: the payables program's data module. Its datasets are shared by
// every payables window: suppliers, supplier invoices with their account
// lines, opening balances, discounts, returns, the chart and the code tables
// the windows pick from. Payables sets no change flags of its own.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>
#include <vector>

namespace tallora::payables {

class TCPP_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TCPP_Dat() override;

    DatasetPtr DAT_PVD, PVD_TIP, DAT_FDC, FDC_CTA, FDC_CLF, FDC_ORG, PVD_BIP, DAT_DPP, DAT_DVP,
        DVP_DTA, DVP_CTA, DVP_TPG, DAT_CTC, CNS_CTC, CNS2_CTC, CTC_TIP, CTC_CSE, DAT_TPG, IMP_TIP,
        DAT_MES, DAT_CJS, EST_BLN, DAT_MND, DAT_CND, DAT_ATR, DAT_CMP, DAT_CBN, DAT_EMP, NMN_PNM,
        CXC_EMP;

protected:
    int gaugeMaximum() const override { return 580; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

} // namespace tallora::payables

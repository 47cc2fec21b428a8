#pragma once
// TCPC_Dat: the receivables program's data module. Its datasets are shared by
// every receivables window: the company row, the chart and the code tables the
// windows pick from, customers with their kept products, salesmen, receipts,
// opening balances, discounts and returned checks. Posting through them marks
// no table changed.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::receivables {

class TCPC_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TCPC_Dat() override;

    DatasetPtr DAT_CMP, CTC_TIP, CTC_CSE, DAT_CTC, CNS_CTC, CNS2_CTC, DAT_CND, DAT_MND, EST_BLN,
        IMP_TIP, DAT_CBN, DAT_BAN, NCF_CTL, NCF_TIP2, CLT_PRC, DAT_CLT, DAT_VHC2, DAT_ATR, CLT_DTA,
        CLT_BIC, DAT_VND, DAT_REC, DAT_RPD, DAT_TPG, DAT_DVC;

protected:
    int gaugeMaximum() const override { return 520; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

} // namespace tallora::receivables

#pragma once
// TBan_Dat: the bank program's data module. Its datasets are shared by every
// bank window: banks, accounts and their opening balances, checks and
// transfers with their account lines, deposits and card deposits, the notes
// and their concepts, loans and their payments, the chart and the code tables
// the windows pick from. Posts and deletes mark their tables changed.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::bank {

class TBan_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TBan_Dat() override;

    DatasetPtr DAT_BAN, DAT_MND, LBN_TIP, DAT_CBN, CBN_BIB, CNS_CTC, DAT_CHQ, CHQ_CTA, DAT_TCE,
        TCE_CTA, DPO_TIP, DAT_DPO, DAT_PVD, DAT_DPT, DAT_CCT, DAT_NCB, NCB_DTA, DAT_DCT, DAT_NDB,
        NDB_DTA, PBC_TIP, DAT_PBC, DAT_TPG, DAT_PDP;

protected:
    int gaugeMaximum() const override { return 420; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

} // namespace tallora::bank

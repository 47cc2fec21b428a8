#pragma once
// TCon_Dat: the accounting program's data module. Its datasets are shared by
// every accounting window; posting or deleting a row sets the change flags of
// the tables the dataset stands for.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>

namespace tallora::accounting {

class TCon_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TCon_Dat() override;

    DatasetPtr CTC_TIP, CTC_CSE, DAT_CTC, CNS_CTC, CNS2_CTC, DAT_DRO, DRO_CTA, DAT_BDT, DAT_CRE,
        NCF_CTL, DAT_CMP, DAT_PMT, DAT_PMT2, DAT_CLT, DAT_PVD, DAT_CGC, CGC_DTA, DAT_TPG, DAT_CBN,
        IMP_TIP, DAT_RGM, RGM_DTA, DAT_RPI, RPI_DTA, DAT_MES, DAT_RBS, RBS_DTA, DAT_RBS2, RBS2_DTA,
        DAT_IT1, NCF_TIP, NCF_TIP2, DAT_NCF, DAT_CJS, DAT_DCJ, DAT_RCJ;

protected:
    int gaugeMaximum() const override { return 380; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

// The display fields of the fiscal-number series (TIP_NCF) and of the
// petty-cash documents (box, account code and name), added once the tables
// are open.
void AddFiscalAndPettyCashFields(TCon_Dat& data);

// The display fields of the registers (fiscal number, supplier, the lines'
// account code and name).
void AddRegisterFields(TCon_Dat& data);

} // namespace tallora::accounting

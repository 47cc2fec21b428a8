#pragma once
// TRHM_Dat: the human-resources program's data module. Its datasets are
// shared by every window of the program: the code tables, the pension funds,
// health insurers and departments, the job applications and the employees
// with their line tables, and the employee names.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::hr {

class TRHM_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TRHM_Dat() override;

    DatasetPtr DAT_TCP, DAT_AFP, DAT_ARS, NMN_TIP, DEP_TIP, DAT_DEP, DAT_PEMP, DAT_SLI, SLI_DTA1,
        SLI_DTA2, SLI_DTA3, DAT_EMP, DAT_EMP2, EMP_DTA1, EMP_DTA2, EMP_DTA3, EMP_DTA4, EMP_DTA5,
        EVT_TIP, DAT_EVT, EMP_TPG;

protected:
    int gaugeMaximum() const override { return 420; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override { closeOpened(); }
};

} // namespace tallora::hr

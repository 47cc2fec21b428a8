#pragma once
// TNom_Dat: the payroll program's data module: the company row for report
// headers, the chart for account lookups, the payroll code tables and
// parameter row, employees for lookups, months, run headers and their journal
// lines, and the loan, advance and overtime registers. Payroll raises no
// change flags.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::payroll {

class TNom_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TNom_Dat() override;

    DatasetPtr DAT_CMP, CNS2_CTC, NMN_TAJ, NMN_TIP, NMN_PNM, DAT_TCP, DAT_NPMT, NPMT_DTA, DAT_EMP,
        DAT_MES, NMN_CTA, DAT_NMN, DAT_PTEM, DAT_ADEM, ADEM_DTA, DAT_NHE, NHE_DTA;

protected:
    int gaugeMaximum() const override { return 510; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override { closeOpened(); }
};

} // namespace tallora::payroll

#pragma once
// TFCT_Dat: the invoicing program's data module. Its datasets are shared by
// every invoicing window: customers with their price levels, the vehicles
// and their reference text, the line codes, the articles, the company data
// and the invoicing parameters, terms, currencies, the fiscal types and
// numbers, invoices with their lines and reprint reasons, and the credit,
// debit and order notes. Invoicing sets no change flags.

#include "common/DataModule.h"
#include "data/Dataset.h"

namespace tallora::invoicing {

class TFCT_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TFCT_Dat() override;

    DatasetPtr CLT_PRC, DAT_CLT, DAT_MCV, DAT_MDL, DAT_VHC, DAT_VHC2, DTA_CLF, ATR_CLS, DAT_ATR,
        DAT_CMP, DAT_FPMT, DAT_CND, DAT_MND, EST_BLN, NCF_TIP, NCF_TIP2, NCF_CTL, FAC_TIP, FAC_DTA,
        DAT_FAC, FAC_RPI, NTC_DTA, DAT_NTC, DAT_NTP, NTP_DTA, DAT_NTD, NTD_DTA;
    // The salesmen the debit and order notes name.
    DatasetPtr DAT_VND;

protected:
    int gaugeMaximum() const override { return 280; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

} // namespace tallora::invoicing

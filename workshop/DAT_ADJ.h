#pragma once
// TADJ_Dat: the data module of the workers' program PEDIDOS: the workshop
// parameters, registrations, workers and positions, the assignment states
// and the code tables the line view shows.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>
#include <vector>

namespace tallora::workshop {

class TADJ_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TADJ_Dat() override;

    DatasetPtr DAT_CMP, DTA_CLF, EST_ORD, ATR_CLS, DAT_ATR, DAT_VHC2, DAT_OPMT, DAT_PSC, DAT_AJR,
        DAT_ORD2;

protected:
    int gaugeMaximum() const override { return 330; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
    bool loginOnMasterKeyPage() const override { return true; }
};

} // namespace tallora::workshop

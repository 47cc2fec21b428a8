#pragma once
// TSeg_Dat: the security program's data module: the users with their group,
// the groups, the warehouses and the users' warehouse rows, and the user log
// while its window is open. It is the one program that registers a change-flag
// row in DAT_SMOD, for as long as it runs.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>

namespace tallora::data {
class Connection;
}

namespace tallora::administration {

// Registers a running program's row in DAT_SMOD (every flag at its default)
// and returns its number, a random 1 to 10000000 not yet registered.
int RegisterFlagRow(tallora::data::Connection& connection);
// Removes that row again.
void UnregisterFlagRow(tallora::data::Connection& connection, int row);

class TSeg_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TSeg_Dat() override;

    using DatasetPtr = std::unique_ptr<tallora::data::Dataset>;
    DatasetPtr USR_USG, DAT_USR, DAT_ALM, ALM_DTA;
    // The user log, opened by its window (SEG_CBTR) and closed with it.
    DatasetPtr USR_BTR;

protected:
    int gaugeMaximum() const override { return 300; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
    void afterStartUp() override;
};

} // namespace tallora::administration

#pragma once
// TInv_Dat: the inventory program's data module. Its datasets are shared by
// every inventory window: the articles with their classifications and
// packagings, the four masters, entries, exits, formulas and the code tables
// the windows pick from.

#include "common/DataModule.h"
#include "data/Dataset.h"
#include "data/LocalSettings.h"

#include <QHash>
#include <QVariant>

#include <memory>
#include <vector>

namespace tallora::inventory {

class TInv_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TInv_Dat() override;

    DatasetPtr DAT_VHC2, DAT_ALM, DAT_FAM, DAT_UND, DAT_EVS, DAT_MND, IMP_TIP, DAT_PVD, FDC_CLF,
        FDC_ORG, DAT_CND, CNS2_CTC, DAT_TPG, ATR_CSA, ATR_CLS, DAT_ATR, ATR_DTA, DAT_AJR, DAT_ORD,
        DAT_FPT, FPT_DTA, DAT_EPT, EPT_DTA, EPT_CTA, DAT_EEPT, EEPT_DTA, DAT_SPT, SPT_DTA, DAT_SPT2,
        SPT_DTA2, DAT_SEPT, SEPT_DTA, DAT_PSC;
    // Declared here, opened by the windows that use them.
    DatasetPtr DAT_CMP, ATR_EVS, SPT_DTA3;

    // The scale-settings file and its settings row (DAT_LPM, first row), by column.
    std::unique_ptr<tallora::data::LocalSettings> SIS_BD_LPM;
    QHash<QString, QVariant> DAT_LPM;
    // Reads the settings row again from the file.
    void readScaleSettings();
    // Writes `row` (column -> value) over the settings row and reads it again.
    void saveScaleSettings(const QHash<QString, QVariant>& row);

protected:
    int gaugeMaximum() const override { return 380; }
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;

private:
    void openScaleSettings(TfrmInc_SIS& splash);
};

} // namespace tallora::inventory

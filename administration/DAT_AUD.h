#pragma once
// TAud_Dat: the audit program's data module: the parameter row of each of the
// two databases of the configuration file, each read through the data source
// named after its database.

#include "common/DataModule.h"
#include "data/Dataset.h"

#include <memory>

namespace tallora::administration {

class TAud_Dat : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TAud_Dat() override;

    std::unique_ptr<tallora::data::Connection> BD1, BD2;
    std::unique_ptr<tallora::data::Dataset> DAT_PMT1, DAT_PMT2;

    // Opens DAT_PMT1 and DAT_PMT2 again on the databases `first` and `second`.
    void openParameterRows(const QString& first, const QString& second);
    // Opens them on the configuration's databases unless they are open.
    void openParameterRowsOnce();

protected:
    void openTables(TfrmInc_SIS& splash) override;
    void closeTables() override;
};

// A connection to `database` through the data source of that name; throws
// DataError when the name is no identifier or the database does not answer.
std::unique_ptr<tallora::data::Connection> ConnectToDatabase(const QString& database);

} // namespace tallora::administration

#pragma once
// Depreciation runs in the stress bench (StressCheck.cpp). Each writer is a
// PATRIMONIO program of its own, driven through its windows as a user would:
// "&Generar" > "&Depreciaciones" (the active assets' lines worked out), the
// date set to one of two days of the same week, "&Recalcular", "&Aceptar"
// (the run's entry and its mirror copies). Every run holds every asset, so
// the writers' saves meet on the same rows.
//
//   PrepareDepreciation(db);                    // with the bench's fixture
//   DepreciationWriter writer(folder);          // in a writer process
//   writer.saveRun();                           // throws DataError when not saved
//   CheckDepreciation(db, report);              // after the writers ended
//
// The checks, in both databases: every run with its lines, its entry (which
// credits the run's total) and its twin; no line below 0; no asset
// depreciated past its value; each run's total the sum of its lines. In the
// database: every stored line what the runs saved one at a time, in the order
// of their keys, would have charged (worked out here from the brackets, apart
// from the program's own computation); in the mirror: every run's lines those
// of its twin.

#include "data/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace tallora::bench {

// The assets and brackets the writers depreciate, with their accounts and
// twins: four assets of a class charged 10 % in its first two years and one
// of a class whose bracket of 150 % was stored before brackets were checked;
// `assets` more than five repeat those five.
void PrepareDepreciation(data::Connection& db, int assets = 5);

class DepreciationWriter {
public:
    // Starts the fixed-assets program on the installation in `folder` and logs in.
    explicit DepreciationWriter(const QString& folder);
    ~DepreciationWriter();
    DepreciationWriter(const DepreciationWriter&) = delete;
    DepreciationWriter& operator=(const DepreciationWriter&) = delete;

    // One run from "&Generar" to "&Aceptar"; a refusal or an error reaching
    // the user throws DataError with its message.
    void saveRun();

private:
    struct Program;
    std::unique_ptr<Program> program_;
};

// Reports each check as `report(what, how many are wrong, detail)`.
using StressReport = std::function<void(const QString&, int, const QString&)>;
void CheckDepreciation(data::Connection& db, const StressReport& report);

} // namespace tallora::bench

#pragma once
// The depreciation a run charges one asset, as "&Recalcular" works it out.
//
// The asset's age is counted in days from its acquisition date to the run's
// date, a month being 30.5 days. The brackets of the asset's class are read
// in the order of their bounds (lower bound, then upper bound, then percent);
// a bracket matches when age > DDE_TDD × 30.5 and age <= HTA_TDD × 30.5, and
// the last one that matches, the one that starts latest, gives the charge:
// PDD_TDD percent of the asset's current value, kept to four decimals.
//
// The current value is the acquisition value less the lines of the other
// stored runs that come before this one: dated earlier, or on the same day
// with a smaller key (every stored run of that day, for a run not yet
// stored). So a run's own lines, stored or being edited, never lower its
// base, nor do lines of runs still being written by someone else, and
// recalculating an older run is not lowered by the runs that followed it:
// the same run gives the same amounts however often it is worked out.
//
//   line.setValue("VAL_ADA", RunDepreciation(db, asset, runDate, runId));

#include "data/Connection.h"
#include "data/Money.h"

#include <QDate>

namespace tallora::assets {

// Days a month counts when an age is compared with a bracket.
inline constexpr double DaysPerMonth = 30.5;

// What run `runId` (0 for a run not stored yet) dated `runDate` charges asset
// `asset`: the matching bracket's charge; 0 when no bracket matches (an age
// of 0 days, a class without a table) and when the run is dated before the
// acquisition (or the asset has no acquisition date, or is gone). So a line
// worked out again after its run's date changed never keeps a stale amount.
tallora::data::Money RunDepreciation(tallora::data::Connection& db, int asset, const QDate& runDate,
                                     int runId);

} // namespace tallora::assets

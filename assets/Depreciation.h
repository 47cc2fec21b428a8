#pragma once
// The depreciation a run charges its assets, as "&Recalcular" works it out.
//
// The asset's age is counted in days from its acquisition date to the run's
// date, a month being 30.5 days. The brackets of the asset's class are read
// in the order of their bounds (lower bound, then upper bound, then percent);
// a bracket matches when age > DDE_TDD × 30.5 and age <= HTA_TDD × 30.5, and
// the last one that matches, the one that starts latest, gives the charge:
// PDD_TDD percent of what is left of the asset, kept to four decimals, and
// never more than what is left nor below 0.
//
// What is left is the acquisition value less the lines of every other stored
// run, whatever its date; the run's own lines, stored or being edited, never
// lower it, nor do lines of runs still being written by someone else. So the
// same run gives the same amounts however often it is worked out, and an
// asset is never depreciated past its value.
//
//   const auto charges = RunDepreciations(db, {asset1, asset2}, runDate, runId);

#include "data/Connection.h"
#include "data/Money.h"

#include <QDate>
#include <QList>
#include <map>

namespace tallora::assets {

// Days a month counts when an age is compared with a bracket.
inline constexpr double DaysPerMonth = 30.5;

// What run `runId` (0 for a run not stored yet) dated `runDate` charges each
// of `assets`, by asset: the matching bracket's charge; 0 when no bracket
// matches (an age of 0 days, a class without a table), when nothing is left,
// and when the run is dated before the acquisition (or the asset has no
// acquisition date, or is gone). So a line worked out again after its run's
// date changed never keeps a stale amount.
std::map<int, tallora::data::Money> RunDepreciations(tallora::data::Connection& db,
                                                     const QList<int>& assets, const QDate& runDate,
                                                     int runId);
// The same for one asset.
tallora::data::Money RunDepreciation(tallora::data::Connection& db, int asset, const QDate& runDate,
                                     int runId);

} // namespace tallora::assets

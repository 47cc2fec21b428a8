#pragma once
// The depreciation a run charges its assets, as "&Recalcular" works it out,
// and what the run's save needs to charge as one run after the other.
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
// lower it, nor do lines of runs still being written by someone else. So a
// run worked out again gives the same amounts while the other runs stay as
// they are, and an asset is never depreciated past its value.
//
//   const auto charges = RunDepreciations(db, {asset1, asset2}, runDate, runId);
//
// Two runs saved at once: each save holds its assets' rows before it reads
// what is left (the lock a document's save takes of the masters its lines
// name, common/NamedMasters.h) and keeps them to its commit, so the second
// save works on what the first left, as if it had been opened after it.

#include "data/Connection.h"
#include "data/DataError.h"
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

// What a run charges an asset, and what is left to depreciate of it: VAL_ACT
// less the lines of every other stored run (below 0 for an asset depreciated
// past its value before the charges were capped).
struct RunCharge {
    tallora::data::Money charge;
    tallora::data::Money left;
};
// Both for each of `assets` that exists (a gone asset is left out), in three
// statements: the assets, what the other runs charged them, the brackets.
std::map<int, RunCharge> RunCharges(tallora::data::Connection& db, const QList<int>& assets,
                                    const QDate& runDate, int runId);

// A run's save refused by a rule of the run: its message is shown as an
// error and nothing is written.
class RunRefused : public tallora::data::DataError {
public:
    using DataError::DataError;
};

} // namespace tallora::assets

#pragma once
// Paint formulas as documents: their copy in the mirror database, the rule
// that scales a saved formula's parts to one total, the code that names one
// formula only, their delete, and a formula's lines taken from a paint exit.

#include "data/Connection.h"
#include "posting/InterDatCom.h"

#include <QString>
#include <optional>

namespace tallora::inventory {

// A formula as it is copied (always, whatever the switches): the header as
// it stands and its lines under the twin with the articles' twins.
extern const DocumentMirror FormulaMirror;

// What the parts of a saved formula add up to.
constexpr double FormulaParts = 31.922;

// Scales the lines under `key` so that their parts add up to FormulaParts,
// each keeping its share. Lines whose parts add up to 0 or less stay as they
// are. Returns the new total (the old one when nothing was scaled).
double RescaleFormulaLines(tallora::data::Connection& db, int key);

// The name of the formula other than `formula` whose code is `code`, or
// nothing when no other formula has it.
std::optional<QString> FormulaCodeOwner(tallora::data::Connection& db, const QString& code,
                                        int formula);

// Deletes formula `formula` with its lines and its twin with the twin's
// lines, in one transaction (the caller's when there is one).
void DeleteFormula(tallora::data::Connection& db, int formula);

// Adds the lines of exit `exit` (article and quantity) as formula lines under `key`.
void CopyExitLinesToFormula(tallora::data::Connection& db, int exit, int key);

} // namespace tallora::inventory

#pragma once
// Exits to a work order (materials and paint) as documents: their mirror
// copy and their delete.

#include "data/Connection.h"
#include "posting/InterDatCom.h"

#include <QString>
#include <optional>

// An exit as it is copied: the header with its entry, order and worker, and
// its lines under the twin with the articles' twins.
extern const DocumentMirror ExitMirror;

// Deletes the exit with everything it wrote: its stock moves in both
// databases, its twin with the twin's lines, its lines and itself, in one
// transaction (the caller's when there is one).
void DeleteExit(tallora::data::Connection& db, int exit);

// The refusal of a return of `returned` out of a line's original quantity
// `original` (CNT2_ATR), or nothing when it may be taken: a return is never
// above what was taken, nor below 0.
std::optional<QString> ReturnRefusal(double original, double returned);

// Brings a saved exit in line with its lines after one of them changed
// outside its form (a return): the total, the twin's lines when the exit has
// a twin, and its stock moves in both databases, in one transaction (the
// caller's when there is one), so the stock sees the change at once.
void SettleExit(tallora::data::Connection& db, int exit);

#pragma once
// Exits to a work order (materials and paint) as documents: their mirror
// copy and their delete.

#include "data/Connection.h"
#include "posting/InterDatCom.h"

// An exit as it is copied: the header with its entry, order and worker, and
// its lines under the twin with the articles' twins.
extern const DocumentMirror ExitMirror;

// Deletes the exit with everything it wrote: its stock moves in both
// databases, its twin with the twin's lines, its lines and itself, in one
// transaction (the caller's when there is one).
void DeleteExit(tallora::data::Connection& db, int exit);

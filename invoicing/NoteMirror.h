#pragma once
// The mirror copy of a customer note (credit or debit) with its journal
// entry: the entry first (the note names it), the note with its lines, then
// the entry's applications (they name both), each row set copied once.

#include "data/Connection.h"
#include "posting/InterDatCom.h"

namespace tallora::invoicing {

// Copies note `id` of `note` (its lines with it) and its entry `entry`; the
// applications are the last line set of `entryWithApplications`, filed under
// the entry's twin. `newEntry`: the entry was posted by this save, so its
// twin has no applications to replace unless `applied` (the save wrote one).
// `state` is the note's. Returns the note's twin (0 none).
int MirrorNoteWithEntry(tallora::data::Connection& db, const DocumentMirror& note, int id,
                        const DocumentMirror& entryWithApplications, int entry, bool newEntry,
                        bool applied, tallora::data::DatasetState state);

} // namespace tallora::invoicing

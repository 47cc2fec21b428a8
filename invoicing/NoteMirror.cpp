#include "invoicing/NoteMirror.h"

#include "posting/JournalMirror.h"

namespace tallora::invoicing {

using tallora::data::DatasetState;

int MirrorNoteWithEntry(tallora::data::Connection& db, const DocumentMirror& note, int id,
                        const DocumentMirror& entryWithApplications, int entry, bool newEntry,
                        bool applied, DatasetState state) {
    MirrorSave(db, JournalEntryMirror, entry, newEntry ? DatasetState::Insert : DatasetState::Edit);
    const int twin = MirrorSave(db, note, id, state);
    if (applied || !newEntry) {
        // The applications alone, under the entry's twin: copied just above
        // in this transaction, it is neither looked for nor searched for
        // applications it cannot have yet.
        const DocumentMirror applications{entryWithApplications.table,
                                          entryWithApplications.keyColumn,
                                          {},
                                          {entryWithApplications.lines.back()}};
        MirrorSaveLines(db, applications, entry);
    }
    return twin;
}

} // namespace tallora::invoicing

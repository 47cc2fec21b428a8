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
        const MirrorLineSet& applications = entryWithApplications.lines.back();
        MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), entryWithApplications.table,
                       applications.table, entry, entryWithApplications.keyColumn,
                       applications.headerKeyColumn, applications.foreignKeys,
                       MirrorMode::LinesUnderTwin, DatasetState::Edit, false);
    }
    return twin;
}

} // namespace tallora::invoicing

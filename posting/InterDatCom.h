#pragma once
// Copying documents into the mirror database and deleting them there.
//
// A document is described once, as a constant, and saved or removed with one
// call (the two database names come from the connection):
//
//   const DocumentMirror InvoiceMirror{
//       "DAT_FAC", "ID_FAC", {{"COD_CLT", "DAT_CLT", "", "ID_CLT"}},
//       {{"FAC_DTA", "COD_FAC", {}, MirrorMode::LinesUnderTwin}}};
//
//   Transaction tx(db);
//   ... post DAT_FAC row `id` and its FAC_DTA lines ...
//   MirrorSave(db, InvoiceMirror, id, state);   // twin, lines, and the header's IDC_DOC
//   tx.commit();
//
//   MirrorRemove(db, InvoiceMirror, id);        // in the delete's transaction
//
// The journal entry's description is JournalEntryMirror (posting/JournalMirror.h).
//
// The routines below MirrorSave/MirrorRemove are the lower-level ones they are
// made of; each call names both databases and one table.
//
// A copied row is a twin: the mirror row's IDC_DOC holds the source row's key,
// and the source row keeps the twin's key in its own IDC_DOC (the caller stores
// what MirrorDocument returns). Foreign keys listed in TCampos entries are
// written as the referenced rows' twin keys. A document save copies its header,
// then its line sets under the header's twin, inside the save's transaction:
//
//   Transaction tx(db);
//   ... post DAT_DRO row `id` and its DRO_CTA lines ...
//   const int twin = MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(),
//                                   "DAT_DRO", "DAT_DRO", id, "ID_DRO", "ID_DRO", {},
//                                   MirrorMode::Header, state, false);
//   ... store `twin` in the entry's IDC_DOC ...
//   MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), "DAT_DRO", "DRO_CTA", id,
//                  "ID_DRO", "COD_DRO", {{"COD_CTC", "DAT_CTC", "", "ID_CTC"}},
//                  MirrorMode::LinesUnderTwin, state, false);
//   tx.commit();
//
// Deleting a document: MirrorDelete with MirrorDeleteMode::LinesOfTwin for each
// line table, then MirrorDeleteMode::Header (the lines are found through the
// header's twin, so the twin must still exist).
//
// Whether a copy or delete happens is decided by the switches EBD_PMT ("send to
// the mirror") and CGM_PMT ("create a twin when none exists") of the first row
// of DAT_PMT in `database`, or forced by the caller. Table and column names are
// checked against the tables' metadata and only the metadata's names reach the
// SQL; database names are checked; every value is bound. Each routine that
// writes more than once runs in a transaction (the caller's when there is one).

#include "data/Connection.h"
#include "data/Dataset.h"

#include <QString>
#include <vector>

// One foreign key of a copied table: the column `Campo1` of the copied row
// refers to `Campo2` of table `Tabla`. Its copy holds the referenced row's
// IDC_DOC, or 0 when that row has no twin, a negative IDC_DOC or does not exist.
// `ATabla` (an alias) is accepted for the callers' declarations and not needed:
// each foreign key is looked up on its own, so a table may be referenced any
// number of times, the copied table itself included.
struct TCampos {
    QString Campo1;
    QString Tabla;
    QString ATabla;
    QString Campo2;
};

// At most this many foreign keys per copy.
constexpr int MaxCampos = 41;

enum class MirrorMode {
    Header = 1,         // the row of T whose K is Id
    LinesSameKey = 2,   // the L rows whose LK is Id, under the same key Id
    LinesUnderTwin = 3, // the L rows whose LK is Id, under the key of the header's twin
};

enum class MirrorDeleteMode {
    Header = 1,      // every twin of the row (mirror rows whose IDC_DOC is Id)
    LinesOfTwin = 2, // the mirror's L rows filed under the header's twin
};

// The column F of the row of `database`.T whose IDC_DOC is Id (callers pass the
// mirror database to turn a key into its twin's). Id 0 gives 0 without reading;
// no such row gives 0 for a positive Id and Id itself for a negative one
// (temporary keys pass through).
int MirrorLookup(tallora::data::Connection& connection, const QString& database,
                 const QString& table, int id, const QString& column);

// Copies into `mirror` the header row or a line set of document Id of
// `database` (T, K: header table and key column; L, LK: line table and its
// header-key column; for MirrorMode::Header L and LK are not used).
//
// It runs when `force` is set, or when EBD_PMT is 1 and either CGM_PMT is 1, the
// header's IDC_DOC is 1 or more, or the header already has a twin. Then:
//  - Header: the existing twin is updated with every column of the row (key and
//    IDC_DOC aside), whatever `state`; with no twin one is inserted. Returns the
//    twin's key.
//  - LinesSameKey: the mirror's L rows under Id are replaced by copies of the
//    source lines under Id. Returns 0.
//  - LinesUnderTwin: the mirror's L rows under the header twin's key W are
//    replaced by copies of the source lines of Id, under W. Returns W; with no
//    header twin nothing is copied and 0 is returned.
// When it does not run nothing changes and the header's current IDC_DOC is
// returned (0 for LinesSameKey), so a caller that stores the result keeps its
// link. `state` is the state the caller posted its row in (Edit or Insert).
// Auto-increment and generated columns are never copied: the mirror gives its
// own values.
int MirrorDocument(tallora::data::Connection& connection, const QString& database,
                   const QString& mirror, const QString& table, const QString& lineTable, int id,
                   const QString& keyColumn, const QString& lineKeyColumn,
                   const std::vector<TCampos>& campos, MirrorMode mode,
                   tallora::data::DatasetState state, bool force);

// Deletes the twins of document Id from `mirror` when `force` is set or
// EBD_PMT of `database` is 1. Id 0 or negative (no saved document) deletes
// nothing.
void MirrorDelete(tallora::data::Connection& connection, const QString& database,
                  const QString& mirror, const QString& table, const QString& lineTable, int id,
                  const QString& keyColumn, const QString& lineKeyColumn, MirrorDeleteMode mode,
                  bool force);

// One line set of a document: the rows of `table` whose `headerKeyColumn`
// holds the header's key. `mode` is LinesUnderTwin (filed in the mirror under
// the header twin's key) or LinesSameKey (under the source header's key).
struct MirrorLineSet {
    QString table;
    QString headerKeyColumn;
    std::vector<TCampos> foreignKeys;
    MirrorMode mode = MirrorMode::LinesUnderTwin;
};

// A document as the mirror copy sees it: the header table with its key column
// (the table has an IDC_DOC column), the header's foreign keys, and its line
// sets in the order they are copied.
struct DocumentMirror {
    QString table;
    QString keyColumn;
    std::vector<TCampos> foreignKeys;
    std::vector<MirrorLineSet> lines;
};

// Copies the header row `id` (a saved document: key 1 or more) of the
// connection's database and then each line set into the connection's mirror
// database, inside one transaction (the caller's when there is one), and
// returns the twin's key.
//
// The switches are read once per call (see MirrorDocument for when a copy
// runs); for a document posted as new inside a transaction they are read by
// the statement that inserts its twin only when it has none, with nothing
// read before. Once such a statement found them on, the rest of the
// transaction takes them as on without reading them (that statement holds
// the parameter row with a shared lock until the transaction ends). The statements are built once
// per connection and description (kept with the connection's table metadata). When it runs: an
// existing twin is updated (never a second twin, whatever `state`), else one is inserted; each line
// set is replaced by copies of the source lines (the delete is left out under a twin inserted by
// this very call: it has no lines yet); and when the header's IDC_DOC differs from the twin's key
// it is set to it (only that column: the change stamp COD_EDM is left alone). When it does not run
// nothing is written and the header's current IDC_DOC is returned: an existing link is never
// dropped.
//
// Throws DataError, writing nothing, when the description names a table or
// column that does not exist, a line set has MirrorMode::Header, the
// connection has no mirror database (or it is the main one), `id` is 0 or
// negative, or the header row does not exist. A failure part way leaves the
// transaction to roll back, the caller's included. `state` (Edit or Insert, as
// the caller posted) chooses the order of the statements, never what is
// written.
int MirrorSave(tallora::data::Connection& connection, const DocumentMirror& document, int id,
               tallora::data::DatasetState state, bool force = false);

// Copies only the line sets of document `id` as MirrorSave does, leaving its
// header's twin as it stands: for lines that name twins copied after the
// header's, in the same transaction (a collection's applications name the
// receipt's twin, and the receipt's twin names the entry's). Runs when
// MirrorSave would (switches found on earlier in the transaction count as
// forced); a LinesUnderTwin set is skipped while the header has no twin.
// Returns the header twin's key, or the header's IDC_DOC when it does not run.
// Throws DataError as MirrorSave does.
int MirrorSaveLines(tallora::data::Connection& connection, const DocumentMirror& document, int id,
                    bool force = false);

// Deletes the twins of document `id` from the connection's mirror database:
// each line set first (LinesUnderTwin sets are found through the header's
// twins, so they go while the twins exist; LinesSameKey sets under `id`), then
// every twin of the header. Runs when `force` is set or EBD_PMT of the
// connection's database is 1 (read once), in one transaction (the caller's
// when there is one). The source rows are the caller's to delete. Id 0 or
// negative deletes nothing. Throws DataError as MirrorSave does for a bad
// description or a connection without a mirror database.
void MirrorRemove(tallora::data::Connection& connection, const DocumentMirror& document, int id,
                  bool force = false);

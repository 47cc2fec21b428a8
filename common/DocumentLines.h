#pragma once
// DocumentLines: the lines of a document while its editor is open. Every
// document with lines (journal entries, registers, invoices, notes, checks,
// payroll runs...) keeps them this way, so that "&Cancelar" leaves a stored
// document, and its twin in the mirror database, exactly as they were.
//
// The contract:
//  1. Open. When the editor opens, open(documentKey) draws a temporary key
//     (NewTemporaryKey: negative, never 0, never another open form's) and
//     records the working set as this program's (WorkingSets.h), so that if
//     the program dies the next one to start removes it. For a stored
//     document (documentKey > 0) its lines are copied under that key; for a
//     new one (documentKey 0) the working set starts empty. The editor's line
//     dataset shows the working set only: filter() and filterParams().
//     Opening is one unit of work (Transaction::retrying), and so is closing.
//  2. Edit. Line changes (add, modify, remove) are written at once, but only
//     to the working set: the stored lines and the twin are not touched.
//     Totals are read from the working set (sumOf()).
//  3. Save. One transaction on the document's connection does, in order:
//     post the header (a new document gets its key), save(key, isNew)
//     (deletes the stored lines of a stored document and re-keys the working
//     set to the key), any posting, and the mirror copy
//     (header, then these lines under its twin).
//     A failure rolls all of it back; the working set is then still under the
//     temporary key, so the user can save again or cancel.
//  4. Close. Unsaved, close() deletes what is left under the temporary key
//     and the working set's record: cancel therefore discards every line
//     change of the session. After a committed save nothing is left to
//     delete (the save took the record with the lines). The destructor
//     closes too.
//
//   DocumentLines lines(db, "DRO_CTA", "COD_DRO");
//   lines.open(entryId);                                   // 0 for a new entry
//   DRO_CTA.setFilter(lines.filter(), lines.filterParams());
//   ...
//   Transaction tx(db);
//   DAT_DRO.post();
//   const int id = DAT_DRO.field("ID_DRO").asInt();
//   lines.save(id, /*isNew*/ entryId == 0);
//   ... MirrorDocument(header), MirrorDocument(lines, LinesUnderTwin) ...
//   tx.commit();
//   ...
//   lines.close();                                         // FormClose
//
// Several line tables of one document share one temporary key: open the
// second with open(documentKey, first.temporaryKey()).
//
// The rule for everything else that reads a line table (sums, reports,
// queries, exports, the data modules' datasets): working sets live in the
// same tables under negative keys, beside the stored lines of the documents
// being edited, so only lines of stored documents may be taken: a positive
// key, StoredOnly(), or a join to the header.

#include "data/Connection.h"
#include "data/Money.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

// The condition that keeps a read to stored documents' lines: "`COD_DRO` > 0"
// for "COD_DRO", "`DRO_CTA`.`COD_DRO` > 0" for "DRO_CTA.COD_DRO". The name is
// one of our own constants; anything that is no identifier throws DataError.
//
//   "SELECT SUM(DR_CTA) FROM DRO_CTA WHERE COD_CTC = ? AND " + StoredOnly("COD_DRO")
//   DRO_CTA.openTable("DRO_CTA", {.filter = StoredOnly("COD_DRO")});
QString StoredOnly(const QString& keyColumn);

class DocumentLines {
public:
    // `table` and `keyColumn` are our own constants (checked against the table's columns).
    DocumentLines(tallora::data::Connection& connection, QString table, QString keyColumn);
    ~DocumentLines();
    DocumentLines(const DocumentLines&) = delete;
    DocumentLines& operator=(const DocumentLines&) = delete;

    // Starts a working set for the document (0: a new document) and returns
    // its temporary key; a given `temporaryKey` is used instead of a new one.
    // An open working set is closed first.
    int open(int documentKey, std::optional<int> temporaryKey = {});
    bool isOpen() const { return temporaryKey_ != 0; }
    int temporaryKey() const { return temporaryKey_; }
    int documentKey() const { return documentKey_; }
    QString table() const { return table_; }
    QString keyColumn() const { return keyColumn_; }

    // The working set as a dataset filter: "<keyColumn> = ?" and its value.
    QString filter() const;
    QVariantList filterParams() const { return {temporaryKey_}; }
    // Number of lines in the working set.
    int count() const;
    // Exact sum of a money column over the working set.
    tallora::data::Money sumOf(const QString& column) const;
    // count() and sumOf() of each of `columns`, in one read.
    struct Totals {
        int count = 0;
        std::vector<tallora::data::Money> sums; // in the order of the columns
    };
    Totals totals(const QStringList& columns) const;

    // Inside the save's transaction: the stored lines of `documentKey` are
    // replaced by the working set, and its record goes. Throws when no
    // transaction is open, so the stored lines are never replaced outside one.
    // `isNew`: the document was inserted by this save, so no line can be
    // stored under its key and no delete is run (one that finds nothing still
    // locks the gap where it looked under REPEATABLE READ, and costs a round
    // trip in any case).
    void save(int documentKey, bool isNew = false);
    // Deletes what is left of the working set and its record, and forgets the
    // temporary key.
    void close();

private:
    void checkOpen(const char* action) const;
    void copyStoredLines(int temporaryKey, int documentKey);

    tallora::data::Connection& connection_;
    QString table_;
    QString keyColumn_;
    QString qualifiedTable_;
    int temporaryKey_ = 0;
    int documentKey_ = 0;
    // Set by save(): nothing is left under the key, nor its record. A
    // rollback of the save's transaction clears it (the server puts both back).
    bool emptied_ = false;
    QObject rollbackGuard_; // this set among the transaction's rollback restores
};

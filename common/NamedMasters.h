#pragma once
// The masters documents name (customers, suppliers, articles, employees,
// banks, bank accounts, fixed assets, petty-cash boxes, job applications),
// each with every table and column of the suite that holds its key. The one
// list serves both sides of a race between a master's delete and the save of
// a document that names it:
//
//  delete  the master's row is locked first inside the delete's transaction
//          and its references are read again there (ReferenceTo), after the
//          question: a document saved meanwhile keeps the master
//          (DocumentDelete's `master`, common/DocumentDelete.h);
//  save    every master row the document's header and lines name is locked
//          inside the save's transaction, and the save is refused when one is
//          gone (LockNamedMasters): no document is stored naming a master
//          deleted meanwhile. EditWindow and DocumentEditor do it for every
//          record and document they save; a save of its own calls it.
//
// Whichever comes second waits for the first and reads what it committed.
// A program that adds a table naming one of these masters adds it here.

#include "data/DataError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

// A table and column that refer to a master's key: any such row keeps the
// master's row from being deleted, with `message` (empty: the master's
// referencedMessage).
struct MasterReference {
    QString table;
    QString column;
    QString message = {};
    // The same table of the mirror database keeps the row too, when one of its
    // rows names a twin of the row (a master whose rows and referring rows are
    // both copied).
    bool inMirrorToo = false;
    // With inMirrorToo: a row there naming the row by its own key keeps it
    // too (payroll's other book names employees either way).
    bool ownKeyInMirror = false;
};

struct NamedMaster {
    QString table; // DAT_CLT
    QString key;   // ID_CLT
    // The delete's refusal when a row names it ("... no se puede eliminar,
    // porque" CR LF "tiene ... relacionadas").
    QString referencedMessage;
    // A save's refusal when the row it names is gone; %1 is the key.
    QString goneMessage;
    std::vector<MasterReference> references;
    // Columns the saves that lock a row then read from it: read with the
    // lock, they are kept for the transaction (Connection::lockedValues).
    QStringList keptColumns = {};
};

const NamedMaster& CustomerMaster();
const NamedMaster& SupplierMaster();
const NamedMaster& ArticleMaster();
const NamedMaster& EmployeeMaster();
const NamedMaster& BankMaster();
const NamedMaster& BankAccountMaster();
const NamedMaster& AssetMaster();
const NamedMaster& BoxMaster();         // petty-cash boxes
const NamedMaster& ApplicationMaster(); // job applications, named by the employees hired
// All of them, in the order a save locks them.
const std::vector<const NamedMaster*>& NamedMasters();

// The refusal of the first of `references` with a row naming row `id` of
// `table`.`key` (its own message, else `referencedMessage`), in this database
// or, for those in the mirror too, under one of the row's twins there; empty
// when no row names it.
QString ReferenceTo(tallora::data::Connection& db, const QString& table, const QString& key,
                    const std::vector<MasterReference>& references,
                    const QString& referencedMessage, int id);
QString ReferenceTo(tallora::data::Connection& db, const NamedMaster& master, int id);

// The kept columns of row `id` of `master`: as its lock read them in the open
// transaction (a save locks the masters it names), else read now. Empty when
// the row does not exist.
class KeptRow {
public:
    KeptRow(tallora::data::Connection& db, const NamedMaster& master, int id);
    bool found() const { return !values_.isEmpty(); }
    // One of the master's kept columns; null when the row was not found.
    QVariant value(const char* column) const;

private:
    const NamedMaster& master_;
    QVariantList values_;
};

// Locks row `id` of `table`.`key` for the rest of the transaction; whether it
// still exists.
bool LockMasterRow(tallora::data::Connection& db, const QString& table, const QString& key, int id);

// A save refused because a master row it names no longer exists.
class MasterGone : public tallora::data::DataError {
public:
    using tallora::data::DataError::DataError;
};

// Inside a save's transaction: every master row that a row of `table` names
// (its columns' values as `valueOf` gives them; 0 or less names none) is
// locked, masters in the order of NamedMasters() and keys ascending. Throws
// MasterGone with the master's goneMessage when one is gone.
void LockNamedMasters(tallora::data::Connection& db, const QString& table,
                      const std::function<QVariant(const QString& column)>& valueOf);
// The same for the row `row` is inserting or editing (a table dataset), with
// its pending values; nothing when it edits none.
void LockNamedMasters(tallora::data::Connection& db, tallora::data::Dataset& row);
// The same for every row of `table` whose `keyColumn` is `key` (a document's
// lines, or their working set).
void LockNamedMastersOfRows(tallora::data::Connection& db, const QString& table,
                            const QString& keyColumn, int key);
// The same for the rows of several tables under one key: each master's rows
// read in one statement and locked in one, in key order.
void LockNamedMastersOfRows(tallora::data::Connection& db, const QStringList& tables,
                            const QString& keyColumn, int key);

#pragma once
// Dataset: what the forms use in place of the original's table and query
// datasets. It opens a table (with a filter and an order) or a parameterised
// query, and holds a current row that the forms read and edit through typed
// fields by name.
//
//   Dataset users(db);
//   users.openTable("DAT_USR", {.filter = "COD_USG = ?", .params = {1}, .orderBy = "USN_USR"});
//   for (users.first(); !users.eof(); users.next())
//       qDebug() << users.field("USN_USR").asString();
//
//   users.append();                         // insert state, column defaults, new-record event
//   users.setValue("USN_USR", "ANA");       // over-long text throws DataError here
//   users.post();                           // INSERT; the autoincrement key is then in ID_USR
//
// Rows are fetched from the server in pages as they are needed and only a
// bounded number of pages is kept, so opening a table of a million rows costs
// one page; filters, locate and lookups run in the server for tables.
//
// Paging by key. A table with a primary key ordered by plain columns (the key
// is added to every order as the last tiebreaker), and a query that names the
// result columns it is ordered by (QueryOptions::orderedBy), are read page
// after page by the key of the order: the next page is the rows after the last
// one read, the page before the rows before the first, each with LIMIT, never
// an OFFSET the server would have to walk. Such a dataset holds a window of
// consecutive rows of its order, which need not begin at the first row: last()
// reads the last page backwards from the end, and locate() asks the server for
// the row and, when it is not among the rows held (a count of the rows before
// it, bounded by the rows held), holds the rows around it instead. Neither
// counts the set. The views number the rows held from 0 (valueAt(),
// knownRowCount(), currentRow(), the row signals); as the window grows at its
// beginning the rows already held move down (rowsPrepended()). position() and
// setPosition() are positions in the whole set, worked out with a count when
// the window does not begin at the first row; holdFromTheStart() makes it so,
// for readers that go through every row from the first.
//
// Posting builds parameterised SQL from the table's metadata: by the primary
// key, or, for tables without one (line tables), by the row's original values
// with LIMIT 1, so of two identical rows exactly one changes. A query dataset
// can be posted when it is given the table its columns come from
// (QueryOptions::updateTable).
//
// Events are plain callbacks; a handler throws to refuse (a before-post handler
// that throws leaves the dataset in edit/insert with nothing written).
//
// Concurrent edits. A table with a change-stamp column COD_EDM (ChangeStamp.h)
// gets a fresh stamp from post() on every insert and update (a value a form set
// is overwritten), and its updates and deletes by key also require the stamp
// the row had when it was read (`AND COD_EDM <=> ?`). A keyed table without a
// stamp requires, on update, the original values of the columns it sets. When
// the row no longer matches, post() and remove() throw a DataError whose
// isConflict() is true: "El registro fue modificado por otro usuario" when the
// row is still there, "El registro fue eliminado por otro usuario" when it is
// not. The dataset keeps the user's work (edit state, typed values). edit() on
// a keyed table reads the current row again from the server first (one round
// trip), so an edit starts from the row as stored now, not from a stale copy.
//
// Failed saves. A dataset that posts or deletes inside a Transaction registers
// with the connection, before its first write there, what it was: state, edit
// buffer with the typed values, the row as read, the modified flags, current
// row and position. If the transaction rolls back the dataset goes back to
// exactly that (its cached rows are dropped and read again as needed, the
// server holding the old rows again), so post() or remove() can be called again
// and writes once: the insert is inserted once, the edit updates the row it
// opened. The same holds for any change made inside the transaction before the
// first write (values set, edit or append started, a move): the snapshot is
// taken before the first of them. A commit keeps what was posted.

#include "Connection.h"
#include "FieldType.h"
#include "Money.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tallora::data {

class Command;
class Dataset;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// "Hay un registro en edicion: ..." (see the moves below).
extern const QString MoveWhileEditingMessage;

// Whether a DATE column holds `date` (1000-01-01 to 9999-12-31). A dataset
// refuses to take any other (setValue throws); a form that works a date out
// (a due date) asks first, to refuse it with words of its own.
bool DateColumnHolds(const QDate& date);

struct TableOptions {
    QString filter = {};      // SQL condition written by code, values as `?` placeholders
    QVariantList params = {}; // values of the filter's placeholders
    QString orderBy = {};     // column list written by code ("FCH_DRO DESC, ID_DRO")
    QString database = {};    // empty: the connection's own database (else, e.g., the mirror)
    // The first page is read when something first needs a row (a move, a
    // value, a count, eof()...), not by openTable: a program opening dozens
    // of tables as it starts reads only those its first screen shows. An
    // error in the filter or order then shows at that first need.
    bool firstPageWhenNeeded = false;
};

struct QueryOptions {
    QVariantList params = {};
    QString updateTable = {}; // table that post/delete write, when the query is editable
    // The result columns the query's rows are ordered by ("ID_FAC", "FCH_DRO
    // DESC, ID_DRO"), unique together, as its own ORDER BY says: the query is
    // then paged and located by them (see "Paging by key" above). Columns the
    // query returns under those names; the query's columns must have distinct
    // names. Empty: the query is paged as written, with LIMIT and OFFSET.
    QString orderedBy = {};
    // As TableOptions::firstPageWhenNeeded; the query's fields come with that
    // page, so asking for a field reads it too. An error in the statement then
    // shows at that first need.
    bool firstPageWhenNeeded = false;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // texts match as prefixes
};

// A read-only view of one row of a dataset: the current one, or any row a grid
// shows. Calculated fields receive it.
class RowRef {
public:
    RowRef(const Dataset& dataset, int row) : dataset_(dataset), row_(row) {}
    QVariant value(const QString& field) const;
    const Dataset& dataset() const { return dataset_; }
    int row() const { return row_; }

private:
    const Dataset& dataset_;
    int row_;
};

// A handle on one field of the current row.
class Field {
public:
    Field(Dataset& dataset, int index) : dataset_(&dataset), index_(index) {}

    QString name() const;
    FieldType type() const;
    int length() const; // characters, for texts
    bool isNull() const { return value().isNull(); }
    QVariant value() const;

    int asInt() const;
    qlonglong asLongLong() const;
    bool asBool() const; // 0/1 flags and Booleans
    double asDouble() const;
    Money asMoney() const; // null reads as zero
    QDate asDate() const;
    QString asString() const; // null reads as ""

    void setValue(const QVariant& value);
    void setValue(const Money& value) { setValue(QVariant::fromValue(value)); }
    void clear() { setValue(QVariant()); }

private:
    Dataset* dataset_;
    int index_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Dataset&)>;
    using Calculation = std::function<QVariant(const RowRef&)>;

    explicit Dataset(Connection& connection, QObject* parent = nullptr);
    ~Dataset() override;

    // --- opening -------------------------------------------------------
    // Opening reads the first page and makes its first row current; a query
    // takes its fields from that page (so one without rows knows them too).
    void openTable(const QString& table, const TableOptions& options = {});
    void openQuery(const QString& sql, const QueryOptions& options = {});
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    // Re-reads from the server keeping the current row (by key, else by position).
    void requery();
    // Reads the current row again from the server, in place, the rows around
    // it as they are held (what a save wrote into it after its post, such as
    // a twin's key): one row read by its key. When the row may stand
    // elsewhere in the order now (its order columns changed since it was
    // read), has left the set, or the dataset has no key, it is requery().
    void refreshRow();
    // The current row, not in edit, as stored now holds `value` in field
    // `name`: a column the program itself wrote by a statement of its own
    // after the post (a mirror copy's twin key), so the row need not be read
    // again for it. Nothing is written or read; a field the dataset does not
    // have is left alone. Given back, as any change, when the transaction
    // rolls back. False, holding nothing, when the row must be read again
    // anyway (refreshRow() would requery: it may stand elsewhere now, or the
    // dataset has no key or no current row).
    bool setStoredValue(const QString& name, const QVariant& value);
    // Changes the filter (and its values) of a table dataset and re-reads.
    void setFilter(const QString& filter, const QVariantList& params = {});
    // As setFilter, but the rows are read at their first need, as for a table
    // opened with firstPageWhenNeeded: for a dataset no one may look at again.
    void setFilterWhenNeeded(const QString& filter, const QVariantList& params = {});
    // Changes the values of the query's placeholders and re-reads.
    void setParams(const QVariantList& params);
    // Rows per page fetched from the server (default 256) and pages kept (default 64).
    void setPaging(int rowsPerPage, int pagesKept);

    Connection& connection() const { return connection_; }
    QString tableName() const { return table_; }
    // The statement of a query dataset (empty for a table).
    QString querySql() const { return isQuery_ ? sql_ : QString(); }
    QString databaseName() const { return database_; }
    DatasetState state() const { return state_; }
    bool isEditing() const {
        return state_ == DatasetState::Edit || state_ == DatasetState::Insert;
    }

    // --- fields --------------------------------------------------------
    int fieldCount() const {
        settleFields();
        return int(fields_.size());
    }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QString fieldName(int index) const;
    FieldType fieldType(int index) const;
    Field field(const QString& name); // throws DataError when absent
    Field field(int index) {
        settleFields();
        return Field(*this, index);
    }
    QVariant value(const QString& name) const; // of the current row
    void setValue(const QString& name, const QVariant& value);
    void setValue(const QString& name, const Money& value) {
        setValue(name, QVariant::fromValue(value));
    }
    // A display field resolved through another dataset: the value of
    // `resultField` in the row of `lookup` whose `lookupKeys` equal this row's `keyFields`.
    void addLookupField(const QString& name, const QStringList& keyFields, Dataset& lookup,
                        const QStringList& lookupKeys, const QString& resultField);
    void addCalculatedField(const QString& name, FieldType type, Calculation calculation);

    // --- rows and navigation -------------------------------------------
    // A move (first, last, next, prior, moveBy, setPosition, locate) and
    // append() while a row is in edit or insert throw DataError with
    // MoveWhileEditingMessage and leave the row as it was: nothing is posted
    // or cancelled on the way; the form that opened the row saves or cancels it.
    bool isEmpty();
    // Exact number of rows (asks the server once per read).
    int recordCount();
    // Rows held so far without counting (grids grow as they scroll).
    int knownRowCount() const;
    bool allRowsKnown() const {
        settle();
        return startReached_ && endReached_;
    }
    // Whether the rows held begin with the set's first row, and end with its last.
    bool knowsFirstRow() const {
        settle();
        return startReached_;
    }
    bool knowsLastRow() const {
        settle();
        return endReached_;
    }
    void fetchMore();    // the next page after the rows held
    void fetchEarlier(); // the page before them (rowsPrepended)
    // Holds the rows from the set's first on (the rows before the window read
    // as they are needed), keeping the current row: valueAt(0) is then the
    // first row of the set. Costs a count when the window began elsewhere.
    void holdFromTheStart();
    int position(); // 0-based in the whole set; -1 when empty
    // Whether the current row is one just posted whose place in the order is
    // still to be worked out (the rows around it read by its key, at the
    // first move, currentRow() or row asked for): a view may leave that until
    // it draws, after the save that posted it.
    bool placePending() const { return positionPending_ && pinned_.has_value(); }
    // The current row among the rows held (valueAt's numbering); -1 when none.
    int currentRow();
    void setCurrentRow(int row);
    bool bof() const {
        settle();
        return bof_;
    }
    bool eof() const {
        settle();
        return eof_;
    }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int rows);
    void setPosition(int row);
    // Moves to the first row (in the dataset's order) whose fields equal the
    // values; returns false and stays when none does.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {}) {
        return locate(QStringList{field}, QVariantList{value}, options);
    }
    // The value of `resultField` in the first row whose fields equal the values,
    // without moving; an invalid QVariant when none.
    QVariant lookup(const QStringList& fields, const QVariantList& values,
                    const QString& resultField);
    // Value of any row held (for grids); the current row shows its pending edits.
    QVariant valueAt(int row, int fieldIndex) const;

    // --- editing -------------------------------------------------------
    void append(); // a new row at the end, with the columns' defaults
    void insert(); // the same; the row is placed by the dataset's order once posted
    void edit();
    void post();
    void cancel();
    void remove(); // delete the current row (ADO's Delete)
    // Whether a field was assigned since edit()/append().
    bool isModified(const QString& name) const;

    // --- events ----------------------------------------------------------
    void onNewRecord(Handler h) { newRecord_.push_back(std::move(h)); }
    void onBeforePost(Handler h) { beforePost_.push_back(std::move(h)); }
    void onAfterPost(Handler h) { afterPost_.push_back(std::move(h)); }
    void onBeforeDelete(Handler h) { beforeDelete_.push_back(std::move(h)); }
    void onAfterDelete(Handler h) { afterDelete_.push_back(std::move(h)); }
    void onAfterScroll(Handler h) { afterScroll_.push_back(std::move(h)); }
    void onBeforeEdit(Handler h) { beforeEdit_.push_back(std::move(h)); }
    void onAfterCancel(Handler h) { afterCancel_.push_back(std::move(h)); }
    void onAfterOpen(Handler h) { afterOpen_.push_back(std::move(h)); }

signals:
    // For views: the rows were re-read or reshaped; rows were added after
    // those held, or `count` before them (the rows held move down by as many);
    // a row's values changed; the current row moved; the state changed.
    void rowsReset();
    void rowsAppended(int first, int last);
    void rowsPrepended(int count);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(tallora::data::DatasetState state);

public:
    // valueAt() row numbers with a meaning of their own: the row being
    // inserted, and (in rowChanged) every row.
    static constexpr int InsertRow = -2;
    static constexpr int AllRows = -3;

private:
    friend class Field;
    friend class RowRef;
    using Row = std::vector<QVariant>;
    struct FieldDef {
        QString name;
        FieldType type = FieldType::Other;
        int length = 0;
        bool stored = true;
        bool generated = false;
        bool autoIncrement = false;
        bool primaryKey = false;
        QVariant defaultValue;
        // Lookup fields.
        bool isLookup = false;
        QStringList keyFields;
        QPointer<Dataset> lookup;
        QStringList lookupKeys;
        QString resultField;
        bool lookupTypePending = false; // type not yet taken from the lookup
        // Calculated fields.
        Calculation calculation;
    };

    std::vector<FieldDef> takeComputedFields();
    void setStampColumn(const TableInfo* postedTable);

    // One column of the dataset's order: its stored field and direction.
    struct OrderColumn {
        int field;
        bool descending;
    };
    // Where a keyed read starts, relative to a row given by its order values.
    enum class Side { Before, After, AtOrAfter, At };
    // Rows held: the slots firstHeld_ .. endHeld_ - 1, numbered in the
    // dataset's order and stable while the window grows either way (slots
    // below 0 are rows before the window's anchor). A page is the slots
    // number * rowsPerPage_ .. + rowsPerPage_ - 1; its rows begin `lead` slots
    // in (a page read backwards up to the first row is not full at its start).
    struct Page {
        int number = 0;
        int lead = 0;
        std::vector<Row> rows;
    };
    // What a page held, kept after its rows are dropped: read again from its
    // first row's order values (paging by key only).
    struct Fence {
        int lead = 0;
        int count = 0;
        std::vector<QVariant> first, last;
    };
    static constexpr int NoRow = std::numeric_limits<int>::min();

    // Reading.
    // `firstPage`: the rows of page 0 when the opening statement read them.
    void openCommon(std::vector<FieldDef> computed,
                    std::optional<std::vector<Row>> firstPage = std::nullopt);
    // Drops every row held: the window is empty, at the set's start.
    void resetRows();
    std::optional<Row> rowAt(int slot) const;
    Row readRow(const Command& cmd) const;
    std::vector<Row> readRows(const QString& sql, const QVariantList& params) const;
    // Reads page `page`; returns the rows it got (the page's rows then begin
    // `lead` slots in, and `toEnd` says the read went on to the set's end).
    struct PageRead {
        int lead = 0;
        int got = 0;
        bool toEnd = false;
        bool toStart = false;
    };
    PageRead loadPage(int page) const;
    void keepPage(int page, int lead, std::vector<Row> rows) const;
    void ensureKnown(int slot);
    // Reads pages before the window until it holds `slot` or the first row.
    void extendBackTo(int slot);
    // Drops what is held and holds the rows around the first row at or after
    // `at` (order values): a page from there on, slot 0, and the page before.
    void anchorAt(const std::vector<QVariant>& at);
    // After anchorAt: the views told, and the row at slot 0 current (or the
    // last row before it, or none).
    void moveIntoAnchor();
    // The rows around `row` read again, `row` current (the one after it when it went).
    void standOn(const Row& row);
    // Whether anything shows the rows or follows the current one.
    bool followed() const;
    // The slot of `row` when it is among the rows held, by a count bounded by
    // the rows held; nothing otherwise.
    std::optional<int> heldSlotOf(const Row& row);
    int originNow() const; // position of slot 0 in the set (a count when not known)
    int held(int slot) const { return slot == NoRow ? -1 : slot - firstHeld_; }
    int pageOf(int slot) const;
    void moveToSlot(int slot);
    Row currentStoredRow() const;
    QString selectList() const;
    QString baseSql() const;    // SELECT ... FROM ... [WHERE filter] (no order, no limit)
    QString source() const;     // the table, or the query as a derived table
    QString pagedQuery() const; // a query dataset's first-page SQL with LIMIT ? OFFSET ?
    QString whereJoin() const;  // " WHERE " or " AND " after baseSql()
    // " WHERE ..." of the rows of the set meeting `condition` (none: every row).
    QString rowsWhere(const QString& condition) const;
    QString orderClause() const;
    QString reversedOrderClause() const;
    QVariantList baseParams() const;
    // The order's plain stored columns; empty when some term is not one.
    std::vector<OrderColumn> plainOrder() const;
    std::vector<QVariant> orderValues(const Row& row) const;
    // Whether two copies of a row stand at the same place in the order.
    bool samePlace(const Row& a, const Row& b) const;
    // The condition "comes `side` the row with these order values", over `order`.
    QString orderCondition(const std::vector<OrderColumn>& order,
                           const std::vector<QVariant>& values, Side side,
                           QVariantList& params) const;
    QString orderComparison(const Row& row, bool after, QVariantList& params) const;
    int serverPositionOf(const Row& row);
    void resolvePosition();
    // The first row, in the dataset's order, whose stored fields equal the
    // values, asked of the server (tables and queries paged by key).
    std::optional<Row> serverFind(const std::vector<int>& fields, const QVariantList& values,
                                  LocateOptions options);
    // The row of the set with the same key (or, without one, the same order values).
    std::optional<Row> findInSet(const Row& row);
    std::optional<int> findRow(const QStringList& fields, const QVariantList& values,
                               LocateOptions options, Row* found);
    QVariant computedValue(int fieldIndex, const Row& row, int rowNumber) const;

    // What a rollback puts back (see "Failed saves" above).
    struct Snapshot {
        DatasetState state = DatasetState::Inactive;
        Row buffer;
        Row original;
        std::vector<bool> modified;
        bool dirty = false;
        int current = NoRow;
        bool bof = true;
        bool eof = true;
        std::optional<Row> pinned;
        bool positionPending = false;
        int firstHeld = 0;
        int endHeld = 0;
        bool startReached = true;
        bool endReached = false;
        std::optional<int> origin;
        std::map<int, Fence> fences;
    };
    // A snapshot when this write would be the dataset's first in the open transaction.
    std::optional<Snapshot> snapshotForRollback() const;
    // Registers it with the connection (just before the SQL that writes).
    void registerRollback(std::optional<Snapshot>& before);
    void restore(const Snapshot& snapshot);
    // Registers the snapshot before the dataset's first change of any kind in
    // the open transaction.
    void noteChange();

    // Writing.
    // Reads the first page and moves to the first row when the opening left
    // it for when it is needed; nothing otherwise.
    void settle() const;
    // Reads a query's first page when its fields are asked for before it.
    void settleFields() const;
    // Takes a lookup field's type from its lookup dataset, once.
    void resolveLookupType(int index) const;
    // A query's first page, the fields it names and types first: fields_
    // holds the stored fields, `rows` the page's rows.
    void readQueryFirstPage(std::vector<Row>& rows);
    // Names the fields (stored ones, then `computed`) and finds the key,
    // auto-increment and stamp fields among them.
    void indexFields(std::vector<FieldDef> computed);
    void checkBrowsable(const char* action) const;
    void checkWritable() const;
    // A value the field's column holds: a text within its length, a date within
    // DATE's range; otherwise a DataError before anything reaches the server.
    void checkStorable(int fieldIndex, const QVariant& value) const;
    void leaveRow();
    void postInsert();
    void postUpdate();
    Row reread(const Row& keys);
    std::optional<Row> readByKey(const Row& keys);
    QString rowCondition(const Row& row, QVariantList& params) const;
    QString columnEquals(int fieldIndex) const; // "col <=> ?" (texts compared as bytes)
    [[noreturn]] void throwConflict(const Row& row);
    void storeCurrent(const Row& row);
    void moveTo(int row);
    void moveToNearest(int row);
    void setState(DatasetState state);
    void fire(const std::vector<Handler>& handlers);
    void invalidateLookups();

    Connection& connection_;
    DatasetState state_ = DatasetState::Inactive;
    QString table_; // the table posted to (and read, for table datasets)
    QString database_;
    QString sql_; // for query datasets
    bool isQuery_ = false;
    TableOptions tableOptions_;
    QVariantList queryParams_;

    std::vector<FieldDef> fields_;
    QHash<QString, int> fieldByName_; // upper-case names
    int storedCount_ = 0;             // fields read from the server come first
    std::vector<int> keyFields_;      // primary key fields (stored indexes)
    int autoIncrementField_ = -1;
    // The change stamp: its stored field (-1 when the dataset does not read
    // it), and whether the posted table has the column at all.
    int stampField_ = -1;
    bool tableHasStamp_ = false;
    QString stampColumn_; // the column's name as the table defines it

    // Row cache: pages of rows, least recently used dropped past pagesKept_.
    int rowsPerPage_ = 256;
    int pagesKept_ = 64;
    mutable std::list<Page> pages_;
    mutable std::map<int, Fence> fences_;
    // The window (see Page above): slots held, whether no row comes before
    // firstHeld_ or from endHeld_ on, and the position of slot 0 in the set
    // when known.
    mutable int firstHeld_ = 0;
    mutable int endHeld_ = 0;
    mutable bool startReached_ = true;
    mutable bool endReached_ = false;
    mutable std::optional<int> origin_ = 0;
    // Paged by key: the order's columns (empty: paged by offset).
    std::vector<OrderColumn> keyset_;
    QString queryOrder_; // QueryOptions::orderedBy
    // Page 0 in pages_ was read by openQuery and is still to be counted in by
    // the first move (which would otherwise read it from the server).
    mutable bool firstPageRead_ = false;
    // Opened with firstPageWhenNeeded and not yet moved to its first row.
    bool firstPagePending_ = false;
    // A query opened so: its fields are not known before its first page.
    bool queryFieldsPending_ = false;

    int current_ = NoRow; // a slot
    bool bof_ = true;
    bool eof_ = true;
    Row buffer_;   // edit/insert buffer
    Row original_; // the row as read, for keyless updates
    std::vector<bool> modified_;
    bool dirty_ = false;
    // A row just inserted that the filter or query does not show: it stays
    // the current row until the next move.
    std::optional<Row> pinned_;
    bool positionPending_ = false; // pinned_ is a new row whose place is not worked out yet
    bool placeChanged_ = false;    // an update changed the current row's order columns

    std::vector<Handler> newRecord_, beforePost_, afterPost_, beforeDelete_, afterDelete_,
        afterScroll_, beforeEdit_, afterCancel_, afterOpen_;
    std::vector<Dataset*> lookupUsers_; // datasets whose lookup fields read this one
    // A requery left for the rows' next need: the row to stand on again.
    std::optional<Row> pendingRow_;
    mutable QHash<QString, QVariant> lookupCache_;
};

} // namespace tallora::data

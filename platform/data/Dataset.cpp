#include "Dataset.h"

#include "ChangeStamp.h"
#include "Command.h"
#include "DataError.h"
#include "LikePattern.h"

#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <set>
#include <utility>

namespace tallora::data {

namespace {

struct OrderTerm {
    QString column;
    bool descending = false;
};

// Order lists are written by code: "COL [ASC|DESC], ...". A term that is not a
// plain column name makes the order unusable for server-side positioning.
std::optional<std::vector<OrderTerm>> parseOrder(const QString& orderBy) {
    static const QRegularExpression term(QStringLiteral("^`?([A-Za-z0-9_]+)`?(?:\\s+(ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<OrderTerm> terms;
    if (orderBy.trimmed().isEmpty())
        return terms;
    for (const QString& part : orderBy.split(QLatin1Char(','))) {
        auto m = term.match(part.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        terms.push_back({m.captured(1),
                         m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return terms;
}

// Floor division: the page of a slot below 0 is below 0 too.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool sameValue(const QVariant& a, const QVariant& b, FieldType type, LocateOptions options = {}) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    switch (type) {
    case FieldType::Text: {
        QString x = a.toString(), y = b.toString();
        Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.partialKey ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
    }
    case FieldType::Money:
        return a.value<Money>() == b.value<Money>();
    case FieldType::Double:
        return a.toDouble() == b.toDouble();
    case FieldType::Date:
        return a.toDate() == b.toDate();
    case FieldType::Boolean:
        return a.toBool() == b.toBool();
    case FieldType::Int32:
    case FieldType::UInt16:
    case FieldType::Flag:
    case FieldType::Int64:
        return a.toLongLong() == b.toLongLong();
    default:
        return a == b;
    }
}

// Types of query columns the table metadata does not describe (MySQL type ids).
// The columns of a table whose value, in the field's representation, is
// stored as written and read back unchanged: no rounding (FLOAT, DECIMAL of
// other than Money's 4 places, times), no padding (CHAR), no conversion
// (anything else). Read once per connection and table, kept with its metadata.
const std::set<QString>& exactColumns(Connection& connection, const QString& database,
                                      const QString& table) {
    return connection.keptWithTableInfo<std::set<QString>>(
        QStringLiteral("Dataset.exactColumns|") + database.toLower() + QLatin1Char('|') +
            table.toLower(),
        [&] {
            std::set<QString> exact;
            Command q(connection,
                      QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE FROM "
                                     "information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND "
                                     "TABLE_NAME = ?"));
            q.bind(database).bind(table).exec();
            while (q.next()) {
                const QString type = q.value(1).toString().toLower();
                const QString full = q.value(2).toString().toLower().remove(QLatin1Char(' '));
                const bool asWritten =
                    type == QLatin1String("int") || type == QLatin1String("mediumint") ||
                    type == QLatin1String("smallint") || type == QLatin1String("tinyint") ||
                    type == QLatin1String("bigint") || type == QLatin1String("double") ||
                    type == QLatin1String("date") || type == QLatin1String("varchar") ||
                    type.endsWith(QLatin1String("text")) ||
                    (type == QLatin1String("decimal") && full.endsWith(QLatin1String(",4)")));
                if (asWritten)
                    exact.insert(q.value(0).toString().toUpper());
            }
            return exact;
        });
}

FieldType typeOfQueryField(const QSqlField& f) {
    switch (f.typeID()) {
    case 0:
    case 246:
        return FieldType::Money; // DECIMAL
    case 4:
    case 5:
        return FieldType::Double; // FLOAT, DOUBLE
    case 10:
    case 14:
        return FieldType::Date; // DATE
    case 7:
    case 12:
        return FieldType::DateTime;
    case 3:
    case 9:
        return f.metaType().id() == QMetaType::UInt ? FieldType::Int64 : FieldType::Int32;
    case 2:
        return f.metaType().id() == QMetaType::UInt ? FieldType::UInt16 : FieldType::Flag;
    case 1:
        return f.length() == 1 ? FieldType::Boolean : FieldType::Flag;
    case 8:
        return FieldType::Int64;
    case 15:
    case 252:
    case 253:
    case 254:
        return FieldType::Text;
    default:
        break;
    }
    switch (f.metaType().id()) {
    case QMetaType::Int:
        return FieldType::Int32;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return FieldType::Int64;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::Text;
    default:
        return FieldType::Other;
    }
}

} // namespace

// ---------------------------------------------------------------- RowRef, Field

QVariant RowRef::value(const QString& field) const {
    int index = dataset_.fieldIndex(field);
    if (index < 0)
        throw DataError(QStringLiteral("El campo %1 no existe").arg(field));
    return dataset_.valueAt(row_, index);
}

QString Field::name() const {
    return dataset_->fieldName(index_);
}
FieldType Field::type() const {
    return dataset_->fieldType(index_);
}
int Field::length() const {
    return dataset_->fields_[size_t(index_)].length;
}
QVariant Field::value() const {
    return dataset_->value(name());
}
int Field::asInt() const {
    return value().toInt();
}
qlonglong Field::asLongLong() const {
    return value().toLongLong();
}
bool Field::asBool() const {
    QVariant v = value();
    return v.userType() == QMetaType::Bool ? v.toBool() : v.toInt() != 0;
}
double Field::asDouble() const {
    QVariant v = value();
    return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}
Money Field::asMoney() const {
    QVariant v = value();
    if (v.isNull())
        return Money();
    return toFieldValue(v, FieldType::Money).value<Money>();
}
QDate Field::asDate() const {
    return value().toDate();
}
QString Field::asString() const {
    QVariant v = value();
    if (v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toSqlText();
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}
void Field::setValue(const QVariant& value) {
    dataset_->setValue(name(), value);
}

// ---------------------------------------------------------------- opening

Dataset::Dataset(Connection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {}

Dataset::~Dataset() = default;

void Dataset::openTable(const QString& table, const TableOptions& options) {
    close();
    const TableInfo& info = connection_.tableInfo(table, options.database);
    table_ = table;
    database_ = info.database;
    tableOptions_ = options;
    isQuery_ = false;
    queryOrder_.clear();
    setStampColumn(&info);
    std::vector<FieldDef> computed = takeComputedFields();
    for (const ColumnInfo& c : info.columns) {
        FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.length = c.length;
        f.generated = c.generated;
        f.autoIncrement = c.autoIncrement;
        f.primaryKey = c.primaryKey;
        f.defaultValue = c.defaultValue;
        fields_.push_back(std::move(f));
    }
    openCommon(std::move(computed));
}

void Dataset::openQuery(const QString& sql, const QueryOptions& options) {
    close();
    isQuery_ = true;
    sql_ = sql;
    queryParams_ = options.params;
    queryOrder_ = options.orderedBy.trimmed();
    if (!queryOrder_.isEmpty() && (!parseOrder(queryOrder_) || parseOrder(queryOrder_)->empty()))
        throw DataError(QStringLiteral("Orden de consulta no válido: %1").arg(queryOrder_));
    table_ = options.updateTable;
    database_ = connection_.databaseName();
    const TableInfo* info = table_.isEmpty() ? nullptr : &connection_.tableInfo(table_);
    setStampColumn(info);
    // The first page names and types the columns too (an empty result as
    // well): opening costs the one statement the first screen needs anyway.
    std::vector<FieldDef> computed = takeComputedFields();
    if (options.firstPageWhenNeeded) {
        queryFieldsPending_ = true;
        openCommon(std::move(computed), std::nullopt);
        return;
    }
    std::vector<Row> firstRows;
    readQueryFirstPage(firstRows);
    openCommon(std::move(computed), std::move(firstRows));
}

void Dataset::readQueryFirstPage(std::vector<Row>& rows) {
    const TableInfo* info = table_.isEmpty() ? nullptr : &connection_.tableInfo(table_);
    Command page(connection_, pagedQuery());
    page.bindAll(queryParams_).bind(rowsPerPage_).bind(qlonglong(0));
    page.exec();
    fields_.clear();
    const QSqlRecord record = page.record();
    for (int i = 0; i < record.count(); ++i) {
        FieldDef f;
        QSqlField qf = record.field(i);
        f.name = qf.name();
        int column = info ? info->indexOf(f.name) : -1;
        if (column >= 0) {
            const ColumnInfo& c = info->columns[size_t(column)];
            f.type = c.type;
            f.length = c.length;
            f.generated = c.generated;
            f.autoIncrement = c.autoIncrement;
            f.primaryKey = c.primaryKey;
            f.defaultValue = c.defaultValue;
        } else {
            f.type = typeOfQueryField(qf);
            f.length = f.type == FieldType::Text ? qf.length() : 0;
            f.generated = info != nullptr; // not a column of the posted table: never written
        }
        fields_.push_back(std::move(f));
    }
    storedCount_ = int(fields_.size()); // what readRow reads
    while (page.next())
        rows.push_back(readRow(page));
}

void Dataset::setStampColumn(const TableInfo* postedTable) {
    const int column = postedTable ? postedTable->indexOf(QLatin1String(ChangeStampColumn)) : -1;
    tableHasStamp_ = column >= 0 && !postedTable->columns[size_t(column)].generated;
    stampColumn_ = tableHasStamp_ ? postedTable->columns[size_t(column)].name : QString();
}

std::vector<Dataset::FieldDef> Dataset::takeComputedFields() {
    std::vector<FieldDef> computed(std::make_move_iterator(fields_.begin() + storedCount_),
                                   std::make_move_iterator(fields_.end()));
    fields_.clear();
    storedCount_ = 0;
    return computed;
}

void Dataset::indexFields(std::vector<FieldDef> computed) {
    storedCount_ = int(fields_.size());
    for (FieldDef& f : computed)
        fields_.push_back(std::move(f));
    fieldByName_.clear();
    keyFields_.clear();
    autoIncrementField_ = -1;
    stampField_ = -1;
    for (int i = int(fields_.size()) - 1; i >= storedCount_; --i)
        fieldByName_.insert(fields_[size_t(i)].name.toUpper(), i);
    for (int i = 0; i < storedCount_; ++i) {
        fieldByName_.insert(fields_[size_t(i)].name.toUpper(), i);
        if (fields_[size_t(i)].primaryKey)
            keyFields_.push_back(i);
        if (fields_[size_t(i)].autoIncrement)
            autoIncrementField_ = i;
        if (tableHasStamp_ && !fields_[size_t(i)].generated &&
            fields_[size_t(i)].name.compare(stampColumn_, Qt::CaseInsensitive) == 0)
            stampField_ = i;
    }
    // Paged by key when the order ends in something unique: a table's key
    // (orderClause() adds it), or the columns a query says it is ordered by.
    keyset_.clear();
    if (isQuery_ ? !queryOrder_.isEmpty() : !keyFields_.empty()) {
        keyset_ = plainOrder();
        if (isQuery_ && keyset_.empty())
            throw DataError(QStringLiteral("El orden de la consulta no son columnas suyas: %1")
                                .arg(queryOrder_));
    }
}

void Dataset::openCommon(std::vector<FieldDef> computed,
                         std::optional<std::vector<Row>> firstPage) {
    indexFields(std::move(computed));
    resetRows();
    if (firstPage) {
        pages_.push_front({0, 0, std::move(*firstPage)});
        firstPageRead_ = true;
    }
    setState(DatasetState::Browse);
    emit rowsReset();
    const bool deferred = isQuery_ ? queryFieldsPending_ : tableOptions_.firstPageWhenNeeded;
    firstPagePending_ = deferred;
    if (deferred) {
        current_ = NoRow;
        bof_ = eof_ = true;
    }
    fire(afterOpen_);
    if (!deferred)
        first();
}

void Dataset::settleFields() const {
    if (queryFieldsPending_)
        settle();
}

void Dataset::settle() const {
    if (!firstPagePending_)
        return;
    // Datasets are never const objects: a const reader of rows moves it to
    // the first row as opening would have.
    auto* self = const_cast<Dataset*>(this);
    self->firstPagePending_ = false;
    if (std::optional<Row> row = std::exchange(self->pendingRow_, std::nullopt)) {
        self->standOn(*row);
        return;
    }
    self->first();
}

void Dataset::close() {
    firstPagePending_ = false;
    queryFieldsPending_ = false;
    if (state_ == DatasetState::Inactive)
        return;
    resetRows();
    current_ = NoRow;
    bof_ = eof_ = true;
    buffer_.clear();
    original_.clear();
    lookupCache_.clear();
    setState(DatasetState::Inactive);
    emit rowsReset();
}

void Dataset::resetRows() {
    positionPending_ = false;
    placeChanged_ = false;
    pages_.clear();
    fences_.clear();
    firstPageRead_ = false;
    firstHeld_ = endHeld_ = 0;
    startReached_ = true;
    endReached_ = false;
    origin_ = 0;
    lookupCache_.clear();
    pinned_.reset();
    pendingRow_.reset();
}

void Dataset::setPaging(int rowsPerPage, int pagesKept) {
    rowsPerPage_ = std::max(1, rowsPerPage);
    pagesKept_ = std::max(2, pagesKept);
    if (isOpen())
        requery();
}

void Dataset::setFilter(const QString& filter, const QVariantList& params) {
    if (isQuery_)
        throw DataError(QStringLiteral("Un conjunto de consulta no admite filtro"));
    firstPagePending_ = false; // read under the new filter below, not under the old one
    checkBrowsable("filtrar");
    tableOptions_.filter = filter;
    tableOptions_.params = params;
    resetRows();
    emit rowsReset();
    first();
}

void Dataset::setFilterWhenNeeded(const QString& filter, const QVariantList& params) {
    if (isQuery_)
        throw DataError(QStringLiteral("Un conjunto de consulta no admite filtro"));
    firstPagePending_ = false;
    checkBrowsable("filtrar");
    leaveRow();
    tableOptions_.filter = filter;
    tableOptions_.params = params;
    resetRows();
    noteChange();
    current_ = NoRow;
    bof_ = eof_ = true;
    emit rowsReset();
    emit currentRowChanged(-1);
    firstPagePending_ = true; // settle() reads the first page under the new filter
}

void Dataset::setParams(const QVariantList& params) {
    if (!isQuery_)
        throw DataError(QStringLiteral("Solo una consulta tiene parámetros"));
    checkBrowsable("cambiar los parámetros");
    queryParams_ = params;
    resetRows();
    emit rowsReset();
    first();
}

void Dataset::requery() {
    if (firstPagePending_) {
        if (pendingRow_)
            return; // still to be read, around the same row
        first();    // nothing was read yet: reading the first page is reading again
        return;
    }
    checkBrowsable("volver a leer");
    if (!keyset_.empty()) {
        std::optional<Row> row;
        if (current_ != NoRow || pinned_)
            row = currentStoredRow();
        resetRows();
        if (row) {
            if (!followed() && !isEditing() && connection_.transactionDepth() == 0) {
                // Nothing shows these rows or follows the current one: they
                // are read at their next need, around the same row. A list
                // under a closed window is not read again after every save.
                current_ = NoRow;
                bof_ = eof_ = true;
                pendingRow_ = std::move(row);
                firstPagePending_ = true;
                return;
            }
            standOn(*row);
            return;
        }
        emit rowsReset();
        if (isEditing()) {
            moveToNearest(0);
            bof_ = true;
            return;
        }
        first();
        return;
    }
    std::optional<Row> keyRow;
    int oldPosition = current_;
    if (current_ != NoRow && !keyFields_.empty())
        keyRow = currentStoredRow();
    resetRows();
    emit rowsReset();
    if (keyRow) {
        QStringList names;
        QVariantList values;
        for (int k : keyFields_) {
            names << fields_[size_t(k)].name;
            values << (*keyRow)[size_t(k)];
        }
        if (auto pos = findRow(names, values, {}, nullptr)) {
            moveTo(*pos);
            return;
        }
    }
    if (oldPosition == NoRow) {
        if (isEditing()) {
            // Reading again is no move: the row being typed stays as it is.
            moveToNearest(0);
            bof_ = true;
            return;
        }
        first();
        return;
    }
    moveToNearest(oldPosition);
}

void Dataset::standOn(const Row& row) {
    // Where the row stands now (another user may have moved it in the order),
    // else where it stood: the row after it takes its place. Ordered by what
    // identifies it, it stands where it stood.
    const bool placeFixed =
        keyFields_.empty() ||
        std::all_of(keyset_.begin(), keyset_.end(), [&](const OrderColumn& c) {
            return std::find(keyFields_.begin(), keyFields_.end(), c.field) != keyFields_.end();
        });
    const std::optional<Row> found = placeFixed ? std::nullopt : findInSet(row);
    anchorAt(orderValues(found ? *found : row));
    moveIntoAnchor();
}

bool Dataset::followed() const {
    // Views, bound controls and lists connect to these; a handler follows moves.
    return !afterScroll_.empty() ||
           isSignalConnected(QMetaMethod::fromSignal(&Dataset::rowsReset)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Dataset::rowsAppended)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Dataset::rowsPrepended)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Dataset::rowChanged)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Dataset::currentRowChanged));
}

void Dataset::refreshRow() {
    settle();
    checkBrowsable("volver a leer");
    if (keyFields_.empty() || placeChanged_ || (current_ == NoRow && !pinned_)) {
        requery();
        return;
    }
    const Row row = currentStoredRow();
    const std::optional<Row> found = findInSet(row);
    if (!found || !samePlace(*found, row)) {
        requery();
        return;
    }
    storeCurrent(*found);
    emit rowChanged(held(current_));
}

bool Dataset::setStoredValue(const QString& name, const QVariant& value) {
    checkBrowsable("tomar un valor guardado");
    if (isEditing())
        throw DataError(QStringLiteral("No se puede tomar un valor guardado durante la edición"));
    if (keyFields_.empty() || placeChanged_ || (current_ == NoRow && !pinned_))
        return false;
    const int index = fieldIndex(name);
    if (index < 0 || index >= storedCount_)
        return true;
    noteChange();
    Row row = currentStoredRow();
    row[size_t(index)] = toFieldValue(value, fields_[size_t(index)].type);
    storeCurrent(row);
    invalidateLookups();
    emit rowChanged(held(current_));
    return true;
}

bool Dataset::samePlace(const Row& a, const Row& b) const {
    const std::vector<OrderColumn> order = keyset_.empty() ? plainOrder() : keyset_;
    if (order.empty())
        return false; // ordered by what the rows do not show: it may stand anywhere
    for (const OrderColumn& c : order)
        if (!sameValue(a[size_t(c.field)], b[size_t(c.field)], fields_[size_t(c.field)].type))
            return false;
    return true;
}

// ---------------------------------------------------------------- SQL pieces

QString Dataset::selectList() const {
    QStringList columns;
    for (int i = 0; i < storedCount_; ++i)
        columns << Connection::quoted(fields_[size_t(i)].name);
    return columns.join(QStringLiteral(", "));
}

QString Dataset::source() const {
    return isQuery_ ? QStringLiteral("(%1) AS tallora_q").arg(sql_)
                    : Connection::qualified(database_, table_);
}

QString Dataset::rowsWhere(const QString& condition) const {
    const QString filter = isQuery_ ? QString() : tableOptions_.filter.trimmed();
    if (filter.isEmpty())
        return condition.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(condition);
    return condition.isEmpty() ? QStringLiteral(" WHERE (%1)").arg(filter)
                               : QStringLiteral(" WHERE (%1) AND (%2)").arg(filter, condition);
}

QString Dataset::baseSql() const {
    if (isQuery_)
        return QStringLiteral("SELECT * FROM (%1) AS tallora_q").arg(sql_);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(selectList(), Connection::qualified(database_, table_));
    if (!tableOptions_.filter.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(tableOptions_.filter);
    return sql;
}

// MariaDB drops the ORDER BY of a derived table, so a query is paged as
// written, unless it names its order: then it is the derived table, ordered
// outside (the server merges the two, and reads the page by its index).
QString Dataset::pagedQuery() const {
    if (!queryOrder_.isEmpty())
        return baseSql() + orderClause() + QStringLiteral(" LIMIT ? OFFSET ?");
    return sql_ + QStringLiteral(" LIMIT ? OFFSET ?");
}

QVariantList Dataset::baseParams() const {
    return isQuery_ ? queryParams_ : tableOptions_.params;
}

QString Dataset::whereJoin() const {
    if (isQuery_ || tableOptions_.filter.trimmed().isEmpty())
        return QStringLiteral(" WHERE ");
    return QStringLiteral(" AND ");
}

QString Dataset::orderClause() const {
    if (isQuery_) { // the query's own ORDER BY stands, or the one it names
        if (queryOrder_.isEmpty())
            return {};
        QStringList parts;
        const auto terms = parseOrder(queryOrder_); // checked by openQuery
        for (const OrderTerm& t : *terms)
            parts << Connection::quoted(t.column) + (t.descending ? QStringLiteral(" DESC") : "");
        return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    QString order = tableOptions_.orderBy.trimmed();
    // The key ends every order so that pages never overlap.
    auto terms = parseOrder(order);
    for (int k : keyFields_) {
        const QString& name = fields_[size_t(k)].name;
        bool present = terms && std::any_of(terms->begin(), terms->end(), [&](const OrderTerm& t) {
                           return t.column.compare(name, Qt::CaseInsensitive) == 0;
                       });
        if (!present)
            order +=
                (order.isEmpty() ? QString() : QStringLiteral(", ")) + Connection::quoted(name);
    }
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
}

// ---------------------------------------------------------------- row cache

int Dataset::pageOf(int slot) const {
    return floorDiv(slot, rowsPerPage_);
}

std::vector<Dataset::Row> Dataset::readRows(const QString& sql, const QVariantList& params) const {
    Command cmd(connection_, sql);
    cmd.bindAll(params).exec();
    std::vector<Row> rows;
    rows.reserve(size_t(rowsPerPage_));
    while (cmd.next())
        rows.push_back(readRow(cmd));
    return rows;
}

void Dataset::keepPage(int page, int lead, std::vector<Row> rows) const {
    if (!keyset_.empty() && !rows.empty())
        fences_[page] = {lead, int(rows.size()), orderValues(rows.front()),
                         orderValues(rows.back())};
    pages_.remove_if([page](const Page& p) { return p.number == page; });
    pages_.push_front({page, lead, std::move(rows)});
    while (int(pages_.size()) > pagesKept_)
        pages_.pop_back();
}

Dataset::PageRead Dataset::loadPage(int page) const {
    if (page == 0 && firstPageRead_) {
        firstPageRead_ = false; // once: a later read of the page asks the server again
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (it->number == 0) {
                pages_.splice(pages_.begin(), pages_, it);
                const int got = int(pages_.front().rows.size());
                if (!keyset_.empty() && got > 0)
                    fences_[0] = {0, got, orderValues(pages_.front().rows.front()),
                                  orderValues(pages_.front().rows.back())};
                return {0, got, got < rowsPerPage_, false};
            }
        }
    }
    PageRead read;
    std::vector<Row> rows;
    // Whether the page read towards the end reached it, or towards the
    // beginning reached the first row, is told by the rows it got.
    bool forward = false, backward = false;
    QVariantList params = baseParams();
    const QString select =
        isQuery_ ? baseSql() : QStringLiteral("SELECT %1 FROM %2").arg(selectList(), source());
    const auto fence = [&](int number) -> const Fence* {
        auto it = fences_.find(number);
        return it == fences_.end() ? nullptr : &it->second;
    };
    if (keyset_.empty()) {
        // Paged by offset: the page's place in the order.
        forward = true;
        rows =
            readRows((isQuery_ ? pagedQuery()
                               : baseSql() + orderClause() + QStringLiteral(" LIMIT ? OFFSET ?")),
                     params << rowsPerPage_ << qlonglong(page) * rowsPerPage_);
    } else if (const Fence* known = fence(page)) {
        // Read before and dropped since: again from its first row on.
        read.lead = known->lead;
        const int count = known->count;
        const QString from = orderCondition(keyset_, known->first, Side::AtOrAfter, params);
        rows = readRows(select + rowsWhere(from) + orderClause() + QStringLiteral(" LIMIT ?"),
                        params << count);
    } else if (const Fence* before = fence(page - 1);
               before && before->lead + before->count == rowsPerPage_) {
        // Reading on: the rows after the last of the page before.
        forward = true;
        const QString after = orderCondition(keyset_, before->last, Side::After, params);
        rows = readRows(select + rowsWhere(after) + orderClause() + QStringLiteral(" LIMIT ?"),
                        params << rowsPerPage_);
    } else if (const Fence* next = fence(page + 1); next && next->lead == 0) {
        // Reading back: the rows before the first of the page after, from it
        // towards the beginning.
        backward = true;
        const QString earlier = orderCondition(keyset_, next->first, Side::Before, params);
        rows = readRows(select + rowsWhere(earlier) + reversedOrderClause() +
                            QStringLiteral(" LIMIT ?"),
                        params << rowsPerPage_);
        std::reverse(rows.begin(), rows.end());
        read.lead = rowsPerPage_ - int(rows.size());
    } else {
        // Nothing read near it: the page's place in the set, from the count of
        // the rows before the window when that is not known yet.
        forward = true;
        const int start = page * rowsPerPage_ + originNow();
        read.lead = std::max(0, -start);
        params << rowsPerPage_ - read.lead;
        if (start > 0)
            params << qlonglong(start);
        rows = readRows(
            select + rowsWhere({}) + orderClause() +
                (start > 0 ? QStringLiteral(" LIMIT ? OFFSET ?") : QStringLiteral(" LIMIT ?")),
            params);
        read.toStart = start <= 0;
    }
    read.got = int(rows.size());
    // A page read short of full went as far as there are rows.
    read.toEnd = forward && read.lead + read.got < rowsPerPage_;
    read.toStart = read.toStart || (backward && read.got < rowsPerPage_);
    keepPage(page, read.lead, std::move(rows));
    return read;
}

Dataset::Row Dataset::readRow(const Command& cmd) const {
    Row row(static_cast<size_t>(storedCount_));
    for (int i = 0; i < storedCount_; ++i)
        row[size_t(i)] = cmd.fieldValue(i, fields_[size_t(i)].type);
    return row;
}

std::optional<Dataset::Row> Dataset::rowAt(int slot) const {
    settle();
    if (slot == NoRow || slot < firstHeld_)
        return std::nullopt;
    const int page = pageOf(slot);
    const auto inPage = [&](const Page& p) -> std::optional<Row> {
        const int offset = slot - page * rowsPerPage_ - p.lead;
        if (offset >= 0 && offset < int(p.rows.size()))
            return p.rows[size_t(offset)];
        return std::nullopt;
    };
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (it->number == page) {
            if (it != pages_.begin())
                pages_.splice(pages_.begin(), pages_, it);
            return inPage(pages_.front());
        }
    }
    // Past the rows held, a window that does not know where it stands reads
    // on only through ensureKnown(), page after page.
    if (slot >= endHeld_ && !keyset_.empty() && !origin_)
        return std::nullopt;
    loadPage(page);
    return inPage(pages_.front());
}

void Dataset::ensureKnown(int slot) {
    settle();
    if (slot == NoRow)
        return;
    if (slot < firstHeld_) {
        extendBackTo(slot);
        return;
    }
    while (!endReached_ && slot >= endHeld_) {
        const int before = endHeld_;
        // Paged by key without knowing where the window stands, the window
        // grows a page at a time; otherwise the page itself is read.
        const int page = !keyset_.empty() && !origin_ ? pageOf(endHeld_) : pageOf(slot);
        const PageRead read = loadPage(page);
        const int end = page * rowsPerPage_ + read.lead + read.got;
        if (read.got > 0) {
            endHeld_ = std::max(endHeld_, end);
            if (read.toEnd)
                endReached_ = true;
        } else if (page * rowsPerPage_ + read.lead <= endHeld_) {
            endHeld_ = std::max(firstHeld_, page * rowsPerPage_ + read.lead);
            endReached_ = true;
        } else {
            recordCount(); // past the end of what is known: ask how many there are
            return;
        }
        if (endHeld_ > before)
            emit rowsAppended(held(before), held(endHeld_ - 1));
        else if (!endReached_)
            break;
    }
}

void Dataset::extendBackTo(int slot) {
    while (!startReached_ && slot < firstHeld_) {
        const int before = firstHeld_;
        const PageRead read = loadPage(pageOf(firstHeld_ - 1));
        const int page = pageOf(firstHeld_ - 1);
        if (read.got > 0)
            firstHeld_ = std::min(firstHeld_, page * rowsPerPage_ + read.lead);
        if (read.got == 0 || read.toStart) {
            startReached_ = true;
            origin_ = -firstHeld_;
        }
        if (firstHeld_ < before)
            emit rowsPrepended(before - firstHeld_);
    }
}

int Dataset::originNow() const {
    if (origin_)
        return *origin_;
    // The rows before the first row held, in the server; the rows held give
    // the rest.
    std::optional<Row> first = rowAt(firstHeld_);
    if (!first)
        return 0;
    QVariantList params = baseParams();
    const QString before = orderCondition(keyset_, orderValues(*first), Side::Before, params);
    origin_ =
        connection_
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(source(), rowsWhere(before)),
                    params)
            .toInt() -
        firstHeld_;
    return *origin_;
}

void Dataset::anchorAt(const std::vector<QVariant>& at) {
    resetRows();
    origin_.reset();
    startReached_ = false;
    const QString select =
        isQuery_ ? baseSql() : QStringLiteral("SELECT %1 FROM %2").arg(selectList(), source());
    QVariantList params = baseParams();
    const QString from = orderCondition(keyset_, at, Side::AtOrAfter, params);
    std::vector<Row> after =
        readRows(select + rowsWhere(from) + orderClause() + QStringLiteral(" LIMIT ?"),
                 params << rowsPerPage_);
    params = baseParams();
    const QString earlier = orderCondition(keyset_, at, Side::Before, params);
    std::vector<Row> before =
        readRows(select + rowsWhere(earlier) + reversedOrderClause() + QStringLiteral(" LIMIT ?"),
                 params << rowsPerPage_);
    std::reverse(before.begin(), before.end());
    endHeld_ = int(after.size());
    endReached_ = endHeld_ < rowsPerPage_;
    firstHeld_ = -int(before.size());
    if (int(before.size()) < rowsPerPage_) {
        startReached_ = true;
        origin_ = int(before.size());
    }
    if (!before.empty()) {
        const int lead = rowsPerPage_ - int(before.size());
        keepPage(-1, lead, std::move(before));
    }
    if (!after.empty())
        keepPage(0, 0, std::move(after));
}

void Dataset::moveIntoAnchor() {
    emit rowsReset();
    if (endHeld_ > 0)
        moveTo(0);
    else if (firstHeld_ < 0)
        moveTo(-1);
    else
        moveToNearest(0);
}

std::optional<int> Dataset::heldSlotOf(const Row& row) {
    if (keyset_.empty() || endHeld_ <= firstHeld_)
        return std::nullopt;
    std::optional<Row> first = rowAt(firstHeld_);
    if (!first)
        return std::nullopt;
    // The rows from the first held up to `row`, counted no further than the
    // rows held: the count's cost is bounded by what is held, whatever the
    // set's size.
    const int bound = std::min(endHeld_ - firstHeld_, pagesKept_ * rowsPerPage_);
    const std::vector<QVariant> from = orderValues(*first);
    const std::vector<QVariant> at = orderValues(row);
    QVariantList params = baseParams();
    QString inWindow = orderCondition(keyset_, from, Side::AtOrAfter, params);
    QString before = orderCondition(keyset_, at, Side::Before, params);
    QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM %1%2 LIMIT ?) AS tallora_n)")
            .arg(source(), rowsWhere(QStringLiteral("(%1) AND (%2)").arg(inWindow, before)));
    params << bound;
    if (!startReached_) {
        // And whether it comes at all after the first row held.
        params += baseParams();
        const QString notBefore = orderCondition(keyset_, from, Side::AtOrAfter, params);
        const QString same = orderCondition(keyset_, at, Side::At, params);
        sql += QStringLiteral(", (SELECT COUNT(*) FROM %1%2)")
                   .arg(source(), rowsWhere(QStringLiteral("(%1) AND (%2)").arg(notBefore, same)));
    }
    Command cmd(connection_, sql);
    cmd.bindAll(params).exec();
    if (!cmd.next())
        return std::nullopt;
    const int count = cmd.value(0).toInt();
    if (count >= bound || (!startReached_ && cmd.value(1).toInt() == 0))
        return std::nullopt;
    return firstHeld_ + count;
}

int Dataset::knownRowCount() const {
    settle();
    return endHeld_ - firstHeld_;
}

void Dataset::fetchMore() {
    settle();
    if (!endReached_ && isOpen())
        ensureKnown(endHeld_);
}

void Dataset::fetchEarlier() {
    settle();
    if (!startReached_ && isOpen())
        extendBackTo(firstHeld_ - 1);
}

void Dataset::holdFromTheStart() {
    settle();
    if (startReached_ || !isOpen())
        return;
    const int before = firstHeld_;
    firstHeld_ = -originNow();
    startReached_ = true;
    if (firstHeld_ < before)
        emit rowsPrepended(before - firstHeld_);
}

bool Dataset::isEmpty() {
    settle();
    if (!isOpen())
        return true;
    ensureKnown(firstHeld_);
    return endHeld_ == firstHeld_;
}

int Dataset::recordCount() {
    settle();
    if (!isOpen())
        return 0;
    if (startReached_ && endReached_)
        return endHeld_ - firstHeld_;
    const QString sql =
        isQuery_ ? QStringLiteral("SELECT COUNT(*) FROM (%1) AS tallora_q").arg(sql_)
                 : QStringLiteral("SELECT COUNT(*) FROM %1").arg(source()) + rowsWhere({});
    const int count = connection_.scalar(sql, baseParams()).toInt();
    if (endReached_) {
        origin_ = count - endHeld_; // the rows before the window are the rest
        return count;
    }
    if (!origin_)
        return count;
    const int before = endHeld_;
    endHeld_ = std::max(firstHeld_, count - *origin_);
    endReached_ = true;
    if (endHeld_ > before)
        emit rowsAppended(held(before), held(endHeld_ - 1));
    return count;
}

Dataset::Row Dataset::currentStoredRow() const {
    if (pinned_)
        return *pinned_;
    if (auto row = rowAt(current_))
        return *row;
    return Row(size_t(storedCount_));
}

// ---------------------------------------------------------------- values

int Dataset::fieldIndex(const QString& name) const {
    settleFields();
    return fieldByName_.value(name.toUpper(), -1);
}

QString Dataset::fieldName(int index) const {
    settleFields();
    return fields_.at(size_t(index)).name;
}

FieldType Dataset::fieldType(int index) const {
    settleFields();
    resolveLookupType(index);
    return fields_.at(size_t(index)).type;
}

void Dataset::resolveLookupType(int index) const {
    auto& f = const_cast<FieldDef&>(fields_.at(size_t(index)));
    if (!f.lookupTypePending)
        return;
    f.lookupTypePending = false;
    const int result = f.lookup ? f.lookup->fieldIndex(f.resultField) : -1;
    f.type = result >= 0 ? f.lookup->fieldType(result) : FieldType::Other;
}

Field Dataset::field(const QString& name) {
    int index = fieldIndex(name);
    if (index < 0)
        throw DataError(QStringLiteral("El campo %1 no existe en %2")
                            .arg(name, table_.isEmpty() ? QStringLiteral("la consulta") : table_));
    return Field(*this, index);
}

QVariant Dataset::computedValue(int fieldIndex, const Row& row, int rowNumber) const {
    const FieldDef& f = fields_[size_t(fieldIndex)];
    if (f.isLookup) {
        if (!f.lookup)
            return {};
        QVariantList keys;
        for (const QString& k : f.keyFields) {
            int i = this->fieldIndex(k);
            keys << (i >= 0 && i < storedCount_ ? row[size_t(i)] : QVariant());
        }
        return f.lookup->lookup(f.lookupKeys, keys, f.resultField);
    }
    if (f.calculation)
        return f.calculation(RowRef(*this, rowNumber));
    return {};
}

QVariant Dataset::valueAt(int row, int fieldIndex) const {
    settle();
    if (fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return {};
    const int slot = row < 0 ? NoRow : firstHeld_ + row;
    const bool editingThis = state_ == DatasetState::Edit && slot == current_ && slot != NoRow;
    const bool insertingThis = state_ == DatasetState::Insert && row == InsertRow;
    if (editingThis || insertingThis) {
        if (fieldIndex < storedCount_)
            return buffer_[size_t(fieldIndex)];
        return computedValue(fieldIndex, buffer_, row);
    }
    std::optional<Row> r = rowAt(slot);
    if (!r)
        return {};
    if (fieldIndex < storedCount_)
        return (*r)[size_t(fieldIndex)];
    return computedValue(fieldIndex, *r, row);
}

QVariant Dataset::value(const QString& name) const {
    settle();
    int index = fieldIndex(name);
    if (index < 0)
        throw DataError(QStringLiteral("El campo %1 no existe en %2")
                            .arg(name, table_.isEmpty() ? QStringLiteral("la consulta") : table_));
    if (state_ == DatasetState::Insert)
        return valueAt(InsertRow, index);
    if (state_ == DatasetState::Edit)
        // The buffer, also for a row just posted and edited before its place
        // in the rows held is known.
        return index < storedCount_ ? buffer_[size_t(index)]
                                    : computedValue(index, buffer_, held(current_));
    if (pinned_)
        return index < storedCount_ ? (*pinned_)[size_t(index)]
                                    : computedValue(index, *pinned_, held(current_));
    if (current_ == NoRow)
        return {};
    return valueAt(held(current_), index);
}

bool DateColumnHolds(const QDate& date) {
    return date >= QDate(1000, 1, 1) && date <= QDate(9999, 12, 31);
}

void Dataset::checkStorable(int fieldIndex, const QVariant& value) const {
    const FieldDef& f = fields_[size_t(fieldIndex)];
    if (f.type == FieldType::Text && f.length > 0 && !value.isNull() &&
        value.toString().size() > f.length)
        throw DataError(QStringLiteral("El texto de %1 tiene %2 caracteres; el máximo es %3")
                            .arg(f.name)
                            .arg(value.toString().size())
                            .arg(f.length),
                        QStringLiteral("22001"));
    if (f.type == FieldType::Date && !value.isNull() && value.toDate().isValid() &&
        !DateColumnHolds(value.toDate())) {
        const QDate date = value.toDate();
        throw DataError(QStringLiteral("La fecha de %1 (%2/%3/%4) esta fuera de las fechas que "
                                       "se pueden guardar")
                            .arg(f.name)
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.year()),
                        QStringLiteral("22007"));
    }
}

void Dataset::setValue(const QString& name, const QVariant& value) {
    int index = fieldIndex(name);
    if (index < 0)
        throw DataError(QStringLiteral("El campo %1 no existe en %2")
                            .arg(name, table_.isEmpty() ? QStringLiteral("la consulta") : table_));
    if (!isEditing())
        throw DataError(QStringLiteral("El conjunto de datos no está en edición (%1)").arg(name));
    if (index >= storedCount_ || fields_[size_t(index)].generated)
        throw DataError(QStringLiteral("El campo %1 no se puede modificar").arg(name));
    QVariant converted = toFieldValue(value, fields_[size_t(index)].type);
    checkStorable(index, converted);
    noteChange();
    buffer_[size_t(index)] = converted;
    modified_[size_t(index)] = true;
    dirty_ = true;
    if (state_ == DatasetState::Edit)
        emit rowChanged(held(current_));
    else
        emit rowChanged(InsertRow);
}

bool Dataset::isModified(const QString& name) const {
    int index = fieldIndex(name);
    return isEditing() && index >= 0 && index < storedCount_ && modified_[size_t(index)];
}

void Dataset::addLookupField(const QString& name, const QStringList& keyFields, Dataset& lookup,
                             const QStringList& lookupKeys, const QString& resultField) {
    if (keyFields.size() != lookupKeys.size() || keyFields.isEmpty())
        throw DataError(QStringLiteral("Campo de búsqueda %1 mal definido").arg(name));
    FieldDef f;
    f.name = name;
    f.stored = false;
    f.isLookup = true;
    f.keyFields = keyFields;
    f.lookup = &lookup;
    f.lookupKeys = lookupKeys;
    f.resultField = resultField;
    // Its type is the lookup's field's, asked for when first needed: a lookup
    // query opened for later is not read for it.
    f.lookupTypePending = true;
    fieldByName_.insert(name.toUpper(), int(fields_.size()));
    fields_.push_back(std::move(f));
    lookup.lookupUsers_.push_back(this);
    connect(this, &QObject::destroyed, &lookup, [lookupPtr = &lookup, self = this] {
        auto& users = lookupPtr->lookupUsers_;
        users.erase(std::remove(users.begin(), users.end(), self), users.end());
    });
}

void Dataset::addCalculatedField(const QString& name, FieldType type, Calculation calculation) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.stored = false;
    f.calculation = std::move(calculation);
    fieldByName_.insert(name.toUpper(), int(fields_.size()));
    fields_.push_back(std::move(f));
}

void Dataset::invalidateLookups() {
    lookupCache_.clear();
    for (Dataset* user : lookupUsers_)
        emit user->rowChanged(AllRows);
}

// ---------------------------------------------------------------- navigation

const QString MoveWhileEditingMessage =
    QStringLiteral("Hay un registro en edicion: acepte o cancele sus cambios antes de moverse a "
                   "otro registro");

void Dataset::checkBrowsable(const char* action) const {
    if (!isOpen())
        throw DataError(
            QStringLiteral("El conjunto de datos está cerrado (%1)").arg(QLatin1String(action)));
    settle();
}

// A move never writes, and never drops what a form is editing: the row being
// edited or inserted reaches the database only through its form's save, so a
// move while it is open is refused (a list sharing the dataset with an open
// editor would otherwise store a half-typed document, or leave the editor
// typing into another row).
void Dataset::leaveRow() {
    if (!isEditing())
        return;
    throw DataError(MoveWhileEditingMessage);
}

void Dataset::moveTo(int slot) {
    noteChange();
    positionPending_ = false;
    pinned_.reset();
    current_ = slot;
    bof_ = eof_ = false;
    emit currentRowChanged(held(current_));
    fire(afterScroll_);
}

// The row, or the last one when the set is shorter; no row at all when it is empty.
void Dataset::moveToNearest(int slot) {
    ensureKnown(slot);
    if (endHeld_ > firstHeld_) {
        moveTo(std::clamp(slot, firstHeld_, endHeld_ - 1));
        return;
    }
    noteChange();
    positionPending_ = false;
    pinned_.reset();
    current_ = NoRow;
    bof_ = eof_ = true;
    emit currentRowChanged(-1);
    fire(afterScroll_);
}

void Dataset::first() {
    firstPagePending_ = false; // what the first page was left for
    pendingRow_.reset();
    if (queryFieldsPending_) {
        queryFieldsPending_ = false;
        // Until now fields_ held only the fields defined before opening.
        std::vector<FieldDef> computed = takeComputedFields();
        std::vector<Row> rows;
        try {
            readQueryFirstPage(rows);
        } catch (...) {
            // Left as opened: the next need tries again.
            fields_ = std::move(computed);
            storedCount_ = 0;
            queryFieldsPending_ = firstPagePending_ = true;
            throw;
        }
        indexFields(std::move(computed));
        resetRows();
        pages_.push_front({0, 0, std::move(rows)});
        firstPageRead_ = true;
    }
    checkBrowsable("ir al primero");
    leaveRow();
    if (!startReached_) {
        // The window holds rows further on: it starts again at the beginning.
        resetRows();
        emit rowsReset();
    }
    moveToNearest(firstHeld_);
    bof_ = true;
}

void Dataset::last() {
    checkBrowsable("ir al último");
    leaveRow();
    if (!keyset_.empty() && !endReached_) {
        // The last page read backwards from the end: nothing is counted.
        resetRows();
        QVariantList params = baseParams();
        const QString select =
            isQuery_ ? baseSql() : QStringLiteral("SELECT %1 FROM %2").arg(selectList(), source());
        std::vector<Row> rows =
            readRows(select + rowsWhere({}) + reversedOrderClause() + QStringLiteral(" LIMIT ?"),
                     params << rowsPerPage_);
        std::reverse(rows.begin(), rows.end());
        const int got = int(rows.size());
        endReached_ = true;
        if (got < rowsPerPage_) {
            endHeld_ = got; // the whole set: slots 0 .. got - 1
            if (got > 0)
                keepPage(0, 0, std::move(rows));
        } else {
            origin_.reset();
            startReached_ = false;
            firstHeld_ = -got;
            endHeld_ = 0;
            keepPage(-1, 0, std::move(rows));
        }
        emit rowsReset();
    }
    if (!keyset_.empty() || endReached_) {
        ensureKnown(endHeld_ - 1);
        if (endHeld_ == firstHeld_) {
            first();
            return;
        }
        moveTo(endHeld_ - 1);
        eof_ = true;
        return;
    }
    int n = recordCount();
    if (n == 0) {
        first();
        return;
    }
    moveTo(n - 1);
    eof_ = true;
}

void Dataset::next() {
    checkBrowsable("avanzar");
    leaveRow();
    resolvePosition();
    if (current_ == NoRow) {
        eof_ = true;
        return;
    }
    ensureKnown(current_ + 1);
    if (current_ + 1 < endHeld_)
        moveTo(current_ + 1);
    else
        eof_ = true;
}

void Dataset::prior() {
    checkBrowsable("retroceder");
    leaveRow();
    resolvePosition();
    if (current_ == NoRow) {
        bof_ = true;
        return;
    }
    if (current_ <= firstHeld_)
        extendBackTo(current_ - 1);
    if (current_ <= firstHeld_) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}

void Dataset::moveBy(int rows) {
    if (rows == 0)
        return;
    checkBrowsable("moverse");
    leaveRow();
    resolvePosition();
    if (current_ == NoRow) {
        first();
        return;
    }
    moveToSlot(current_ + rows);
}

// A slot held, or the nearest one the window can grow to.
void Dataset::moveToSlot(int slot) {
    if (slot < firstHeld_)
        extendBackTo(slot);
    ensureKnown(std::max(slot, firstHeld_));
    if (endHeld_ == firstHeld_) {
        first();
        return;
    }
    moveTo(std::clamp(slot, firstHeld_, endHeld_ - 1));
}

void Dataset::setPosition(int row) {
    checkBrowsable("moverse");
    leaveRow();
    if (!keyset_.empty() && !startReached_ && row < originNow() + firstHeld_)
        holdFromTheStart(); // far before the window: read by the position
    moveToSlot(std::max(row, 0) - (keyset_.empty() ? 0 : originNow()));
}

int Dataset::currentRow() {
    settle();
    resolvePosition();
    return held(current_);
}

void Dataset::setCurrentRow(int row) {
    checkBrowsable("moverse");
    leaveRow();
    moveToSlot(firstHeld_ + std::max(row, 0));
}

std::optional<Dataset::Row> Dataset::serverFind(const std::vector<int>& indexes,
                                                const QVariantList& values, LocateOptions options) {
    QString conditions;
    QVariantList params = baseParams();
    for (size_t k = 0; k < indexes.size(); ++k) {
        const FieldDef& f = fields_[size_t(indexes[k])];
        const QString col = Connection::quoted(f.name);
        const QVariant v = toFieldValue(values[int(k)], f.type);
        conditions += k == 0 ? QString() : QStringLiteral(" AND ");
        if (v.isNull()) {
            conditions += col + QStringLiteral(" IS NULL");
        } else if (f.type == FieldType::Text && options.partialKey) {
            conditions += col + QStringLiteral(" LIKE ? ESCAPE '!'");
            params << StartsWithPattern(v.toString());
            if (!options.caseInsensitive) {
                conditions += QStringLiteral(" AND LEFT(CAST(%1 AS BINARY), LENGTH(CAST(? AS "
                                             "BINARY))) = CAST(? AS BINARY)")
                                  .arg(col);
                params << v << v;
            }
        } else if (f.type == FieldType::Text && !options.caseInsensitive) {
            conditions +=
                QStringLiteral("%1 = ? AND CAST(%1 AS BINARY) = CAST(? AS BINARY)").arg(col);
            params << v << v;
        } else {
            conditions += col + QStringLiteral(" = ?");
            params << toBindValue(v);
        }
    }
    Command cmd(connection_, baseSql() + whereJoin() + QLatin1Char('(') + conditions +
                                 QLatin1Char(')') + orderClause() + QStringLiteral(" LIMIT 1"));
    cmd.bindAll(params).exec();
    if (!cmd.next())
        return std::nullopt;
    return readRow(cmd);
}

std::optional<Dataset::Row> Dataset::findInSet(const Row& row) {
    std::vector<int> identity = keyFields_;
    if (identity.empty())
        for (const OrderColumn& c : keyset_)
            identity.push_back(c.field);
    QVariantList values;
    for (int i : identity)
        values << row[size_t(i)];
    return serverFind(identity, values, {});
}

std::optional<int> Dataset::findRow(const QStringList& names, const QVariantList& values,
                                    LocateOptions options, Row* found) {
    if (names.size() != values.size())
        throw DataError(QStringLiteral("Búsqueda mal definida"));
    std::vector<int> indexes;
    bool serverSide = !isQuery_;
    for (const QString& n : names) {
        int i = fieldIndex(n);
        if (i < 0)
            throw DataError(QStringLiteral("El campo %1 no existe en %2").arg(n, table_));
        if (i >= storedCount_)
            serverSide = false;
        indexes.push_back(i);
    }
    if (serverSide) {
        std::optional<Row> row = serverFind(indexes, values, options);
        if (!row)
            return std::nullopt;
        if (found)
            *found = *row;
        return serverPositionOf(*row);
    }
    // Queries and computed fields: scan the rows in order, from the first.
    holdFromTheStart();
    for (int r = firstHeld_;; ++r) {
        ensureKnown(r);
        if (r >= endHeld_)
            return std::nullopt;
        bool match = true;
        for (size_t k = 0; k < indexes.size() && match; ++k) {
            resolveLookupType(indexes[k]);
            const FieldDef& f = fields_[size_t(indexes[k])];
            match = sameValue(valueAt(held(r), indexes[k]), toFieldValue(values[int(k)], f.type),
                              f.type, options);
        }
        if (match) {
            if (found)
                *found = *rowAt(r);
            return r;
        }
    }
}

std::vector<Dataset::OrderColumn> Dataset::plainOrder() const {
    auto terms = parseOrder(orderClause().mid(10));
    std::vector<OrderColumn> order;
    if (!terms)
        return order;
    for (const OrderTerm& t : *terms) {
        const int i = fieldByName_.value(t.column.toUpper(), -1);
        if (i < 0 || i >= storedCount_)
            return {};
        order.push_back({i, t.descending});
    }
    return order;
}

std::vector<QVariant> Dataset::orderValues(const Row& row) const {
    std::vector<QVariant> values;
    for (const OrderColumn& c : keyset_)
        values.push_back(row[size_t(c.field)]);
    return values;
}

// The condition "comes `side` the row with these values" in the order given,
// for the server. NULLs sort first, as in MariaDB.
QString Dataset::orderCondition(const std::vector<OrderColumn>& order,
                                const std::vector<QVariant>& values, Side side,
                                QVariantList& params) const {
    if (side == Side::At) {
        QStringList parts;
        for (size_t k = 0; k < order.size(); ++k) {
            parts << Connection::quoted(fields_[size_t(order[k].field)].name) +
                         QStringLiteral(" <=> ?");
            params << toBindValue(values[k]);
        }
        return parts.join(QStringLiteral(" AND "));
    }
    const bool after = side != Side::Before;
    QString condition;
    QVariantList conditionParams;
    QString equalPrefix;
    QVariantList equalParams;
    for (size_t k = 0; k < order.size(); ++k) {
        const QVariant& v = values[k];
        const QString col = Connection::quoted(fields_[size_t(order[k].field)].name);
        // "Smaller than v" in the column's own sense, NULL being the smallest.
        const bool wantSmaller = after == order[k].descending;
        QString step;
        QVariantList stepParams;
        if (v.isNull())
            step = wantSmaller ? QStringLiteral("FALSE") : col + QStringLiteral(" IS NOT NULL");
        else if (wantSmaller)
            step = QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(col), stepParams << toBindValue(v);
        else
            step = col + QStringLiteral(" > ?"), stepParams << toBindValue(v);
        condition += (condition.isEmpty() ? QString() : QStringLiteral(" OR ")) + QLatin1Char('(') +
                     equalPrefix + step + QLatin1Char(')');
        conditionParams += equalParams;
        conditionParams += stepParams;
        equalPrefix += col + QStringLiteral(" <=> ? AND ");
        equalParams << toBindValue(v);
    }
    if (side == Side::AtOrAfter) {
        // The row itself too: all its values equal.
        condition += QStringLiteral(" OR (") + equalPrefix.chopped(5) + QLatin1Char(')');
        conditionParams += equalParams;
    }
    params += conditionParams;
    return condition;
}

// The condition "comes strictly before (or after) `row` in the dataset's
// order", for plain-column orders of table datasets; empty when the order
// cannot be compared in the server.
QString Dataset::orderComparison(const Row& row, bool after, QVariantList& params) const {
    if (isQuery_)
        return {};
    const std::vector<OrderColumn> order = plainOrder();
    if (order.empty())
        return {};
    std::vector<QVariant> values;
    for (const OrderColumn& c : order)
        values.push_back(row[size_t(c.field)]);
    return orderCondition(order, values, after ? Side::After : Side::Before, params);
}

// The dataset's order turned around (NULLs then come last, as MariaDB sorts
// them in descending order); empty when it is not paged by key.
QString Dataset::reversedOrderClause() const {
    if (keyset_.empty())
        return {};
    QStringList parts;
    for (const OrderColumn& c : keyset_)
        parts << Connection::quoted(fields_[size_t(c.field)].name) +
                     (c.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The position of a row of a table dataset in its order (tables not paged by
// key): the rows before it are counted in the server, then the page is
// searched for the row itself.
int Dataset::serverPositionOf(const Row& row) {
    int before = 0;
    QVariantList params = baseParams();
    QString condition = orderComparison(row, false, params);
    if (!condition.isEmpty()) {
        QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(Connection::qualified(database_, table_));
        sql += tableOptions_.filter.trimmed().isEmpty()
                   ? QStringLiteral(" WHERE (%1)").arg(condition)
                   : QStringLiteral(" WHERE (%1) AND (%2)").arg(tableOptions_.filter, condition);
        before = connection_.scalar(sql, params).toInt();
    }
    // Ties (tables without a key): find the very row from there on.
    for (int r = before;; ++r) {
        ensureKnown(r);
        if (r >= endHeld_)
            return before;
        std::optional<Row> candidate = rowAt(r);
        if (!candidate)
            return before;
        bool same = true;
        for (int i = 0; i < storedCount_ && same; ++i)
            same = sameValue((*candidate)[size_t(i)], row[size_t(i)], fields_[size_t(i)].type);
        if (same)
            return r;
        if (r - before > 4 * rowsPerPage_)
            return before;
    }
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    checkBrowsable("localizar");
    leaveRow();
    if (fields.size() != values.size())
        throw DataError(QStringLiteral("Búsqueda mal definida"));
    if (!keyset_.empty()) {
        std::vector<int> indexes;
        for (const QString& n : fields) {
            const int i = fieldIndex(n);
            if (i < 0)
                throw DataError(QStringLiteral("El campo %1 no existe en %2").arg(n, table_));
            indexes.push_back(i);
        }
        if (std::all_of(indexes.begin(), indexes.end(), [&](int i) { return i < storedCount_; })) {
            // The server finds the row; the rows held are kept when it is
            // among them, else the window moves to it. Nothing is read from
            // the top, nothing counted past the rows held.
            std::optional<Row> row = serverFind(indexes, values, options);
            if (!row)
                return false;
            if (std::optional<int> slot = heldSlotOf(*row)) {
                moveTo(*slot);
                return true;
            }
            anchorAt(orderValues(*row));
            moveIntoAnchor();
            return true;
        }
    }
    auto pos = findRow(fields, values, options, nullptr);
    if (!pos)
        return false;
    // The server has rows this dataset has not seen yet (added by others since
    // it counted): count again rather than stand past the end.
    if (endReached_ && *pos >= endHeld_)
        endReached_ = false;
    ensureKnown(*pos);
    moveTo(*pos);
    return true;
}

QVariant Dataset::lookup(const QStringList& fields, const QVariantList& values,
                         const QString& resultField) {
    if (!isOpen())
        return {};
    // Rows a requery left for later are not needed to ask the server; a
    // lookup among the rows held reads them on its way.
    if (!pendingRow_)
        settle();
    QString key = fields.join(QLatin1Char('|')) + QLatin1Char('#') + resultField;
    for (const QVariant& v : values)
        key += QLatin1Char('|') + v.toString();
    auto cached = lookupCache_.constFind(key);
    if (cached != lookupCache_.constEnd())
        return *cached;
    int resultIndex = fieldIndex(resultField);
    if (resultIndex < 0)
        throw DataError(QStringLiteral("El campo %1 no existe en %2").arg(resultField, table_));
    QVariant result;
    bool anyNull =
        std::any_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
    if (!anyNull) {
        Row row;
        if (!isQuery_ && resultIndex < storedCount_) {
            // Straight to the server, without counting positions.
            QString conditions;
            QVariantList params = baseParams();
            for (int k = 0; k < fields.size(); ++k) {
                int i = fieldIndex(fields[k]);
                if (i < 0 || i >= storedCount_)
                    throw DataError(
                        QStringLiteral("El campo %1 no existe en %2").arg(fields[k], table_));
                conditions += (k ? QStringLiteral(" AND ") : QString()) +
                              Connection::quoted(fields_[size_t(i)].name) + QStringLiteral(" = ?");
                params << toBindValue(toFieldValue(values[k], fields_[size_t(i)].type));
            }
            Command cmd(connection_,
                        QStringLiteral("SELECT %1 FROM %2%3(%4)%5 LIMIT 1")
                            .arg(Connection::quoted(fields_[size_t(resultIndex)].name),
                                 Connection::qualified(database_, table_),
                                 tableOptions_.filter.trimmed().isEmpty()
                                     ? QStringLiteral(" WHERE ")
                                     : QStringLiteral(" WHERE (%1) AND ").arg(tableOptions_.filter),
                                 conditions, orderClause()));
            cmd.bindAll(params).exec();
            if (cmd.next())
                result = toFieldValue(cmd.value(0), fields_[size_t(resultIndex)].type);
        } else if (std::vector<int> indexes;
                   !keyset_.empty() && resultIndex < storedCount_ &&
                   std::all_of(fields.begin(), fields.end(), [&](const QString& n) {
                       indexes.push_back(fieldIndex(n));
                       return indexes.back() >= 0 && indexes.back() < storedCount_;
                   })) {
            // A query paged by key: the server finds the row, nothing is scanned.
            if (std::optional<Row> found = serverFind(indexes, values, {}))
                result = (*found)[size_t(resultIndex)];
        } else if (auto pos = findRow(fields, values, {}, &row)) {
            result = valueAt(held(*pos), resultIndex);
        }
    }
    lookupCache_.insert(key, result);
    return result;
}

// ---------------------------------------------------------------- editing

void Dataset::checkWritable() const {
    checkBrowsable("modificar");
    if (table_.isEmpty())
        throw DataError(QStringLiteral("Esta consulta es de solo lectura"));
}

void Dataset::setState(DatasetState state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state_);
}

void Dataset::fire(const std::vector<Handler>& handlers) {
    for (const Handler& h : handlers)
        h(*this);
}

void Dataset::edit() {
    checkWritable();
    if (isEditing())
        return;
    // A row just posted is current without a page read: editing it reads only
    // that row, not the first page of the set to see whether it is empty.
    if (!pinned_ && isEmpty()) {
        append();
        return;
    }
    Row row = currentStoredRow();
    if (!isQuery_ && !keyFields_.empty()) {
        // Start from the row as stored now, not from the copy read when the
        // page was loaded (another user may have changed it since).
        std::optional<Row> stored = readByKey(row);
        if (!stored)
            throw DataError::conflict(QStringLiteral("El registro fue eliminado por otro usuario"));
        row = std::move(*stored);
        storeCurrent(row);
        emit rowChanged(held(current_));
    }
    fire(beforeEdit_);
    noteChange();
    original_ = std::move(row);
    buffer_ = original_;
    modified_.assign(size_t(storedCount_), false);
    dirty_ = false;
    setState(DatasetState::Edit);
}

void Dataset::append() {
    checkWritable();
    leaveRow();
    noteChange();
    buffer_.assign(size_t(storedCount_), QVariant());
    for (int i = 0; i < storedCount_; ++i)
        buffer_[size_t(i)] =
            fields_[size_t(i)].autoIncrement ? QVariant() : fields_[size_t(i)].defaultValue;
    original_.clear();
    modified_.assign(size_t(storedCount_), false);
    setState(DatasetState::Insert);
    fire(newRecord_);
    // What the new-record handlers set does not count as a change by the user.
    dirty_ = false;
    modified_.assign(size_t(storedCount_), false);
    emit rowChanged(InsertRow);
}

void Dataset::insert() {
    append();
}

void Dataset::post() {
    if (!isEditing())
        return;
    std::optional<Snapshot> before = snapshotForRollback();
    fire(beforePost_);
    for (int i = 0; i < storedCount_; ++i)
        checkStorable(i, buffer_[size_t(i)]);
    registerRollback(before);
    if (state_ == DatasetState::Insert)
        postInsert();
    else
        postUpdate();
    dirty_ = false;
    setState(DatasetState::Browse);
    invalidateLookups();
    fire(afterPost_);
}

void Dataset::postInsert() {
    QStringList columns, marks;
    QVariantList params;
    // The stamp goes into the buffer only once the row is written: a refused
    // insert leaves the buffer as the user left it.
    const int stamp =
        tableHasStamp_ ? NewChangeStamp(stampField_ >= 0 ? buffer_[size_t(stampField_)].toInt() : 0)
                       : 0;
    for (int i = 0; i < storedCount_; ++i) {
        const FieldDef& f = fields_[size_t(i)];
        if (f.generated || (f.autoIncrement && buffer_[size_t(i)].isNull()))
            continue;
        columns << Connection::quoted(f.name);
        marks << QStringLiteral("?");
        params << (i == stampField_ ? QVariant(stamp) : toBindValue(buffer_[size_t(i)]));
    }
    if (tableHasStamp_ && stampField_ < 0) {
        columns << Connection::quoted(stampColumn_);
        marks << QStringLiteral("?");
        params << stamp;
    }
    // A row stored as it was written is not read back: it would read as the
    // buffer. One the server changes on the way (a generated column, a
    // rounding) comes back from the insert itself, not from a read after it.
    bool asWritten = !isQuery_;
    if (asWritten) {
        const std::set<QString>& exact = exactColumns(connection_, database_, table_);
        for (int i = 0; i < storedCount_ && asWritten; ++i) {
            const FieldDef& f = fields_[size_t(i)];
            const QVariant& value = buffer_[size_t(i)];
            asWritten =
                !f.generated && exact.count(f.name.toUpper()) != 0 &&
                !(f.type == FieldType::Date && !value.isNull() && !value.toDate().isValid());
        }
    }
    const bool returning = !isQuery_ && !asWritten && !keyFields_.empty();
    Command cmd(connection_,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                    .arg(Connection::qualified(database_, table_),
                         columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                         returning ? QStringLiteral(" RETURNING ") + selectList() : QString()));
    cmd.bindAll(params).exec();
    std::optional<Row> stored;
    if (returning) {
        if (!cmd.next())
            throw DataError(QStringLiteral("El registro de %1 ya no existe").arg(table_));
        stored = readRow(cmd);
    }
    if (stampField_ >= 0)
        buffer_[size_t(stampField_)] = toFieldValue(stamp, fields_[size_t(stampField_)].type);
    if (autoIncrementField_ >= 0 && buffer_[size_t(autoIncrementField_)].isNull())
        buffer_[size_t(autoIncrementField_)] =
            stored ? (*stored)[size_t(autoIncrementField_)]
                   : toFieldValue(cmd.lastInsertId(), fields_[size_t(autoIncrementField_)].type);
    // An editable query's row is read again through the query (its joined
    // columns), by the key just written.
    Row posted = stored                            ? std::move(*stored)
                 : keyFields_.empty() || asWritten ? buffer_
                                                   : reread(buffer_);

    // Where the new row stands in the dataset's order is worked out when it is
    // first needed (a grid, a move): a batch of inserts does not pay for it.
    resetRows();
    pinned_ = posted;
    positionPending_ = true;
    bof_ = eof_ = false;
    emit rowsReset();
    emit currentRowChanged(held(current_));
}

int Dataset::position() {
    settle();
    resolvePosition();
    if (current_ == NoRow)
        return -1;
    return (keyset_.empty() ? 0 : originNow()) + current_;
}

void Dataset::resolvePosition() {
    if (!positionPending_ || !pinned_)
        return;
    positionPending_ = false;
    const Row posted = *pinned_;
    if (!keyset_.empty()) {
        // The rows around where the order puts it; when the set shows it, it
        // is current among them.
        const std::optional<Row> found = findInSet(posted);
        anchorAt(orderValues(found ? *found : posted));
        emit rowsReset();
        if (found && endHeld_ > 0) {
            current_ = 0;
            pinned_.reset();
        } else {
            // Outside the filter or the query: it stays the current row until the next move.
            current_ = endHeld_ > 0 ? 0 : firstHeld_ < 0 ? -1 : NoRow;
        }
        emit currentRowChanged(held(current_));
        return;
    }
    std::optional<int> pos;
    if (!isQuery_) {
        ensureKnown(0);
        if (endHeld_ > 0) {
            pos = serverPositionOf(posted);
            ensureKnown(*pos);
            auto there = rowAt(*pos);
            bool same = there.has_value();
            for (int i = 0; i < storedCount_ && same; ++i)
                same = sameValue((*there)[size_t(i)], posted[size_t(i)], fields_[size_t(i)].type);
            if (!same)
                pos.reset();
        }
    } else if (!keyFields_.empty()) {
        QStringList names;
        QVariantList values;
        for (int k : keyFields_)
            names << fields_[size_t(k)].name, values << posted[size_t(k)];
        pos = findRow(names, values, {}, nullptr);
    }
    if (pos) {
        ensureKnown(*pos);
        current_ = *pos;
        pinned_.reset(); // the row is in the set: read it from there
    } else {
        // Outside the filter or the query: it stays the current row until the next move.
        ensureKnown(current_ == NoRow ? 0 : std::max(current_, 0));
        current_ =
            endHeld_ > 0 ? std::clamp(current_ == NoRow ? 0 : current_, 0, endHeld_ - 1) : NoRow;
    }
    emit currentRowChanged(held(current_));
}

Dataset::Row Dataset::reread(const Row& keys) {
    if (std::optional<Row> row = readByKey(keys))
        return std::move(*row);
    if (isQuery_)
        return keys; // the query does not show it: keep what was posted
    throw DataError(QStringLiteral("El registro de %1 ya no existe").arg(table_));
}

// The row of that key as the server has it now; nothing when there is none.
std::optional<Dataset::Row> Dataset::readByKey(const Row& keys) {
    QString where;
    QVariantList params;
    for (int k : keyFields_) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) +
                 Connection::quoted(fields_[size_t(k)].name) + QStringLiteral(" = ?");
        params << toBindValue(keys[size_t(k)]);
    }
    QString from = isQuery_ ? QStringLiteral("(%1) AS tallora_q").arg(sql_)
                            : Connection::qualified(database_, table_);
    QVariantList allParams = isQuery_ ? queryParams_ + params : params;
    Command cmd(connection_,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selectList(), from, where));
    cmd.bindAll(allParams).exec();
    if (!cmd.next())
        return std::nullopt;
    return readRow(cmd);
}

QString Dataset::rowCondition(const Row& row, QVariantList& params) const {
    QStringList parts;
    if (!keyFields_.empty()) {
        for (int k : keyFields_) {
            parts << Connection::quoted(fields_[size_t(k)].name) + QStringLiteral(" = ?");
            params << toBindValue(row[size_t(k)]);
        }
        return parts.join(QStringLiteral(" AND "));
    }
    // No key: the row as it was read, every column compared exactly.
    for (int i = 0; i < storedCount_; ++i) {
        if (fields_[size_t(i)].generated)
            continue;
        parts << columnEquals(i);
        params << toBindValue(row[size_t(i)]);
    }
    return parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
}

QString Dataset::columnEquals(int fieldIndex) const {
    const FieldDef& f = fields_[size_t(fieldIndex)];
    const QString col = Connection::quoted(f.name);
    if (f.type == FieldType::Text) // "a" = "A" in the tables' collation; a change all the same
        return QStringLiteral("CAST(%1 AS BINARY) <=> CAST(? AS BINARY)").arg(col);
    if (f.type == FieldType::Money) // bound as text: compared as decimals, not as doubles
        return QStringLiteral("%1 <=> CAST(? AS DECIMAL(65,4))").arg(col);
    return col + QStringLiteral(" <=> ?");
}

// A keyed update or delete matched no row: tell a changed row from a deleted
// one (a round trip only on this path).
void Dataset::throwConflict(const Row& row) {
    if (keyFields_.empty())
        throw DataError::conflict(
            QStringLiteral("El registro fue modificado o eliminado por otro usuario"));
    QStringList parts;
    QVariantList params;
    for (int k : keyFields_) {
        parts << Connection::quoted(fields_[size_t(k)].name) + QStringLiteral(" = ?");
        params << toBindValue(row[size_t(k)]);
    }
    const bool exists = connection_
                            .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                                        .arg(Connection::qualified(database_, table_),
                                             parts.join(QStringLiteral(" AND "))),
                                    params)
                            .isValid();
    throw DataError::conflict(exists
                                  ? QStringLiteral("El registro fue modificado por otro usuario")
                                  : QStringLiteral("El registro fue eliminado por otro usuario"));
}

void Dataset::postUpdate() {
    QStringList sets;
    QVariantList params;
    std::vector<int> setFields;
    for (int i = 0; i < storedCount_; ++i) {
        if (!modified_[size_t(i)] || fields_[size_t(i)].generated || i == stampField_)
            continue;
        sets << Connection::quoted(fields_[size_t(i)].name) + QStringLiteral(" = ?");
        params << toBindValue(buffer_[size_t(i)]);
        setFields.push_back(i);
    }
    // The stamp is always set, so even an update that changes nothing else
    // tells the other users' copies that they are stale.
    const int stamp =
        tableHasStamp_
            ? NewChangeStamp(stampField_ >= 0 ? original_[size_t(stampField_)].toInt() : 0)
            : 0;
    if (tableHasStamp_) {
        sets << Connection::quoted(stampColumn_) + QStringLiteral(" = ?");
        params << stamp;
    }
    Row posted = buffer_;
    placeChanged_ = placeChanged_ || !samePlace(original_, buffer_);
    if (!sets.isEmpty()) {
        QString where = rowCondition(original_, params);
        if (!keyFields_.empty()) {
            // The row must still be as this dataset read it: by its stamp, or
            // else by the columns being set.
            if (stampField_ >= 0) {
                where += QLatin1String(" AND ") + columnEquals(stampField_);
                params << toBindValue(original_[size_t(stampField_)]);
            } else {
                for (int i : setFields) {
                    where += QLatin1String(" AND ") + columnEquals(i);
                    params << toBindValue(original_[size_t(i)]);
                }
            }
        }
        int affected = connection_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                            .arg(Connection::qualified(database_, table_),
                                                 sets.join(QStringLiteral(", ")), where),
                                        params);
        if (affected == 0)
            throwConflict(original_);
        if (stampField_ >= 0)
            buffer_[size_t(stampField_)] = toFieldValue(stamp, fields_[size_t(stampField_)].type);
        posted = buffer_;
        if (!keyFields_.empty())
            posted = reread(buffer_);
    }
    storeCurrent(posted);
    emit rowChanged(held(current_));
}

void Dataset::storeCurrent(const Row& row) {
    if (pinned_) {
        pinned_ = row;
        // A page read since the row was pinned may hold an older copy of it,
        // and where is not known: drop the pages (read again when needed), so
        // the row is never found there stale once it takes its place.
        pages_.clear();
        return;
    }
    if (current_ == NoRow)
        return;
    const int page = pageOf(current_);
    for (Page& p : pages_) {
        const int offset = current_ - page * rowsPerPage_ - p.lead;
        if (p.number == page && offset >= 0 && offset < int(p.rows.size()))
            p.rows[size_t(offset)] = row;
    }
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    noteChange();
    const bool wasInsert = state_ == DatasetState::Insert;
    buffer_.clear();
    original_.clear();
    dirty_ = false;
    setState(DatasetState::Browse);
    emit rowChanged(wasInsert ? InsertRow : held(current_));
    fire(afterCancel_);
}

void Dataset::remove() {
    checkWritable();
    std::optional<Snapshot> before = snapshotForRollback();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DatasetState::Edit)
        cancel();
    resolvePosition();
    if (current_ == NoRow && !pinned_)
        throw DataError(QStringLiteral("No hay registros para eliminar"));
    fire(beforeDelete_);
    Row row = currentStoredRow();
    QVariantList params;
    QString where = rowCondition(row, params);
    if (!keyFields_.empty() && stampField_ >= 0) {
        where += QLatin1String(" AND ") + columnEquals(stampField_);
        params << toBindValue(row[size_t(stampField_)]);
    }
    registerRollback(before);
    int affected = connection_.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                                        .arg(Connection::qualified(database_, table_), where),
                                    params);
    if (affected == 0)
        throwConflict(row);
    const int position = current_;
    const bool wasPinned = pinned_.has_value();
    const bool countWasKnown = startReached_ && endReached_;
    const int known = endHeld_;
    resetRows();
    if (!wasPinned && countWasKnown && keyset_.empty()) {
        endHeld_ = known - 1;
        endReached_ = true;
    }
    emit rowsReset();
    invalidateLookups();
    fire(afterDelete_);
    if (!keyset_.empty()) {
        // The row after it takes its place (the one before, when it was the last).
        anchorAt(orderValues(row));
        moveIntoAnchor();
        return;
    }
    if (position == NoRow) {
        first();
        return;
    }
    moveToNearest(position);
}

// ---------------------------------------------------------------- rollback

std::optional<Dataset::Snapshot> Dataset::snapshotForRollback() const {
    if (connection_.transactionDepth() == 0 || connection_.hasRollbackRestore(this))
        return std::nullopt;
    Snapshot s;
    s.state = state_;
    s.buffer = buffer_;
    s.original = original_;
    s.modified = modified_;
    s.dirty = dirty_;
    s.current = current_;
    s.bof = bof_;
    s.eof = eof_;
    s.pinned = pinned_;
    s.positionPending = positionPending_;
    s.firstHeld = firstHeld_;
    s.endHeld = endHeld_;
    s.startReached = startReached_;
    s.endReached = endReached_;
    s.origin = origin_;
    s.fences = fences_;
    return s;
}

// Whatever changes the dataset inside a transaction (a value set, an edit
// started or cancelled, a move) is given back too when it rolls back, not only
// its writes: a save run again after a deadlock must find the form as the
// first run found it.
void Dataset::noteChange() {
    std::optional<Snapshot> before = snapshotForRollback();
    registerRollback(before);
}

void Dataset::registerRollback(std::optional<Snapshot>& before) {
    if (!before || connection_.transactionDepth() == 0 || connection_.hasRollbackRestore(this))
        return;
    connection_.addRollbackRestore(this,
                                   [this, snapshot = std::move(*before)] { restore(snapshot); });
    before.reset();
}

// Runs when the transaction rolled back, possibly while an exception unwinds:
// no SQL here. The rows are read again from the server when next needed.
void Dataset::restore(const Snapshot& snapshot) {
    if (state_ == DatasetState::Inactive)
        return; // closed meanwhile: nothing to put back
    const bool editing =
        snapshot.state == DatasetState::Edit || snapshot.state == DatasetState::Insert;
    if (editing && snapshot.buffer.size() != size_t(storedCount_))
        return; // opened again on other columns meanwhile
    resetRows();
    firstHeld_ = snapshot.firstHeld;
    endHeld_ = snapshot.endHeld;
    startReached_ = snapshot.startReached;
    endReached_ = snapshot.endReached;
    origin_ = snapshot.origin;
    fences_ = snapshot.fences; // the pages are read again from where they began
    buffer_ = snapshot.buffer;
    original_ = snapshot.original;
    modified_ = snapshot.modified;
    dirty_ = snapshot.dirty;
    current_ = snapshot.current;
    bof_ = snapshot.bof;
    eof_ = snapshot.eof;
    pinned_ = snapshot.pinned;
    positionPending_ = snapshot.positionPending;
    setState(snapshot.state);
    emit rowsReset();
    emit currentRowChanged(held(current_));
    if (state_ == DatasetState::Insert)
        emit rowChanged(InsertRow);
    invalidateLookups();
}

} // namespace tallora::data

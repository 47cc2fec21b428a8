/*
 * Runs SQL through the MariaDB client's statement calls and turns Qt values into bound parameters
 * and result columns back into Qt values. The first exec sends the text and its values together,
 * and later ones execute the statement the server already holds. A run that yields a result stores
 * it whole in the client and then binds one buffer per column. next() fills those buffers with a
 * row, and value(), fieldValue() and record() read from them until the following fetch overwrites
 * them. Failures of the library's calls throw DataError, and flags left on the statement tell
 * recycle() whether it can run again.
 */
#include "Statement.h"

#include "DataError.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

namespace tallora::data {

// Many numbers share one state, so callers can test the state instead of listing numbers. A number
// that is not listed, 0 included, takes the general state HY000. The last group mixes server
// numbers with client numbers from 2000 up, so that both end in 08S01.
QString sqlStateForCode(int code) {
    switch (code) {
    case 1062:
    case 1048:
    case 1452:
    case 1451:
    case 1216:
    case 1217:
        return QStringLiteral("23000");
    case 1406:
        return QStringLiteral("22001");
    case 1264:
        return QStringLiteral("22003");
    case 1292:
        return QStringLiteral("22007");
    case 1146:
        return QStringLiteral("42S02");
    case 1054:
        return QStringLiteral("42S22");
    case 1064:
    case 1044:
    case 1142:
    case 1143:
    case 1227:
        return QStringLiteral("42000");
    case 1045:
        return QStringLiteral("28000");
    case 1213:
        return QStringLiteral("40001");
    case 1053:
    case 1927:
    case 2006:
    case 2013:
    case 2055:
        return QStringLiteral("08S01");
    default:
        return QStringLiteral("HY000");
    }
}

namespace {

// The statement's last error. The server's SQL state comes with its error;
// the client library's own errors (2000 and up) and a lost connection take
// the state the data layer gives them.
DataError errorOf(MYSQL_STMT* stmt, const char* what) {
    // Number, message and state are read from the handle before any other call on it, since a
    // further call would replace them.
    const int code = int(mysql_stmt_errno(stmt));
    QString message = QString::fromUtf8(mysql_stmt_error(stmt));
    if (message.isEmpty())
        message = QStringLiteral("QMYSQL3: ") + QLatin1String(what);
    QString state = QString::fromLatin1(mysql_stmt_sqlstate(stmt));
    // For example, 2013 takes 08S01 from the table whatever state the library reports, while 1062
    // keeps the state the server sent and reaches the table only if that state is empty or 00000.
    if (code >= 2000 || DataError::isConnectionLostCode(code) || state.isEmpty() ||
        state == QLatin1String("00000"))
        state = sqlStateForCode(code);
    return DataError::fromServer(message, state, code);
}

// readColumns() uses this to keep a blob's declared length, which can run to gigabytes, out of the
// buffer size.
bool isBlob(enum_field_types type) {
    return type == MYSQL_TYPE_TINY_BLOB || type == MYSQL_TYPE_BLOB ||
           type == MYSQL_TYPE_MEDIUM_BLOB || type == MYSQL_TYPE_LONG_BLOB;
}

// The kind Qt Sql's MySQL driver gives a column of this type.
QMetaType metaTypeOf(enum_field_types type, unsigned flags) {
    // The result describes the column, not the variant value() returns: a DECIMAL is double here
    // although its value arrives as text. It types the fields of record() and the null variants,
    // and for text-like columns it also decides between QString and QByteArray.
    const bool isUnsigned = flags & UNSIGNED_FLAG;
    switch (type) {
    case MYSQL_TYPE_TINY:
        return isUnsigned ? QMetaType::fromType<uchar>() : QMetaType::fromType<char>();
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? QMetaType::fromType<ushort>() : QMetaType::fromType<short>();
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return isUnsigned ? QMetaType::fromType<uint>() : QMetaType::fromType<int>();
    case MYSQL_TYPE_YEAR:
        return QMetaType::fromType<int>();
    case MYSQL_TYPE_LONGLONG:
        return isUnsigned ? QMetaType::fromType<qulonglong>() : QMetaType::fromType<qlonglong>();
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType::fromType<double>();
    case MYSQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        // The server uses the same type numbers for text and binary columns, and the binary flag
        // is what tells a BLOB from a TEXT.
        return (flags & BINARY_FLAG) ? QMetaType::fromType<QByteArray>()
                                     : QMetaType::fromType<QString>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// What Qt Sql binds as NULL.
bool isNullValue(const QVariant& v) {
    // In Qt 6 this is true for an empty variant but not for one holding a null QString or QDate,
    // hence the checks by type below. An empty QString that is not null still goes to the server
    // as an empty text.
    if (v.isNull())
        return true;
    switch (v.userType()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return false;
    }
}

// Money::toSqlText() as bytes: the sign, the whole units, a point and the
// four decimals.
void setMoneyText(QByteArray& out, const Money& money) {
    const int64_t units = money.units();
    const bool negative = units < 0;
    // Adding one before negating and one after it keeps the smallest int64_t from overflowing, as
    // its magnitude does not fit a signed 64-bit number.
    uint64_t abs = negative ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    // Digits are written from the end of the buffer backwards, one pass for each decimal place.
    // With four places, -12345 units give 5, 4, 3 and 2, then the point, then 1 and the sign:
    // -1.2345.
    for (int decimal = 1; decimal < Money::Scale; decimal *= 10) {
        *--p = char('0' + abs % 10);
        abs /= 10;
    }
    *--p = '.';
    // The test comes after the first digit, so an amount below one unit still gets its zero: 50
    // units become 0.0050.
    do {
        *--p = char('0' + abs % 10);
        abs /= 10;
    } while (abs != 0);
    if (negative)
        *--p = '-';
    out.resize(end - p);
    std::memcpy(out.data(), p, size_t(end - p));
}

void setDate(MYSQL_TIME& t, const QDate& date) {
    t.year = unsigned(date.year());
    t.month = unsigned(date.month());
    t.day = unsigned(date.day());
}

void setTime(MYSQL_TIME& t, const QTime& time) {
    t.hour = unsigned(time.hour());
    t.minute = unsigned(time.minute());
    t.second = unsigned(time.second());
    // MYSQL_TIME counts microseconds and QTime milliseconds, so 250 ms are stored as 250000.
    t.second_part = static_cast<unsigned long>(time.msec()) * 1000;
}

} // namespace

// The text is kept as UTF-8 because nothing is sent here: the first exec() needs it. If the
// constructor throws, the destructor does not run, which is right because there is no handle to
// close.
Statement::Statement(MYSQL* mysql, const QString& sql) : sql_(sql.toUtf8()) {
    stmt_ = mysql_stmt_init(mysql);
    if (!stmt_) {
        const int code = int(mysql_errno(mysql));
        throw DataError::fromServer(QString::fromUtf8(mysql_error(mysql)), sqlStateForCode(code),
                                    code);
    }
    // The longest value of each column is known once the result is stored,
    // so texts are read into buffers of the right size.
    const my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
}

Statement::~Statement() {
    // After a reconnection the old handle has let go of its statements, and
    // this only frees memory.
    mysql_stmt_close(stmt_);
}

// The flag is set before the throw so that the next recycle() resets the statement on the server.
// Errors thrown without fail() leave it clear.
void Statement::fail(const char* what) {
    failed_ = true;
    throw errorOf(stmt_, what);
}

void Statement::bindParams(const QVariantList& values, unsigned long count) {
    if (count == 0)
        return;
    // This is checked before the handle is touched, so a wrong number of values leaves a prepared
    // statement fit for another run. On the first run the count comes from the list itself, and
    // exec() compares it with the server's count afterwards.
    if (count != static_cast<unsigned long>(values.size()))
        throw DataError(QStringLiteral("No data supplied for parameters in prepared statement"),
                        QStringLiteral("HY000"), 2031);
    // Both vectors get their full size before the loop because each bind stores addresses inside
    // its Param, and a later growth would move them. They are members so that the values outlive
    // this call and are still there when the statement executes.
    paramBinds_.assign(count, MYSQL_BIND{});
    params_.resize(count);
    for (unsigned long i = 0; i < count; ++i) {
        const QVariant& v = values[qsizetype(i)];
        MYSQL_BIND& b = paramBinds_[i];
        Param& p = params_[i];
        if (isNullValue(v)) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        // Money is tested apart from the switch because a user type gets its id at run time, which
        // cannot be a case label. Sending text instead of a double keeps all four decimals exact.
        if (v.userType() == qMetaTypeId<Money>()) {
            setMoneyText(p.bytes, v.value<Money>());
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = p.bytes.data();
            b.buffer_length = static_cast<unsigned long>(p.bytes.size());
            continue;
        }
        switch (v.userType()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Bool:
            p.int32 = v.toInt();
            b.buffer_type = MYSQL_TYPE_LONG;
            b.buffer = &p.int32;
            break;
        case QMetaType::UInt:
            // The cast keeps the 32 bits and is_unsigned tells the library how to read them:
            // 4294967295 is stored as -1 and still sent as 4294967295. The unsigned 64-bit case
            // below works the same way.
            p.int32 = qint32(v.toUInt());
            b.buffer_type = MYSQL_TYPE_LONG;
            b.buffer = &p.int32;
            b.is_unsigned = 1;
            break;
        case QMetaType::Long:
        case QMetaType::LongLong:
            p.int64 = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &p.int64;
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            p.int64 = qint64(v.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &p.int64;
            b.is_unsigned = 1;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            p.real = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &p.real;
            break;
        case QMetaType::QDate:
            p.time = MYSQL_TIME{};
            setDate(p.time, v.toDate());
            p.time.time_type = MYSQL_TIMESTAMP_DATE;
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &p.time;
            break;
        case QMetaType::QTime:
            p.time = MYSQL_TIME{};
            setTime(p.time, v.toTime());
            p.time.time_type = MYSQL_TIMESTAMP_TIME;
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &p.time;
            break;
        case QMetaType::QDateTime: {
            // The date and time go as the value's own clock shows them, with no conversion between
            // time zones.
            const QDateTime dt = v.toDateTime();
            p.time = MYSQL_TIME{};
            setDate(p.time, dt.date());
            setTime(p.time, dt.time());
            p.time.time_type = MYSQL_TIMESTAMP_DATETIME;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &p.time;
            break;
        }
        case QMetaType::QByteArray:
            p.bytes = v.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            // The non-const data() gives p.bytes a copy of its own, apart from the caller's
            // variant, and the bind points into that copy.
            b.buffer = p.bytes.data();
            b.buffer_length = static_cast<unsigned long>(p.bytes.size());
            break;
        default: // texts, and Money as its exact decimal text
            p.bytes = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = p.bytes.data();
            b.buffer_length = static_cast<unsigned long>(p.bytes.size());
            break;
        }
    }
    if (mysql_stmt_bind_param(stmt_, paramBinds_.data()))
        fail("Unable to bind value");
}

int Statement::exec(const QVariantList& params) {
    // This drops the previous result and clears an earlier failure, so callers may run the
    // statement again without reading to the end. Rows and values of the last run are gone from
    // here on, even if this run fails.
    if (!recycle())
        fail("Unable to reset statement");
    if (prepared_) {
        bindParams(params, mysql_stmt_param_count(stmt_));
        if (mysql_stmt_execute(stmt_))
            fail("Unable to execute statement");
    } else {
        // The first run sends the statement and its values together, and
        // reads both answers: one round trip instead of a prepare's and an
        // execute's. A failure (in either part) leaves the handle to be
        // dropped, never run again.
        const unsigned long count = static_cast<unsigned long>(params.size());
        // The server has not yet seen the text and cannot say how many parameters it has, so the
        // library must be told the count before values can be bound.
        if (mysql_stmt_attr_set(stmt_, STMT_ATTR_PREBIND_PARAMS, &count))
            fail("Unable to bind value");
        bindParams(params, count);
        if (mariadb_stmt_execute_direct(stmt_, sql_.constData(), size_t(sql_.size()))) {
            spoilt_ = true;
            fail("Unable to prepare statement");
        }
        prepared_ = true;
        if (mysql_stmt_param_count(stmt_) != count) {
            // Sent with values the statement does not take: refused as a
            // prepared statement refuses them.
            spoilt_ = true;
            throw DataError(QStringLiteral("No data supplied for parameters in prepared statement"),
                            QStringLiteral("HY000"), 2031);
        }
    }
    // No columns means the statement yields no result. The columns of an earlier run are cleared
    // so that columnCount() gives 0.
    if (mysql_stmt_field_count(stmt_) == 0) {
        columns_.clear();
        return int(mysql_stmt_affected_rows(stmt_));
    }
    // Stored at once: the connection is free for the next statement.
    if (mysql_stmt_store_result(stmt_))
        fail("Unable to store statement results");
    // Set before readColumns(), so that if it throws, recycle() still frees the stored rows. The
    // columns are read after storing because the longest length of each one is known only then.
    hasResult_ = true;
    readColumns();
    return 0;
}

void Statement::readColumns() {
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    if (!meta)
        fail("Unable to read the result's columns");
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    // The size is fixed before the loop because the binds hold addresses inside these elements. On
    // a repeated run the elements stay, and with them the names and the buffers already grown.
    columns_.resize(count);
    resultBinds_.assign(count, MYSQL_BIND{});
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        Column& c = columns_[i];
        // A statement run again has the same columns: keep their names.
        if (c.name.size() != qsizetype(f.name_length) ||
            std::memcmp(c.name.constData(), f.name, f.name_length) != 0)
            c.name = QByteArray(f.name, qsizetype(f.name_length));
        if (c.table.size() != qsizetype(f.table_length) ||
            std::memcmp(c.table.constData(), f.table, f.table_length) != 0)
            c.table = QByteArray(f.table, qsizetype(f.table_length));
        c.type = f.type;
        c.flags = f.flags;
        c.length = f.length;
        c.decimals = f.decimals;
        c.metaType = metaTypeOf(f.type, f.flags);
        c.isNull = 0;
        c.truncated = 0;
        c.valueLength = 0;
        MYSQL_BIND& b = resultBinds_[i];
        b.is_null = &c.isNull;
        b.length = &c.valueLength;
        b.error = &c.truncated;
        switch (f.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            // Integers of every width are fetched into 64 bits, and value() narrows them again by
            // the column's type and sign.
            c.kind = Kind::Integer;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.integer;
            b.is_unsigned = (f.flags & UNSIGNED_FLAG) ? 1 : 0;
            break;
        case MYSQL_TYPE_DATE:
            c.kind = Kind::Date;
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &c.time;
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            c.kind = Kind::DateTime;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &c.time;
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        default: {
            // Everything else as text, converted by the client library as
            // for Qt Sql: a DOUBLE's text depends on the buffer's width, so
            // floating columns get the width Qt gives them.
            c.kind = Kind::Bytes;
            // The size is the longest stored value or the declared length up to 256, whichever is
            // greater, plus one. A column of declared length 400 whose longest value is 30 gets
            // 257 bytes; a blob whose longest value is 5000 gets 5001.
            unsigned long size;
            if (f.type == MYSQL_TYPE_DOUBLE || f.type == MYSQL_TYPE_FLOAT)
                size = f.length + 1;
            else
                size = std::max(f.max_length, isBlob(f.type) ? 0UL : std::min(f.length, 256UL)) + 1;
            if (c.buffer.size() < qsizetype(size))
                c.buffer.resize(qsizetype(size));
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.buffer.data();
            b.buffer_length = static_cast<unsigned long>(c.buffer.size());
            break;
        }
        }
    }
    // The names were copied into columns_, so nothing points into the metadata once it is freed.
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(stmt_, resultBinds_.data()))
        fail("Unable to bind outvalues");
}

bool Statement::next() {
    if (!hasResult_)
        return false;
    // This writes straight into the buffers of columns_ and sets their null, length and truncation
    // fields. At the end of the rows positioned_ is cleared, so value() returns an empty variant
    // rather than the last row.
    const int rc = mysql_stmt_fetch(stmt_);
    if (rc == MYSQL_NO_DATA) {
        positioned_ = false;
        return false;
    }
    if (rc == 1)
        fail("Unable to fetch data");
    if (rc == MYSQL_DATA_TRUNCATED)
        fetchTruncated();
    positioned_ = true;
    return true;
}

// Texts longer than their buffer: read whole, and the buffer kept for the next rows.
void Statement::fetchTruncated() {
    bool grown = false;
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        if (c.kind != Kind::Bytes || c.isNull || !c.truncated ||
            c.valueLength <= static_cast<unsigned long>(c.buffer.size()))
            continue;
        // A 300-byte value in a 257-byte buffer grows it to 301. The fetch below then reads the
        // same column of the current row again from offset 0, without moving to another row.
        c.buffer.resize(qsizetype(c.valueLength) + 1);
        MYSQL_BIND& b = resultBinds_[i];
        b.buffer = c.buffer.data();
        b.buffer_length = static_cast<unsigned long>(c.buffer.size());
        if (mysql_stmt_fetch_column(stmt_, &b, unsigned(i), 0))
            fail("Unable to fetch data");
        c.truncated = 0;
        grown = true;
    }
    // Growing a buffer can move it, and the handle still has the old address. Without binding
    // again, the next fetch would write to freed memory.
    if (grown && mysql_stmt_bind_result(stmt_, resultBinds_.data()))
        fail("Unable to bind outvalues");
}

QString Statement::columnName(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    return QString::fromUtf8(columns_[size_t(column)].name);
}

int Statement::indexOf(const QString& name) const {
    // When two columns share a name, as in a join, the first one wins. Each call converts and
    // compares names in turn, so a loop over many rows does better to look the index up once.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QString::fromUtf8(columns_[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Statement::value(int column) const {
    if (!positioned_ || column < 0 || column >= columnCount())
        return {};
    const Column& c = columns_[size_t(column)];
    // A NULL keeps its column's type here, whereas fieldValue() returns a variant with no type.
    if (c.isNull)
        return QVariant(c.metaType);
    const bool isUnsigned = c.flags & UNSIGNED_FLAG;
    switch (c.kind) {
    case Kind::Integer:
        // TINYINT and MEDIUMINT take the default branch with INT: an unsigned 200 comes back as
        // uint 200. YEAR is an int whatever its sign flag says.
        switch (c.type) {
        case MYSQL_TYPE_SHORT:
            return isUnsigned ? QVariant::fromValue(ushort(c.integer))
                              : QVariant::fromValue(short(c.integer));
        case MYSQL_TYPE_LONGLONG:
            return isUnsigned ? QVariant(qulonglong(c.integer)) : QVariant(qlonglong(c.integer));
        case MYSQL_TYPE_YEAR:
            return int(c.integer);
        default:
            return isUnsigned ? QVariant(uint(c.integer)) : QVariant(int(c.integer));
        }
    case Kind::Date:
        // A zero date from the server, 0000-00-00, becomes an invalid QDate, since Qt has no year
        // 0.
        return QDate(int(c.time.year), int(c.time.month), int(c.time.day));
    case Kind::DateTime:
        // The parts are taken as local time, and microseconds are cut to milliseconds: 123456
        // becomes 123.
        return QDateTime(QDate(int(c.time.year), int(c.time.month), int(c.time.day)),
                         QTime(int(c.time.hour), int(c.time.minute), int(c.time.second),
                               int(c.time.second_part / 1000)));
    case Kind::Bytes: {
        // The length reported is that of the whole value, so it is capped at the buffer. The text
        // is taken by length and needs no terminating zero.
        const qsizetype size =
            qsizetype(std::min(c.valueLength, static_cast<unsigned long>(c.buffer.size())));
        if (c.metaType.id() == QMetaType::QByteArray)
            return QByteArray(c.buffer.constData(), size);
        return QString::fromUtf8(c.buffer.constData(), size);
    }
    }
    return {};
}

namespace {

// A DECIMAL's text as the server sends it: an optional sign, digits, and at
// most four places. Anything else is left to Money::parse.
std::optional<Money> plainDecimal(const char* text, size_t size) {
    // For -12.5 the loops gather 125 with one decimal place, three more factors of ten make 125000
    // units, and the sign is put back at the end.
    size_t i = 0;
    const bool negative = size > 0 && text[0] == '-';
    if (negative)
        ++i;
    // At most 19 digits: the sum stays far inside 128 bits.
    __int128 units = 0;
    int whole = 0, places = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9' && whole <= 15; ++i, ++whole)
        units = units * 10 + (text[i] - '0');
    if (i < size && text[i] == '.')
        for (++i; i < size && text[i] >= '0' && text[i] <= '9' && places <= 4; ++i, ++places)
            units = units * 10 + (text[i] - '0');
    // The loops stop one digit past their limits, so a sixteenth whole digit or a fifth decimal
    // shows in the counts and is refused rather than cut. A text with no digit before the point,
    // or with anything after the number, is refused too.
    if (i != size || whole == 0 || whole > 15 || places > 4)
        return std::nullopt;
    for (; places < 4; ++places)
        units *= 10;
    // Fifteen whole digits and four decimals can exceed 64 bits: 999999999999999 scaled by 10000
    // is above the int64_t limit of about 9.22e18.
    if (units > std::numeric_limits<int64_t>::max())
        return std::nullopt;
    return Money::fromUnits(negative ? -int64_t(units) : int64_t(units));
}

} // namespace

QVariant Statement::fieldValue(int column, FieldType type) const {
    if (!positioned_ || column < 0 || column >= columnCount())
        return {};
    const Column& c = columns_[size_t(column)];
    if (c.isNull)
        return {};
    // Each branch below is a shortcut for a pair of column kind and field type that needs no
    // further checks. A pair or value that does not qualify leaves the switch and goes through
    // value() and toFieldValue() at the end.
    const bool isUnsigned = c.flags & UNSIGNED_FLAG;
    switch (c.kind) {
    case Kind::Integer: {
        const bool fitsInt =
            isUnsigned ? qulonglong(c.integer) <= qulonglong(std::numeric_limits<int>::max())
                       : c.integer >= std::numeric_limits<int>::min() &&
                             c.integer <= std::numeric_limits<int>::max();
        if ((type == FieldType::Int32 || type == FieldType::UInt16 || type == FieldType::Flag) &&
            fitsInt)
            return int(c.integer);
        // An unsigned BIGINT of 2^63 or more shows as negative in c.integer, so it is passed on to
        // the general conversion, where value() returns it as qulonglong.
        if (type == FieldType::Int64 && (!isUnsigned || c.integer >= 0))
            return qlonglong(c.integer);
        if (type == FieldType::Boolean)
            return c.integer != 0;
        break;
    }
    case Kind::Date:
        if (type == FieldType::Date)
            return QDate(int(c.time.year), int(c.time.month), int(c.time.day));
        break;
    case Kind::DateTime:
        break;
    case Kind::Bytes: {
        const size_t size = std::min(c.valueLength, static_cast<unsigned long>(c.buffer.size()));
        const char* text = c.buffer.constData();
        if (type == FieldType::Money &&
            (c.type == MYSQL_TYPE_NEWDECIMAL || c.type == MYSQL_TYPE_DECIMAL)) {
            if (const std::optional<Money> m = plainDecimal(text, size))
                return QVariant::fromValue(*m);
        } else if (type == FieldType::Double &&
                   (c.type == MYSQL_TYPE_DOUBLE || c.type == MYSQL_TYPE_FLOAT)) {
            double v = 0;
            const auto [end, error] = std::from_chars(text, text + size, v);
            // The whole text must be consumed, so a partly numeric text is not taken for a number.
            // from_chars ignores the locale, and the point is the decimal mark everywhere.
            if (error == std::errc() && end == text + size && size > 0)
                return v;
        } else if (type == FieldType::Text && c.metaType.id() == QMetaType::QString) {
            return QString::fromUtf8(text, qsizetype(size));
        }
        break;
    }
    }
    return toFieldValue(value(column), type);
}

QSqlRecord Statement::record() const {
    // Before the first next() and after the last row the fields carry names and types but no
    // values, so the record can serve as a description of the result.
    QSqlRecord record;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        QSqlField f(QString::fromUtf8(c.name), c.metaType, QString::fromUtf8(c.table));
        f.setRequired(c.flags & NOT_NULL_FLAG);
        f.setLength(int(c.length));
        f.setPrecision(int(c.decimals));
        f.setSqlType(int(c.type));
        f.setAutoValue(c.flags & AUTO_INCREMENT_FLAG);
        if (positioned_)
            f.setValue(value(int(i)));
        record.append(f);
    }
    return record;
}

qlonglong Statement::lastInsertId() const {
    // The id belongs to this statement's own last run, so inserts made through other statements on
    // the connection do not change it.
    return qlonglong(mysql_stmt_insert_id(stmt_));
}

bool Statement::recycle() {
    // Cleared before the early returns, so even a statement that cannot be reused stops giving out
    // its old row.
    positioned_ = false;
    if (spoilt_)
        return false;
    if (hasResult_) {
        mysql_stmt_free_result(stmt_);
        hasResult_ = false;
    }
    if (failed_) {
        // The lost-connection test comes first to spare a reset that would need the server.
        // failed_ is cleared only once the reset succeeds, so a statement that could not be reset
        // is refused again next time.
        if (DataError::isConnectionLostCode(int(mysql_stmt_errno(stmt_))) ||
            mysql_stmt_reset(stmt_))
            return false;
        failed_ = false;
    }
    return true;
}

} // namespace tallora::data

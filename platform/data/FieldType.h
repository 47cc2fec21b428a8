#pragma once
// Column kinds of the suite's tables and how their values travel between Qt
// Sql, our datasets and bound parameters.

#include <QString>
#include <QVariant>

namespace tallora::data {

enum class FieldType {
    Int32,   // INT: keys, foreign keys, counters
    UInt16,  // SMALLINT UNSIGNED: codes
    Flag,    // SMALLINT: 0/1 flags
    Boolean, // TINYINT(1)
    Int64,   // BIGINT and the like (rare)
    Money,   // DECIMAL(19,4), as tallora::data::Money
    Double,  // DOUBLE: rates, quantities
    Date,    // DATE, as QDate
    DateTime,
    Text, // VARCHAR(n) / TEXT, as QString, with a length
    Other,
};

QString fieldTypeName(FieldType type);

// A value read from Qt Sql converted to the dataset's representation of `type`
// (Money from its decimal text, dates as QDate, flags as int). Null stays null.
QVariant toFieldValue(const QVariant& raw, FieldType type);
// A dataset value converted to what Qt Sql binds (Money as its exact text).
QVariant toBindValue(const QVariant& value);

} // namespace tallora::data

/*
 * Turns a dataset value into display text: the format asked for picks the branch, the value's own
 * type decides how it is read, and the header's inline formatters write the result.
 */
#include "Formats.h"

#include <QDateTime>
#include <QVariant>

namespace tallora::data {

QString formatValue(const QVariant& value, DisplayFormat format) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (format) {
    case DisplayFormat::Money:
        if (value.userType() == qMetaTypeId<Money>())
            return formatMoney(value.value<Money>());
        // Text is parsed as a decimal first to keep its digits exact; a double is the fallback,
        // for example for "1e5".
        if (auto m = Money::tryParse(value.toString()))
            return formatMoney(*m);
        return formatMoney(Money::fromDouble(value.toDouble()));
    case DisplayFormat::Rate:
        if (value.userType() == qMetaTypeId<Money>())
            return formatRate(value.value<Money>().toDouble());
        return formatRate(value.toDouble());
    case DisplayFormat::Date:
        if (value.userType() == QMetaType::QDateTime)
            return formatDate(value.toDateTime().date());
        return formatDate(value.toDate());
    case DisplayFormat::Time:
        if (value.userType() == QMetaType::QString)
            return value.toString();
        if (value.userType() == QMetaType::QDateTime)
            return formatTime(value.toDateTime().time());
        return formatTime(value.toTime());
    case DisplayFormat::Plain:
        break;
    }
    // Plain still gives amounts and dates the suite's look: 1234.5 as Money shows as "1,234.50".
    if (value.userType() == qMetaTypeId<Money>())
        return formatMoney(value.value<Money>());
    if (value.userType() == QMetaType::QDate)
        return formatDate(value.toDate());
    return value.toString();
}

} // namespace tallora::data

#pragma once
// The suite's fixed display formats, whatever the machine's locale.

#include "Money.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace tallora::data {

enum class DisplayFormat {
    Plain, // as the value's text
    Money, // "###,###,###,###,##0.00"
    Rate,  // "####0.00"
    Date,  // "dd/MM/yyyy"
    Time,  // "HH:mm:ss"
};

inline QString formatMoney(const Money& m) {
    return m.format();
}
inline QString formatRate(double rate) {
    return QString::number(rate, 'f', 2);
}
inline QString formatDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
inline QString formatTime(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}
// A value in the given format (Money values, numbers, dates, texts).
QString formatValue(const QVariant& value, DisplayFormat format);

} // namespace tallora::data

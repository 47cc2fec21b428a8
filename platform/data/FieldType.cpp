/*
 * Converts values on their way from Qt Sql into a dataset and from there into bound parameters.
 * toFieldValue() takes what the driver or a user text gives and brings it to the form a column
 * kind uses, turning a null into an invalid QVariant and throwing DataError on numbers and dates
 * it refuses; toBindValue() makes the way back. Both test for Money by its own metatype id,
 * because QVariant's built-in conversions know nothing of that class.
 */
#include "FieldType.h"

#include "DataError.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <limits>

namespace tallora::data {

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Int32:
        return QStringLiteral("entero");
    case FieldType::UInt16:
        return QStringLiteral("código");
    case FieldType::Flag:
        return QStringLiteral("indicador 0/1");
    case FieldType::Boolean:
        return QStringLiteral("lógico");
    case FieldType::Int64:
        return QStringLiteral("entero largo");
    case FieldType::Money:
        return QStringLiteral("importe");
    case FieldType::Double:
        return QStringLiteral("número");
    case FieldType::Date:
        return QStringLiteral("fecha");
    case FieldType::DateTime:
        return QStringLiteral("fecha y hora");
    case FieldType::Text:
        return QStringLiteral("texto");
    case FieldType::Other:
        return QStringLiteral("otro");
    }
    // Reached only by a value that is none of the enumerators. With no default case, the compiler
    // can warn when a new kind lacks its name.
    return {};
}

QVariant toFieldValue(const QVariant& raw, FieldType type) {
    if (raw.isNull() || !raw.isValid())
        return {};
    bool ok = true;
    switch (type) {
    case FieldType::Int32:
    case FieldType::UInt16:
    case FieldType::Flag: {
        // Integer division cuts the decimals towards zero: 12.9900 gives 12 and -12.9900 gives
        // -12.
        if (raw.userType() == qMetaTypeId<Money>())
            return int(raw.value<Money>().units() / Money::Scale);
        int v = raw.toInt(&ok);
        if (!ok) {
            // Blank text, as an emptied box gives, counts as null; other text that is no integer
            // throws.
            if (raw.userType() == QMetaType::QString && raw.toString().trimmed().isEmpty())
                return {};
            throw DataError(QStringLiteral("\"%1\" no es un número entero").arg(raw.toString()));
        }
        return v;
    }
    case FieldType::Int64: {
        qlonglong v = raw.toLongLong(&ok);
        if (!ok)
            throw DataError(QStringLiteral("\"%1\" no es un número entero").arg(raw.toString()));
        return v;
    }
    case FieldType::Boolean:
        // Text is judged by its content: "0" and the empty text are false, other texts true.
        if (raw.userType() == QMetaType::QString)
            return raw.toString() != QLatin1String("0") && !raw.toString().isEmpty();
        return raw.toInt() != 0 || raw.toBool();
    case FieldType::Money:
        if (raw.userType() == qMetaTypeId<Money>())
            return raw;
        // Goes through fromDouble() and not the variant's text, which may carry an exponent that
        // Money::parse() refuses.
        if (raw.userType() == QMetaType::Double || raw.userType() == QMetaType::Float)
            return QVariant::fromValue(Money::fromDouble(raw.toDouble()));
        if (raw.userType() == QMetaType::Int || raw.userType() == QMetaType::LongLong ||
            raw.userType() == QMetaType::UInt || raw.userType() == QMetaType::ULongLong) {
            // A whole number beyond what an amount holds is refused, not wrapped.
            constexpr qlonglong most = std::numeric_limits<int64_t>::max() / Money::Scale;
            // most is 922337203685477, so 922337203685478 is stopped before fromInteger()
            // multiplies it by Scale. An unsigned 64-bit value is compared as unsigned because its
            // upper half does not fit in a qlonglong.
            const bool tooLarge = raw.userType() == QMetaType::ULongLong
                                      ? raw.toULongLong() > qulonglong(most)
                                      : raw.toLongLong() > most || raw.toLongLong() < -most;
            if (tooLarge)
                throw DataError(QStringLiteral("Importe fuera de rango"));
            return QVariant::fromValue(Money::fromInteger(raw.toLongLong()));
        }
        if (raw.toString().trimmed().isEmpty())
            return {};
        // Decimal text is parsed digit by digit, with no double in between, so "0.1000" stays
        // exact.
        return QVariant::fromValue(Money::parse(raw.toString()));
    case FieldType::Double: {
        if (raw.userType() == qMetaTypeId<Money>())
            return raw.value<Money>().toDouble();
        double v = raw.toDouble(&ok);
        if (!ok) {
            if (raw.toString().trimmed().isEmpty())
                return {};
            throw DataError(QStringLiteral("\"%1\" no es un número").arg(raw.toString()));
        }
        return v;
    }
    case FieldType::Date:
        if (raw.userType() == QMetaType::QDateTime)
            return raw.toDateTime().date();
        if (raw.userType() == QMetaType::QString) {
            QString s = raw.toString();
            if (s.isEmpty())
                return {};
            // The first ten characters are enough for ISO text with a time behind it: "2024-03-05
            // 10:20:00" gives 5 March. "05/03/2024" fails here and is then read day first, from
            // the whole text.
            QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                throw DataError(QStringLiteral("\"%1\" no es una fecha válida").arg(s));
            return d;
        }
        return raw.toDate();
    case FieldType::DateTime:
        return raw.toDateTime();
    case FieldType::Text:
        // The exact text with four decimals and no separators, "1234.5000", which Money::parse()
        // reads back to the same amount.
        if (raw.userType() == qMetaTypeId<Money>())
            return raw.value<Money>().toSqlText();
        return raw.toString();
    case FieldType::Other:
        return raw;
    }
    return raw;
}

QVariant toBindValue(const QVariant& value) {
    // A typed null binds as SQL NULL; an int one, so that a second pass here
    // cannot take it for an empty text.
    if (!value.isValid())
        return QVariant(QMetaType::fromType<int>());
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toSqlText();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Qt Sql binds a null QString as NULL; an empty text is a text.
    if (value.userType() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    // Numbers, dates and the int null made above leave unchanged, so converting a value twice
    // gives the same as converting it once.
    return value;
}

} // namespace tallora::data

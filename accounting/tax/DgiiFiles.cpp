/*
 * Turns a stored purchase or sales register into one fixed-width text file. The readers load
 * header and lines into plain structs, the two Bytes functions turn a struct into the whole file
 * in memory, and the Write functions chain these steps and save the result. The small field
 * helpers carry the format: each returns its text at the full width or throws through refuse(), so
 * a record cannot come out short or shifted. No state is kept between calls.
 */
#include "accounting/tax/DgiiFiles.h"

#include "data/Command.h"
#include "posting/SIS_FUN.h"
#include "services/files/SafeFile.h"

#include <QRegularExpression>
#include <cstdlib>

namespace tallora::accounting {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Money;

// The base class gets the text as UTF-8 for what(), while message_ keeps the QString, so message()
// needs no conversion back.
DgiiFileError::DgiiFileError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// Both values are handed to PadText as its alignment argument, so they must stay the numbers it
// understands.
constexpr int LeftAligned = 1;
constexpr int RightAligned = 0;

// Where a refusal happened, for its message.
struct Place {
    QString format; // "606" or "607"
    int registerKey;
    int line = 0;     // 1-based in the file's order; 0 for the header
    QString ncf = {}; // the line's NCF, to find it in the register
};

[[noreturn]] void refuse(const Place& place, const QString& why) {
    QString where = QStringLiteral("No se puede generar el archivo %1 del Registro No. %2")
                        .arg(place.format)
                        .arg(place.registerKey);
    if (place.line > 0) {
        where += QStringLiteral(", linea %1").arg(place.line);
        if (!place.ncf.trimmed().isEmpty())
            where += QStringLiteral(" (NCF %1)").arg(place.ncf.trimmed());
    }
    throw DgiiFileError(where + QStringLiteral(": ") + why);
}

// Accepts 0x20 to 0x7e, so control characters fail as well as accents: a tab, or a CR or LF that
// would split the record in two. An empty text passes.
bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A text field: the value padded to its width, refused when it does not fit
// or holds a character the file cannot carry in one byte.
QString textField(const Place& place, const QString& caption, const QString& value, int width,
                  int alignment, QChar fill) {
    // Each character that passes becomes one byte in record(), which is why a width counted in
    // characters is also the width in bytes. A text that is too long is refused and not cut, since
    // a shortened number would look like a different one.
    if (!isAscii(value))
        refuse(place,
               QStringLiteral("%1 \"%2\" tiene caracteres no permitidos").arg(caption, value));
    if (value.size() > width)
        refuse(place,
               QStringLiteral("%1 \"%2\" no cabe en %3 posiciones").arg(caption, value).arg(width));
    return PadText(value, width, alignment, fill);
}

// Fills with zeros on the left: 7 in width 2 gives "07", and 10 in width 1 is refused by
// textField.
QString numberField(const Place& place, const QString& caption, qint64 value, int width) {
    // The minus sign is plain ASCII and would get through textField, leaving something like "0-5"
    // in the record.
    if (value < 0)
        refuse(place, QStringLiteral("%1 %2 es negativo").arg(caption).arg(value));
    return textField(place, caption, QString::number(value), width, RightAligned, u'0');
}

// The exact cents without separators, "1234.50", right-aligned in "0".
// Halves of a cent go away from zero, as the amount in words rounds them.
QString amountField(const Place& place, const QString& caption, Money amount, int width) {
    // With Money's four decimals a cent is 100 units. 12.3450 is 123450 units; adding 50 and
    // dividing by 100 gives 1235 cents, written as "12.35".
    constexpr qint64 unitsPerCent = Money::Scale / 100;
    const qint64 units = amount.units();
    // Rounds the absolute value because integer division cuts toward zero; the sign is put back
    // afterwards, so both signs round alike.
    const qint64 rounded = (std::abs(units) + unitsPerCent / 2) / unitsPerCent;
    const qint64 hundredths = units < 0 ? -rounded : rounded;
    const Money cents = Money::fromCents(hundredths);
    // The sign is tested after rounding: -0.0040 becomes 0 cents and is written as zero, while
    // -0.0050 becomes -0.01 and is refused.
    if (cents.isNegative())
        refuse(place, QStringLiteral("%1 %2 es negativo").arg(caption, cents.format()));
    // From here on hundredths is zero or more, so / and % split it without a stray sign. The cents
    // are padded to two digits: 18005 gives "180.05", not "180.5".
    const QString text =
        QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
    // The width includes the point and both decimals: 12 positions hold up to 999999999.99, and 16
    // up to 9999999999999.99.
    if (text.size() > width)
        refuse(place, QStringLiteral("%1 %2 no cabe en %3 posiciones")
                          .arg(caption, cents.format())
                          .arg(width));
    return PadText(text, width, RightAligned, u'0');
}

// Unlike numberField it pads nothing: the value must come with its exact length, so "20123" is
// refused as a six-digit period instead of being filled up.
QString digitsField(const Place& place, const QString& caption, const QString& value, int digits) {
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]+$"));
    if (value.size() != digits || !onlyDigits.match(value).hasMatch())
        refuse(place,
               QStringLiteral("%1 \"%2\" no es de %3 digitos").arg(caption, value).arg(digits));
    return value;
}

// The RNC or cedula of a line: its dashes left out, digits only; any other
// character would reach the tax authority as part of the number.
QString taxIdField(const Place& place, const QString& value) {
    const QString caption = QStringLiteral("El RNC o Cedula");
    // The dashes go before the length is checked: a cedula such as "001-1234567-8" is 13
    // characters as typed and exactly 11 once cleaned. A nine-digit RNC gets two blanks on its
    // right.
    const QString cleaned = RemoveChar(value.trimmed(), u'-');
    // The message quotes the value as stored, dashes included, so that it can be searched for in
    // the register.
    for (const QChar c : cleaned)
        if (c < u'0' || c > u'9')
            refuse(place, QStringLiteral("%1 \"%2\" solo puede tener digitos").arg(caption, value));
    return textField(place, caption, cleaned, 11, LeftAligned, u' ');
}

// A day of the period written after it ("20120305"), or 8 blanks for none.
QString dayField(const Place& place, const QString& caption, const QString& period, int day) {
    // Day 0 means no date and has to be caught before the range test. The 8 blanks keep the fields
    // after it in their positions.
    if (day == 0)
        return QString(8, u' ');
    // A period of no real month leaves the day to the usual 31.
    const QDate first(period.left(4).toInt(), period.mid(4, 2).toInt(), 1);
    // For "201202" the limit is 29, for "201302" it is 28. A period such as "201213" gives an
    // invalid date and falls back to 31.
    const int last = first.isValid() ? first.daysInMonth() : 31;
    if (day < 0 || day > last)
        refuse(place, QStringLiteral("%1 %2 no es un dia del mes").arg(caption).arg(day));
    return period + PadText(QString::number(day), 2, RightAligned, u'0');
}

// A NULL column counts as zero. Other values are parsed from their text, with no floating-point
// step here.
Money money(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// Latin-1 gives one byte per character, which holds the record length only because the fields were
// limited to ASCII before.
QByteArray record(const QString& text) {
    return text.toLatin1() + "\r\n";
}

// There is no Place here, so these errors are thrown directly and name the format but no register.
QString fileName(const QString& format, const QString& companyRnc, const QString& period,
                 int periodDigits) {
    // The limit of 11 is also the width of the RNC field in the file's header record.
    static const QRegularExpression lettersAndDigits(QStringLiteral("^[A-Za-z0-9]{1,11}$"));
    if (!lettersAndDigits.match(companyRnc).hasMatch())
        throw DgiiFileError(
            QStringLiteral("No se puede generar el archivo %1: el RNC de la Compania \"%2\" "
                           "debe tener de 1 a 11 letras o digitos")
                .arg(format, companyRnc));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (period.size() != periodDigits || !digits.match(period).hasMatch())
        throw DgiiFileError(
            QStringLiteral(
                "No se puede generar el archivo %1: el Periodo \"%2\" no es de %3 digitos")
                .arg(format, period)
                .arg(periodDigits));
    return QStringLiteral("DGII_F_%1_%2_%3.TXT").arg(format, companyRnc, period);
}

} // namespace

// Only cleans the number. Without a company row the result is an empty string, and it is fileName
// that refuses it later.
QString DgiiCompanyRnc(Connection& connection) {
    Command query(connection, QStringLiteral("SELECT RNC_CMP FROM DAT_CMP LIMIT 1"));
    query.exec();
    const QString stored = query.next() ? query.value(0).toString() : QString();
    return RemoveChar(RemoveChar(stored, u' '), u'-');
}

// A missing header row throws, so an unknown key cannot pass for an empty register. A register
// that exists without lines is valid and gives a file with just its header record.
Dgii606Register ReadDgii606Register(Connection& connection, int registerKey) {
    Command header(connection,
                   QStringLiteral("SELECT PRD_RBS, TMFC_RBS FROM DAT_RBS WHERE ID_RBS = ?"));
    header.bind(registerKey).exec();
    if (!header.next())
        throw DgiiFileError(
            QStringLiteral("No existe el Registro de Compras No. %1").arg(registerKey));
    Dgii606Register reg;
    reg.ID_RBS = registerKey;
    reg.PRD_RBS = header.value(0).toString();
    // The total is the stored one and not a sum of the lines read below, so code that changes the
    // lines must also update TMFC_RBS for the two to agree.
    reg.TMFC_RBS = money(header.value(1));

    // The sort is the same as in the detail query of PurchaseRegisterReport, so the printed
    // register and the file list the lines in one order. Change both together.
    Command lines(connection,
                  QStringLiteral("SELECT DCL_RBS, TDC_RBS, COD_CGC, NCF1_RBS, NCF2_RBS, FCF_RBS, "
                                 "FPG_RBS, IMP1_RBS, IMP2_RBS, MFC_RBS FROM RBS_DTA "
                                 "WHERE COD_RBS = ? ORDER BY COD_CGC, DCL_RBS, NCF1_RBS, "
                                 "NCF2_RBS, FCF_RBS, FPG_RBS"));
    lines.bind(registerKey).exec();
    // The braces fill Dgii606Line by position, so the SELECT list, these indexes and the struct's
    // members must keep one order. Swapping two amounts would still compile.
    while (lines.next())
        reg.lines.push_back({lines.value(0).toString(), lines.value(1).toInt(),
                             lines.value(2).toInt(), lines.value(3).toString(),
                             lines.value(4).toString(), lines.value(5).toInt(),
                             lines.value(6).toInt(), money(lines.value(7)), money(lines.value(8)),
                             money(lines.value(9))});
    return reg;
}

// Works like ReadDgii606Register on the sales tables. This register covers a year, so each line
// carries a full date instead of a day number.
Dgii607Register ReadDgii607Register(Connection& connection, int registerKey) {
    Command header(connection,
                   QStringLiteral("SELECT PAN_RBS, TMFC_RBS FROM DAT_RBS2 WHERE ID_RBS = ?"));
    header.bind(registerKey).exec();
    if (!header.next())
        throw DgiiFileError(
            QStringLiteral("No existe el Registro de Ventas No. %1").arg(registerKey));
    Dgii607Register reg;
    reg.ID_RBS = registerKey;
    reg.PAN_RBS = header.value(0).toString();
    reg.TMFC_RBS = money(header.value(1));

    Command lines(connection,
                  QStringLiteral("SELECT DCL_RBS, TDC_RBS, NCF1_RBS, NCF2_RBS, FCF_RBS, IMP_RBS, "
                                 "MFC_RBS FROM RBS2_DTA WHERE COD_RBS = ? "
                                 "ORDER BY FCF_RBS, NCF1_RBS"));
    lines.bind(registerKey).exec();
    // A NULL date becomes an invalid QDate here and is refused later, in Dgii607Bytes, where the
    // line number is known.
    while (lines.next())
        reg.lines.push_back({lines.value(0).toString(), lines.value(1).toInt(),
                             lines.value(2).toString(), lines.value(3).toString(),
                             lines.value(4).toDate(), money(lines.value(5)),
                             money(lines.value(6))});
    return reg;
}

QString Dgii606FileName(const QString& companyRnc, const QString& period) {
    return fileName(QStringLiteral("606"), companyRnc, period, 6);
}

QString Dgii607FileName(const QString& companyRnc, const QString& year) {
    return fileName(QStringLiteral("607"), companyRnc, year, 4);
}

// The header record is 3+11+6+12+16 = 48 characters and each detail is 104, before CR LF. The line
// count is taken from the same vector the loop walks, so it matches the details written.
QByteArray Dgii606Bytes(const QString& companyRnc, const Dgii606Register& reg) {
    const QString format = QStringLiteral("606");
    const Place head{format, reg.ID_RBS};
    // Checked ahead of the lines because dayField cuts year and month out of this text and puts it
    // in front of each day.
    const QString period = digitsField(head, QStringLiteral("El Periodo"), reg.PRD_RBS, 6);
    QByteArray bytes = record(
        format + textField(head, QStringLiteral("El RNC"), companyRnc, 11, LeftAligned, u' ') +
        period +
        numberField(head, QStringLiteral("La cantidad de lineas"), qint64(reg.lines.size()), 12) +
        amountField(head, QStringLiteral("El Total Monto Facturado"), reg.TMFC_RBS, 16));
    int number = 0;
    for (const Dgii606Line& line : reg.lines) {
        // The number is raised before use: the first line is 1, as refuse() takes 0 for the
        // header.
        const Place at{format, reg.ID_RBS, ++number, line.NCF1_RBS};
        bytes += record(
            taxIdField(at, line.DCL_RBS) +
            numberField(at, QStringLiteral("El Tipo ID."), line.TDC_RBS, 1) +
            numberField(at, QStringLiteral("El Tipo de Bienes y Servicios"), line.COD_CGC, 2) +
            textField(at, QStringLiteral("El NCF"), line.NCF1_RBS, 19, LeftAligned, u' ') +
            textField(at, QStringLiteral("El NCF Modificado"), line.NCF2_RBS, 19, LeftAligned,
                      u' ') +
            dayField(at, QStringLiteral("La Fecha C.F."), period, line.FCF_RBS) +
            dayField(at, QStringLiteral("La Fecha Pag."), period, line.FPG_RBS) +
            amountField(at, QStringLiteral("El ITBIS Facturado"), line.IMP1_RBS, 12) +
            amountField(at, QStringLiteral("El ITBIS Retenido"), line.IMP2_RBS, 12) +
            amountField(at, QStringLiteral("El Monto Facturado"), line.MFC_RBS, 12));
    }
    return bytes;
}

// Here the header record is 46 characters and each detail 82, before CR LF.
QByteArray Dgii607Bytes(const QString& companyRnc, const Dgii607Register& reg) {
    const QString format = QStringLiteral("607");
    const Place head{format, reg.ID_RBS};
    QByteArray bytes = record(
        format + textField(head, QStringLiteral("El RNC"), companyRnc, 11, LeftAligned, u' ') +
        digitsField(head, QStringLiteral("El Año"), reg.PAN_RBS, 4) +
        numberField(head, QStringLiteral("La cantidad de lineas"), qint64(reg.lines.size()), 12) +
        amountField(head, QStringLiteral("El Total Monto Facturado"), reg.TMFC_RBS, 16));
    int number = 0;
    for (const Dgii607Line& line : reg.lines) {
        const Place at{format, reg.ID_RBS, ++number, line.NCF1_RBS};
        // An invalid QDate returns 0 for year, month and day, which the number fields below would
        // write as "00000000".
        if (!line.FCF_RBS.isValid())
            refuse(at, QStringLiteral("no tiene Fecha C.F."));
        bytes += record(
            taxIdField(at, line.DCL_RBS) +
            numberField(at, QStringLiteral("El Tipo ID."), line.TDC_RBS, 1) +
            textField(at, QStringLiteral("El NCF"), line.NCF1_RBS, 19, LeftAligned, u' ') +
            textField(at, QStringLiteral("El NCF Modificado"), line.NCF2_RBS, 19, LeftAligned,
                      u' ') +
            numberField(at, QStringLiteral("El año de la Fecha C.F."), line.FCF_RBS.year(), 4) +
            numberField(at, QStringLiteral("El mes de la Fecha C.F."), line.FCF_RBS.month(), 2) +
            numberField(at, QStringLiteral("El dia de la Fecha C.F."), line.FCF_RBS.day(), 2) +
            amountField(at, QStringLiteral("El ITBIS Facturado"), line.IMP_RBS, 12) +
            amountField(at, QStringLiteral("El Monto Facturado"), line.MFC_RBS, 12));
    }
    return bytes;
}

// Turns a failed write into the same exception type as a refused value, so a caller can handle
// both with one catch.
QString WriteDgiiFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    try {
        return WriteFileWhole(folder, fileName, bytes, SharedFileMode);
    } catch (const FileWriteError& e) {
        throw DgiiFileError(e.message());
    }
}

QString WriteDgii606File(QWidget* /*owner*/, Connection& connection, int registerKey,
                         const QString& folder) {
    const QString rnc = DgiiCompanyRnc(connection);
    const Dgii606Register reg = ReadDgii606Register(connection, registerKey);
    const QByteArray bytes = Dgii606Bytes(rnc, reg);
    // The name is worked out as an argument, so a bad RNC still stops everything before the write.
    // An empty one gets this far, because Dgii606Bytes only pads it to 11 blanks.
    return WriteDgiiFile(folder, Dgii606FileName(rnc, reg.PRD_RBS), bytes);
}

// Follows the same order as WriteDgii606File: read, build, name, write, with the year in place of
// the month.
QString WriteDgii607File(QWidget* /*owner*/, Connection& connection, int registerKey,
                         const QString& folder) {
    const QString rnc = DgiiCompanyRnc(connection);
    const Dgii607Register reg = ReadDgii607Register(connection, registerKey);
    const QByteArray bytes = Dgii607Bytes(rnc, reg);
    return WriteDgiiFile(folder, Dgii607FileName(rnc, reg.PAN_RBS), bytes);
}

} // namespace tallora::accounting

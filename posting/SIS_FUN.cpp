/*
 * Small helpers for the posting code: one UPDATE that clears a watched table's flag, and
 * conversions of text and bool values.
 */
#include "posting/SIS_FUN.h"

#include "common/SIS_SMOD.h"

using tallora::data::Connection;

void ClearTableChanged(Connection& connection, int idSmod, const QString& table) {
    // A column name cannot be bound as a value, so it is checked before being quoted into the
    // statement.
    const QString column = CheckedWatchedTable(table);
    connection.exec(QStringLiteral("UPDATE DAT_SMOD SET %1 = FALSE WHERE ID_SMOD = ?")
                        .arg(Connection::quoted(column)),
                    {idSmod});
}

QString PadText(const QString& text, int width, int alignment, QChar fill) {
    // A width of 300 gives 255 characters, and -1 gives an empty text.
    width = std::clamp(width, 0, 255);
    // With width 3, "12345" becomes "345" here and "123" with alignment 1.
    if (alignment == 0)
        return text.right(width).rightJustified(width, fill);
    if (alignment == 1)
        return text.left(width).leftJustified(width, fill);
    return QString(width, fill);
}

QString RemoveChar(const QString& text, QChar character) {
    QString result = text;
    result.remove(character);
    return result;
}

int BoolToBit(bool value) {
    return value ? 1 : 0;
}

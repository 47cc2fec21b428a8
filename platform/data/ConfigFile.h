#pragma once
// The configuration file Datos/BD/SIS_BD_CFGCN.cbd under the program folder:
// 8-bit Windows-1252 text with CR LF line ends; line 1 the data-source and
// database name, line 2 the mirror database name. Each line is cut at 255
// characters and lines after the second are ignored.

#include <QString>

namespace tallora::data {

struct ConfigFile {
    QString databaseName;       // line 1
    QString mirrorDatabaseName; // line 2 (empty when the file has one line)

    static QString pathIn(const QString& programFolder);
    // Throws DataError when the file is missing or unreadable. The names are not
    // checked here: checkedDatabaseName() does that where they are used.
    static ConfigFile read(const QString& path);
    // Writes both lines, CR LF ended, in Windows-1252; throws DataError on failure.
    static void write(const QString& path, const ConfigFile& config);
};

// Decoding and encoding of Windows-1252 (characters it cannot hold become '?').
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

} // namespace tallora::data

#pragma once
// The configuration file Datos/BD/SIS_BD_CFGCN.cbd under the program folder:
// 8-bit Windows-1252 text with CR LF line ends; line 1 the data-source and
// database name, line 2 the mirror database name. Each line is cut at 255
// characters and lines after the second are ignored.
//
// Every save writes both databases, so a program refuses to start on a file
// without a usable mirror:
//
//   const auto config = ConfigFile::read(path);
//   config.check(path);                          // a mirror, not the main database
//   Connection db(DataSources::load(), config);
//   config.checkMirrorOnServer(db, path);        // and it exists

#include <QString>

namespace tallora::data {

class Connection;

struct ConfigFile {
    QString databaseName;       // line 1
    QString mirrorDatabaseName; // line 2 (empty when the file has one line)

    static QString pathIn(const QString& programFolder);
    // Throws DataError when the file is missing or unreadable. The names are not
    // checked here: checkedDatabaseName() does that where they are used.
    static ConfigFile read(const QString& path);
    // Throws DataError naming the file at `path` when it names no mirror
    // database, or the main database again (names compare case-insensitively,
    // as the server compares them).
    void check(const QString& path) const;
    // Throws DataError naming the file when the mirror database does not exist
    // on the server of `connection` (or its account has no rights on it).
    void checkMirrorOnServer(Connection& connection, const QString& path) const;
    // Writes both lines, CR LF ended, in Windows-1252; throws DataError on failure.
    static void write(const QString& path, const ConfigFile& config);
};

// Decoding and encoding of Windows-1252 (characters it cannot hold become '?').
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

} // namespace tallora::data

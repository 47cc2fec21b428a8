/*
 * Reads and writes the two-line file that names the main and mirror databases, converting its text
 * to and from Windows-1252 by table. read() only parses; check() then judges the two names without
 * a server, and checkMirrorOnServer() needs an open connection. Failures to read, validate or
 * write are thrown as DataError with the file's path in the message.
 */
#include "ConfigFile.h"

#include "Connection.h"
#include "DataError.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tallora::data {

namespace {

// The 0x80-0x9F block of Windows-1252; 0 marks the five unassigned bytes.
constexpr char16_t HighBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr int MaxLine = 255;

} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // char may be signed: without the cast a byte such as 0x85 would be negative and miss the
        // range test. As 0x85 it takes entry 5, U+2026.
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            out += QChar(HighBlock[b - 0x80] ? HighBlock[b - 0x80] : char16_t(b));
        else
            out += QChar(char16_t(b));
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // In these two ranges the Unicode value and the byte are the same number.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char mapped = '?';
        // U+2019 is entry 18, so it becomes 0x80 + 18 = 0x92. The zero entries cannot match, since
        // U+0000 was written by the branch above. Without a match the '?' stays.
        for (int k = 0; k < 32; ++k)
            if (HighBlock[k] == u) {
                mapped = char(0x80 + k);
                break;
            }
        out += mapped;
    }
    return out;
}

QString ConfigFile::pathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("Datos/BD/SIS_BD_CFGCN.cbd"));
}

ConfigFile ConfigFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("No se puede leer el archivo de configuración %1: %2")
                            .arg(path, file.errorString()));
    ConfigFile config;
    QString* targets[2] = {&config.databaseName, &config.mirrorDatabaseName};
    for (QString* target : targets) {
        // A file with one line leaves the mirror name empty, which read() accepts and check()
        // refuses.
        if (file.atEnd())
            break;
        QByteArray line = file.readLine();
        // Strips LF and CR LF endings alike, before the cut, so that line-end bytes never become
        // part of a name.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        *target = decodeWindows1252(line.left(MaxLine));
    }
    return config;
}

void ConfigFile::check(const QString& path) const {
    if (mirrorDatabaseName.isEmpty())
        throw DataError(
            QStringLiteral("El archivo de configuracion %1 no indica la base de datos espejo")
                .arg(path));
    if (mirrorDatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
        throw DataError(QStringLiteral("El archivo de configuracion %1 indica como base de datos "
                                       "espejo la misma base de datos principal (%2)")
                            .arg(path, databaseName));
}

void ConfigFile::checkMirrorOnServer(Connection& connection, const QString& path) const {
    // The account sees in SCHEMATA exactly the databases it has rights on.
    const QVariant found = connection.scalar(
        QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
        {mirrorDatabaseName});
    // scalar() gives an invalid QVariant when no row comes back. A missing database and one
    // without rights look the same here, hence the message names both.
    if (!found.isValid())
        throw DataError(QStringLiteral("El archivo de configuracion %1 indica la base de datos "
                                       "espejo %2, que no existe en el servidor o a la que la "
                                       "cuenta de datos no tiene acceso")
                            .arg(path, mirrorDatabaseName));
}

void ConfigFile::write(const QString& path, const ConfigFile& config) {
    const QFileInfo file(path);
    QDir().mkpath(file.absolutePath());
    try {
        // The cut comes before encoding, but each UTF-16 unit becomes exactly one byte, so a
        // written line holds at most the 255 bytes that read() keeps.
        WriteFileWhole(file.absolutePath(), file.fileName(),
                       encodeWindows1252(config.databaseName.left(MaxLine)) + "\r\n" +
                           encodeWindows1252(config.mirrorDatabaseName.left(MaxLine)) + "\r\n",
                       SharedFileMode);
    } catch (const FileWriteError& e) {
        throw DataError(QStringLiteral("No se puede escribir el archivo de configuración %1: %2")
                            .arg(path, e.message()));
    }
}

} // namespace tallora::data

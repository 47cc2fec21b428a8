/*
 * Reads and writes the private file of server accounts, and checks the names that go into SQL as
 * identifiers. Loading checks owner and mode before it parses, then keeps each group as plain keys
 * and values. Asking for a data source turns one group into settings and checks it only then, so a
 * faulty group does not stop a program that uses another. Writing builds the whole text in the
 * form that loading parses before it touches the disk.
 */
#include "DataSources.h"

#include "DataError.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace tallora::data {

bool isIdentifier(const QString& name) {
    // One to 64 ASCII letters, digits and underscores. Checked on every
    // qualified name a statement is built with, so by hand, not by a pattern.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        // Compared by code unit because QChar's own letter test would also accept letters such as
        // é or ñ.
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
              u == u'_'))
            return false;
    }
    return true;
}

// Hands the name back so that a caller can check it in the middle of an expression. The error
// quotes at most 80 characters of it; arg() fills the lowest marker left, so the text without %1
// still gets the name in %2.
QString checkedIdentifier(const QString& name, const QString& what) {
    if (!isIdentifier(name))
        throw DataError((what.isEmpty()
                             ? QStringLiteral("Nombre no válido: \"%2\"")
                             : QStringLiteral("Nombre de %1 no válido: \"%2\"").arg(what))
                            .arg(name.left(80)));
    return name;
}

QString checkedDatabaseName(const QString& name) {
    return checkedIdentifier(name, QStringLiteral("base de datos"));
}

// The environment variable wins even when its file does not exist, so a mistyped path fails in
// load() instead of quietly falling back to another file.
QString DataSources::defaultPath() {
    QString env = qEnvironmentVariable("TALLORA_DATASOURCES");
    if (!env.isEmpty())
        return env;
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.config");
    QString user = xdg + QStringLiteral("/tallora/datasources.cnf");
    if (QFileInfo::exists(user))
        return user;
    QString system = QStringLiteral("/etc/tallora/datasources.cnf");
    if (QFileInfo::exists(system))
        return system;
    // With neither file present the user's path is returned, and load() names that one in its
    // error.
    return user;
}

namespace {

// Takes the text after the equals sign. For example "a\"b" # old gives a"b: the escaped quote is
// kept, the next quote ends the value and the rest is dropped. A # inside quotes is part of the
// value.
QString unquote(QString value) {
    value = value.trimmed();
    if (!value.isEmpty() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))) {
        const QChar quote = value.front();
        QString out;
        for (int i = 1; i < value.size(); ++i) {
            // A backslash makes the next character literal, except that \n is a line break. A
            // backslash with nothing after it falls through and is kept.
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                ++i;
                out += value[i] == QLatin1Char('n') ? QChar('\n') : value[i];
            } else if (value[i] == quote) {
                return out; // what follows the closing quote is a comment or blank
            } else {
                out += value[i];
            }
        }
        // The closing quote is missing: everything up to the end of the line is the value.
        return out;
    }
    // An unquoted value ends at a comment.
    int hash = value.indexOf(QLatin1Char('#'));
    // An unquoted ab#cd therefore reads as ab; a value containing # has to be quoted. Backslashes
    // have no meaning here.
    if (hash >= 0)
        value = value.left(hash).trimmed();
    return value;
}

QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

// Returns the text of the problem, or an empty string when the file is acceptable. The owner must
// match exactly: a file of root is refused to an ordinary user, and a user's file to root.
QString DataSources::permissionProblem(const QString& path, unsigned mode, unsigned owner,
                                       unsigned user) {
    if (owner != user)
        return QStringLiteral("El archivo de orígenes de datos %1 pertenece a otro usuario; "
                              "guarda contraseñas y debe pertenecer al usuario que ejecuta el "
                              "programa")
            .arg(path);
    // Any read or write bit of group or others is enough: 0640 is refused, while 0600 and 0400
    // pass. Execute bits are not looked at.
    if (mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        return QStringLiteral("El archivo de orígenes de datos %1 puede ser leído o modificado "
                              "por otros usuarios; guarda contraseñas y debe tener permisos 0600 "
                              "(chmod 600 %1)")
            .arg(path);
    return {};
}

DataSources DataSources::load(const QString& path) {
    if (!QFileInfo::exists(path))
        throw DataError(
            QStringLiteral("No se encuentra el archivo de orígenes de datos %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DataError(QStringLiteral("No se puede leer el archivo de orígenes de datos %1: %2")
                            .arg(path, file.errorString()));
    // The file opened is the file checked, whatever happens to the path meanwhile.
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        throw DataError(
            QStringLiteral("No se puede leer el archivo de orígenes de datos %1").arg(path));
    // The effective user is compared, since the file was opened with that user's rights.
    const QString problem = permissionProblem(path, st.st_mode, st.st_uid, ::geteuid());
    if (!problem.isEmpty())
        throw DataError(problem);
    DataSources result;
    result.path_ = path;
    QString group;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Blank and comment lines count too, so the number in an error matches what an editor
        // shows.
        ++lineNumber;
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            int close = line.indexOf(QLatin1Char(']'));
            if (close < 0)
                throw DataError(
                    QStringLiteral("%1, línea %2: grupo mal formado").arg(path).arg(lineNumber));
            // For [main] the bracket closes at 5, so four characters are taken from position 1.
            // Text after the bracket is ignored.
            group = line.mid(1, close - 1).trimmed();
            // Naming the group creates it, so contains() finds it even without values. A group
            // that appears twice is continued, not started afresh.
            result.groups_[group];
            continue;
        }
        // A line [] leaves the name empty and so counts as no group.
        if (group.isEmpty())
            throw DataError(
                QStringLiteral("%1, línea %2: valor fuera de un grupo").arg(path).arg(lineNumber));
        // Split at the first equals sign, so a later one belongs to the value. A line without one
        // is a key with an empty value.
        int eq = line.indexOf(QLatin1Char('='));
        QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        // Makes ssl-ca and ssl_ca one key; the lookups below use the underscore form.
        key.replace(QLatin1Char('-'), QLatin1Char('_'));
        QString value = eq < 0 ? QString() : unquote(line.mid(eq + 1));
        // A key repeated within a group keeps its last value.
        result.groups_[group][key] = value;
    }
    return result;
}

bool DataSource::usesTls() const {
    // One TLS setting is enough, but a socket rules TLS out even when settings are present.
    return socket.isEmpty() && !(sslCa.isEmpty() && sslCaPath.isEmpty() && sslCert.isEmpty() &&
                                 sslKey.isEmpty() && sslCipher.isEmpty());
}

bool DataSources::contains(const QString& name) const {
    return groups_.contains(name);
}

DataSource DataSources::dataSource(const QString& name) const {
    auto it = groups_.find(name);
    if (it == groups_.end())
        throw DataError(
            QStringLiteral("El origen de datos \"%1\" no está definido en %2").arg(name, path_));
    const auto& g = *it;
    DataSource ds;
    ds.name = name;
    ds.host = g.value(QStringLiteral("host"));
    // A port that is absent or not a number becomes 0, which write() leaves out.
    ds.port = g.value(QStringLiteral("port")).toInt();
    ds.socket = g.value(QStringLiteral("socket"));
    ds.user = g.value(QStringLiteral("user"));
    ds.password = g.value(QStringLiteral("password"));
    const struct {
        const char* key;
        QString DataSource::*field;
    } tls[] = {{"ssl_ca", &DataSource::sslCa},
               {"ssl_capath", &DataSource::sslCaPath},
               {"ssl_cert", &DataSource::sslCert},
               {"ssl_key", &DataSource::sslKey},
               {"ssl_cipher", &DataSource::sslCipher}};
    // Goes through the keys of the group instead of looking up the five known ones, so that an
    // unsupported setting such as ssl-mode stops here and is not silently ignored.
    for (auto it = g.begin(); it != g.end(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(QLatin1String("ssl")) && !key.startsWith(QLatin1String("tls")))
            continue;
        QString DataSource::*field = nullptr;
        for (const auto& setting : tls)
            if (key == QLatin1String(setting.key))
                field = setting.field;
        QString shown = key;
        shown.replace(QLatin1Char('_'), QLatin1Char('-'));
        if (!field)
            throw DataError(QStringLiteral("El origen de datos \"%1\" indica %2, que no se "
                                           "admite; para cifrar la conexión se admiten ssl-ca, "
                                           "ssl-capath, ssl-cert, ssl-key y ssl-cipher")
                                .arg(name, shown));
        // The driver takes its options as one text, split at ';' and with
        // runs of blanks made one.
        const QString& value = it.value();
        // A single blank inside a path passes. Two in a row, or a tab, differ from the simplified
        // text and are refused, as the driver would receive another path.
        if (value.isEmpty() || value.contains(QLatin1Char(';')) || value != value.simplified())
            throw DataError(QStringLiteral("El origen de datos \"%1\" indica %2 vacío, con ';' "
                                           "o con espacios seguidos, que no se admiten")
                                .arg(name, shown));
        ds.*field = value;
    }
    // An empty password is let through; the account, and a host or a socket, are required.
    if (ds.user.isEmpty())
        throw DataError(
            QStringLiteral("El origen de datos \"%1\" no indica la cuenta (user)").arg(name));
    if (ds.host.isEmpty() && ds.socket.isEmpty())
        throw DataError(
            QStringLiteral("El origen de datos \"%1\" no indica host ni socket").arg(name));
    return ds;
}

QByteArray DataSources::installationSecret() const {
    QString hex =
        groups_.value(QLatin1String(InstallationGroup)).value(QStringLiteral("master_key_secret"));
    // A missing group or key yields no bytes and ends in the same error as a short secret. The
    // minimum of 16 bytes takes 32 hexadecimal digits.
    QByteArray secret = QByteArray::fromHex(hex.toLatin1());
    if (secret.size() < 16)
        throw DataError(QStringLiteral("Falta el secreto de la instalación en %1").arg(path_));
    return secret;
}

// Works from its arguments alone: nothing of a file already at the path is read or merged, so
// callers pass all the sources that the file should hold.
void DataSources::write(const QString& path, const QList<DataSource>& sources,
                        const QByteArray& installationSecret) {
    QString text = QStringLiteral("# Tallora data sources. Keep this file private (mode 0600).\n");
    for (const DataSource& ds : sources) {
        text += QStringLiteral("\n[%1]\n").arg(ds.name);
        if (!ds.socket.isEmpty())
            text += QStringLiteral("socket = %1\n").arg(quoted(ds.socket));
        if (!ds.host.isEmpty())
            text += QStringLiteral("host = %1\n").arg(quoted(ds.host));
        if (ds.port > 0)
            text += QStringLiteral("port = %1\n").arg(ds.port);
        text += QStringLiteral("user = %1\n").arg(quoted(ds.user));
        text += QStringLiteral("password = %1\n").arg(quoted(ds.password));
        const QPair<const char*, QString> tls[] = {{"ssl-ca", ds.sslCa},
                                                   {"ssl-capath", ds.sslCaPath},
                                                   {"ssl-cert", ds.sslCert},
                                                   {"ssl-key", ds.sslKey},
                                                   {"ssl-cipher", ds.sslCipher}};
        // Empty settings are left out because dataSource() refuses a TLS key without a value.
        for (const auto& [key, value] : tls)
            if (!value.isEmpty())
                text += QStringLiteral("%1 = %2\n").arg(QLatin1String(key), quoted(value));
    }
    // Hexadecimal digits contain neither # nor quotes, so the secret needs no quoting.
    text +=
        QStringLiteral("\n[%1]\nmaster_key_secret = %2\n")
            .arg(QLatin1String(InstallationGroup), QString::fromLatin1(installationSecret.toHex()));
    // Private from its first byte, whatever the umask.
    const QFileInfo file(path);
    QDir().mkpath(file.absolutePath());
    try {
        WriteFileWhole(file.absolutePath(), file.fileName(), text.toUtf8(), PrivateFileMode);
    } catch (const FileWriteError& e) {
        // Turned into the data layer's exception, so callers handle a failed write as they do a
        // failed load.
        throw DataError(QStringLiteral("No se puede escribir %1: %2").arg(path, e.message()));
    }
}

} // namespace tallora::data

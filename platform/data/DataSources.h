#pragma once
// The data-source settings: where each data-source name (line 1 of the
// configuration file) really is, and with which account. A file in MySQL
// option-file syntax, one group per data-source name:
//
//   [TALLORA]
//   socket   = /srv/tallora/db/mysqld.sock    # or host = ... and port = ...
//   user     = tallora_app
//   password = ...
//   ssl-ca   = /etc/tallora/ca.pem            # over TCP: encrypted, server checked
//
//   [tallora-installation]
//   master_key_secret = <hex>                 # keys the master-key hashes
//
// Found through $TALLORA_DATASOURCES, else $XDG_CONFIG_HOME/tallora/datasources.cnf
// (~/.config/... when unset), else /etc/tallora/datasources.cnf. Passwords
// never appear in error texts.
//
// It says where the programs connect and with which password, so only the
// user who runs the program may read or change it: a file that group or
// others can read or write is refused, and so is a file owned by another
// user, who could change its mode or its text at any time. The rule is the
// same for root: a program run as root reads a settings file owned by root.

#include <QMap>
#include <QString>

namespace tallora::data {

// Every member has an initializer: a source names only what it sets
// ({.socket = ..., .user = ...}).
struct DataSource {
    QString name{};
    QString host{};
    int port = 0;
    QString socket{};
    QString user{};
    QString password{};
    // TLS for a server reached over TCP, as the MariaDB client's ssl-ca,
    // ssl-capath, ssl-cert, ssl-key and ssl-cipher: with any of them set the
    // connection is encrypted or refused, and with ssl-ca or ssl-capath the
    // server's certificate must be signed by that authority. Not used on a
    // Unix socket, which never leaves the machine.
    QString sslCa{};
    QString sslCaPath{};
    QString sslCert{};
    QString sslKey{};
    QString sslCipher{};

    // Whether the connection goes over TCP with TLS settings.
    bool usesTls() const;
};

class DataSources {
public:
    static constexpr const char* InstallationGroup = "tallora-installation";

    // The settings file this process uses (the first of the three places that
    // exists; the XDG place when none does).
    static QString defaultPath();
    // Reads and checks the file (owner, permissions, syntax); throws DataError.
    static DataSources load(const QString& path);
    // Why a settings file at `path` with `mode` (st_mode), owned by `owner`,
    // may not be used by the user `user` (the effective user id); empty when
    // it may.
    static QString permissionProblem(const QString& path, unsigned mode, unsigned owner,
                                     unsigned user);
    static DataSources load() { return load(defaultPath()); }

    bool contains(const QString& name) const;
    // Throws DataError naming the data source (never its password) when missing,
    // or when it holds a TLS setting other than the five above (which would
    // otherwise seem to be in force) or a TLS value the driver cannot take.
    DataSource dataSource(const QString& name) const;
    // The installation secret that keys master-key hashes (raw bytes, from hex).
    QByteArray installationSecret() const;

    // Writes a whole settings file with mode 0600 (used by the installer).
    static void write(const QString& path, const QList<DataSource>& sources,
                      const QByteArray& installationSecret);

    QString path() const { return path_; }

private:
    QString path_;
    QMap<QString, QMap<QString, QString>> groups_;
};

// The one check of names spliced into SQL (databases, tables, columns): only
// [A-Za-z0-9_]{1,64} passes. Returns the name or throws DataError; `what`
// names the kind in the message ("tabla": "Nombre de tabla no válido: ...").
QString checkedIdentifier(const QString& name, const QString& what = {});
// The same check, as a question.
bool isIdentifier(const QString& name);

// Database names come from files users can edit: checkedIdentifier() for a database.
QString checkedDatabaseName(const QString& name);

} // namespace tallora::data

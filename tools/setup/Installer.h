#pragma once
// Installer: makes, replaces or upgrades an installation of the suite on a
// MariaDB server, working as a server administrator.
//
//   install::InstallOptions options;
//   options.server = {..., socket, "root"};      // DDL, CREATE USER and GRANT
//   options.mainDatabase = "tallora";
//   options.adminPassword = typed;               // user 1's password
//   options.settingsPath = DataSources::defaultPath();
//   options.programFolder = "/opt/tallora";
//   install::Installer(options, print).run();     // throws InstallError or DataError
//
// A new installation has: the main and the mirror database with the schema and
// the code-table rows; one database account with data rights only on both (its
// random password goes only to the data-source settings file, mode 0600); the
// configuration file and the Datos folders; the parameter row in each
// database; the general administrator, user 1, in both databases; and the
// triggers by which the user log USR_BTR refuses every UPDATE and DELETE.
//
// The schema is applied through a scratch database, so re-running it on an
// existing installation only adds: the INSERT statements of schema/ are the
// code-table rows and run in each database; everything else runs only in the
// scratch database, whose tables, columns and indexes are then copied to each
// database that lacks them. A column whose definition changed is left as it is.
//
// Every name that reaches SQL as an identifier is checked first; every value
// is bound. The account's password never appears in a message.

#include "data/DataError.h"
#include "data/DataSources.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tallora::data {
class Connection;
}

namespace tallora::install {

// A refusal or a wrong option (the message says what to do).
class InstallError : public data::DataError {
public:
    using data::DataError::DataError;
};

enum class InstallMode {
    New,     // refuse when the main or the mirror database exists
    Replace, // drop both databases first and install anew
    Upgrade, // bring the schema of an existing installation up to date, keeping its data
};

struct InstallOptions {
    data::DataSource server; // a server administrator
    QString mainDatabase = QStringLiteral("tallora");
    QString mirrorDatabase = QStringLiteral("tallora_espejo");
    QString account = QStringLiteral("tallora_app");
    QString accountHost = QStringLiteral("localhost");
    QString settingsPath;  // the data-source settings file to write
    QString programFolder; // gets Datos/BD/SIS_BD_CFGCN.cbd, Datos/Reportes, Datos/Imagenes
    QString login = QStringLiteral("ADMIN"); // user 1's login name
    QString adminPassword;                   // user 1's password; never empty
    InstallMode mode = InstallMode::New;
};

class Installer {
public:
    using Progress = std::function<void(const QString&)>;

    explicit Installer(InstallOptions options, Progress progress = {});

    // Checks the options, then does the whole job. On a failure of a new or
    // replacing installation the databases it created are dropped again.
    void run();

    // Brings each database up to the schema of schema/: missing tables are
    // created, missing columns and indexes added, the code-table rows
    // inserted where missing and the user log's triggers made where missing.
    // Existing rows are kept. The databases must exist.
    static void applySchema(const data::DataSource& server, const QStringList& databases,
                            const Progress& progress = {});

    static bool databaseExists(data::Connection& admin, const QString& database);

    // Works out again each article's running stock (ATR_EXA) of `database`
    // from its stock moves (ATR_EXT); --upgrade runs it on both databases.
    static void rebuildRunningStock(data::Connection& admin, const QString& database,
                                    const Progress& progress = {});

    // The checks applied to the options (throw InstallError).
    static QString checkedAccountName(const QString& account);
    static QString checkedAccountHost(const QString& host);
    static QString checkedLogin(const QString& login); // trimmed, in capitals, 1 to 20

private:
    void say(const QString& text) const;
    void checkOptions();
    void checkSettingsFileIsOurs() const;
    void convertLegacyCredentials(data::Connection& admin);
    void installNew(data::Connection& admin);
    void createAccount(data::Connection& admin, const QString& password);
    void writeRows();
    void writeFiles(const QString& accountPassword, const QByteArray& secret);

    InstallOptions options_;
    Progress progress_;
};

} // namespace tallora::install

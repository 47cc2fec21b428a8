// tallora-setup: makes a new installation of the suite, replaces one, or
// upgrades the schema of one. See "tallora-setup --help".

#include "tools/setup/Installer.h"

#include "data/DataSources.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <pwd.h>
#include <string>
#include <termios.h>
#include <unistd.h>

using tallora::install::InstallMode;
using tallora::install::InstallOptions;

namespace {

// The default server user comes from the effective user id, so under sudo it is root and not the
// user who typed the command. USER is consulted only when that id has no passwd entry.
QString osUser() {
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Also handed to Installer as its progress callback. Qt::endl flushes after each line, so progress
// shows at once even when the output goes to a pipe or a log file.
void print(const QString& text) {
    QTextStream(stdout) << text << Qt::endl;
}

// One line of standard input; typed at a terminal, it is not echoed.
std::string readLine() {
    termios saved{};
    // True only when the current settings were really read into saved, because they are put back
    // after the line is read. With a pipe or a file as input there is no prompt and the terminal
    // calls are skipped.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // The prompt goes to stderr, which keeps stdout for progress and the final summary.
        std::fputs("Contraseña del administrador general: ", stderr);
        termios quiet = saved;
        // Only ECHO is cleared, so the terminal still handles line editing such as backspace.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // At end of input the line stays empty and is returned as an empty string; the caller gets no
    // separate sign of it.
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that ended the line was not echoed either, so without this the next output
        // would continue on the prompt's line.
        std::fputs("\n", stderr);
    }
    return line;
}

// Returns the exit code so that main can write return fail(...). Code 2 marks a command line or
// environment that main refuses; the default 1 marks a failure of the installation itself.
int fail(const QString& text, int code = 1) {
    QTextStream(stderr) << "tallora-setup: " << text << Qt::endl;
    return code;
}

} // namespace

// Works in three stages: declare and parse the options, turn them into InstallOptions with the
// checks that need no server, then hand everything to Installer. Wrong options therefore end the
// program before run() is called.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallora-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Crea una instalación de Tallora: las bases de datos principal y espejo con su esquema, "
        "la cuenta de base de datos con solo permisos de datos, el archivo de orígenes de datos, "
        "el archivo de configuración y el administrador general (usuario 1).\n"
        "La contraseña del administrador general se lee de la entrada estándar (--password-stdin) "
        "o de la variable de entorno TALLORA_ADMIN_PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("Socket Unix del servidor MariaDB."),
                                    QStringLiteral("ruta"));
    const QCommandLineOption host(
        QStringLiteral("host"), QStringLiteral("Host del servidor MariaDB (en lugar del socket)."),
        QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Puerto del servidor MariaDB."),
                                  QStringLiteral("puerto"));
    const QCommandLineOption sslCa(
        QStringLiteral("ssl-ca"),
        QStringLiteral(
            "Sobre TCP: cifra la conexión y exige un certificado del servidor firmado "
            "por esta autoridad (archivo PEM); se copia al archivo de orígenes de datos."),
        QStringLiteral("ruta"));
    const QCommandLineOption sslCaPath(
        QStringLiteral("ssl-capath"),
        QStringLiteral("Como --ssl-ca, con una carpeta de autoridades."),
        QStringLiteral("carpeta"));
    const QCommandLineOption adminUser(
        QStringLiteral("admin-user"),
        QStringLiteral("Administrador del servidor (por omisión el usuario del sistema)."),
        QStringLiteral("usuario"));
    const QCommandLineOption adminPasswordEnv(
        QStringLiteral("admin-password-env"),
        QStringLiteral("Variable de entorno con la contraseña del administrador del servidor."),
        QStringLiteral("VAR"));
    // The last argument is the default that value() returns when the option is absent, so the
    // fields filled from such options need no isSet() test. Options without one give an empty
    // string.
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Base de datos principal (tallora)."),
                                      QStringLiteral("nombre"), QStringLiteral("tallora"));
    const QCommandLineOption mirror(QStringLiteral("mirror"),
                                    QStringLiteral("Base de datos espejo (tallora_espejo)."),
                                    QStringLiteral("nombre"), QStringLiteral("tallora_espejo"));
    const QCommandLineOption account(QStringLiteral("account"),
                                     QStringLiteral("Cuenta de base de datos de los programas "
                                                    "(tallora_app)."),
                                     QStringLiteral("cuenta"), QStringLiteral("tallora_app"));
    const QCommandLineOption accountHost(
        QStringLiteral("account-host"),
        QStringLiteral("Host desde el que se conecta la cuenta (localhost)."),
        QStringLiteral("host"), QStringLiteral("localhost"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Archivo de orígenes de datos a escribir (%1).")
            .arg(tallora::data::DataSources::defaultPath()),
        QStringLiteral("ruta"));
    const QCommandLineOption programFolder(
        QStringLiteral("program-folder"),
        QStringLiteral("Carpeta de los programas, donde se crea Datos/ (la de tallora-setup)."),
        QStringLiteral("carpeta"));
    const QCommandLineOption login(
        QStringLiteral("login"),
        QStringLiteral("Nombre de usuario del administrador general (ADMIN)."),
        QStringLiteral("nombre"), QStringLiteral("ADMIN"));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Lee la contraseña del administrador general de la entrada estándar "
                       "(una línea)."));
    const QCommandLineOption replace(
        QStringLiteral("replace"),
        QStringLiteral("Borra una instalación existente (¡con sus datos!) e instala de nuevo."));
    const QCommandLineOption upgrade(
        QStringLiteral("upgrade"),
        QStringLiteral("Actualiza el esquema de una instalación existente conservando datos, "
                       "cuenta, archivos y usuarios."));
    parser.addOptions({socket, host, port, sslCa, sslCaPath, adminUser, adminPasswordEnv, database,
                       mirror, account, accountHost, settings, programFolder, login, passwordStdin,
                       replace, upgrade});
    // Handles --help and unknown options by itself and ends the process in those cases, so the
    // code below sees only options that were parsed.
    parser.process(app);
    // Without this, a forgotten pair of dashes would pass unnoticed: "tallora-setup upgrade" would
    // run as a new installation.
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("argumento no esperado: %1").arg(parser.positionalArguments().first()),
            2);

    InstallOptions options;
    // The choice of mode below tests upgrade first, so with both options given --replace would be
    // silently ignored.
    if (parser.isSet(replace) && parser.isSet(upgrade))
        return fail(QStringLiteral("--replace y --upgrade no pueden usarse juntas"), 2);
    options.mode = parser.isSet(upgrade)   ? InstallMode::Upgrade
                   : parser.isSet(replace) ? InstallMode::Replace
                                           : InstallMode::New;

    options.server.name = QStringLiteral("administrador del servidor");
    options.server.socket = parser.value(socket);
    options.server.host = parser.value(host);
    // When --port is absent the field keeps the value DataSource gives it. A text that is not a
    // number leaves ok false; 0 and 65536 are refused, 65535 is accepted.
    if (parser.isSet(port)) {
        bool ok = false;
        options.server.port = parser.value(port).toInt(&ok);
        if (!ok || options.server.port <= 0 || options.server.port > 65535)
            return fail(QStringLiteral("puerto no válido: %1").arg(parser.value(port)), 2);
    }
    // One of the two is enough. If both are given, both are passed on.
    if (options.server.socket.isEmpty() && options.server.host.isEmpty())
        return fail(QStringLiteral("indique el servidor con --socket o --host"), 2);
    options.server.sslCa = parser.value(sslCa);
    options.server.sslCaPath = parser.value(sslCaPath);
    // simplified() trims the ends, turns each inner run of white space into one space and so
    // differs from any path it had to change: "/etc/my ca.pem" passes, the same path with two
    // spaces or a tab is refused. An option not given yields an empty path, which passes.
    for (const QString& path : {options.server.sslCa, options.server.sslCaPath})
        if (path.contains(QLatin1Char(';')) || path != path.simplified())
            return fail(
                QStringLiteral("ruta de --ssl-ca o --ssl-capath no admitida (';' o espacios "
                               "seguidos): %1")
                    .arg(path),
                2);
    options.server.user = parser.isSet(adminUser) ? parser.value(adminUser) : osUser();
    // The option carries the variable's name, not the password, which keeps the password out of
    // the process list. A variable that is set but empty is accepted and gives an empty password.
    if (parser.isSet(adminPasswordEnv)) {
        const QString var = parser.value(adminPasswordEnv);
        if (!qEnvironmentVariableIsSet(var.toLocal8Bit().constData()))
            return fail(QStringLiteral("la variable de entorno %1 no está definida").arg(var), 2);
        options.server.password = qEnvironmentVariable(var.toLocal8Bit().constData());
    }

    options.mainDatabase = parser.value(database);
    options.mirrorDatabase = parser.value(mirror);
    options.account = parser.value(account);
    options.accountHost = parser.value(accountHost);
    options.settingsPath =
        parser.isSet(settings) ? parser.value(settings) : tallora::data::DataSources::defaultPath();
    options.programFolder = parser.isSet(programFolder) ? parser.value(programFolder)
                                                        : QCoreApplication::applicationDirPath();
    options.login = parser.value(login);

    // An upgrade keeps the existing users, so it neither asks for a password nor reads standard
    // input.
    if (options.mode != InstallMode::Upgrade) {
        // --password-stdin wins when the environment variable is set as well.
        if (parser.isSet(passwordStdin)) {
            std::string line = readLine();
            // getline removes only the line feed. Input with Windows line ends, "abc\r\n", arrives
            // as "abc\r", and the carriage return would become part of the password.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The bytes are taken as UTF-8, whatever the locale.
            options.adminPassword = QString::fromStdString(line);
        } else if (qEnvironmentVariableIsSet("TALLORA_ADMIN_PASSWORD")) {
            options.adminPassword = qEnvironmentVariable("TALLORA_ADMIN_PASSWORD");
        } else {
            return fail(QStringLiteral("falta la contraseña del administrador general: use "
                                       "--password-stdin o la variable TALLORA_ADMIN_PASSWORD"),
                        2);
        }
    }

    try {
        // Installer takes the options by value, so nothing it changes in its copy shows in options
        // here. InstallError derives from DataError, so the first handler covers both refusals and
        // database errors.
        tallora::install::Installer(options, print).run();
    } catch (const tallora::data::DataError& e) {
        // On a terminal the server's own text helps whoever installs.
        return fail(e.detail().isEmpty() ? e.message() : e.message() + ": " + e.detail());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    // After an upgrade this summary would mislead: the account and the administrator stay as they
    // were, and the options may hold mere defaults.
    if (options.mode != InstallMode::Upgrade) {
        print(QStringLiteral("Base de datos principal: %1; espejo: %2")
                  .arg(options.mainDatabase, options.mirrorDatabase));
        // Names the file that holds the account's password, never the password.
        print(QStringLiteral("Cuenta de base de datos: %1@%2 (contraseña guardada en %3)")
                  .arg(options.account, options.accountHost, options.settingsPath));
        // options still has the login as typed, so it is trimmed and put in capitals here to match
        // the form checkedLogin describes: " admin " is shown as "ADMIN".
        print(QStringLiteral("Administrador general: %1").arg(options.login.trimmed().toUpper()));
    }
    return 0;
}

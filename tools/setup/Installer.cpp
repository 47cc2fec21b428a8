/*
 * Sets up a pair of databases, main and mirror, from the SQL of the schema, and upgrades a pair
 * already in use. Control starts in run(), which checks the options and then either upgrades in
 * place or hands over to installNew for the databases, first rows, database account and settings
 * files. Both ways go through applySchema, which builds the whole schema in a scratch database and
 * gives each target only what it lacks. Errors leave as exceptions, and installNew drops the
 * databases it had created before passing one on.
 */
#include "tools/setup/Installer.h"

#include "common/ENC_DAT.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "schema/Schema.h"
#include "schema/StockMoves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sodium.h>

namespace tallora::install {

using data::Command;
using data::Connection;
using data::DataError;
using data::DataSource;

namespace {

// Goes into both ID_USR and IDC_DOC of the first user, in each of the two databases.
constexpr int AdministratorId = 1;
constexpr int AdministratorGroup = 1;
constexpr int ItbisPercent = 18;
// Length of the installation secret, handed as raw bytes to DataSources::write.
constexpr int SecretBytes = 32;
// Random bytes, not characters: written as hexadecimal they make a password of 48 digits, all 0-9
// or a-f.
constexpr int AccountPasswordBytes = 24;

// Random bytes from libsodium for the secret, the account's password and the scratch database's
// name. Only a negative sodium_init is a failure: it returns 1 when the library was already
// started, so calling this repeatedly is fine.
QByteArray randomBytes(int count) {
    if (sodium_init() < 0)
        throw InstallError(QStringLiteral("No se puede iniciar libsodium"));
    QByteArray bytes(count, '\0');
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

// The server compares schema names in lower case (lower_case_table_names=1).
QString schemaKey(const QString& database) {
    // For names bound as values against information_schema; names spliced into DDL keep the case
    // they were given.
    return database.toLower();
}

// A database name cannot be a bound parameter, so it is checked and quoted before it goes into the
// text. There is no IF NOT EXISTS on purpose of the callers' logic: the statement fails on a
// database already there, and installNew relies on that to know which databases are its own.
QString createDatabaseSql(const QString& database) {
    return QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
        .arg(Connection::quoted(data::checkedDatabaseName(database)));
}

// IF EXISTS lets clean-up code call this without asking first whether the database is still there.
QString dropDatabaseSql(const QString& database) {
    return QStringLiteral("DROP DATABASE IF EXISTS %1")
        .arg(Connection::quoted(data::checkedDatabaseName(database)));
}

// Identifiers read back from the scratch database come from our own schema;
// they are still checked before they are spliced into DDL.
QString checkedIdentifier(const QString& name) {
    if (!data::isIdentifier(name))
        throw InstallError(QStringLiteral("Nombre no válido en el esquema: \"%1\"").arg(name));
    return name;
}

// Seed rows of code tables run in every target database; every other
// statement of the schema describes tables and runs in the scratch database.
bool isSeedStatement(const QString& statement) {
    // Looks at the very first characters, so a statement arriving with a blank or an SQL comment
    // in front would not count as a seed and would never reach the targets.
    return statement.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive);
}

// Seed rows may store 0 in an AUTO_INCREMENT key (the chart's root account),
// which the server would otherwise replace with the next value; and a table
// rebuilt by ALTER TABLE must keep such a row's 0.
void keepZeroKeys(Connection& db) {
    // Appends to the modes the session already has instead of replacing them. The setting belongs
    // to one session, so each new Connection that runs seeds or alters tables needs its own call.
    db.exec(QStringLiteral(
        "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
}

// The name between the first pair of back-quotes of a SHOW CREATE TABLE line.
QString quotedName(const QString& line) {
    // For "`COD_ATR` int(11) NOT NULL" this gives COD_ATR, and for "UNIQUE KEY `X` (`A`,`B`)" it
    // gives X, the key's name coming before its columns. A line without a complete pair gives an
    // empty string, which callers take as nothing to add.
    const qsizetype open = line.indexOf(QLatin1Char('`'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('`'), open + 1);
    return close < 0 ? QString() : line.mid(open + 1, close - open - 1);
}

// First column of each row, in lower case, so callers must look names up with toLower(). An index
// over several columns has one row per column in STATISTICS; the set folds them into one name.
QSet<QString> namesOf(Connection& db, const QString& sql, const QVariantList& params) {
    QSet<QString> names;
    Command q(db, sql);
    q.bindAll(params).exec();
    while (q.next())
        names.insert(q.value(0).toString().toLower());
    return names;
}

bool tableExists(Connection& db, const QString& database, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                     {schemaKey(database), table.toLower()})
               .toInt() > 0;
}

// ER_DUP_ENTRY: a unique key refused for values the table repeats.
constexpr int DuplicateEntry = 1062;

// Why the unique key `definition` ("UNIQUE KEY `X` (`A`,`B`)") cannot be added
// to `database`.`table`: the values its rows repeat, each with the keys of
// the rows that hold it (at most 20 values). Its data stays as it is; once
// the rows are mended, the upgrade is run again.
QString RepeatedValues(Connection& db, const QString& database, const QString& table,
                       const QString& definition) {
    // Called after the server has refused the key; it only reads, to build the message.
    const QString name = quotedName(definition);
    QStringList columns;
    const qsizetype open = definition.indexOf(QLatin1Char('('));
    // The columns are the text between the first "(" and the last ")", split at commas: "UNIQUE
    // KEY `X` (`A`,`B`)" gives `A` and `B`. Each is taken out of its quotes, checked and quoted
    // again before it goes into the query.
    for (const QString& part :
         definition.mid(open + 1, definition.lastIndexOf(QLatin1Char(')')) - open - 1)
             .split(QLatin1Char(',')))
        columns << Connection::quoted(checkedIdentifier(quotedName(part)));
    QStringList keys;
    {
        // The primary key's columns, in key order, tell the user which rows to mend.
        Command q(db, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                     "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = "
                                     "'PRIMARY' ORDER BY SEQ_IN_INDEX"));
        q.bindAll({schemaKey(database), table.toLower()}).exec();
        while (q.next())
            keys << Connection::quoted(checkedIdentifier(q.value(0).toString()));
    }
    const QString value = QStringLiteral("CONCAT_WS(', ', %1)").arg(columns.join(QLatin1Char(',')));
    // A table without a primary key has nothing to name its rows by, so each one shows as a
    // question mark. The mark is inside SQL quotes and is therefore text, not a parameter.
    const QString rowKey =
        keys.isEmpty() ? QStringLiteral("'?'")
                       : QStringLiteral("CONCAT_WS('/', %1)").arg(keys.join(QLatin1Char(',')));
    // Rows with a NULL in one of the columns are left out, because a unique key admits NULL
    // repeatedly and they are not what the server refused. If rows 4 and 9 both hold A=10 and B=2,
    // the group's value is "10, 2" and its keys "4, 9", which the message shows as "10, 2: 4, 9".
    Command q(db, QStringLiteral("SELECT %1, GROUP_CONCAT(%2 ORDER BY %2 SEPARATOR ', ') FROM %3 "
                                 "WHERE %4 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1 LIMIT 20")
                      .arg(value, rowKey, Connection::qualified(database, table),
                           columns.join(QStringLiteral(" IS NOT NULL AND ")) +
                               QStringLiteral(" IS NOT NULL")));
    q.exec();
    QStringList repeated;
    while (q.next())
        repeated << q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString();
    return QStringLiteral("%1.%2 repite valores que su clave única %3 no admite (%3: registros "
                          "que lo tienen): %4. Corrija esos registros y actualice de nuevo; los "
                          "datos quedan como estaban")
        .arg(database, table.toUpper(), name, repeated.join(QStringLiteral("; ")));
}

// Adds to `database`.`table` the columns and indexes of `scratch`.`table` it lacks.
void completeTable(Connection& db, const QString& database, const QString& scratch,
                   const QString& table, const Installer::Progress& progress) {
    // The server's own text for a table has one column or index per line, each in a form that
    // ALTER TABLE accepts after ADD, so definitions need not be put together here.
    Command show(db,
                 QStringLiteral("SHOW CREATE TABLE %1").arg(Connection::qualified(scratch, table)));
    show.exec();
    if (!show.next())
        throw InstallError(
            QStringLiteral("No se puede leer la definición de la tabla %1").arg(table));
    // The first column of the answer is the table's name, the second its CREATE statement.
    const QStringList lines = show.value(1).toString().split(QLatin1Char('\n'));

    // Only names are compared. A column or index already present under the same name is left alone
    // even when its type, default or columns differ from the schema, so changing an existing
    // definition in the schema does not reach installed databases by this way.
    const QSet<QString> columns =
        namesOf(db,
                QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                {schemaKey(database), table.toLower()});
    const QSet<QString> indexes =
        namesOf(db,
                QStringLiteral("SELECT INDEX_NAME FROM information_schema.STATISTICS "
                               "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                {schemaKey(database), table.toLower()});
    const QString target = Connection::qualified(database, table);

    // Line 0 is "CREATE TABLE `x` (", the last one the closing ") ENGINE=...".
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        QString definition = lines[i].trimmed();
        // The comma separates lines inside CREATE TABLE and would be a syntax error at the end of
        // an ALTER TABLE.
        if (definition.endsWith(QLatin1Char(',')))
            definition.chop(1);
        const QString name = quotedName(definition);
        if (name.isEmpty())
            continue;
        // A column's line starts with its quoted name, while a key's starts with a word. The
        // server lists columns ahead of keys, so by the time an index is added its new columns are
        // already there.
        if (definition.startsWith(QLatin1Char('`'))) {
            if (columns.contains(name.toLower()))
                continue;
            checkedIdentifier(name);
            // With no position given, the column goes last, so the column order of an upgraded
            // table can differ from that of a new one; code has to go by names, not positions.
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(target, definition));
            if (progress)
                progress(QStringLiteral("  %1: columna nueva %2.%3")
                             .arg(database, table.toUpper(), name));
        } else if (definition.contains(QLatin1String("KEY `")) &&
                   !definition.startsWith(QLatin1String("PRIMARY"))) {
            // Reached by "KEY `X`" and "UNIQUE KEY `X`" lines. In primary and foreign key lines a
            // parenthesis follows the word KEY, not a back-quote, so neither kind is added to an
            // existing table.
            if (indexes.contains(name.toLower()))
                continue;
            checkedIdentifier(name);
            try {
                db.exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(target, definition));
            } catch (const DataError& e) {
                // Only repeated values get an explanation of their own; other server errors go on
                // unchanged.
                if (e.serverCode() != DuplicateEntry)
                    throw;
                // Keeps the server's state and code beside the clearer message. Columns and
                // indexes added before this point stay, since each ALTER TABLE commits by itself;
                // the next run finds them by name and skips them.
                throw InstallError(RepeatedValues(db, database, table, definition), e.sqlState(),
                                   e.serverCode());
            }
            if (progress)
                progress(QStringLiteral("  %1: índice nuevo %2.%3")
                             .arg(database, table.toUpper(), name));
        }
    }
}

// Account and host are quoted separately: inside a single pair of quotes the "@" would be part of
// the user name.
QString accountSpec(const QString& account, const QString& host) {
    // Both were checked to hold no quote or backslash.
    return QStringLiteral("'%1'@'%2'").arg(account, host);
}

// A database name as a pattern of a database-level GRANT, where '_' would
// otherwise match any character.
QString grantPattern(const QString& database) {
    // The C++ literal's two backslashes are one in the statement: ventas_2 becomes `ventas\_2`.
    // Without it the grant would also cover a database called ventasX2.
    QString pattern = data::checkedDatabaseName(database);
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return Connection::quoted(pattern);
}

// The server's stored form of a password (mysql_native_password), so that the
// password itself never travels inside a statement: a statement may be echoed
// by an error message.
QString nativePasswordHash(const QString& password) {
    // The second hash is taken over the 20 raw bytes of the first, not over its hexadecimal text.
    // The result is "*" and 40 upper-case digits, 41 characters, and the server would not match
    // the password to any other form.
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    const QByteArray twice = QCryptographicHash::hash(once, QCryptographicHash::Sha1);
    return QLatin1Char('*') + QString::fromLatin1(twice.toHex()).toUpper();
}

// The user log only grows: the data account every program holds may add rows
// but neither change nor remove them. Triggers do it, made by the server
// administrator; the data account has no right to drop them (TRIGGER), nor to
// empty the table another way (TRUNCATE needs DROP).
void protectUserLog(Connection& db, const QString& database) {
    // One trigger for each statement to be refused; INSERT has none, so rows can still be added.
    const struct {
        const char* name;
        const char* event;
    } guards[] = {{"USR_BTR_SIN_CAMBIOS", "UPDATE"}, {"USR_BTR_SIN_BORRADOS", "DELETE"}};
    for (const auto& guard : guards) {
        const QString name = QString::fromLatin1(guard.name);
        // Looked up by name alone, which makes an upgrade repeatable. It also means that a trigger
        // already installed keeps its old text when the text below changes, unless it gets a new
        // name or is dropped first.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS "
                                     "WHERE TRIGGER_SCHEMA = ? AND TRIGGER_NAME = ?"),
                      {schemaKey(database), name.toLower()})
                .toInt() > 0)
            continue;
        // The signal is raised before the row is touched, so the whole statement fails. Triggers
        // fire for every account, the administrator's included, so a later upgrade step could not
        // alter rows of USR_BTR either. The table must exist by now, which is why applySchema
        // calls this after its tables.
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                               "'La bitacora de usuarios no se modifica ni se borra'")
                    .arg(Connection::qualified(database, name), QLatin1String(guard.event),
                         Connection::qualified(database, QStringLiteral("USR_BTR"))));
    }
}

} // namespace

// The running stock of every article worked out again from its stock moves,
// in one transaction: an installation made before it was kept gets it, and
// one whose figures went astray gets them right.
void Installer::rebuildRunningStock(Connection& admin, const QString& database,
                                    const Progress& progress) {
    // The delete and the refill belong together: until the commit the table is empty or half
    // filled only inside this transaction.
    data::Transaction tx(admin);
    const QString running = Connection::qualified(database, QStringLiteral("ATR_EXA"));
    // DELETE and not TRUNCATE, which commits by itself and would end the transaction with the
    // figures gone.
    admin.exec(QStringLiteral("DELETE FROM %1").arg(running));
    // The quantity is an SQL expression and the filter an SQL condition, both taken from the
    // schema's constants. exec gives the number of rows inserted, one per article. An article with
    // no counted move gets no row at all, not a row with 0, so readers must take a missing row as
    // no stock.
    const int articles =
        admin.exec(QStringLiteral("INSERT INTO %1 (COD_ATR, CNT_EXA) SELECT COD_ATR, SUM(%2) FROM "
                                  "%3 WHERE %4 GROUP BY COD_ATR")
                       .arg(running, QLatin1String(schema::StockMoveQuantity),
                            Connection::qualified(database, QStringLiteral("ATR_EXT")),
                            QLatin1String(schema::CountedStockMove)));
    tx.commit();
    if (progress)
        progress(QStringLiteral("  %1: existencia de %2 artículos calculada de sus movimientos")
                     .arg(database)
                     .arg(articles));
}

// Keeps its own copy of the options, which checkOptions later completes and normalises without
// touching the caller's.
Installer::Installer(InstallOptions options, Progress progress)
    : options_(std::move(options)), progress_(std::move(progress)) {}

// An empty progress function is allowed and means silence; calling it unchecked would throw
// std::bad_function_call.
void Installer::say(const QString& text) const {
    if (progress_)
        progress_(text);
}

// The name goes between quotes in account statements, and the pattern admits neither a quote nor a
// backslash, which accountSpec depends on. A refused name is cut to 80 characters in the message.
QString Installer::checkedAccountName(const QString& account) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    if (!valid.match(account).hasMatch())
        throw InstallError(QStringLiteral("Nombre de cuenta de base de datos no válido: \"%1\" "
                                          "(solo letras, cifras y _; hasta 32)")
                               .arg(account.left(80)));
    return account;
}

// Wider than the account's pattern: it admits the "%" wildcard, dots, hyphens and the colons of
// IPv6, but again no quote or backslash, for accountSpec's sake.
QString Installer::checkedAccountHost(const QString& host) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_.%:-]{1,255}$"));
    if (!valid.match(host).hasMatch())
        throw InstallError(QStringLiteral("Host de la cuenta de base de datos no válido: \"%1\"")
                               .arg(host.left(80)));
    return host;
}

QString Installer::checkedLogin(const QString& login) {
    // Trimmed and put in upper case before it is measured, because this is the form that gets
    // stored: " ana " is returned as "ANA", and a login of blanks counts as missing.
    const QString name = login.trimmed().toUpper();
    if (name.isEmpty())
        throw InstallError(QStringLiteral("Falta el nombre de usuario del administrador general"));
    if (name.size() > 20)
        throw InstallError(QStringLiteral("El nombre de usuario \"%1\" tiene más de 20 caracteres")
                               .arg(name.left(80)));
    return name;
}

// Compares in lower case, so asking for "Ventas" finds "ventas". The name is checked first, and an
// invalid one throws instead of answering false.
bool Installer::databaseExists(Connection& admin, const QString& database) {
    return admin
               .scalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                   {schemaKey(data::checkedDatabaseName(database))})
               .toInt() > 0;
}

// Runs before the first connection, so a wrong option stops the work with nothing changed. It also
// writes back to options_: the login in its stored form and a name for a server that has none. The
// later steps count on both.
void Installer::checkOptions() {
    InstallOptions& o = options_;
    data::checkedDatabaseName(o.mainDatabase);
    data::checkedDatabaseName(o.mirrorDatabase);
    // Case does not tell two databases apart on this server: "Ventas" and "VENTAS" would be one
    // database serving as its own mirror.
    if (o.mainDatabase.compare(o.mirrorDatabase, Qt::CaseInsensitive) == 0)
        throw InstallError(
            QStringLiteral("La base de datos espejo debe ser distinta de la principal (%1)")
                .arg(o.mainDatabase));
    if (o.server.user.isEmpty())
        throw InstallError(QStringLiteral("Falta el usuario administrador del servidor"));
    // Either one is enough to reach the server.
    if (o.server.socket.isEmpty() && o.server.host.isEmpty())
        throw InstallError(
            QStringLiteral("Falta el socket o el host del servidor de base de datos"));
    if (o.server.name.isEmpty())
        o.server.name = QStringLiteral("administrador del servidor");
    // An upgrade creates no account or administrator and writes no files, so the options below may
    // be left empty. convertLegacyCredentials allows for an empty settings path.
    if (o.mode == InstallMode::Upgrade)
        return;
    checkedAccountName(o.account);
    checkedAccountHost(o.accountHost);
    o.login = checkedLogin(o.login);
    if (o.adminPassword.isEmpty())
        throw InstallError(
            QStringLiteral("La contraseña del administrador general no puede estar vacía"));
    if (o.settingsPath.isEmpty())
        throw InstallError(QStringLiteral("Falta la ruta del archivo de orígenes de datos"));
    if (o.programFolder.isEmpty())
        throw InstallError(QStringLiteral("Falta la carpeta de los programas"));
    checkSettingsFileIsOurs();
}

// The settings file is written whole. One that also describes other data
// sources (another installation on this machine) is not overwritten: its
// passwords and installation secret would be lost.
void Installer::checkSettingsFileIsOurs() const {
    // Reads only the group headers, and reports every foreign one in a single message.
    const InstallOptions& o = options_;
    QFile file(o.settingsPath);
    // With no file there is nothing to lose, and writeFiles will create it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw InstallError(QStringLiteral("No se puede leer el archivo de orígenes de datos %1: %2")
                               .arg(o.settingsPath, file.errorString()));
    // Compared with exact case, unlike database names on the server: a group [Ventas] counts as
    // foreign when the option says ventas.
    const QStringList ours{o.mainDatabase, o.mirrorDatabase,
                           QLatin1String(data::DataSources::InstallationGroup)};
    QStringList others;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1Char('[')) || !line.contains(QLatin1Char(']')))
            continue;
        // From "[ventas]" the closing bracket is at 7, so mid(1, 6) gives "ventas"; text after the
        // bracket is ignored. Lines without both brackets were skipped above as values or remarks.
        const QString group = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
        if (!ours.contains(group))
            others << group;
    }
    if (!others.isEmpty())
        throw InstallError(
            QStringLiteral("El archivo de orígenes de datos %1 describe además otros orígenes "
                           "(%2); no se sobrescribe. Indique otro archivo con --settings")
                .arg(o.settingsPath, others.join(QStringLiteral(", "))));
}

void Installer::run() {
    checkOptions();
    const InstallOptions& o = options_;
    // Connected to information_schema because the databases to install may not exist yet.
    Connection admin(o.server, QStringLiteral("information_schema"));
    // Both are asked before anything is changed, so the choices below rest on the state as it was
    // found.
    const bool mainExists = databaseExists(admin, o.mainDatabase);
    const bool mirrorExists = databaseExists(admin, o.mirrorDatabase);

    switch (o.mode) {
    // Works in place and returns without reaching installNew, whose clean-up drops databases.
    case InstallMode::Upgrade:
        if (!mainExists)
            throw InstallError(QStringLiteral("No hay instalación que actualizar: la base de "
                                              "datos %1 no existe")
                                   .arg(o.mainDatabase));
        if (!mirrorExists) {
            say(QStringLiteral("Creando la base de datos espejo %1").arg(o.mirrorDatabase));
            admin.exec(createDatabaseSql(o.mirrorDatabase));
        }
        // Comes before the two steps that follow: an older installation may get ATR_EXA only here,
        // and rebuildRunningStock needs it.
        applySchema(o.server, {o.mainDatabase, o.mirrorDatabase}, progress_);
        convertLegacyCredentials(admin);
        for (const QString& database : {o.mainDatabase, o.mirrorDatabase})
            rebuildRunningStock(admin, database, progress_);
        say(QStringLiteral("Esquema actualizado en %1 y %2; datos, cuenta y archivos sin cambios")
                .arg(o.mainDatabase, o.mirrorDatabase));
        return;
    case InstallMode::New:
        // One of the two is enough to refuse. The message names the main database if it exists,
        // otherwise the mirror.
        if (mainExists || mirrorExists)
            throw InstallError(
                QStringLiteral("Ya existe la base de datos %1: no se sobrescribe una instalación. "
                               "Use --upgrade para actualizar su esquema conservando los datos, "
                               "o --replace para borrarla e instalar de nuevo")
                    .arg(mainExists ? o.mainDatabase : o.mirrorDatabase));
        break;
    case InstallMode::Replace:
        // The old data goes here, before the new installation begins; if that then fails,
        // installNew removes only what it created and does not bring the old databases back.
        for (const QString& database : {o.mainDatabase, o.mirrorDatabase}) {
            if (databaseExists(admin, database)) {
                say(QStringLiteral("Borrando la base de datos %1").arg(database));
                admin.exec(dropDatabaseSql(database));
            }
        }
        break;
    }
    // Reached by New and Replace, in both cases with neither database on the server.
    installNew(admin);
}

// Earlier installations stored passwords and master keys in the old reversible
// encoding; they decode, so they become a password hash and a keyed hash.
void Installer::convertLegacyCredentials(Connection& admin) {
    const InstallOptions& o = options_;
    // Filled when the first old master key turns up and then used for both databases.
    QByteArray secret;
    for (const QString& database : {o.mainDatabase, o.mirrorDatabase}) {
        const QString users = Connection::qualified(database, QStringLiteral("DAT_USR"));
        data::Command rows(admin,
                           QStringLiteral("SELECT ID_USR, CNT_USR, CVM_USR FROM %1").arg(users));
        rows.exec();
        struct Change {
            int id;
            QString password, masterKey;
        };
        // Changes are gathered first and written afterwards, so the table is not updated while its
        // rows are still being read.
        QList<Change> changes;
        while (rows.next()) {
            const QString storedPassword = rows.value(1).toString();
            const QString storedKey = rows.value(2).toString();
            Change c{rows.value(0).toInt(), {}, {}};
            // A text that starts with "$argon2" is taken as a hash already and left alone, so
            // users with such a hash are passed over when the upgrade is run again. An empty
            // password stays empty.
            if (!storedPassword.isEmpty() && !storedPassword.startsWith(QLatin1String("$argon2")))
                c.password = UnscramblePassword(storedPassword);
            // A keyed hash is recognised by its shape, 64 lower-case hexadecimal digits; a stored
            // key of any other shape is taken to be in the old encoding.
            static const QRegularExpression keyedHash(QStringLiteral("^[0-9a-f]{64}$"));
            if (!storedKey.isEmpty() && !keyedHash.match(storedKey).hasMatch())
                c.masterKey = UnscramblePassword(storedKey);
            // An empty field means nothing to convert. A text that decodes to nothing is therefore
            // left as it is stored, not replaced by the hash of an empty text.
            if (!c.password.isEmpty() || !c.masterKey.isEmpty())
                changes << c;
        }
        for (const Change& c : changes) {
            // The two fields are converted independently; a user may need only one of them.
            if (!c.password.isEmpty())
                admin.exec(QStringLiteral("UPDATE %1 SET CNT_USR = ? WHERE ID_USR = ?").arg(users),
                           {HashPassword(c.password), c.id});
            if (!c.masterKey.isEmpty()) {
                // Loaded only on need, so an upgrade without old master keys does not have to find
                // a settings file. The secret must be the installation's existing one: keys hashed
                // with another would no longer match.
                if (secret.isEmpty())
                    secret = data::DataSources::load(o.settingsPath.isEmpty()
                                                         ? data::DataSources::defaultPath()
                                                         : o.settingsPath)
                                 .installationSecret();
                admin.exec(QStringLiteral("UPDATE %1 SET CVM_USR = ? WHERE ID_USR = ?").arg(users),
                           {HashMasterKey(secret, c.masterKey), c.id});
            }
        }
        // Counts users, so someone with both a password and a master key converted counts once.
        if (!changes.isEmpty())
            say(QStringLiteral("%1: %2 usuarios con claves del formato anterior convertidas")
                    .arg(database)
                    .arg(changes.size()));
    }
}

// Files come last, so a failure in an earlier step leaves no settings describing databases that
// were dropped again.
void Installer::installNew(Connection& admin) {
    const InstallOptions& o = options_;
    QStringList created;
    try {
        for (const QString& database : {o.mainDatabase, o.mirrorDatabase}) {
            say(QStringLiteral("Creando la base de datos %1").arg(database));
            admin.exec(createDatabaseSql(database));
            // Noted only once CREATE has succeeded. If it fails because the database was already
            // there, the name is not in the list and the clean-up cannot drop someone's data.
            created << database;
        }
        applySchema(o.server, {o.mainDatabase, o.mirrorDatabase}, progress_);
        writeRows();
        // Made here and not asked for: nobody has to type it, and the programs read it from the
        // settings file.
        const QString accountPassword =
            QString::fromLatin1(randomBytes(AccountPasswordBytes).toHex());
        // The clean-up below does not remove this account. A later attempt copes with one left
        // behind, because createAccount resets its password and its rights.
        createAccount(admin, accountPassword);
        writeFiles(accountPassword, randomBytes(SecretBytes));
    } catch (...) {
        // Leave no half-made installation that would block the next attempt.
        for (const QString& database : created) {
            // A database that cannot be dropped must not keep the next from being tried, nor
            // replace the error that caused the clean-up, which is thrown again below.
            try {
                admin.exec(dropDatabaseSql(database));
            } catch (const DataError&) {
            }
        }
        throw;
    }
    say(QStringLiteral("Instalación terminada"));
}

// Brings each database in the list up to the schema, whether it is empty or in use. It adds and
// never drops or redefines: a table or column no longer in the schema stays where it is.
void Installer::applySchema(const DataSource& server, const QStringList& databases,
                            const Progress& progress) {
    auto say = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    for (const QString& database : databases)
        data::checkedDatabaseName(database);
    Connection admin(server, QStringLiteral("information_schema"));
    // Six random bytes give 12 digits, so the name has 28 characters, well within the server's
    // limit of 64, and two runs at the same time do not meet in one scratch database.
    const QString scratch =
        QStringLiteral("tallora_esquema_%1").arg(QString::fromLatin1(randomBytes(6).toHex()));
    // Outside the try, since there is nothing to drop if this fails.
    admin.exec(createDatabaseSql(scratch));
    try {
        // The whole schema, made from nothing in the scratch database.
        QStringList seeds;
        {
            // Scratch is this connection's default database, so unqualified table names in the
            // schema land there. The block closes it before the targets are worked on.
            Connection scratchDb(server, scratch);
            keepZeroKeys(scratchDb);
            for (const schema::File& file : schema::files()) {
                for (const QString& statement : schema::statements(file.sql)) {
                    try {
                        scratchDb.exec(statement);
                    } catch (const DataError& e) {
                        // Adds the name of the schema file, which the server's message cannot
                        // give, and keeps its state and code.
                        throw InstallError(QStringLiteral("Error en el esquema, archivo %1: %2")
                                               .arg(file.name, e.message()),
                                           e.sqlState(), e.serverCode());
                    }
                    // The seed has just run in the scratch database as well, so one with an error
                    // stops the work before any target is touched.
                    if (isSeedStatement(statement))
                        seeds << statement;
                }
            }
        }
        QStringList tables;
        {
            // Only base tables are carried to the targets; a view in the schema would stay behind
            // in the scratch database.
            Command q(admin, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                            "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE' "
                                            "ORDER BY TABLE_NAME"));
            q.bind(schemaKey(scratch)).exec();
            while (q.next())
                tables << checkedIdentifier(q.value(0).toString());
        }
        // Each target gets what it lacks; what it has is left as it is.
        for (const QString& database : databases) {
            say(QStringLiteral("Aplicando el esquema a %1").arg(database));
            // A connection of its own for each target makes it the default database, and that is
            // where the seeds' unqualified names lead.
            Connection db(server, database);
            keepZeroKeys(db);
            for (const QString& table : tables) {
                if (tableExists(db, database, table)) {
                    completeTable(db, database, scratch, table, progress);
                } else {
                    // LIKE copies columns and indexes but no rows, foreign keys or triggers. That
                    // is why the seeds run separately below and the log's triggers are made by
                    // protectUserLog.
                    db.exec(QStringLiteral("CREATE TABLE %1 LIKE %2")
                                .arg(Connection::qualified(database, table),
                                     Connection::qualified(scratch, table)));
                    say(QStringLiteral("  %1: tabla nueva %2").arg(database, table.toUpper()));
                }
            }
            // After all the tables, so a seed may refer to any of them. On an upgrade the seeds
            // run again over rows already there, so each one in the schema has to be written to
            // bear repeating.
            for (const QString& seed : seeds)
                db.exec(seed);
            protectUserLog(db, database);
        }
    } catch (...) {
        try {
            // Failing to drop the scratch database must not hide the error that led here.
            admin.exec(dropDatabaseSql(scratch));
        } catch (const DataError&) {
        }
        throw;
    }
    // On the normal way out a failed drop is reported, unlike in the handler above.
    admin.exec(dropDatabaseSql(scratch));
}

void Installer::writeRows() {
    const InstallOptions& o = options_;
    say(QStringLiteral("Escribiendo los parámetros y el administrador general (%1)").arg(o.login));
    // Worked out once, so both databases hold the same text for the administrator.
    const QString passwordHash = HashPassword(o.adminPassword);

    Connection db(o.server, o.mainDatabase, o.mirrorDatabase);
    // Every rights column of DAT_USR, whatever later versions of the schema add.
    QStringList rights;
    {
        // The C++ literal's "\\_" reaches the server as "\_", a plain underscore: a name must end
        // in "_EST", and one ending in "TEST" does not match. The table's name is in lower case,
        // as the server keeps it.
        Command q(db, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = 'dat_usr' "
                                     "AND COLUMN_NAME LIKE '%\\_EST' ORDER BY ORDINAL_POSITION"));
        q.bind(schemaKey(o.mainDatabase)).exec();
        while (q.next())
            rights << checkedIdentifier(q.value(0).toString());
    }
    // Without this the administrator would be written with no rights at all, and nobody could
    // grant them.
    if (rights.isEmpty())
        throw InstallError(QStringLiteral("La tabla DAT_USR no tiene columnas de derechos"));

    // No master key: CVM_USR keeps its default, the empty text.
    QStringList columns{QStringLiteral("ID_USR"),  QStringLiteral("IDC_DOC"),
                        QStringLiteral("USN_USR"), QStringLiteral("NMR_USR"),
                        QStringLiteral("CNT_USR"), QStringLiteral("COD_USG")};
    // The values further down follow this same order, six fixed ones and then the rights. With 3
    // rights columns there are 9 names, 9 marks and 9 values; a fixed column added here needs its
    // value added in the same place.
    columns += rights;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");

    // One transaction on one connection covers both databases, so the parameter row and the
    // administrator appear in both or in neither.
    data::Transaction tx(db);
    const struct {
        QString database;
        int book;
    } targets[] = {{o.mainDatabase, 1}, {o.mirrorDatabase, 2}};
    for (const auto& target : targets) {
        // The two rows differ only in CON_PMT, which gets 1 in the main database and 2 in the
        // mirror.
        db.exec(QStringLiteral("INSERT INTO %1 (IMP_PMT, CON_PMT, EBD_PMT, CGM_PMT, ANC_PMT) "
                               "VALUES (?, ?, ?, ?, ?)")
                    .arg(Connection::qualified(target.database, QStringLiteral("DAT_PMT"))),
                {ItbisPercent, target.book, 0, 0, 0});

        // User 1 has the same key in both databases, so each row's twin is user 1.
        // Named, so that messages show who sent them.
        QVariantList values{AdministratorId, AdministratorId,
                            o.login,         QStringLiteral("Administrador General"),
                            passwordHash,    AdministratorGroup};
        // Every right is granted with a 1, one for each column found above.
        for (qsizetype i = 0; i < rights.size(); ++i)
            values << 1;
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(Connection::qualified(target.database, QStringLiteral("DAT_USR")),
                         columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
    }
    tx.commit();
}

// Ends with the same account whether or not it existed: known password, and only the rights
// granted here.
void Installer::createAccount(Connection& admin, const QString& password) {
    const InstallOptions& o = options_;
    const QString account =
        accountSpec(checkedAccountName(o.account), checkedAccountHost(o.accountHost));
    say(QStringLiteral("Creando la cuenta de base de datos %1 (solo permisos de datos)")
            .arg(account));
    const QString hash = nativePasswordHash(password);
    // Does nothing for an account already there, not even to its password, hence the ALTER USER
    // that follows.
    admin.exec(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY PASSWORD '%2'")
                   .arg(account, hash));
    // An account left by an earlier installation gets the new password and
    // loses whatever rights it had.
    admin.exec(QStringLiteral("ALTER USER %1 IDENTIFIED BY PASSWORD '%2'").arg(account, hash));
    // Goes before the grants, which it would otherwise take away again.
    admin.exec(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM %1").arg(account));
    // No DROP, ALTER or TRIGGER among them: protectUserLog counts on the account being unable to
    // get round its triggers.
    for (const QString& database : {o.mainDatabase, o.mirrorDatabase})
        admin.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES "
                                  "ON %1.* TO %2")
                       .arg(grantPattern(database), account));
}

void Installer::writeFiles(const QString& accountPassword, const QByteArray& secret) {
    const InstallOptions& o = options_;
    // Line 1 of the configuration file is both the data-source name and the
    // database name, so each database gets a group named after it.
    QList<DataSource> sources;
    // Both groups carry the same account and password and differ only in name.
    for (const QString& database : {o.mainDatabase, o.mirrorDatabase}) {
        DataSource source;
        source.name = database;
        source.socket = o.server.socket;
        source.host = o.server.host;
        source.port = o.server.port;
        // The server checked as the installation checked it; a client
        // certificate is the administrator's own and stays his.
        source.sslCa = o.server.sslCa;
        source.sslCaPath = o.server.sslCaPath;
        source.sslCipher = o.server.sslCipher;
        // The account with data rights only; the administrator's user and password from o.server
        // are not written.
        source.user = o.account;
        source.password = accountPassword;
        sources << source;
    }
    say(QStringLiteral("Escribiendo el archivo de orígenes de datos %1").arg(o.settingsPath));
    // Replaces the file whole, which is why checkOptions looked through it before anything was
    // installed.
    data::DataSources::write(o.settingsPath, sources, secret);

    const QString configPath = data::ConfigFile::pathIn(o.programFolder);
    say(QStringLiteral("Escribiendo el archivo de configuración %1").arg(configPath));
    // The main database goes first, then the mirror.
    data::ConfigFile::write(configPath, {o.mainDatabase, o.mirrorDatabase});
    const QDir folder(o.programFolder);
    // mkpath makes the missing parent "Datos" too and succeeds when the folder is already there,
    // so existing reports and images do not stand in the way.
    for (const QString& sub : {QStringLiteral("Datos/Reportes"), QStringLiteral("Datos/Imagenes")})
        if (!folder.mkpath(sub))
            throw InstallError(
                QStringLiteral("No se puede crear la carpeta %1").arg(folder.filePath(sub)));
}

} // namespace tallora::install

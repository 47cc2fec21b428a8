/*
 * Keeps key/value settings as text in an SQLite file, each object over its own named Qt
 * connection; check() turns a failed statement into a DataError.
 */
#include "LocalSettings.h"

#include "DataError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace tallora::data {

namespace {
// Gives each object its own connection name, since addDatabase() with a name in use replaces that
// connection.
QAtomicInteger<int> counter;

void check(QSqlQuery& q, bool ok) {
    if (!ok)
        throw DataError(
            QStringLiteral("Error en la configuración local: %1").arg(q.lastError().text()));
}
} // namespace

LocalSettings::LocalSettings(const QString& path)
    : name_(QStringLiteral("tallora-local-%1").arg(counter.fetchAndAddRelaxed(1))) {
    // SQLite creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    if (!db_.open()) {
        QString text = db_.lastError().text();
        // The destructor does not run when the constructor throws, so the connection is removed
        // here. The handle goes first, as removeDatabase() expects no copy in use.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DataError(
            QStringLiteral("No se puede abrir la configuración local %1: %2").arg(path, text));
    }
    QSqlQuery q(db_);
    check(q, q.exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS SETTINGS (KEY TEXT PRIMARY KEY, VALUE TEXT)")));
}

LocalSettings::~LocalSettings() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QVariant LocalSettings::value(const QString& key, const QVariant& fallback) const {
    QSqlQuery q(db_);
    check(q, q.prepare(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE KEY = ?")));
    q.addBindValue(key);
    check(q, q.exec());
    return q.next() ? q.value(0) : fallback;
}

void LocalSettings::setValue(const QString& key, const QVariant& value) {
    QSqlQuery q(db_);
    check(q,
          q.prepare(QStringLiteral("INSERT OR REPLACE INTO SETTINGS (KEY, VALUE) VALUES (?, ?)")));
    q.addBindValue(key);
    // Stored as text: 8080 comes back as "8080".
    q.addBindValue(value.toString());
    check(q, q.exec());
}

} // namespace tallora::data

#pragma once
// LocalSettings: a program's own settings file on this machine, an SQLite
// database (in place of the original's Jet file, e.g. Datos/BD/SIS_BD_LPM.mdb).
// A simple key/value table, plus the handle for tables of its own.
//
//   LocalSettings s(programFolder + "/Datos/BD/SIS_BD_LPM.mdb");
//   s.setValue("PUERTO", "/dev/ttyUSB0");
//   QString port = s.value("PUERTO").toString();

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tallora::data {

class LocalSettings {
public:
    explicit LocalSettings(const QString& path); // creates the file when missing; throws DataError
    ~LocalSettings();
    LocalSettings(const LocalSettings&) = delete;
    LocalSettings& operator=(const LocalSettings&) = delete;

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    QSqlDatabase& handle() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace tallora::data

#pragma once
// The database schema of the suite: the .sql files of this folder, one per
// owning subsystem, embedded in the program. Each file holds
// CREATE TABLE IF NOT EXISTS statements and INSERT IGNORE rows of code tables.
//
//   for (const auto& file : tallora::schema::files())
//       for (const QString& sql : tallora::schema::statements(file.sql))
//           db.exec(sql);

#include <QList>
#include <QString>
#include <QStringList>

namespace tallora::schema {

struct File {
    QString name; // e.g. "01_common.sql"
    QString sql;
};

// Every schema file, in file-name order.
QList<File> files();

// The statements of a script, split at the ';' that end them. A ';' inside a
// quoted text or identifier or inside a comment does not end a statement.
// Comments are left out; empty statements are dropped; no trailing ';'.
QStringList statements(const QString& sql);

} // namespace tallora::schema

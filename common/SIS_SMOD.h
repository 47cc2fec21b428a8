#pragma once
// Change flags, the user log and the small conversions every program carries.
//
//   SetTableChanged(db, "DAT_USR");                 // flag for every registered program
//   WriteUserLog(db, userId, "Creacion de Usuario"); // USR_BTR row, then flags USR_BTR
//
// Table names are the watched tables of DAT_SMOD only (a fixed list); any
// other text is refused before it reaches SQL.

#include "data/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The tables that have a change-flag column in DAT_SMOD.
const QStringList& WatchedTables();
// Throws DataError unless `table` is one of WatchedTables(); returns it as listed.
QString CheckedWatchedTable(const QString& table);

// Sets the table's flag to True in every DAT_SMOD row (none: nothing happens).
// Inside a transaction the flag is written when it commits, with the other
// flags the transaction raised, in one statement; a rollback raises none.
void SetTableChanged(tallora::data::Connection& connection, const QString& table);

// Appends a USR_BTR row (user, action, the server's date and time, the time
// as HH:mm:ss) and then flags USR_BTR changed. The action text is bound,
// never spliced.
void WriteUserLog(tallora::data::Connection& connection, int userId, const QString& action);

// The fixed text of stored times (HRA_ columns).
QString TimeText(const QTime& time);

// 0 is False, anything else True.
bool BitToBool(int value);

// Day, month and year without leading zeros joined by `separator`:
// order 0 d-m-y, 1 m-d-y, 2 y-m-d (other orders give an empty text).
QString FormatDateText(int order, QChar separator, const QDate& date);

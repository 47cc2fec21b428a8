#pragma once
// Who owns each working set of document lines (see DocumentLines.h), so that
// the working sets of a program that is gone can be removed.
//
// Every working set is recorded in DAT_TWS with its temporary key, its line
// table and key column, and its owner: a random token of the connection that
// opened it. While the program runs, that connection holds the server's named
// lock WorkingSetLock(token). The server frees the lock when the connection
// ends, however the program ended (even killed), so a recorded owner whose
// lock is free has abandoned its working sets.
//
//   PurgeAbandonedWorkingSets(db);   // every program's start-up, once connected
//
// DocumentLines records its working set when it opens it and forgets it when
// it closes it or its save re-keys it; nothing else needs to call these.

#include "data/Connection.h"

#include <QString>
#include <QStringList>

// The name of the owner's lock: "tallora.ws.<token>".
QString WorkingSetLock(const QString& owner);

// (Re)takes this connection's ownership lock and returns its token. Cheap and
// idempotent: a lock the session holds already is not taken again. When the
// lock is held by another session (this program's session before a reconnect,
// not yet gone on the server), the connection gets a new token and its
// recorded working sets move to it, so they never look abandoned.
QString TakeWorkingSetOwnership(tallora::data::Connection& connection);

// Records the working set of `table` under `temporaryKey` (negative) as this
// connection's; takes the ownership lock first.
void RecordWorkingSet(tallora::data::Connection& connection, int temporaryKey, const QString& table,
                      const QString& keyColumn);
// Forgets that record (the working set was closed or re-keyed by a save).
void ForgetWorkingSet(tallora::data::Connection& connection, int temporaryKey,
                      const QString& table);
// Forgets the records of several tables of one working set, in one statement.
void ForgetWorkingSets(tallora::data::Connection& connection, int temporaryKey,
                       const QStringList& tables);

// Records the change-flag row `row` of DAT_SMOD a program registered as this
// connection's, so that a program killed with it registered loses it as it
// loses its working sets. Forgotten when the program removes the row itself.
void RecordFlagRow(tallora::data::Connection& connection, int row);
void ForgetFlagRow(tallora::data::Connection& connection, int row);

// Removes the working sets of owners whose lock is free: their lines (only
// negative keys, in tables and columns that exist), their change-flag rows
// and their records, in one transaction per owner. A live program's working sets are never touched.
// An owner whose removal fails is left for the next start-up. Returns the
// number of working sets removed.
int PurgeAbandonedWorkingSets(tallora::data::Connection& connection);

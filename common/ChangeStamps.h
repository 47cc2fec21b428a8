#pragma once
// A document changed by a routine rather than by its own editor (a return, a
// settlement, a payment, a price update) gets a fresh change stamp in the
// same transaction, as Dataset::post() gives one, so an editor that read the
// document before is refused as stale instead of writing its old copy back.
//
//   RenewChangeStamp(db, "DAT_SPT", "ID_SPT", exit);
//   RenewChangeStamps(db, Connection::qualified(mirror, "DAT_ATR"), "COD_FAM = ?", {family});
//
// `table` may be qualified with its database (the mirror's twin). A row
// inserted by hand, or a row held in memory until it is written, takes
// NewChangeStamp(previous) (previous 0 for a new row).

#include "data/ChangeStamp.h"
#include "data/Connection.h"

#include <QString>
#include <QVariantList>

using tallora::data::NewChangeStamp;

// Gives the row of `table` whose `keyColumn` is `key` a fresh COD_EDM, never
// the one it had.
void RenewChangeStamp(tallora::data::Connection& db, const QString& table, const QString& keyColumn,
                      const QVariant& key);

// The same for every row of `table` meeting `condition` (an SQL condition
// with `params` bound to its placeholders), each row its own fresh stamp.
void RenewChangeStamps(tallora::data::Connection& db, const QString& table,
                       const QString& condition, const QVariantList& params);

// The assignment that gives each row it updates a fresh COD_EDM, for an
// UPDATE that changes a document and renews its stamp in one statement.
QString ChangeStampRenewal();

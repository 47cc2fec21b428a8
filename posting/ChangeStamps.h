#pragma once
// A document changed by a routine rather than by its own editor (a payment, a
// discount, a return applied to an invoice) gets a fresh change stamp in the
// same transaction, as Dataset::post() gives one, so an editor that read the
// document before is refused as stale instead of writing its old copy back.
//
//   RenewChangeStamp(db, "PVD_BIP", "ID_BIP", openingBalance);
//   RenewChangeStamp(db, Connection::qualified(mirror, "DAT_FDC"), "ID_FDC", twin);
//
// `table` may be qualified with its database (the mirror's twin).

#include "data/Connection.h"

#include <QString>
#include <QVariant>

// Gives the row of `table` whose `keyColumn` is `key` a fresh COD_EDM, never
// the one it had.
void RenewChangeStamp(tallora::data::Connection& db, const QString& table, const QString& keyColumn,
                      const QVariant& key);

// The assignment that gives each row it updates a fresh COD_EDM, for an
// UPDATE that changes a document and renews its stamp in one statement.
QString ChangeStampRenewal();

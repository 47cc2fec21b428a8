#pragma once
// The stock side of an exit to a work order (materials or paint): its type-2
// stock moves in the database and in the mirror database, their removal, and
// the check of its lines against the stock on hand.
//
// Books and keys: the own database's moves carry the book C of the database
// (DAT_PMT.CON_PMT) and the exit's key. The mirror's carry, for an exit with a
// twin, the other book (1 becomes 2, anything else 1) and the twin's key, so
// they stand where the twin's own moves would; for an exit without one, C and
// the exit's key. The mirror move names the article's twin, 0 when it has
// none. Both sets are written whatever the mirror switches say: the stock of
// both databases reads them.
//
// Every function runs in a transaction (the caller's when there is one) and
// binds every value.

#include "data/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tallora::inventory {

// The exit movement type.
constexpr int ExitMove = 2;

// The book the mirror files an exit's moves under when the exit has a twin.
int OtherBook(int book);

// Replaces the exit's type-2 moves in both databases by one per line of
// SPT_DTA, dated FCH_SPT of DAT_SPT. Moves the mirror held for the exit under
// the other key rule (a twin gained or lost since the last save) go too.
// A key of 0 or below (lines still being typed) writes nothing. `isNew`: the
// exit was inserted by this save, so it has no moves yet to replace.
void SaveExitStock(tallora::data::Connection& db, int exit, bool isNew = false);
// The same for the save that has just stored the exit dated `date` with twin
// `twin` (0 none): nothing of the exit is read again.
void SaveExitStock(tallora::data::Connection& db, int exit, bool isNew, const QDate& date,
                   int twin);

// Removes the exit's type-2 moves in both databases, under either key rule.
void RemoveExitStock(tallora::data::Connection& db, int exit, int twin);

// The check of articles marked VEX_ATR: the first article of the exit's lines
// (SPT_DTA under `exit` or `typing`, summed per article) taking more than its
// stock on hand at `date`, the exit's own stored moves left out (`isNew`: it
// was inserted by this save and has none). Returns the message to show, or
// nothing when every line fits.
std::optional<QString> ExitShortage(tallora::data::Connection& db, int exit, int typing,
                                    const QDate& date, bool isNew = false);

} // namespace tallora::inventory

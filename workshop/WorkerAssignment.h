#pragma once
// The rules that decide which worker is paid for which pieces of a work
// order: the pay counts and values of a registration's assignments, the
// automatic draw of a worker for positions 1 and 2, and the withdrawal of a
// registration left without anything related. The forms call these; tests
// call them directly.
//
//   RecomputeAssignments(db, orderId, DTA_COD);      // the working set's counts and values
//   if (auto w = DrawWorker(db, 1, CON_PMT)) row.setValue("COD_AJR", *w);
//
// Pay counts: the pieces of a position (the sum of the order's lines for it,
// taken to the hundredth, halves to even) are shared among the workers of
// that position: each gets the same number of hundredths and the hundredths
// left over go one each to the first workers by worker key, so the counts add
// up to the position's pieces. A worker's value is his count times his rate
// for the position, rounded to four places (halves to even); a worker without
// a rate keeps the value he had. A position without pieces clears its
// workers' counts and values.

#include "data/Connection.h"
#include "data/Money.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tallora::workshop {

// The six labour positions: 1 Armador .. 6 Lavador.
inline constexpr int PositionCount = 6;

// The order's pieces for positions 1 to 6, in hundredths (all its lines,
// whatever their class).
std::array<qint64, PositionCount> PositionPieces(tallora::data::Connection& connection,
                                                 int orderId);
// `hundredths` shared among `workers`: equal parts, the rest one each to the first.
QList<qint64> ShareHundredths(qint64 hundredths, int workers);
// A count of pieces (in hundredths) at a rate, rounded to four places.
tallora::data::Money PieceValue(qint64 hundredths, const tallora::data::Money& rate);
// The worker's rate for the position (AJR_DTA.VAL_PSC); none when he has no row.
std::optional<tallora::data::Money> WorkerRate(tallora::data::Connection& connection, int worker,
                                               int position);

// Sets the counts and values of the assignments under `workingKey` (the
// registration's working set) from the pieces of order `orderId`.
void RecomputeAssignments(tallora::data::Connection& connection, int orderId, int workingKey);

// The load ceiling of the draw for position 1 or 2: CADR_PMT or CDDR_PMT of
// the first DAT_OPMT row, or when that is 0, one more than the largest number
// of that position's assignments (any state) one worker holds on open orders
// of `database`.
int LoadCeiling(tallora::data::Connection& connection, int position, const QString& database);

// "Re-Asignar": an enabled worker with a rate for `position` (1 or 2) holding
// the fewest in-process assignments of that position on open orders, chosen
// at random among the equally loaded, provided that load is below the
// ceiling. With book 1 (`book` = CON_PMT) the workers and loads are those of
// the mirror database and the result is the twin's key in this database (a
// worker without a twin here is never drawn). None for positions 3 to 6 or
// when nobody qualifies. `pick` chooses an index below its argument (random
// by default).
std::optional<int> DrawWorker(tallora::data::Connection& connection, int position, int book,
                              const std::function<int(int)>& pick = {});

// Whether the order has stored assignments, worker payments or stock exits.
bool HasRelatedData(tallora::data::Connection& connection, int orderId);
// Withdraws the registration of the order: the user-log row, the DAT_ORD2 row
// and its mirror copy with its assignments, in one transaction.
void WithdrawRegistration(tallora::data::Connection& connection, int orderId, int userId,
                          const QString& reference);

} // namespace tallora::workshop

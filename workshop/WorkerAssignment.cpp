/*
 * Turns the piece columns of an order's lines into the counts and values stored in ORD2_DTA, draws
 * a worker by current load, and removes a registration with its mirror copy. RecomputeAssignments
 * reads the pieces once, then for each position shares them among its workers, looks up the rates
 * and updates the rows. Pieces travel as whole hundredths until they are written, so the shares
 * add up exactly. DrawWorker gets its limit from LoadCeiling and writes nothing: storing the drawn
 * key is left to the caller.
 */
#include "workshop/WorkerAssignment.h"

#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"

#include <QRandomGenerator>
#include <algorithm>

namespace tallora::workshop {

using namespace tallora;
using data::Command;
using data::Connection;
using data::Money;

namespace {

// Indexed by position minus one: PositionPieces builds its SELECT list and reads the sums back in
// this order, so moving a name moves its pieces to another position.
const char* const PieceColumns[PositionCount] = {"ADR_ORD", "DDR_ORD", "PDR_ORD",
                                                 "PTR_ORD", "BDR_ORD", "LDR_ORD"};

// Rounding to two places first leaves units() a multiple of 100, so the integer division drops
// nothing: 2.5 pieces are 25000 units and give 250.
qint64 toHundredths(double pieces) {
    return Money::fromDouble(pieces).rounded(2).units() / 100;
}

} // namespace

std::array<qint64, PositionCount> PositionPieces(Connection& connection, int orderId) {
    QStringList sums;
    for (const char* column : PieceColumns)
        sums << QStringLiteral("SUM(%1)").arg(QLatin1String(column));
    Command q(connection, QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM ORD_DTA WHERE COD_ORD = ?"));
    q.bind(orderId).exec();
    // Sums without GROUP BY return one row even for an order without lines; its NULL sums become
    // 0.
    std::array<qint64, PositionCount> pieces{};
    if (q.next())
        for (int p = 0; p < PositionCount; ++p)
            pieces[size_t(p)] = q.value(p).isNull() ? 0 : toHundredths(q.value(p).toDouble());
    return pieces;
}

QList<qint64> ShareHundredths(qint64 hundredths, int workers) {
    QList<qint64> shares;
    if (workers <= 0)
        return shares;
    // 1000 hundredths among 3 workers give a part of 333 and a rest of 1, hence 334, 333 and 333.
    // The check above keeps zero workers away from the division.
    const qint64 part = hundredths / workers;
    const qint64 rest = hundredths % workers;
    for (int i = 0; i < workers; ++i)
        shares << part + (i < rest ? 1 : 0);
    return shares;
}

// fromCents turns the hundredths back into pieces: 250 at a rate of 12.50 is 2.50 x 12.50 = 31.25.
Money PieceValue(qint64 hundredths, const Money& rate) {
    return rate.multipliedBy(Money::fromCents(hundredths));
}

// No row and a rate of zero are different answers: on nullopt RecomputeAssignments leaves the
// stored value alone, while a zero rate overwrites it with zero.
std::optional<Money> WorkerRate(Connection& connection, int worker, int position) {
    Command q(connection, QStringLiteral("SELECT VAL_PSC FROM AJR_DTA WHERE COD_AJR = ? AND "
                                         "COD_PSC = ? LIMIT 1"));
    q.bind(worker).bind(position).exec();
    if (!q.next())
        return std::nullopt;
    return Money::parse(q.value(0).toString());
}

// The two keys are not interchangeable: the pieces are read from ORD_DTA under orderId, but the
// rows updated in ORD2_DTA are those under workingKey. No transaction is opened here, so grouping
// the updates is up to the caller.
void RecomputeAssignments(Connection& connection, int orderId, int workingKey) {
    const auto pieces = PositionPieces(connection, orderId);
    for (int p = 1; p <= PositionCount; ++p) {
        Command workers(connection, QStringLiteral("SELECT COD_AJR FROM ORD2_DTA WHERE COD_ORD = ? "
                                                   "AND COD_PSC = ? ORDER BY COD_AJR"));
        workers.bind(workingKey).bind(p).exec();
        // The keys are collected before any update because the number of workers must be known to
        // share the pieces. Their ascending order decides who gets the leftover hundredths, so a
        // repeated run gives the same shares.
        QList<int> ids;
        while (workers.next())
            ids << workers.value(0).toInt();
        if (ids.isEmpty())
            continue;
        const qint64 total = pieces[size_t(p - 1)];
        // A total of zero or less ends here, so ShareHundredths is given only positive totals.
        if (total <= 0) {
            connection.exec(QStringLiteral("UPDATE ORD2_DTA SET CNT_ORD = 0, VAL_ORD = 0 WHERE "
                                           "COD_ORD = ? AND COD_PSC = ?"),
                            {workingKey, p});
            continue;
        }
        const QList<qint64> shares = ShareHundredths(total, int(ids.size()));
        for (int i = 0; i < ids.size(); ++i) {
            // The double is only for the stored count, 334 becoming 3.34; the value below is
            // computed from the hundredths themselves, so it takes on no floating-point error.
            const double count = double(shares[i]) / 100.0;
            if (const auto rate = WorkerRate(connection, ids[i], p)) {
                Command(connection, QStringLiteral("UPDATE ORD2_DTA SET CNT_ORD = ?, VAL_ORD = ? "
                                                   "WHERE COD_ORD = ? AND COD_AJR = ? AND "
                                                   "COD_PSC = ?"))
                    .bind(count)
                    .bind(PieceValue(shares[i], *rate))
                    .bind(workingKey)
                    .bind(ids[i])
                    .bind(p)
                    .exec();
            } else {
                connection.exec(QStringLiteral("UPDATE ORD2_DTA SET CNT_ORD = ? WHERE COD_ORD = ? "
                                               "AND COD_AJR = ? AND COD_PSC = ?"),
                                {count, workingKey, ids[i], p});
            }
        }
    }
}

int LoadCeiling(Connection& connection, int position, const QString& database) {
    // The setting is read from the connection's own tables even when `database` is the mirror;
    // only the assignments counted further down follow `database`. A missing, null or zero setting
    // leads to the computed ceiling.
    const QVariant set = connection.scalar(
        position == 1 ? QStringLiteral("SELECT CADR_PMT FROM DAT_OPMT ORDER BY ID_PMT LIMIT 1")
                      : QStringLiteral("SELECT CDDR_PMT FROM DAT_OPMT ORDER BY ID_PMT LIMIT 1"));
    const int ceiling = set.isValid() ? set.toInt() : 0;
    if (ceiling != 0)
        return ceiling;
    const QVariant largest = connection.scalar(
        QStringLiteral("SELECT COUNT(a.COD_PSC) AS CNT_PSC FROM %1 AS o INNER JOIN %2 AS a ON "
                       "o.ID_ORD = a.COD_ORD WHERE o.EST_ORD = 'PR' AND a.COD_PSC = ? GROUP BY "
                       "a.COD_AJR ORDER BY CNT_PSC DESC LIMIT 1")
            .arg(Connection::qualified(database, QStringLiteral("DAT_ORD")),
                 Connection::qualified(database, QStringLiteral("ORD2_DTA"))),
        {position});
    // If the busiest worker holds 4 assignments the ceiling is 5, so even he stays below it; with
    // no assignments at all it is 1, which still admits a worker with no load.
    return 1 + (largest.isValid() ? largest.toInt() : 0);
}

std::optional<int> DrawWorker(Connection& connection, int position, int book,
                              const std::function<int(int)>& pick) {
    if (position != 1 && position != 2)
        return std::nullopt;
    const bool otherBook = book == 1;
    const QString database =
        otherBook ? connection.mirrorDatabaseName() : connection.databaseName();
    const int ceiling = LoadCeiling(connection, position, database);
    auto in = [&](const char* table) {
        return Connection::qualified(database, QString::fromLatin1(table));
    };
    // A worker drawn from the other book must have his twin here: his key here
    // is what the assignment stores.
    const QString twinHere =
        otherBook
            ? QStringLiteral(" AND w.IDC_DOC > 0 AND EXISTS (SELECT 1 FROM %1 AS t WHERE "
                             "t.ID_AJR = w.IDC_DOC)")
                  .arg(Connection::qualified(connection.databaseName(), QStringLiteral("DAT_AJR")))
            : QString();
    // The position is bound twice, for the rate row and for the assignments counted. The LEFT JOIN
    // keeps workers without open assignments, at load 0, and grouping by worker with MAX keeps one
    // with several rate rows from entering the draw twice.
    Command q(connection,
              QStringLiteral(
                  "SELECT w.ID_AJR, w.IDC_DOC, COALESCE(MAX(l.CNT_PSC), 0) AS CNT_ORD FROM %1 AS w "
                  "INNER JOIN %2 AS r ON r.COD_AJR = w.ID_AJR AND r.COD_PSC = ? LEFT JOIN "
                  "(SELECT COUNT(a.COD_PSC) AS CNT_PSC, a.COD_AJR FROM %3 AS o INNER JOIN %4 AS a "
                  "ON o.ID_ORD = a.COD_ORD WHERE o.EST_ORD = 'PR' AND a.EST_ORD = 'PR' AND "
                  "a.COD_PSC = ? GROUP BY a.COD_AJR) AS l ON l.COD_AJR = w.ID_AJR WHERE "
                  "w.HAB_AJR = 1%5 GROUP BY w.ID_AJR, w.IDC_DOC ORDER BY w.ID_AJR")
                  .arg(in("DAT_AJR"), in("AJR_DTA"), in("DAT_ORD"), in("ORD2_DTA"), twinHere));
    q.bind(position).bind(position).exec();
    struct Candidate {
        int key;
        qint64 load;
    };
    QList<Candidate> candidates;
    while (q.next())
        candidates << Candidate{otherBook ? q.value(1).toInt() : q.value(0).toInt(),
                                q.value(2).toLongLong()};
    if (candidates.isEmpty())
        return std::nullopt;
    qint64 least = candidates.front().load;
    for (const Candidate& c : candidates)
        least = std::min(least, c.load);
    // The ceiling itself is excluded: with a ceiling of 5, a least load of 4 qualifies and 5 does
    // not. When the least loaded worker fails, so do all the others.
    if (least >= ceiling)
        return std::nullopt;
    QList<int> idlest;
    for (const Candidate& c : candidates)
        if (c.load == least)
            idlest << c.key;
    // There is at least one idlest worker at this point, as bounded(n) and the clamp require. The
    // clamp brings an index from `pick` that is out of range back into the list.
    const int n = int(idlest.size());
    const int chosen = pick ? pick(n) : int(QRandomGenerator::global()->bounded(n));
    return idlest.at(std::clamp(chosen, 0, n - 1));
}

// Looks under the order's own key only, so assignments held under a different working key do not
// count.
bool HasRelatedData(Connection& connection, int orderId) {
    return connection
               .scalar(QStringLiteral(
                           "SELECT EXISTS (SELECT 1 FROM ORD2_DTA WHERE COD_ORD = ?) OR EXISTS "
                           "(SELECT 1 FROM PGS_DTA WHERE COD_ORD = ?) OR EXISTS (SELECT 1 FROM "
                           "DAT_SPT WHERE COD_ORD = ?)"),
                       {orderId, orderId, orderId})
               .toInt() != 0;
}

// Does not check for related data itself, and deletes no ORD2_DTA rows of this database; the
// caller has to ask HasRelatedData first.
void WithdrawRegistration(Connection& connection, int orderId, int userId,
                          const QString& reference) {
    data::Transaction::retrying(connection, [&] {
        // Written inside the transaction, so the log row stands or falls with the deletions it
        // reports.
        WriteUserLog(connection, userId,
                     QStringLiteral("Retiro del Registro de la Orden, con la Referencia: %1.")
                         .arg(reference));
        connection.exec(QStringLiteral("DELETE FROM DAT_ORD2 WHERE COD_ORD = ?"), {orderId});
        // The copy filed under the order's twin goes with it, assignments first.
        for (const char* lines : {"ORD2_DTA", "DAT_ORD2"})
            MirrorDelete(connection, connection.databaseName(), connection.mirrorDatabaseName(),
                         QStringLiteral("DAT_ORD"), QString::fromLatin1(lines), orderId,
                         QStringLiteral("ID_ORD"), QStringLiteral("COD_ORD"),
                         MirrorDeleteMode::LinesOfTwin, false);
        return 0;
    });
}

} // namespace tallora::workshop

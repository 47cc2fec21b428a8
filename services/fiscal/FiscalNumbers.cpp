#include "services/fiscal/FiscalNumbers.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

#include <algorithm>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::Transaction;

const QString NoFiscalNumbersMessage =
    QStringLiteral("No hay Comprobantes Fiscales disponibles para realizar esta operacion");
const QString FiscalMinimumMessage =
    QStringLiteral("Ha llegado al minimo de Comprobantes Fiscales");

namespace {

constexpr int PrefixLength = 11;
constexpr int SequenceLength = 8;
constexpr int RowsPerInsert = 100;

bool assignsNumbers(Connection& db) {
    return ParameterRow::only(db, {"ANC_PMT"}).value("ANC_PMT").toInt() == 1;
}

// The series of a type in the order their numbers are given out.
QList<int> seriesOfType(Connection& db, int type) {
    Command q(db, QStringLiteral("SELECT ID_NCF FROM DAT_NCF WHERE COD_TIP = ? ORDER BY ID_NCF"));
    q.bind(type).exec();
    QList<int> series;
    while (q.next())
        series << q.value(0).toInt();
    return series;
}

// Unused → used, and nothing else: the row counts only when it was still free.
bool markUsed(Connection& db, int number, int changeStamp) {
    Command mark(db, QStringLiteral("UPDATE NCF_CTL SET USD_NCF = 1, COD_EDM = ? "
                                    "WHERE ID_NCCL = ? AND USD_NCF = 0"));
    return mark.bind(changeStamp).bind(number).exec() == 1;
}

// The number must be one of the type's: a proposal of another type is no claim.
bool isOfType(Connection& db, int number, int type) {
    Command q(db,
              QStringLiteral("SELECT 1 FROM NCF_CTL INNER JOIN DAT_NCF ON NCF_CTL.COD_NCF = "
                             "DAT_NCF.ID_NCF WHERE NCF_CTL.ID_NCCL = ? AND DAT_NCF.COD_TIP = ?"));
    q.bind(number).bind(type).exec();
    return q.next();
}

// The other book's database, where each number's twin is (the NCF_CTL row
// whose IDC_DOC is the number's key); empty when there is none.
QString otherBook(Connection& db) {
    const QString mirror = db.mirrorDatabaseName();
    return mirror == db.databaseName() ? QString() : mirror;
}

// Whether this database's rows are locked before their twins'. Both books
// lock a number and its twin in one order, the main database's row first,
// or claims from the two books at once would wait for each other: the main
// database is the one holding book 1 (DAT_PMT.CON_PMT); when both or neither
// do, the one whose name sorts first.
bool locksOwnFirst(Connection& db, const QString& other) {
    const bool ownMain = ParameterRow(db, db.databaseName()).book() == 1;
    const bool otherMain = ParameterRow(db, other).book() == 1;
    if (ownMain != otherMain)
        return ownMain;
    return db.databaseName() < other;
}

// Marks `number`'s twin used; its lock is taken after the number's.
void markTwinUsed(Connection& db, const QString& other, int number, int changeStamp) {
    if (other.isEmpty())
        return;
    Command(db, QStringLiteral("UPDATE %1 SET USD_NCF = 1, COD_EDM = ? WHERE IDC_DOC = ?")
                    .arg(Connection::qualified(other, QStringLiteral("NCF_CTL"))))
        .bind(changeStamp)
        .bind(number)
        .exec();
}

// Whether `number` is free and no other open claim holds it; when so it is
// locked for this transaction. Never waits on another claim.
bool lockIfFree(Connection& db, int number) {
    Command q(db, QStringLiteral("SELECT ID_NCCL FROM NCF_CTL WHERE ID_NCCL = ? AND USD_NCF = 0 "
                                 "FOR UPDATE SKIP LOCKED"));
    q.bind(number).exec();
    return q.next();
}

// The lowest free number of `series` from key `from` on that no other open
// claim holds; the row is locked for this transaction. 0 when none. Starting
// at the proposal passes over the numbers given out before it, whose index
// entries the server may not have purged yet.
int lowestUnlockedFree(Connection& db, int series, int from) {
    Command q(db, QStringLiteral("SELECT ID_NCCL FROM NCF_CTL WHERE COD_NCF = ? AND USD_NCF = 0 "
                                 "AND ID_NCCL >= ? ORDER BY ID_NCCL LIMIT 1 FOR UPDATE SKIP "
                                 "LOCKED"));
    q.bind(series).bind(from).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// A claim made from the book whose twins are locked first (the other book
// is the main database): no row of this database is locked before its
// twin. Numbers without a twin are this book's alone and are locked as
// they are.
class TwinFirstClaim {
public:
    TwinFirstClaim(Connection& db, const QString& other, int changeStamp)
        : db_(db), twins_(Connection::qualified(other, QStringLiteral("NCF_CTL"))),
          changeStamp_(changeStamp) {}

    // Claims `number` when it and its twin are free; `wait`: waits for a
    // claim in progress on them instead of passing over.
    bool claim(int number, bool wait) {
        const QVariant twin =
            db_.scalar(QStringLiteral("SELECT ID_NCCL FROM %1 WHERE IDC_DOC = ? ORDER BY ID_NCCL "
                                      "LIMIT 1")
                           .arg(twins_),
                       {number});
        const QString skip = wait ? QString() : QStringLiteral(" SKIP LOCKED");
        if (twin.isValid() && !twin.isNull()) {
            Command lockTwin(db_, QStringLiteral("SELECT ID_NCCL FROM %1 WHERE ID_NCCL = ? AND "
                                                 "USD_NCF = 0 FOR UPDATE%2")
                                      .arg(twins_, skip));
            lockTwin.bind(twin).exec();
            if (!lockTwin.next())
                return false;
            // Whoever else locks this number holds its twin first: no wait here.
            if (!markUsed(db_, number, changeStamp_))
                return false;
            db_.exec(QStringLiteral("UPDATE %1 SET USD_NCF = 1, COD_EDM = ? WHERE ID_NCCL = ?")
                         .arg(twins_),
                     {changeStamp_, twin});
            return true;
        }
        if (!wait && !lockIfFree(db_, number))
            return false;
        return markUsed(db_, number, changeStamp_);
    }

    // Claims the lowest free number of `series` from key `from` on that no
    // other claim holds: the free numbers are read without locking and tried
    // in key order. 0 when none.
    int claimLowest(int series, int from) {
        for (;;) {
            Command q(db_,
                      QStringLiteral("SELECT ID_NCCL FROM NCF_CTL WHERE COD_NCF = ? AND "
                                     "USD_NCF = 0 AND ID_NCCL >= ? ORDER BY ID_NCCL LIMIT 16"));
            q.bind(series).bind(from).exec();
            int read = 0;
            while (q.next()) {
                ++read;
                from = q.value(0).toInt() + 1;
                if (claim(from - 1, false))
                    return from - 1;
            }
            if (read < 16)
                return 0;
        }
    }

private:
    Connection& db_;
    QString twins_;
    int changeStamp_;
};

// The free number of the type with the lowest key, as committed (whether or
// not a claim holds it right now).
struct FreeNumber {
    int key = 0;
    QString number;
    int series = 0;
    int minimum = 0;
};
std::optional<FreeNumber> lowestCommittedFree(Connection& db, int type) {
    Command series(db, QStringLiteral("SELECT ID_NCF, MIN_NCF FROM DAT_NCF WHERE COD_TIP = ?"));
    series.bind(type).exec();
    std::optional<FreeNumber> lowest;
    // Series by series, each read through its index from its first free
    // number: one row each, however many numbers the series holds.
    while (series.next()) {
        Command q(db, QStringLiteral("SELECT ID_NCCL, NCF_NCF FROM NCF_CTL WHERE COD_NCF = ? "
                                     "AND USD_NCF = 0 ORDER BY ID_NCCL LIMIT 1"));
        q.bind(series.value(0)).exec();
        if (q.next() && (!lowest || q.value(0).toInt() < lowest->key))
            lowest = FreeNumber{q.value(0).toInt(), q.value(1).toString(), series.value(0).toInt(),
                                series.value(1).toInt()};
    }
    return lowest;
}

} // namespace

FiscalNumbersExhausted::FiscalNumbersExhausted() : DataError(NoFiscalNumbersMessage) {}

FiscalNumberProposal ProposeFiscalNumber(Connection& db, int type) {
    FiscalNumberProposal p;
    if (type == FiscalType::NoNumber || !assignsNumbers(db))
        return p;
    const std::optional<FreeNumber> free = lowestCommittedFree(db, type);
    if (!free) {
        p.outcome = FiscalNumberProposal::Outcome::NoneLeft;
        return p;
    }
    p.outcome = FiscalNumberProposal::Outcome::Proposed;
    p.COD_NCCL = free->key;
    p.NCF = free->number;
    p.series = free->series;
    const int minimum = free->minimum;
    // Whether the series has no more unused numbers than its minimum (this one
    // counted): counting stops past the minimum, so a large series costs no
    // more than a small one. With a minimum below 1 the number given is enough.
    if (minimum >= 1) {
        const int unused =
            db.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM NCF_CTL WHERE COD_NCF = ? "
                                 "AND USD_NCF = 0 LIMIT ?) AS NCF_BAL"),
                  {p.series, qlonglong(minimum) + 1})
                .toInt();
        p.atMinimum = minimum >= unused;
    }
    return p;
}

FiscalNumberProposal asignar_ncf(Connection& db, int type, QWidget* parent) {
    const FiscalNumberProposal p = ProposeFiscalNumber(db, type);
    if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft)
        tallora::ui::error(NoFiscalNumbersMessage, parent);
    else if (p.outcome == FiscalNumberProposal::Outcome::Proposed && p.atMinimum)
        tallora::ui::info(FiscalMinimumMessage, parent);
    return p;
}

int ClaimFiscalNumber(Connection& db, int type, int proposed, int changeStamp) {
    Transaction tx(db);
    const QString other = otherBook(db);
    std::optional<TwinFirstClaim> twinFirst;
    if (!other.isEmpty() && !locksOwnFirst(db, other))
        twinFirst.emplace(db, other, changeStamp);
    int claimed = 0;
    const bool ofType = proposed > 0 && isOfType(db, proposed, type);
    if (ofType) {
        if (twinFirst ? twinFirst->claim(proposed, false)
                      : lockIfFree(db, proposed) && markUsed(db, proposed, changeStamp))
            claimed = proposed;
    }
    // Numbers below a proposal were taken when it was made; one freed since
    // (its claim rolled back) is still found below by the last resort.
    const int from = ofType ? proposed : 0;
    const QList<int> series = claimed ? QList<int>{} : seriesOfType(db, type);
    while (!claimed) {
        // Free numbers that other sessions are claiming right now are passed
        // over rather than waited for.
        for (int s : series) {
            if (twinFirst) {
                claimed = twinFirst->claimLowest(s, from);
            } else {
                const int free = lowestUnlockedFree(db, s, from);
                if (free && markUsed(db, free, changeStamp))
                    claimed = free;
            }
            if (claimed)
                break;
        }
        if (claimed)
            break;
        // Every free number is held by an open claim, or none is left. Wait
        // for the lowest: its claim may still roll back.
        const std::optional<FreeNumber> held = lowestCommittedFree(db, type);
        if (!held)
            throw FiscalNumbersExhausted();
        if (twinFirst ? twinFirst->claim(held->key, true) : markUsed(db, held->key, changeStamp))
            claimed = held->key;
    }
    if (!twinFirst)
        markTwinUsed(db, other, claimed, changeStamp);
    tx.commit();
    return claimed;
}

std::optional<QStringList> SeriesNumbers(const QString& first, int count) {
    if (first.size() != PrefixLength + SequenceLength || count < 0)
        return std::nullopt;
    const QString sequence = first.mid(PrefixLength);
    for (QChar c : sequence)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 start = sequence.toLongLong();
    if (count > 0 && start + count - 1 > 99999999)
        return std::nullopt;
    const QString prefix = first.left(PrefixLength);
    QStringList numbers;
    numbers.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        numbers << prefix +
                       QStringLiteral("%1").arg(start + i, SequenceLength, 10, QLatin1Char('0'));
    return numbers;
}

void WriteSeriesNumbers(Connection& db, int series) {
    Command head(db,
                 QStringLiteral("SELECT INC_NCF, CNT_NCF, IDC_DOC FROM DAT_NCF WHERE ID_NCF = ?"));
    head.bind(series).exec();
    if (!head.next())
        throw DataError(
            QStringLiteral("La serie de Comprobantes Fiscales %1 no existe").arg(series));
    const std::optional<QStringList> numbers =
        SeriesNumbers(head.value(0).toString(), head.value(1).toInt());
    if (!numbers)
        throw DataError(QStringLiteral("El Inicio de la Secuencia no es valido para esa Cantidad"));
    const int twin = head.value(2).toInt();

    Transaction tx(db);
    const QString own = Connection::qualified(db.databaseName(), QStringLiteral("NCF_CTL"));
    for (qsizetype from = 0; from < numbers->size(); from += RowsPerInsert) {
        const qsizetype rows = std::min<qsizetype>(RowsPerInsert, numbers->size() - from);
        QStringList values;
        QVariantList params;
        for (qsizetype i = 0; i < rows; ++i) {
            values << QStringLiteral("(0, ?, ?, 0, 0)");
            params << series << numbers->at(from + i);
        }
        db.exec(QStringLiteral("INSERT INTO %1 (IDC_DOC, COD_NCF, NCF_NCF, USD_NCF, COD_EDM) "
                               "VALUES ")
                        .arg(own) +
                    values.join(QLatin1Char(',')),
                params);
    }
    const QString mirror = db.mirrorDatabaseName();
    if (twin != 0 && !mirror.isEmpty() && mirror != db.databaseName()) {
        const QString theirs = Connection::qualified(mirror, QStringLiteral("NCF_CTL"));
        db.exec(QStringLiteral("INSERT INTO %1 (IDC_DOC, COD_NCF, NCF_NCF, USD_NCF, COD_EDM) "
                               "SELECT ID_NCCL, ?, NCF_NCF, USD_NCF, COD_EDM FROM %2 "
                               "WHERE COD_NCF = ? ORDER BY ID_NCCL")
                    .arg(theirs, own),
                {twin, series});
        db.exec(QStringLiteral("UPDATE %1 AS o INNER JOIN %2 AS t ON o.ID_NCCL = t.IDC_DOC "
                               "SET o.IDC_DOC = t.ID_NCCL WHERE o.COD_NCF = ? AND t.COD_NCF = ?")
                    .arg(own, theirs),
                {series, twin});
    }
    tx.commit();
}

void DeleteSeriesNumbers(Connection& db, int series) {
    Transaction tx(db);
    const QString mirror = db.mirrorDatabaseName();
    if (!mirror.isEmpty() && mirror != db.databaseName()) {
        const QString twinSeries = Connection::qualified(mirror, QStringLiteral("DAT_NCF"));
        const QString twinNumbers = Connection::qualified(mirror, QStringLiteral("NCF_CTL"));
        db.exec(QStringLiteral("DELETE t FROM %1 AS t INNER JOIN %2 AS s ON t.COD_NCF = s.ID_NCF "
                               "WHERE s.IDC_DOC = ?")
                    .arg(twinNumbers, twinSeries),
                {series});
        db.exec(QStringLiteral("DELETE FROM %1 WHERE IDC_DOC = ?").arg(twinSeries), {series});
    }
    db.exec(QStringLiteral("DELETE FROM NCF_CTL WHERE COD_NCF = ?"), {series});
    tx.commit();
}

/*
 * Collects the lines of a journal entry in memory, works out the amounts they will be stored with,
 * and writes header and lines through SQL. The add calls only append to a list; rounding and the
 * balance check wait until storedLines(), which post() runs before it opens its transaction. Each
 * amount is carried twice, as stored and as its exact product, so a rounding remainder can be told
 * from a real imbalance. The entry key decides the path in post(): 0 inserts a header, any other
 * key locks the existing one and clears its lines.
 */
#include "posting/JournalEntry.h"

#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/Posting.h"

#include <QStringList>
#include <cmath>

using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::Money;
using tallora::data::Transaction;

namespace {

using i128 = __int128;

// Exact amounts are kept in ten-thousandths scaled by 10^12: a rate enters
// Money::multipliedBy as llround(rate × 10^12) / 10^12, and so it does here,
// so `exact` is the very product that Money rounds.
constexpr i128 ExactScale = 1000000000000LL;

// Each row binds four values, so a full statement carries 256 parameters.
constexpr int RowsPerInsert = 64;

// Throws when the sum does not fit in 128 bits, since a wrapped total could pass for a balanced
// one.
i128 checkedAdd(i128 a, i128 b) {
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw DataError(QStringLiteral("Importe fuera de rango"));
    return r;
}

i128 checkedMul(i128 a, i128 b) {
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw DataError(QStringLiteral("Importe fuera de rango"));
    return r;
}

i128 magnitude(i128 v) {
    return v < 0 ? -v : v;
}

// One amount of a line: as stored, and exactly (before rounding).
struct Amount {
    Money stored;
    i128 exact = 0; // ten-thousandths × ExactScale
    // Positive when the stored amount was rounded up, negative when it was rounded down. 1.8018 at
    // 58.25 is exactly 1049548.5 ten-thousandths and is stored as 1049548, so the error is minus
    // half of ExactScale.
    i128 error() const { return checkedMul(stored.units(), ExactScale) - exact; }
};

// `places` 4 (ten-thousandths) or 2 (cents): what an amount is stored to.
Amount amountOf(Money amount, double rate, bool applyRate, int places) {
    // The exact value is taken before rounding. At two places an unconverted amount can therefore
    // have an error and take the remainder; at four places its error is 0.
    if (!applyRate)
        return {amount.rounded(places), checkedMul(amount.units(), ExactScale)};
    Amount a{amount.multipliedBy(rate, places), 0}; // throws on a rate out of range
    a.exact = checkedMul(amount.units(), i128(std::llround(rate * double(ExactScale))));
    // Rounded to the nearest: never more than half a stored unit off.
    const i128 unit = places >= 4 ? 1 : 100;
    // The error is doubled so that the half unit stays an integer. An exact tie gives equality and
    // passes.
    if (magnitude(a.error()) * 2 > checkedMul(ExactScale, unit))
        throw DataError(QStringLiteral("Conversion inconsistente de %1 a la tasa %2")
                            .arg(amount.toSqlText())
                            .arg(rate, 0, 'g', 17));
    return a;
}

// An invalid date is bound as a null value.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

JournalEntry::JournalEntry(const QString& ref, const QDate& date, const QString& detail)
    : header_(Header{ref, date, detail}) {}

// header_ stays empty here, which post() takes as the order to leave the stored header alone.
JournalEntry JournalEntry::replacing(int entryId) {
    if (entryId <= 0)
        throw DataError(
            QStringLiteral("No hay entrada de diario %1 cuyas lineas reemplazar").arg(entryId));
    JournalEntry entry;
    entry.entryId_ = entryId;
    return entry;
}

JournalEntry JournalEntry::replacing(int entryId, const QString& ref, const QDate& date,
                                     const QString& detail) {
    JournalEntry entry = replacing(entryId);
    entry.header_ = Header{ref, date, detail};
    return entry;
}

JournalEntry& JournalEntry::add(int account, Money debit, Money credit) {
    return add(account, debit, credit, 1.0, false);
}

JournalEntry& JournalEntry::add(int account, Money debit, Money credit, double rate,
                                bool applyRate) {
    lines_.push_back({account, debit, credit, rate, applyRate});
    return *this;
}

JournalEntry& JournalEntry::add(const SettingAccount& account, Money debit, Money credit) {
    return add(account, debit, credit, 1.0, false);
}

JournalEntry& JournalEntry::add(const SettingAccount& account, Money debit, Money credit,
                                double rate, bool applyRate) {
    add(account.id, debit, credit, rate, applyRate);
    // The line just pushed keeps the setting's name, so post() can name it if the account is 0.
    lines_.back().setting = account.setting;
    return *this;
}

// The places are read only when the amounts are computed, so this covers lines added before and
// after the call.
JournalEntry& JournalEntry::inCents() {
    places_ = 2;
    return *this;
}

JournalEntry& JournalEntry::keepExact() {
    if (lines_.empty())
        throw DataError(QStringLiteral("La entrada de diario no tiene lineas que mantener"));
    lines_.back().keepExact = true;
    return *this;
}

// Line i has its debit at index 2i of `amounts` and its credit at 2i + 1; the search for the
// remainder and the final copy rely on that order.
std::vector<JournalEntry::Line> JournalEntry::storedLines() const {
    if (lines_.empty())
        throw DataError(QStringLiteral("La entrada de diario no tiene lineas"));

    // Debit and credit of each line, in that order.
    std::vector<Amount> amounts;
    amounts.reserve(lines_.size() * 2);
    Money debits, credits;
    i128 exactDifference = 0;
    for (const Pending& line : lines_) {
        amounts.push_back(amountOf(line.debit, line.rate, line.applyRate, places_));
        amounts.push_back(amountOf(line.credit, line.rate, line.applyRate, places_));
        // The references are taken after both amounts are pushed, so growth of the vector cannot
        // invalidate them.
        const Amount& d = amounts[amounts.size() - 2];
        const Amount& c = amounts.back();
        debits += d.stored;
        credits += c.stored;
        exactDifference = checkedAdd(exactDifference, d.exact);
        exactDifference = checkedAdd(exactDifference, -c.exact);
    }

    const Money difference = debits - credits;
    // Not a rounding remainder: the amounts themselves do not balance. To the
    // cent, amounts a ten-thousandth apart can round to the same cents.
    if ((!difference.isZero() || places_ < 4) && magnitude(exactDifference) >= ExactScale)
        throw DataError(
            QStringLiteral("La entrada de diario no esta balanceada: debitos %1, creditos %2")
                .arg(debits.toSqlText(), credits.toSqlText()));
    if (!difference.isZero()) {
        // The amount whose rounding moved the totals furthest in the
        // difference's direction: debits short (difference < 0) are made up
        // by a debit rounded down or a credit rounded up, and the other way.
        const bool debitsShort = difference.isNegative();
        size_t chosen = amounts.size();
        i128 best = 0;
        // In cents, debits of 10.005 and 10.005 against a credit of 20.01 store 10.00, 10.00 and
        // 20.01, so the debits are 0.01 short. Both debits were rounded down by 50
        // ten-thousandths; the first is chosen and becomes 10.01.
        for (size_t i = 0; i < amounts.size(); ++i) {
            if (lines_[i / 2].keepExact)
                continue;
            const bool isDebit = i % 2 == 0;
            const i128 error = amounts[i].error();
            const i128 toward = isDebit == debitsShort ? -error : error;
            // The strict comparison keeps the first of equal errors and passes over amounts with
            // no error in the needed direction.
            if (toward > best) {
                best = toward;
                chosen = i;
            }
        }
        // Since the exact amounts differ by less than a ten-thousandth, some rounding error must
        // point towards the difference. The search comes up empty only when such amounts are on
        // lines marked keepExact().
        if (chosen == amounts.size())
            throw DataError(
                QStringLiteral("La entrada de diario no esta balanceada: debitos %1, creditos %2")
                    .arg(debits.toSqlText(), credits.toSqlText()));
        // `difference` is signed: at -0.0001 a debit grows by 0.0001 and a credit shrinks by
        // 0.0001, and either brings the totals level.
        if (chosen % 2 == 0)
            amounts[chosen].stored -= difference;
        else
            amounts[chosen].stored += difference;
    }

    std::vector<Line> stored;
    stored.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i)
        stored.push_back({lines_[i].account, amounts[2 * i].stored, amounts[2 * i + 1].stored});
    return stored;
}

int JournalEntry::post(Connection& connection) const {
    return post(connection, connection.databaseName());
}

// The new key is returned but not kept in the object, so posting the same new entry twice writes
// two entries.
int JournalEntry::post(Connection& connection, const QString& database) const {
    // Refused before anything is written: a line without its account, then
    // amounts that do not balance.
    for (const Pending& line : lines_)
        if (line.account == 0)
            throw UnsetAccount(
                line.setting.isEmpty()
                    ? QStringLiteral("la Cuenta de cada linea de la Entrada de Diario")
                    : line.setting);
    const std::vector<Line> lines = storedLines();
    const QString headerTable = Connection::qualified(database, QStringLiteral("DAT_DRO"));
    const QString lineTable = Connection::qualified(database, QStringLiteral("DRO_CTA"));

    Transaction tx(connection);
    int id = entryId_;
    // A key of 0 comes only from the public constructor, which fills header_, so the dereferences
    // in this branch are valid.
    if (id == 0) {
        if (database == connection.databaseName()) {
            id = NewJournalEntry(connection, header_->ref, header_->date, header_->detail);
        } else {
            tallora::data::Command insert(
                connection, QStringLiteral("INSERT INTO %1 (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, "
                                           "SIS_DRO, COD_EDM) VALUES (0, ?, ?, ?, 1, 0)")
                                .arg(headerTable));
            insert.bind(header_->ref).bind(dateValue(header_->date)).bind(header_->detail).exec();
            id = int(insert.lastInsertId());
        }
    } else {
        // The lock makes two replacements of the same entry wait for each other. The check is
        // needed because an UPDATE or DELETE that matches no row raises no error, and the new
        // lines would go in without a header.
        if (!connection
                 .scalar(QStringLiteral("SELECT ID_DRO FROM %1 WHERE ID_DRO = ? FOR UPDATE")
                             .arg(headerTable),
                         {id})
                 .isValid())
            throw DataError(QStringLiteral("No existe la entrada de diario %1").arg(id));
        if (header_)
            connection.exec(
                QStringLiteral(
                    "UPDATE %1 SET REF_DRO = ?, FCH_DRO = ?, DTA_DRO = ? WHERE ID_DRO = ?")
                    .arg(headerTable),
                {header_->ref, dateValue(header_->date), header_->detail, id});
        // The old lines must go before the inserts below, which use the same COD_DRO and would be
        // deleted with them.
        connection.exec(QStringLiteral("DELETE FROM %1 WHERE COD_DRO = ?").arg(lineTable), {id});
    }

    // 130 lines go out as batches of 64, 64 and 2.
    for (size_t first = 0; first < lines.size(); first += RowsPerInsert) {
        const size_t count = std::min(lines.size() - first, size_t(RowsPerInsert));
        QStringList rows;
        QVariantList values;
        values.reserve(qsizetype(count * 4));
        for (size_t i = first; i < first + count; ++i) {
            // The four placeholders must match the order of the values appended below; the literal
            // 0 fills COD_EDM.
            rows << QStringLiteral("(?, ?, ?, ?, 0)");
            values << id << lines[i].account << QVariant::fromValue(lines[i].debit)
                   << QVariant::fromValue(lines[i].credit);
        }
        connection.exec(QStringLiteral("INSERT INTO %1 (COD_DRO, COD_CTC, DR_CTA, CR_CTA, COD_EDM) "
                                       "VALUES ")
                                .arg(lineTable) +
                            rows.join(QStringLiteral(", ")),
                        values);
    }
    tx.commit();
    return id;
}

#include "testing/DeadlockSweep.h"

#include "data/Command.h"
#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace tallora::testing {

namespace {

// Every statement the action runs passes here; inside transactions they are
// counted, and the k-th fails once.
class StatementFailer {
public:
    StatementFailer(data::Connection& db, int failAt, const QStringList& counterTables)
        : db_(db), failAt_(failAt), counterTables_(counterTables) {
        db_.setStatementHook([this](const QString& sql) { before(sql); });
    }
    ~StatementFailer() { db_.setStatementHook({}); }

    int counted() const { return counted_; }
    QString failedStatement() const { return failed_; }
    const QStringList& statements() const { return statements_; }

private:
    void before(const QString& sql) {
        statements_ << sql;
        if (db_.transactionDepth() == 0)
            return;
        const quint64 tx = db_.transactionNumber();
        if (tx != lastTransaction_) {
            lastTransaction_ = tx;
            // A new transaction (the first, or the retry): the server's keys
            // back to where they were, as if the failed attempt never ran.
            if (counted_ == 0 || !failed_.isEmpty())
                resetCounters();
        }
        ++counted_;
        if (counted_ == failAt_) {
            failed_ = sql;
            throw data::DataError(QStringLiteral("Deadlock found when trying to get lock; try "
                                                 "restarting transaction"),
                                  QStringLiteral("40001"), 1213);
        }
    }
    // AUTO_INCREMENT = 1 puts an InnoDB counter just past the highest key stored.
    void resetCounters() {
        if (counterTables_.isEmpty())
            return;
        if (!admin_)
            admin_ = TestInstallation::get().adminConnection();
        for (const QString& table : counterTables_)
            admin_->exec(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = 1").arg(table));
    }

    data::Connection& db_;
    int failAt_;
    QStringList counterTables_;
    std::unique_ptr<data::Connection> admin_;
    int counted_ = 0;
    quint64 lastTransaction_ = 0;
    QString failed_;
    QStringList statements_;
};

struct Tables {
    QStringList compared;     // "`db`.`TABLE`" named by the action's statements
    QStringList withCounters; // those of them with an auto-increment key
};

// The tables of both databases that the statements name.
Tables TablesNamed(const QStringList& statements) {
    auto& t = TestInstallation::get();
    auto admin = t.adminConnection();
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9_]*"));
    for (const QString& sql : statements)
        for (auto it = word.globalMatch(sql); it.hasNext();)
            words.insert(it.next().captured().toUpper());
    Tables tables;
    for (const QString& database : {t.mainDatabase(), t.mirrorDatabase()}) {
        data::Command q(*admin, QStringLiteral("SELECT UPPER(TABLE_NAME), AUTO_INCREMENT IS NOT "
                                               "NULL FROM information_schema.TABLES WHERE "
                                               "TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE' "
                                               "ORDER BY TABLE_NAME"));
        q.bind(database).exec();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!words.contains(name))
                continue;
            const QString qualified = data::Connection::qualified(database, name);
            tables.compared << qualified;
            if (q.value(1).toBool())
                tables.withCounters << qualified;
        }
    }
    return tables;
}

// Columns that differ from one run to the next whatever the save does: the
// random change stamps, the clock, and what two clean runs found different
// (a program's session, say), as "`db`.`TABLE`.COLUMN".
bool Noise(const QSet<QString>& noisy, const QString& table, const QString& column) {
    return column.compare(QLatin1String("COD_EDM"), Qt::CaseInsensitive) == 0 ||
           column.startsWith(QLatin1String("HRA_"), Qt::CaseInsensitive) ||
           noisy.contains(table + QLatin1Char('.') + column.toUpper());
}

// Each column's values, sorted, by "`db`.`TABLE`.COLUMN".
QHash<QString, QStringList> ColumnValues(const QStringList& tables) {
    auto admin = TestInstallation::get().adminConnection();
    QHash<QString, QStringList> values;
    for (const QString& table : tables) {
        data::Command q(*admin, QStringLiteral("SELECT * FROM %1").arg(table));
        q.exec();
        while (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                values[table + QLatin1Char('.') + q.columnName(i).toUpper()]
                    << q.value(i).toString();
    }
    for (QStringList& column : values)
        column.sort();
    return values;
}

// The rows of the tables as sorted text, without the noise.
QStringList Contents(const QStringList& tables, const QSet<QString>& noisy) {
    auto admin = TestInstallation::get().adminConnection();
    QStringList all;
    for (const QString& table : tables) {
        data::Command q(*admin, QStringLiteral("SELECT * FROM %1").arg(table));
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant value = q.value(i);
                // A date and time is the clock's (a working set's NOW()): two
                // clean runs within one second would not show it as noise.
                if (!Noise(noisy, table, q.columnName(i)) && value.typeId() != QMetaType::QDateTime)
                    cells << q.columnName(i) + QLatin1Char('=') + value.toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        for (const QString& row : rows)
            all << table + QLatin1Char(':') + row;
    }
    return all;
}

struct Run {
    int counted = 0;
    QStringList statements;
    QString failed;
};

Run RunOnce(const DeadlockSweepCase& sweep, int failAt, const QStringList& counterTables) {
    sweep.reset();
    sweep.prepare();
    StatementFailer failer(sweep.connection(), failAt, counterTables);
    sweep.act();
    return {failer.counted(), failer.statements(), failer.failedStatement()};
}

// The first line of `got` that is not in `expected`, or the reverse.
QString FirstDifference(const QStringList& expected, const QStringList& got) {
    const QSet<QString> e(expected.begin(), expected.end());
    const QSet<QString> g(got.begin(), got.end());
    for (const QString& row : got)
        if (!e.contains(row))
            return QStringLiteral("de más: ") + row;
    for (const QString& row : expected)
        if (!g.contains(row))
            return QStringLiteral("falta: ") + row;
    return QStringLiteral("filas repetidas");
}

} // namespace

int SweepDeadlocks(const DeadlockSweepCase& sweep) {
    // A first run learns the statements and the tables they touch; the next
    // two, with the counters put back, are clean runs: what differs between
    // them is noise, and the last is the run the others must match.
    const Run learn = RunOnce(sweep, 0, {});
    const Tables tables = TablesNamed(learn.statements);
    RunOnce(sweep, 0, tables.withCounters);
    const QHash<QString, QStringList> once = ColumnValues(tables.compared);
    const Run clean = RunOnce(sweep, 0, tables.withCounters);
    const QHash<QString, QStringList> again = ColumnValues(tables.compared);
    QSet<QString> noisy;
    for (auto it = again.cbegin(); it != again.cend(); ++it)
        if (once.value(it.key()) != it.value())
            noisy.insert(it.key());
    const QStringList expected = Contents(tables.compared, noisy);
    EXPECT_EQ(clean.counted, learn.counted) << sweep.name.toStdString();
    EXPECT_GT(clean.counted, 0) << sweep.name.toStdString() << ": nothing ran in a transaction";
#ifdef TALLORA_SANITIZED
    // Instrumented, a run is many times slower, and the sanitizer looks for
    // memory faults, not retry faults: the first, a middle and the last
    // statement are enough to take the retry path.
    const int step = std::max(1, clean.counted / 2);
#else
    const int step = 1;
#endif
    for (int k = 1; k <= clean.counted;
         k = (k < clean.counted && k + step > clean.counted) ? clean.counted : k + step) {
        const Run run = RunOnce(sweep, k, tables.withCounters);
        const QStringList got = Contents(tables.compared, noisy);
        if (got != expected) {
            ADD_FAILURE() << sweep.name.toStdString() << ": deadlock at statement " << k << " of "
                          << clean.counted << " (" << run.failed.left(160).toStdString()
                          << ") leaves the databases otherwise than one clean run; "
                          << FirstDifference(expected, got).left(600).toStdString();
        }
    }
    return clean.counted;
}

} // namespace tallora::testing

// Command's prepared statements: every kind of value comes back as it was
// bound, a statement is prepared once and run again without a reset, and it
// stays usable after an error, after a result left half read and after the
// connection was lost.

#include "data/Command.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/FieldType.h"
#include "data/Money.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlField>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

class CommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        for (const QString& db :
             {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
            admin->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1 (ID_V INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                    "I32_V INT NULL, U32_V INT UNSIGNED NULL, I16_V SMALLINT NULL, "
                    "U16_V SMALLINT UNSIGNED NULL, BOO_V TINYINT(1) NULL, I64_V BIGINT NULL, "
                    "U64_V BIGINT UNSIGNED NULL, MNY_V DECIMAL(19,4) NULL, DBL_V DOUBLE NULL, "
                    "FCH_V DATE NULL, FHR_V DATETIME NULL, TXT_V VARCHAR(40) NULL, "
                    "MEM_V TEXT NULL) ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_VALUES")));
            admin->exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_U INT NOT NULL PRIMARY KEY, "
                               "NOM_U VARCHAR(5) NOT NULL DEFAULT '') ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_UNIQUE_C")));
        }
    }

    void SetUp() override { TestInstallation::get().clearTables({"T_VALUES", "T_UNIQUE_C"}); }

    static Connection& db() { return TestInstallation::get().connection(); }

    // This session's count of prepared-statement commands the server received.
    static std::map<QString, qlonglong> statementCommands(Connection& connection) {
        std::map<QString, qlonglong> counts;
        Command q(connection, "SHOW SESSION STATUS WHERE Variable_name IN "
                              "('Com_stmt_prepare', 'Com_stmt_execute', 'Com_stmt_reset')");
        q.exec();
        while (q.next())
            counts[q.value(0).toString()] = q.value(1).toLongLong();
        return counts;
    }
    static std::map<QString, qlonglong> since(const std::map<QString, qlonglong>& before,
                                              Connection& connection) {
        std::map<QString, qlonglong> counts = statementCommands(connection);
        for (auto& [name, count] : counts)
            count -= before.at(name);
        return counts;
    }

    static void addRows(std::initializer_list<int> ids) {
        for (int id : ids)
            db().exec("INSERT INTO T_UNIQUE_C (ID_U) VALUES (?)", {id});
    }
    static QList<int> read(Command& q, int rows = -1) {
        QList<int> ids;
        while ((rows < 0 || ids.size() < rows) && q.next())
            ids << q.value(0).toInt();
        return ids;
    }
};

// ------------------------------------------------------------ values

struct ValueCase {
    const char* column;
    QVariant bound;
    QVariant read; // a null QVariant of the column's kind for NULL
};

QVariant money(const char* text) {
    return QVariant::fromValue(Money::parse(QString::fromLatin1(text)));
}
QVariant nullOf(QMetaType type) {
    return QVariant(type);
}

// As Qt Sql's MySQL driver reads each kind (QSql::HighPrecision): what the
// datasets and every module were written against.
const std::vector<ValueCase>& valueCases() {
    static const QString accents =
        QString::fromUtf8("Peña Ñandú, camión güero \xF0\x9F\x9A\x97 \xF0\x9F\x94\xA7");
    static const QString longText = QString::fromUtf8("Ñ\xF0\x9F\x9A\x97 ").repeated(6000);
    static const std::vector<ValueCase> cases{
        {"I32_V", 2147483647, 2147483647},
        {"I32_V", -2147483647 - 1, -2147483647 - 1},
        {"I32_V", QVariant(), nullOf(QMetaType::fromType<int>())},
        {"U32_V", 4294967295u, 4294967295u},
        {"U32_V", QVariant(), nullOf(QMetaType::fromType<uint>())},
        {"I16_V", -32768, QVariant::fromValue(short(-32768))},
        {"I16_V", QVariant(), nullOf(QMetaType::fromType<short>())},
        {"U16_V", 65535, QVariant::fromValue(ushort(65535))},
        {"U16_V", QVariant(), nullOf(QMetaType::fromType<ushort>())},
        {"BOO_V", true, 1},
        {"BOO_V", false, 0},
        {"BOO_V", QVariant(), nullOf(QMetaType::fromType<char>())},
        {"I64_V", qlonglong(9223372036854775807LL), qlonglong(9223372036854775807LL)},
        {"I64_V", qlonglong(-9223372036854775807LL - 1), qlonglong(-9223372036854775807LL - 1)},
        {"I64_V", QVariant(), nullOf(QMetaType::fromType<qlonglong>())},
        {"U64_V", qulonglong(18446744073709551615ULL), qulonglong(18446744073709551615ULL)},
        {"MNY_V", money("123456789012345.6789"), QStringLiteral("123456789012345.6789")},
        {"MNY_V", money("-123456789012345.6789"), QStringLiteral("-123456789012345.6789")},
        {"MNY_V", money("-0.0001"), QStringLiteral("-0.0001")},
        {"MNY_V", money("1234.5"), QStringLiteral("1234.5000")},
        {"MNY_V", money("0"), QStringLiteral("0.0000")},
        {"MNY_V", QVariant(), nullOf(QMetaType::fromType<double>())},
        {"DBL_V", 0.1, QStringLiteral("0.1")},
        {"DBL_V", -2.5e-7, QStringLiteral("-0.00000025")},
        {"DBL_V", 1.0 / 3, QStringLiteral("0.3333333333333333")},
        {"DBL_V", 1e300, QStringLiteral("1e300")},
        {"DBL_V", QVariant(), nullOf(QMetaType::fromType<double>())},
        {"FCH_V", QDate(2013, 6, 1), QDate(2013, 6, 1)},
        {"FCH_V", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"FCH_V", QDate(), nullOf(QMetaType::fromType<QDate>())},
        {"FHR_V", QDateTime(QDate(2013, 6, 1), QTime(23, 59, 58)),
         QDateTime(QDate(2013, 6, 1), QTime(23, 59, 58))},
        {"FHR_V", QVariant(), nullOf(QMetaType::fromType<QDateTime>())},
        {"TXT_V", accents, accents},
        {"TXT_V", QStringLiteral(""), QStringLiteral("")},
        {"TXT_V", QString(), QStringLiteral("")}, // a null QString is an empty text
        {"TXT_V", QVariant(), nullOf(QMetaType::fromType<QString>())},
        {"MEM_V", longText, longText},
        {"MEM_V", QStringLiteral("corto"), QStringLiteral("corto")},
        {"MEM_V", QVariant(), nullOf(QMetaType::fromType<QString>())},
    };
    return cases;
}

std::string describe(const ValueCase& c) {
    return std::string(c.column) + " bound " + c.bound.typeName() + " " +
           c.bound.toString().left(40).toStdString();
}

void expectRead(const QVariant& actual, const ValueCase& c) {
    EXPECT_EQ(actual.metaType(), c.read.metaType())
        << describe(c) << ": read as " << actual.typeName();
    EXPECT_EQ(actual.isNull(), c.read.isNull()) << describe(c);
    if (!c.read.isNull()) {
        EXPECT_EQ(actual, c.read) << describe(c) << ": read " << actual.toString().toStdString();
    }
}

TEST_F(CommandTest, EveryKindOfValueIsReadAsItWasBound) {
    std::vector<int> ids;
    for (const ValueCase& c : valueCases()) {
        Command insert(db(), QStringLiteral("INSERT INTO T_VALUES (%1) VALUES (?)").arg(c.column));
        insert.bind(c.bound).exec();
        ids.push_back(int(insert.lastInsertId()));
    }

    for (size_t i = 0; i < ids.size(); ++i) {
        const ValueCase& c = valueCases()[i];
        Command q(db(), QStringLiteral("SELECT %1 FROM T_VALUES WHERE ID_V = ?").arg(c.column));
        q.bind(ids[i]).exec();
        ASSERT_TRUE(q.next()) << describe(c);
        expectRead(q.value(0), c);
        EXPECT_EQ(q.value(QString::fromLatin1(c.column).toLower()), q.value(0)) << describe(c);
        // The kind a dataset opened on a query takes the field's type from.
        if (c.read.isNull()) {
            EXPECT_EQ(q.record().field(0).metaType(), c.read.metaType()) << describe(c);
        }
        if (!c.read.isNull() && QByteArray(c.column) == "MNY_V") {
            EXPECT_EQ(toFieldValue(q.value(0), FieldType::Money).value<Money>(),
                      c.bound.value<Money>());
        }
        EXPECT_FALSE(q.next());
    }

    // All rows in one result: each row's cells, not what the row before left
    // in the buffers (a long text, then a short one, then NULL).
    Command all(db(), "SELECT * FROM T_VALUES WHERE ID_V >= ? ORDER BY ID_V");
    all.bind(ids.front()).exec();
    for (size_t i = 0; i < ids.size(); ++i) {
        const ValueCase& c = valueCases()[i];
        ASSERT_TRUE(all.next());
        EXPECT_EQ(all.value("ID_V").toInt(), ids[i]);
        expectRead(all.value(QString::fromLatin1(c.column)), c);
        for (int column = 1; column < all.columnCount(); ++column) {
            if (all.columnName(column) != QLatin1String(c.column)) {
                EXPECT_TRUE(all.value(column).isNull())
                    << describe(c) << " leaves " << all.columnName(column).toStdString();
            }
        }
    }
    EXPECT_FALSE(all.next());
}

// What a dataset keeps of each cell, read straight from the statement's
// buffers, is what converting the cell's value gives, for every field type:
// the same kind and value, or the same refusal.
TEST_F(CommandTest, ACellReadForAFieldIsTheCellsValueConverted) {
    for (const ValueCase& c : valueCases())
        db().exec(QStringLiteral("INSERT INTO T_VALUES (%1) VALUES (?)").arg(c.column), {c.bound});
    // Beyond what the kinds can hold, and texts only a conversion reads.
    db().exec("INSERT INTO T_VALUES (MNY_V, DBL_V, TXT_V) VALUES (999999999999999.9999, -0.0, "
              "' 12')");
    db().exec("INSERT INTO T_VALUES (MNY_V, DBL_V, TXT_V) VALUES (-922337203685477.5808, "
              "1.7976931348623157e308, '2013-06-01')");
    db().exec("INSERT INTO T_VALUES (MNY_V, DBL_V, TXT_V) VALUES (0.5, 5e-324, '12,5')");
    db().exec("INSERT INTO T_VALUES (U64_V, U32_V, I64_V) VALUES (9223372036854775808, "
              "2147483648, -1)");
    const FieldType types[] = {FieldType::Int32,   FieldType::UInt16, FieldType::Flag,
                               FieldType::Boolean, FieldType::Int64,  FieldType::Money,
                               FieldType::Double,  FieldType::Date,   FieldType::DateTime,
                               FieldType::Text,    FieldType::Other};
    const auto converted = [](const auto& read) -> std::optional<QVariant> {
        try {
            return read();
        } catch (const DataError&) {
            return std::nullopt;
        }
    };
    Command all(db(), "SELECT * FROM T_VALUES WHERE ID_V > ? ORDER BY ID_V");
    all.bind(0).exec();
    int rows = 0;
    while (all.next()) {
        ++rows;
        for (int column = 0; column < all.columnCount(); ++column) {
            for (FieldType type : types) {
                const std::string what = all.columnName(column).toStdString() + " of row " +
                                         std::to_string(rows) + " as " +
                                         fieldTypeName(type).toStdString();
                const auto fast = converted([&] { return all.fieldValue(column, type); });
                const auto slow = converted([&] { return toFieldValue(all.value(column), type); });
                ASSERT_EQ(fast.has_value(), slow.has_value()) << what;
                if (!fast)
                    continue;
                EXPECT_EQ(fast->metaType(), slow->metaType()) << what;
                EXPECT_EQ(fast->isNull(), slow->isNull()) << what;
                if (slow->userType() == qMetaTypeId<Money>())
                    EXPECT_EQ(fast->value<Money>(), slow->value<Money>()) << what;
                else if (slow->userType() == QMetaType::Double)
                    EXPECT_EQ(fast->toDouble(), slow->toDouble()) << what;
                else
                    EXPECT_EQ(*fast, *slow) << what << ": " << fast->toString().toStdString();
            }
        }
    }
    EXPECT_EQ(rows, int(valueCases().size()) + 4);

    // A whole number no amount can hold is refused, not wrapped round.
    int refused = 0;
    for (const char* sql : {"SELECT I64_V FROM T_VALUES WHERE I64_V > ? OR I64_V < -?",
                            "SELECT U64_V FROM T_VALUES WHERE U64_V > ? AND ? > 0"}) {
        Command huge(db(), sql);
        huge.bind(922337203685477LL).bind(922337203685477LL).exec();
        for (; huge.next(); ++refused) {
            EXPECT_TRUE(huge.value(0).userType() == QMetaType::LongLong ||
                        huge.value(0).userType() == QMetaType::ULongLong);
            EXPECT_THROW(huge.fieldValue(0, FieldType::Money), DataError);
        }
    }
    EXPECT_EQ(refused, 4);
}

// Rows locked for update once in a transaction are not asked for again in
// it; what is found is told apart from what is gone, and the lock holds
// against another session until the transaction ends.
TEST_F(CommandTest, RowsLockedInATransactionAreLockedOnceInIt) {
    addRows({1, 2, 3});
    auto other = TestInstallation::get().connect();
    const auto otherCanLock = [&](int id) {
        try {
            other->exec("SELECT ID_U FROM T_UNIQUE_C WHERE ID_U = ? FOR UPDATE NOWAIT", {id});
            return true;
        } catch (const DataError&) {
            return false;
        }
    };
    const auto prepares = [&](const std::function<void()>& work) {
        const auto before = statementCommands(db());
        work();
        return since(before, db()).at("Com_stmt_execute");
    };
    {
        Transaction tx(db());
        QSet<int> found;
        EXPECT_EQ(prepares([&] { found = db().lockRows({}, "T_UNIQUE_C", "ID_U", {2, 1, 9}); }), 1);
        EXPECT_EQ(found, (QSet<int>{1, 2}));
        EXPECT_FALSE(otherCanLock(1));
        EXPECT_TRUE(otherCanLock(3));
        EXPECT_EQ(prepares([&] { found = db().lockRows({}, "T_UNIQUE_C", "ID_U", {1, 2}); }), 0);
        EXPECT_EQ(found, (QSet<int>{1, 2}));
        // Only what is not held yet: the row gone is asked for again.
        EXPECT_EQ(prepares([&] { found = db().lockRows({}, "T_UNIQUE_C", "ID_U", {2, 3, 9}); }), 1);
        EXPECT_EQ(found, (QSet<int>{2, 3}));
        tx.commit();
    }
    EXPECT_TRUE(otherCanLock(1));
    Transaction next(db());
    EXPECT_EQ(prepares([&] { db().lockRows({}, "T_UNIQUE_C", "ID_U", {1}); }), 1);
    EXPECT_FALSE(otherCanLock(1));
}

// Values read with a lock are kept for the transaction that holds it, and
// only for the columns they were read of.
TEST_F(CommandTest, ValuesReadWithALockAreKeptUntilTheTransactionEnds) {
    addRows({1, 2});
    db().exec("UPDATE T_UNIQUE_C SET NOM_U = CONCAT('row ', ID_U)");
    const QStringList name{"NOM_U"};
    const auto kept = [&](int id, const QStringList& columns) {
        return db().lockedValues({}, "T_UNIQUE_C", "ID_U", id, columns);
    };
    db().lockRows({}, "T_UNIQUE_C", "ID_U", {1}, name);
    EXPECT_FALSE(kept(1, name)) << "outside a transaction nothing is held";
    {
        Transaction tx(db());
        db().lockRows({}, "T_UNIQUE_C", "ID_U", {2, 1}, name);
        ASSERT_TRUE(kept(1, name));
        EXPECT_EQ(*kept(1, name), QVariantList{"row 1"});
        EXPECT_EQ(kept(2, name)->value(0).toString(), "row 2");
        EXPECT_FALSE(kept(1, {"ID_U"})) << "other columns were not read";
        EXPECT_FALSE(kept(3, name)) << "no such row";
        tx.commit();
    }
    EXPECT_FALSE(kept(1, name));
    Transaction next(db());
    db().lockRows({}, "T_UNIQUE_C", "ID_U", {1});
    EXPECT_FALSE(kept(1, name)) << "a later transaction locked it without reading them";
}

// ------------------------------------------------------------ reuse

TEST_F(CommandTest, AStatementRunAgainIsPreparedOnceAndNeverReset) {
    const auto before = statementCommands(db());
    for (int i = 1; i <= 5; ++i) {
        Command insert(db(), "INSERT INTO T_UNIQUE_C (ID_U, NOM_U) VALUES (?, ?)");
        EXPECT_EQ(insert.bind(i).bind(QStringLiteral("n%1").arg(i)).exec(), 1);
        Command q(db(), "SELECT COUNT(*) FROM T_UNIQUE_C WHERE ID_U <= ?");
        q.bind(i).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), i);
    }
    const auto counts = since(before, db());
    EXPECT_EQ(counts.at("Com_stmt_execute"), 10);
    EXPECT_EQ(counts.at("Com_stmt_prepare"), 2);
    EXPECT_EQ(counts.at("Com_stmt_reset"), 0);
}

// A failed statement keeps the server's message and SQL state, and runs again
// after one reset; one that cannot be prepared leaves nothing behind.
TEST_F(CommandTest, AStatementThatFailedRunsAgain) {
    const QString insertSql = QStringLiteral("INSERT INTO T_UNIQUE_C (ID_U, NOM_U) VALUES (?, ?)");
    db().exec(insertSql, {1, "uno"});
    const auto before = statementCommands(db());
    struct Failure {
        QVariantList values;
        QString message;
        QString state;
        int code;
    };
    const std::vector<Failure> failures{
        {{1, "otro"}, "Duplicate entry '1' for key 'PRIMARY'", "23000", 1062},
        {{2, "demasiado"}, "Data too long for column 'NOM_U' at row 1", "22001", 1406},
        {{QVariant(), "nulo"}, "Column 'ID_U' cannot be null", "23000", 1048},
    };
    for (const Failure& f : failures) {
        try {
            db().exec(insertSql, f.values);
            ADD_FAILURE() << f.message.toStdString() << " not thrown";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), f.message);
            EXPECT_EQ(e.sqlState(), f.state) << e.what();
            EXPECT_EQ(e.serverCode(), f.code) << e.what();
        }
        EXPECT_EQ(db().exec(insertSql, {f.code, "bien"}), 1) << "after " << f.message.toStdString();
    }
    try {
        db().exec("INSERT INTO T_UNIQUE_C (ID_U, NOPE_U) VALUES (?, ?)", {9, "x"});
        ADD_FAILURE() << "an unknown column was prepared";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message().toStdString(), "Unknown column 'NOPE_U' in 'INSERT INTO'");
        EXPECT_EQ(e.sqlState(), "42S22");
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_UNIQUE_C WHERE NOM_U = ?", {"bien"}).toInt(), 3);
    // A statement whose very first run (prepared and run in one go) fails
    // runs afterwards all the same.
    const QString other = QStringLiteral("INSERT INTO T_UNIQUE_C (NOM_U, ID_U) VALUES (?, ?)");
    EXPECT_THROW(db().exec(other, {"otra", 1}), DataError);
    EXPECT_EQ(db().exec(other, {"otra", 8}), 1);
    EXPECT_EQ(db().exec(other, {"otra", 9}), 1);
    const auto counts = since(before, db());
    EXPECT_EQ(counts.at("Com_stmt_prepare"), 4)
        << "the insert kept, the count, the other insert once more after its failed first run";
    EXPECT_EQ(counts.at("Com_stmt_reset"), 3) << "once after each failure";
}

// A statement the data account may not run: the server's refusal names the
// account, so the message says only that it was refused and the server's
// text is kept apart, for standard error.
TEST_F(CommandTest, ARefusedStatementDoesNotNameTheAccount) {
    auto& t = TestInstallation::get();
    const QString account =
        DataSources::load(t.dataSourcesPath()).dataSource(t.mainDatabase()).user;
    const struct {
        QString sql;
        QVariantList values;
    } cases[] = {
        {"CREATE TABLE T_DENIED (A INT)", {}},
        {"SELECT User FROM mysql.user", {}},
        {"SELECT User FROM mysql.user WHERE User = ?", {account}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            db().exec(c.sql, c.values);
            ADD_FAILURE() << "run";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("El servidor rechazó la operación: la cuenta "
                                                     "de datos no tiene permiso para ella"));
            EXPECT_FALSE(e.message().contains(account));
            EXPECT_TRUE(e.detail().contains(account)) << e.detail().toStdString();
            EXPECT_EQ(e.sqlState(), "42000");
        }
    }
}

// Two commands of one SQL at once, others run while a result is read, and a
// result dropped half read: each reads its own rows.
TEST_F(CommandTest, AResultLeftHalfReadLeavesTheStatementReady) {
    addRows({1, 2, 3, 4, 5});
    const QString sql = QStringLiteral("SELECT ID_U FROM T_UNIQUE_C WHERE ID_U > ? ORDER BY ID_U");
    const auto before = statementCommands(db());
    {
        Command a(db(), sql);
        a.bind(0).exec();
        EXPECT_EQ(read(a, 2), QList<int>({1, 2}));
        Command b(db(), sql);
        b.bind(3).exec();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_UNIQUE_C").toInt(), 5);
        EXPECT_EQ(db().scalar("SELECT MAX(ID_U) FROM T_UNIQUE_C WHERE ID_U < ?", {3}).toInt(), 2);
        EXPECT_EQ(read(b, 1), QList<int>({4}));
        EXPECT_EQ(read(a, 1), QList<int>({3}));
        // Both go back to the cache with rows unread.
    }
    for (int from : {1, 4, 0}) {
        Command c(db(), sql);
        c.bind(from).exec();
        QList<int> expected;
        for (int id = from + 1; id <= 5; ++id)
            expected << id;
        EXPECT_EQ(read(c), expected);
    }
    // One command run again before its rows were read.
    Command twice(db(), sql);
    twice.bind(2).exec();
    twice.exec();
    EXPECT_EQ(read(twice), QList<int>({3, 4, 5}));
    const auto counts = since(before, db());
    EXPECT_EQ(counts.at("Com_stmt_prepare"), 3) << "a and b at once, and the MAX";
    EXPECT_EQ(counts.at("Com_stmt_reset"), 0);
}

// After a reconnection the statements of the old session are gone: each SQL
// is prepared anew on the new one, once.
TEST_F(CommandTest, AfterAReconnectionEveryStatementIsPreparedAnew) {
    addRows({1, 2, 3});
    auto conn = TestInstallation::get().connect();
    int reconnects = 0;
    conn->onReconnect([&] { ++reconnects; });
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM T_UNIQUE_C WHERE ID_U > ?");
    const QString listSql = QStringLiteral("SELECT ID_U FROM T_UNIQUE_C WHERE ID_U > ? ORDER BY 1");
    const QString insertSql = QStringLiteral("INSERT INTO T_UNIQUE_C (ID_U) VALUES (?)");
    EXPECT_EQ(conn->scalar(countSql, {0}).toInt(), 3);
    conn->exec(insertSql, {4});
    auto reading = std::make_unique<Command>(*conn, listSql);
    reading->bind(0).exec();
    EXPECT_EQ(read(*reading, 1), QList<int>({1}));

    const qlonglong id = conn->scalar("SELECT CONNECTION_ID()").toLongLong();
    TestInstallation::get().adminConnection()->exec(QStringLiteral("KILL %1").arg(id));

    EXPECT_EQ(conn->scalar(countSql, {1}).toInt(), 3);
    EXPECT_EQ(reconnects, 1);
    const auto before = statementCommands(*conn);
    EXPECT_EQ(conn->exec(insertSql, {5}), 1);
    {
        Command list(*conn, listSql);
        list.bind(3).exec();
        EXPECT_EQ(read(list), QList<int>({4, 5}));
    }
    EXPECT_EQ(conn->scalar(countSql, {0}).toInt(), 5);
    // The rows the old session had not handed over are gone with it.
    try {
        reading->next();
        ADD_FAILURE() << "a row read from a closed session";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    // A command of the old session ends: its statement is not kept.
    reading.reset();
    Command listAgain(*conn, listSql);
    listAgain.bind(4).exec();
    EXPECT_EQ(read(listAgain), QList<int>({5}));
    const auto counts = since(before, *conn);
    EXPECT_EQ(counts.at("Com_stmt_prepare"), 2) << "the insert and the list; the count was kept";
    EXPECT_EQ(reconnects, 1);
}

} // namespace

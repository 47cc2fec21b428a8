// Writes that can fail: a save undone by its transaction puts the datasets
// back as they were, two users editing one row never lose a change without
// being told, a connection lost by a server restart is mended, and a grid
// reading a page while painting never throws.

#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// The three kinds of table a dataset writes: keyed with a change stamp, keyed
// without one, and a line table without a key.
enum class TableKind { Stamped, Keyed, Keyless };
// The trace prints these as numbers: Insert is 0, Edit 1, Remove 2.
enum class Operation { Insert, Edit, Remove };
// How the transaction around the write ends without a commit.
enum class Failure {
    LaterStatementFails, // a duplicate key after the post; the scope unwinds
    ExplicitRollback,
    InnerScopeNotCommitted, // the outer commit() then rolls back and throws
};

// The return after the switch serves only a value outside the enum.
const char* tableOf(TableKind kind) {
    switch (kind) {
    case TableKind::Stamped:
        return "T_STAMPED";
    case TableKind::Keyed:
        return "T_PLAIN";
    case TableKind::Keyless:
        return "T_LINES2";
    }
    return "";
}

// The tables are created once per suite and emptied before each test. LostConnectionTest inherits
// both steps, so the creation runs again for its suite and has to accept tables that already
// exist.
class SafeWritesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        // One admin connection creates the tables in both databases, hence the qualified names.
        for (const QString& db :
             {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
            // The engine is named because these tests depend on rollback, which needs a
            // transactional table. COD_EDM is the change stamp, and the other tables go without
            // it.
            admin->exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_S INT NOT NULL AUTO_INCREMENT "
                               "PRIMARY KEY, NOM_S VARCHAR(10) NOT NULL DEFAULT '', MNT_S "
                               "DECIMAL(19,4) NOT NULL DEFAULT 0, COD_EDM INT NOT NULL DEFAULT 0) "
                               "ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_STAMPED")));
            admin->exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_S INT NOT NULL AUTO_INCREMENT "
                               "PRIMARY KEY, NOM_S VARCHAR(10) NOT NULL DEFAULT '', MNT_S "
                               "DECIMAL(19,4) NOT NULL DEFAULT 0) ENGINE=InnoDB")
                    .arg(Connection::qualified(db, "T_PLAIN")));
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (NOM_S VARCHAR(10) NOT NULL "
                                       "DEFAULT '', MNT_S DECIMAL(19,4) NOT NULL DEFAULT 0) "
                                       "ENGINE=InnoDB")
                            .arg(Connection::qualified(db, "T_LINES2")));
            // Inserting the same ID_U twice is the tests' way to make a statement fail, and its
            // row count shows whether a transaction was kept.
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_U INT NOT NULL PRIMARY "
                                       "KEY) ENGINE=InnoDB")
                            .arg(Connection::qualified(db, "T_UNIQUE")));
        }
    }

    // The tests that loop over cases also call this by hand, so that rows from one case do not
    // reach the next.
    void SetUp() override {
        TestInstallation::get().clearTables({"T_STAMPED", "T_PLAIN", "T_LINES2", "T_UNIQUE"});
    }

    static Connection& db() { return TestInstallation::get().connection(); }
    // Works for any query whose first value is a whole number; stampOf reads a stamp with it.
    static int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
    // Inserts directly, without a Dataset. Stamped rows all start with stamp 77, so a test can put
    // another number there to play a second user.
    static void add(TableKind kind, const QString& name, const QString& amount) {
        if (kind == TableKind::Stamped)
            db().exec("INSERT INTO T_STAMPED (NOM_S, MNT_S, COD_EDM) VALUES (?, ?, 77)",
                      {name, amount});
        else
            db().exec(
                QStringLiteral("INSERT INTO %1 (NOM_S, MNT_S) VALUES (?, ?)").arg(tableOf(kind)),
                {name, amount});
    }
    // Every row of the table as "NOM=amount", in order: what "nothing else
    // changed" is checked against.
    static QStringList contents(TableKind kind) {
        // Amounts pass through Money to get one spelling: a stored 7.5000 comes out as "B=7.50".
        Command q(
            db(),
            QStringLiteral("SELECT NOM_S, MNT_S FROM %1 ORDER BY NOM_S, MNT_S").arg(tableOf(kind)));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + "=" + Money::parse(q.value(1).toString()).format();
        return rows;
    }
    // Reads the stored stamp, to be compared with the one the dataset holds in its own field.
    static int stampOf(int id) {
        return count("SELECT COD_EDM FROM T_STAMPED WHERE ID_S = ?", {id});
    }
};

// What the user sees of a dataset: what a restore must give back exactly.
struct Seen {
    DatasetState state;
    int position;
    QString name;
    QString amount;
    bool nameModified;
    bool amountModified;
    // Lets one EXPECT_EQ compare all six members, so a single lost modified flag is enough to
    // fail.
    bool operator==(const Seen&) const = default;
};

// Uses only NOM_S and MNT_S, the two columns shared by all three kinds of table.
Seen seen(Dataset& ds) {
    return {ds.state(),
            ds.position(),
            ds.field("NOM_S").asString(),
            ds.field("MNT_S").asMoney().format(),
            ds.isModified("NOM_S"),
            ds.isModified("MNT_S")};
}

// GoogleTest prints a failed comparison through this operator; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "state " << int(s.state) << ", row " << s.position << ", " << s.name.toStdString()
               << " " << s.amount.toStdString() << ", modified " << s.nameModified
               << s.amountModified;
}

// An insert and an edit are already under way when this is called and both end in post(). A
// removal acts on the current row and needs no preparation.
void write(Dataset& ds, Operation operation) {
    if (operation == Operation::Remove)
        ds.remove();
    else
        ds.post();
}

TEST_F(SafeWritesTest, AFailedTransactionPutsTheDatasetBackAndTheRetryWritesOnce) {
    // Three kinds, three operations and three failures give 27 combinations, each starting from
    // empty tables.
    const TableKind kinds[] = {TableKind::Stamped, TableKind::Keyed, TableKind::Keyless};
    const Operation operations[] = {Operation::Insert, Operation::Edit, Operation::Remove};
    const Failure failures[] = {Failure::LaterStatementFails, Failure::ExplicitRollback,
                                Failure::InnerScopeNotCommitted};
    for (TableKind kind : kinds)
        for (Operation operation : operations)
            for (Failure failure : failures) {
                SCOPED_TRACE(::testing::Message()
                             << tableOf(kind) << ", operation " << int(operation) << ", failure "
                             << int(failure));
                SetUp();
                add(kind, "A", "1");
                add(kind, "B", "2");
                add(kind, "B", "2"); // twins: a keyless write must touch one only
                add(kind, "C", "3");
                // Here A=1.00, B=2.00, B=2.00, C=3.00.
                const QStringList before = contents(kind);

                Dataset ds(db());
                ds.openTable(tableOf(kind), {.orderBy = "NOM_S"});
                ASSERT_TRUE(ds.locate("NOM_S", "B"));
                // Remembers which of the twins was opened, since their name and amount are the
                // same. The keyless table has no ID_S, and its 0 is not used in a query.
                int id = kind == TableKind::Keyless ? 0 : ds.field("ID_S").asInt();
                if (operation == Operation::Insert) {
                    ds.append();
                    ds.setValue("NOM_S", "N");
                    ds.setValue("MNT_S", Money::parse("5"));
                } else if (operation == Operation::Edit) {
                    ds.edit();
                    ds.setValue("MNT_S", Money::parse("7.5"));
                }
                // Taken after the typing and before the transaction, so it is the exact state a
                // rollback has to bring back.
                const Seen typed = seen(ds);

                try {
                    Transaction tx(db());
                    switch (failure) {
                    // The second insert breaks the primary key and throws, so commit() is not
                    // reached and tx rolls back as it is destroyed. The first insert goes with it,
                    // which the T_UNIQUE count checks.
                    case Failure::LaterStatementFails:
                        write(ds, operation);
                        db().exec("INSERT INTO T_UNIQUE (ID_U) VALUES (1)");
                        db().exec("INSERT INTO T_UNIQUE (ID_U) VALUES (1)");
                        tx.commit();
                        break;
                    // Nothing is thrown on this path, which is why the check after the switch
                    // leaves it out.
                    case Failure::ExplicitRollback:
                        write(ds, operation);
                        tx.rollback();
                        break;
                    case Failure::InnerScopeNotCommitted: {
                        {
                            // Destroyed without a commit, which dooms the outer transaction as
                            // well: its commit() has to throw rather than keep half of the work.
                            Transaction inner(db());
                            write(ds, operation);
                        }
                        tx.commit();
                        break;
                    }
                    }
                    if (failure != Failure::ExplicitRollback)
                        ADD_FAILURE() << "the transaction did not fail";
                } catch (const DataError&) {
                }
                EXPECT_EQ(seen(ds), typed) << "the dataset is as before the save";
                EXPECT_EQ(contents(kind), before);
                EXPECT_EQ(count("SELECT COUNT(*) FROM T_UNIQUE"), 0);

                // The retry, committed: exactly one write, of the same row.
                {
                    // Nothing is typed again here. The retry can only write the right row if the
                    // restored values, state and modified flags are complete.
                    Transaction tx(db());
                    write(ds, operation);
                    tx.commit();
                }
                EXPECT_EQ(ds.state(), DatasetState::Browse);
                QStringList expected = before;
                switch (operation) {
                case Operation::Insert:
                    expected << "N=5.00";
                    break;
                case Operation::Edit:
                    // Only the first match is replaced, so the other B=2.00 must still be in the
                    // table; removeOne below does the same for a removal.
                    expected[expected.indexOf("B=2.00")] = "B=7.50";
                    break;
                case Operation::Remove:
                    expected.removeOne("B=2.00");
                    break;
                }
                // Sorting the texts gives the same order as the query in contents(), because the
                // amounts here have one digit before the point.
                expected.sort();
                EXPECT_EQ(contents(kind), expected);
                // The twins look alike in contents(), so only the key can prove that the edit
                // reached the row that was opened.
                if (kind != TableKind::Keyless && operation == Operation::Edit) {
                    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MNT_S FROM %1 WHERE ID_S = ?")
                                              .arg(tableOf(kind)),
                                          {id})
                                  .toString(),
                              "7.5000")
                        << "the row that was opened";
                }
            }
}

TEST_F(SafeWritesTest, EachDatasetGoesBackToItsStateBeforeItsFirstChange) {
    add(TableKind::Stamped, "A", "1");
    Dataset header(db());
    header.openTable("T_STAMPED");
    Dataset lines(db());
    lines.openTable("T_LINES2");
    // Shares the header's table but writes nothing in the transaction, so the rollback must leave
    // its unsaved edit alone.
    Dataset untouched(db());
    untouched.openTable("T_STAMPED");
    untouched.edit();
    untouched.setValue("NOM_S", "Sin tocar");

    header.edit();
    header.setValue("NOM_S", "Cabecera");
    {
        Transaction tx(db());
        // The first write of header in this transaction. The state to return to is the one just
        // before it: in edit, with the new name typed and the amount still 1.
        header.post();
        for (const char* name : {"L1", "L2"}) { // two posts: the first one counts
            lines.append();
            lines.setValue("NOM_S", name);
            lines.post();
        }
        header.edit(); // a second write of the same dataset
        header.setValue("MNT_S", Money::parse("9"));
        header.post();
        // Declared after tx and therefore destroyed before it, so the rollback must not reach for
        // this dataset.
        Dataset gone(db()); // destroyed before the rollback: skipped
        gone.openTable("T_LINES2");
        gone.append();
        gone.setValue("NOM_S", "L3");
        gone.post();
    } // left without commit
    EXPECT_EQ(header.state(), DatasetState::Edit);
    EXPECT_EQ(header.field("NOM_S").asString(), "Cabecera");
    // The 9 typed for the second post is gone, because the restore goes back past both posts.
    EXPECT_EQ(header.field("MNT_S").asMoney(), Money::parse("1"));
    // As before its first change in the transaction: the row appended there
    // and its values are gone too, so a save run again appends it once.
    EXPECT_EQ(lines.state(), DatasetState::Browse);
    EXPECT_TRUE(lines.isEmpty()) << "its rows are read again: the server has none";
    EXPECT_EQ(untouched.state(), DatasetState::Edit);
    EXPECT_EQ(untouched.field("NOM_S").asString(), "Sin tocar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_LINES2"), 0);

    // A commit keeps what was posted: nothing is restored afterwards.
    {
        // The restored header is still in edit, so it can be posted again without a new edit().
        Transaction tx(db());
        header.post();
        tx.commit();
    }
    {
        // This rollback concerns another table. It would undo header if the state remembered for
        // the committed transaction were still kept.
        Transaction tx(db());
        db().exec("INSERT INTO T_UNIQUE (ID_U) VALUES (1)");
    }
    EXPECT_EQ(header.state(), DatasetState::Browse);
    EXPECT_EQ(header.field("NOM_S").asString(), "Cabecera");
}

TEST_F(SafeWritesTest, TheStampIsTheDatasetsOnInsertAndUpdate) {
    Dataset ds(db());
    ds.openTable("T_STAMPED");
    ds.append();
    ds.setValue("NOM_S", "A");
    // A value set by hand must not be what is stored: the dataset puts its own stamp in place of
    // the 42.
    ds.setValue("COD_EDM", 42); // as the forms did by hand
    ds.post();
    const int id = ds.field("ID_S").asInt();
    const int inserted = stampOf(id);
    EXPECT_NE(inserted, 42);
    EXPECT_GE(inserted, 1);
    EXPECT_LE(inserted, 10000000);
    // The dataset has to hold the stamp it wrote, or its next post would look like a conflict with
    // another user.
    EXPECT_EQ(ds.field("COD_EDM").asInt(), inserted);

    ds.edit();
    // The old stamp is passed in so that the new one differs from it. Whichever number ends up
    // stored, the field must show the same one.
    ds.setValue("COD_EDM", NewChangeStamp(ds.field("COD_EDM").asInt()));
    ds.setValue("NOM_S", "B");
    ds.post();
    const int updated = stampOf(id);
    EXPECT_NE(updated, inserted);
    EXPECT_EQ(ds.field("COD_EDM").asInt(), updated);

    // A post with nothing changed still writes a new stamp.
    ds.edit();
    // Without a new stamp here, another user holding the row would not learn that it had been
    // saved.
    ds.post();
    EXPECT_NE(stampOf(id), updated);
    EXPECT_EQ(ds.field("COD_EDM").asInt(), stampOf(id));

    // Both ends of the range and its middle. Stepping down from 1 or up from 10000000 would leave
    // the range, and 200 tries give a repeated value a chance to show.
    for (int previous : {1, 5000000, 10000000})
        for (int i = 0; i < 200; ++i) {
            const int stamp = NewChangeStamp(previous);
            ASSERT_NE(stamp, previous);
            ASSERT_GE(stamp, 1);
            ASSERT_LE(stamp, 10000000);
        }
}

// One row, two programs: the second write is refused, nothing is lost.
struct ConflictCase {
    const char* name;
    TableKind kind;
    bool secondRemoves;       // the second user deletes instead of editing
    bool firstRemoves;        // the first user deleted the row
    // Null when the second user deletes, as nothing is typed then.
    const char* secondColumn; // what the second user edits
    const char* expected;     // the refusal, or nullptr when it may pass
};

TEST_F(SafeWritesTest, TwoUsersOnOneRowNeverLoseAChangeSilently) {
    // The first user changes NOM_S or deletes the row. With a stamp any second write is refused,
    // whatever column it touches. With only a key, edits of different columns can both stand.
    // Without a key, a changed row cannot be told from a deleted one, so a single message covers
    // both.
    const ConflictCase cases[] = {
        {"stamped, both edit", TableKind::Stamped, false, false, "NOM_S",
         "El registro fue modificado por otro usuario"},
        {"stamped, other column", TableKind::Stamped, false, false, "MNT_S",
         "El registro fue modificado por otro usuario"},
        {"stamped, delete after an edit", TableKind::Stamped, true, false, nullptr,
         "El registro fue modificado por otro usuario"},
        {"stamped, edit after a delete", TableKind::Stamped, false, true, "NOM_S",
         "El registro fue eliminado por otro usuario"},
        {"stamped, delete after a delete", TableKind::Stamped, true, true, nullptr,
         "El registro fue eliminado por otro usuario"},
        {"keyed, same column", TableKind::Keyed, false, false, "NOM_S",
         "El registro fue modificado por otro usuario"},
        {"keyed, other column", TableKind::Keyed, false, false, "MNT_S", nullptr},
        {"keyed, edit after a delete", TableKind::Keyed, false, true, "NOM_S",
         "El registro fue eliminado por otro usuario"},
        {"keyless, same row", TableKind::Keyless, false, false, "MNT_S",
         "El registro fue modificado o eliminado por otro usuario"},
    };
    // A second connection plays the first user; the second user works on the shared one.
    auto other = TestInstallation::get().connect();
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        add(c.kind, "B", "2");
        const char* table = tableOf(c.kind);
        Dataset first(*other);
        first.openTable(table);
        // Opened before the first user writes, so this dataset holds the row as it was.
        Dataset second(db());
        second.openTable(table);
        if (!c.secondRemoves) {
            // Has to come before the first user's write: edit() reads the row again and would
            // otherwise pick up the change, leaving no conflict to detect.
            second.edit();
            // The comparison is by text, not by pointer. A name gets a string and an amount gets a
            // Money value.
            second.setValue(c.secondColumn, c.secondColumn == QLatin1String("NOM_S")
                                                ? QVariant("Segundo")
                                                : QVariant::fromValue(Money::parse("22")));
        }
        // The first user writes the row meanwhile.
        if (c.firstRemoves) {
            first.remove();
        } else {
            first.edit();
            first.setValue("NOM_S", "Primero");
            first.post();
        }
        // Either Primero=2.00 or no rows. A refused second write must leave exactly this.
        const QStringList afterFirst = contents(c.kind);
        const Seen typed = seen(second);
        try {
            if (c.secondRemoves)
                second.remove();
            else
                second.post();
            if (c.expected)
                ADD_FAILURE() << "the second write passed";
        } catch (const DataError& e) {
            if (!c.expected)
                ADD_FAILURE() << "refused: " << e.what();
            else {
                // The exact text is checked because it tells the user whether the row was changed
                // or deleted.
                EXPECT_EQ(e.message(), QString::fromUtf8(c.expected));
                EXPECT_TRUE(e.isConflict());
            }
            EXPECT_EQ(contents(c.kind), afterFirst) << "the first user's write stands";
            EXPECT_EQ(seen(second), typed) << "the second user's work stays";
        }
        // The name comes from the first user and the amount from the second, so neither write
        // covered the other.
        if (!c.expected) {
            EXPECT_EQ(contents(c.kind), QStringList{"Primero=22.00"}) << "both changes";
        }
    }
}

TEST_F(SafeWritesTest, ARefusedPostInsideATransactionKeepsTheTypedValues) {
    add(TableKind::Stamped, "B", "2");
    Dataset ds(db());
    ds.openTable("T_STAMPED");
    ds.edit();
    ds.setValue("NOM_S", "Mio");
    // A change from another connection while the edit is open. The stamp goes from 77 to 5, so the
    // post below no longer matches the row.
    TestInstallation::get().connect()->exec("UPDATE T_STAMPED SET MNT_S = 3, COD_EDM = 5");
    try {
        Transaction tx(db());
        // Throws, so commit() is skipped and tx rolls back while unwinding. Neither the refusal
        // nor the rollback may cost the user the typed values.
        ds.post();
        tx.commit();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_TRUE(e.isConflict());
    }
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.field("NOM_S").asString(), "Mio");
    EXPECT_TRUE(ds.isModified("NOM_S"));
    // Starting again from the stored row, the edit goes through.
    ds.cancel();
    // Reads the stored row, including the amount 3 and stamp 5 written by the other connection, so
    // this time the post matches.
    ds.edit();
    EXPECT_EQ(ds.field("MNT_S").asMoney(), Money::parse("3"));
    ds.setValue("NOM_S", "Mio");
    ds.post();
    // The name typed here and the amount from the other connection are both kept.
    EXPECT_EQ(contents(TableKind::Stamped), QStringList{"Mio=3.00"});
}

TEST_F(SafeWritesTest, EditStartsFromTheRowAsStoredNow) {
    add(TableKind::Stamped, "A", "1");
    add(TableKind::Stamped, "B", "2");
    Dataset ds(db());
    // The order puts A first, so the dataset starts on the row that is changed next.
    ds.openTable("T_STAMPED", {.orderBy = "NOM_S"});
    auto other = TestInstallation::get().connect();
    // The stamp is changed along with the amount, as a save by another user would do.
    other->exec("UPDATE T_STAMPED SET MNT_S = 10, COD_EDM = 9 WHERE NOM_S = 'A'");
    EXPECT_EQ(ds.field("MNT_S").asMoney(), Money::parse("1")) << "the copy read before";
    // Takes over the stored amount and stamp before anything is typed. The post then agrees with
    // stamp 9 and does not put the old amount 1 back.
    ds.edit();
    EXPECT_EQ(ds.field("MNT_S").asMoney(), Money::parse("10"));
    ds.setValue("NOM_S", "A2");
    ds.post();
    EXPECT_EQ(contents(TableKind::Stamped), QStringList({"A2=10.00", "B=2.00"}));

    // Moves on to B, which the dataset has already read and still holds after the delete.
    ds.next();
    other->exec("DELETE FROM T_STAMPED WHERE NOM_S = 'B'");
    try {
        ds.edit();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_TRUE(e.isConflict());
        EXPECT_EQ(e.message(), "El registro fue eliminado por otro usuario");
    }
    // The refused edit() must not leave the dataset half way into editing a row that is gone.
    EXPECT_EQ(ds.state(), DatasetState::Browse);
}

// ------------------------------------------------------------ lost connections

class LostConnectionTest : public SafeWritesTest {
protected:
    // The connection is asked for its own server id, and the admin session then ends it. The
    // client side is not told, so the loss shows at its next statement.
    void kill(Connection& connection) {
        const qlonglong id = connection.scalar("SELECT CONNECTION_ID()").toLongLong();
        TestInstallation::get().adminConnection()->exec(QStringLiteral("KILL %1").arg(id));
    }
};

TEST_F(LostConnectionTest, AStatementAfterAKillReconnectsWithTheSameSettings) {
    auto conn = TestInstallation::get().connect();
    int reconnects = 0;
    // Session variables vanish with the old session, so the handler sets this one again. It runs a
    // statement on the connection that is being mended, which must work at that point.
    conn->onReconnect([&] {
        ++reconnects;
        conn->exec("SET @tallora_lock = 'tomado'");
    });
    const QVariant before = conn->scalar("SELECT CONNECTION_ID()");
    // Prepared statements live in the server session. The same text is used again after the kill
    // and has to be prepared anew there.
    EXPECT_EQ(conn->scalar("SELECT ? + 1", {1}).toInt(), 2); // a cached prepared statement
    kill(*conn);
    EXPECT_EQ(conn->scalar("SELECT ? + 1", {2}).toInt(), 3);
    EXPECT_EQ(reconnects, 1);
    // A different id proves that a new session answered.
    EXPECT_NE(conn->scalar("SELECT CONNECTION_ID()"), before);
    EXPECT_EQ(conn->scalar("SELECT @tallora_lock").toString(), "tomado");
    // The SQL mode, character sets and isolation level belong to the session, so a new one would
    // fall back to the server's defaults unless they were set again.
    const QString mode = conn->scalar("SELECT @@SESSION.sql_mode").toString();
    for (const char* part : {"STRICT_ALL_TABLES", "ERROR_FOR_DIVISION_BY_ZERO", "NO_ZERO_DATE",
                             "NO_ENGINE_SUBSTITUTION"})
        EXPECT_TRUE(mode.contains(QLatin1String(part))) << part;
    for (const char* variable :
         {"@@character_set_client", "@@character_set_connection", "@@character_set_results"})
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT %1").arg(QLatin1String(variable))).toString(),
                  "utf8mb4")
            << variable;
    EXPECT_EQ(conn->scalar("SELECT @@SESSION.tx_isolation").toString(), "READ-COMMITTED");
    EXPECT_EQ(conn->databaseName(), conn->scalar("SELECT DATABASE()").toString());

    // Without parameters too, and a transaction begun on a killed connection.
    kill(*conn);
    EXPECT_EQ(conn->scalar("SELECT 5").toInt(), 5);
    kill(*conn);
    {
        // Nothing has been written when the transaction begins, so reconnecting at this point
        // loses no work.
        Transaction tx(*conn);
        conn->exec("INSERT INTO T_UNIQUE (ID_U) VALUES (?)", {1});
        tx.commit();
    }
    // Counted through the shared connection, which sees the row only if it was really committed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_UNIQUE"), 1);
    // One for each of the three kills, so no statement reconnected twice.
    EXPECT_EQ(reconnects, 3);
}

TEST_F(LostConnectionTest, InsideATransactionTheErrorIsThrownAndTheDatasetsRestored) {
    auto conn = TestInstallation::get().connect();
    Dataset ds(*conn);
    ds.openTable("T_STAMPED");
    ds.append();
    ds.setValue("NOM_S", "Nuevo");
    try {
        Transaction tx(*conn);
        ds.post();
        conn->exec("INSERT INTO T_UNIQUE (ID_U) VALUES (?)", {1});
        kill(*conn);
        try {
            // Must not reconnect and run: the server has already dropped the posted row and ID 1,
            // so this insert alone would save part of the work.
            conn->exec("INSERT INTO T_UNIQUE (ID_U) VALUES (?)", {2});
            ADD_FAILURE() << "a statement ran in a transaction the server dropped";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
        }
        // The depth falls to 0 when the loss is noticed, although tx is still in scope.
        EXPECT_EQ(conn->transactionDepth(), 0);
        EXPECT_EQ(ds.state(), DatasetState::Insert) << "restored at once";
        // Throws to the outer handler. Returning normally would tell the caller that rows the
        // server has dropped were saved.
        tx.commit(); // must not pass for a save
        ADD_FAILURE() << "the commit of a lost transaction passed";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_UNIQUE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_STAMPED"), 0);
    // The typed name survives the lost connection, so the user can save again without entering it.
    EXPECT_EQ(ds.field("NOM_S").asString(), "Nuevo");
    // The next save reconnects and writes once.
    {
        Transaction tx(*conn);
        ds.post();
        tx.commit();
    }
    // One row only, so the post from the lost transaction was not written a second time. The
    // amount was never typed and is the column's default.
    EXPECT_EQ(contents(TableKind::Stamped), QStringList{"Nuevo=0.00"});
}

// ------------------------------------------------------------ grids

TEST_F(LostConnectionTest, AGridReadsAcrossAKillAndNeverThrowsWhenATableIsGone) {
    auto conn = TestInstallation::get().connect();
    auto admin = TestInstallation::get().adminConnection();
    // Clears what an interrupted earlier run may have left, since SetUp does not know this table.
    admin->exec("DROP TABLE IF EXISTS T_DROPPED");
    admin->exec("CREATE TABLE T_DROPPED (ID_D INT NOT NULL PRIMARY KEY, NOM_D VARCHAR(10))");
    for (int i = 0; i < 40; ++i)
        admin->exec("INSERT INTO T_DROPPED VALUES (?, ?)", {i, QStringLiteral("R%1").arg(i)});
    Dataset ds(*conn);
    // Small pages leave most of the 40 rows unread, so asking for a distant row means going back
    // to the server.
    ds.setPaging(5, 2);
    ds.openTable("T_DROPPED", {.orderBy = "ID_D"});
    ASSERT_EQ(ds.recordCount(), 40);
    DatasetModel model(ds, {{"ID_D", "ID", 40}, {"NOM_D", "Nombre", 80}});
    QStringList failures;
    // Collects the messages so that both their number and the moment they arrive can be checked.
    QObject::connect(&model, &DatasetModel::loadFailed,
                     [&](const QString& message) { failures << message; });
    ASSERT_EQ(model.rowCount(), 40);

    kill(*conn);
    // The ids start at 0 and set the order, so row 22 holds R22.
    EXPECT_EQ(model.data(model.index(22, 1)).toString(), "R22") << "read on a new connection";

    admin->exec("DROP TABLE T_DROPPED");
    QVariant cell;
    EXPECT_NO_THROW(cell = model.data(model.index(37, 1)));
    // An invalid value is drawn as an empty cell, so the view can carry on painting.
    EXPECT_FALSE(cell.isValid());
    EXPECT_NO_THROW(model.data(model.index(12, 0)));
    // After the failed read the model offers no more rows, so the view does not keep asking for
    // them.
    EXPECT_FALSE(model.canFetchMore({}));
    QTableView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.scrollTo(model.index(30, 0));
    // Rendering to a pixmap happens inside this call, so the cells in view are requested before it
    // returns.
    EXPECT_NO_THROW(view.grab()) << "painting reads nothing that throws";
    EXPECT_TRUE(failures.isEmpty()) << "reported after the paint, not during it";
    // The signal waits for the event loop, which does not run by itself in a test.
    QCoreApplication::processEvents();
    // The two direct reads and the painting all failed, yet they give one message between them.
    ASSERT_EQ(failures.size(), 1) << "once, not once per cell";
    // Some servers store table names in lower case, so the spelling in the message may differ.
    EXPECT_TRUE(failures[0].contains("t_dropped", Qt::CaseInsensitive))
        << failures[0].toStdString();

    // The table back and the dataset read again: the grid reads again.
    admin->exec("CREATE TABLE T_DROPPED (ID_D INT NOT NULL PRIMARY KEY, NOM_D VARCHAR(10))");
    admin->exec("INSERT INTO T_DROPPED VALUES (1, 'Otra')");
    // Ends the failed state as well as reading the rows; the next data() call goes to the new
    // table.
    ds.requery();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Otra");
    // SetUp does not clear this table, so the test removes it itself.
    admin->exec("DROP TABLE T_DROPPED");
}

} // namespace

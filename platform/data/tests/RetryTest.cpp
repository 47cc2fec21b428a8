// Transaction::retrying: a save that meets a deadlock or a lock wait timeout
// runs again and writes once; any other error is thrown at once; a nested
// transaction leaves the decision to the outermost one.

#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// A trigger that makes every insert into T_RETRY_LINE fail with the given
// server error: on each session's first insert only, or on every one.
class FailingInsert {
public:
    FailingInsert(const QString& sqlState, int code, bool everyTime)
        : admin_(TestInstallation::get().adminConnection()) {
        admin_->exec("DROP TRIGGER IF EXISTS T_RETRY_FAILS");
        // A user variable is not transactional: the mark survives the rollback.
        admin_->exec(QStringLiteral("CREATE TRIGGER T_RETRY_FAILS BEFORE INSERT ON T_RETRY_LINE "
                                    "FOR EACH ROW BEGIN IF %1 THEN SET @tallora_failed_once = 1; "
                                    "SIGNAL SQLSTATE '%2' SET MESSAGE_TEXT = 'Falla de prueba', "
                                    "MYSQL_ERRNO = %3; END IF; END")
                         .arg(everyTime ? "TRUE" : "@tallora_failed_once IS NULL", sqlState)
                         .arg(code));
    }
    ~FailingInsert() { admin_->exec("DROP TRIGGER IF EXISTS T_RETRY_FAILS"); }

private:
    std::unique_ptr<Connection> admin_;
};

class RetryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        for (const QString& db :
             {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()}) {
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_R INT NOT NULL "
                                       "AUTO_INCREMENT PRIMARY KEY, NOM_R VARCHAR(10) NOT NULL "
                                       "DEFAULT '', COD_EDM INT NOT NULL DEFAULT 0) ENGINE=InnoDB")
                            .arg(Connection::qualified(db, "T_RETRY_DOC")));
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (COD_R INT NOT NULL DEFAULT "
                                       "0, NOM_R VARCHAR(10) NOT NULL DEFAULT '', KEY COD_R "
                                       "(COD_R)) ENGINE=InnoDB")
                            .arg(Connection::qualified(db, "T_RETRY_LINE")));
        }
    }

    void SetUp() override {
        TestInstallation::get().clearTables({"T_RETRY_DOC", "T_RETRY_LINE"});
        // Each case on a session of its own: the trigger's mark starts clear.
        conn = TestInstallation::get().connect();
        doc = std::make_unique<Dataset>(*conn);
        doc->openTable("T_RETRY_DOC");
        doc->append();
        doc->setValue("NOM_R", "Nuevo");
    }

    // A document save: the header through its dataset, then a line under its key.
    int save() {
        ++runs;
        doc->post();
        const int id = doc->field("ID_R").asInt();
        conn->exec("INSERT INTO T_RETRY_LINE (COD_R, NOM_R) VALUES (?, 'L')", {id});
        return id;
    }

    int count(const QString& sql) { return conn->scalar(sql).toInt(); }

    std::unique_ptr<Connection> conn;
    std::unique_ptr<Dataset> doc;
    int runs = 0;
};

TEST_F(RetryTest, OnlyADeadlockOrALockWaitTimeoutRunsTheSaveAgain) {
    struct Case {
        const char* name;
        const char* sqlState;
        int code;
        bool everyTime;
        int runs;
        bool saved;
    };
    const Case cases[] = {
        {"deadlock", "40001", 1213, false, 2, true},
        {"lock wait timeout", "HY000", 1205, false, 2, true},
        {"deadlock on every run", "40001", 1213, true, Transaction::DefaultAttempts, false},
        {"duplicate key", "23000", 1062, false, 1, false},
        {"other error", "45000", 1644, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        runs = 0;
        FailingInsert failing(c.sqlState, c.code, c.everyTime);
        const quint64 retriesBefore = Transaction::retryCount();
        int id = 0;
        int code = 0;
        try {
            id = Transaction::retrying(*conn, [this] { return save(); });
        } catch (const DataError& e) {
            code = e.serverCode();
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(Transaction::retryCount() - retriesBefore, quint64(c.runs - 1));
        EXPECT_EQ(conn->transactionDepth(), 0);
        if (c.saved) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC"), 1) << "written once";
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_LINE"), 1);
            EXPECT_EQ(count("SELECT COD_R FROM T_RETRY_LINE"), id);
            EXPECT_EQ(count("SELECT ID_R FROM T_RETRY_DOC"), id);
            EXPECT_EQ(doc->state(), DatasetState::Browse);
        } else {
            EXPECT_EQ(code, c.code) << "the error itself reaches the caller";
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_LINE"), 0);
            EXPECT_EQ(doc->state(), DatasetState::Insert) << "ready to be saved again";
            EXPECT_EQ(doc->field("NOM_R").asString(), "Nuevo");
        }
    }
}

TEST_F(RetryTest, WhatTheSaveChangedInItsDatasetsBeforeTheFailureIsGivenBack) {
    // The save reads a value of the form and changes it before it writes
    // (a state moved on, a total worked out): the run again must find the
    // form as the first run found it, and write what that run would have.
    FailingInsert failing("40001", 1213, false);
    Dataset lines(*conn);
    lines.openTable("T_RETRY_LINE");
    std::vector<QString> seen;
    const int id = Transaction::retrying(*conn, [&] {
        seen.push_back(doc->field("NOM_R").asString());
        const bool first = doc->field("NOM_R").asString() == QLatin1String("Nuevo");
        doc->setValue("NOM_R", first ? "Hecho" : "Otro");
        doc->post();
        lines.append();
        lines.setValue("COD_R", doc->field("ID_R").asInt());
        lines.setValue("NOM_R", first ? "L" : "X");
        lines.post();
        return doc->field("ID_R").asInt();
    });
    EXPECT_EQ(seen, (std::vector<QString>{"Nuevo", "Nuevo"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC WHERE NOM_R = 'Hecho'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_LINE WHERE NOM_R = 'L'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_LINE"), 1);
    EXPECT_EQ(count("SELECT COD_R FROM T_RETRY_LINE"), id);
}

TEST_F(RetryTest, ANestedTransactionLeavesTheRetryToTheOutermost) {
    FailingInsert failing("40001", 1213, false);

    // Inside a plain transaction: thrown at once, the outer scope rolls back.
    try {
        Transaction outer(*conn);
        Transaction::retrying(*conn, [this] { save(); });
        outer.commit();
        ADD_FAILURE() << "the deadlock was hidden from the outer transaction";
    } catch (const DataError& e) {
        EXPECT_EQ(e.serverCode(), 1213);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC"), 0);
    EXPECT_EQ(doc->state(), DatasetState::Insert);

    // Inside a retried one: the outermost runs the whole of it again.
    conn->exec("SET @tallora_failed_once = NULL");
    runs = 0;
    int outerRuns = 0;
    const int id = Transaction::retrying(*conn, [&] {
        ++outerRuns;
        conn->exec("INSERT INTO T_RETRY_DOC (NOM_R) VALUES ('Antes')");
        return Transaction::retrying(*conn, [this] { return save(); });
    });
    EXPECT_EQ(outerRuns, 2);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC"), 2) << "each written once";
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_LINE"), 1);
    EXPECT_EQ(count("SELECT COD_R FROM T_RETRY_LINE"), id);
}

// What a save gathers for its commit (the change flags) is written once, by
// one write just before the commit: nothing before it, nothing when the save
// rolls back, and a write that meets a deadlock runs the whole save again.
class GatheredWritesTest : public RetryTest {
protected:
    // Gathers `value` under one key; its write inserts one line per value.
    void gather(const QString& value) {
        conn->gatherBeforeCommit("LINES", value, [this](const QStringList& values) {
            ++writes;
            for (const QString& v : values)
                conn->exec("INSERT INTO T_RETRY_LINE (COD_R, NOM_R) VALUES (0, ?)", {v});
        });
    }
    QString lines() {
        Command c(*conn, "SELECT NOM_R FROM T_RETRY_LINE ORDER BY NOM_R");
        c.exec();
        QStringList names;
        while (c.next())
            names << c.value(0).toString();
        return names.join(',');
    }
    int writes = 0;
};

TEST_F(GatheredWritesTest, AreWrittenOnceJustBeforeTheCommit) {
    gather("a"); // outside a transaction: at once
    EXPECT_EQ(lines(), "a");
    EXPECT_EQ(writes, 1);

    {
        Transaction tx(*conn);
        gather("b");
        gather("c");
        gather("b");
        EXPECT_EQ(lines(), "a") << "nothing before the commit";
        tx.commit();
    }
    EXPECT_EQ(lines(), "a,b,c");
    EXPECT_EQ(writes, 2) << "one write for the transaction";

    {
        Transaction tx(*conn);
        gather("d");
    } // rolled back
    {
        Transaction tx(*conn);
        tx.commit();
    }
    EXPECT_EQ(lines(), "a,b,c") << "a rolled-back transaction writes nothing, then or later";
    EXPECT_EQ(writes, 2);
}

TEST_F(GatheredWritesTest, AWriteThatMeetsADeadlockRunsTheSaveAgain) {
    FailingInsert failing("40001", 1213, false);
    const int id = Transaction::retrying(*conn, [this] {
        ++runs;
        doc->post();
        gather("x");
        return doc->field("ID_R").asInt();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(conn->transactionDepth(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM T_RETRY_DOC"), 1) << "written once";
    EXPECT_EQ(count("SELECT ID_R FROM T_RETRY_DOC"), id);
    EXPECT_EQ(lines(), "x");
}

} // namespace

// Working sets of document lines and their owners: a program killed mid-edit
// loses its working set at the next program's start-up, a live program never
// does, and closing or saving leaves neither lines nor a record behind.

#include "common/WorkingSets.h"
#include "common/DataModule.h"
#include "common/DocumentLines.h"
#include "common/MainForm.h"
#include "common/Program.h"
#include "common/SIS_TMP.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "testing/RunningProgram.h"
#include "testing/Sessions.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

class StandInProgram : public TfrmMen {
public:
    StandInProgram() : TfrmMen(ProgramId::Contabilidad, QStringLiteral("Contabilidad")) {
        FormCreate();
    }
};

using Running = tallora::testing::RunningProgram<StandInProgram, TDataModule>;

constexpr int StoredEntry = 500;

class WorkingSets : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DRO_CTA", "DAT_TWS"});
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) "
                  "VALUES (?, 1, 10, 0), (?, 2, 0, 10)",
                  {StoredEntry, StoredEntry});
        ended = 0;
        SetEndProgramHandler([this] { ++ended; });
    }
    void TearDown() override { SetEndProgramHandler({}); }

    static data::Connection& db() { return TestInstallation::get().connection(); }
    static int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
    static int linesUnder(int key) {
        return count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {key});
    }
    static int recordsOf(int key) {
        return count("SELECT COUNT(*) FROM DAT_TWS WHERE COD_TMP = ?", {key});
    }
    static qlonglong lockHolder(const QString& owner) {
        const QVariant holder = db().scalar("SELECT IS_USED_LOCK(?)", {WorkingSetLock(owner)});
        return holder.isNull() ? 0 : holder.toLongLong();
    }

    int ended = 0;
    ui::ScriptedDialogs dialogs;
};

TEST_F(WorkingSets, AProgramKilledMidEditLosesItsWorkingSetAtTheNextStart) {
    auto& installation = TestInstallation::get();
    // This process edits the same entry meanwhile and stays alive.
    DocumentLines live(db(), "DRO_CTA", "COD_DRO");
    const int liveKey = live.open(StoredEntry);

    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TALLORA_DATASOURCES", installation.dataSourcesPath());
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral(WORKING_SET_HOLDER),
                 {installation.programFolder(), QString::number(StoredEntry)});
    ASSERT_TRUE(holder.waitForStarted(30000));
    QString ready;
    while (!ready.endsWith('\n') && holder.waitForReadyRead(30000))
        ready += QString::fromLocal8Bit(holder.readAllStandardOutput());
    const QStringList words = ready.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 3) << ready.toStdString()
                               << holder.readAllStandardError().toStdString();
    ASSERT_EQ(words[0], "ready");
    const int key = words[1].toInt();
    ASSERT_LT(key, 0);
    EXPECT_EQ(linesUnder(key), 3) << "the entry's two lines and the one added";
    const QString owner =
        db().scalar("SELECT PRP_TWS FROM DAT_TWS WHERE COD_TMP = ?", {key}).toString();
    EXPECT_EQ(lockHolder(owner), words[2].trimmed().toLongLong());

    // A program starting while it runs leaves its working set alone.
    {
        Running other = Running::start();
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(linesUnder(key), 3);
    EXPECT_EQ(recordsOf(key), 1);

    holder.kill(); // SIGKILL: no destructor, no close
    ASSERT_TRUE(holder.waitForFinished(30000));
    // The server frees the lock once it sees the connection gone.
    QDeadlineTimer deadline(30000);
    while (lockHolder(owner) != 0 && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(lockHolder(owner), 0);
    EXPECT_EQ(linesUnder(key), 3) << "nothing removes it before a program starts";

    ended = 0; // the other program's own end counted
    Running next = Running::start();
    EXPECT_EQ(ended, 0) << "the start went through";
    EXPECT_EQ(linesUnder(key), 0);
    EXPECT_EQ(recordsOf(key), 0);
    EXPECT_EQ(linesUnder(liveKey), 2) << "the live program's working set stays";
    EXPECT_EQ(recordsOf(liveKey), 1);
    EXPECT_EQ(linesUnder(StoredEntry), 2) << "the stored lines stay";

    live.close();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_TWS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0);
}

TEST_F(WorkingSets, CloseAndSaveLeaveNeitherLinesNorRecord) {
    DocumentLines lines(db(), "DRO_CTA", "COD_DRO");
    int key = lines.open(StoredEntry);
    data::Command record(db(), "SELECT TBL_TWS, COL_TWS, PRP_TWS FROM DAT_TWS WHERE COD_TMP = ?");
    record.bind(key).exec();
    ASSERT_TRUE(record.next());
    EXPECT_EQ(record.value(0).toString(), "DRO_CTA");
    EXPECT_EQ(record.value(1).toString(), "COD_DRO");
    EXPECT_EQ(lockHolder(record.value(2).toString()),
              db().scalar("SELECT CONNECTION_ID()").toLongLong())
        << "owned by this connection";
    // A second line table of the document under the same key has its own record.
    {
        DocumentLines recipients(db(), "MSJ_DTA", "COD_MSJ");
        recipients.open(0, key);
        EXPECT_EQ(recordsOf(key), 2);
    }
    EXPECT_EQ(recordsOf(key), 1) << "its destructor closed it";
    lines.close();
    EXPECT_EQ(linesUnder(key), 0);
    EXPECT_EQ(recordsOf(key), 0);

    key = lines.open(StoredEntry);
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, 3, 5, 5)", {key});
    {
        data::Transaction tx(db());
        lines.save(StoredEntry);
    } // rolled back
    EXPECT_EQ(linesUnder(key), 3);
    EXPECT_EQ(recordsOf(key), 1) << "a failed save keeps the working set owned";
    {
        data::Transaction tx(db());
        lines.save(StoredEntry);
        tx.commit();
    }
    EXPECT_EQ(linesUnder(key), 0);
    EXPECT_EQ(linesUnder(StoredEntry), 3);
    EXPECT_EQ(recordsOf(key), 0) << "the record goes with the saved lines";
    lines.close();
    EXPECT_EQ(recordsOf(key), 0);
    EXPECT_EQ(linesUnder(StoredEntry), 3);

    // A save rolled back leaves the set as it was, and closing deletes it.
    key = lines.open(StoredEntry);
    {
        data::Transaction tx(db());
        lines.save(StoredEntry);
    }
    EXPECT_EQ(linesUnder(key), 3);
    EXPECT_EQ(recordsOf(key), 1);
    lines.close();
    EXPECT_EQ(linesUnder(key), 0);
    EXPECT_EQ(recordsOf(key), 0);
    EXPECT_EQ(linesUnder(StoredEntry), 3);
}

// Every program records its working sets in one table, so a save that has
// forgotten its records must wait for no other program's records, nor make
// another program wait, until it commits. The table is kept as small as a
// young installation's, where a scan of it costs the server less than its keys.
TEST_F(WorkingSets, ASaveNotYetCommittedNeitherWaitsForNorHoldsOtherRecords) {
    auto saver = tallora::testing::ImpatientConnection();
    auto other = tallora::testing::ImpatientConnection();
    DocumentLines older(*other, "DRO_CTA", "COD_DRO");
    older.open(0);
    // A run of several line tables under one key, forgotten in one statement.
    const int run = NewTemporaryKey(*other);
    const QStringList runTables{"NMN_DTA3", "NMN_DTA", "NMN_DTA2", "NMN_CTA"};
    for (const QString& table : runTables)
        RecordWorkingSet(*other, run, table, "COD_NMN");
    DocumentLines lines(*saver, "DRO_CTA", "COD_DRO");
    const int key = lines.open(StoredEntry);
    DocumentLines second(*saver, "MSJ_DTA", "COD_MSJ");
    second.open(0, key);
    db().scalar("ANALYZE TABLE DAT_TWS");

    data::Transaction tx(*saver);
    lines.save(StoredEntry);
    second.save(StoredEntry);
    EXPECT_NO_THROW({
        data::Transaction theirs(*other);
        ForgetWorkingSets(*other, run, runTables);
        theirs.commit();
    }) << "the other program's save forgets its own records only";
    DocumentLines newer(*other, "DRO_CTA", "COD_DRO");
    EXPECT_NO_THROW(newer.open(0)) << "a newer key's record goes below the saver's";
    EXPECT_NO_THROW(older.close());
    tx.commit();
    EXPECT_EQ(recordsOf(key), 0);
    EXPECT_EQ(recordsOf(run), 0);
    EXPECT_EQ(recordsOf(newer.temporaryKey()), 1);
    newer.close();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_TWS"), 0);
}

// Two programs save stored documents again at once, on a line table as small
// as a young installation's: each save replaces its own document's lines
// only, so neither waits for the other's open save.
TEST_F(WorkingSets, SavesOfTwoStoredDocumentsReachOnlyTheirOwnLines) {
    auto saver = tallora::testing::ImpatientConnection();
    auto other = tallora::testing::ImpatientConnection();
    constexpr int OtherEntry = StoredEntry + 1;
    // The server's figures for the table are of the empty table it first was.
    db().exec("DELETE FROM DRO_CTA");
    db().scalar("ANALYZE TABLE DRO_CTA");
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) "
              "VALUES (?, 1, 10, 0), (?, 2, 0, 10), (?, 3, 20, 0), (?, 4, 0, 20)",
              {StoredEntry, StoredEntry, OtherEntry, OtherEntry});
    DocumentLines ours(*saver, "DRO_CTA", "COD_DRO");
    ours.open(StoredEntry);
    DocumentLines theirs(*other, "DRO_CTA", "COD_DRO");
    theirs.open(OtherEntry);

    data::Transaction tx(*saver);
    ours.save(StoredEntry);
    EXPECT_NO_THROW({
        data::Transaction t(*other);
        theirs.save(OtherEntry);
        t.commit();
    });
    DocumentLines closing(*other, "DRO_CTA", "COD_DRO");
    closing.open(OtherEntry);
    EXPECT_NO_THROW(closing.close()) << "closing unsaved drops the working set's lines only";
    tx.commit();
    EXPECT_EQ(linesUnder(StoredEntry), 2);
    EXPECT_EQ(linesUnder(OtherEntry), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0);
}

TEST_F(WorkingSets, PurgeDeletesOnlyWhatTheRecordsProperlyName) {
    // Records of an owner whose program is gone: nobody holds its lock.
    const QString gone = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Case {
        const char* what;
        int key;
        QString table;
        QString column;
        int linesLeft; // under the key in DRO_CTA afterwards
    };
    const Case cases[] = {
        {"a working set", -900001, "DRO_CTA", "COD_DRO", 0},
        {"names as the server folds them", -900002, "dro_cta", "cod_dro", 0},
        {"a stored document's key", StoredEntry, "DRO_CTA", "COD_DRO", 2},
        {"no identifier", -900003, "DRO_CTA WHERE 1 OR COD_DRO", "COD_DRO", 1},
        {"no such table", -900004, "NO_SUCH_TABLE", "COD_DRO", 1},
        {"no such column", -900005, "DRO_CTA", "NO_SUCH", 1},
    };
    for (const Case& c : cases) {
        if (c.key < 0)
            db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, 1, 1, 0)",
                      {c.key});
        db().exec("INSERT INTO DAT_TWS (COD_TMP, TBL_TWS, COL_TWS, PRP_TWS) VALUES (?, ?, ?, ?)",
                  {c.key, c.table, c.column, gone});
    }
    // And a live program's.
    auto program = TestInstallation::get().connect();
    DocumentLines live(*program, "DRO_CTA", "COD_DRO");
    const int liveKey = live.open(0);
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, 1, 1, 0)",
              {liveKey});

    EXPECT_EQ(PurgeAbandonedWorkingSets(*TestInstallation::get().connect()), int(std::size(cases)));
    for (const Case& c : cases)
        EXPECT_EQ(linesUnder(c.key), c.linesLeft) << c.what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_TWS WHERE PRP_TWS = ?", {gone}), 0);
    EXPECT_EQ(linesUnder(liveKey), 1);
    EXPECT_EQ(recordsOf(liveKey), 1);
    EXPECT_EQ(lockHolder(gone), 0) << "the purge lets go of the lock it took";
}

TEST_F(WorkingSets, OwnershipIsTakenOnceAndComesBackAfterALostSession) {
    auto program = TestInstallation::get().connect();
    const qlonglong session = program->scalar("SELECT CONNECTION_ID()").toLongLong();
    const QString owner = TakeWorkingSetOwnership(*program);
    EXPECT_EQ(owner.size(), 32);
    EXPECT_EQ(TakeWorkingSetOwnership(*program), owner);
    EXPECT_EQ(lockHolder(owner), session);
    EXPECT_NE(TakeWorkingSetOwnership(db()), owner) << "each connection its own";

    // Held once however often taken: one release frees it, as a lost session would.
    program->scalar("SELECT RELEASE_LOCK(?)", {WorkingSetLock(owner)});
    EXPECT_EQ(lockHolder(owner), 0);
    DocumentLines lines(*program, "DRO_CTA", "COD_DRO");
    const int key = lines.open(StoredEntry);
    EXPECT_EQ(lockHolder(owner), session) << "opening a working set takes it again";
    EXPECT_EQ(PurgeAbandonedWorkingSets(*TestInstallation::get().connect()), 0);
    EXPECT_EQ(linesUnder(key), 2);

    // After a reconnect the old session may still hold the lock: the working
    // sets move to a new owner, so its end does not make them look abandoned.
    program->scalar("SELECT RELEASE_LOCK(?)", {WorkingSetLock(owner)});
    auto oldSession = TestInstallation::get().connect();
    ASSERT_EQ(oldSession->scalar("SELECT GET_LOCK(?, 0)", {WorkingSetLock(owner)}).toInt(), 1);
    const QString moved = TakeWorkingSetOwnership(*program);
    EXPECT_NE(moved, owner);
    EXPECT_EQ(lockHolder(moved), session);
    EXPECT_EQ(db().scalar("SELECT PRP_TWS FROM DAT_TWS WHERE COD_TMP = ?", {key}).toString(),
              moved);
    oldSession->scalar("SELECT RELEASE_LOCK(?)", {WorkingSetLock(owner)});
    EXPECT_EQ(PurgeAbandonedWorkingSets(*TestInstallation::get().connect()), 0);
    EXPECT_EQ(linesUnder(key), 2);
}

TEST(StoredOnly, KeepsReadsToStoredDocuments) {
    EXPECT_EQ(StoredOnly("COD_DRO"), "`COD_DRO` > 0");
    EXPECT_EQ(StoredOnly("DRO_CTA.COD_DRO"), "`DRO_CTA`.`COD_DRO` > 0");
    for (const char* bad : {"", "COD_DRO > 0 OR 1", "a.b.c", "COD`DRO", ".COD_DRO"})
        EXPECT_THROW(StoredOnly(bad), data::DataError) << bad;
}

} // namespace

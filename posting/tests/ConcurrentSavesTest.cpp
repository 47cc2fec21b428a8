// Programs saving documents at the same time: neither waits on the other's
// locks. Each session here gives up a lock wait after a second, so a save that
// would queue behind the other one (or deadlock with it) fails the test
// instead of hanging it. The statements of two sessions are interleaved in one
// thread, step by step, as two programs' saves meet on the server.

#include "common/DocumentLines.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/SIS_FUN.h"
#include "posting/tests/TwoDatabases.h"
#include "testing/Fixtures.h"
#include "testing/Sessions.h"

#include <gtest/gtest.h>

using posting_tests::TwoDatabases;
using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DatasetState;
using tallora::data::Money;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;
using namespace tallora::testing;

namespace {

class ConcurrentSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.reset({"DAT_DRO", "DRO_CTA", "DAT_SMOD", "DAT_TWS"});
        t.setSwitches(t.main, 1, 1);
        ClearAccounts();
        chart = AddSmallChart();
    }

    static std::unique_ptr<Connection> program() { return tallora::testing::ImpatientConnection(); }

    int count(const QString& sql, const QVariantList& params = {}) {
        return t.db.scalar(sql, params).toInt();
    }
    int flag(int program, const QString& table) {
        return count(QStringLiteral("SELECT %1 FROM DAT_SMOD WHERE ID_SMOD = ?").arg(table),
                     {program});
    }

    TwoDatabases t;
    SmallChart chart{};
};

// A journal entry saved as its editor saves it, one step at a time: header,
// change flags, lines moved from the working set, the posting of a second
// entry, the mirror copies, commit.
struct Save {
    std::unique_ptr<Connection> db;
    std::unique_ptr<DocumentLines> lines;
    std::unique_ptr<Transaction> tx;
    int id = 0;
    int posted = 0;

    Save(std::unique_ptr<Connection> connection, const SmallChart& chart)
        : db(std::move(connection)),
          lines(std::make_unique<DocumentLines>(*db, "DRO_CTA", "COD_DRO")) {
        // Typed in the editor before "Aceptar": the working set.
        const int key = lines->open(0);
        db->exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, 30, 0), "
                 "(?, ?, 0, 30)",
                 {key, chart.cash, key, chart.bank});
    }

    void step(int n, const SmallChart& chart) {
        switch (n) {
        case 0: {
            tx = std::make_unique<Transaction>(*db);
            Command header(*db, "INSERT INTO DAT_DRO (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) "
                                "VALUES (0, 'DOC', ?, 'Documento', 0)");
            header.bind(QDate(2024, 5, 2)).exec();
            id = int(header.lastInsertId());
            return;
        }
        case 1:
            SetTableChanged(*db, "DAT_DRO");
            SetTableChanged(*db, "DRO_CTA");
            return;
        case 2:
            lines->save(id, /*isNew*/ true);
            return;
        case 3:
            posted = JournalEntry(QStringLiteral("[DOC][%1]").arg(id), QDate(2024, 5, 2), "Asiento")
                         .add(chart.sales, Money(), Money::fromInteger(30))
                         .add(chart.cash, Money::fromInteger(30), Money())
                         .post(*db);
            return;
        case 4:
            MirrorSave(*db, JournalEntryMirror, id, DatasetState::Insert);
            MirrorSave(*db, JournalEntryMirror, posted, DatasetState::Insert);
            return;
        case 5:
            tx->commit();
            return;
        }
    }
    static constexpr int Steps = 6;
};

TEST_F(ConcurrentSavesTest, TwoProgramsSavingNewDocumentsAtOnceBothSucceed) {
    // Every program's flags are up, as they are once any save has set them.
    t.db.exec("INSERT INTO DAT_SMOD (ID_SMOD, DAT_DRO, DRO_CTA) VALUES (1, 1, 1), (2, 1, 1)");
    // A stored entry below the new ones, as in any installation.
    t.db.exec("INSERT INTO DAT_DRO (REF_DRO) VALUES ('ANTERIOR')");
    t.db.exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC) VALUES (LAST_INSERT_ID(), ?)", {chart.cash});

    Save first(program(), chart);
    Save second(program(), chart);
    for (int n = 0; n < Save::Steps; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NO_THROW(first.step(n, chart));
        ASSERT_NO_THROW(second.step(n, chart));
    }

    for (const Save* s : {&first, &second}) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {s->id}), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {s->posted}), 2);
        for (int entry : {s->id, s->posted}) {
            const int twin = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry});
            EXPECT_GT(twin, 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?")
                                .arg(Connection::qualified(t.mirror, "DRO_CTA")),
                            {twin}),
                      2);
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0) << "no working set left";
    for (const Save* s : {&first, &second})
        s->lines->close(); // as the editors close
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_TWS"), 0);
}

// The lines of two new documents are moved under their keys while both
// transactions are open, at the programs' own isolation: neither waits for
// the other. (Under REPEATABLE READ the move itself can still wait on the
// other's index entries at the end of the table, so that level is not tried.)
TEST_F(ConcurrentSavesTest, ANewDocumentsLinesAreMovedWithoutLockingTheEndOfTheTable) {
    std::vector<std::unique_ptr<Save>> saves;
    for (int i = 0; i < 2; ++i)
        saves.push_back(std::make_unique<Save>(program(), chart));
    for (int n : {0, 2, 5}) { // header, lines, commit
        SCOPED_TRACE(n);
        for (auto& s : saves)
            ASSERT_NO_THROW(s->step(n, chart));
    }
    for (auto& s : saves)
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {s->id}), 2);
}

// The flags still mean "changed since this program re-read the table": a save
// sets them for every program, ClearTableChanged clears one program's, and the
// next save sets it again. A save raises its flags when it commits, so a
// program that re-read the table while the save was still open finds its
// flag up; until then the save holds no lock on them, so another program's
// save or clear does not wait.
TEST_F(ConcurrentSavesTest, ChangeFlagsAreSetBySavesAndClearedAsBefore) {
    t.db.exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (1), (2)");
    auto a = program();
    auto b = program();
    {
        Transaction tx(*a);
        SetTableChanged(*a, "DAT_DRO");
        EXPECT_EQ(flag(1, "DAT_DRO"), 0) << "not before the save commits";
        tx.commit();
    }
    EXPECT_EQ(flag(1, "DAT_DRO"), 1);
    EXPECT_EQ(flag(2, "DAT_DRO"), 1);
    EXPECT_EQ(flag(1, "DRO_CTA"), 0) << "other tables' flags untouched";

    ClearTableChanged(*b, 2, "DAT_DRO");
    EXPECT_EQ(flag(1, "DAT_DRO"), 1);
    EXPECT_EQ(flag(2, "DAT_DRO"), 0);

    {
        Transaction saving(*a);
        SetTableChanged(*a, "DAT_DRO"); // program 2's flag goes up again
        SetTableChanged(*a, "DAT_DRO"); // twice in one save, as two datasets' posts do
        // Program 1's flag was up: the other program is not held by the save.
        Transaction other(*b);
        ASSERT_NO_THROW(ClearTableChanged(*b, 1, "DAT_DRO"));
        other.commit();
        saving.commit();
    }
    // The save committed after program 1 re-read the table: program 1 has
    // not seen it, so its flag is up again.
    EXPECT_EQ(flag(1, "DAT_DRO"), 1);
    EXPECT_EQ(flag(2, "DAT_DRO"), 1);

    // A save that rolls back raises no flag.
    ClearTableChanged(*b, 1, "DAT_DRO");
    {
        Transaction failed(*a);
        SetTableChanged(*a, "DAT_DRO");
    }
    EXPECT_EQ(flag(1, "DAT_DRO"), 0);
}

} // namespace

// The parameter row: the first row by key of the database asked for, the
// mirror's when it is named, and zeros when there is none.

#include "common/ParameterRow.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

// The installed rows of both databases go back after the test: the other
// tests of this program rely on them.
class ParameterRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& table : tables())
            db.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT * FROM %2")
                        .arg(saved(table), table));
    }
    void TearDown() override {
        t.clearTables({"DAT_PMT"});
        for (const QString& table : tables()) {
            db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(table, saved(table)));
            db.exec(QStringLiteral("DROP TEMPORARY TABLE %1").arg(saved(table)));
        }
    }
    QStringList tables() const { return {QStringLiteral("DAT_PMT"), mirror}; }
    static QString saved(const QString& table) {
        return table == QStringLiteral("DAT_PMT") ? QStringLiteral("SAVED_PMT")
                                                  : QStringLiteral("SAVED_PMT_MIRROR");
    }

    TestInstallation& t = TestInstallation::get();
    data::Connection& db = t.connection();
    const QString mirror = data::Connection::qualified(t.mirrorDatabase(), "DAT_PMT");
};

TEST_F(ParameterRowTest, ReadsTheFirstRowOfTheDatabaseItNames) {
    t.clearTables({"DAT_PMT"});
    db.exec("INSERT INTO DAT_PMT (ID_PMT, CON_PMT, IMP_PMT, TDC_PMT, TDC2_PMT, ANC_PMT, DDS_PMT, "
            "CCG_CTC) VALUES (9, 1, 16, 1, 1, 0, '', 1), (5, 2, 18, 58.5, 59.25, 1, '/docs', 77)");
    db.exec(
        QStringLiteral("INSERT INTO %1 (ID_PMT, CON_PMT, CCG_CTC) VALUES (3, 1, 88)").arg(mirror));

    const ParameterRow own(db);
    ASSERT_TRUE(own.found());
    EXPECT_EQ(own.book(), 2);
    EXPECT_EQ(own.itbisPercent(), 18);
    EXPECT_DOUBLE_EQ(own.rate(), 58.5);
    EXPECT_DOUBLE_EQ(own.rate2(), 59.25);
    EXPECT_TRUE(own.claimsFiscalNumbers());
    EXPECT_EQ(own.documentsFolder(), "/docs");
    EXPECT_EQ(own.account("CCG_CTC"), 77);
    EXPECT_EQ(own.account(QStringLiteral("ccg_ctc")), 77);

    {
        data::Transaction tx(db);
        const ParameterRow other(db, t.mirrorDatabase(), ParameterRow::ForUpdate);
        EXPECT_EQ(other.book(), 1);
        EXPECT_EQ(other.account("CCG_CTC"), 88);
        tx.commit();
    }

    // Only the columns asked for.
    const ParameterRow some = ParameterRow::only(db, {"CCG_CTC", "IMP_PMT"});
    ASSERT_TRUE(some.found());
    EXPECT_EQ(some.account("CCG_CTC"), 77);
    EXPECT_EQ(some.itbisPercent(), 18);
    // A column left out of those asked for is the caller's fault, never a 0.
    EXPECT_THROW(some.value("CON_PMT"), std::logic_error);
    EXPECT_THROW(some.book(), std::logic_error);

    t.clearTables({"DAT_PMT"});
    const ParameterRow missing = ParameterRow::only(db, {"CCG_CTC"});
    EXPECT_FALSE(missing.found());
    EXPECT_EQ(missing.account("CCG_CTC"), 0);
    EXPECT_THROW(missing.account("CXC_CTC"), std::logic_error);
    const ParameterRow none(db);
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.book(), 0);
    EXPECT_EQ(none.account("CCG_CTC"), 0);
    EXPECT_DOUBLE_EQ(none.rate(), 0.0);
    EXPECT_TRUE(none.documentsFolder().isEmpty());
    EXPECT_FALSE(none.value("CON_PMT").isValid());
}

} // namespace

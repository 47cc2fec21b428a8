// Renewed change stamps: always another stamp in the stamps' range, one per
// row, whatever the old one was.

#include "common/ChangeStamps.h"
#include "testing/TestInstallation.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

TEST(ChangeStamps, ARenewedStampIsAnotherOneInRange) {
    db().exec("CREATE TEMPORARY TABLE STAMPED (ID INT PRIMARY KEY, GRP INT, COD_EDM INT NULL)");
    // The ends of the range, nothing stamped yet, and none at all.
    const QVariant olds[] = {1, 10000000, 0, QVariant(), 4711};
    for (int round = 0; round < 200; ++round) {
        db().exec("DELETE FROM STAMPED");
        int id = 0;
        for (const QVariant& old : olds) {
            ++id;
            db().exec("INSERT INTO STAMPED (ID, GRP, COD_EDM) VALUES (?, 0, ?)", {id, old});
        }
        RenewChangeStamp(db(), "STAMPED", "ID", 1);
        RenewChangeStamps(db(), "STAMPED", "ID > ?", {1});
        for (int row = 1; row <= id; ++row) {
            const QVariant stamp = db().scalar("SELECT COD_EDM FROM STAMPED WHERE ID = ?", {row});
            ASSERT_FALSE(stamp.isNull());
            ASSERT_GE(stamp.toInt(), 1);
            ASSERT_LE(stamp.toInt(), 10000000);
            ASSERT_NE(stamp.toInt(), olds[row - 1].toInt()) << row;
        }
    }
    // Each row its own draw.
    db().exec("DELETE FROM STAMPED");
    for (int row = 1; row <= 50; ++row)
        db().exec("INSERT INTO STAMPED (ID, GRP, COD_EDM) VALUES (?, 0, 7)", {row});
    RenewChangeStamps(db(), "STAMPED", "GRP = ?", {0});
    EXPECT_GT(db().scalar("SELECT COUNT(DISTINCT COD_EDM) FROM STAMPED").toInt(), 40);
    db().exec("DROP TEMPORARY TABLE STAMPED");
}

} // namespace

/*
 * Checks the text, bit and date conversions against fixed expected values, then the change flags
 * and the user log against the test database. The conversion tests touch no database. The database
 * tests take their connection from the test installation and first clear DAT_SMOD and USR_BTR,
 * because they count rows or read them without a filter, so a leftover row would change the
 * result. Flags exist only as columns of DAT_SMOD rows, which is why a test inserts a row there
 * before it expects a flag.
 */
#include "common/SIS_SMOD.h"
#include "data/DataError.h"
#include "posting/SIS_FUN.h"
#include "testing/TestInstallation.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using tallora::data::DataError;
using tallora::testing::TestInstallation;

namespace {

// Alignment 0 fills on the left and keeps the last `width` characters of a longer text, so
// "1234567" in 5 gives "34567". Alignment 1 fills on the right and keeps the first ones, "12345".
// Another alignment, here 7, drops the text and returns only fill.
TEST(Conversions, PadText) {
    struct Case {
        QString text;
        int width, alignment;
        QChar fill;
        QString expected;
    } cases[] = {
        {"123", 6, 0, '0', "000123"},
        {"123", 6, 1, ' ', "123   "},
        {"", 4, 0, '0', "0000"},
        {"12345", 5, 0, '0', "12345"},
        {"123", 0, 0, '0', ""},
        {"123", 5, 7, '*', "*****"},
        {"1234567", 5, 0, ' ', "34567"},
        {"1234567", 5, 1, ' ', "12345"}, // longer: still exactly width
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadText(c.text, c.width, c.alignment, c.fill), c.expected)
            << c.text.toStdString();
}

TEST(Conversions, RemoveCharAndBits) {
    EXPECT_EQ(RemoveChar("1-2-3", '-'), "123");
    EXPECT_EQ(RemoveChar("123", '-'), "123");
    EXPECT_EQ(RemoveChar("---", '-'), "");
    EXPECT_EQ(RemoveChar("001 234 5", ' '), "0012345");
    EXPECT_FALSE(BitToBool(0));
    EXPECT_TRUE(BitToBool(1));
    EXPECT_EQ(BoolToBit(false), 0);
    EXPECT_EQ(BoolToBit(true), 1);
}

TEST(Conversions, FormatDateText) {
    const QDate d(2013, 1, 9);
    // The first argument picks the order: 0 day-month-year, 1 month-day-year, 2 year-month-day.
    // Day and month take no leading zero.
    EXPECT_EQ(FormatDateText(0, '-', d), "9-1-2013");
    EXPECT_EQ(FormatDateText(1, '-', d), "1-9-2013");
    EXPECT_EQ(FormatDateText(2, '-', d), "2013-1-9");
    EXPECT_EQ(FormatDateText(2, '-', QDate(2012, 3, 5)), "2012-3-5");
    EXPECT_EQ(FormatDateText(2, '/', QDate(2012, 12, 25)), "2012/12/25");
}

TEST(ChangeFlags, SetAndClearOnlyWatchedTables) {
    auto& t = TestInstallation::get();
    t.clearTables({"DAT_SMOD", "USR_BTR"});
    auto& db = t.connection();
    SetTableChanged(db, "DAT_USR"); // no rows: nothing to do, no error
    db.exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (11), (22)");
    SetTableChanged(db, "dat_usr");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DAT_SMOD WHERE DAT_USR").toInt(), 2);
    ClearTableChanged(db, 22, "DAT_USR");
    EXPECT_EQ(db.scalar("SELECT ID_SMOD FROM DAT_SMOD WHERE DAT_USR").toInt(), 11);
    // Only the name of a watched table is accepted, in either case as above; a piece of SQL that
    // merely starts with one is refused.
    EXPECT_THROW(SetTableChanged(db, "DAT_USR = 0, DAT_CTC"), DataError);
    EXPECT_THROW(ClearTableChanged(db, 11, "NO_TABLE"), DataError);
}

TEST(UserLog, StoresTheTextAsTypedWithAFixedTime) {
    auto& t = TestInstallation::get();
    t.clearTables({"DAT_SMOD", "USR_BTR"});
    auto& db = t.connection();
    db.exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (5)");
    const QString action = "Factura O'Neil \"#7\"; DROP TABLE USR_BTR; --";
    WriteUserLog(db, 7, action);
    // The same action logged twice must give two rows: repeats are not merged.
    WriteUserLog(db, 7, action);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM USR_BTR WHERE COD_USR = 7 AND ACC_BTR = ?", {action})
                  .toInt(),
              2);
    EXPECT_EQ(db.scalar("SELECT FCH_BTR FROM USR_BTR LIMIT 1").toDate(), QDate::currentDate());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                    .match(db.scalar("SELECT HRA_BTR FROM USR_BTR LIMIT 1").toString())
                    .hasMatch());
    // Writing to the log also raises the flag of USR_BTR itself.
    EXPECT_EQ(db.scalar("SELECT USR_BTR FROM DAT_SMOD").toInt(), 1);
}

TEST(UserLog, TakesTheDateAndTimeFromTheServer) {
    auto& t = TestInstallation::get();
    t.clearTables({"DAT_SMOD", "USR_BTR"});
    auto& db = t.connection();
    // The session's clock stands still at a moment far from the machine's.
    db.exec("SET @@SESSION.timestamp = UNIX_TIMESTAMP('2001-02-03 04:05:06')");
    WriteUserLog(db, 7, "Inicio de Sesion");
    // Gives the session its running clock back; otherwise the server's time on this connection
    // would stay in 2001.
    db.exec("SET @@SESSION.timestamp = DEFAULT");
    EXPECT_EQ(db.scalar("SELECT FCH_BTR FROM USR_BTR").toDate(), QDate(2001, 2, 3));
    EXPECT_EQ(db.scalar("SELECT HRA_BTR FROM USR_BTR").toString(), "04:05:06");
}

} // namespace

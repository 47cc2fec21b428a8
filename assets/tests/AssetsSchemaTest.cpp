// The fixed-assets tables: the seeded classes and exit types, the same in
// both databases (a class's brackets are filed under its own key in the
// mirror), and the columns' kinds where a wrong one loses data.

#include "assets/tests/AssetsProgram.h"

using namespace assets_test;
using namespace tallora;

TEST(AssetsSchemaTest, ClassesAndExitTypesAreSeededAlikeInBothDatabases) {
    for (const char* table : {"ACT_CLS", "ACT_SAL"}) {
        const QString key = QString::fromLatin1(table) == "ACT_CLS" ? "ID_CLS" : "ID_SAL";
        const QString here = tallora::testing::WholeRows(QString::fromLatin1(table), key);
        EXPECT_FALSE(here.isEmpty()) << table;
        EXPECT_EQ(tallora::testing::WholeRows(mirror(table), key), here) << table;
    }
}

TEST(AssetsSchemaTest, ColumnsKeepWhatTheFormsWrite) {
    ClearAssets();
    const int asset = AddAsset({.name = QString(100, QChar('x')), .value = "123456789.1234"});
    db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (-7, ?, 0.0001)", {asset});
    db().exec("INSERT INTO TDD_DTA (COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD) VALUES (-7, 0, 12, 12.5)");
    EXPECT_EQ(moneyOf(db().scalar("SELECT VAL_ACT FROM DAT_ACT WHERE ID_ACT = ?", {asset})),
              money("123456789.1234"));
    EXPECT_EQ(db().scalar("SELECT EST_ACT FROM DAT_ACT WHERE ID_ACT = ?", {asset}).toString(),
              "AC");
    EXPECT_EQ(moneyOf(db().scalar("SELECT VAL_ADA FROM ADA_DTA WHERE COD_ADA = -7")),
              money("0.0001"));
    EXPECT_EQ(db().scalar("SELECT PDD_TDD FROM TDD_DTA WHERE COD_CLS = -7").toDouble(), 12.5);
    ClearAssets();
}

/*
 * Tests the splitter that turns an SQL script into single statements, first on small scripts
 * written in place and then on the schema files the program carries. The first test compares whole
 * lists. The second has no fixed text to compare with, so it checks the order of the files and how
 * each statement begins.
 */
#include "schema/Schema.h"

#include <gtest/gtest.h>

namespace {

using tallora::schema::statements;

TEST(SchemaStatements, SplitsOnlyAtStatementEnds) {
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // Lists are compared whole, blanks included. In the block comment case the comment itself
    // becomes one blank between the two around it, hence three before the 1.
    const Case cases[] = {
        {"two statements, last without ';'",
         QStringLiteral("SELECT 1;\n SELECT 2"),
         {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")}},
        {"empty statements dropped",
         QStringLiteral(";; SELECT 1;;\n;"),
         {QStringLiteral("SELECT 1")}},
        {"';' in a text",
         QStringLiteral("INSERT INTO T VALUES ('a;b');"),
         {QStringLiteral("INSERT INTO T VALUES ('a;b')")}},
        {"doubled quote in a text",
         QStringLiteral("SELECT 'it''s;';SELECT 2"),
         {QStringLiteral("SELECT 'it''s;'"), QStringLiteral("SELECT 2")}},
        {"escaped quote in a text",
         QStringLiteral("SELECT 'a\\';b';SELECT 2"),
         {QStringLiteral("SELECT 'a\\';b'"), QStringLiteral("SELECT 2")}},
        {"double-quoted text",
         QStringLiteral("SELECT \"x;y\";"),
         {QStringLiteral("SELECT \"x;y\"")}},
        {"';' in a quoted identifier",
         QStringLiteral("SELECT `a;b` FROM T;"),
         {QStringLiteral("SELECT `a;b` FROM T")}},
        {"line comment",
         QStringLiteral("-- one; two\nSELECT 1; -- three;\n"),
         {QStringLiteral("SELECT 1")}},
        {"hash comment", QStringLiteral("# a;b\nSELECT 1;"), {QStringLiteral("SELECT 1")}},
        {"block comment",
         QStringLiteral("SELECT /* ; */ 1;/* x; */"),
         {QStringLiteral("SELECT   1")}},
        {"'--' without a blank is no comment",
         QStringLiteral("SELECT 1--1;SELECT 2"),
         {QStringLiteral("SELECT 1--1"), QStringLiteral("SELECT 2")}},
        {"comment marks inside a text",
         QStringLiteral("SELECT '-- #/*';SELECT 2"),
         {QStringLiteral("SELECT '-- #/*'"), QStringLiteral("SELECT 2")}},
        {"only comments", QStringLiteral("-- nothing\n/* here */"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statements(c.sql), c.expected) << c.what;
}

TEST(SchemaFiles, AreInFileNameOrderAndSplitCleanly) {
    const auto files = tallora::schema::files();
    // An assertion that stops the test, since first() on an empty list is not allowed.
    ASSERT_GE(files.size(), 3);
    EXPECT_EQ(files.first().name, QStringLiteral("01_common.sql"));
    // Strictly less, so two files of the same name fail as well.
    for (qsizetype i = 1; i < files.size(); ++i)
        EXPECT_LT(files[i - 1].name, files[i].name);
    for (const auto& file : files) {
        const QStringList list = statements(file.sql);
        EXPECT_FALSE(list.isEmpty()) << file.name.toStdString();
        // Both beginnings can be run again over an existing database without an error. A comment
        // left at the head of a statement, or a cut in the wrong place, fails here too.
        for (const QString& statement : list)
            EXPECT_TRUE(statement.startsWith(QLatin1String("CREATE TABLE IF NOT EXISTS ")) ||
                        statement.startsWith(QLatin1String("INSERT IGNORE INTO ")))
                << file.name.toStdString() << ": " << statement.left(60).toStdString();
    }
}

} // namespace

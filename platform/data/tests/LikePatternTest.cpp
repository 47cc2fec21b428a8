// The LIKE patterns of user text on a real server: what was typed is found
// literally, whatever wildcard, escape character or quote it holds, both in
// a statement that binds ContainsPattern and in a dataset's partial-key
// locate, which binds StartsWithPattern.

#include "data/LikePattern.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// Texts chosen so that a wildcard or escape taken as such matches a row it
// should not, or an escape left unescaped finds nothing.
const QStringList Names{
    QStringLiteral("50% OFF"), QStringLiteral("500 OFF"),    QStringLiteral("A_B"),
    QStringLiteral("AXB"),     QStringLiteral("HOLA!"),      QStringLiteral("HOLA!!"),
    QStringLiteral("HOLA"),    QStringLiteral("C:\\TEMP"),   QStringLiteral("C:TEMP"),
    QStringLiteral("O'NEIL"),  QStringLiteral("\"CITA\""),   QStringLiteral("!%_"),
    QStringLiteral("X!%Y"),    QStringLiteral("100%_LISTO"), QStringLiteral("1000_LISTO"),
};

// Row i of Names is stored under ID_L i + 1, and both the queries and the dataset order by that
// key. The tests can therefore work out their expected results from Names alone, in the same order
// as the server returns them.
class LikePatternTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. IF NOT EXISTS lets it run again over a table
    // left by an earlier run, whose rows SetUp clears.
    static void SetUpTestSuite() {
        auto admin = TestInstallation::get().adminConnection();
        for (const QString& db :
             {TestInstallation::get().mainDatabase(), TestInstallation::get().mirrorDatabase()})
            admin->exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID_L INT NOT NULL PRIMARY KEY, "
                               "NOM_L VARCHAR(40) NOT NULL) ENGINE=InnoDB")
                    .arg(Connection::qualified(db, QStringLiteral("T_LIKE"))));
    }

    // Refills the table before each test. Keys start at 1, so "50% OFF" gets 1 and "HOLA!" gets 5,
    // which leaves 0 free to mean "no row" in the locate test.
    void SetUp() override {
        TestInstallation::get().clearTables({QStringLiteral("T_LIKE")});
        for (int i = 0; i < Names.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO T_LIKE (ID_L, NOM_L) VALUES (?, ?)"),
                      {i + 1, Names[i]});
    }

    static Connection& db() { return TestInstallation::get().connection(); }

    // The names the server finds with `condition` bound to `pattern`.
    static QStringList found(const QString& condition, const QString& pattern) {
        // The condition becomes part of the SQL text, so it must be a trusted fragment with
        // exactly one placeholder; only the pattern is bound. ORDER BY matters because the
        // resulting lists are compared element by element.
        Command q(db(), QStringLiteral("SELECT NOM_L FROM T_LIKE WHERE ") + condition +
                            QStringLiteral(" ORDER BY ID_L"));
        q.bind(pattern).exec();
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

// For example, "0%" is held by "50% OFF" and "100%_LISTO"; with its % taken as a wildcard it would
// also find "500 OFF" and "1000_LISTO".
const QStringList Typed{
    QStringLiteral("%"),  QStringLiteral("0%"),  QStringLiteral("_"),    QStringLiteral("A_B"),
    QStringLiteral("!"),  QStringLiteral("!!"),  QStringLiteral("\\"),   QStringLiteral("C:\\T"),
    QStringLiteral("'"),  QStringLiteral("O'N"), QStringLiteral("\""),   QStringLiteral("!%_"),
    QStringLiteral("%_"), QStringLiteral("X!%"), QStringLiteral("HOLA"),
};

TEST_F(LikePatternTest, AContainsSearchFindsExactlyTheNamesHoldingTheTextLiterally) {
    for (const QString& text : Typed) {
        QStringList expected;
        // QString compares case-sensitively here. Every letter in Names and Typed is a capital, so
        // the expected list agrees with the server whether or not its collation ignores case.
        for (const QString& name : Names)
            if (name.contains(text))
                expected << name;
        // ESCAPE '!' must name the character the pattern escapes with. It also makes the backslash
        // an ordinary character to LIKE, which otherwise escapes with it by default in MySQL.
        EXPECT_EQ(found(QStringLiteral("NOM_L LIKE ? ESCAPE '!'"), ContainsPattern(text)), expected)
            << text.toStdString();
    }
}

TEST_F(LikePatternTest, AStartsWithSearchFindsExactlyTheNamesBeginningWithTheText) {
    for (const QString& text : Typed) {
        QStringList expected;
        // Some lists are empty on purpose: no name begins with "%" or "_", while an unescaped
        // wildcard would match every row.
        for (const QString& name : Names)
            if (name.startsWith(text))
                expected << name;
        EXPECT_EQ(found(QStringLiteral("NOM_L LIKE ? ESCAPE '!'"), StartsWithPattern(text)),
                  expected)
            << text.toStdString();
    }
}

TEST_F(LikePatternTest, APartialKeyLocateTakesWildcardsAndEscapesLiterally) {
    Dataset ds(db());
    ds.openTable(QStringLiteral("T_LIKE"), {.orderBy = QStringLiteral("ID_L")});
    for (const QString& text : Typed) {
        int expected = 0;
        // Stops at the first match, since the locate should land on the lowest ID_L. "HOLA" begins
        // three names, at indexes 4 to 6, so 5 is expected.
        for (int i = 0; i < Names.size() && expected == 0; ++i)
            if (Names[i].startsWith(text))
                expected = i + 1;
        // Starts each text from the first row, so the position left by the previous locate does
        // not carry over.
        ds.first();
        const bool located =
            ds.locate(QStringLiteral("NOM_L"), text, {.caseInsensitive = true, .partialKey = true});
        EXPECT_EQ(located, expected != 0) << text.toStdString();
        // The key is compared only when a row was both found and expected; a disagreement has
        // already been reported above.
        if (located && expected != 0) {
            EXPECT_EQ(ds.field(QStringLiteral("ID_L")).asInt(), expected) << text.toStdString();
        }
    }
}

} // namespace

// The mirror copy on two real databases: twins of header rows, line sets under
// the same key or the twin's, foreign keys turned into twin keys, the EBD_PMT /
// CGM_PMT gate, deletes, lookups, and saves that fail half way.

#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/Posting.h"
#include "posting/tests/TwoDatabases.h"
#include "testing/Fixtures.h"

#include <gtest/gtest.h>

using posting_tests::TwoDatabases;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::DatasetState;
using tallora::data::Money;
using tallora::data::Transaction;
using namespace tallora::testing;

namespace {

// Amounts are written as decimal text, so a literal such as 1234.5678 reaches Money without
// passing through a double.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// The helpers fix the direction main to mirror and the column names of customers and entries, so a
// test states only the key, the state and whether the switches are overridden. Tests that copy the
// other way, or a table outside this set, call MirrorDocument directly.
class Mirror : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests count whole tables, so a table they use must be listed here or emptied by
        // the test itself, as is done for DAT_USR and the T_MIR tables.
        t.reset({"DAT_CLT", "DAT_VND", "DAT_VHC", "DAT_FAC", "FAC_DTA", "DAT_DRO", "DRO_CTA",
                 "DAT_CTC", "DAT_CBN", "CBN_LBN"});
    }

    // MirrorDocument from the main database into the mirror.
    int copy(const QString& table, const QString& lineTable, int id, const QString& key,
             const QString& lineKey, const std::vector<TCampos>& campos, MirrorMode mode,
             bool force = false, DatasetState state = DatasetState::Edit) {
        // The last two arguments change places: copy() takes force before state, which lets a
        // caller give force and leave the state at Edit, while MirrorDocument takes the state
        // first.
        return MirrorDocument(t.db, t.main, t.mirror, table, lineTable, id, key, lineKey, campos,
                              mode, state, force);
    }
    // A header copy names the same table and key twice, as document and as line table. The result
    // is the twin's key, or the row's own IDC_DOC when the switches skip the copy.
    int copyCustomer(int id, DatasetState state, bool force = false) {
        return copy("DAT_CLT", "DAT_CLT", id, "ID_CLT", "ID_CLT", {}, MirrorMode::Header, force,
                    state);
    }
    // The twin's key is only returned. A caller that wants it in the main entry's IDC_DOC has to
    // store it, as the test of the failing save does.
    int copyEntry(int id, bool force = false) {
        return copy("DAT_DRO", "DAT_DRO", id, "ID_DRO", "ID_DRO", {}, MirrorMode::Header, force);
    }
    // Needs the entry's twin header in the mirror, so copyEntry comes first; without one it
    // returns 0 and writes no line. The TCampos row makes COD_CTC the key held in the account's
    // IDC_DOC, or 0 if the account has no twin.
    int copyEntryLines(int id, bool force = false) {
        return copy("DAT_DRO", "DRO_CTA", id, "ID_DRO", "COD_DRO",
                    {{"COD_CTC", "DAT_CTC", "", "ID_CTC"}}, MirrorMode::LinesUnderTwin, force);
    }
    // One call removes either the lines or the header, depending on the mode, so a full delete
    // takes two calls.
    void removeEntry(int id, MirrorDeleteMode mode, bool force = false) {
        MirrorDelete(t.db, t.main, t.mirror, "DAT_DRO", "DRO_CTA", id, "ID_DRO", "COD_DRO", mode,
                     force);
    }
    // Sorted by account and then debit, because an account may have several lines and the expected
    // lists are compared in order. Each row comes back as one string with its columns joined by a
    // bar.
    QStringList mirrorLines(int key) {
        return t.rows(QStringLiteral("SELECT COD_CTC, DR_CTA, CR_CTA FROM %1 WHERE COD_DRO = ? "
                                     "ORDER BY COD_CTC, DR_CTA")
                          .arg(Connection::qualified(t.mirror, "DRO_CTA")),
                      {key});
    }
    // The link is only a number in IDC_DOC: no mirror row is made for it, so a test can give a
    // customer a twin key that names nothing.
    static int customer(const QString& name, int link = 0) {
        return AddCustomer({.name = name, .twinLink = link});
    }

    // Its one connection, t.db, reaches both databases, which is why a single transaction can
    // cover a save and its mirror copy.
    TwoDatabases t;
};

// The twin is recognised by its IDC_DOC, which holds the main row's key. Neither the dataset state
// nor the link kept in the main row may lead to a second twin.
TEST_F(Mirror, AHeaderSavedAgainUpdatesItsOneTwinWhateverTheState) {
    t.setSwitches(t.main, 1, 1);
    // These rows have IDC_DOC 0, so a search for a twin by an unset link would hit them. They also
    // move the mirror's next key on, so that the twin's key need not equal the main row's.
    for (int i = 0; i < 3; ++i) // the mirror's own rows, which the copy leaves alone
        t.insert(t.mirror, "DAT_CLT", {{"NOM_CLT", "PROPIO"}});
    // COD_EDM and NCTP_CLT are not listed as foreign keys in this copy, so 77 and 2 must arrive
    // unchanged.
    const int id = t.insert(
        t.main, "DAT_CLT",
        {{"NOM_CLT", "ANA"}, {"DCL_CLT", "001-0000001-1"}, {"NCTP_CLT", 2}, {"COD_EDM", 77}});
    const int twin = copyCustomer(id, DatasetState::Insert);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(
        t.rows(QStringLiteral("SELECT ID_CLT, IDC_DOC, NOM_CLT, DCL_CLT, NCTP_CLT, COD_EDM FROM %1 "
                              "WHERE IDC_DOC = ?")
                   .arg(Connection::qualified(t.mirror, "DAT_CLT")),
               {id}),
        QStringList{QStringLiteral("%1|%2|ANA|001-0000001-1|2|77").arg(twin).arg(id)});
    EXPECT_EQ(t.value(t.main, "DAT_CLT", "IDC_DOC", "ID_CLT = ?", {id}).toInt(),
              0); // the caller stores it

    // Saved again as edited, as new (a caller that kept the insert state), and
    // with its link lost: always the same twin, updated.
    t.db.exec("UPDATE DAT_CLT SET NOM_CLT = 'ANA MARIA', IDC_DOC = ? WHERE ID_CLT = ?", {twin, id});
    EXPECT_EQ(copyCustomer(id, DatasetState::Edit), twin);
    // The Insert state does not force an insert: the existing twin is found and updated.
    EXPECT_EQ(copyCustomer(id, DatasetState::Insert), twin);
    t.db.exec("UPDATE DAT_CLT SET NOM_CLT = 'ANA M.', IDC_DOC = 0 WHERE ID_CLT = ?", {id});
    // With the main row's link back at 0, the only tie left is the mirror row whose IDC_DOC equals
    // id, and it has to be enough.
    EXPECT_EQ(copyCustomer(id, DatasetState::Insert), twin);
    EXPECT_EQ(t.count(t.mirror, "DAT_CLT", "IDC_DOC = ?", {id}), 1);
    EXPECT_EQ(t.value(t.mirror, "DAT_CLT", "NOM_CLT", "ID_CLT = ?", {twin}).toString(), "ANA M.");
    EXPECT_EQ(t.count(t.mirror, "DAT_CLT", "NOM_CLT = 'PROPIO' AND IDC_DOC = 0"), 3);
    // Three rows of the mirror's own and one twin, after four copies of the same customer.
    EXPECT_EQ(t.count(t.mirror, "DAT_CLT"), 4);
}

TEST_F(Mirror, ForeignKeysBecomeTheTwinsKeysOrZero) {
    // Nothing is created in the mirror for 501 or 502, so those values can only come from the
    // IDC_DOC of the referenced customer in the main database.
    const int a = customer("A", 501);
    const int b = customer("B", 502);
    const int noTwin = customer("C", 0);
    // A negative link does not count as a twin key: the copied column becomes 0, just as for a
    // link of 0.
    const int negative = customer("D", -9);
    const int missing = 999999;
    // The vendor has no IDC_DOC, so COD_VND is expected to be 0 in each copy, while the vehicle's
    // 601 shows the conversion working in the same row.
    const int vendor = t.insert(t.main, "DAT_VND", {{"NOM_VND", "V"}});
    const int vehicle = t.insert(t.main, "DAT_VHC", {{"PLC_VHC", "A123456"}, {"IDC_DOC", 601}});
    // Both customer columns point at DAT_CLT. The swapped and the equal pairs show that each
    // column is resolved from its own value and that neither takes over the other's result.
    const struct {
        int clt, clt2;
        int expectedClt, expectedClt2;
    } cases[] = {{a, b, 501, 502},
                 {b, a, 502, 501},
                 {a, a, 501, 501},
                 {noTwin, negative, 0, 0},
                 {a, missing, 501, 0}};
    // DAT_CLT is referenced twice; the alias the callers declare is not needed.
    // Each invoice has a fiscal number of its own, copied as it is.
    int number = 55;
    for (const QString alias : {"DAT_CLT2", ""}) {
        // Each entry gives a column of the copied table, the table it refers to, an alias and that
        // table's key. COD_ORD is left out and therefore keeps its 321; COD_DRO is listed, but
        // 424242 names no entry, so it becomes 0.
        const std::vector<TCampos> campos{{"COD_DRO", "DAT_DRO", "", "ID_DRO"},
                                          {"COD_CLT", "DAT_CLT", "", "ID_CLT"},
                                          {"COD_VHC", "DAT_VHC", "", "ID_VHC"},
                                          {"COD_CLT2", "DAT_CLT", alias, "ID_CLT"},
                                          {"COD_VND", "DAT_VND", "", "ID_VND"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("alias '%1', %2/%3")
                             .arg(alias)
                             .arg(c.clt)
                             .arg(c.clt2)
                             .toStdString());
            // Raised before use, so the ten invoices get 56 to 65.
            ++number;
            const int invoice = t.insert(t.main, "DAT_FAC",
                                         {{"FCH_FAC", QDate(2013, 2, 3)},
                                          {"COD_ORD", 321},
                                          {"COD_DRO", 424242},
                                          {"COD_CLT", c.clt},
                                          {"COD_VHC", vehicle},
                                          {"COD_CLT2", c.clt2},
                                          {"COD_VND", vendor},
                                          {"COD_NCCL", number},
                                          {"TOT_FAC", QVariant::fromValue(m("1234.5678"))}});
            // Forced, because this test turns no switches on. The state stays at Edit although the
            // invoice has no twin yet, and a twin is created all the same.
            const int twin = copy("DAT_FAC", "DAT_FAC", invoice, "ID_FAC", "ID_FAC", campos,
                                  MirrorMode::Header, true);
            // For the last case of the first pass, a with a missing customer, the row reads:
            // invoice key, 2013-02-03, 321, 0, 501, 601, 0, 0, 60, 1234.5678.
            EXPECT_EQ(
                t.rows(QStringLiteral(
                           "SELECT IDC_DOC, FCH_FAC, COD_ORD, COD_DRO, COD_CLT, COD_VHC, COD_CLT2, "
                           "COD_VND, COD_NCCL, TOT_FAC FROM %1 WHERE ID_FAC = ?")
                           .arg(Connection::qualified(t.mirror, "DAT_FAC")),
                       {twin}),
                QStringList{QStringLiteral("%1|2013-02-03|321|0|%2|601|%3|0|%4|1234.5678")
                                .arg(invoice)
                                .arg(c.expectedClt)
                                .arg(c.expectedClt2)
                                .arg(number)});
        }
    }
    // The source rows are read, never written.
    EXPECT_EQ(t.count(t.main, "DAT_FAC", "COD_DRO = 424242 AND IDC_DOC = 0"),
              2 * int(std::size(cases)));
}

// Lines have no link of their own, so they cannot be matched one by one: the copy deletes what the
// mirror holds under the target key and inserts the current set.
TEST_F(Mirror, LinesAreReplacedAsASetUnderTheTwinOrUnderTheSameKey) {
    t.setSwitches(t.main, 1, 1);
    const int a1 = AddAccount({.code = 101});
    const int a2 = AddAccount({.code = 102});
    // An account without a twin; its line is still copied, under account 0, so the mirror entry
    // keeps all its amounts.
    const int a3 = AddAccount({.code = 103, .twin = false});
    const int twin1 = t.value(t.main, "DAT_CTC", "IDC_DOC", "ID_CTC = ?", {a1}).toInt();
    const int twin2 = t.value(t.main, "DAT_CTC", "IDC_DOC", "ID_CTC = ?", {a2}).toInt();
    auto line = [](int account, const char* debit, const char* credit) {
        return QStringLiteral("%1|%2|%3").arg(account).arg(debit, credit);
    };
    const int entry = NewJournalEntry(t.db, "[CHQ][1]", QDate(2013, 3, 1), "Cheque");
    AddJournalLine(t.db, entry, a1, m("100"), Money(), 1, false);
    AddJournalLine(t.db, entry, a2, Money(), m("60"), 1, false);
    AddJournalLine(t.db, entry, a3, Money(), m("40"), 1, false);
    // The header goes first, since the lines are stored under the key it receives in the mirror.
    const int twin = copyEntry(entry);
    ASSERT_GT(twin, 0);
    // Other documents' lines in the mirror, under key 0 and under the next key.
    t.insert(t.mirror, "DRO_CTA", {{"COD_DRO", 0}, {"COD_CTC", 1}, {"DR_CTA", 1}});
    // The neighbouring key and key 0 catch a delete whose condition is too wide.
    t.insert(t.mirror, "DRO_CTA", {{"COD_DRO", twin + 1}, {"COD_CTC", 1}, {"DR_CTA", 1}});

    // The main entry's IDC_DOC was not set after copyEntry, so the twin is found through the
    // mirror header that points back at the entry.
    EXPECT_EQ(copyEntryLines(entry), twin);
    EXPECT_EQ(mirrorLines(twin),
              (QStringList{line(0, "0.0000", "40.0000"), line(twin1, "100.0000", "0.0000"),
                           line(twin2, "0.0000", "60.0000")}));

    // One line goes and a second line for a1 arrives. Matching by account would mix up the two a1
    // lines, and merely adding would leave the line of a3 behind.
    t.db.exec("DELETE FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC = ?", {entry, a3});
    AddJournalLine(t.db, entry, a1, Money(), m("5"), 1, false);
    EXPECT_EQ(copyEntryLines(entry), twin);
    // Both lines of twin1 stay separate; the one with debit 0 sorts before the one with debit 100.
    EXPECT_EQ(mirrorLines(twin),
              (QStringList{line(twin1, "0.0000", "5.0000"), line(twin1, "100.0000", "0.0000"),
                           line(twin2, "0.0000", "60.0000")}));
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA", "COD_DRO IN (0, ?)", {twin + 1}), 2);
    // The lines of 100, 60 and 5 are still in the main database: the replacement deletes in the
    // mirror only.
    EXPECT_EQ(t.count(t.main, "DRO_CTA", "COD_DRO = ?", {entry}), 3);

    // Under the same key, forced, whatever the header's twin.
    const int invoice = t.insert(t.main, "DAT_FAC", {{"COD_CLT", 1}});
    for (int article : {11, 12})
        t.insert(t.main, "FAC_DTA",
                 {{"COD_FAC", invoice},
                  {"COD_ATR", article},
                  {"CTD_FAC", 1.5},
                  {"VAL_FAC", QVariant::fromValue(m("10.2500"))}});
    // A line left from before under the same key. It has to disappear, which shows that this mode
    // replaces the set as well.
    t.insert(t.mirror, "FAC_DTA", {{"COD_FAC", invoice}, {"COD_ATR", 99}});
    // The lines go under the invoice's own key, so no twin header is needed. The result is still
    // the header's twin key, 0 here because the invoice has none.
    EXPECT_EQ(copy("DAT_FAC", "FAC_DTA", invoice, "ID_FAC", "COD_FAC", {}, MirrorMode::LinesSameKey,
                   true),
              0);
    EXPECT_EQ(
        t.rows(QStringLiteral(
                   "SELECT COD_ATR, CTD_FAC, VAL_FAC FROM %1 WHERE COD_FAC = ? ORDER BY COD_ATR")
                   .arg(Connection::qualified(t.mirror, "FAC_DTA")),
               {invoice}),
        (QStringList{"11|1.5|10.2500", "12|1.5|10.2500"}));
}

// As the table shows, a copy runs when it is forced, or when EBD is 1 and either CGM is 1, a twin
// exists or the row holds a link. With EBD at 0 only force helps.
TEST_F(Mirror, TheSwitchesDecideAndASkippedCopyKeepsTheLink) {
    // Twin and link vary separately because either is enough with EBD 1 and CGM 0: a twin whose
    // link was lost is still updated, and a stale link with no twin behind it still leads to a new
    // twin.
    const struct Case {
        int ebd, cgm;
        bool force;
        bool twin;   // a twin exists (made by an earlier forced copy)
        bool linked; // the row's IDC_DOC holds a key (its twin's, or a stale one)
        bool copies;
    } cases[] = {
        {0, 0, false, false, false, false}, {0, 1, false, false, false, false},
        {1, 0, false, false, false, false}, {1, 1, false, false, false, true},
        {0, 0, true, false, false, true},   {1, 0, false, true, true, true},
        {1, 0, false, true, false, true},   {1, 0, false, false, true, true},
        {0, 0, false, true, true, false},   {0, 1, false, true, true, false},
        {0, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("EBD %1 CGM %2 force %3 twin %4 linked %5")
                         .arg(c.ebd)
                         .arg(c.cgm)
                         .arg(c.force)
                         .arg(c.twin)
                         .arg(c.linked)
                         .toStdString());
        // Off while the case is prepared, so that the only twin is the one made by the forced copy
        // below.
        t.setSwitches(t.main, 0, 0);
        const int id = customer("ORIGINAL");
        const int twin = c.twin ? copyCustomer(id, DatasetState::Insert, true) : 0;
        // The 5 stands for a stale link: no twin of this customer has been made, so a copy has to
        // return a new twin's key under IDC_DOC = id.
        const int link = c.linked ? (c.twin ? twin : 5) : 0;
        // Renamed after the first copy, so the mirror's name tells whether the second copy wrote:
        // NUEVO if it did, ORIGINAL if it was skipped.
        t.db.exec("UPDATE DAT_CLT SET NOM_CLT = 'NUEVO', IDC_DOC = ? WHERE ID_CLT = ?", {link, id});
        t.setSwitches(t.main, c.ebd, c.cgm);

        const int result = copyCustomer(id, DatasetState::Edit, c.force);
        const QStringList names =
            t.rows(QStringLiteral("SELECT ID_CLT, NOM_CLT FROM %1 WHERE IDC_DOC = ?")
                       .arg(Connection::qualified(t.mirror, "DAT_CLT")),
                   {id});
        if (c.copies) {
            // Stops here on a wrong size, because the next line indexes the list.
            ASSERT_EQ(names.size(), 1);
            EXPECT_EQ(names[0], QStringLiteral("%1|NUEVO").arg(result));
            if (c.twin) {
                EXPECT_EQ(result, twin);
            }
        } else {
            // Callers store the result in IDC_DOC, so a skipped copy must hand back the link
            // already there. In the last case that is the stale 5; a 0 would wipe the link.
            EXPECT_EQ(result, link);
            EXPECT_EQ(names, c.twin ? QStringList{QStringLiteral("%1|ORIGINAL").arg(twin)}
                                    : QStringList{});
        }
    }
}

TEST_F(Mirror, TheSwitchesAreThoseOfTheDatabaseCopiedFrom) {
    // Only the mirror's switches are turned on, so each copy below shows which database was asked.
    t.setSwitches(t.mirror, 1, 1);
    // A row of the mirror database copied back into the main one.
    const int id = t.insert(t.mirror, "DAT_CLT", {{"NOM_CLT", "ESPEJO"}});
    // Called directly with the two databases exchanged, since copy() is fixed to main as the
    // source.
    const int twin = MirrorDocument(t.db, t.mirror, t.main, "DAT_CLT", "DAT_CLT", id, "ID_CLT",
                                    "ID_CLT", {}, MirrorMode::Header, DatasetState::Insert, false);
    // A table name without a database means the main database on this connection.
    EXPECT_EQ(t.rows("SELECT ID_CLT, NOM_CLT FROM DAT_CLT WHERE IDC_DOC = ?", {id}),
              QStringList{QStringLiteral("%1|ESPEJO").arg(twin)});
    // The main database's switches are off: its rows stay home.
    EXPECT_EQ(copyCustomer(customer("PRINCIPAL"), DatasetState::Insert), 0);
    EXPECT_EQ(t.count(t.mirror, "DAT_CLT", "NOM_CLT = 'PRINCIPAL'"), 0);
}

// A missing twin gives key 0, and the mirror may hold lines under 0 that belong to no copied
// document. Replacing the set there would delete them.
TEST_F(Mirror, LinesOfAHeaderWithoutTwinAreNotWrittenUnderKeyZero) {
    const int entry = NewJournalEntry(t.db, "[CHQ][2]", QDate(2013, 3, 1), "Cheque");
    AddJournalLine(t.db, entry, 1, m("10"), Money(), 1, false);
    // The line that a delete by COD_DRO = 0 would take away.
    t.insert(t.mirror, "DRO_CTA", {{"COD_DRO", 0}, {"COD_CTC", 5}, {"DR_CTA", 1}});
    // Forced, so that the missing twin and not the switches is what stops the copy.
    EXPECT_EQ(copyEntryLines(entry, true), 0);
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COD_DRO, COD_CTC, DR_CTA FROM %1")
                         .arg(Connection::qualified(t.mirror, "DRO_CTA"))),
              QStringList{"0|5|1.0000"});

    // Skipped by the switches, the line copy also answers with the header's link.
    t.db.exec("UPDATE DAT_DRO SET IDC_DOC = 123 WHERE ID_DRO = ?", {entry});
    // Not forced and with the switches off: 123 comes straight from the entry's IDC_DOC, although
    // no such twin exists.
    EXPECT_EQ(copyEntryLines(entry), 123);
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA"), 1);
}

// Deletes pass the same gate as copies, find the twin through its link to the main entry and leave
// the main rows alone.
TEST_F(Mirror, DeleteRemovesTheDocumentsTwinsAndNothingElse) {
    t.setSwitches(t.main, 1, 1);
    int entries[2], twins[2];
    for (int i = 0; i < 2; ++i) {
        entries[i] = NewJournalEntry(t.db, QStringLiteral("[DPO][%1]").arg(i), QDate(2013, 3, 1),
                                     "Deposito");
        AddJournalLine(t.db, entries[i], 1, m("10"), Money(), 1, false);
        AddJournalLine(t.db, entries[i], 2, Money(), m("10"), 1, false);
        twins[i] = copyEntry(entries[i]);
        copyEntryLines(entries[i]);
    }
    // An entry of the mirror's own (no twin), with its lines.
    const int own = t.insert(t.mirror, "DAT_DRO", {{"REF_DRO", "PROPIA"}});
    t.insert(t.mirror, "DRO_CTA", {{"COD_DRO", own}, {"COD_CTC", 3}});
    // Five counts: header and lines of the first twin, header and lines of the second, and the
    // mirror's own entry with its line added together. Untouched, that gives 1 2 1 2 2.
    auto state = [&] {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(t.count(t.mirror, "DAT_DRO", "ID_DRO = ?", {twins[0]}))
            .arg(mirrorLines(twins[0]).size())
            .arg(t.count(t.mirror, "DAT_DRO", "ID_DRO = ?", {twins[1]}))
            .arg(mirrorLines(twins[1]).size())
            .arg(t.count(t.mirror, "DRO_CTA", "COD_DRO = ?", {own}) +
                 t.count(t.mirror, "DAT_DRO", "ID_DRO = ?", {own}));
    };
    EXPECT_EQ(state(), "1 2 1 2 2");
    // Lines before header: the main entry's IDC_DOC was not stored, so the twin header is the only
    // way from the entry to its lines. With the header gone first, they could no longer be found.
    removeEntry(entries[0], MirrorDeleteMode::LinesOfTwin);
    EXPECT_EQ(state(), "1 0 1 2 2");
    removeEntry(entries[0], MirrorDeleteMode::Header);
    EXPECT_EQ(state(), "0 0 1 2 2");

    // With EBD at 0 the unforced deletes do nothing, even though the entry has a twin, so the
    // counts stay as they were.
    t.setSwitches(t.main, 0, 1);
    removeEntry(entries[1], MirrorDeleteMode::LinesOfTwin);
    removeEntry(entries[1], MirrorDeleteMode::Header);
    EXPECT_EQ(state(), "0 0 1 2 2");
    removeEntry(entries[1], MirrorDeleteMode::LinesOfTwin, true);
    removeEntry(entries[1], MirrorDeleteMode::Header, true);
    EXPECT_EQ(state(), "0 0 0 0 2");

    // Key 0 (no saved document) never means "every row without a twin".
    removeEntry(0, MirrorDeleteMode::LinesOfTwin, true);
    // Even forced, key 0 has to match nothing; the last count stays 2 because the mirror's own
    // entry survives.
    removeEntry(0, MirrorDeleteMode::Header, true);
    EXPECT_EQ(state(), "0 0 0 0 2");
    EXPECT_EQ(t.count(t.main, "DAT_DRO"), 2);
    // Two entries with two lines each.
    EXPECT_EQ(t.count(t.main, "DRO_CTA"), 4);
}

// The lookup searches by IDC_DOC and returns the requested column of the row found, not
// necessarily its key.
TEST_F(Mirror, LookupFindsTheTwinsColumn) {
    const int k = t.insert(t.mirror, "DAT_CBN", {{"IDC_DOC", 17}, {"COD_CTC", 4400}});
    const int k2 = t.insert(t.mirror, "DAT_CBN", {{"IDC_DOC", -5}});
    // A positive key without a row gives 0, as 18 does. A negative key without one comes back as
    // it is, so -17 stays -17, but -5 has a row and gives k2. Key 0 gives 0 for either column.
    const struct {
        int id;
        const char* column;
        int expected;
    } cases[] = {{0, "ID_CBN", 0},     {17, "ID_CBN", k},  {17, "COD_CTC", 4400}, {18, "ID_CBN", 0},
                 {-17, "ID_CBN", -17}, {-5, "ID_CBN", k2}, {0, "COD_CTC", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MirrorLookup(t.db, t.mirror, "DAT_CBN", c.id, c.column), c.expected)
            << c.id << " " << c.column;
    // The same key in the main database finds nothing: the row with 17 exists only in the mirror.
    EXPECT_EQ(MirrorLookup(t.db, t.main, "DAT_CBN", 17, "ID_CBN"), 0);
}

// Table and column names become part of the statement's text and cannot be bound as values, so
// each one must exist in the database before it is used.
TEST_F(Mirror, NamesAreCheckedAgainstTheTablesMetadata) {
    const int id = customer("X");
    auto header = [&](const QString& table, const QString& key,
                      const std::vector<TCampos>& campos = {}) {
        // Forced, because the switches are off here and a skipped copy would not show whether the
        // names are accepted.
        copy(table, table, id, key, key, campos, MirrorMode::Header, true);
    };
    EXPECT_THROW(header("DAT_CLT` WHERE 1; --", "ID_CLT"), DataError);
    EXPECT_THROW(header("NO_TABLE", "ID_CLT"), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_CLT = 0 OR 1"), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_XYZ"), DataError);
    EXPECT_THROW(header("LBN_TIP", "ID_TIP"), DataError); // no twin link column
    // The four calls from here vary one part of a foreign key at a time: the column itself, the
    // table referred to, that table's key, and a referred table that has no link column.
    EXPECT_THROW(header("DAT_CLT", "ID_CLT", {{"COD_XYZ", "DAT_VND", "", "ID_VND"}}), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_CLT", {{"NCTP_CLT", "NO_TABLE", "", "ID_VND"}}), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_CLT", {{"NCTP_CLT", "DAT_VND", "", "ID_XYZ"}}), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_CLT", {{"NCTP_CLT", "LBN_TIP", "", "ID_TIP"}}), DataError);
    EXPECT_THROW(header("DAT_CLT", "ID_CLT",
                        std::vector<TCampos>(MaxCampos + 1, {"NCTP_CLT", "DAT_VND", "", "ID_VND"})),
                 DataError);
    // Exactly MaxCampos entries are accepted, even with the same column repeated, so the call
    // refused above fails on the count alone.
    EXPECT_NO_THROW(header("DAT_CLT", "ID_CLT",
                           std::vector<TCampos>(MaxCampos, {"NCTP_CLT", "DAT_VND", "", "ID_VND"})));
    // Source and target must differ, otherwise a table would be copied onto itself.
    EXPECT_THROW(MirrorDocument(t.db, t.main, t.main, "DAT_CLT", "DAT_CLT", id, "ID_CLT", "ID_CLT",
                                {}, MirrorMode::Header, DatasetState::Edit, true),
                 DataError);
    EXPECT_THROW(MirrorDocument(t.db, t.main, "no-such db", "DAT_CLT", "DAT_CLT", id, "ID_CLT",
                                "ID_CLT", {}, MirrorMode::Header, DatasetState::Edit, true),
                 DataError);
    EXPECT_THROW(
        copy("DAT_DRO", "DRO_CTA", id, "ID_DRO", "COD_XYZ", {}, MirrorMode::LinesSameKey, true),
        DataError);
    EXPECT_THROW(MirrorLookup(t.db, t.mirror, "DAT_CBN", 1, "ID_CBN FROM DAT_USR"), DataError);
    EXPECT_THROW(MirrorDelete(t.db, t.main, t.mirror, "DAT_DRO", "NO_TABLE", 1, "ID_DRO", "COD_DRO",
                              MirrorDeleteMode::LinesOfTwin, true),
                 DataError);
    EXPECT_EQ(t.count(t.mirror, "DAT_CLT"), 1); // only the one good copy
}

TEST_F(Mirror, GeneratedAndAutoIncrementColumnsAreTheMirrorsOwn) {
    // DAT_USR computes CVM_UNQ from CVM_USR; the copy writes CVM_USR only.
    const int user =
        t.insert(t.main, "DAT_USR", {{"USN_USR", "PRUEBA"}, {"CVM_USR", "abc"}, {"COD_USG", 3}});
    const int twin = MirrorDocument(t.db, t.main, t.mirror, "DAT_USR", "DAT_USR", user, "ID_USR",
                                    "ID_USR", {}, MirrorMode::Header, DatasetState::Insert, true);
    // CVM_UNQ reads abc in the mirror because the mirror computes it from the copied CVM_USR, and
    // ID_USR is the mirror's own key, which the copy returned.
    EXPECT_EQ(
        t.rows(QStringLiteral("SELECT IDC_DOC, USN_USR, CVM_UNQ, COD_USG FROM %1 WHERE ID_USR = ?")
                   .arg(Connection::qualified(t.mirror, "DAT_USR")),
               {twin}),
        QStringList{QStringLiteral("%1|PRUEBA|abc|3").arg(user)});
    // SetUp does not empty DAT_USR, so the test removes its own user, by name, from both
    // databases.
    for (const QString& database : {t.main, t.mirror})
        t.db.exec(QStringLiteral("DELETE FROM %1 WHERE USN_USR = 'PRUEBA'")
                      .arg(Connection::qualified(database, "DAT_USR")));
}

// Everything a failed save could have touched, in both databases.
QStringList checksums(TwoDatabases& t, const QStringList& tables) {
    QStringList names;
    for (const QString& database : {t.main, t.mirror})
        for (const QString& table : tables)
            names << Connection::qualified(database, table);
    // One row per table, in the order the names were added. The statement runs on the test's own
    // connection, so it also sees changes that are not committed yet.
    return t.rows(QStringLiteral("CHECKSUM TABLE ") + names.join(QStringLiteral(", ")));
}

// A whole save is played through, with the failure at its last step, so that each kind of write
// has something to roll back in both databases.
TEST_F(Mirror, ASaveThatFailsHalfWayChangesNeitherDatabase) {
    t.setSwitches(t.main, 1, 1);
    const int account = AddAccount({.code = 901});
    const QStringList tables{"DAT_FAC", "FAC_DTA", "DAT_DRO", "DRO_CTA", "CBN_LBN"};
    // Same document and type as the failing posting below, so that posting has a row to delete
    // before its insert fails.
    PostBankLedger(t.db, t.mirror, 1, QDate(2013, 1, 1), 5, 3, 5, m("1"), Money(), "anterior");
    const QStringList before = checksums(t, tables);
    {
        Transaction save(t.db);
        const int invoice = t.insert(t.main, "DAT_FAC", {{"COD_CLT", 1}});
        for (int article = 1; article <= 3; ++article)
            t.insert(t.main, "FAC_DTA", {{"COD_FAC", invoice}, {"COD_ATR", article}});
        const int entry = NewJournalEntry(t.db, QStringLiteral("[FAC][CXC][%1]").arg(invoice),
                                          QDate(2013, 1, 1), {});
        AddJournalLine(t.db, entry, account, m("3"), Money(), 1, false);
        // The argument is evaluated first: the entry is copied, then its twin's key is stored. The
        // invoice's copy needs this link to turn COD_DRO into the twin entry's key.
        t.db.exec("UPDATE DAT_DRO SET IDC_DOC = ? WHERE ID_DRO = ?", {copyEntry(entry), entry});
        copyEntryLines(entry);
        // Must come before the invoice is copied, or the twin would receive the old COD_DRO.
        t.db.exec("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?", {entry, invoice});
        copy("DAT_FAC", "DAT_FAC", invoice, "ID_FAC", "ID_FAC",
             {{"COD_DRO", "DAT_DRO", "", "ID_DRO"}}, MirrorMode::Header);
        copy("DAT_FAC", "FAC_DTA", invoice, "ID_FAC", "COD_FAC", {}, MirrorMode::LinesUnderTwin);
        PostBankLedger(t.db, t.main, 1, QDate(2013, 1, 1), 5, 3, 5, m("3"), Money(), "nuevo");
        // Shows that the save did change the tables; without it the final comparison could pass on
        // a save that wrote nothing.
        EXPECT_NE(checksums(t, tables), before);
        // The text is longer than DSC_LBN can hold. The exception is caught here, and as no commit
        // follows, the transaction ends by rolling back.
        EXPECT_THROW(PostBankLedger(t.db, t.mirror, 1, QDate(2013, 1, 1), 5, 3, 5, m("3"), Money(),
                                    QString(501, 'x')),
                     DataError);
    } // the save stops here; leaving its scope rolls everything back
    EXPECT_EQ(t.db.transactionDepth(), 0);
    EXPECT_EQ(checksums(t, tables), before);
    EXPECT_EQ(t.value(t.mirror, "CBN_LBN", "DSC_LBN").toString(), "anterior");
}

TEST_F(Mirror, ALineCopyThatFailsKeepsTheMirrorsLines) {
    // A line table whose text column is narrower in the mirror: the insert of
    // the copy fails after its delete.
    auto admin = TestInstallation::get().adminConnection();
    for (const QString& database : {t.main, t.mirror}) {
        admin->exec(
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1 (ID_DOC INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "IDC_DOC INT NOT NULL DEFAULT 0) ENGINE=InnoDB")
                .arg(Connection::qualified(database, "T_MIR_DOC")));
        // 20 characters in the main database and 3 in the mirror, so a text can be valid at the
        // source and too long for the copy.
        admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (COD_DOC INT NOT NULL DEFAULT 0, "
                                   "DSC_LIN VARCHAR(%2) NOT NULL DEFAULT '') ENGINE=InnoDB")
                        .arg(Connection::qualified(database, "T_MIR_LIN"))
                        .arg(database == t.main ? 20 : 3));
        // The tables outlive the test and CREATE TABLE IF NOT EXISTS keeps their rows, so
        // leftovers are cleared on each run.
        for (const QString table : {"T_MIR_DOC", "T_MIR_LIN"})
            admin->exec(
                QStringLiteral("DELETE FROM %1").arg(Connection::qualified(database, table)));
    }
    const int doc = t.insert(t.main, "T_MIR_DOC", {{"IDC_DOC", 0}});
    t.insert(t.main, "T_MIR_LIN", {{"COD_DOC", doc}, {"DSC_LIN", "abc"}});
    auto copyLines = [&] {
        return copy("T_MIR_DOC", "T_MIR_LIN", doc, "ID_DOC", "COD_DOC", {},
                    MirrorMode::LinesUnderTwin, true);
    };
    const int twin =
        copy("T_MIR_DOC", "T_MIR_DOC", doc, "ID_DOC", "ID_DOC", {}, MirrorMode::Header, true);
    // The text abc just fits the mirror's 3 characters, so this copy succeeds and leaves the line
    // that the failing copy must preserve.
    EXPECT_EQ(copyLines(), twin);
    // Six characters fit the main column but not the mirror's.
    t.db.exec("UPDATE T_MIR_LIN SET DSC_LIN = 'abcdef' WHERE COD_DOC = ?", {doc});
    EXPECT_THROW(copyLines(), DataError);
    // The failed copy has closed the transaction it opened, so the connection can be used again.
    EXPECT_EQ(t.db.transactionDepth(), 0);
    // The old line is back although the copy had already deleted it: delete and insert stand or
    // fall together.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COD_DOC, DSC_LIN FROM %1")
                         .arg(Connection::qualified(t.mirror, "T_MIR_LIN"))),
              QStringList{QStringLiteral("%1|abc").arg(twin)});
}

} // namespace

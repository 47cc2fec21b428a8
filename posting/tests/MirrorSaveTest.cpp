// MirrorSave and MirrorRemove: a document described once (DocumentMirror) is
// copied into the connection's mirror database with its line sets, its twin
// key stored in its IDC_DOC, removed again, and never half written.

#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/tests/TwoDatabases.h"

#include <gtest/gtest.h>
#include <map>

using posting_tests::TwoDatabases;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::DatasetState;
using tallora::data::Money;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;

namespace {

Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// A document of test tables: a header referring to a customer, lines filed
// under the twin (their account translated) and notes under the same key. The
// lines' text is narrower in the mirror, so a long text makes the copy fail
// part way.
const DocumentMirror TestDocument{
    "T_MSV_DOC",
    "ID_DOC",
    {{"COD_CLT", "DAT_CLT", "", "ID_CLT"}},
    {{"T_MSV_LIN", "COD_DOC", {{"COD_CTC", "DAT_CTC", "", "ID_CTC"}}, MirrorMode::LinesUnderTwin},
     {"T_MSV_NOT", "COD_DOC", {}, MirrorMode::LinesSameKey}}};

class MirrorSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto admin = TestInstallation::get().adminConnection();
        for (const QString& database : {t.main, t.mirror}) {
            admin->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1 (ID_DOC INT NOT NULL AUTO_INCREMENT PRIMARY "
                    "KEY, IDC_DOC INT NOT NULL DEFAULT 0, COD_CLT INT NOT NULL DEFAULT 0, "
                    "NOM_DOC VARCHAR(20) NOT NULL DEFAULT '', COD_EDM INT NOT NULL DEFAULT 0) "
                    "ENGINE=InnoDB")
                    .arg(Connection::qualified(database, "T_MSV_DOC")));
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (COD_DOC INT NOT NULL "
                                       "DEFAULT 0, COD_CTC INT NOT NULL DEFAULT 0, DSC_LIN "
                                       "VARCHAR(%2) NOT NULL DEFAULT '') ENGINE=InnoDB")
                            .arg(Connection::qualified(database, "T_MSV_LIN"))
                            .arg(database == t.main ? 20 : 3));
            admin->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (COD_DOC INT NOT NULL "
                                       "DEFAULT 0, TXT_NOT VARCHAR(20) NOT NULL DEFAULT '') "
                                       "ENGINE=InnoDB")
                            .arg(Connection::qualified(database, "T_MSV_NOT")));
        }
        t.reset(
            {"T_MSV_DOC", "T_MSV_LIN", "T_MSV_NOT", "DAT_DRO", "DRO_CTA", "DAT_CTC", "DAT_CLT"});
    }

    int account(int number, int link) {
        return t.insert(t.main, "DAT_CTC", {{"IDN_CTC", number}, {"IDC_DOC", link}});
    }
    // A document of the test tables with lines (account, text) and notes.
    int document(const QString& name, int customer,
                 const std::vector<std::pair<int, QString>>& lines, const QStringList& notes) {
        const int id = t.insert(t.main, "T_MSV_DOC", {{"NOM_DOC", name}, {"COD_CLT", customer}});
        for (const auto& [ctc, text] : lines)
            t.insert(t.main, "T_MSV_LIN", {{"COD_DOC", id}, {"COD_CTC", ctc}, {"DSC_LIN", text}});
        for (const QString& note : notes)
            t.insert(t.main, "T_MSV_NOT", {{"COD_DOC", id}, {"TXT_NOT", note}});
        return id;
    }
    QStringList mirrorRows(const QString& sql, const QVariantList& params = {}) {
        return t.rows(sql.arg(t.mirror), params);
    }
    int link(const QString& table, const QString& key, int id) {
        return t.value(t.main, table, "IDC_DOC", key + " = ?", {id}).toInt();
    }
    // Everything the copies could have touched, in both databases.
    QStringList checksums() {
        QStringList names;
        for (const QString& database : {t.main, t.mirror})
            for (const QString table :
                 {"T_MSV_DOC", "T_MSV_LIN", "T_MSV_NOT", "DAT_DRO", "DRO_CTA", "DAT_CLT"})
                names << Connection::qualified(database, table);
        return t.rows(QStringLiteral("CHECKSUM TABLE ") + names.join(QStringLiteral(", ")));
    }
    // This session's count of each kind of statement.
    std::map<QString, int> statements() {
        std::map<QString, int> counts;
        for (const QString& row : t.rows("SHOW SESSION STATUS WHERE Variable_name IN "
                                         "('Com_select', 'Com_delete', 'Com_delete_multi', "
                                         "'Com_insert', 'Com_insert_select', 'Com_update', "
                                         "'Com_update_multi')"))
            counts[row.section('|', 0, 0)] = row.section('|', 1).toInt();
        return counts;
    }
    static std::map<QString, int> delta(std::map<QString, int> after,
                                        const std::map<QString, int>& before) {
        for (auto& [name, count] : after)
            count -= before.at(name);
        return after;
    }

    TwoDatabases t;
};

TEST_F(MirrorSaveTest, AJournalEntryIsCopiedWithItsLinesAndItsLinkStored) {
    t.setSwitches(t.main, 1, 1);
    const int a1 = account(101, 7001), a2 = account(102, 7002), a3 = account(103, 0);
    const int entry = JournalEntry("[CHQ][1]", QDate(2013, 3, 1), "Cheque")
                          .add(a1, m("100"), Money())
                          .add(a2, Money(), m("60"))
                          .add(a3, Money(), m("40"))
                          .post(t.db);
    t.db.exec("UPDATE DAT_DRO SET COD_EDM = 77 WHERE ID_DRO = ?", {entry});
    t.insert(t.mirror, "DAT_DRO", {{"REF_DRO", "PROPIA"}}); // the mirror's own entry

    Transaction tx(t.db);
    const int twin = MirrorSave(t.db, JournalEntryMirror, entry, DatasetState::Insert);
    tx.commit();
    ASSERT_GT(twin, 0);
    EXPECT_EQ(
        mirrorRows("SELECT ID_DRO, IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO, COD_EDM FROM "
                   "%1.DAT_DRO WHERE IDC_DOC <> 0"),
        QStringList{QStringLiteral("%1|%2|[CHQ][1]|2013-03-01|Cheque|1|77").arg(twin).arg(entry)});
    const QString twinLines =
        "SELECT COD_CTC, DR_CTA, CR_CTA FROM %1.DRO_CTA WHERE COD_DRO = ? ORDER BY COD_CTC, DR_CTA";
    EXPECT_EQ(mirrorRows(twinLines, {twin}),
              (QStringList{"0|0.0000|40.0000", "7001|100.0000|0.0000", "7002|0.0000|60.0000"}));
    // The link is stored; the change stamp is left alone.
    EXPECT_EQ(t.rows("SELECT IDC_DOC, COD_EDM FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
              QStringList{QStringLiteral("%1|77").arg(twin)});

    // Saved again with other lines and detail: the same twin, updated.
    JournalEntry::replacing(entry, "[CHQ][1]", QDate(2013, 3, 2), "Cheque anulado")
        .add(a2, m("5"), Money())
        .add(a1, Money(), m("5"))
        .post(t.db);
    EXPECT_EQ(MirrorSave(t.db, JournalEntryMirror, entry, DatasetState::Edit), twin);
    EXPECT_EQ(MirrorSave(t.db, JournalEntryMirror, entry, DatasetState::Insert), twin);
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO", "IDC_DOC = ?", {entry}), 1);
    EXPECT_EQ(t.value(t.mirror, "DAT_DRO", "DTA_DRO", "ID_DRO = ?", {twin}).toString(),
              "Cheque anulado");
    EXPECT_EQ(mirrorRows(twinLines, {twin}),
              (QStringList{"7001|0.0000|5.0000", "7002|5.0000|0.0000"}));
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO"), 2);
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA"), 2);
    EXPECT_EQ(link("DAT_DRO", "ID_DRO", entry), twin);
}

TEST_F(MirrorSaveTest, EveryLineSetIsCopiedAndForeignKeysTranslated) {
    t.setSwitches(t.main, 1, 1);
    const int customer = t.insert(t.main, "DAT_CLT", {{"NOM_CLT", "ANA"}, {"IDC_DOC", 501}});
    const int a1 = account(101, 7001), a2 = account(102, 0);
    const int doc = document("UNO", customer, {{a1, "a"}, {a2, "b"}, {a1, "c"}}, {"n1", "n2"});
    const int other = document("OTRO", 0, {{a1, "x"}}, {"x"});
    // The notes of the mirror under this key are replaced; under another, kept.
    t.insert(t.mirror, "T_MSV_NOT", {{"COD_DOC", doc}, {"TXT_NOT", "viejo"}});
    t.insert(t.mirror, "T_MSV_NOT", {{"COD_DOC", other}, {"TXT_NOT", "ajeno"}});

    const int twin = MirrorSave(t.db, TestDocument, doc, DatasetState::Insert);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(
        mirrorRows("SELECT IDC_DOC, COD_CLT, NOM_DOC FROM %1.T_MSV_DOC WHERE ID_DOC = ?", {twin}),
        QStringList{QStringLiteral("%1|501|UNO").arg(doc)});
    EXPECT_EQ(
        mirrorRows("SELECT COD_DOC, COD_CTC, DSC_LIN FROM %1.T_MSV_LIN ORDER BY DSC_LIN"),
        (QStringList{QStringLiteral("%1|7001|a").arg(twin), QStringLiteral("%1|0|b").arg(twin),
                     QStringLiteral("%1|7001|c").arg(twin)}));
    EXPECT_EQ(mirrorRows("SELECT COD_DOC, TXT_NOT FROM %1.T_MSV_NOT ORDER BY COD_DOC, TXT_NOT"),
              (QStringList{QStringLiteral("%1|n1").arg(doc), QStringLiteral("%1|n2").arg(doc),
                           QStringLiteral("%1|ajeno").arg(other)}));
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), twin);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", other), 0);

    // Again, with a line less: replaced, not added to.
    t.db.exec("DELETE FROM T_MSV_LIN WHERE COD_DOC = ? AND DSC_LIN = 'c'", {doc});
    EXPECT_EQ(MirrorSave(t.db, TestDocument, doc, DatasetState::Edit), twin);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC"), 1);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {twin}), 2);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_NOT"), 3);
}

TEST_F(MirrorSaveTest, OneReadOfTheSwitchesAndNoDeleteUnderANewTwin) {
    t.setSwitches(t.main, 1, 1);
    const int doc = document("UNO", 0, {{0, "a"}, {0, "b"}}, {"n"});
    auto before = statements();
    const int twin = MirrorSave(t.db, TestDocument, doc, DatasetState::Insert);
    // One read (switches, link and twin together); the twin, its lines and the
    // notes copied; the notes' delete; the link stored.
    EXPECT_EQ(delta(statements(), before), (std::map<QString, int>{{"Com_select", 1},
                                                                   {"Com_delete", 1},
                                                                   {"Com_delete_multi", 0},
                                                                   {"Com_insert", 0},
                                                                   {"Com_insert_select", 3},
                                                                   {"Com_update", 1},
                                                                   {"Com_update_multi", 0}}));
    // Saved again: the twin updated, both sets replaced, the link as it was.
    before = statements();
    EXPECT_EQ(MirrorSave(t.db, TestDocument, doc, DatasetState::Edit), twin);
    EXPECT_EQ(delta(statements(), before), (std::map<QString, int>{{"Com_select", 1},
                                                                   {"Com_delete", 2},
                                                                   {"Com_delete_multi", 0},
                                                                   {"Com_insert", 0},
                                                                   {"Com_insert_select", 2},
                                                                   {"Com_update", 0},
                                                                   {"Com_update_multi", 1}}));
}

// Lines written after the header's copy go alone: the header's twin stays as
// it stands, each set is replaced under it, nothing without the switches.
// Under a twin this transaction made nothing is read, and a set not copied
// there yet has nothing to delete.
TEST_F(MirrorSaveTest, LinesAloneAreReplacedUnderTheTwinAsItStands) {
    const DocumentMirror headerOnly{
        TestDocument.table, TestDocument.keyColumn, TestDocument.foreignKeys, {}};
    t.setSwitches(t.main, 1, 1);
    const int doc = document("UNO", 0, {{0, "a"}}, {"n"});
    t.insert(t.mirror, "T_MSV_NOT", {{"COD_DOC", doc}, {"TXT_NOT", "viejo"}});
    Transaction tx(t.db);
    const int twin = MirrorSave(t.db, headerOnly, doc, DatasetState::Insert);
    ASSERT_GT(twin, 0);
    t.db.exec("UPDATE T_MSV_DOC SET NOM_DOC = 'NUEVO' WHERE ID_DOC = ?", {doc});
    auto before = statements();
    EXPECT_EQ(MirrorSaveLines(t.db, TestDocument, doc), twin);
    EXPECT_EQ(delta(statements(), before), (std::map<QString, int>{{"Com_select", 0},
                                                                   {"Com_delete", 1},
                                                                   {"Com_delete_multi", 0},
                                                                   {"Com_insert", 0},
                                                                   {"Com_insert_select", 2},
                                                                   {"Com_update", 0},
                                                                   {"Com_update_multi", 0}}));
    // Again in the same transaction: the lines copied under it are replaced.
    t.insert(t.main, "T_MSV_LIN", {{"COD_DOC", doc}, {"DSC_LIN", "b"}});
    before = statements();
    EXPECT_EQ(MirrorSaveLines(t.db, TestDocument, doc), twin);
    EXPECT_EQ(delta(statements(), before)["Com_delete"], 2);
    tx.commit();
    EXPECT_EQ(mirrorRows("SELECT NOM_DOC FROM %1.T_MSV_DOC WHERE ID_DOC = ?", {twin}),
              QStringList{"UNO"});
    EXPECT_EQ(mirrorRows("SELECT DSC_LIN FROM %1.T_MSV_LIN WHERE COD_DOC = ? ORDER BY 1", {twin}),
              (QStringList{"a", "b"}));
    EXPECT_EQ(mirrorRows("SELECT TXT_NOT FROM %1.T_MSV_NOT WHERE COD_DOC = ? ORDER BY 1", {doc}),
              QStringList{"n"});

    // Outside it the twin is read; the lines are replaced, not added to.
    before = statements();
    EXPECT_EQ(MirrorSaveLines(t.db, TestDocument, doc), twin);
    EXPECT_EQ(delta(statements(), before)["Com_select"], 1);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN"), 2);
    // Without a twin the lines filed under it wait; the notes go.
    const int fresh = document("DOS", 0, {{0, "c"}}, {"o"});
    EXPECT_EQ(MirrorSaveLines(t.db, TestDocument, fresh), 0);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC"), 1);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN"), 2);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_NOT", "COD_DOC = ?", {fresh}), 1);
    // Not sending: nothing, the link as it is.
    t.setSwitches(t.main, 0, 1);
    t.db.exec("DELETE FROM T_MSV_LIN WHERE COD_DOC = ?", {doc});
    EXPECT_EQ(MirrorSaveLines(t.db, TestDocument, doc), twin);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN"), 2);
}

TEST_F(MirrorSaveTest, TheSwitchesDecideAndASkippedCopyKeepsTheLink) {
    const int doc = document("UNO", 0, {{0, "a"}}, {});
    t.db.exec("UPDATE T_MSV_DOC SET IDC_DOC = 123 WHERE ID_DOC = ?", {doc});
    const int fresh = document("DOS", 0, {{0, "b"}}, {});
    const struct { int ebd, cgm; } off[] = {{0, 0}, {0, 1}};
    for (const auto& s : off) {
        t.setSwitches(t.main, s.ebd, s.cgm);
        EXPECT_EQ(MirrorSave(t.db, TestDocument, doc, DatasetState::Edit), 123);
        EXPECT_EQ(MirrorSave(t.db, TestDocument, fresh, DatasetState::Insert), 0);
    }
    // Sending, without creating twins: only the linked document goes.
    t.setSwitches(t.main, 1, 0);
    EXPECT_EQ(MirrorSave(t.db, TestDocument, fresh, DatasetState::Insert), 0);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC") + t.count(t.mirror, "T_MSV_LIN"), 0);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), 123);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", fresh), 0);

    const int twin = MirrorSave(t.db, TestDocument, doc, DatasetState::Edit);
    EXPECT_GT(twin, 0);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), twin); // the stale link mended
    // Forced, whatever the switches.
    t.setSwitches(t.main, 0, 0);
    const int forced = MirrorSave(t.db, TestDocument, fresh, DatasetState::Insert, true);
    EXPECT_GT(forced, 0);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", fresh), forced);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC IN (?, ?)", {twin, forced}), 2);
}

// Inside the caller's transaction a document posted as new gets its twin from
// the statement that checks the switches and that no twin exists: nothing is
// read first, and the result is the same as after a read.
TEST_F(MirrorSaveTest, InsideASaveANewDocumentsTwinIsInsertedWithNothingReadFirst) {
    const auto saveInTransaction = [&](int doc, DatasetState state, bool force = false) {
        Transaction tx(t.db);
        const int twin = MirrorSave(t.db, TestDocument, doc, state, force);
        tx.commit();
        return twin;
    };
    t.setSwitches(t.main, 1, 1);
    // The connection may have seen the mirror off before: a first save reads
    // the switches and learns that new documents get twins.
    saveInTransaction(document("CERO", 0, {}, {}), DatasetState::Insert);
    const int doc = document("UNO", 0, {{0, "a"}, {0, "b"}}, {"n"});
    auto before = statements();
    const int twin = saveInTransaction(doc, DatasetState::Insert);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(delta(statements(), before), (std::map<QString, int>{{"Com_select", 0},
                                                                   {"Com_delete", 1},
                                                                   {"Com_delete_multi", 0},
                                                                   {"Com_insert", 0},
                                                                   {"Com_insert_select", 3},
                                                                   {"Com_update", 1},
                                                                   {"Com_update_multi", 0}}));
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), twin);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {twin}), 2);
    // Posted as new again (its twin exists): the twin is updated, never a second one.
    t.db.exec("UPDATE T_MSV_DOC SET NOM_DOC = 'UNO BIS' WHERE ID_DOC = ?", {doc});
    EXPECT_EQ(saveInTransaction(doc, DatasetState::Insert), twin);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC", "IDC_DOC = ?", {doc}), 1);
    EXPECT_EQ(t.value(t.mirror, "T_MSV_DOC", "NOM_DOC", "ID_DOC = ?", {twin}).toString(),
              "UNO BIS");
    EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {twin}), 2);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_NOT", "COD_DOC = ?", {doc}), 1);

    // The switches decide as they do after a read: a document without a link
    // gets a twin only when twins are created; one linked already whenever
    // documents are sent; forced, always.
    struct Case {
        int ebd, cgm;
        int link;
        bool force;
        bool copied;
    };
    const Case cases[] = {
        {0, 0, 0, false, false},   {0, 1, 0, false, false},  {1, 0, 0, false, false},
        {0, 1, 123, false, false}, {1, 0, 123, false, true}, {0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("switches %1 %2, link %3, forced %4")
                         .arg(c.ebd)
                         .arg(c.cgm)
                         .arg(c.link)
                         .arg(c.force)
                         .toStdString());
        t.setSwitches(t.main, c.ebd, c.cgm);
        const int fresh = document("DOS", 0, {{0, "c"}}, {});
        t.db.exec("UPDATE T_MSV_DOC SET IDC_DOC = ? WHERE ID_DOC = ?", {c.link, fresh});
        const int mirrored = t.count(t.mirror, "T_MSV_DOC");
        const int result = saveInTransaction(fresh, DatasetState::Insert, c.force);
        if (c.copied) {
            EXPECT_GT(result, 0);
            EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", fresh), result);
            EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {result}), 1);
            EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC"), mirrored + 1);
        } else {
            EXPECT_EQ(result, c.link);
            EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", fresh), c.link);
            EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC"), mirrored);
        }
    }

    // With the mirror off, a save after the first reads once and writes nothing.
    t.setSwitches(t.main, 0, 0);
    saveInTransaction(document("TRES", 0, {}, {}), DatasetState::Insert);
    before = statements();
    EXPECT_EQ(saveInTransaction(document("CUATRO", 0, {}, {}), DatasetState::Insert), 0);
    const auto off = delta(statements(), before);
    EXPECT_EQ(off.at("Com_select"), 1);
    EXPECT_EQ(off.at("Com_insert_select") + off.at("Com_update") + off.at("Com_delete"), 0);
}

// A save of several documents (an entry, its invoice, a payable) reads the
// switches with the first twin; the others in the same transaction take them
// as found, still never making a second twin. The next transaction reads
// them again.
TEST_F(MirrorSaveTest, SwitchesFoundOnAreReadOncePerTransaction) {
    t.setSwitches(t.main, 1, 1);
    {
        // The first save of the connection reads the switches (see above).
        Transaction tx(t.db);
        MirrorSave(t.db, TestDocument, document("CERO", 0, {}, {}), DatasetState::Insert);
        tx.commit();
    }
    const int first = document("UNO", 0, {{0, "a"}}, {});
    const int second = document("DOS", 0, {{0, "b"}}, {});
    const int stale = document("TRES", 0, {{0, "c"}}, {});
    // A twin left from an earlier row of that key: updated, never doubled.
    const int staleTwin = t.insert(t.mirror, "T_MSV_DOC", {{"IDC_DOC", stale}});
    int parameterReads = 0;
    t.db.setStatementHook([&](const QString& sql) {
        if (sql.contains(QLatin1String("DAT_PMT")))
            ++parameterReads;
    });
    int twins[2] = {};
    int staleResult = 0;
    {
        Transaction tx(t.db);
        twins[0] = MirrorSave(t.db, TestDocument, first, DatasetState::Insert);
        twins[1] = MirrorSave(t.db, TestDocument, second, DatasetState::Insert);
        staleResult = MirrorSave(t.db, TestDocument, stale, DatasetState::Insert);
        tx.commit();
    }
    EXPECT_EQ(parameterReads, 1);
    for (int i = 0; i < 2; ++i) {
        const int doc = i == 0 ? first : second;
        ASSERT_GT(twins[i], 0);
        EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), twins[i]);
        EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC", "IDC_DOC = ?", {doc}), 1);
        EXPECT_EQ(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {twins[i]}), 1);
    }
    EXPECT_EQ(staleResult, staleTwin);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC", "IDC_DOC = ?", {stale}), 1);
    EXPECT_EQ(t.value(t.mirror, "T_MSV_DOC", "NOM_DOC", "ID_DOC = ?", {staleTwin}).toString(),
              "TRES");
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", stale), staleTwin);

    // Switched off between two saves: the next transaction finds them off.
    t.setSwitches(t.main, 0, 0);
    parameterReads = 0;
    const int later = document("CUATRO", 0, {{0, "d"}}, {});
    {
        Transaction tx(t.db);
        EXPECT_EQ(MirrorSave(t.db, TestDocument, later, DatasetState::Insert), 0);
        tx.commit();
    }
    t.db.setStatementHook({});
    EXPECT_GE(parameterReads, 1);
    EXPECT_EQ(t.count(t.mirror, "T_MSV_DOC", "IDC_DOC = ?", {later}), 0);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", later), 0);
}

TEST_F(MirrorSaveTest, RemoveDeletesTheLineSetsAndThenTheTwin) {
    t.setSwitches(t.main, 1, 1);
    int docs[2], twins[2];
    for (int i = 0; i < 2; ++i) {
        docs[i] = document(QStringLiteral("D%1").arg(i), 0, {{0, "a"}, {0, "b"}}, {"n"});
        twins[i] = MirrorSave(t.db, TestDocument, docs[i], DatasetState::Insert);
    }
    const int own = t.insert(t.mirror, "T_MSV_DOC", {{"NOM_DOC", "PROPIO"}});
    t.insert(t.mirror, "T_MSV_LIN", {{"COD_DOC", own}, {"DSC_LIN", "p"}});
    auto state = [&] {
        QStringList parts;
        for (int i = 0; i < 2; ++i)
            parts << QString::number(t.count(t.mirror, "T_MSV_DOC", "ID_DOC = ?", {twins[i]}))
                  << QString::number(t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {twins[i]}))
                  << QString::number(t.count(t.mirror, "T_MSV_NOT", "COD_DOC = ?", {docs[i]}));
        parts << QString::number(t.count(t.mirror, "T_MSV_DOC", "ID_DOC = ?", {own}) +
                                 t.count(t.mirror, "T_MSV_LIN", "COD_DOC = ?", {own}));
        return parts.join(' ');
    };
    EXPECT_EQ(state(), "1 2 1 1 2 1 2");
    {
        Transaction tx(t.db);
        MirrorRemove(t.db, TestDocument, docs[0]);
        tx.commit();
    }
    EXPECT_EQ(state(), "0 0 0 1 2 1 2");

    t.setSwitches(t.main, 0, 1);
    MirrorRemove(t.db, TestDocument, docs[1]);
    EXPECT_EQ(state(), "0 0 0 1 2 1 2");
    MirrorRemove(t.db, TestDocument, 0, true); // no saved document: nothing
    MirrorRemove(t.db, TestDocument, -4, true);
    EXPECT_EQ(state(), "0 0 0 1 2 1 2");
    MirrorRemove(t.db, TestDocument, docs[1], true);
    EXPECT_EQ(state(), "0 0 0 0 0 0 2");
    EXPECT_EQ(t.count(t.main, "T_MSV_DOC"), 2); // the source rows are the caller's
    EXPECT_EQ(t.count(t.main, "T_MSV_LIN"), 4);

    // The journal entry's description.
    t.setSwitches(t.main, 1, 1);
    const int entry = JournalEntry("[DPO][1]", QDate(2013, 3, 1), "Deposito")
                          .add(account(1, 11), m("10"), Money())
                          .add(account(2, 12), Money(), m("10"))
                          .post(t.db);
    const int twin = MirrorSave(t.db, JournalEntryMirror, entry, DatasetState::Insert);
    EXPECT_EQ(t.count(t.mirror, "DRO_CTA", "COD_DRO = ?", {twin}), 2);
    MirrorRemove(t.db, JournalEntryMirror, entry);
    EXPECT_EQ(t.count(t.mirror, "DAT_DRO") + t.count(t.mirror, "DRO_CTA"), 0);
}

TEST_F(MirrorSaveTest, AFailureInsideTheCopyRollsBackTheCallersTransaction) {
    t.setSwitches(t.main, 1, 1);
    const int customer = t.insert(t.main, "DAT_CLT", {{"NOM_CLT", "ANA"}, {"IDC_DOC", 501}});
    const int saved = document("GUARDADO", customer, {{0, "abc"}}, {"n"});
    const int savedTwin = MirrorSave(t.db, TestDocument, saved, DatasetState::Insert);
    const QStringList before = checksums();
    {
        Transaction save(t.db);
        // A new document whose entry copies well and whose lines do not.
        const int doc = document("NUEVO", customer, {{0, "ok"}, {0, "demasiado largo"}}, {"n"});
        const int entry = JournalEntry("[X][1]", QDate(2013, 3, 1), "x")
                              .add(1, m("1"), Money())
                              .add(2, Money(), m("1"))
                              .post(t.db);
        EXPECT_GT(MirrorSave(t.db, JournalEntryMirror, entry, DatasetState::Insert), 0);
        EXPECT_THROW(MirrorSave(t.db, TestDocument, doc, DatasetState::Insert), DataError);
        // An edit of the saved one, failing the same way after its delete.
        t.db.exec("UPDATE T_MSV_LIN SET DSC_LIN = 'muy largo' WHERE COD_DOC = ?", {saved});
        EXPECT_THROW(MirrorSave(t.db, TestDocument, saved, DatasetState::Edit), DataError);
        EXPECT_THROW(save.commit(), DataError);
    }
    EXPECT_EQ(t.db.transactionDepth(), 0);
    EXPECT_EQ(checksums(), before);
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COD_DOC, DSC_LIN FROM %1")
                         .arg(Connection::qualified(t.mirror, "T_MSV_LIN"))),
              QStringList{QStringLiteral("%1|abc").arg(savedTwin)});

    // On its own (no caller's transaction) the same: nothing half written.
    const QStringList beforeAlone = checksums();
    const int doc = document("SOLO", customer, {{0, "demasiado largo"}}, {});
    const QStringList withDocument = checksums();
    EXPECT_THROW(MirrorSave(t.db, TestDocument, doc, DatasetState::Insert), DataError);
    EXPECT_EQ(checksums(), withDocument);
    EXPECT_NE(withDocument, beforeAlone);
    EXPECT_EQ(link("T_MSV_DOC", "ID_DOC", doc), 0);
}

TEST_F(MirrorSaveTest, BadDescriptionsAndConnectionsAreRefusedBeforeAnyWrite) {
    t.setSwitches(t.main, 1, 1);
    const int doc = document("UNO", 0, {{0, "a"}}, {"n"});
    const QStringList before = checksums();
    auto describe = [](QString table, QString key, QString lineTable, QString lineKey,
                       MirrorMode mode = MirrorMode::LinesUnderTwin,
                       std::vector<TCampos> lineKeys = {}) {
        return DocumentMirror{table, key, {}, {{lineTable, lineKey, lineKeys, mode}}};
    };
    const DocumentMirror bad[] = {
        describe("NO_TABLE", "ID_DOC", "T_MSV_LIN", "COD_DOC"),
        describe("T_MSV_DOC", "ID_XYZ", "T_MSV_LIN", "COD_DOC"),
        describe("T_MSV_DOC` WHERE 1; --", "ID_DOC", "T_MSV_LIN", "COD_DOC"),
        describe("T_MSV_DOC", "ID_DOC", "T_MSV_LIN", "COD_XYZ"),
        describe("T_MSV_DOC", "ID_DOC", "NO_TABLE", "COD_DOC"),
        describe("T_MSV_DOC", "ID_DOC", "T_MSV_LIN", "COD_DOC", MirrorMode::Header),
        describe("T_MSV_DOC", "ID_DOC", "T_MSV_LIN", "COD_DOC", MirrorMode::LinesUnderTwin,
                 {{"COD_CTC", "DAT_CTC", "", "ID_XYZ"}}),
        describe("LBN_TIP", "ID_TIP", "T_MSV_LIN", "COD_DOC"), // no IDC_DOC
    };
    for (const DocumentMirror& d : bad) {
        SCOPED_TRACE(d.table.toStdString());
        EXPECT_THROW(MirrorSave(t.db, d, doc, DatasetState::Insert, true), DataError);
        EXPECT_THROW(MirrorRemove(t.db, d, doc, true), DataError);
    }
    // No saved document, or no such document.
    EXPECT_THROW(MirrorSave(t.db, TestDocument, 0, DatasetState::Insert), DataError);
    EXPECT_THROW(MirrorSave(t.db, TestDocument, -7, DatasetState::Insert), DataError);
    EXPECT_THROW(MirrorSave(t.db, TestDocument, doc + 1000, DatasetState::Insert), DataError);
    EXPECT_EQ(t.db.transactionDepth(), 0);
    EXPECT_EQ(checksums(), before);

    // A connection without a mirror database.
    Connection single(TestInstallation::adminDataSource(), t.main);
    EXPECT_TRUE(single.mirrorDatabaseName().isEmpty());
    EXPECT_THROW(MirrorSave(single, TestDocument, doc, DatasetState::Insert, true), DataError);
    EXPECT_THROW(MirrorRemove(single, TestDocument, doc, true), DataError);
    // Nor one whose mirror is its own database.
    Connection same(TestInstallation::adminDataSource(), t.main, t.main);
    EXPECT_THROW(MirrorSave(same, TestDocument, doc, DatasetState::Insert, true), DataError);
    EXPECT_EQ(checksums(), before);
}

} // namespace

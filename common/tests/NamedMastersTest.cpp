// A master's delete against the save of a document naming it, for every
// master documents name: whichever comes second waits for the first and
// reads what it committed. And the record and document editors, which lock
// what their row and lines name and refuse a save naming a master gone, and
// leave the shared line dataset to read stored lines only when shown.

#include "common/NamedMasters.h"
#include "common/DocumentDelete.h"
#include "common/DocumentEditor.h"
#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "testing/Fixtures.h"
#include "testing/Sessions.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

int count(const QString& table, const QString& column, int value) {
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {value})
        .toInt();
}

// A row of `table` with its defaults; its key.
int newRow(data::Connection& c, const QString& table) {
    data::Command insert(c, QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table));
    insert.exec();
    return int(insert.lastInsertId());
}

// The delete as every list runs it in its transaction, then the row's removal.
void DeleteMaster(data::Connection& c, const NamedMaster& m, int id,
                  const std::function<void()>& afterTheLock = {}) {
    data::Transaction tx(c);
    CheckMasterUnderLock(
        c, {m.table, m.key, id, [&m, id](data::Connection& x) { return ReferenceTo(x, m, id); }});
    if (afterTheLock)
        afterTheLock();
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m.table, m.key), {id});
    tx.commit();
}

// A document's save naming master row `id` through reference `r`, as every
// save does: what it names locked first, then its row.
void SaveNaming(data::Connection& c, const MasterReference& r, int id,
                const std::function<void()>& afterTheRow = {}) {
    data::Transaction tx(c);
    LockNamedMasters(c, r.table, [&](const QString& column) {
        return column == r.column ? QVariant(id) : QVariant();
    });
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(r.table, r.column), {id});
    if (afterTheRow)
        afterTheRow();
    tx.commit();
}

// What a third connection holds, and a session waits for at the chosen moment.
void WaitForTheHolder(data::Connection& c) {
    c.exec("SELECT ID_PMT FROM DAT_PMT FOR UPDATE");
}

TEST(NamedMasters, ADeleteAndASaveNamingTheMasterGoOneAfterTheOther) {
    for (const NamedMaster* m : NamedMasters()) {
        const MasterReference& r = m->references.front();
        SCOPED_TRACE((m->table + " named by " + r.table + "." + r.column).toStdString());
        TestInstallation::get().clearTables({m->table, r.table});

        // The save first: it holds the master while it waits, so the delete
        // waits for it, and then sees its document.
        int id = newRow(db(), m->table);
        {
            auto holder = TestInstallation::get().connect();
            data::Transaction hold(*holder);
            WaitForTheHolder(*holder);
            OtherSession save(
                [&](data::Connection& c) { SaveNaming(c, r, id, [&] { WaitForTheHolder(c); }); });
            EXPECT_TRUE(save.waitsForALock());
            OtherSession remove([&](data::Connection& c) { DeleteMaster(c, *m, id); });
            EXPECT_TRUE(remove.waitsForALock()) << "the delete waits for the save";
            hold.commit();
            save.finish();
            remove.finish();
            EXPECT_EQ(save.error(), QString());
            EXPECT_EQ(remove.error(), r.message.isEmpty() ? m->referencedMessage : r.message);
            EXPECT_EQ(count(m->table, m->key, id), 1);
            EXPECT_EQ(count(r.table, r.column, id), 1);
        }

        // The delete first: it holds the master while it waits, so the save
        // waits for it, and then finds the master gone.
        TestInstallation::get().clearTables({r.table});
        id = newRow(db(), m->table);
        {
            auto holder = TestInstallation::get().connect();
            data::Transaction hold(*holder);
            WaitForTheHolder(*holder);
            OtherSession remove([&](data::Connection& c) {
                DeleteMaster(c, *m, id, [&] { WaitForTheHolder(c); });
            });
            EXPECT_TRUE(remove.waitsForALock());
            OtherSession save([&](data::Connection& c) { SaveNaming(c, r, id); });
            EXPECT_TRUE(save.waitsForALock()) << "the save waits for the delete";
            hold.commit();
            remove.finish();
            save.finish();
            EXPECT_EQ(remove.error(), QString());
            EXPECT_EQ(save.error(), m->goneMessage.arg(id));
            EXPECT_EQ(count(m->table, m->key, id), 0);
            EXPECT_EQ(count(r.table, r.column, id), 0);
        }
        TestInstallation::get().clearTables({m->table, r.table});
    }
}

// A reference in the mirror database keeps the master through its twin.
TEST(NamedMasters, ADocumentOfTheTwinInTheMirrorKeepsTheMaster) {
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_FAC"});
    const int id = AddCustomer();
    const int twin = AddTwin("DAT_CLT", "ID_CLT", id, "NOM_CLT", {QStringLiteral("Ana Diaz")});
    EXPECT_EQ(ReferenceTo(db(), CustomerMaster(), id), QString());
    db().exec(QStringLiteral("INSERT INTO %1 (COD_CLT2) VALUES (?)").arg(MirrorTable("DAT_FAC")),
              {twin});
    EXPECT_EQ(ReferenceTo(db(), CustomerMaster(), id), CustomerMaster().referencedMessage);
    TestInstallation::get().clearTables({"DAT_CLT", "DAT_FAC"});
}

// A master's kept columns come from a save's lock of its row, with nothing
// sent; anywhere else they are read, and a row that is gone gives none.
TEST(NamedMasters, AKeptRowIsTheLockedRowInASaveAndIsReadElsewhere) {
    for (const NamedMaster* m : NamedMasters()) {
        if (m->keptColumns.isEmpty())
            continue;
        SCOPED_TRACE(m->table.toStdString());
        TestInstallation::get().clearTables({m->table});
        const int id = newRow(db(), m->table);
        // A text for a name or number, a small integer for a code or switch.
        const QString column = m->keptColumns.last();
        const bool text = column.startsWith("NOM_") || column.startsWith("CTA_");
        db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(m->table, column, m->key),
                  {text ? QVariant(QStringLiteral("Siete")) : QVariant(7), id});
        const QString expected = text ? QStringLiteral("Siete") : QStringLiteral("7");
        int sent = 0;
        db().setStatementHook([&](const QString&) { ++sent; });

        EXPECT_EQ(KeptRow(db(), *m, id).value(column.toLatin1().constData()).toString(), expected);
        EXPECT_EQ(sent, 1) << "read outside a save";
        const KeptRow gone(db(), *m, id + 1);
        EXPECT_FALSE(gone.found());
        EXPECT_TRUE(gone.value(column.toLatin1().constData()).isNull());
        {
            data::Transaction tx(db());
            LockNamedMasters(db(), m->references.front().table, [&](const QString& c) {
                return c == m->references.front().column ? QVariant(id) : QVariant();
            });
            sent = 0;
            EXPECT_EQ(KeptRow(db(), *m, id).value(column.toLatin1().constData()).toString(),
                      expected);
            EXPECT_EQ(sent, 0) << "taken from the lock";
            tx.commit();
        }
        db().setStatementHook({});
        TestInstallation::get().clearTables({m->table});
    }
}

// A vehicle names its owner and insurer.
class VehicleEditor : public EditWindow {
public:
    explicit VehicleEditor(data::Dataset& vhc) : EditWindow(vhc, QStringLiteral("ID_VHC")) {}
};

// An order note names its customer, and each line an article.
class OrderNoteEditor : public DocumentEditor {
public:
    OrderNoteEditor(data::Dataset& note, data::Dataset& lines)
        : DocumentEditor(note, QStringLiteral("ID_NTP")), lines_(lines) {
        addLineSet(lines, QStringLiteral("NTP_DTA"), QStringLiteral("COD_NTP"));
        openDocument();
    }
    void addLine(int article) {
        startNewLine(lines_);
        lines_.setValue("COD_ATR", article);
        lines_.post();
    }

protected:
    bool checkDocument() override { return true; }

private:
    data::Dataset& lines_;
};

class SavesNamingMastersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_CLT", "DAT_ATR", "DAT_VHC", "DAT_NTP", "NTP_DTA"});
        customer = AddCustomer();
        insurer = AddCustomer({.name = "Seguros Cosechas"});
        article = newRow(db(), "DAT_ATR");
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestInstallation::get().clearTables(
            {"DAT_CLT", "DAT_ATR", "DAT_VHC", "DAT_NTP", "NTP_DTA"});
    }
    // Another program deletes row `id` of `table`.`key` while an editor is open.
    static void deletedMeanwhile(const char* table, const char* key, int id) {
        auto other = TestInstallation::get().connect();
        other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {id});
    }

    int customer = 0, insurer = 0, article = 0;
    ui::ScriptedDialogs dialogs;
};

TEST_F(SavesNamingMastersTest, ARecordNamingAMasterDeletedMeanwhileIsRefused) {
    data::Dataset vhc(db());
    vhc.openTable("DAT_VHC", {.filter = "ID_VHC = 0"});
    vhc.append();
    vhc.setValue("COD_CLT", customer);
    vhc.setValue("COD_CLT2", insurer);
    vhc.setValue("PLC_VHC", "A123456");
    auto* editor = new VehicleEditor(vhc);
    deletedMeanwhile("DAT_CLT", "ID_CLT", insurer);
    dialogs.expectError(QStringLiteral("El Cliente con el ID: %1 ya no existe").arg(insurer));
    EXPECT_FALSE(ui::runReportingErrors([&] { editor->cmdAceptarClick(); }));
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_VHC").toInt(), 0);
    EXPECT_TRUE(vhc.isEditing()) << "what was typed stays";

    vhc.setValue("COD_CLT2", 0);
    editor->cmdAceptarClick();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_VHC WHERE COD_CLT = ?", {customer}).toInt(), 1);
}

TEST_F(SavesNamingMastersTest, ADocumentWhoseCustomerOrArticleWasDeletedMeanwhileIsRefused) {
    const struct {
        const char* name;
        const char* table;
        const char* key;
        bool article;
    } cases[] = {{"its customer", "DAT_CLT", "ID_CLT", false},
                 {"the article of a line", "DAT_ATR", "ID_ATR", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        data::Dataset note(db()), lines(db());
        note.openTable("DAT_NTP", {.filter = "ID_NTP = 0"});
        lines.openTable("NTP_DTA", {.filter = "COD_NTP = 0"});
        note.append();
        note.setValue("COD_CLT", customer);
        auto* editor = new OrderNoteEditor(note, lines);
        editor->addLine(article);
        deletedMeanwhile(c.table, c.key, c.article ? article : customer);
        dialogs.expectError((c.article ? ArticleMaster() : CustomerMaster())
                                .goneMessage.arg(c.article ? article : customer));
        EXPECT_FALSE(ui::runReportingErrors([&] { editor->cmdAceptarClick(); }));
        dialogs.verify();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NTP").toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NTP_DTA WHERE COD_NTP > 0").toInt(), 0);
        EXPECT_TRUE(note.isEditing());
        editor->close();
    }
}

// The line dataset a program shares among its editors shows stored lines;
// saving and closing a document gives it back that filter without reading
// those lines (hundreds, whatever the document), and the first look reads
// them, the saved lines among them.
TEST_F(SavesNamingMastersTest, SavingAndClosingADocumentReadsNoStoredLines) {
    data::Dataset note(db()), lines(db());
    note.openTable("DAT_NTP", {.filter = "ID_NTP = 0"});
    lines.openTable("NTP_DTA", {.filter = StoredOnly("COD_NTP")});
    note.append();
    note.setValue("COD_CLT", customer);
    auto* editor = new OrderNoteEditor(note, lines);
    editor->addLine(article);
    QStringList storedReads;
    db().setStatementHook([&](const QString& sql) {
        if (sql.contains("NTP_DTA") && sql.contains("`COD_NTP` > 0"))
            storedReads << sql;
    });
    editor->cmdAceptarClick();
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db().setStatementHook({});
    EXPECT_EQ(storedReads.join('\n').toStdString(), "");
    // Another editor's working line is not a stored one.
    db().exec("INSERT INTO NTP_DTA (COD_NTP, COD_ATR) VALUES (-7, ?)", {article});
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.field("COD_ATR").asInt(), article);
    EXPECT_GT(lines.field("COD_NTP").asInt(), 0);
}

} // namespace

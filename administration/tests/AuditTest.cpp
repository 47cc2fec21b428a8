// The audit program's parameter form: who may accept it, the names and books
// it refuses before writing anything, and the file and both parameter rows
// written together or not at all.

#include "administration/AUD_MPMT2.h"
#include "administration/tests/AdministrationPrograms.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/Transaction.h"
#include "testing/Fixtures.h"
#include "testing/RightsAtTheAction.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tallora::administration;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The twin of DAT_PMT in the mirror database, reached over the same connection by its qualified
// name.
QString mirrorPmt() {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), "DAT_PMT");
}

// Both parameter rows' switches and stamps.
QString bothRows() {
    // The first four columns are the switches, the fifth is the stamp that a save renews. Tests
    // that cut the text by position rely on this order.
    const QString columns = "CON_PMT, EBD_PMT, CGM_PMT, ANC_PMT, COD_EDM";
    QString text;
    for (const QString& table : {QStringLiteral("DAT_PMT"), mirrorPmt()}) {
        data::Command read(
            db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY ID_PMT LIMIT 1").arg(columns, table));
        read.exec();
        // A table without a row adds nothing but its bar, so a lost row shows as a difference too.
        // With SetUp's values the text begins "1 1 1 0 ", then the stamp, then "|2 0 0 0 ".
        if (read.next())
            for (int i = 0; i < 5; ++i)
                text += read.value(i).toString() + ' ';
        text += '|';
    }
    return text;
}

class AuditTest : public ::testing::Test {
protected:
    // The two rows start with different books (1 and 2) and different switches, so a test can tell
    // which row a value came from and whether a save mixed them up.
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 0");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2, EBD_PMT = 0, CGM_PMT = 0, ANC_PMT = 0")
                      .arg(mirrorPmt()));
        // The handler does nothing, so a program can end inside the test process.
        SetEndProgramHandler([] {});
        // A program folder of the test's own: the form rewrites its file.
        ASSERT_TRUE(folder.isValid());
        path = data::ConfigFile::pathIn(folder.path());
        data::ConfigFile::write(path, {inst().mainDatabase(), inst().mirrorDatabase()});
        // Kept as the bytes on disk, not as the two names, so line ends count in the later
        // comparisons.
        original = fileBytes();
    }
    // The program stops before its rows are reset and its handler is taken away. The rows are
    // shared by the whole installation, so they go back to plain values for the tests that follow.
    void TearDown() override {
        p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0, ANC_PMT = 0");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0, ANC_PMT = 0")
                      .arg(mirrorPmt()));
        SetEndProgramHandler({});
        // Windows closed with deleteLater wait for an event loop, which a test does not run, so
        // they are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TestInstallation& inst() { return TestInstallation::get(); }
    // A missing or unreadable file gives empty bytes, which cannot equal the original with its two
    // names.
    QByteArray fileBytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TfrmMan_PMT2* openAs(const QString& login, const QString& password) {
        p = StartAudit();
        p.login(login, password);
        EXPECT_TRUE(p->sessionOpen());
        // Set before the form opens, because the form reads and rewrites the file in this folder.
        p->Wdir = folder.path();
        return p->Parametros1Click();
    }
    TfrmMan_PMT2* openAsAdmin() { return openAs("ADMIN", TestInstallation::AdminPassword); }

    QTemporaryDir folder;
    QString path;
    QByteArray original;
    AuditProgram p;
    ui::ScriptedDialogs dialogs;
};

TEST_F(AuditTest, OnlyAnAdministratorWritesAnything) {
    // Group 2 with both rights: enough to log in and open the form, so the refusal can come only
    // from accepting it.
    AddUser({.login = "SUPER", .group = 2, .rights = {"AUAC_EST", "AUMT_EST"}});
    const QString rows = bothRows();
    TfrmMan_PMT2* form = openAs("SUPER", UserPassword);
    ASSERT_NE(form, nullptr);
    // A real change, stored as ANC_PMT. Without it the rows' switches would look the same even
    // after a save.
    form->BD1.chkAsignarNCF->setChecked(true);
    dialogs.expectError("Tiene que pertenecer al Grupo de Administradores para poder cambiar los "
                        "Parametros");
    EXPECT_FALSE(form->cmdAceptarClick());
    dialogs.verify();
    EXPECT_EQ(bothRows(), rows);
    EXPECT_EQ(fileBytes(), original);
}

TEST_F(AuditTest, ARightTakenAwayDuringTheSessionRefusesTheNextUse) {
    AddUser({.login = "DERECHOS", .group = 1, .rights = {"AUAC_EST", "AUMT_EST"}});
    p = StartAudit();
    p.login("DERECHOS", UserPassword);
    ASSERT_TRUE(p->sessionOpen());
    p->Wdir = folder.path();
    // Links the menu entry to the column that governs it; the helper checks that the right is read
    // when the entry is used.
    ExpectRightsReadAtTheAction(*p, "DERECHOS", {{p->Parametros1, "AUMT_EST"}});
    EXPECT_EQ(fileBytes(), original);
}

TEST_F(AuditTest, BadNamesAndEqualBooksWriteNothing) {
    const QString invalid1 = "El Nombre de la Base de Datos 1 no es valido";
    // One wrong input for each round, with the other fields left valid so that the expected
    // message is the one that appears. 65 characters is one more than MySQL allows in a name. The
    // upper-case copy of the first name shows that letter case does not make a different database,
    // and book 1 clashes with the book of the main row.
    const struct Case {
        const char* name;
        QString first;
        QString second; // empty: the mirror's
        int book2;
        QString message;
    } cases[] = {
        {"empty", "", {}, 2, invalid1},
        {"backquote", "a`b", {}, 2, invalid1},
        {"blank", "a b", {}, 2, invalid1},
        {"semicolon", "a;DROP", {}, 2, invalid1},
        {"65 characters", QString(65, 'a'), {}, 2, invalid1},
        {"unknown database",
         "no_such_db_here",
         {},
         2,
         "No se puede abrir la Base de Datos 1: no_such_db_here"},
        {"the same database twice", inst().mainDatabase(), inst().mainDatabase().toUpper(), 2,
         "La Base de Datos 2 no puede ser la misma Base de Datos 1"},
        {"the same book",
         inst().mainDatabase(),
         {},
         1,
         "Las dos Bases de Datos no pueden tener el mismo Codigo Con"},
    };
    const QString rows = bothRows();
    for (const Case& c : cases) {
        TfrmMan_PMT2* form = openAsAdmin();
        ASSERT_NE(form, nullptr);
        form->BD1.txtNombreBD->setText(c.first);
        // An empty second name leaves the box as the form filled it, with the mirror's name.
        if (!c.second.isEmpty())
            form->BD2.txtNombreBD->setText(c.second);
        form->BD2.speCodigoCon->setValue(c.book2);
        // Makes a save visible: if a bad input got through, the rows would differ from the start.
        form->BD1.chkAsignarNCF->setChecked(true);
        dialogs.expectError(c.message);
        EXPECT_FALSE(form->cmdAceptarClick()) << c.name;
        dialogs.verify();
        EXPECT_EQ(bothRows(), rows) << c.name;
        EXPECT_EQ(fileBytes(), original) << c.name;
        // Each round starts a program of its own, so no typed value passes into the next case.
        p.stop();
    }
}

TEST_F(AuditTest, AcceptWritesTheFileAndBothRowsWithNewStamps) {
    const QString before = bothRows();
    TfrmMan_PMT2* form = openAsAdmin();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->BD1.txtNombreBD->text(), inst().mainDatabase());
    EXPECT_EQ(form->BD2.speCodigoCon->value(), 2);
    // Ticked because SetUp stored CGM_PMT = 1 in the main row.
    EXPECT_TRUE(form->BD1.chkCrearGemelo->isChecked());
    EXPECT_TRUE(form->cmdAceptarClick());
    // The same two lines, new stamps, no log row: nothing changed.
    EXPECT_EQ(fileBytes(), original);
    EXPECT_EQ(original,
              (inst().mainDatabase() + "\r\n" + inst().mirrorDatabase() + "\r\n").toLatin1());
    const QString after = bothRows();
    EXPECT_NE(after, before);
    // Parts 0 to 3 are the four switches of the main row, "1 1 1 0"; the stamp is part 4 and is
    // left out because it must change.
    EXPECT_EQ(after.section(' ', 0, 3), before.section(' ', 0, 3));
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR LIKE 'Modificacion%'").toInt(), 0);

    // A twin without sending: stored as ticked; each change logged old -> new.
    form = p->Parametros1Click();
    form->BD2.chkCrearGemelo->setChecked(true);
    // The mirror's EBD_PMT is already 0 from SetUp, so this box ends unchanged and gets no log
    // row. The two boxes that do change give the two rows expected below.
    form->BD2.chkEnviarDatos->setChecked(false);
    form->BD1.chkEnviarDatos->setChecked(false);
    EXPECT_TRUE(form->cmdAceptarClick());
    // CGM_PMT is 1 and EBD_PMT is 0, joined as "10".
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT CONCAT(CGM_PMT, EBD_PMT) FROM %1").arg(mirrorPmt()))
            .toString(),
        "10");
    data::Command log(db(), "SELECT ACC_BTR FROM USR_BTR WHERE ACC_BTR LIKE 'Modificacion%' "
                            "ORDER BY ACC_BTR");
    log.exec();
    QStringList rows;
    while (log.next())
        rows << log.value(0).toString();
    EXPECT_EQ(rows, (QStringList{"Modificacion de Parametros, Crear Gemelo BD2: 0 -> 1",
                                 "Modificacion de Parametros, Enviar Datos BD1: 1 -> 0"}));
}

TEST_F(AuditTest, FailuresLeaveTheOldFileAndRows) {
    const QString rows = bothRows();
    // A folder where the file cannot be replaced.
    {
        TfrmMan_PMT2* form = openAsAdmin();
        ASSERT_NE(form, nullptr);
        QFile::remove(path);
        // A folder of that name cannot be replaced by a file, so writing fails while the database
        // is still willing.
        ASSERT_TRUE(QDir().mkpath(path)); // a folder in the file's place
        form->BD1.chkAsignarNCF->setChecked(true);
        EXPECT_ANY_THROW(form->cmdAceptarClick());
        EXPECT_EQ(bothRows(), rows);
        // Puts the file back with the same two names, so the second half can compare with the
        // original bytes again.
        QDir(path).removeRecursively();
        data::ConfigFile::write(path, {inst().mainDatabase(), inst().mirrorDatabase()});
        p.stop();
    }
    // The second row fails to write.
    auto admin = inst().adminConnection();
    // MySQL wants a trigger in the same database as its table, hence the mirror's name in front.
    const QString trigger = data::Connection::qualified(inst().mirrorDatabase(), "PMT_FAIL");
    admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falla'")
                    .arg(trigger, mirrorPmt()));
    TfrmMan_PMT2* form = openAsAdmin();
    form->BD1.chkAsignarNCF->setChecked(true);
    form->BD1.txtNombreBD->setText(inst().mainDatabase());
    EXPECT_ANY_THROW(form->cmdAceptarClick());
    // Dropped before the checks: TearDown updates this table too and would fail on the trigger.
    admin->exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    EXPECT_EQ(bothRows(), rows);
    EXPECT_EQ(fileBytes(), original);
}

// The rows and the file are one unit of work: a deadlock with another
// program's save runs it again, and the save goes through once.
TEST_F(AuditTest, ADeadlockRunsTheSaveAgain) {
    auto admin = inst().adminConnection();
    const QString trigger = data::Connection::qualified(inst().mainDatabase(), "PMT_DEADLOCK");
    // The variable belongs to the connection and is not undone by a rollback. The first update
    // finds it NULL, sets it to 1 and fails with MySQL's deadlock error 1213; the repeated update
    // finds 1 and goes through.
    admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW BEGIN "
                               "IF @tallora_failed_once IS NULL THEN SET @tallora_failed_once = 1; "
                               "SIGNAL SQLSTATE '40001' SET MESSAGE_TEXT = 'Deadlock found', "
                               "MYSQL_ERRNO = 1213; END IF; END")
                    .arg(trigger, data::Connection::qualified(inst().mainDatabase(), "DAT_PMT")));
    TfrmMan_PMT2* form = openAsAdmin();
    ASSERT_NE(form, nullptr);
    form->BD1.chkAsignarNCF->setChecked(true);
    // The counter is not reset between tests, so the difference is what counts.
    const quint64 retries = data::Transaction::retryCount();
    // The result is kept and checked after the trigger is gone, so the trigger does not outlast
    // the save.
    const bool saved = form->cmdAceptarClick();
    admin->exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    EXPECT_TRUE(saved);
    EXPECT_EQ(data::Transaction::retryCount(), retries + 1);
    EXPECT_EQ(db().scalar("SELECT ANC_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1").toInt(), 1);
    EXPECT_EQ(fileBytes(), original);
    // Two rows here would mean that the failed first run had left its log row behind.
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR LIKE 'Modificacion%'").toInt(), 1)
        << "one log row for the one change";
}

} // namespace

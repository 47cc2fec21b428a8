// Every editor of the program against every way its save can fail: a
// duplicate key, a failure inside the mirror copy, the row changed or deleted
// by another program meanwhile; then the user saves again or cancels. Both
// books must end exactly as before or exactly as saved, no other row changed,
// and the form must keep what was typed until the user lets it go.

#include "accounting/CON_MBDT.h"
#include "accounting/CON_MBDT2.h"
#include "accounting/CON_MCTC.h"
#include "accounting/CON_MCTC2.h"
#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MPMT.h"
#include "accounting/CON_MRPI.h"
#include "accounting/CON_MRPI2.h"
#include "accounting/CON_MRRPI2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/MSJ_MDMSJ2.h"
#include "common/MSJ_MMSJ.h"
#include "common/MSJ_MMSJ2.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "services/accounts/AccountPicker.h"
#include "testing/DeadlockSweep.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using data::Money;
using tallora::testing::TestInstallation;
using namespace tallora::testing;

namespace {

// The two halves are caused differently. DuplicateKey and MirrorCopy strike inside the save, by a
// trigger or a typed code, and can be cleared so that the same form saves again. ChangedByAnother
// and DeletedByAnother are written by a second connection before the save starts and count as a
// conflict in the main test, which tries only Cancel after them.
enum class Failure { DuplicateKey, MirrorCopy, ChangedByAnother, DeletedByAnother };
enum class Then { Retry, Cancel };

// The text goes into the trace of a failing case. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when a value is added to Failure; the empty
// text after it serves a value outside the enum.
const char* nameOf(Failure f) {
    switch (f) {
    case Failure::DuplicateKey:
        return "clave duplicada";
    case Failure::MirrorCopy:
        return "copia al espejo";
    case Failure::ChangedByAnother:
        return "cambiado por otro";
    case Failure::DeletedByAnother:
        return "eliminado por otro";
    }
    return "";
}

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Qualifying the name with the mirror database lets one connection query both books in the same
// test, even within one statement.
QString mirror(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// Reads the first value of the query as an int, so it serves for ids, flags and amounts as well as
// for counts. QVariant turns a NULL into 0: MAX(ID_DRO) of an empty table comes back as 0, not as
// an error.
int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// No event loop runs in these tests, so a window closed with deleteLater would stay alive until
// something delivers its DeferredDelete event. With a null receiver this delivers them for all
// objects. Without it a QPointer to a closed form would not turn null, and newest() could return a
// window already closed.
void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every row of the tables in both books, as text, in a stable order; lines
// being edited (under a negative working key) are not stored data.
QStringList contents(const QStringList& tables) {
    // Maps a table of lines to the column that holds the key of its document. A table not listed
    // gives an empty key below and is read whole: DRO_CTA gets "WHERE COD_DRO >= 0", DAT_DRO no
    // condition.
    const QHash<QString, QString> lineKeys{
        {"DRO_CTA", "COD_DRO"}, {"MSJ_DTA", "COD_MSJ"}, {"RPI_DTA", "COD_RPI"}};
    QStringList all;
    auto& t = TestInstallation::get();
    for (const QString& database : {t.mainDatabase(), t.mirrorDatabase()}) {
        for (const QString& table : tables) {
            const QString key = lineKeys.value(table);
            data::Command q(
                db(),
                QStringLiteral("SELECT * FROM %1%2")
                    .arg(data::Connection::qualified(database, table),
                         key.isEmpty() ? QString() : QStringLiteral(" WHERE %1 >= 0").arg(key)));
            q.exec();
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.columnCount(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }
            // A SELECT without ORDER BY promises no order, so the rows are sorted as text before
            // they join the result. Two snapshots then differ only if the data, or the list of
            // tables asked for, differs.
            rows.sort();
            // The prefix, made of the end of the database name and the table, shows in a failed
            // comparison which book and table a row came from.
            for (const QString& row : rows)
                all << database.right(2) + QLatin1Char('.') + table + QLatin1Char(':') + row;
        }
    }
    return all;
}

// A failure the server raises inside the save, by a trigger on a table of
// either book; it goes with the fixture.
class Sabotage {
public:
    // `when` is a condition on NEW (empty: always).
    Sabotage(const QString& database, const QString& table, const QString& event,
             const QString& when, int code) {
        // An empty condition becomes TRUE because the trigger text needs an expression after IF.
        // This trigger has no memory: it refuses every matching write until it is lifted, so a
        // save repeated before lift() would fail again.
        create(database, table, event, when.isEmpty() ? QStringLiteral("TRUE") : when,
               QStringLiteral("23000"), code, QString());
    }
    // A deadlock, as the server reports one, on the first such write of each
    // session only: a user variable is not undone by the rollback.
    static std::unique_ptr<Sabotage> deadlockOnce(const QString& database, const QString& table,
                                                  const QString& event, const QString& when = {}) {
        // The default constructor is private, which std::make_unique cannot reach, so the object
        // is created with new inside the class and handed to the unique_ptr at once.
        std::unique_ptr<Sabotage> s(new Sabotage);
        // The caller's condition is put in parentheses so that an OR inside it cannot escape the
        // AND. With "NEW.COD_DRO > 0" the test becomes "(NEW.COD_DRO > 0) AND @tallora_failed_once
        // IS NULL". The SET runs before the SIGNAL, so when the save runs again in the same
        // session the variable is 1 and the write goes through.
        s->create(database, table, event,
                  QStringLiteral("(%1) AND @tallora_failed_once IS NULL")
                      .arg(when.isEmpty() ? QStringLiteral("TRUE") : when),
                  QStringLiteral("40001"), 1213, QStringLiteral("SET @tallora_failed_once = 1;"));
        return s;
    }
    ~Sabotage() { lift(); }
    // Can be called more than once: the first call drops the trigger and lets the connection go,
    // later ones find admin_ null and do nothing. The retry path lifts explicitly and the
    // destructor follows at the end of the case.
    void lift() {
        if (admin_)
            admin_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name_));
        admin_.reset();
    }

private:
    // Leaves admin_ null, so an object on which create() was not called has nothing to drop when
    // it is destroyed.
    Sabotage() = default;
    void create(const QString& database, const QString& table, const QString& event,
                const QString& when, const QString& sqlState, int code, const QString& before) {
        admin_ = TestInstallation::get().adminConnection();
        // The name is fixed and lies in the database of the sabotaged table, where MySQL requires
        // a trigger to be. One such trigger can therefore exist per database at a time: a second
        // Sabotage on the same book replaces the first.
        name_ = data::Connection::qualified(database, QStringLiteral("prueba_falla"));
        // A run that was killed leaves its trigger behind. Dropping it first keeps CREATE TRIGGER
        // from failing on the name, and keeps the old trigger from striking in this case.
        admin_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name_));
        // BEFORE makes the server refuse the row before it is written, and MYSQL_ERRNO sets the
        // error number the client receives. The first arg() fills %1 to %6 in a single pass and
        // the second puts the code in %7. For a deadlock the body reads "SET @tallora_failed_once
        // = 1; SIGNAL SQLSTATE '40001' ... MYSQL_ERRNO = 1213". A statement that touches no row
        // does not fire it.
        admin_->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                    "BEGIN IF %4 THEN %5 SIGNAL SQLSTATE '%6' SET "
                                    "MESSAGE_TEXT = 'Falla de prueba', MYSQL_ERRNO = %7; "
                                    "END IF; END")
                         .arg(name_, event, data::Connection::qualified(database, table), when,
                              before, sqlState)
                         .arg(code));
    }

    std::unique_ptr<data::Connection> admin_;
    QString name_;
};

// Holds one running program with its data. The looping tests call TearDown and SetUp themselves to
// get a fresh program for each case, so both must work any number of times in one test. The
// members are public because the case functions reach them through a FailedSaveTest reference,
// which protected access would refuse even inside a TEST_F body.
class FailedSaveTest : public ::testing::Test {
public:
    // The order matters: tables, parameters, users and accounts are put in place first, and the
    // program starts and logs in last, so it finds them from the beginning.
    void SetUp() override {
        auto& t = TestInstallation::get();
        t.clearTables({"DAT_DRO", "DRO_CTA", "DAT_BDT", "DAT_MSJ", "MSJ_DTA", "DAT_SMOD"});
        // A case may have had another program delete the parameter row.
        if (count("SELECT COUNT(*) FROM DAT_PMT") == 0)
            db().exec("INSERT INTO DAT_PMT (CON_PMT) VALUES (1)");
        // The parameter rows are kept between cases, so their values are set again here. A case
        // that saved IMP_PMT = 16 would otherwise leave 16 for the next one, and typing 16 there
        // would change nothing; from 18 the change can be seen.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, IMP_PMT = 18");
        if (count("SELECT COUNT(*) FROM DAT_PMT2") == 0)
            db().exec("INSERT INTO DAT_PMT2 (CPP1_CTC) VALUES (0)");
        // The same holds for the second parameter row: the parameters cases save the id of the
        // cash account in it, and 0 lets the next one tell a saved value from an old one.
        db().exec("UPDATE DAT_PMT2 SET CPP1_CTC = 0");
        ClearUsers();
        luis = AddUser({.login = "LUIS", .name = "Luis Mora", .group = 3});
        ClearAccounts();
        // The cases lean on these two codes: journal lines are booked on 1101 and 1102, 1101 is
        // the account that gets edited, and 1102 is the code already taken when a duplicate is
        // typed.
        cash = AddAccount({.code = 1101, .name = "Caja General"});
        bank = AddAccount({.code = 1102, .name = "Banco Caribal"});
        SetEndProgramHandler([] {});
        a = std::make_unique<AccountingProgram>(StartAccounting());
        a->login("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        // The windows are closed and flushed while the program still exists, and only then is the
        // program destroyed, so no form outlives the data it shows. The test on the pointer covers
        // a call when no program is running.
        if (a)
            for (QMdiSubWindow* w : (*a)->mdiArea()->subWindowList())
                w->close();
        flush();
        a.reset();
        SetEndProgramHandler({});
    }

    // Takes the last match among the descendants of the MDI area as the latest window opened, or
    // null if there is none. It relies on closed windows having been flushed before. Without an
    // argument it searches the program of the fixture; a test with a second program passes that
    // one.
    template <class W> W* newest(AccountingProgram* p = nullptr) const {
        const auto windows = (*(p ? p : a.get()))->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // A journal line through the line dialog.
    void addLine(TfrmMan_DRO2& editor, int code, const QString& amount, bool credit,
                 AccountingProgram* program = nullptr) {
        // Plays the user's steps through the line dialog: enter the account code, look it up,
        // choose the side, type the amount, accept. Exactly one of DR_CTA and CR_CTA gets the
        // amount. The line joins the editor's working set and is not stored until the editor
        // itself is accepted.
        editor.cmdAnadirClick();
        TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(program);
        // In a helper, ASSERT leaves just the helper and not the test, so a missing dialog is
        // reported here while the caller goes on without the line.
        ASSERT_NE(line, nullptr);
        line->speCodigo->setValue(code);
        line->cmdBuscarClick();
        if (credit) {
            // Setting the index is followed by an explicit call of the click handler, so that
            // whatever the form does on a user's click is done here too. A debit leaves the choice
            // as the dialog opened it.
            line->rgpAccion->setItemIndex(1);
            line->rgpAccionClick();
        }
        line->dataset().setValue(credit ? "CR_CTA" : "DR_CTA", Money::parse(amount));
        line->cmdAceptarClick();
        // Destroys the accepted dialog now, so the next addLine finds its own dialog as the newest
        // one.
        flush();
    }

    // A stored journal entry of 50.00 with its twin.
    int storedEntry() {
        (*a)->Diario1Click();
        // The entry is entered and saved through the program itself, not by SQL, so its twin in
        // the mirror and the link between them are those of a real save. It has two lines, 50
        // debit on 1102 and 50 credit on 1101, which the later cases add to.
        TfrmMan_DRO2* editor = newest<TfrmMan_DRO2>();
        data::Dataset& dro = *a->data->DAT_DRO;
        dro.setValue("FCH_DRO", QDate(2024, 3, 4));
        dro.setValue("REF_DRO", "GUARDADA");
        dro.setValue("DTA_DRO", "Deposito");
        addLine(*editor, 1102, "50", false);
        addLine(*editor, 1101, "50", true);
        // The answer has to be scripted before the click that brings up the question. It declines
        // printing.
        dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
        editor->cmdAceptarClick();
        flush();
        dialogs.verify();
        return count("SELECT MAX(ID_DRO) FROM DAT_DRO");
    }

    // A message of the administrator to Luis, as sent.
    int sentMessage() {
        // Written by plain SQL into the main book alone, as messages are not mirrored here. The
        // header goes first because the recipient row carries its generated id in COD_MSJ.
        data::Command m(db(), "INSERT INTO DAT_MSJ (FCH_MSJ, HRA_MSJ, COD_USR, AST_MSJ, MSJ_MSJ, "
                              "EST_MSJ, COD_EDM) VALUES (CURDATE(), '08:00:00', 1, 'Cierre', "
                              "'Antes del viernes', 1, 7)");
        m.exec();
        const int id = int(m.lastInsertId());
        db().exec("INSERT INTO MSJ_DTA (COD_MSJ, COD_USR, EST_MSJ, COD_EDM) VALUES (?, ?, 1, 3)",
                  {id, luis});
        return id;
    }

    std::unique_ptr<AccountingProgram> a;
    ui::ScriptedDialogs dialogs;
    // These are the values AddUser and AddAccount return, renewed by every SetUp. They go into
    // columns such as COD_USR, COD_CTC and CPP1_CTC; the account codes 1101 and 1102 are a
    // different thing and belong to IDN_CTC.
    int luis = 0, cash = 0, bank = 0;
};

// What one editor needs to be driven through the table below.
struct EditorCase {
    // The name does more than label the trace: one that starts with "entrada" makes the test
    // expect the question about printing after a successful save.
    const char* name;
    QStringList tables; // what its save writes, in both books
    // Opens the editor and types into it; returns the window.
    std::function<EditWindow*(FailedSaveTest&)> open;
    // The header dataset of the editor, and the values typed into it.
    std::function<data::Dataset&(FailedSaveTest&)> header;
    // Compared as text with the header dataset after the failed save, to show that the form kept
    // them. In the account cases IDN_CTC is also the value typed back before the second attempt.
    QVariantMap typed;
    // The failures that apply, and how each is caused and removed again.
    std::function<std::unique_ptr<Sabotage>(FailedSaveTest&, Failure)> sabotage;
    // Another program changes or deletes the stored row; empty for a new document.
    std::function<void(data::Connection&, bool remove)> another;
    // After a successful save: the saved rows are there, once.
    std::function<void(FailedSaveTest&)> saved;
};

// Walks through editor, failure and reaction, with a fresh program for every combination. A
// mirrored editor gives four runs for a new document and six for a stored one, since the two
// conflicts add one Cancel each; an editor without mirror gives four. The nine editors make 44
// runs.
TEST_F(FailedSaveTest, EveryEditorEveryFailureThenRetryOrCancel) {
    const auto& t = TestInstallation::get();
    const QString own = t.mainDatabase();
    const QString twin = t.mirrorDatabase();

    const std::vector<EditorCase> editors = {
        {"cuenta editada",
         {"DAT_CTC"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->CatalogodeCuentas1Click();
             auto* list = f.newest<TfrmMan_CTC>();
             // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
             // function that returns a window.
             EXPECT_TRUE(list->dataset().locate("IDN_CTC", 1101));
             list->cmdEditarClick();
             auto* editor = f.newest<TfrmMan_CTC2>();
             list->dataset().setValue("NOM_CTC", "Caja Principal");
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_CTC; },
         {{"NOM_CTC", "Caja Principal"}, {"IDN_CTC", 1101}},
         [own, twin](FailedSaveTest& f, Failure failure) -> std::unique_ptr<Sabotage> {
             // An account has a unique code, so here the duplicate is a real one: 1102 replaces
             // the right code in the form and no trigger is made. The null result tells the loop
             // to repair the case by typing 1101 again, not by lifting a trigger.
             if (failure == Failure::DuplicateKey) {
                 // A code another account has: the unique key refuses it.
                 f.a->data->DAT_CTC->setValue("IDN_CTC", 1102);
                 return nullptr;
             }
             return std::make_unique<Sabotage>(twin, "DAT_CTC", "UPDATE", "", 1644);
         },
         [](data::Connection& other, bool remove) {
             if (remove) {
                 other.exec("DELETE FROM DAT_CTC WHERE IDN_CTC = 1101");
                 return;
             }
             // The other program edits through a Dataset on its own connection, as a real one
             // would. It changes DSC_CTC, which the user did not type, so the refusal expected
             // later shows that a clash concerns the row as a whole and not just the same field.
             data::Dataset ctc(other);
             ctc.openTable("DAT_CTC", {.filter = "IDN_CTC = 1101"});
             ctc.edit();
             ctc.setValue("DSC_CTC", "Cambiada por otro");
             ctc.post();
         },
         [](FailedSaveTest&) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CTC WHERE NOM_CTC = 'Caja Principal' AND "
                             "IDN_CTC = 1101"),
                       1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOM_CTC = "
                                            "'Caja Principal'")
                                 .arg(mirror("DAT_CTC"))),
                       1);
             // The account whose code was borrowed for the duplicate must still be there with its
             // own name.
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CTC WHERE NOM_CTC = 'Banco Caribal'"), 1);
         }},
        {"cuenta nueva",
         {"DAT_CTC"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->CatalogodeCuentas1Click();
             auto* list = f.newest<TfrmMan_CTC>();
             list->cmdAgregarClick();
             auto* editor = f.newest<TfrmMan_CTC2>();
             data::Dataset& ctc = list->dataset();
             ctc.setValue("TIP_CTC", 2);
             ctc.setValue("IDN_CTC", 1103);
             ctc.setValue("NOM_CTC", "Caja Chica");
             // The handler takes one key at a time, so the code is sent as four keystrokes, 1, 1,
             // 0 and 1, the way a user would type it.
             for (QChar c : QStringLiteral("1101"))
                 editor->txtBusCuentaSpKeyPress(0, QString(c));
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_CTC; },
         {{"NOM_CTC", "Caja Chica"}, {"IDN_CTC", 1103}},
         [own, twin](FailedSaveTest& f, Failure failure) -> std::unique_ptr<Sabotage> {
             if (failure == Failure::DuplicateKey) {
                 f.a->data->DAT_CTC->setValue("IDN_CTC", 1102);
                 return nullptr;
             }
             return std::make_unique<Sabotage>(twin, "DAT_CTC", "INSERT", "", 1644);
         },
         {},
         [](FailedSaveTest&) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CTC WHERE IDN_CTC = 1103"), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDN_CTC = 1103")
                                 .arg(mirror("DAT_CTC"))),
                       1);
         }},
        {"entrada editada",
         {"DAT_DRO", "DRO_CTA"},
         [](FailedSaveTest& f) -> EditWindow* {
             f.storedEntry();
             (*f.a)->Diario2Click();
             auto* list = f.newest<TfrmMan_DRO>();
             list->cmdEditarClick();
             auto* editor = f.newest<TfrmMan_DRO2>();
             f.a->data->DAT_DRO->setValue("DTA_DRO", "Deposito corregido");
             // The two new lines balance each other, so the entry goes from 50/50 to 75/75 and
             // from two lines to four, which is the number checked in both books after the save.
             f.addLine(*editor, 1102, "25", false);
             f.addLine(*editor, 1101, "25", true);
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_DRO; },
         {{"DTA_DRO", "Deposito corregido"}, {"REF_DRO", "GUARDADA"}},
         [own, twin](FailedSaveTest&, Failure failure) {
             // The user can type no duplicate here, so a trigger raises error 1062 in its place.
             // It strikes when lines get their stored key: a line that goes from key -5 to 12 has
             // NEW.COD_DRO = 12 and is refused, while updates under the negative working key pass.
             // The other branch lets the main book be written and fails on the lines of the mirror
             // copy.
             return failure == Failure::DuplicateKey
                        ? std::make_unique<Sabotage>(own, "DRO_CTA", "UPDATE", "NEW.COD_DRO > 0",
                                                     1062)
                        : std::make_unique<Sabotage>(twin, "DRO_CTA", "INSERT", "", 1644);
         },
         [](data::Connection& other, bool remove) {
             // The condition spares the negative keys: those lines are the working set of the open
             // editor, which another program deleting the entry would not touch. The header goes
             // after its lines.
             if (remove) {
                 other.exec("DELETE FROM DRO_CTA WHERE COD_DRO > 0");
                 other.exec("DELETE FROM DAT_DRO");
                 return;
             }
             // No filter is needed, as the tables were cleared and the entry just stored is the
             // one row.
             data::Dataset dro(other);
             dro.openTable("DAT_DRO");
             dro.edit();
             dro.setValue("REF_DRO", "OTRO");
             dro.post();
         },
         [](FailedSaveTest&) {
             const int id = count("SELECT ID_DRO FROM DAT_DRO");
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
             EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {id}), 4);
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO WHERE DTA_DRO = 'Deposito corregido'"),
                       1);
             // The two books number their documents separately. IDC_DOC of the main header holds
             // the id of the twin, and the mirror's lines must hang from that id, not from the
             // main one.
             const int twinId = count("SELECT IDC_DOC FROM DAT_DRO");
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DRO"))), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?")
                                 .arg(mirror("DRO_CTA")),
                             {twinId}),
                       4);
         }},
        {"entrada nueva",
         {"DAT_DRO", "DRO_CTA"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->Diario1Click();
             auto* editor = f.newest<TfrmMan_DRO2>();
             data::Dataset& dro = *f.a->data->DAT_DRO;
             dro.setValue("FCH_DRO", QDate(2024, 3, 5));
             dro.setValue("REF_DRO", "NUEVA");
             dro.setValue("DTA_DRO", "Retiro");
             f.addLine(*editor, 1101, "75", false);
             f.addLine(*editor, 1102, "75", true);
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_DRO; },
         {{"REF_DRO", "NUEVA"}, {"DTA_DRO", "Retiro"}},
         [own, twin](FailedSaveTest&, Failure failure) {
             // Even for a new entry the lines in the main book are struck on UPDATE, not INSERT:
             // they were inserted under the working key when they were typed, and the save turns
             // that key into the stored one. In the mirror they are inserted.
             return failure == Failure::DuplicateKey
                        ? std::make_unique<Sabotage>(own, "DRO_CTA", "UPDATE", "NEW.COD_DRO > 0",
                                                     1062)
                        : std::make_unique<Sabotage>(twin, "DRO_CTA", "INSERT", "", 1644);
         },
         {},
         [](FailedSaveTest&) {
             const int id = count("SELECT ID_DRO FROM DAT_DRO");
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
             EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {id}), 2);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DRO_CTA"))), 2);
         }},
        {"bloqueo nuevo",
         {"DAT_BDT"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->BloqueosdeTransacciones1Click();
             // The click returns the form it opened, so there is no need to search for it.
             TfrmMan_BDT2* form = f.newest<TfrmMan_BDT>()->cmdAgregarClick();
             data::Dataset& bdt = *f.a->data->DAT_BDT;
             bdt.setValue("FINI_BDT", QDate(2024, 3, 1));
             bdt.setValue("FFIN_BDT", QDate(2024, 3, 31));
             bdt.setValue("NTS_BDT", "Marzo");
             return form;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_BDT; },
         {{"NTS_BDT", "Marzo"}},
         [own, twin](FailedSaveTest&, Failure failure) {
             // One trigger shape serves both failures: in the main book with error 1062 for the
             // duplicate, in the mirror with 1644 for the failed copy. As this editor writes a
             // single row, INSERT is the one event to block.
             return std::make_unique<Sabotage>(failure == Failure::DuplicateKey ? own : twin,
                                               "DAT_BDT", "INSERT", "",
                                               failure == Failure::DuplicateKey ? 1062 : 1644);
         },
         {},
         [](FailedSaveTest&) {
             EXPECT_EQ(
                 count("SELECT COUNT(*) FROM DAT_BDT WHERE NTS_BDT = 'Marzo' AND HAB_BDT = 1"), 1);
             // Checks the link from the mirror's side: the copy's IDC_DOC must hold the id of the
             // row in the main book. The subquery works as a single value because DAT_BDT has
             // exactly one row here.
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NTS_BDT = 'Marzo' AND "
                                            "IDC_DOC = (SELECT ID_BDT FROM DAT_BDT)")
                                 .arg(mirror("DAT_BDT"))),
                       1);
         }},
        {"bloqueo editado",
         {"DAT_BDT"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->BloqueosdeTransacciones1Click();
             auto* list = f.newest<TfrmMan_BDT>();
             // Stores a first row with the form's own defaults, through the program so that it
             // gets its copy in the mirror. The flush removes that form before the stored row is
             // opened for editing.
             list->cmdAgregarClick()->cmdAceptarClick();
             flush();
             TfrmMan_BDT2* form = list->cmdEditarClick();
             f.a->data->DAT_BDT->setValue("NTS_BDT", "Marzo corregido");
             return form;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_BDT; },
         {{"NTS_BDT", "Marzo corregido"}},
         [own, twin](FailedSaveTest&, Failure failure) {
             return std::make_unique<Sabotage>(failure == Failure::DuplicateKey ? own : twin,
                                               "DAT_BDT", "UPDATE", "",
                                               failure == Failure::DuplicateKey ? 1062 : 1644);
         },
         [](data::Connection& other, bool remove) {
             if (remove) {
                 other.exec("DELETE FROM DAT_BDT");
                 return;
             }
             data::Dataset bdt(other);
             bdt.openTable("DAT_BDT");
             bdt.edit();
             bdt.setValue("HAB_BDT", 0);
             bdt.post();
         },
         [](FailedSaveTest&) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_BDT WHERE NTS_BDT = 'Marzo corregido'"), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NTS_BDT = 'Marzo "
                                            "corregido'")
                                 .arg(mirror("DAT_BDT"))),
                       1);
             // Counting all rows shows that the edit updated the existing copy and did not add a
             // second one beside it.
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_BDT"))), 1);
         }},
        {"parametros",
         {"DAT_PMT", "DAT_PMT2"},
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->Parametros1Click();
             // One form edits two tables of one row each. A failure on the second must also undo
             // the first, which the comparison of both tables shows.
             f.a->data->DAT_PMT->setValue("IMP_PMT", 16);
             f.a->data->DAT_PMT2->setValue("CPP1_CTC", f.cash);
             return f.newest<TfrmMan_PMT>();
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_PMT; },
         {{"IMP_PMT", 16}},
         [own](FailedSaveTest&, Failure) {
             // The second row fails after the first was written. Not mirrored.
             return std::make_unique<Sabotage>(own, "DAT_PMT2", "UPDATE", "", 1062);
         },
         [](data::Connection& other, bool remove) {
             if (remove) {
                 // The row stays deleted after this case; the next SetUp puts it back.
                 other.exec("DELETE FROM DAT_PMT");
                 return;
             }
             data::Dataset pmt(other);
             pmt.openTable("DAT_PMT");
             pmt.edit();
             pmt.setValue("TDC_PMT", 60.5);
             pmt.post();
         },
         [](FailedSaveTest& f) {
             EXPECT_EQ(count("SELECT IMP_PMT FROM DAT_PMT"), 16);
             EXPECT_EQ(count("SELECT CPP1_CTC FROM DAT_PMT2"), f.cash);
         }},
        {"mensaje editado",
         {"DAT_MSJ", "MSJ_DTA"},
         [](FailedSaveTest& f) -> EditWindow* {
             f.sentMessage();
             (*f.a)->BandejadeSalida1Click();
             (*f.a)->frmMan_MSJ->cmdEditarClick();
             auto* editor = f.newest<TfrmMan_MSJ2>();
             // This dataset belongs to the editor window and not to the program's shared data, so
             // the header function below looks the window up and works just while it is open. The
             // loop makes sure of that before it asks for the header.
             editor->DAT_MSJ.setValue("AST_MSJ", "Cierre de mes");
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return f.newest<TfrmMan_MSJ2>()->DAT_MSJ; },
         {{"AST_MSJ", "Cierre de mes"}},
         [own](FailedSaveTest&, Failure) {
             // As with journal lines, the recipients get their stored key by an UPDATE, and the
             // condition lets work under the negative key pass.
             return std::make_unique<Sabotage>(own, "MSJ_DTA", "UPDATE", "NEW.COD_MSJ > 0", 1062);
         },
         [](data::Connection& other, bool remove) {
             if (remove) {
                 other.exec("DELETE FROM DAT_MSJ");
                 return;
             }
             data::Dataset msj(other);
             msj.openTable("DAT_MSJ");
             msj.edit();
             msj.setValue("MSJ_MSJ", "Antes del jueves");
             msj.post();
         },
         [](FailedSaveTest& f) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_MSJ WHERE AST_MSJ = 'Cierre de mes'"), 1);
             EXPECT_EQ(count("SELECT COUNT(*) FROM MSJ_DTA WHERE COD_USR = ? AND COD_MSJ = "
                             "(SELECT ID_MSJ FROM DAT_MSJ)",
                             {f.luis}),
                       1);
         }},
        {"registro informal editado",
         {"DAT_RPI", "RPI_DTA", "DAT_DRO", "DRO_CTA"},
         [](FailedSaveTest& f) -> EditWindow* {
             // SetUp does not clear these tables, so the case does it, and the subqueries and
             // totals below can count on a single document.
             TestInstallation::get().clearTables({"DAT_RPI", "RPI_DTA", "CGC_DTA", "DAT_PVD"});
             const int expense = AddAccount({.code = 6101, .name = "Gastos de Oficina"});
             db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {expense});
             // Two different accounts are set so that the result shows which one the save picked.
             // The document is stored with COD_TPG 2 and changed to 3 in the form; afterwards its
             // COD_CTC must be the bank, the account given here as CPE_CTC.
             db().exec("UPDATE DAT_PMT SET CCG_CTC = ?, CPE_CTC = ?", {f.cash, f.bank});
             const int supplier = AddSupplier();
             db().exec("INSERT INTO DAT_RPI (FCH_RPI, COD_TPG, COD_PVD, COD_CGC, TOT_RPI, "
                       "COD_EDM) VALUES ('2024-03-06', 2, ?, 2, 100, 5)",
                       {supplier});
             db().exec("INSERT INTO RPI_DTA (COD_RPI, DSC_RPI, COD_CTC, MNT_RPI) VALUES "
                       "((SELECT MAX(ID_RPI) FROM DAT_RPI), 'Chatarra', ?, 100)",
                       {expense});
             // The rows were inserted by SQL after the program had started, so its dataset must be
             // read again before the list can show them.
             f.a->data->DAT_RPI->requery();
             (*f.a)->ProveedoresInformales2Click();
             auto* list = f.newest<TfrmMan_RPI>();
             auto* editor = static_cast<TfrmMan_RPI2*>(list->cmdEditarClick());
             editor->cmdAnadirClick();
             auto* line = f.newest<TfrmMan_RRPI2>();
             line->pckCuenta->txtCodigo->setText("6101");
             line->pckCuenta->cmdBuscarClick();
             // The new line of 50 joins the stored one of 100. The journal entry made by the save
             // must therefore add up to 150 on each side, which is what the saved check compares
             // as "150.0000/150.0000".
             line->dataset().setValue("MNT_RPI", Money::parse("50"));
             line->cmdAceptarClick();
             flush();
             f.a->data->DAT_RPI->setValue("COD_TPG", 3);
             return editor;
         },
         [](FailedSaveTest& f) -> data::Dataset& { return *f.a->data->DAT_RPI; },
         {{"COD_TPG", 3}},
         [own, twin](FailedSaveTest&, Failure failure) {
             return failure == Failure::DuplicateKey
                        ? std::make_unique<Sabotage>(own, "RPI_DTA", "UPDATE", "NEW.COD_RPI > 0",
                                                     1062)
                        : std::make_unique<Sabotage>(twin, "RPI_DTA", "INSERT", "", 1644);
         },
         [](data::Connection& other, bool remove) {
             if (remove) {
                 other.exec("DELETE FROM RPI_DTA WHERE COD_RPI > 0");
                 other.exec("DELETE FROM DAT_RPI");
                 return;
             }
             data::Dataset rpi(other);
             rpi.openTable("DAT_RPI");
             rpi.edit();
             rpi.setValue("FCH_RPI", QDate(2024, 3, 7));
             rpi.post();
         },
         [](FailedSaveTest& f) {
             const int id = count("SELECT ID_RPI FROM DAT_RPI");
             const int entry = count("SELECT COD_DRO FROM DAT_RPI");
             EXPECT_EQ(count("SELECT COUNT(*) FROM RPI_DTA WHERE COD_RPI = ?", {id}), 2);
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_RPI WHERE COD_CTC = ?", {f.bank}), 1);
             // Compares both totals in one text, so an entry that is unbalanced, or balanced with
             // the wrong amount, fails alike.
             EXPECT_EQ(db().scalar("SELECT CONCAT(SUM(DR_CTA), '/', SUM(CR_CTA)) FROM DRO_CTA "
                                   "WHERE COD_DRO = ?",
                                   {entry})
                           .toString(),
                       "150.0000/150.0000");
             const int twinId = count("SELECT IDC_DOC FROM DAT_RPI");
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_RPI = ?")
                                 .arg(mirror("RPI_DTA")),
                             {twinId}),
                       2);
             // The check for leftover working sets at the end of the loop covers DRO_CTA and
             // MSJ_DTA; this one does the same for the lines of this document.
             EXPECT_EQ(count("SELECT COUNT(*) FROM RPI_DTA WHERE COD_RPI < 0"), 0);
         }},
    };
    // Goes by position with the editors above: the two false values are the parameters and the
    // message, which have no copy in the mirror. An editor added or moved in the table needs its
    // value at the same place here, or the loop reads another editor's value or beyond the end.
    const bool mirrored[] = {true, true, true, true, true, true, false, false, true};

    const Failure failures[] = {Failure::DuplicateKey, Failure::MirrorCopy,
                                Failure::ChangedByAnother, Failure::DeletedByAnother};
    for (size_t e = 0; e < editors.size(); ++e) {
        const EditorCase& editor = editors[e];
        for (Failure failure : failures) {
            const bool conflict =
                failure == Failure::ChangedByAnother || failure == Failure::DeletedByAnother;
            // A new document has no stored row that another program could change, and an editor
            // without mirror has no copy that could fail.
            if ((conflict && !editor.another) || (failure == Failure::MirrorCopy && !mirrored[e]))
                continue;
            // A conflict cannot be saved again: the user can only cancel.
            for (Then then : {Then::Retry, Then::Cancel}) {
                if (conflict && then == Then::Retry)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 / %2 / %3")
                                 .arg(editor.name, nameOf(failure),
                                      then == Then::Retry ? "de nuevo" : "cancelar")
                                 .toStdString());
                // Google Test has already run SetUp once, so the first pass replaces an unused
                // program. Doing it for every case keeps rows, open windows and typed values of
                // one case out of the next.
                TearDown();
                SetUp();
                // A QPointer turns null when its window is destroyed, so the same variable tells
                // below whether the form stayed open or was closed.
                QPointer<EditWindow> window = editor.open(*this);
                ASSERT_TRUE(window);
                // Opening and typing write nothing stored.
                const QStringList before = contents(editor.tables);
                // Lives until the end of this pass, so the trigger is dropped on every way out,
                // including the continue after a cancel and a failing ASSERT.
                std::unique_ptr<Sabotage> sabotage;
                if (conflict) {
                    // The other connection is closed at the end of this block, before the save
                    // begins, so the save meets finished changes and not an open transaction.
                    auto other = TestInstallation::get().connect();
                    editor.another(*other, failure == Failure::DeletedByAnother);
                } else {
                    sabotage = editor.sabotage(*this, failure);
                }
                // Taken again because a conflict has already changed the stored rows by now. The
                // failed save is measured against this state; with a trigger or a typed duplicate
                // it should equal the first snapshot.
                const QStringList atFailure = contents(editor.tables);
                QString message;
                // The failure leaves the click as a DataError, and its message doubles as the sign
                // that one was thrown. An exception of another type is not caught here and fails
                // the test.
                try {
                    window->cmdAceptarClick();
                } catch (const data::DataError& error) {
                    message = error.message();
                }
                flush();
                ASSERT_FALSE(message.isEmpty()) << "the save must fail";
                if (failure == Failure::ChangedByAnother) {
                    EXPECT_EQ(message, "El registro fue modificado por otro usuario");
                } else if (failure == Failure::DeletedByAnother) {
                    EXPECT_EQ(message, "El registro fue eliminado por otro usuario");
                }
                ASSERT_TRUE(window) << "the form stays open";
                EXPECT_EQ(contents(editor.tables), atFailure) << "nothing written";
                // Fetched after the failed save, since some editors own their dataset and it can
                // be reached only through the open window. It must still be in edit mode with the
                // typed values, or the user would have lost the work.
                data::Dataset& header = editor.header(*this);
                EXPECT_TRUE(header.isEditing());
                for (auto it = editor.typed.begin(); it != editor.typed.end(); ++it) {
                    if (failure == Failure::DuplicateKey && it.key() == "IDN_CTC")
                        continue; // the code typed over the right one
                    EXPECT_EQ(header.value(it.key()).toString(), it.value().toString())
                        << it.key().toStdString();
                }

                // Both reactions start from the same failed save. Cancelling must close the form
                // and leave no trace in either book.
                if (then == Then::Cancel) {
                    window->cmdCancelarClick();
                    flush();
                    EXPECT_FALSE(window);
                    // As it was before the editor opened (or as the other program left it).
                    EXPECT_EQ(contents(editor.tables), conflict ? atFailure : before);
                    continue;
                }
                // Removes the cause: the trigger is dropped, or, where there was none, the right
                // account code replaces the duplicate. Nothing else is typed again, so what gets
                // saved is what the form kept.
                if (sabotage)
                    sabotage->lift();
                else
                    header.setValue("IDN_CTC", editor.typed.value("IDN_CTC"));
                // The answer is scripted here and not before the first click, because a save that
                // failed must not ask about printing.
                if (QString(editor.name).startsWith("entrada"))
                    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
                // Outside any try block, so a second failure ends the test with the error.
                window->cmdAceptarClick();
                flush();
                dialogs.verify();
                EXPECT_FALSE(window) << "saved and closed";
                editor.saved(*this);
                EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0") +
                              count("SELECT COUNT(*) FROM MSJ_DTA WHERE COD_MSJ < 0"),
                          0)
                    << "no working set left";
            }
        }
    }
}

} // namespace

namespace {

// A deadlock with another program's save, struck late in the save: the save
// runs again by itself, the user sees only the saved document, written once,
// with its change flag set.
TEST_F(FailedSaveTest, ADeadlockRunsTheSaveAgainAndItWritesOnce) {
    const QString own = TestInstallation::get().mainDatabase();
    const QString twin = TestInstallation::get().mirrorDatabase();
    // Each case names its editor, the one write where the deadlock strikes, and what must be
    // stored afterwards.
    struct Case {
        const char* name;
        std::function<EditWindow*(FailedSaveTest&)> open;
        // Where the deadlock strikes: database, table, event, condition on NEW.
        QString database;
        const char* table;
        const char* event;
        const char* when;
        const char* flag; // the change flag the save sets
        std::function<void(FailedSaveTest&)> saved;
    };
    auto newEntry = [](FailedSaveTest& f) -> EditWindow* {
        (*f.a)->Diario1Click();
        auto* editor = f.newest<TfrmMan_DRO2>();
        data::Dataset& dro = *f.a->data->DAT_DRO;
        dro.setValue("FCH_DRO", QDate(2024, 3, 5));
        dro.setValue("REF_DRO", "NUEVA");
        dro.setValue("DTA_DRO", "Retiro");
        f.addLine(*editor, 1101, "75", false);
        f.addLine(*editor, 1102, "75", true);
        return editor;
    };
    // Builds the check for an entry with the given number of lines. The number is captured by
    // value because the returned function outlives this call.
    auto savedEntry = [](int lines) {
        return [lines](FailedSaveTest&) {
            const int id = count("SELECT ID_DRO FROM DAT_DRO");
            EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
            // This count takes all stored lines and the next one those of the entry. Equal numbers
            // show that the run undone by the deadlock left no lines behind under another key.
            EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO > 0"), lines);
            EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {id}), lines);
            const int twinId = count("SELECT IDC_DOC FROM DAT_DRO");
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DRO"))), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DRO_CTA"))),
                      lines);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?")
                                .arg(mirror("DRO_CTA")),
                            {twinId}),
                      lines);
        };
    };
    // The cases strike in different places: in the mirror's lines, in the main book as the lines
    // get their stored key, in the copy of a single row, and in the second of two tables.
    const Case cases[] = {
        {"entrada nueva", newEntry, twin, "DRO_CTA", "INSERT", "TRUE", "DRO_CTA", savedEntry(2)},
        {"entrada editada",
         [](FailedSaveTest& f) -> EditWindow* {
             f.storedEntry();
             (*f.a)->Diario2Click();
             f.newest<TfrmMan_DRO>()->cmdEditarClick();
             auto* editor = f.newest<TfrmMan_DRO2>();
             f.a->data->DAT_DRO->setValue("DTA_DRO", "Deposito corregido");
             f.addLine(*editor, 1102, "25", false);
             f.addLine(*editor, 1101, "25", true);
             return editor;
         },
         own, "DRO_CTA", "UPDATE", "NEW.COD_DRO > 0", "DAT_DRO", savedEntry(4)},
        {"cuenta nueva",
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->CatalogodeCuentas1Click();
             auto* list = f.newest<TfrmMan_CTC>();
             list->cmdAgregarClick();
             auto* editor = f.newest<TfrmMan_CTC2>();
             data::Dataset& ctc = list->dataset();
             ctc.setValue("TIP_CTC", 2);
             ctc.setValue("IDN_CTC", 1103);
             ctc.setValue("NOM_CTC", "Caja Chica");
             for (QChar c : QStringLiteral("1101"))
                 editor->txtBusCuentaSpKeyPress(0, QString(c));
             return editor;
         },
         twin, "DAT_CTC", "INSERT", "TRUE", "DAT_CTC",
         [](FailedSaveTest&) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CTC WHERE IDN_CTC = 1103"), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDN_CTC = 1103")
                                 .arg(mirror("DAT_CTC"))),
                       1);
         }},
        {"parametros",
         [](FailedSaveTest& f) -> EditWindow* {
             (*f.a)->Parametros1Click();
             f.a->data->DAT_PMT->setValue("IMP_PMT", 16);
             f.a->data->DAT_PMT2->setValue("CPP1_CTC", f.cash);
             return f.newest<TfrmMan_PMT>();
         },
         own, "DAT_PMT2", "UPDATE", "TRUE", "DAT_PMT",
         [](FailedSaveTest& f) {
             EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_PMT"), 1);
             EXPECT_EQ(count("SELECT IMP_PMT FROM DAT_PMT"), 16);
             EXPECT_EQ(count("SELECT CPP1_CTC FROM DAT_PMT2"), f.cash);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp(); // a new program: a session whose deadlock is still to come
        // SetUp emptied this table. The row has to exist before the save so that the flag set in
        // it can be read back at the end.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        QPointer<EditWindow> window = c.open(*this);
        ASSERT_TRUE(window);
        // Set up after the editor is open. The case that edits an entry first stores one through
        // the same program, and that save would otherwise use up the single deadlock of the
        // session.
        auto deadlock = Sabotage::deadlockOnce(c.database, c.table, c.event, c.when);
        if (QString(c.name).startsWith("entrada"))
            dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
        // The counter keeps running across cases, so the value before the save is kept and the
        // difference is checked.
        const quint64 retries = data::Transaction::retryCount();
        try {
            window->cmdAceptarClick();
        } catch (const data::DataError& e) {
            ADD_FAILURE() << "the user saw: " << e.message().toStdString();
        }
        flush();
        dialogs.verify();
        // The difference must be exactly 1. A 0 would mean that the trigger was not hit and the
        // case proved nothing, a 2 that the save ran more often than one deadlock explains.
        EXPECT_EQ(data::Transaction::retryCount() - retries, 1u) << "the deadlock struck once";
        EXPECT_FALSE(window) << "saved and closed";
        c.saved(*this);
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM DAT_SMOD").arg(c.flag)), 1)
            << "the change flag";
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0)
            << "no working set left";
    }
}

// Two programs edit the same journal entry: the first save wins, the second is
// refused with the other user's work intact and its own still in the form.
TEST_F(FailedSaveTest, TwoProgramsEditingOneEntry) {
    const int id = storedEntry();
    auto second = std::make_unique<AccountingProgram>(StartAccounting());
    second->login("ADMIN", TestInstallation::AdminPassword);

    // Opens the entry in the given program and returns its editor. The list is first placed on the
    // right id, so both programs are sure to edit the same row.
    auto openOn = [&](AccountingProgram& p) {
        p->Diario2Click();
        auto* list = p->mdiArea()->findChildren<TfrmMan_DRO*>().back();
        EXPECT_TRUE(list->dataset().locate("ID_DRO", id));
        list->cmdEditarClick();
        return p->mdiArea()->findChildren<TfrmMan_DRO2*>().back();
    };
    // Both editors are opened before either saves, so the second one holds the entry as it was
    // before the first save.
    TfrmMan_DRO2* first = openOn(*a);
    TfrmMan_DRO2* other = openOn(*second);
    a->data->DAT_DRO->setValue("DTA_DRO", "Primero");
    second->data->DAT_DRO->setValue("DTA_DRO", "Segundo");
    // The second program adds lines to its copy: the stored lines must not follow.
    addLine(*other, 1102, "5", false, second.get());
    addLine(*other, 1101, "5", true, second.get());

    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
    first->cmdAceptarClick();
    flush();
    dialogs.verify();
    // The state after the first save is the reference for the rest of the test: neither the
    // refused save nor the cancel may move it.
    const QStringList saved = contents({"DAT_DRO", "DRO_CTA"});

    try {
        other->cmdAceptarClick();
        ADD_FAILURE() << "the second save must be refused";
    } catch (const data::DataError& e) {
        EXPECT_TRUE(e.isConflict());
        EXPECT_EQ(e.message(), "El registro fue modificado por otro usuario");
    }
    flush();
    EXPECT_EQ(contents({"DAT_DRO", "DRO_CTA"}), saved) << "the first save stands";
    EXPECT_EQ(db().scalar("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {id}).toString(),
              "Primero");
    EXPECT_EQ(second->data->DAT_DRO->value("DTA_DRO").toString(), "Segundo");
    // The four lines are the two of the stored entry, copied to the working set on opening, and
    // the two added above, all under the second editor's temporary key. They show that the refusal
    // took nothing from the form.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {other->temporaryKey()}), 4)
        << "the second program's lines are still being edited";
    other->cmdCancelarClick();
    flush();
    EXPECT_EQ(contents({"DAT_DRO", "DRO_CTA"}), saved);
    // TearDown closes only the windows of the fixture's own program, so those of the second one
    // are closed and flushed here, before it is destroyed at the end of the test.
    for (QMdiSubWindow* w : (*second)->mdiArea()->subWindowList())
        w->close();
    flush();
}

// A save or delete that met a deadlock at any of its statements and ran again
// leaves both books exactly as one clean run does.
TEST_F(FailedSaveTest, AJournalEntryRetriedAfterADeadlockWritesWhatOneRunWrites) {
    // Filled in by the step that prepares a case and used by the step that saves or deletes. The
    // functions capture them by reference, so each run works with the window opened last, not with
    // one of a program already gone.
    TfrmMan_DRO2* editor = nullptr;
    TfrmMan_DRO* list = nullptr;
    auto reset = [&] {
        TearDown();
        SetUp();
    };
    // A function and not a stored reference, because every reset destroys the program along with
    // its connection; the current one has to be asked for each time.
    auto connection = [&]() -> data::Connection& { return (*a)->connection(); };
    // The question about printing is scripted once per save, so a save that runs again inside must
    // still ask the user just once.
    auto save = [&] {
        dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
        editor->cmdAceptarClick();
        flush();
        dialogs.verify();
    };
    auto openStored = [&] {
        storedEntry();
        (*a)->Diario2Click();
        list = newest<TfrmMan_DRO>();
        // Places the list on its last row, here the one entry stored a line earlier, so that the
        // edit or delete that follows acts on it.
        list->dataset().last();
    };
    // Each case gives a name, the reset, the preparation, the step to be struck by deadlocks and
    // the connection it runs on. Preparation is kept apart from the step so that opening and
    // typing are not part of what is measured.
    const std::vector<DeadlockSweepCase> cases{
        {"entrada nueva", reset,
         [&] {
             (*a)->Diario1Click();
             editor = newest<TfrmMan_DRO2>();
             data::Dataset& dro = *a->data->DAT_DRO;
             dro.setValue("FCH_DRO", QDate(2024, 3, 4));
             dro.setValue("REF_DRO", "NUEVA");
             dro.setValue("DTA_DRO", "Deposito");
             addLine(*editor, 1102, "75", false);
             addLine(*editor, 1101, "75", true);
         },
         save, connection},
        {"entrada editada", reset,
         [&] {
             openStored();
             list->cmdEditarClick();
             editor = newest<TfrmMan_DRO2>();
             a->data->DAT_DRO->setValue("DTA_DRO", "Deposito corregido");
             addLine(*editor, 1102, "25", false);
             addLine(*editor, 1101, "25", true);
         },
         save, connection},
        {"entrada eliminada", reset, openStored,
         [&] {
             // Answered with yes, as the deletion goes ahead only then. The reference in the text
             // is the one storedEntry typed, which shows that the right entry is about to go.
             dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada de "
                                   "Diario?\r\nCod. de Ref.: GUARDADA",
                                   true);
             list->cmdEliminarClick();
             dialogs.verify();
         },
         connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
}

} // namespace

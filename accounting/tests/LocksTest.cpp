// Transaction locks: the list, the form and the search, the locks' twins, and
// what a lock does to the manual journal.

#include "accounting/CON_BBDT.h"
#include "accounting/CON_MBDT.h"
#include "accounting/CON_MBDT2.h"
#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using data::Money;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The mirror is a second database reached over the same connection. The qualified name goes into
// the SQL text through arg(), because a table name cannot be bound to a "?" placeholder.
QString mirror(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// Also used for single ids and flags, such as MAX(ID_BDT) or HAB_BDT, and not just for COUNT(*).
int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// Qt deletes an object passed to deleteLater() when an event loop handles its DeferredDelete
// event. The tests call the click handlers directly and run no loop of their own, so those events
// are delivered here by hand, for all objects.
void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets a fresh fixture with its own running program, logged in over freshly prepared
// tables. Windows are driven by calling their click handlers, and any dialog they raise must have
// been scripted in `dialogs` beforehand.
class LocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests count and compare whole tables, so a row left by an earlier test would change
        // their results.
        TestInstallation::get().clearTables(
            {"DAT_DRO", "DRO_CTA", "DAT_BDT", "DAT_CRE", "USR_BTR", "DAT_SMOD"});
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        // Only the id is given. The first test later expects one row whose DAT_DRO and DRO_CTA
        // flags are 1 once a lock has been saved.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        ClearAccounts();
        AddSmallChart();
        SetEndProgramHandler([] {});
        // The program is built last, when tables, chart and handler are ready, so that it starts
        // and logs in on the prepared data.
        a = std::make_unique<AccountingProgram>(StartAccounting());
        a->login("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        // Checked while the program is still alive. The program then goes before its handler is
        // taken out, and the last flush() delivers the deletions its shutdown may have posted.
        dialogs.verify();
        a.reset();
        SetEndProgramHandler({});
        flush();
    }

    // Takes the last match among the MDI area's children, or null if there is none. A closed
    // window waiting for its deferred deletion is still a child and could be returned here, so
    // callers run flush() after closing one.
    template <class W> W* newest() const {
        const auto windows = (*a)->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    TfrmMan_BDT* openList() {
        (*a)->BloqueosdeTransacciones1Click();
        return newest<TfrmMan_BDT>();
    }

    // The list, the form and the search work on this one dataset, so its current row and edit
    // state are shared. Tests position it with locate() before clicking edit or delete, and can
    // set a field here instead of typing into a box.
    data::Dataset& locks() const { return *a->data->DAT_BDT; }

    // A lock through the list's "&Agregar" and the form.
    int addLock(TfrmMan_BDT& list, const QDate& first, const QDate& last, bool enabled,
                const QString& notes = {}) {
        TfrmMan_BDT2* form = list.cmdAgregarClick();
        // ASSERT_NE cannot be used in a function that returns a value, hence the non-fatal check
        // followed by an explicit return of 0.
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        // The dates go straight into the dataset and bypass the masked boxes, which the first test
        // covers by typing. The check box and the notes are set through their widgets.
        locks().setValue("FINI_BDT", first);
        locks().setValue("FFIN_BDT", last);
        form->chkBloquearCierre->setChecked(enabled);
        form->memNotas->setPlainText(notes);
        form->cmdAceptarClick();
        flush();
        // The highest id is taken to be the lock just saved. Had the save failed, this would be
        // the id of an older lock.
        return count("SELECT MAX(ID_BDT) FROM DAT_BDT");
    }

    // A balanced manual entry through the journal editor, saved or refused
    // with `error`; true when it was saved.
    bool saveEntry(const QDate& date, const QString& error = {}) {
        (*a)->Diario1Click();
        auto* editor = newest<TfrmMan_DRO2>();
        data::Dataset& dro = *a->data->DAT_DRO;
        dro.setValue("FCH_DRO", date);
        dro.setValue("REF_DRO", "AJUSTE");
        dro.setValue("DTA_DRO", "Ajuste de caja");
        // Account 1102 is debited 40 and account 1101 credited 40, so the entry balances and a
        // refusal can only be put down to its date.
        for (auto [code, credit] : {std::pair{1102, false}, std::pair{1101, true}}) {
            editor->cmdAnadirClick();
            auto* line = newest<TfrmMan_DCTC>();
            line->speCodigo->setValue(code);
            line->cmdBuscarClick();
            line->dataset().setValue(credit ? "CR_CTA" : "DR_CTA", Money::fromInteger(40));
            line->cmdAceptarClick();
            // The accepted line window must be gone before the next round, or newest() could hand
            // back the old one.
            flush();
        }
        // Taken just before the save, so the result depends on this entry alone: with 2 entries
        // stored, a save must give 3 and a refusal must leave 2.
        const int before = count("SELECT COUNT(*) FROM DAT_DRO");
        // The reply has to be scripted before the click. A saved entry asks whether to print and
        // gets a No; a refused one shows the error instead.
        if (error.isEmpty())
            dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
        else
            dialogs.expectError(error);
        editor->cmdAceptarClick();
        flush();
        // Verified on each call, so that a missing dialog is reported for this date and not at the
        // end of the test.
        dialogs.verify();
        // An editor still open after the click, as may happen after a refusal, is closed so that
        // the next entry starts in a new one.
        if (QPointer<TfrmMan_DRO2> open = newest<TfrmMan_DRO2>()) {
            open->close();
            flush();
        }
        return count("SELECT COUNT(*) FROM DAT_DRO") == before + 1;
    }

    // Members are destroyed in reverse order, so `dialogs` would go before the program. TearDown
    // resets this pointer explicitly to keep the scripted dialogs in place while the program shuts
    // down.
    std::unique_ptr<AccountingProgram> a;
    ui::ScriptedDialogs dialogs;
};

// One lock goes through its whole life here: created for May 2013, cleared, then put in force
// again. Each stage relies on the journal entries and the lock left by the one before, so the
// steps cannot be reordered.
TEST_F(LocksTest, AMonthLockRefusesTheManualJournalInThatMonthOnlyUntilItIsCleared) {
    TfrmMan_BDT* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Cierre Contable");
    EXPECT_FALSE((*a)->BloqueosdeTransacciones1->isEnabled());

    // A new lock starts today to today, in force.
    TfrmMan_BDT2* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Cierre Contable - Generacion");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(form->chkBloquearCierre->isChecked());
    EXPECT_EQ(locks().field("FINI_BDT").asDate(), QDate::currentDate());
    EXPECT_EQ(locks().field("FFIN_BDT").asDate(), QDate::currentDate());
    form->cmdCancelarClick();
    flush();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_BDT"), 0) << "cancelled: nothing written";

    // Typed through the masks, as the user does.
    form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    // Only the digits are typed, day first: "01052013" is stored as 2013-05-01. selectAll() makes
    // the typing replace today's date, and clearFocus() leaves the box as a user moving on would.
    for (auto [box, text] : {std::pair{form->txtFechaInicio, "01052013"},
                             std::pair{form->txtFechaFinal, "31052013"}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        box->clearFocus();
    }
    form->memNotas->setPlainText("Mayo cerrado");
    form->cmdAceptarClick();
    flush();
    EXPECT_TRUE(list->isEnabled());
    const int lock = count("SELECT MAX(ID_BDT) FROM DAT_BDT");
    // The lock's id, its twin's id and COD_EDM are read back from the row because they are not
    // known beforehand; the other columns are fixed. COD_CRE=0 is what a lock made by hand
    // carries.
    EXPECT_EQ(WholeRows("DAT_BDT", "ID_BDT"),
              QStringLiteral("ID_BDT=%1 IDC_DOC=%2 COD_CRE=0 FINI_BDT=2013-05-01 "
                             "FFIN_BDT=2013-05-31 HAB_BDT=1 NTS_BDT=Mayo cerrado COD_EDM=%3")
                  .arg(lock)
                  .arg(count("SELECT IDC_DOC FROM DAT_BDT"))
                  .arg(count("SELECT COD_EDM FROM DAT_BDT")));
    // Its twin, linked both ways.
    const int twin = count("SELECT IDC_DOC FROM DAT_BDT");
    EXPECT_GT(twin, 0);
    // The ids are crossed: the twin's own ID_BDT is the value in the main row's IDC_DOC, and the
    // twin's IDC_DOC is the main row's ID_BDT.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_BDT = ? AND IDC_DOC = ? AND "
                                   "HAB_BDT = 1 AND FINI_BDT = '2013-05-01'")
                        .arg(mirror("DAT_BDT")),
                    {twin, lock}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_SMOD WHERE DAT_DRO = 1 AND DRO_CTA = 1"), 1)
        << "a lock flags the journal";

    const char* refused = "No puede Guardar esta Entrada de Diario en un Periodo Bloqueado";
    // Both end days belong to the lock: 1 and 31 May are refused, while 30 April and 1 June, the
    // days next to them, are saved. An empty text stands for "saved", which leaves 2 entries after
    // the loop.
    const std::pair<QDate, const char*> inForce[] = {
        {QDate(2013, 5, 1), refused}, {QDate(2013, 5, 15), refused}, {QDate(2013, 5, 31), refused},
        {QDate(2013, 6, 1), ""},      {QDate(2013, 4, 30), ""},
    };
    for (const auto& [date, error] : inForce) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(saveEntry(date, error), QString(error).isEmpty());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 2);

    // Cleared and saved, the lock stays but locks nothing.
    ASSERT_TRUE(locks().locate("ID_BDT", lock));
    // The form edits the dataset's current row, which the locate() above has just set.
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Cierre Contable - Edicion");
    EXPECT_TRUE(form->chkBloquearCierre->isChecked());
    form->chkBloquearCierre->setChecked(false);
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("SELECT HAB_BDT FROM DAT_BDT WHERE ID_BDT = ?", {lock}), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE HAB_BDT = 0").arg(mirror("DAT_BDT"))),
        1)
        << "the same twin, updated";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_BDT"))), 1);
    EXPECT_TRUE(saveEntry(QDate(2013, 5, 15)));
    // An entry saved in May can now be edited from the list.
    (*a)->Diario2Click();
    auto* journal = newest<TfrmMan_DRO>();
    ASSERT_TRUE(a->data->DAT_DRO->locate("FCH_DRO", QDate(2013, 5, 15)));
    journal->cmdEditarClick();
    EXPECT_NE(newest<TfrmMan_DRO2>(), nullptr);
    newest<TfrmMan_DRO2>()->close();
    flush();

    // In force again: the list refuses to edit or delete it.
    ASSERT_TRUE(locks().locate("ID_BDT", lock));
    list->cmdEditarClick()->chkBloquearCierre->setChecked(true);
    newest<TfrmMan_BDT2>()->cmdAceptarClick();
    flush();
    // Both clicks act on the current entry. It must be the one of 15 May, as those of 30 April and
    // 1 June lie outside the lock.
    ASSERT_TRUE(a->data->DAT_DRO->locate("FCH_DRO", QDate(2013, 5, 15)));
    dialogs.expectError("Esta Entrada de Diario esta Bloqueada para EDITAR")
        .expectError("Esta Entrada de Diario esta Bloqueada para ELIMINAR");
    journal->cmdEditarClick();
    journal->cmdEliminarClick();
    dialogs.verify();
}

// Deletion is tried against an empty list, a close's lock, a No, a database failure and finally a
// Yes. Just the last may remove anything, and it must take one lock and its twin while leaving the
// other pair.
TEST_F(LocksTest, OnlyLocksMadeHereAreDeletedWithTheirTwins) {
    TfrmMan_BDT* list = openList();
    ASSERT_NE(list, nullptr);
    // An empty list: the close's words, kept as the program always said them.
    dialogs.expectError("Cierres Contables para EDITAR")
        .expectError("Cierres Contables para ELIMINAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();

    const int mine = addLock(*list, QDate(2013, 1, 1), QDate(2013, 1, 31), true, "Enero");
    const int ofClose = addLock(*list, QDate(2013, 2, 1), QDate(2013, 2, 28), true, "Febrero");
    // A close's lock, as the close writes it.
    db().exec("UPDATE DAT_BDT SET COD_CRE = 9 WHERE ID_BDT = ?", {ofClose});
    // The UPDATE went past the dataset, so it is read again to bring in COD_CRE = 9.
    locks().requery();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_BDT"))), 2);

    ASSERT_TRUE(locks().locate("ID_BDT", ofClose));
    dialogs.expectError("No se Puede Elminar un Bloqueo de un Cierre");
    list->cmdEliminarClick();
    dialogs.verify();

    ASSERT_TRUE(locks().locate("ID_BDT", mine));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", false);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_BDT"), 2) << "No deletes nothing";

    // The lock cannot go (its twin went first): the twin stays too.
    const QString rows = WholeRows("DAT_BDT", "ID_BDT") + WholeRows(mirror("DAT_BDT"), "ID_BDT");
    {
        auto admin = TestInstallation::get().adminConnection();
        const QString trigger = data::Connection::qualified(TestInstallation::get().mainDatabase(),
                                                            QStringLiteral("prueba_falla"));
        // The trigger sits on the main table alone, where SIGNAL makes every row's DELETE fail.
        // The twin's own delete in the mirror is not stopped by it, so the twin survives only if
        // that delete is undone.
        admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW SIGNAL "
                                   "SQLSTATE '45000' SET MESSAGE_TEXT = 'Falla de prueba'")
                        .arg(trigger, data::Connection::qualified(
                                          TestInstallation::get().mainDatabase(), "DAT_BDT")));
        dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", true);
        EXPECT_THROW(list->cmdEliminarClick(), data::DataError);
        // EXPECT_THROW does not end the test when it fails, so this line is still reached. Were
        // the trigger to stay, the real deletion below would fail as well.
        admin->exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    }
    dialogs.verify();
    EXPECT_EQ(WholeRows("DAT_BDT", "ID_BDT") + WholeRows(mirror("DAT_BDT"), "ID_BDT"), rows);
    // The failed delete must leave the same lock current; the next click relies on it and does not
    // locate the row again.
    EXPECT_EQ(locks().field("ID_BDT").asInt(), mine);

    dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_BDT WHERE ID_BDT = ?", {mine}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_BDT WHERE ID_BDT = ?", {ofClose}), 1);
    // Twins are looked up by IDC_DOC, which holds the main lock's id, so this works even though
    // the main row is already gone.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?").arg(mirror("DAT_BDT")),
              {mine}),
        0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?").arg(mirror("DAT_BDT")),
              {ofClose}),
        1);
}

TEST_F(LocksTest, ACancelledEditAndTheSearchLeaveTheLockAsItWas) {
    TfrmMan_BDT* list = openList();
    ASSERT_NE(list, nullptr);
    const int first = addLock(*list, QDate(2013, 1, 1), QDate(2013, 1, 31), true, "Enero");
    const int second = addLock(*list, QDate(2013, 2, 1), QDate(2013, 2, 28), false, "Febrero");
    EXPECT_EQ(count("SELECT HAB_BDT FROM DAT_BDT WHERE ID_BDT = ?", {second}), 0);
    // Full rows are kept, so that a change to any column of either lock would show in the
    // comparison after the cancel.
    const QString stored = WholeRows("DAT_BDT", "ID_BDT");

    // The search finds a lock by its key, but not while one is being edited.
    TfrmBus_BDT* search = list->BuscarClick();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Cierre Contable");
    EXPECT_EQ(search->lblBuscar->text(), "ID. Cierre Contable:");
    search->txtValor->setText(QString::number(first));
    search->cmdBuscarClick();
    EXPECT_EQ(locks().field("ID_BDT").asInt(), first);

    TfrmMan_BDT2* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // The edit touches the check box, a dataset field and the notes, since cancelling has to drop
    // changes made by each of these ways.
    form->chkBloquearCierre->setChecked(false);
    locks().setValue("FFIN_BDT", QDate(2013, 12, 31));
    form->memNotas->setPlainText("Todo el ano");
    search->txtValor->setText(QString::number(second));
    search->cmdBuscarClick();
    EXPECT_EQ(locks().field("ID_BDT").asInt(), first) << "the lock being edited stays current";
    form->cmdCancelarClick();
    flush();
    EXPECT_FALSE(locks().isEditing());
    EXPECT_EQ(WholeRows("DAT_BDT", "ID_BDT"), stored);
    // The same search, with its text unchanged, now moves to the second lock, which shows that the
    // open edit was what held it back.
    search->cmdBuscarClick();
    EXPECT_EQ(locks().field("ID_BDT").asInt(), second);
}

} // namespace

// The journal: manual entries with their lines and twins, period locks, the
// list's refusals, the journal-entry view and printing an entry on request.
// The reports' layouts are checked in ReportsTest.

#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/ValidGen.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/JournalTags.h"
#include "posting/Posting.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using data::Money;
using namespace tallora::testing;

namespace {

using Accounting = AccountingProgram;

// A line as stored: account, debit, credit (in ten-thousandths), change stamp.
using StoredLine = std::tuple<int, qint64, qint64, int>;

// The tests drive the windows through their click handlers and read the outcome back with SQL. A
// message or question has to be announced to the scripted dialogs before the call that raises it,
// and verify() then confirms that the announced ones came.
class JournalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallReports({"rptDRO"}); }

    void SetUp() override {
        // Besides entries and lines this clears the period locks in DAT_BDT, since a lock left by
        // another test would make saves here fail.
        TestInstallation::get().clearTables(
            {"DAT_DRO", "DRO_CTA", "DAT_BDT", "DAT_CRE", "USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        // With both settings at 1 a save also writes a twin entry to the mirror database.
        // EditWithTheMirrorOffKeepsTheTwinLink sets them to 0 to turn that off.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        // The change flags are columns of this row. It must exist beforehand for a save to have
        // something to mark, and the first save test reads the flags back from it.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        const SmallChart chart = AddSmallChart();
        cash = chart.cash;          // 1101 Caja General
        bank = chart.bank;          // 1102 Banco Popular
        sales = chart.sales;        // 4101 Ventas
        closed = chart.formerSales; // 4102 Ventas Anteriores, inactive
        SetEndProgramHandler([] {});
    }
    void TearDown() override { SetEndProgramHandler({}); }

    static data::Connection& db() { return TestInstallation::get().connection(); }
    // Both databases are reached over one connection, so a mirror table needs nothing more than
    // its qualified name in the SQL.
    static QString mirror(const QString& table) {
        return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
    }

    // The caller holds the program in a local variable, so it ends with the test body, before
    // TearDown takes the handler away.
    static Accounting start() {
        Accounting a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }

    // Windows closed in a test are deleted now, as the event loop would.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A closed window stays among the children until its deferred delete is delivered. Call
    // flush() after closing one, or this may still return the old window.
    template <class W> static W* newest(Accounting& a) {
        const auto windows = a->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // A line added through the line dialog: the account found by its code,
    // the amount typed on the side chosen.
    static void addLine(Accounting& a, TfrmMan_DRO2& editor, qint64 code, const QString& amount,
                        bool credit = false) {
        // The order matters: the account first, then the side, then the amount, because the amount
        // typed goes to the side chosen at that moment. The function returns void so that
        // ASSERT_NE can leave it early.
        editor.cmdAnadirClick();
        TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(editor.isEnabled()) << "the editor waits for its line";
        line->speCodigo->setValue(int(code));
        line->cmdBuscarClick();
        if (credit) {
            // Index 1 is the credit side. The handler is called explicitly after the index is set,
            // as a click on the group would do.
            line->rgpAccion->setItemIndex(1);
            line->rgpAccionClick();
        }
        // Selecting the text first makes the typed amount replace what the box already shows
        // instead of being added to it.
        line->txtMonto->selectAll();
        QTest::keyClicks(line->txtMonto, amount);
        line->cmdAceptarClick();
        // The editor is expected to be enabled again once the line dialog has been deleted, so the
        // flush has to come before the check.
        flush();
        EXPECT_TRUE(editor.isEnabled());
    }

    // A new entry from "&Diario" under "&Entradas".
    static TfrmMan_DRO2* newEntry(Accounting& a, const QDate& date, const QString& ref,
                                  const QString& detail) {
        a->Diario1Click();
        TfrmMan_DRO2* editor = newest<TfrmMan_DRO2>(a);
        // The fields are written to the shared dataset instead of being typed into the editor.
        // They land in the row that opening the editor has started, which is not stored until the
        // editor accepts it.
        data::Dataset& dro = *a.data->DAT_DRO;
        dro.setValue("FCH_DRO", date);
        dro.setValue("REF_DRO", ref);
        dro.setValue("DTA_DRO", detail);
        return editor;
    }

    // Saves a balanced two-line entry through the editor; returns its key.
    int saveEntry(Accounting& a, const QDate& date, const QString& amount,
                  const QString& ref = "MANUAL-1") {
        // The amount is debited to 1102 and credited to 1101, so the entry balances for whatever
        // amount is given and passes the editor's checks, provided its date is not locked.
        TfrmMan_DRO2* editor = newEntry(a, date, ref, "Deposito de caja");
        addLine(a, *editor, 1102, amount);
        addLine(a, *editor, 1101, amount, true);
        // The question about printing comes with each accepted save, so it has to be announced
        // here; answering No keeps a report preview out of the tests that just need an entry.
        dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
        editor->cmdAceptarClick();
        flush();
        dialogs.verify();
        // The highest key is the entry just saved, as long as new entries get rising keys.
        return db().scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt();
    }

    static QList<StoredLine> linesOf(const QString& table, int key) {
        // The table name is put into the text because SQL cannot bind an identifier as a
        // parameter; the key is bound. Sorting by account and amounts makes two results comparable
        // whatever order the rows were inserted in.
        data::Command q(
            db(),
            QStringLiteral("SELECT COD_CTC, DR_CTA, CR_CTA, COD_EDM FROM %1 WHERE COD_DRO = ? "
                           "ORDER BY COD_CTC, DR_CTA, CR_CTA")
                .arg(table));
        // Amounts are compared as whole ten-thousandths, so 1500.50 becomes 15005000 and no
        // rounding comes into it. The change stamp is read too, which lets a comparison notice a
        // line that was rewritten with the same amounts.
        q.bind(key).exec();
        QList<StoredLine> lines;
        while (q.next())
            lines << StoredLine{q.value(0).toInt(), Money::parse(q.value(1).toString()).units(),
                                Money::parse(q.value(2).toString()).units(), q.value(3).toInt()};
        return lines;
    }

    static int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }

    // A lock is a pair of dates plus a switch. Equal dates have a meaning of their own: they lock
    // every day up to that date, not just the day itself.
    void lock(const QDate& first, const QDate& last, int enabled = 1) {
        db().exec("INSERT INTO DAT_BDT (FINI_BDT, FFIN_BDT, HAB_BDT) VALUES (?, ?, ?)",
                  {first, last, enabled});
    }

    int cash = 0, bank = 0, sales = 0, closed = 0;
    ui::ScriptedDialogs dialogs;
};

TEST_F(JournalTest, LockRuleOfPeriodsAndOneDayLocks) {
    lock(QDate(2013, 3, 31), QDate(2013, 3, 31));   // one day: every date up to it
    lock(QDate(2013, 6, 1), QDate(2013, 6, 10));    // a period
    lock(QDate(2013, 9, 1), QDate(2013, 9, 30), 0); // not enabled
    lock(QDate(2013, 12, 20), QDate(2013, 12, 10)); // first after last: locks nothing
    // February 15 and the year 2010 are locked by the one-day lock, which has no lower limit. June
    // 1 and June 10 show that both ends of a period count, and June 11 is free again. September 15
    // lies in a disabled lock and December 15 between reversed dates, so both are free, as is a
    // null date.
    const std::pair<QDate, int> cases[] = {
        {QDate(2013, 2, 15), 1},  {QDate(2013, 3, 31), 1},
        {QDate(2013, 4, 1), 0},   {QDate(2010, 1, 1), 1},
        {QDate(2013, 6, 1), 1},   {QDate(2013, 6, 10), 1},
        {QDate(2013, 6, 11), 0},  {QDate(2013, 9, 15), 0},
        {QDate(2013, 12, 15), 0}, {QDate(), 0},
    };
    for (const auto& [date, locked] : cases)
        EXPECT_EQ(IsDateLocked(db(), date), locked) << date.toString(Qt::ISODate).toStdString();
}

TEST_F(JournalTest, NewEntryIsSavedRekeyedAndMirrored) {
    auto a = start();
    TfrmMan_DRO2* editor = newEntry(a, QDate(2013, 5, 2), "DEP-77", "Deposito de caja");
    EXPECT_EQ(editor->windowTitle(), "Entrada - Diario");
    EXPECT_FALSE(a->Diario1->isEnabled()) << "one new entry at a time";
    // A working set is kept under a negative key, which cannot meet the positive key of a stored
    // entry.
    const int temporary = editor->temporaryKey();
    EXPECT_LT(temporary, 0);
    EXPECT_EQ(editor->txtBalance->text(), "0.00");

    addLine(a, *editor, 1102, "1500.5");
    // The second account picked by name in the combo.
    editor->cmdAnadirClick();
    TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
    const int byName = line->cbxCuenta->findText("Caja General");
    ASSERT_GE(byName, 0);
    line->cbxCuenta->setCurrentIndex(byName);
    // Setting the index from code does not emit activated, which Qt reserves for a choice made by
    // the user, so the test emits it for the dialog to react.
    emit line->cbxCuenta->activated(byName);
    EXPECT_EQ(line->speCodigo->value(), 1101);
    line->rgpAccion->setItemIndex(1);
    line->rgpAccionClick();
    line->txtMonto->selectAll();
    QTest::keyClicks(line->txtMonto, "1500.50");
    line->cmdAceptarClick();
    flush();
    // The amounts were typed as "1500.5" and "1500.50"; both are the same value and show with two
    // decimals and a thousands separator.
    EXPECT_EQ(editor->txtTotDebito->text(), "1,500.50");
    EXPECT_EQ(editor->txtTotCredito->text(), "1,500.50");
    EXPECT_EQ(editor->txtBalance->text(), "0.00");
    // The lines are already in DRO_CTA before the entry is accepted. Saving moves them to the
    // entry's real key, which is why the count under the temporary key is 0 further down.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {temporary}), 2)
        << "lines under the temporary key";

    // Answering Yes is what opens the preview looked for below.
    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", true);
    editor->cmdAceptarClick();
    flush();
    dialogs.verify();
    EXPECT_TRUE(a->Diario1->isEnabled());
    EXPECT_FALSE(a.data->DAT_DRO->isEditing());
    ASSERT_NE(a->findChild<report::ReportPreview*>(), nullptr) << "printed on request";
    EXPECT_TRUE(
        report::renderText(a->findChild<report::ReportPreview*>()->document()).contains("DEP-77"));

    const int id = count("SELECT MAX(ID_DRO) FROM DAT_DRO");
    EXPECT_EQ(count("SELECT SIS_DRO FROM DAT_DRO WHERE ID_DRO = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {temporary}), 0);
    // The lines come sorted by account key: cash first with its amount on the credit side, then
    // the bank with the debit.
    const QList<StoredLine> stored = linesOf("DRO_CTA", id);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(std::get<0>(stored[0]), cash);
    EXPECT_EQ(std::get<2>(stored[0]), Money::parse("1500.50").units());
    EXPECT_EQ(std::get<1>(stored[1]), Money::parse("1500.50").units());

    // The twin links back; its lines hang from it, with the accounts' twins.
    const int twin = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {id});
    // The link runs both ways: IDC_DOC of the entry holds the key of its twin, and IDC_DOC of the
    // twin holds the key of the entry.
    ASSERT_GT(twin, 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE ID_DRO = ?").arg(mirror("DAT_DRO")),
              {twin}),
        id);
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?").arg(mirror("DAT_DRO")),
                {twin})
            .toString(),
        "DEP-77");
    const QList<StoredLine> twinLines = linesOf(mirror("DRO_CTA"), twin);
    ASSERT_EQ(twinLines.size(), 2);
    // The mirror has a chart of its own with its own keys. A twin line must carry the key of the
    // account's twin, not the key the main database uses.
    const int cashTwin = count("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {cash});
    EXPECT_EQ(std::get<0>(twinLines[0]), cashTwin);
    // One flag for the entry table and one for the line table, 1 + 1 = 2.
    EXPECT_EQ(count("SELECT DAT_DRO + DRO_CTA FROM DAT_SMOD"), 2) << "change flags";
}

TEST_F(JournalTest, CancelledNewEntryLeavesNothing) {
    auto a = start();
    const int before = count("SELECT COUNT(*) FROM DRO_CTA");
    a->Diario2Click();
    TfrmMan_DRO* list = newest<TfrmMan_DRO>(a);
    TfrmMan_DRO2* editor = newEntry(a, QDate(2013, 5, 2), "X", "Y");
    const int temporary = editor->temporaryKey();
    // Nobody moves off the new row (which would post it) while it is written.
    EXPECT_FALSE(list->isEnabled());
    // The list is closed and opened again in the middle of the entry, to check that waiting does
    // not depend on the list having been open when the entry was started.
    list->close();
    flush();
    a->Diario2Click();
    list = newest<TfrmMan_DRO>(a);
    EXPECT_FALSE(list->isEnabled()) << "a list opened meanwhile waits too";
    addLine(a, *editor, 1102, "10");
    // A line dialog cancelled: its line is not added.
    editor->cmdAnadirClick();
    newest<TfrmMan_DCTC>(a)->cmdCancelarClick();
    flush();
    // The line for 10 stays and the cancelled one is gone, so one line remains under the temporary
    // key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {temporary}), 1);
    // Cancelling has three things to undo: the working lines, the unsaved header row and the
    // waiting state of the menu and the list. The checks below take them in turn.
    editor->cmdCancelarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    EXPECT_FALSE(a.data->DAT_DRO->isEditing());
    EXPECT_TRUE(a->Diario1->isEnabled());
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(JournalTest, SaveChecksInTheirOrder) {
    auto a = start();
    lock(QDate(2013, 3, 31), QDate(2013, 3, 31));
    // The entry starts out failing every check: a locked date, no lines and an empty detail. Each
    // correction below lets the next message through, which shows the order: period, lines,
    // balance, detail.
    TfrmMan_DRO2* editor = newEntry(a, QDate(2013, 3, 31), "R", "");
    data::Dataset& dro = *a.data->DAT_DRO;
    dialogs.expectError("No puede Guardar esta Entrada de Diario en un Periodo Bloqueado")
        .expectError("No puede Guardar esta Entrada de Diario en un Periodo Bloqueado")
        .expectError("No se han seleccionado Cuentas para Registrar")
        .expectError("Las cuentas no estan balanceadas");
    editor->cmdAceptarClick();
    dro.setValue("FCH_DRO", QDate(2013, 2, 15)); // a one-day lock locks every date up to its day
    editor->cmdAceptarClick();
    dro.setValue("FCH_DRO", QDate(2013, 4, 1));
    editor->cmdAceptarClick();
    addLine(a, *editor, 1102, "100.00");
    addLine(a, *editor, 1101, "99.99", true);
    // The editor's balance is credits minus debits: 99.99 - 100.00 = -0.01. A single cent is
    // enough to refuse the entry.
    EXPECT_EQ(editor->txtBalance->text(), "-0.01");
    editor->cmdAceptarClick();
    // Amounts are kept in cents: 100.004 is refused as typed, 100.00 balances the entry.
    a.data->DRO_CTA->last();
    // The dialog opens on the current row of the line dataset, so the cursor was first moved to
    // the last line, the credit of 99.99.
    editor->cmdModificarClick();
    TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
    EXPECT_EQ(line->rgpAccion->itemIndex(), 1) << "a credit line opens on the credit side";
    line->txtMonto->selectAll();
    QTest::keyClicks(line->txtMonto, "100.004");
    dialogs.expectError("\"100.004\" no es una cantidad valida");
    line->cmdAceptar->click();
    // A refused amount stays in the box as typed, neither rounded to 100.00 nor cleared, so the
    // user can correct it.
    EXPECT_EQ(line->txtMonto->text(), "100.004");
    line->txtMonto->selectAll();
    QTest::keyClicks(line->txtMonto, "100.00");
    line->cmdAceptar->click();
    flush();
    EXPECT_EQ(editor->txtBalance->text(), "0.00");
    // A detail made of nothing but spaces counts as empty.
    dro.setValue("DTA_DRO", "   ");
    dialogs.expectError("No se ha detallado la operacion");
    editor->cmdAceptarClick();
    dialogs.verify();

    dro.setValue("DTA_DRO", "Ajuste");
    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
    editor->cmdAceptarClick();
    dialogs.verify();
    const int id = count("SELECT MAX(ID_DRO) FROM DAT_DRO");
    // Finding both lines at exactly 100 shows that the corrected credit was stored and that
    // nothing of 99.99 or 100.004 was left.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ? AND (DR_CTA = 100 OR CR_CTA = 100)",
              {id}),
        2);
    // The sum is compared as text with the four decimals the database returns, so even a
    // difference of one ten-thousandth would show.
    EXPECT_EQ(db().scalar("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {id})
                  .toString(),
              "0.0000");
}

TEST_F(JournalTest, LineDialogRefusals) {
    auto a = start();
    TfrmMan_DRO2* editor = newEntry(a, QDate(2013, 5, 2), "R", "D");
    // A new entry has no lines yet, so there is no current line for either button to act on.
    dialogs.expectError("No hay cuentaa para MODIFICAR").expectError("No hay cuentaa para REMOVER");
    editor->cmdModificarClick();
    editor->cmdRemoverClick();
    dialogs.verify();

    editor->cmdAnadirClick();
    TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
    // The three messages belong to three steps below: accepting with no account, searching for the
    // code of an inactive account, and accepting with an account but no amount.
    dialogs.expectError("No ha seleccionado una Cuenta")
        .expectError("No se encontro la Cuenta en el Catalogo")
        .expectError("No se ha especificado un Monto");
    line->cmdAceptarClick();
    line->speCodigo->setValue(4102); // inactive: the code search finds active accounts only
    line->cmdBuscarClick();
    // A search that finds nothing leaves the line without an account; 0 stands for none chosen.
    EXPECT_EQ(a.data->DRO_CTA->field("COD_CTC").asInt(), 0);
    // By name every account is offered, the inactive one too.
    const int inactive = line->cbxCuenta->findText("Ventas Anteriores");
    ASSERT_GE(inactive, 0);
    line->cbxCuenta->setCurrentIndex(inactive);
    emit line->cbxCuenta->activated(inactive);
    EXPECT_EQ(a.data->DRO_CTA->field("COD_CTC").asInt(), closed);
    // Choosing by name fills in the code, and the search by code further down selects the name, so
    // the two controls keep showing the same account.
    EXPECT_EQ(line->speCodigo->value(), 4102);
    line->speCodigo->setValue(4101);
    line->cmdBuscarClick();
    EXPECT_EQ(a.data->DRO_CTA->field("COD_CTC").asInt(), sales);
    EXPECT_EQ(line->cbxCuenta->currentText(), "Ventas");
    line->cmdAceptarClick();
    dialogs.verify();
    // Switching sides carries the amount over.
    line->txtMonto->selectAll();
    QTest::keyClicks(line->txtMonto, "25");
    // The 25 typed on the debit side has to move to the credit side and leave zero behind;
    // otherwise the line would hold an amount on both sides.
    line->rgpAccion->setItemIndex(1);
    line->rgpAccionClick();
    EXPECT_EQ(a.data->DRO_CTA->field("CR_CTA").asMoney(), Money::fromInteger(25));
    EXPECT_TRUE(a.data->DRO_CTA->field("DR_CTA").asMoney().isZero());
    line->cmdAceptarClick();
    flush();
    // One credit of 25 and no debit give 25.00, positive because the editor subtracts debits from
    // credits.
    EXPECT_EQ(editor->txtBalance->text(), "25.00");
    // Removing a line asks no question; an unannounced one would not be expected here. The line is
    // still part of the working set, so nothing stored changes.
    editor->cmdRemoverClick();
    EXPECT_EQ(editor->txtBalance->text(), "0.00");
    editor->cmdCancelarClick();
}

TEST_F(JournalTest, LockedSystemAndMissingEntriesAreRefusedBeforeAnyQuestion) {
    auto a = start();
    a->Diario2Click();
    TfrmMan_DRO* list = newest<TfrmMan_DRO>(a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Diario");
    // An empty list answers with information messages, while the refusals for existing entries
    // further down are errors.
    dialogs.expectInfo("No hay Entradas de Diario para EDITAR")
        .expectInfo("No hay Entradas de Diario para ELIMINAR");
    list->cmdEditarClick();
    list->cmdEliminarClick();
    dialogs.verify();

    // This entry is made through the posting functions, as a document would, which marks it as the
    // system's. Its date, May 2, lies after the lock added below, so its refusal comes from its
    // origin and not from the period.
    const int system =
        NewJournalEntry(db(), JournalTag::SupplierInvoice("12"), QDate(2013, 5, 2), "Factura 12");
    AddJournalLine(db(), system, cash, Money::fromInteger(5), Money(), 1, false);
    // Saved before the lock exists, because the editor would refuse the date afterwards. March 1
    // is then covered by the one-day lock of March 31.
    const int locked = saveEntry(a, QDate(2013, 3, 1), "10");
    lock(QDate(2013, 3, 31), QDate(2013, 3, 31));
    // The system entry was written behind the dataset's back, so the dataset has to be read again
    // before locate can find it.
    a.data->DAT_DRO->requery();
    struct Case {
        int entry;
        QString edit, remove;
    } cases[] = {
        {system, "Esta es una Entrada de Diario del Sistema no se Puede EDITAR",
         "Esta es una Entrada de Diario del Sistema no se Puede ELIMINAR"},
        {locked, "Esta Entrada de Diario esta Bloqueada para EDITAR",
         "Esta Entrada de Diario esta Bloqueada para ELIMINAR"},
    };
    for (const Case& c : cases) {
        // The list's buttons act on the dataset's current row, so locating the entry amounts to
        // selecting it in the grid.
        ASSERT_TRUE(a.data->DAT_DRO->locate("ID_DRO", c.entry));
        dialogs.expectError(c.edit).expectError(c.remove);
        list->cmdEditarClick();
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_FALSE(a.data->DAT_DRO->isEditing());
        EXPECT_EQ(newest<TfrmMan_DRO2>(a), nullptr);
        // A refusal must not touch the lines: the posted entry keeps its single line and the
        // manual one its two.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {c.entry}),
                  c.entry == system ? 1 : 2);
    }

    // "Buscar" of the grid's pop-up finds an entry by its key.
    list->BuscarClick();
    auto* search = a->mdiArea()->findChild<CodeSearchWindow*>("frmBus_DRO");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Diario");
    EXPECT_EQ(search->lblBuscar->text(), "ID. Diario:");
    // The cursor is put on the other entry first, so that ending on the system entry can only be
    // the work of the search.
    ASSERT_TRUE(a.data->DAT_DRO->locate("ID_DRO", locked));
    search->txtValor->setText(QString::number(system));
    search->cmdBuscarClick();
    EXPECT_EQ(a.data->DAT_DRO->field("ID_DRO").asInt(), system);
}

TEST_F(JournalTest, CancelledEditOfSavedEntryChangesNothing) {
    auto a = start();
    const int id = saveEntry(a, QDate(2013, 5, 2), "300");
    // The stored state is recorded in both databases before the edit, lines and headers with their
    // change stamps, so that a cancel can be shown to leave no trace in either.
    const int twin = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {id});
    const QList<StoredLine> stored = linesOf("DRO_CTA", id);
    const QList<StoredLine> twinLines = linesOf(mirror("DRO_CTA"), twin);
    auto header = [&](const QString& table, int key) {
        data::Command q(
            db(), QStringLiteral(
                      "SELECT REF_DRO, FCH_DRO, DTA_DRO, IDC_DOC, COD_EDM FROM %1 WHERE ID_DRO = ?")
                      .arg(table));
        q.bind(key).exec();
        QStringList values;
        while (q.next())
            for (int i = 0; i < 5; ++i)
                values << q.value(i).toString();
        return values;
    };
    // A missing row would give an empty list, so these are five values each as long as the entry
    // and its twin exist.
    const QStringList storedHeader = header("DAT_DRO", id),
                      twinHeader = header(mirror("DAT_DRO"), twin);

    a->Diario2Click();
    TfrmMan_DRO* list = newest<TfrmMan_DRO>(a);
    ASSERT_TRUE(a.data->DAT_DRO->locate("ID_DRO", id));
    // Editing works on a copy of the lines under a temporary key. The stored lines are replaced
    // when the editor is accepted, which is what makes the cancel below possible.
    list->cmdEditarClick();
    TfrmMan_DRO2* editor = newest<TfrmMan_DRO2>(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(a->Diario1->isEnabled()) << "no new entry while one is edited";
    EXPECT_EQ(editor->txtTotDebito->text(), "300.00");
    // Two lines added, an old one removed, another changed, the header too.
    addLine(a, *editor, 4101, "50");
    addLine(a, *editor, 1101, "50", true);
    a.data->DRO_CTA->first();
    // Remove and change both act on the current line: the first one goes, and the dialog then
    // opens on the line that has become current.
    editor->cmdRemoverClick();
    editor->cmdModificarClick();
    TfrmMan_DCTC* line = newest<TfrmMan_DCTC>(a);
    line->txtMonto->selectAll();
    QTest::keyClicks(line->txtMonto, "1");
    line->cmdAceptarClick();
    flush();
    // The header is changed through the same dataset the list shows, so the cancel has to take
    // back this edit as well as the working lines.
    a.data->DAT_DRO->setValue("DTA_DRO", "Cambiado");
    editor->cmdCancelarClick();
    flush();

    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(a->Diario1->isEnabled());
    EXPECT_EQ(linesOf("DRO_CTA", id), stored);
    EXPECT_EQ(linesOf(mirror("DRO_CTA"), twin), twinLines);
    EXPECT_EQ(header("DAT_DRO", id), storedHeader);
    EXPECT_EQ(header(mirror("DAT_DRO"), twin), twinHeader);
    // Working lines have negative keys, so counting keys below zero finds any that were left
    // behind, whichever editor made them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0) << "no working set left";

    // Edited and accepted: stored lines and twin lines are the new set.
    list->cmdEditarClick();
    editor = newest<TfrmMan_DRO2>(a);
    addLine(a, *editor, 4101, "20");
    addLine(a, *editor, 1101, "20", true);
    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
    editor->cmdAceptarClick();
    flush();
    dialogs.verify();
    // The two original lines plus the two just added; the lines changed during the cancelled edit
    // are not among them.
    EXPECT_EQ(linesOf("DRO_CTA", id).size(), 4);
    EXPECT_EQ(linesOf(mirror("DRO_CTA"), twin).size(), 4);
    // Saving again updates the existing twin. A new one would break the link from IDC_DOC and
    // leave a second header in the mirror, which the next check counts.
    EXPECT_EQ(count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {id}), twin) << "the same twin";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DRO"))), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO < 0"), 0);
}

TEST_F(JournalTest, EditWithTheMirrorOffKeepsTheTwinLink) {
    auto a = start();
    const int id = saveEntry(a, QDate(2013, 5, 2), "40");
    const int twin = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {id});
    // Turned off after the first save, which needed the mirror to create the twin whose link is
    // checked.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    a.data->DAT_DRO->locate("ID_DRO", id);
    // The dataset is put into edit state and the editor created directly, without going through
    // the list. The editor then works on whichever row is current, so locate has to come first.
    a.data->DAT_DRO->edit();
    auto* editor = new TfrmMan_DRO2(*a.main);
    a->showChild(editor);
    a.data->DAT_DRO->setValue("DTA_DRO", "Sin espejo");
    dialogs.expectConfirm("Desea imprimir esta Entrada de Diario?", false);
    editor->cmdAceptarClick();
    dialogs.verify();
    // A save with the mirror off has no twin key to write, and must leave the stored one alone
    // instead of setting it to 0.
    EXPECT_EQ(count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {id}), twin);
}

TEST_F(JournalTest, DeleteRemovesHeaderLinesAndTwins) {
    auto a = start();
    const int keep = saveEntry(a, QDate(2013, 5, 2), "70", "KEEP");
    const int gone = saveEntry(a, QDate(2013, 5, 3), "80", "GONE");
    const int twin = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {gone});
    a->Diario2Click();
    TfrmMan_DRO* list = newest<TfrmMan_DRO>(a);
    ASSERT_TRUE(a.data->DAT_DRO->locate("ID_DRO", gone));
    const QString question =
        "Esta seguro que quiere eleminar esta Entrada de Diario?\r\nCod. de Ref.: GONE";
    // The answers are used in the order they are announced: No for the first click, Yes for the
    // second.
    dialogs.expectConfirm(question, false).expectConfirm(question, true);
    list->cmdEliminarClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 2) << "No keeps it";
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO WHERE ID_DRO = ?", {gone}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {gone}), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_DRO = ?").arg(mirror("DAT_DRO")),
              {twin}),
        0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?").arg(mirror("DRO_CTA")),
              {twin}),
        0);
    EXPECT_EQ(linesOf("DRO_CTA", keep).size(), 2) << "the other entry stays";
    // Two lines remain in the mirror, those of the twin of the entry that was kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DRO_CTA"))), 2);
}

TEST_F(JournalTest, ViewShowsTotalsWithTheOppositeSign) {
    auto a = start();
    // Debit 150.00, credit 100.00, and a line whose account is not in the chart.
    db().exec("INSERT INTO DAT_DRO (REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES ('DESCUADRE', "
              "'2013-05-02', "
              "'Entrada descuadrada', 0)");
    // The entry was inserted with SQL because the editor would refuse one that does not balance.
    const int id = count("SELECT MAX(ID_DRO) FROM DAT_DRO");
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, 150, 0), (?, "
              "?, 0, 60), (?, 99999, "
              "0, 40)",
              {id, bank, id, cash, id});
    // The first close has 0 as its entry, meaning none, and the second points to the entry above;
    // the two rows lead to the two outcomes tested below.
    db().exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO) VALUES ('2013-12-31', 0), ('2013-12-31', ?)",
              {id});

    // The opening protocol, on a list of closes.
    auto* closesWindow = new ListWindow("Mantenimiento - Cierre Contable", *a.data->DAT_CRE,
                                        {{"ID_CRE", "ID#", 50}});
    a->showChild(closesWindow);
    ListWindow& closes = *closesWindow;
    // The action does nothing when triggered. It is handed to OpenJournalEntryView, which disables
    // it while the view is open.
    QAction* item = closes.addPopupItem("Entrada de Diario", [] {});
    const JournalEntryTexts texts{"No hay Cierres Contables para Ver su Entrada de Diario",
                                  "Este Cierre Contable no tiene Entrada de Diario",
                                  "Cierre Contable ID#: "};
    a.data->DAT_CRE->requery();
    // The first row is the close without an entry: it gives a message and no window, hence the
    // null result.
    a.data->DAT_CRE->first();
    dialogs.expectInfo("Este Cierre Contable no tiene Entrada de Diario");
    EXPECT_EQ(OpenJournalEntryView(closes, *a.data->DAT_CRE, "ID_CRE", item, texts, a->Wdir),
              nullptr);
    dialogs.verify();
    a.data->DAT_CRE->last();
    TfrmCon_DROG* view =
        OpenJournalEntryView(closes, *a.data->DAT_CRE, "ID_CRE", item, texts, a->Wdir);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Cierre Contable ID#: %1 - Entrada de Diario")
                                       .arg(a.data->DAT_CRE->field("ID_CRE").asInt()));
    EXPECT_FALSE(item->isEnabled()) << "one view per list";
    EXPECT_EQ(view->txtReferencia->text(), "DESCUADRE");
    EXPECT_EQ(view->txtFecha->text(), "02/05/2013");
    EXPECT_EQ(view->memDetalle->toPlainText(), "Entrada descuadrada");
    // The line with account 99999 has to appear although the chart has no such account. Its 40 is
    // part of the credits, so dropping it would make the totals wrong.
    EXPECT_EQ(view->DRO_CTA().recordCount(), 3) << "the line without account shows";
    EXPECT_EQ(view->txtTotDebito->text(), "150.00");
    EXPECT_EQ(view->txtTotCredito->text(), "100.00");
    // The view subtracts credits from debits: 150 - (60 + 40) = 50.00. The editor subtracts the
    // other way round and shows -50.00 for the same entry.
    EXPECT_EQ(view->txtBalance->text(), "50.00");
    view->cmdCerrarClick();
    flush();
    EXPECT_TRUE(item->isEnabled());

    // The editor shows the same entry with the opposite sign.
    a->Diario2Click();
    // The entry was inserted with SQL after the program had started, so the dataset is read again
    // before it is searched.
    a.data->DAT_DRO->requery();
    ASSERT_TRUE(a.data->DAT_DRO->locate("ID_DRO", id));
    newest<TfrmMan_DRO>(a)->cmdEditarClick();
    TfrmMan_DRO2* editor = newest<TfrmMan_DRO2>(a);
    EXPECT_EQ(editor->txtBalance->text(), "-50.00");
    editor->cmdCancelarClick();
    flush();

    // An entry key that names nothing: empty boxes and zero totals.
    TfrmCon_DROG nothing;
    // The key and the connection have to be set before totales(), which reads the entry and fills
    // the boxes.
    nothing.COD_DRO = 987654;
    nothing.CONEXION = &db();
    nothing.totales();
    EXPECT_EQ(nothing.txtReferencia->text(), "");
    EXPECT_EQ(nothing.txtBalance->text(), "0.00");

    // An empty list refuses.
    db().exec("DELETE FROM DAT_CRE");
    a.data->DAT_CRE->requery();
    dialogs.expectError("No hay Cierres Contables para Ver su Entrada de Diario");
    EXPECT_EQ(OpenJournalEntryView(closes, *a.data->DAT_CRE, "ID_CRE", item, texts, a->Wdir),
              nullptr);
    dialogs.verify();
}

// Payroll keeps book B's entries in the mirror database only: the view reads
// an entry, its lines and their accounts there when asked, and the
// connection's own database otherwise.
TEST_F(JournalTest, ViewOpensAnEntryStoredOnlyInTheMirrorDatabase) {
    auto a = start();
    // The entry and its two accounts get fixed keys, so the close below can point to the entry
    // without reading a key back from the mirror.
    const int entry = 900001, wages = 900002, payable = 900003;
    db().exec(QStringLiteral("INSERT INTO %1 (ID_DRO, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES "
                             "(?, 'NOMINA-B', '2013-06-30', 'Nomina de junio', 1)")
                  .arg(mirror("DAT_DRO")),
              {entry});
    db().exec(QStringLiteral("INSERT INTO %1 (ID_CTC, IDN_CTC, NOM_CTC) VALUES (?, 9901, "
                             "'Sueldos B'), (?, 9902, 'Sueldos por Pagar B')")
                  .arg(mirror("DAT_CTC")),
              {wages, payable});
    db().exec(QStringLiteral("INSERT INTO %1 (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES "
                             "(?, ?, 75.5, 0), (?, ?, 0, 75.5)")
                  .arg(mirror("DRO_CTA")),
              {entry, wages, entry, payable});
    // Without this the test could pass by reading the wrong database: it makes sure the entry
    // cannot be found in the connection's own.
    ASSERT_EQ(count("SELECT COUNT(*) FROM DAT_DRO WHERE ID_DRO = ?", {entry}), 0);
    db().exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO) VALUES ('2013-06-30', ?)", {entry});

    auto* closesWindow = new ListWindow("Mantenimiento - Cierre Contable", *a.data->DAT_CRE,
                                        {{"ID_CRE", "ID#", 50}});
    a->showChild(closesWindow);
    QAction* item = closesWindow->addPopupItem("Entrada de Diario", [] {});
    const JournalEntryTexts texts{"No hay Cierres Contables para Ver su Entrada de Diario",
                                  "Este Cierre Contable no tiene Entrada de Diario",
                                  "Cierre Contable ID#: "};
    a.data->DAT_CRE->requery();
    a.data->DAT_CRE->first();
    // The last two arguments name the field that holds the entry's key and the database to read.
    // Leaving them out, as further down, reads the connection's own database.
    TfrmCon_DROG* view = OpenJournalEntryView(*closesWindow, *a.data->DAT_CRE, "ID_CRE", item,
                                              texts, a->Wdir, "COD_DRO", EntryDatabase::Mirror);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->txtReferencia->text(), "NOMINA-B");
    EXPECT_EQ(view->txtFecha->text(), "30/06/2013");
    EXPECT_EQ(view->memDetalle->toPlainText(), "Nomina de junio");
    ASSERT_EQ(view->DRO_CTA().recordCount(), 2);
    QStringList lines;
    for (view->DRO_CTA().first(); !view->DRO_CTA().eof(); view->DRO_CTA().next())
        lines << view->DRO_CTA().field("CTA_DRO").asString();
    // Sorted because the test is about which accounts are named, not about the order of the lines.
    lines.sort();
    // The accounts are the mirror's: the main chart has neither.
    EXPECT_EQ(lines, (QStringList{"Sueldos B", "Sueldos por Pagar B"}));
    EXPECT_EQ(view->txtTotDebito->text(), "75.50");
    EXPECT_EQ(view->txtTotCredito->text(), "75.50");
    EXPECT_EQ(view->txtBalance->text(), "0.00");
    view->cmdCerrarClick();
    // The first view has to be deleted before the second is opened, since a list has one view at a
    // time.
    flush();

    // The same key in the connection's own database names nothing.
    TfrmCon_DROG* current =
        OpenJournalEntryView(*closesWindow, *a.data->DAT_CRE, "ID_CRE", item, texts, a->Wdir);
    // The close does have an entry key, so a window opens even though the key finds nothing in
    // this database; it shows empty boxes and zero totals.
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->txtReferencia->text(), "");
    EXPECT_EQ(current->DRO_CTA().recordCount(), 0);
    EXPECT_EQ(current->txtTotDebito->text(), "0.00");
    current->cmdCerrarClick();
    flush();
}

// Working sets live in the line tables beside the stored lines: the data
// module's line datasets and the journal-entry view leave them out.
TEST_F(JournalTest, ReadsOfLineTablesLeaveWorkingSetsOut) {
    struct Case {
        const char* table;
        const char* key;
        // A pointer to the data module's member, so that the table can name datasets before the
        // program that owns them has been started.
        TCon_Dat::DatasetPtr TCon_Dat::*dataset;
    };
    const Case cases[] = {
        {"DRO_CTA", "COD_DRO", &TCon_Dat::DRO_CTA}, {"CGC_DTA", "COD_CGC", &TCon_Dat::CGC_DTA},
        {"RGM_DTA", "COD_RGM", &TCon_Dat::RGM_DTA}, {"RPI_DTA", "COD_RPI", &TCon_Dat::RPI_DTA},
        {"RBS_DTA", "COD_RBS", &TCon_Dat::RBS_DTA}, {"RBS2_DTA", "COD_RBS", &TCon_Dat::RBS2_DTA},
    };
    // The same number with opposite signs, so nothing but the sign can tell the working line from
    // the stored one.
    const int stored = 7, working = -7;
    for (const Case& c : cases) {
        TestInstallation::get().clearTables({c.table});
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?), (?)").arg(c.table, c.key),
                  {stored, working});
    }
    // Different amounts make a leak visible: a total of 99.00 or 109.00 would mean that the
    // working line was read.
    db().exec("UPDATE DRO_CTA SET DR_CTA = 10 WHERE COD_DRO = ?", {stored});
    db().exec("UPDATE DRO_CTA SET DR_CTA = 99 WHERE COD_DRO = ?", {working});

    // Started after the rows are in place, so the datasets see them when they are opened.
    auto a = start();
    for (const Case& c : cases) {
        // The member pointer yields the owning pointer and the outer star the dataset itself.
        data::Dataset& lines = *((*a.data).*c.dataset);
        EXPECT_EQ(lines.recordCount(), 1) << c.table;
        EXPECT_EQ(lines.field(c.key).asInt(), stored) << c.table;
    }

    // Asking for the working key outright must also give nothing, so the view shows no lines and
    // 0.00 for -7.
    const std::pair<int, QString> views[] = {{stored, "10.00"}, {working, "0.00"}};
    for (const auto& [entry, debit] : views) {
        TfrmCon_DROG view;
        view.COD_DRO = entry;
        view.CONEXION = &db();
        view.totales();
        EXPECT_EQ(view.DRO_CTA().recordCount(), entry > 0 ? 1 : 0) << entry;
        EXPECT_EQ(view.txtTotDebito->text(), debit) << entry;
    }
}

// The document-lines contract on its own: staged copies, a save only inside
// a transaction, a rolled-back save keeping both the stored set and the copy.
TEST_F(JournalTest, DocumentLinesStageUntilTheSaveCommits) {
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA, COD_EDM) VALUES (500, ?, 10, "
              "0, 7), "
              "(500, ?, 0, 10, 8)",
              {bank, cash});
    // Two stored lines with change stamps 7 and 8. The stamps are part of the comparison after the
    // rollback, so a line put back with a new stamp would be noticed.
    const QList<StoredLine> stored = linesOf("DRO_CTA", 500);
    DocumentLines lines(db(), "DRO_CTA", "COD_DRO");
    DocumentLines other(db(), "DRO_CTA", "COD_DRO");
    // Opening 500 copies its two lines under a new temporary key, while opening 0 starts an empty
    // set for a new document.
    const int key = lines.open(500);
    other.open(0);
    EXPECT_NE(key, other.temporaryKey());
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(other.count(), 0) << "each form sees its own set";
    EXPECT_EQ(lines.sumOf("DR_CTA"), Money::fromInteger(10));
    // Deletes the debit line from the copy alone; the stored set under 500 still has both lines.
    db().exec("DELETE FROM DRO_CTA WHERE COD_DRO = ? AND DR_CTA > 0", {key});

    // A save replaces the stored lines in several steps, so it insists on a transaction; without
    // one, a failure halfway could leave the document with part of its lines.
    EXPECT_THROW(lines.save(500), data::DataError) << "never outside a transaction";
    {
        // This transaction is left without a commit, and its destructor rolls it back. Inside it
        // the new set of one line is already visible, so the save did run before being undone.
        data::Transaction tx(db());
        lines.save(500);
        EXPECT_EQ(linesOf("DRO_CTA", 500).size(), 1);
    } // rolled back
    EXPECT_EQ(linesOf("DRO_CTA", 500), stored);
    EXPECT_EQ(lines.count(), 1) << "the working set survives a failed save";
    {
        data::Transaction tx(db());
        // The same object is saved a second time without being opened again, as a form does when
        // the user retries after a failure.
        lines.save(500);
        tx.commit();
    }
    EXPECT_EQ(linesOf("DRO_CTA", 500).size(), 1);
    // Closing clears what is left of the working set. The saved line now belongs to key 500 and
    // has to survive that.
    lines.close();
    EXPECT_EQ(linesOf("DRO_CTA", 500).size(), 1) << "closing after a save deletes nothing stored";
    // A key column the table does not have is refused on construction, before any line could be
    // staged.
    EXPECT_THROW(DocumentLines(db(), "DRO_CTA", "NO_SUCH"), data::DataError);
}

TEST(JournalTags, DocumentTagsAndTheirWidth) {
    // The book number, last argument of PayrollRun, appears in the tag for 2 but not for 1. An
    // empty key still gives its pair of brackets.
    const std::pair<QString, QString> cases[] = {
        {JournalTag::SupplierInvoice("12"), "[FDC][12]"},
        {JournalTag::SupplierPayment("7"), "[CXP][ABN][7]"},
        {JournalTag::PayrollRun("31", "201305", 1), "[NMN][31][201305]"},
        {JournalTag::PayrollRun("31", "201305", 2), "[NMN][2][31][201305]"},
        {JournalTag::DepreciationRun("4"), "[ACT][ADA][4]"},
        {JournalTag::SupplierInvoice(""), "[FDC][]"},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(tag, expected);
    // The widest tags with the largest keys still fit REF_DRO (30).
    const QString largest = QString::number(std::numeric_limits<int>::max());
    // With the ten digits of 2147483647 the payroll tag is "[NMN][2][2147483647][201312]", 5 + 3 +
    // 12 + 8 = 28 characters, two short of the limit. A longer prefix or a further part has to fit
    // into that.
    EXPECT_LE(JournalTag::PayrollRun(largest, "201312", 2).size(), 30);
    EXPECT_LE(JournalTag::SupplierDiscount(largest).size(), 30);
}

} // namespace

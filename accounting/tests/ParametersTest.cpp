// The parameter row and the second posting-account set: who opens them, the
// account pickers, the rate limits, the documents folder, and that both rows
// are saved together or left as stored.

#include "accounting/CON_MPMT.h"
#include "accounting/CON_MPMT2.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "services/accounts/AccountPicker.h"
#include "shell/Shell.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

// The first account set uses codes 1000 + i, the second 2000 + i, where i is
// the account's place in PostingAccounts(); 9001 is an inactive account.
qint64 firstSetCode(int i) {
    return 1000 + i;
}
qint64 secondSetCode(int i) {
    return 2000 + i;
}
QString accountName(qint64 code) {
    return QStringLiteral("Cuenta %1").arg(code);
}
// Lies clear of both sets: 35 posting accounts take codes 1000 to 1034 and 2000 to 2034, so 9001
// names one account and nothing else.
constexpr qint64 InactiveCode = 9001;

// Fixture for the parameter form and its Cuentas Primas window. SetUp writes known values straight
// to the tables, a test then starts its own program and works the two forms, and the results are
// read back by SQL through stored(), so what the screen shows and what was saved are checked
// apart.
class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& t = TestInstallation::get();
        t.clearTables({"USR_BTR", "DAT_SMOD"});
        ClearUsers();
        ClearAccounts();
        // The single row holding the change flags. A save that goes through turns its DAT_PMT
        // column to 1, while a cancelled or failed one leaves it at 0, and the tests read it
        // without a key.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        // Builds "CCC_CTC = 0, ..." from the same list the form uses, so a posting account added
        // to PostingAccounts() is reset here as well and no test inherits an account saved by the
        // one before it.
        QStringList zeros;
        for (const PostingAccount& account : PostingAccounts())
            zeros << QStringLiteral("%1 = 0").arg(QLatin1String(account.column));
        for (const QString& database : {t.mainDatabase(), t.mirrorDatabase()}) {
            const QString pmt = data::Connection::qualified(database, "DAT_PMT");
            const QString pmt2 = data::Connection::qualified(database, "DAT_PMT2");
            // The failed-save test deletes the row of DAT_PMT2, so it is put back here; IGNORE
            // lets the statement pass when the row is still there.
            t.connection().exec(
                QStringLiteral("INSERT IGNORE INTO %1 (ID_PMT) VALUES (1)").arg(pmt2));
            // The tests lean on these starting values: 18, 50, 51 and 3 differ from what they
            // type, and the stamp 5 in COD_EDM shows whether a row was rewritten.
            t.connection().exec(
                QStringLiteral("UPDATE %1 SET %2, IMP_PMT = 18, TDC_PMT = 50, "
                               "TDC2_PMT = 51, IDN_REC = 3, DDS_PMT = '', COD_EDM = 5")
                    .arg(pmt, zeros.join(", ")));
            t.connection().exec(
                QStringLiteral("UPDATE %1 SET %2, COD_EDM = 5").arg(pmt2, zeros.join(", ")));
        }
        // Each column gets an account of its own in either set. With one account shared by several
        // columns, a picker bound to the wrong column would still pass.
        for (int i = 0; i < int(PostingAccounts().size()); ++i) {
            addAccount(firstSetCode(i), "AC");
            addAccount(secondSetCode(i), "AC");
        }
        addAccount(InactiveCode, "IC");
        // The handler is global to the process, so it is replaced by one that does nothing while a
        // test runs, and TearDown puts an empty one back.
        SetEndProgramHandler([] {});
    }
    void TearDown() override { SetEndProgramHandler({}); }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    static void addAccount(qint64 code, const char* state) {
        AddAccount({.code = code, .name = accountName(code), .state = state});
    }
    // The parameter columns hold an account's key, ID_CTC, while the code boxes show its code,
    // IDN_CTC. Comparisons with stored values need this translation.
    static int accountId(qint64 code) {
        return db().scalar("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ?", {code}).toInt();
    }
    // Reads the database and not the program's datasets, so edits still pending in DAT_PMT or
    // DAT_PMT2 do not show here. Table and column are spliced into the statement, since names
    // cannot be bound as parameters.
    static QVariant stored(const QString& table, const QString& column) {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY ID_PMT LIMIT 1").arg(column, table));
    }

    static AccountingProgram startAsAdministrator() {
        AccountingProgram a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }

    // Gives null when the click opened no window, which is how the test of a refused user tells
    // that nothing came up.
    static TfrmMan_PMT* openParameters(const AccountingProgram& a) {
        a->Parametros1Click();
        return a->mdiArea()->findChild<TfrmMan_PMT*>();
    }

    static TfrmMan_PMT2* openSecondSet(TfrmMan_PMT& form) {
        form.cmdCtsPrimasClick();
        return form.frmMan_PMT2();
    }

    // Windows closed so far are really gone.
    static void flushClosed() {
        // A window closed with deleteLater is destroyed once an event loop handles the request,
        // and no loop runs in a test. Delivering the pending deletions here is what turns the
        // tests' QPointers null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Follows a user's pick: setCurrentIndex alone does not emit activated, so the signal is sent
    // by hand. The name has to match exactly, and the assertion leaves this helper only, not the
    // test that called it.
    static void chooseByName(AccountPicker& picker, qint64 code) {
        const int index = picker.cbxCuenta->findText(accountName(code));
        ASSERT_GE(index, 0) << code;
        picker.cbxCuenta->setCurrentIndex(index);
        emit picker.cbxCuenta->activated(index);
    }

    // By the button, or by Enter in the code box.
    static void chooseByCode(AccountPicker& picker, const QString& code, bool enter) {
        // setText does not move the focus into the box, so only the button or Enter starts the
        // search here. Looking the code up on leaving the box has a test of its own.
        picker.txtCodigo->setText(code);
        if (enter)
            QTest::keyClick(picker.txtCodigo, Qt::Key_Return);
        else
            picker.cmdBuscar->click();
    }

    // Replaces the text by key presses, as a user would, so whatever the box does while being
    // typed in takes part. An empty text sends no keys after the Delete and leaves the box empty,
    // which the rate test uses.
    static void type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Expected messages and their answers are queued before the action that raises them; verify()
    // afterwards checks that they came.
    ui::ScriptedDialogs dialogs;
};

TEST_F(ParametersTest, OnlyAdministratorsOpenTheParameterForm) {
    auto a = StartAccounting();
    // This user can sign in and holds accounting rights, so the refusal below comes from not being
    // an administrator and not from a failed login.
    AddUser({.login = "CONTADOR", .rights = {"CDAC_EST", "CDMT_EST"}});
    a.login("CONTADOR", UserPassword);
    ASSERT_TRUE(a->sessionOpen());
    dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion");
    EXPECT_EQ(openParameters(a), nullptr);
    dialogs.verify();
    // The refusal has to come before either row is put in edit mode, or a user without the right
    // would leave both being edited with no window to finish them.
    EXPECT_FALSE(a.data->DAT_PMT->isEditing());
    EXPECT_FALSE(a.data->DAT_PMT2->isEditing());

    // Changes the user inside the same program, which shows that the right is checked at each
    // opening and not once at the start.
    a->CambiardeUsuario1Click();
    a.login("ADMIN", TestInstallation::AdminPassword);
    QPointer<TfrmMan_PMT> form = openParameters(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Mantenimiento - Parametros");
    EXPECT_FALSE(a->Parametros1->isEnabled()) << "open once";
    EXPECT_TRUE(a.data->DAT_PMT->isEditing());
    EXPECT_TRUE(a.data->DAT_PMT2->isEditing());

    // Eight pages; every posting account has its picker, RPD2_CTC among the receivables.
    QStringList pages;
    for (int i = 0; i < form->pgcCuentas->count(); ++i)
        pages << form->pgcCuentas->tabText(i);
    EXPECT_EQ(pages, QStringList({"&Contabilidad", "&Banco", "C&ontrol de Activos", "&Facturacion",
                                  "C&lientes", "&Proveedores 1", "&Proveedores 2", "&Inventario"}));
    // Guards the loop below: if the list lost an entry, the loop would pass with one picker fewer
    // and nobody would notice.
    EXPECT_EQ(PostingAccounts().size(), 35u);
    for (const PostingAccount& account : PostingAccounts())
        EXPECT_NE(form->pgcCuentas->picker(account.column), nullptr) << account.column;
    const int clientes = pages.indexOf("C&lientes");
    EXPECT_TRUE(
        form->pgcCuentas->widget(clientes)->isAncestorOf(form->pgcCuentas->picker("RPD2_CTC")));

    // Closing the window without either button must still end the editing of both rows and enable
    // the menu item again.
    form->close();
    flushClosed();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(a->Parametros1->isEnabled());
    EXPECT_FALSE(a.data->DAT_PMT->isEditing());
    EXPECT_FALSE(a.data->DAT_PMT2->isEditing());
}

TEST_F(ParametersTest, EveryAccountChosenByCodeOrByNameIsSavedInBothRows) {
    auto a = startAsAdministrator();
    QPointer<TfrmMan_PMT> form = openParameters(a);
    ASSERT_NE(form, nullptr);
    const auto accounts = PostingAccounts();
    // Even places by code (the button, then Enter, in turn), odd places by name;
    // the second set the other way round.
    for (int i = 0; i < int(accounts.size()); ++i) {
        AccountPicker& picker = *form->pgcCuentas->picker(accounts[i].column);
        // Place 0 goes by Enter, 1 by name, 2 by the button, 3 by name, 4 by Enter again.
        // Whichever control was used, the other one has to follow, so code and name are both
        // checked.
        if (i % 2 == 0)
            chooseByCode(picker, QString::number(firstSetCode(i)), i % 4 == 0);
        else
            chooseByName(picker, firstSetCode(i));
        EXPECT_EQ(picker.txtCodigo->text(), QString::number(firstSetCode(i))) << accounts[i].column;
        EXPECT_EQ(picker.cbxCuenta->currentText(), accountName(firstSetCode(i)))
            << accounts[i].column;
    }
    type(form->txtImpuesto, "16");
    type(form->txtTasaCompra, "58.25");
    type(form->txtTasaVenta, "59.5");
    type(form->txtCodigoRecibos, "7");

    QPointer<TfrmMan_PMT2> primas = openSecondSet(*form);
    ASSERT_NE(primas, nullptr);
    EXPECT_EQ(primas->windowTitle(), "Parametros - Cuentas Primas");
    EXPECT_FALSE(form->isEnabled()) << "disabled while Cuentas Primas is open";
    for (int i = 0; i < int(accounts.size()); ++i) {
        AccountPicker& picker = *primas->pgcCuentas->picker(accounts[i].column);
        // The turn is shifted by one: place 0 goes by name, 1 by Enter, 2 by name, 3 by the
        // button. Across the two windows each column is thus chosen once by code and once by name.
        if (i % 2 == 1)
            chooseByCode(picker, QString::number(secondSetCode(i)), i % 4 == 1);
        else
            chooseByName(picker, secondSetCode(i));
        EXPECT_EQ(picker.txtCodigo->text(), QString::number(secondSetCode(i)))
            << accounts[i].column;
    }
    // Accepting Cuentas Primas only keeps its edits in DAT_PMT2's pending row. Both rows reach the
    // database later, when the parameter form itself is accepted.
    primas->cmdAceptarClick();
    flushClosed();
    EXPECT_TRUE(primas.isNull());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(stored("DAT_PMT2", "CCC_CTC").toInt(), 0) << "nothing posted yet";

    form->cmdAceptarClick();
    flushClosed();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(a->Parametros1->isEnabled());
    // As every column was given a different account, this also catches two columns whose pickers
    // were swapped, or a value of one set saved in the other table.
    for (int i = 0; i < int(accounts.size()); ++i) {
        EXPECT_EQ(stored("DAT_PMT", accounts[i].column).toInt(), accountId(firstSetCode(i)))
            << accounts[i].column;
        EXPECT_EQ(stored("DAT_PMT2", accounts[i].column).toInt(), accountId(secondSetCode(i)))
            << accounts[i].column;
    }
    EXPECT_EQ(stored("DAT_PMT", "IMP_PMT").toInt(), 16);
    EXPECT_DOUBLE_EQ(stored("DAT_PMT", "TDC_PMT").toDouble(), 58.25);
    EXPECT_DOUBLE_EQ(stored("DAT_PMT", "TDC2_PMT").toDouble(), 59.5);
    EXPECT_EQ(stored("DAT_PMT", "IDN_REC").toInt(), 7);
    for (const char* table : {"DAT_PMT", "DAT_PMT2"}) {
        // SetUp wrote 5, so a row saved without a new stamp fails on the last condition; the
        // others check its range.
        const int stamp = stored(table, "COD_EDM").toInt();
        EXPECT_TRUE(stamp >= 1 && stamp <= 10000000 && stamp != 5)
            << table << " fresh change stamp";
    }
    EXPECT_EQ(db().scalar("SELECT DAT_PMT FROM DAT_SMOD").toInt(), 1) << "the change flag";
    // Written in this database only.
    const QString mirror = TestInstallation::get().mirrorDatabase();
    // With the mirror row untouched the sum is 0 + 0 + 0 + 5 = 5. An account key saved there, or a
    // new stamp, would change it.
    for (const char* table : {"DAT_PMT", "DAT_PMT2"}) {
        const QString twin = data::Connection::qualified(mirror, table);
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT CCC_CTC + RPD2_CTC + INV_CTC + COD_EDM FROM %1")
                            .arg(twin))
                .toInt(),
            5)
            << table;
    }

    // Opened again, the code boxes show the saved accounts.
    form = openParameters(a);
    ASSERT_NE(form, nullptr);
    // INV_CTC is the last of the 35 places, so the box must show 1000 + 34 = 1034, read back from
    // the stored key.
    EXPECT_EQ(form->pgcCuentas->picker("INV_CTC")->txtCodigo->text(),
              QString::number(firstSetCode(int(accounts.size()) - 1)));
    EXPECT_EQ(form->txtTasaCompra->text(), "58.25");
    form->close();
}

TEST_F(ParametersTest, NamesListEveryAccountAndTheCodeSearchOnlyActiveOnes) {
    const int held = accountId(firstSetCode(0));
    // Written before the program starts, so the form finds one field holding an active account and
    // one holding the inactive account.
    db().exec("UPDATE DAT_PMT SET CCC_CTC = ?, CCG_CTC = ?", {held, accountId(InactiveCode)});
    auto a = startAsAdministrator();
    TfrmMan_PMT* form = openParameters(a);
    ASSERT_NE(form, nullptr);
    AccountPicker& ccc = *form->pgcCuentas->picker("CCC_CTC");
    AccountPicker& ccg = *form->pgcCuentas->picker("CCG_CTC");
    EXPECT_EQ(ccc.txtCodigo->text(), QString::number(firstSetCode(0)));

    // By name every account is offered, the inactive one too; a field holding it shows it.
    EXPECT_GE(ccc.cbxCuenta->findText(accountName(InactiveCode)), 0);
    // Two sets of 35 and the inactive account make 71 names.
    EXPECT_EQ(ccc.cbxCuenta->count(), 2 * int(PostingAccounts().size()) + 1);
    EXPECT_EQ(ccg.txtCodigo->text(), QString::number(InactiveCode));
    EXPECT_EQ(ccg.cbxCuenta->currentText(), accountName(InactiveCode));
    EXPECT_TRUE(ccg.cbxCuenta->placeholderText().isEmpty());

    const QString refusal = "La Cuenta no se encuentra en el Catalogo o no esta Activa";
    struct Case {
        const char* what;
        QString code;
    } cases[] = {
        {"inactive", QString::number(InactiveCode)},
        {"not in the chart", "77777"},
        {"the chart's root", "0"},
        {"empty", ""},
        {"too long for a code", "9999999999999999999"},
    };
    for (const Case& c : cases) {
        // Each code is tried on a picker holding an active account and on one holding the inactive
        // account: a refusal must put back either of them, though the inactive one could not be
        // found again by its own code.
        for (AccountPicker* picker : {&ccc, &ccg}) {
            const int before = picker->account();
            const QString shown = picker->txtCodigo->text();
            dialogs.expectError(refusal);
            chooseByCode(*picker, c.code, true);
            dialogs.verify();
            EXPECT_EQ(picker->account(), before) << c.what;
            EXPECT_EQ(picker->txtCodigo->text(), shown)
                << c.what << ": the same account's code again";
        }
    }
    // A found account replaces the inactive one.
    chooseByCode(ccg, QString::number(firstSetCode(1)), false);
    EXPECT_EQ(ccg.account(), accountId(firstSetCode(1)));
    EXPECT_EQ(ccg.cbxCuenta->currentText(), accountName(firstSetCode(1)));
    EXPECT_TRUE(ccg.cbxCuenta->placeholderText().isEmpty());
    // Chosen by name, the inactive account is stored.
    chooseByName(ccc, InactiveCode);
    EXPECT_EQ(ccc.account(), accountId(InactiveCode));
    EXPECT_EQ(ccc.txtCodigo->text(), QString::number(InactiveCode));
    // An account the list lacks (added after it was read) still shows, its name greyed.
    const int later = AddAccount({.code = 9002, .name = "Cuenta nueva"});
    // Set in the dataset and not through the picker, so the picker has to follow its field. The
    // account is new since the list was read: no entry can be selected, and its name can only
    // appear as the placeholder.
    a.data->DAT_PMT->setValue("CCG_CTC", later);
    EXPECT_EQ(ccg.txtCodigo->text(), "9002");
    EXPECT_EQ(ccg.cbxCuenta->currentIndex(), -1);
    EXPECT_EQ(ccg.cbxCuenta->placeholderText(), "Cuenta nueva");
    form->close();
}

// A code typed and left with Tab, or with a click elsewhere, is looked up as
// Enter looks it up: found, it is saved; not found, the refusal says so and
// the account held stays.
TEST_F(ParametersTest, ACodeTypedIsLookedUpOnLeavingTheBoxAsOnEnter) {
    auto a = startAsAdministrator();
    QPointer<TfrmMan_PMT> form = openParameters(a);
    ASSERT_NE(form, nullptr);
    // A widget takes the keyboard focus only in an active window. Without these two lines, leaving
    // the box would raise no focus event and the look-up under test would not run.
    a->show();
    QApplication::setActiveWindow(a.main.get());
    AccountPicker& ccc = *form->pgcCuentas->picker("CCC_CTC");
    AccountPicker& ccg = *form->pgcCuentas->picker("CCG_CTC");
    auto typeCode = [](AccountPicker& picker, qint64 code) {
        picker.txtCodigo->setFocus();
        picker.txtCodigo->selectAll();
        QTest::keyClicks(picker.txtCodigo, QString::number(code));
    };
    typeCode(ccc, firstSetCode(1));
    QTest::keyClick(ccc.txtCodigo, Qt::Key_Tab);
    EXPECT_EQ(ccc.account(), accountId(firstSetCode(1)));
    EXPECT_EQ(ccc.cbxCuenta->currentText(), accountName(firstSetCode(1)));
    typeCode(ccg, firstSetCode(2));
    // Moves the focus as a mouse press on the button would, without pressing it, so the look-up
    // comes from leaving the box and nothing is saved yet.
    form->cmdAceptar->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ccg.account(), accountId(firstSetCode(2)));

    // Not in the chart: refused on leaving, the account held stays.
    typeCode(ccc, 77777);
    dialogs.expectError("La Cuenta no se encuentra en el Catalogo o no esta Activa");
    QTest::keyClick(ccc.txtCodigo, Qt::Key_Tab);
    dialogs.verify();
    EXPECT_EQ(ccc.account(), accountId(firstSetCode(1)));
    EXPECT_EQ(ccc.txtCodigo->text(), QString::number(firstSetCode(1)));

    // A code typed and accepted at once, without leaving the box.
    typeCode(ccc, firstSetCode(3));
    // click() leaves the focus in the code box, so no focus change looks the code up: accepting
    // has to do it before saving. Otherwise the row would keep account 1001 in place of 1003.
    form->cmdAceptar->click();
    flushClosed();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(stored("DAT_PMT", "CCC_CTC").toInt(), accountId(firstSetCode(3)));
    EXPECT_EQ(stored("DAT_PMT", "CCG_CTC").toInt(), accountId(firstSetCode(2)));
}

TEST_F(ParametersTest, ItbisRateOutsideZeroToHundredIsRefused) {
    auto a = startAsAdministrator();
    // Both limits are accepted and an empty box is refused like a number out of range. The refused
    // cases must come first: they expect CCC_CTC to be still 0, and the accepted ones store an
    // account in it.
    const struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"101", false}, {"999", false}, {"", false}, {"100", true}, {"0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QVariant before = stored("DAT_PMT", "IMP_PMT");
        QPointer<TfrmMan_PMT> form = openParameters(a);
        ASSERT_NE(form, nullptr);
        type(form->txtImpuesto, c.typed);
        // A valid change beside the rate, to show that a refused rate holds back the whole row and
        // not just its own column.
        chooseByName(*form->pgcCuentas->picker("CCC_CTC"), firstSetCode(3));
        if (!c.accepted)
            dialogs.expectError("El % de ITBIS tiene que estar entre 0 y 100");
        form->cmdAceptarClick();
        dialogs.verify();
        flushClosed();
        if (c.accepted) {
            EXPECT_TRUE(form.isNull());
            EXPECT_EQ(stored("DAT_PMT", "IMP_PMT").toInt(), QString(c.typed).toInt());
        } else {
            ASSERT_FALSE(form.isNull()) << "stays open to mend it";
            EXPECT_TRUE(a.data->DAT_PMT->isEditing());
            EXPECT_EQ(stored("DAT_PMT", "IMP_PMT"), before);
            EXPECT_EQ(stored("DAT_PMT", "CCC_CTC").toInt(), 0) << "nothing posted";
            form->close();
            flushClosed();
        }
    }
}

TEST_F(ParametersTest, DocumentsFolderIsChosenAndOnlyAFolderIsOpened) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file that does exist, so checking for existence alone would not be enough to refuse it.
    const QString file = folder.filePath("informe.sh");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    QList<QUrl> opened;
    // Records the addresses in place of opening them on the desktop. The opener is global and this
    // one refers to the local list, so the previous opener is put back before the test ends.
    const shell::UrlOpener previous = shell::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto a = startAsAdministrator();
    TfrmMan_PMT* form = openParameters(a);
    ASSERT_NE(form, nullptr);

    // The two answers are used in this order: the first click gets the folder, the second an empty
    // path.
    dialogs.expectFolderChoice("Seleccione el Directorio", folder.path())
        .expectFolderChoice("Seleccione el Directorio", QString()); // cancelled
    form->cmdBuscarDirClick();
    EXPECT_EQ(form->txtDirectorio->text(), folder.path());
    form->cmdBuscarDirClick();
    EXPECT_EQ(form->txtDirectorio->text(), folder.path()) << "a cancelled choice keeps the folder";
    dialogs.verify();

    form->cmdIraDirectorioClick();
    ASSERT_EQ(opened.size(), 1);
    // The address is compared with the canonical path because the temporary folder may be reached
    // through a symbolic link.
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(folder.path()).canonicalFilePath());

    // A file, or a folder that does not exist, is refused and nothing is opened.
    for (const QString& notAFolder : {file, folder.filePath("no-existe")}) {
        type(form->txtDirectorio, notAFolder);
        dialogs.expectError(QStringLiteral("La carpeta %1 no existe").arg(notAFolder));
        form->cmdIraDirectorioClick();
        dialogs.verify();
    }
    EXPECT_EQ(opened.size(), 1);

    // The box still holds the last refused path, so a real folder is typed again before saving.
    // What is stored is the text as typed, not its canonical form.
    type(form->txtDirectorio, folder.path());
    form->cmdAceptarClick();
    EXPECT_EQ(stored("DAT_PMT", "DDS_PMT").toString(), folder.path());
    shell::setUrlOpener(previous);
}

TEST_F(ParametersTest, CancelLeavesBothRowsAsStored) {
    // Whole rows are kept as text before the program starts, so a change to any column shows, not
    // only to those edited below.
    const QString first = WholeRows("DAT_PMT", "ID_PMT");
    const QString second = WholeRows("DAT_PMT2", "ID_PMT");
    auto a = startAsAdministrator();
    QPointer<TfrmMan_PMT> form = openParameters(a);
    ASSERT_NE(form, nullptr);
    chooseByName(*form->pgcCuentas->picker("CCC_CTC"), firstSetCode(0));
    chooseByCode(*form->pgcCuentas->picker("RPD2_CTC"), QString::number(firstSetCode(1)), true);
    type(form->txtImpuesto, "12");
    TfrmMan_PMT2* primas = openSecondSet(*form);
    ASSERT_NE(primas, nullptr);
    chooseByName(*primas->pgcCuentas->picker("CPP1_CTC"), secondSetCode(0));
    primas->cmdAceptarClick();
    flushClosed();

    // The second set was already accepted in its own window, yet cancelling the parameter form has
    // to drop it too, from the datasets as well as from the tables.
    form->cmdCancelarClick();
    flushClosed();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(WholeRows("DAT_PMT", "ID_PMT"), first);
    EXPECT_EQ(WholeRows("DAT_PMT2", "ID_PMT"), second);
    EXPECT_EQ(db().scalar("SELECT DAT_PMT FROM DAT_SMOD").toInt(), 0);
    EXPECT_FALSE(a.data->DAT_PMT->isEditing());
    EXPECT_EQ(a.data->DAT_PMT->field("CCC_CTC").asInt(), 0);
    EXPECT_EQ(a.data->DAT_PMT2->field("CPP1_CTC").asInt(), 0);

    // "&Cancelar" on Cuentas Primas drops only what was changed there this time.
    form = openParameters(a);
    primas = openSecondSet(*form);
    chooseByName(*primas->pgcCuentas->picker("CPP1_CTC"), secondSetCode(0));
    primas->cmdAceptarClick();
    flushClosed();
    // The first visit left 2000 in CPP1_CTC. The second changes it to 2001, sets CPP2_CTC to 2002
    // and is cancelled, so the save must store account 2000 and 0: back to the state on opening,
    // not to the stored row.
    primas = openSecondSet(*form);
    EXPECT_EQ(primas->pgcCuentas->picker("CPP1_CTC")->txtCodigo->text(),
              QString::number(secondSetCode(0)));
    chooseByName(*primas->pgcCuentas->picker("CPP1_CTC"), secondSetCode(1));
    chooseByCode(*primas->pgcCuentas->picker("CPP2_CTC"), QString::number(secondSetCode(2)), false);
    primas->cmdCancelarClick();
    flushClosed();
    EXPECT_TRUE(form->isEnabled());
    form->cmdAceptarClick();
    EXPECT_EQ(stored("DAT_PMT2", "CPP1_CTC").toInt(), accountId(secondSetCode(0)));
    EXPECT_EQ(stored("DAT_PMT2", "CPP2_CTC").toInt(), 0);

    // Closing the parameter form closes Cuentas Primas with it.
    form = openParameters(a);
    QPointer<TfrmMan_PMT2> open = openSecondSet(*form);
    form->close();
    flushClosed();
    EXPECT_TRUE(open.isNull());
    EXPECT_FALSE(a.data->DAT_PMT2->isEditing());
}

TEST_F(ParametersTest, AFailedSaveWritesNeitherRowAndKeepsTheEdits) {
    auto a = startAsAdministrator();
    QPointer<TfrmMan_PMT> form = openParameters(a);
    ASSERT_NE(form, nullptr);
    chooseByName(*form->pgcCuentas->picker("CCC_CTC"), firstSetCode(0));
    TfrmMan_PMT2* primas = openSecondSet(*form);
    chooseByName(*primas->pgcCuentas->picker("CPP1_CTC"), secondSetCode(0));
    primas->cmdAceptarClick();
    flushClosed();

    // Someone removed the second row meanwhile: its update finds nothing.
    db().exec("DELETE FROM DAT_PMT2");
    // The error reaches the caller because the method is called directly. Both rows, their stamps
    // and the change flag have to be undone together.
    EXPECT_THROW(form->cmdAceptarClick(), data::DataError);
    // Run although nothing should be waiting: had the failed save scheduled the form's deletion,
    // it would vanish here and the next line would catch it.
    flushClosed();
    ASSERT_FALSE(form.isNull()) << "stays open";
    EXPECT_EQ(stored("DAT_PMT", "CCC_CTC").toInt(), 0) << "the first row was undone";
    EXPECT_EQ(stored("DAT_PMT", "COD_EDM").toInt(), 5);
    EXPECT_EQ(db().scalar("SELECT DAT_PMT FROM DAT_SMOD").toInt(), 0);
    // The rows have to be still in edit mode with the typed values, or the user could not try the
    // save again without entering them anew.
    ASSERT_TRUE(a.data->DAT_PMT->isEditing());
    ASSERT_TRUE(a.data->DAT_PMT2->isEditing());
    EXPECT_EQ(a.data->DAT_PMT->field("CCC_CTC").asInt(), accountId(firstSetCode(0)));
    EXPECT_EQ(a.data->DAT_PMT2->field("CPP1_CTC").asInt(), accountId(secondSetCode(0)));
    EXPECT_EQ(form->pgcCuentas->picker("CCC_CTC")->txtCodigo->text(),
              QString::number(firstSetCode(0)));
    form->close();
}

} // namespace

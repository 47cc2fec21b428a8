// The accounting program: start-up, menus by rights, and the chart of accounts.

#include "accounting/CON_MCTC.h"
#include "accounting/CON_MCTC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "data/Command.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

using Accounting = AccountingProgram;

// The tests share one installation and its database, so SetUp resets the tables they depend on
// instead of trusting what an earlier test left; TearDown only gives back the end-of-program
// handler.
class AccountingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        ClearUsers();
        // The books' fixture sets both flags to 0 to have no mirror copies. Here they are 1
        // because the tests compare accounts with their twins in the mirror database.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        // The change flag is a column of this table, and the tests read and reset it without a
        // WHERE. The table was just emptied, so without this row there would be no flag to read or
        // update.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        SetEndProgramHandler([] {});
    }
    void TearDown() override { SetEndProgramHandler({}); }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    static Accounting start() { return StartAccounting(); }

    // Creates an account through the list and the edit window.
    int create(Accounting& a, TfrmMan_CTC& list, const QString& code, const QString& name,
               const QString& superior, int accountClass = 0) {
        list.cmdAgregarClick();
        TfrmMan_CTC2* editor = lastEditor(a);
        EXPECT_NE(editor, nullptr);
        // The editor works on the program's shared DAT_CTC dataset, so the values set here are the
        // ones cmdAceptarClick stores.
        data::Dataset& ctc = *a.data->DAT_CTC;
        ctc.setValue("IDN_CTC", code.toLongLong());
        ctc.setValue("NOM_CTC", name);
        // The superior goes in one key at a time, as a user would type it: "11" makes two calls.
        // "0" stands for no superior, which gives a level-1 account.
        for (QChar c : superior)
            editor->txtBusCuentaSpKeyPress(0, QString(c));
        // With 0 the class is left to the superior: 11 under 1 ends up in class 1. A level-1
        // account has none to take it from, so its caller passes one.
        if (accountClass)
            ctc.setValue("CSE_CTC", accountClass);
        editor->cmdAceptarClick();
        // The key is read from the table by code, not from the dataset, so it proves that the
        // account was really stored.
        return db()
            .scalar("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ?", {code.toLongLong()})
            .toInt();
    }

    // Closed editors can remain as children until their deferred deletion runs, so the search goes
    // from the newest back and prefers a visible one. isVisible() is also false while the main
    // window is not shown; the newest child is then the answer, and null means there is no editor
    // at all.
    static TfrmMan_CTC2* lastEditor(Accounting& a) {
        const auto editors = a->mdiArea()->findChildren<TfrmMan_CTC2*>();
        for (auto it = editors.rbegin(); it != editors.rend(); ++it)
            if ((*it)->isVisible())
                return *it;
        return editors.isEmpty() ? nullptr : editors.back();
    }

    ui::ScriptedDialogs dialogs;
};

// The key is the code filled with zeros on the right to 19 digits, so sorting by it puts 1101
// between 11 and 12. The limit is the largest qint64, 9223372036854775807: 92 and 17 zeros still
// fit, 93 and 17 zeros do not. Zero and negative codes have no key.
TEST(AccountCode, SortKeyPadsToNineteenDigits) {
    const std::pair<qint64, std::optional<qint64>> cases[] = {
        {1, 1000000000000000000LL},
        {11, 1100000000000000000LL},
        {1101, 1101000000000000000LL},
        {1101000000000000000LL, 1101000000000000000LL},
        {9223372036854775807LL, 9223372036854775807LL},
        {92, 9200000000000000000LL},
        {93, std::nullopt}, // 9300000000000000000 does not fit
        {0, std::nullopt},
        {-5, std::nullopt},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(PaddedAccountCode(code), key) << code;
}

TEST_F(AccountingTest, StartsWithItsDatasetsAndMenusFollowRights) {
    auto a = start();
    EXPECT_EQ(a->windowTitle(), "Contabilidad");
    EXPECT_EQ(a->lastTopIndex(), 6);
    ASSERT_TRUE(a.data->DAT_RCJ && a.data->DAT_RCJ->isOpen()) << "all 37 datasets opened";
    EXPECT_EQ(a.data->NCF_TIP->field("ID_TNCF").asInt() != 5, true);
    // CDAC_EST alone opens the session and enables Entradas1; CDMT_EST adds Mantenimiento1 and
    // CDCN_EST adds Consultas1. Each user differs from SOLO by one right at most, so a wrong menu
    // points at its right.
    AddUser({.login = "SOLO", .group = 3, .rights = {"CDAC_EST"}});
    AddUser({.login = "MANT", .group = 3, .rights = {"CDAC_EST", "CDMT_EST"}});
    AddUser({.login = "CONS", .group = 3, .rights = {"CDAC_EST", "CDCN_EST"}});
    struct Case {
        const char* user;
        bool maintenance, queries;
    } cases[] = {{"SOLO", false, false}, {"CONS", false, true}, {"MANT", true, false}};
    for (const auto& c : cases) {
        if (a->sessionOpen())
            a->CambiardeUsuario1Click();
        a.login(c.user, UserPassword);
        ASSERT_TRUE(a->sessionOpen()) << c.user;
        EXPECT_TRUE(a->Entradas1->menuAction()->isEnabled()) << c.user;
        EXPECT_EQ(a->Mantenimiento1->menuAction()->isEnabled(), c.maintenance) << c.user;
        EXPECT_EQ(a->Consultas1->menuAction()->isEnabled(), c.queries) << c.user;
        EXPECT_FALSE(a->BalancedeComprobacion1->isVisible());
        EXPECT_FALSE(a->ITBIS1->isVisible());
    }
    // MANT, last in, may maintain but is not an administrator.
    dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion")
        .expectError("No tiene los privilegios necesarios para realizar esta accion");
    // Both refusals are queued beforehand because each message appears while its click is still
    // running.
    a->Parametros1Click();
    a->NumerodeComprobanteFiscal1Click();
    dialogs.verify();
    a->CambiardeUsuario1Click();
    a.login("ADMIN", TestInstallation::AdminPassword);
    EXPECT_TRUE(a->administratorsOnly());
}

// Follows one branch, 1 > 11 > 1101, from its creation to its move under another head, and checks
// that the twins in the mirror database keep the same shape.
TEST_F(AccountingTest, ChartAccountsAcrossLevelsWithTheirTwins) {
    auto a = start();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->CatalogodeCuentas1Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_CTC*>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(a->CatalogodeCuentas1->isEnabled()) << "open once";

    // Created from the top down, since each account names the one before it as its superior.
    const int assets = create(a, *list, "1", "Activos", "0", 1);
    const int current = create(a, *list, "11", "Activos Corrientes", "1");
    const int cash = create(a, *list, "1101", "Caja", "11");
    ASSERT_GT(cash, 0);
    // ID_CTC > 0 leaves out the chart's root. Ordering by the sort key returns 1, 11 and 1101 in
    // that order, so row i has level i + 1 and matches entry i of the two arrays below.
    data::Command q(
        db(),
        "SELECT ID_CTC, NIV_CTC, CSE_CTC, IDO_CTC, CTS_CTC, IDC_DOC, TIP_CTC, EST_CTC FROM DAT_CTC "
        "WHERE ID_CTC > 0 ORDER BY IDO_CTC");
    q.exec();
    const qint64 sortKeys[] = {1000000000000000000LL, 1100000000000000000LL, 1101000000000000000LL};
    const int parents[] = {0, assets, current};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), i + 1) << "level";
        EXPECT_EQ(q.value(2).toInt(), 1) << "class follows the superior";
        EXPECT_EQ(q.value(3).toLongLong(), sortKeys[i]);
        EXPECT_EQ(q.value(4).toInt(), parents[i]);
        EXPECT_GT(q.value(5).toInt(), 0) << "twin link";
        EXPECT_EQ(q.value(6).toInt(), 2);
        EXPECT_EQ(q.value(7).toString(), "AC");
    }
    // The twins hang from each other's twins.
    const QString mirror =
        data::Connection::qualified(TestInstallation::get().mirrorDatabase(), "DAT_CTC");
    // IDC_DOC holds the twin's ID_CTC in the other database. The two databases number their
    // accounts separately, so keys are compared only through this link.
    const int cashTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {cash}).toInt();
    const int currentTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {current}).toInt();
    // The twin of 1101 must hang from the twin of 11, not from the key that 11 has on this side.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CTS_CTC FROM %1 WHERE ID_CTC = ?").arg(mirror),
                          {cashTwin})
                  .toInt(),
              currentTwin);
    // The link runs both ways: the twin's own IDC_DOC leads back to the account.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE ID_CTC = ?").arg(mirror),
                          {cashTwin})
                  .toInt(),
              cash);
    // DAT_CTC is here a column of DAT_SMOD, named after the table whose changes it marks.
    EXPECT_EQ(db().scalar("SELECT DAT_CTC FROM DAT_SMOD").toInt(), 1) << "the change flag";

    // "Buscar" of the grid's pop-up finds an account by its code.
    list->BuscarClick();
    auto* search = a->mdiArea()->findChild<CodeSearchWindow*>("frmBus_CTC");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Catalogo de Cuentas");
    EXPECT_EQ(search->lblBuscar->text(), "Cod. Cuenta:");
    search->txtValor->setText("11");
    search->cmdBuscarClick();
    // The search gives its result by moving the shared dataset to the account found, so the
    // current row is what to check.
    EXPECT_EQ(a.data->DAT_CTC->field("NOM_CTC").asString(), "Activos Corrientes");
    search->txtValor->setText("999");
    search->cmdBuscarClick();
    EXPECT_EQ(a.data->DAT_CTC->field("NOM_CTC").asString(), "Activos Corrientes")
        << "not found: stays";
    search->close();

    // Moving an account under another level moves its sub-accounts too.
    const int other = create(a, *list, "2", "Pasivos", "0", 2);
    // Editing acts on the dataset's current row, and creating account 2 has moved it, so 11 must
    // be located again first.
    a.data->DAT_CTC->locate("ID_CTC", current);
    list->cmdEditarClick();
    TfrmMan_CTC2* editor = lastEditor(a);
    // Backspace reaches the handler as a key code without text, while digits arrive as text with
    // key code 0.
    for (int i = 0; i < 2; ++i)
        editor->txtBusCuentaSpKeyPress(Qt::Key_Backspace, QString());
    editor->txtBusCuentaSpKeyPress(0, "2");
    editor->cmdAceptarClick();
    // Nobody edited 1101 itself: its class goes from 1 to 2 because its superior 11 now hangs from
    // 2. Its level stays 3, as the new head is also at level 1.
    EXPECT_EQ(db().scalar("SELECT CSE_CTC FROM DAT_CTC WHERE ID_CTC = ?", {cash}).toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT NIV_CTC FROM DAT_CTC WHERE ID_CTC = ?", {cash}).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CSE_CTC FROM %1 WHERE ID_CTC = ?").arg(mirror),
                          {cashTwin})
                  .toInt(),
              2);
    Q_UNUSED(other);
}

TEST_F(AccountingTest, CodeChecksAndStateRules) {
    auto a = start();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->CatalogodeCuentas1Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_CTC*>();
    create(a, *list, "1", "Activos", "0", 1);

    list->cmdAgregarClick();
    TfrmMan_CTC2* editor = lastEditor(a);
    a.data->DAT_CTC->setValue("IDN_CTC", 1);
    // One message for each call below, in order: leaving the code box reports the duplicate, then
    // every accept stops at its first failed check, name before superior before code. Fixing one
    // field therefore uncovers the next message.
    dialogs.expectError("Existe una cuenta con este codigo: '1'\r\nintrodusca otro Codigo")
        .expectError("Tiene que darle un Nombre a esta Cuenta")
        .expectError("Tiene que elegir una Cuenta Superior")
        .expectError("Tiene que especificar el Codigo de la Cuenta")
        .expectError("El Codigo de la Cuenta es demasiado largo para ordenarlo (19 digitos)");
    editor->txtCodigoExit();
    editor->cmdAceptarClick();
    a.data->DAT_CTC->setValue("NOM_CTC", "Otra");
    editor->cmdAceptarClick();
    // Typing "0" counts as choosing a superior, unlike leaving the box untouched.
    editor->txtBusCuentaSpKeyPress(0, "0");
    a.data->DAT_CTC->setValue("CSE_CTC", 1);
    a.data->DAT_CTC->setValue("IDN_CTC", 0);
    editor->cmdAceptarClick();
    // 95 followed by 17 zeros is above the largest qint64, so the code has no sort key.
    a.data->DAT_CTC->setValue("IDN_CTC", 95);
    editor->cmdAceptarClick();
    dialogs.verify();
    // The superior box takes digits only, and Tab still leaves it.
    a->show();
    // A widget reports focus only inside the active window, so the focus checks need the main
    // window shown and active.
    QApplication::setActiveWindow(a.main.get());
    editor->txtBusCuentaSp->setFocus();
    ASSERT_TRUE(editor->txtBusCuentaSp->hasFocus());
    QTest::keyClicks(editor->txtBusCuentaSp, "x");
    EXPECT_EQ(editor->txtBusCuentaSp->text(), "0");
    QTest::keyClick(editor->txtBusCuentaSp, Qt::Key_Tab);
    EXPECT_FALSE(editor->txtBusCuentaSp->hasFocus());
    editor->close();
    EXPECT_FALSE(a.data->DAT_CTC->isEditing()) << "closing cancels";
    EXPECT_TRUE(list->isEnabled());

    // State: active <-> inactive on Yes; No writes nothing, not even the
    // change flag, and leaves no edit pending. Fixed and closed accounts refuse.
    a.data->DAT_CTC->locate("IDN_CTC", 1);
    // The rows depend on their order, each starting from the state the one before left: AC, AC
    // after No, IC after Yes, IC after No, and AC again. The question names the state to change
    // to.
    const struct {
        const char* question;
        bool yes;
        const char* stored;
    } answers[] = {
        {"Esta seguro que quiere modificar el estado a Inactivo?", false, "AC"},
        {"Esta seguro que quiere modificar el estado a Inactivo?", true, "IC"},
        {"Esta seguro que quiere modificar el estado a Activo?", false, "IC"},
        {"Esta seguro que quiere modificar el estado a Activo?", true, "AC"},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(std::string(c.question) + (c.yes ? " Si" : " No"));
        // Cleared on every pass; otherwise the 1 left by creating the account or by an earlier Yes
        // would hide what a No does.
        db().exec("UPDATE DAT_SMOD SET DAT_CTC = 0");
        dialogs.expectConfirm(c.question, c.yes);
        list->cmdEstadoClick();
        dialogs.verify();
        EXPECT_EQ(db().scalar("SELECT EST_CTC FROM DAT_CTC WHERE IDN_CTC = 1").toString(),
                  c.stored);
        // The dataset is checked besides the table, because the list must show the new state
        // without a requery.
        EXPECT_EQ(a.data->DAT_CTC->field("EST_CTC").asString(), c.stored);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT t.EST_CTC FROM %1 t INNER JOIN DAT_CTC c ON "
                                             "c.IDC_DOC = t.ID_CTC WHERE c.IDN_CTC = 1")
                                  .arg(data::Connection::qualified(
                                      TestInstallation::get().mirrorDatabase(), "DAT_CTC")))
                      .toString(),
                  c.stored)
            << "the twin";
        EXPECT_FALSE(a.data->DAT_CTC->isEditing());
        EXPECT_EQ(db().scalar("SELECT DAT_CTC FROM DAT_SMOD").toInt(), c.yes ? 1 : 0)
            << "the change flag";
    }
    // This writes behind the dataset's back, so the requery has to bring the state in before the
    // click.
    db().exec("UPDATE DAT_CTC SET EST_CTC = 'CE' WHERE IDN_CTC = 1");
    a.data->DAT_CTC->requery();
    dialogs.expectInfo("Esta Cuenta esta Cerrada");
    list->cmdEstadoClick();
    // The account is still closed as well, so the warning also shows that the fixed mark is looked
    // at before the closed state.
    db().exec("UPDATE DAT_CTC SET IMD_CTC = 1 WHERE IDN_CTC = 1");
    a.data->DAT_CTC->requery();
    dialogs.expectWarning("Esta Cuenta es INMODIFICABLE")
        .expectWarning("Esta Cuenta es INMODIFICABLE");
    list->cmdEstadoClick();
    list->cmdEditarClick();
    dialogs.verify();
}

} // namespace

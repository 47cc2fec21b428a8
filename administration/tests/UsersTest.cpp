// Users and rights: the rights table against DAT_USR, the list's defaults and
// refusals, the save's checks, the rights decided by the save whatever the
// form holds, deletes, staged warehouses, and the rights taking effect.

#include "administration/SEG_MAUSR2.h"
#include "administration/SEG_MUSR.h"
#include "administration/SEG_MUSR2.h"
#include "administration/UserRightsTable.h"
#include "administration/tests/AdministrationPrograms.h"
#include "common/ENC_DAT.h"
#include "common/INC_SEG.h"
#include "common/Program.h"
#include "data/Command.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace tallora::administration;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// For statements that look at the twin rows over the main connection.
QString mirror(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

// The column name is put into the text because a placeholder can stand only for a value. With no
// such user the result is an invalid QVariant, which the tests use to see whether a row exists.
QVariant userValue(int id, const char* column) {
    return db().scalar(
        QStringLiteral("SELECT %1 FROM DAT_USR WHERE ID_USR = ?").arg(QString::fromLatin1(column)),
        {id});
}

// Asks the database box by box and returns the columns that hold 1, in the order of the rights
// table. Expected lists must follow that order, so a module's access column comes before its
// maintenance column.
QStringList rightsOf(int id) {
    QStringList on;
    for (const RightBox& box : UserRightBoxes())
        if (userValue(id, box.column.toLatin1().constData()).toInt() == 1)
            on << box.column;
    return on;
}

int addWarehouse(const QString& name) {
    data::Command insert(db(), "INSERT INTO DAT_ALM (NOM_ALM) VALUES (?)");
    insert.bind(name).exec();
    return int(insert.lastInsertId());
}

// Sorted by warehouse id, so the result can be compared with warehouses in the order they were
// added.
QList<int> warehousesOf(int user) {
    data::Command read(db(), "SELECT COD_ALM FROM ALM_DTA WHERE COD_USR = ? ORDER BY COD_ALM");
    read.bind(user).exec();
    QList<int> ids;
    while (read.next())
        ids << read.value(0).toInt();
    return ids;
}

// As a user ticks or clears it: the box writes its column.
void tick(QCheckBox* box, bool on) {
    // click() sends the signal of a user's click, which setChecked() does not, and it does nothing
    // on a disabled box. The test for one state keeps a box that is already right from being
    // turned over.
    if (box->isChecked() != on)
        box->click();
}

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "ALM_DTA", "DAT_ALM", "SEG_LOG"});
        ClearUsers();
        // User 1 stays in the mirror; the twins of earlier tests' users go.
        db().exec(QStringLiteral("DELETE FROM %1 WHERE ID_USR <> 1").arg(mirror("DAT_USR")));
        SetEndProgramHandler([] {});
        // Paced checks wait on the test's clock, which a sleep moves on.
        LoginPace::setTime([this] { return now; },
                           [this](std::chrono::milliseconds wait) {
                               // A wait is written down and added to the clock instead of being
                               // slept, so the paced checks take no real time and their length can
                               // be compared exactly.
                               sleeps << int(wait.count());
                               now += wait;
                           });
        // The pace is shared by the whole process. Reporting an accepted check clears it, so
        // refusals of an earlier test do not slow this one.
        SecretCheckPace().accepted();
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        // The two functions hold a pointer to this test object and must be gone before it is
        // destroyed.
        LoginPace::setTime({}, {});
        SecretCheckPace().accepted();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The security program with `login` in session and the user list open.
    void startAs(const QString& login, const QString& password = UserPassword) {
        // Replaces the program of an earlier round, so a test can log in several users one after
        // another. The list pointer is renewed with it; one taken before p.stop() must not be used
        // again.
        p = StartSecurity();
        p.login(login, password);
        ASSERT_TRUE(p->sessionOpen()) << login.toStdString();
        list = p->Usuarios2Click();
    }
    void startAsAdmin() { startAs("ADMIN", TestInstallation::AdminPassword); }
    // Moves the dataset to the user whom the list's buttons will act on. A failed ASSERT leaves
    // this helper, not the test that called it.
    void goTo(int id) { ASSERT_TRUE(p.data->DAT_USR->locate("ID_USR", id)); }

    SecurityProgram p;
    TfrmMan_USR* list = nullptr;
    ui::ScriptedDialogs dialogs;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QList<int> sleeps; // each wait of a paced check, in milliseconds
};

TEST_F(UsersTest, EveryRightsColumnHasExactlyOneBoxAndRoundTrips) {
    // The table's own columns decide, not our list.
    QStringList columns;
    // Read from the table itself, so a column added to DAT_USR without a box makes the test fail.
    for (const data::ColumnInfo& c : db().tableInfo("DAT_USR").columns)
        if (c.name.endsWith("_EST"))
            columns << c.name;
    QStringList boxes;
    for (const RightBox& box : UserRightBoxes())
        boxes << box.column;
    // 7 boxes for the first module, 10 for the inventory and 5 for each of the other ten: 7 + 10 +
    // 50 = 67.
    EXPECT_EQ(boxes.size(), 67);
    // A set drops repeated names, so equal sizes mean that no column occurs twice.
    EXPECT_EQ(boxes.size(), QSet<QString>(boxes.begin(), boxes.end()).size()) << "a column twice";
    // Both lists are sorted because the table's order of columns need not be the order of the
    // boxes.
    columns.sort();
    boxes.sort();
    EXPECT_EQ(columns, boxes);
    EXPECT_EQ(UserRightTabs().size(), 12);

    const int ana = AddUser({.login = "ANA", .group = 3});
    startAsAdmin();
    // All on and all off cannot show two boxes that have changed places; every other one can, as
    // neighbours in the list then differ. The patterns run on the same user, so each save also has
    // to clear what the one before had set.
    const QList<QPair<const char*, std::function<bool(int)>>> patterns{
        {"all on", [](int) { return true; }},
        {"all off", [](int) { return false; }},
        {"every other", [](int i) { return i % 2 == 0; }},
    };
    for (const auto& [name, on] : patterns) {
        goTo(ana);
        TfrmMan_USR2* form = list->cmdEditarClick();
        ASSERT_NE(form, nullptr);
        QStringList expected;
        for (int i = 0; i < UserRightBoxes().size(); ++i) {
            const QString column = UserRightBoxes()[i].column;
            // Ticks by column name, the key under which the form keeps its boxes.
            tick(form->chkDerechos.value(column), on(i));
            if (on(i))
                expected << column;
        }
        form->cmdAceptarClick();
        EXPECT_EQ(rightsOf(ana), expected) << name;
        // And the form shows them again.
        goTo(ana);
        // Opened anew, so the boxes show what was read back and not what had been clicked.
        form = list->cmdEditarClick();
        for (int i = 0; i < UserRightBoxes().size(); ++i)
            EXPECT_EQ(form->chkDerechos.value(UserRightBoxes()[i].column)->isChecked(), on(i))
                << name << " " << UserRightBoxes()[i].column.toStdString();
        form->close();
    }
    // The twin carries the last pattern too, and only hashes.
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?").arg(mirror("DAT_USR")),
                {ana})
            .toInt(),
        1);
}

TEST_F(UsersTest, AddStartsWithDefaultsByTheSessionsGroup) {
    AddUser({.login = "SUPER", .group = 2, .rights = {"SGAC_EST", "SGMT_EST"}});
    // The same defaults are expected for both sessions; what differs is whether the group and the
    // rights may be touched.
    const struct Case {
        const char* login;
        const char* password;
        bool administrator;
    } cases[] = {{"ADMIN", TestInstallation::AdminPassword, true}, {"SUPER", UserPassword, false}};
    for (const Case& c : cases) {
        startAs(c.login, c.password);
        TfrmMan_USR2* form = list->cmdAgregarClick();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Usuarios - Creacion");
        data::Dataset& usr = *p.data->DAT_USR;
        // A new user starts in group 3, whoever creates it.
        EXPECT_EQ(usr.field("COD_USG").asInt(), 3);
        // The empty masks of the two numbers, with blanks where the digits go.
        EXPECT_EQ(usr.field("CDL_USR").asString(), "   -       - ");
        EXPECT_EQ(usr.field("TEL_USR").asString(), "(   )   -    ");
        EXPECT_EQ(usr.field("CDAC_EST").asInt(), 0);
        EXPECT_EQ(form->cbxGrupo->isEnabled(), c.administrator) << c.login;
        // Tab 1 is the page with the rights boxes. Disabling the page disables the boxes on it.
        EXPECT_EQ(form->pctUsuarios->isTabEnabled(1), c.administrator) << c.login;
        // The list is locked while the form is open, so the current record cannot be moved away
        // under it; closing the form unlocks it.
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(form->txtNuevaContrasena->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->txtClaveMaestra->echoMode(), QLineEdit::Password);
        form->close();
        EXPECT_TRUE(list->isEnabled());
        p.stop();
    }
}

TEST_F(UsersTest, EditAndDeleteRefusals) {
    const int boss = AddUser({.login = "BOSS", .group = 1, .rights = {"SGAC_EST", "SGMT_EST"}});
    const int clerk = AddUser({.login = "CLERK", .group = 3});
    const int logged = AddUser({.login = "LOGGED", .group = 3});
    // One row in SEG_LOG is what makes this user one with recorded actions, who may not be
    // deleted.
    db().exec("INSERT INTO SEG_LOG (COD_USR) VALUES (?)", {logged});
    AddUser({.login = "SUPER", .group = 2, .rights = {"SGAC_EST", "SGMT_EST"}});
    const QString notAdmin = "Tiene que pertenecer al Grupo de Administradores para poder "
                             "eleminar a un Usuario";
    const QString cannot = "Este Usuario no se puede eliminar, porque\r\n";
    // Each row names who is logged in, whom he picks and what he is told. Every delete here is
    // refused, but three of the edits are allowed. For SUPER the refusal is the same for both
    // targets, since his own group decides and not the user he picked.
    const struct Case {
        const char* session;
        int target;
        const char* editRefusal; // empty: the form opens
        QString deleteRefusal;
    } cases[] = {
        {"BOSS", 1, "Solo el Administrador General del Sistema Puede EDITARSE a si Mismo",
         cannot + "es el Administrador General del Sistema."},
        {"BOSS", boss, "", cannot + "es el Usuario de esta Sesion."},
        {"BOSS", logged, "", cannot + "tiene Acciones Registradas."},
        {"SUPER", boss, "Solo un Administrador Puede EDITAR a Otro", notAdmin},
        {"SUPER", clerk, "", notAdmin},
    };
    for (const Case& c : cases) {
        startAs(c.session);
        goTo(c.target);
        if (*c.editRefusal)
            dialogs.expectInfo(c.editRefusal);
        TfrmMan_USR2* form = list->cmdEditarClick();
        // Both sides are true or false together: no form where a refusal is expected, a form where
        // it is not.
        EXPECT_EQ(form == nullptr, *c.editRefusal != 0) << c.session << " " << c.target;
        if (form)
            form->close();
        // Picks the user again, as opening and closing the form may have moved the current record.
        goTo(c.target);
        dialogs.expectError(c.deleteRefusal);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_TRUE(userValue(c.target, "ID_USR").isValid());
        p.stop();
    }
}

TEST_F(UsersTest, LastAdministratorStaysOne) {
    // User 1 is in group 1: make another the only other one and log in as him.
    db().exec("UPDATE DAT_USR SET COD_USG = 2 WHERE ID_USR = 1");
    // With user 1 out of the group, BOSS and OTHER are its two members.
    const int boss = AddUser({.login = "BOSS", .group = 1, .rights = {"SGAC_EST", "SGMT_EST"}});
    const int other = AddUser({.login = "OTHER", .group = 1});
    startAs("BOSS");
    goTo(other);
    // The question ends with the login of the user to be deleted, and true answers yes.
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Usuario?\r\nOTHER", true);
    list->cmdEliminarClick();
    // Deleting OTHER is allowed because BOSS remains; the limit is one administrator, not two.
    EXPECT_FALSE(userValue(other, "ID_USR").isValid());
    // BOSS is now the last one: he cannot leave the group.
    goTo(boss);
    TfrmMan_USR2* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // Written to the dataset directly, where the group box would put it.
    p.data->DAT_USR->setValue("COD_USG", 2);
    dialogs.expectError("Este Usuario no puede salir del Grupo de Administradores, "
                        "porque\r\nes el ultimo Administrador.");
    form->cmdAceptarClick();
    dialogs.verify();
    // Read from the database, as the dataset still holds the refused 2.
    EXPECT_EQ(userValue(boss, "COD_USG").toInt(), 1);
    form->close();
    // User 1 is kept from test to test, so he gets his group back for those that log in as ADMIN.
    db().exec("UPDATE DAT_USR SET COD_USG = 1 WHERE ID_USR = 1");
}

TEST_F(UsersTest, DeleteTakesTheTwinAndTheWarehouses) {
    const int store = addWarehouse("Principal");
    startAsAdmin();
    TfrmMan_USR2* form = list->cmdAgregarClick();
    p.data->DAT_USR->setValue("USN_USR", "PEDRO");
    form->cmdAnadirClick();
    p.data->ALM_DTA->setValue("COD_ALM", store);
    // The dialog is a child of the main window and is found by its type. Accepting it only stages
    // the warehouse; the form's own accept below stores it.
    p->findChild<TfrmMan_AUSR2*>()->cmdAceptarClick();
    form->cmdAceptarClick();
    // The new user has his id only after the save, so it is read here and not earlier.
    const int pedro = p.data->DAT_USR->field("ID_USR").asInt();
    ASSERT_EQ(warehousesOf(pedro), QList<int>{store});
    // In the main database IDC_DOC points the other way and holds the id of the twin. It is read
    // before the delete, because afterwards nothing would lead to the twin.
    const int twin = userValue(pedro, "IDC_DOC").toInt();
    // A missing value reads as 0, and the check for the twin's removal would then pass without
    // testing anything.
    ASSERT_GT(twin, 0);

    goTo(pedro);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Usuario?\r\nPEDRO", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_FALSE(userValue(pedro, "ID_USR").isValid());
    EXPECT_TRUE(warehousesOf(pedro).isEmpty());
    EXPECT_FALSE(
        db().scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID_USR = ?").arg(mirror("DAT_USR")),
                    {twin})
            .isValid());
}

TEST_F(UsersTest, SaveChecksInOrder) {
    const int luis = AddUser({.login = "LUIS", .group = 3, .masterKey = "llave-luis"});
    AddUser({.login = "ROSA", .group = 3, .masterKey = "llave-rosa"});
    AddUser({.login = "SUPER", .group = 2, .rights = {"SGAC_EST", "SGMT_EST"}});
    // The stored hashes before the cases. No row of the table below may change them, neither the
    // refused saves nor the two that succeed.
    const QString storedHash = userValue(luis, "CNT_USR").toString();
    const QString storedKey = userValue(luis, "CVM_USR").toString();
    // A null message means that the save goes through, and the kind is then ignored. ADMIN leaves
    // the old password empty, while SUPER has to give the one LUIS has. "12345" has five
    // characters, one short of the limit. His own key typed again is not taken for another user's.
    const struct Case {
        const char* name;
        const char* session; // SUPER is no administrator
        const char *login, *old, *fresh, *confirm, *key;
        ui::DialogKind kind; // the refusal, if any
        const char* message;
    } cases[] = {
        {"empty login", "ADMIN", "", "", "", "", "", ui::DialogKind::Information,
         "Tiene que especificar un Nombre de Usuario"},
        {"passwords differ", "ADMIN", "LUIS", "", "a", "b", "", ui::DialogKind::Error,
         "Las Contraseñas no Coinciden"},
        {"wrong old password, no new one", "SUPER", "LUIS", "malo", "", "", "",
         ui::DialogKind::Error, "La Contraseña Anterior es Incorrecta"},
        {"another's master key", "ADMIN", "LUIS", "", "", "", "llave-rosa", ui::DialogKind::Error,
         "La Clave Maestra especificada ya Pertenece a otro Usuario"},
        {"own master key", "ADMIN", "LUIS", "", "", "", "llave-luis", ui::DialogKind::Information,
         nullptr},
        {"master key too short", "ADMIN", "LUIS", "", "", "", "12345", ui::DialogKind::Error,
         "La Clave Maestra tiene que tener al menos 6 caracteres"},
        {"empty boxes keep the hashes", "SUPER", "LUIS", "pw", "", "", "",
         ui::DialogKind::Information, nullptr},
    };
    for (const Case& c : cases) {
        if (QString(c.session) == "ADMIN")
            startAsAdmin();
        else
            startAs(c.session);
        goTo(luis);
        TfrmMan_USR2* form = list->cmdEditarClick();
        ASSERT_NE(form, nullptr) << c.name;
        p.data->DAT_USR->setValue("USN_USR", QString::fromUtf8(c.login));
        form->txtContrasenaAnt->setText(QString::fromUtf8(c.old));
        form->txtNuevaContrasena->setText(QString::fromUtf8(c.fresh));
        form->txtConfirmarContrasena->setText(QString::fromUtf8(c.confirm));
        form->txtClaveMaestra->setText(QString::fromUtf8(c.key));
        // Prepared only for a refusal; verify() below then finds nothing left waiting in either
        // case.
        if (c.message)
            dialogs.expect(c.kind, c.message);
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(form->saved(), c.message == nullptr) << c.name;
        EXPECT_EQ(userValue(luis, "CNT_USR").toString(), storedHash) << c.name;
        EXPECT_EQ(userValue(luis, "CVM_USR").toString(), storedKey) << c.name;
        // Ends the program with the refused form still open, so the next case begins with a clean
        // list.
        p.stop();
    }
    // A new password is stored as its hash, never as typed.
    startAsAdmin();
    goTo(luis);
    TfrmMan_USR2* form = list->cmdEditarClick();
    form->txtNuevaContrasena->setText("nueva-clave");
    form->txtConfirmarContrasena->setText("nueva-clave");
    form->cmdAceptarClick();
    const QString hash = userValue(luis, "CNT_USR").toString();
    EXPECT_NE(hash, "nueva-clave");
    // The hash is checked with the same function a login would need, not compared with a second
    // hash.
    EXPECT_TRUE(PasswordMatches(hash, "nueva-clave"));
    // The twin must carry the very same hash, so that the password is one and the same in both
    // databases.
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT CNT_USR FROM %1 WHERE IDC_DOC = ?").arg(mirror("DAT_USR")),
                {luis})
            .toString(),
        hash);
    // Three saves were accepted: two in the table and the new password. The refused ones leave no
    // row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = 'Modificacion de Usuario'")
                  .toInt(),
              3);
}

// A user who may edit users cannot use the form to guess another user's
// master key or password quickly: each check of a typed secret waits its turn
// as a refused login does, and a key found to be another's is written to the
// user log.
TEST_F(UsersTest, SecretChecksArePacedAndAnothersKeyIsLogged) {
    // LUIS is in group 3 but may edit users, so he has to type the old password each time.
    const int luis = AddUser({.login = "LUIS",
                              .group = 3,
                              .rights = {"SGAC_EST", "SGMT_EST"},
                              .masterKey = "llave-luis"});
    const int rosa = AddUser({.login = "ROSA", .group = 3, .masterKey = "llave-rosa"});
    startAs("LUIS");
    const QString refusedLog =
        QStringLiteral("Clave Maestra rechazada para el Usuario con el ID: %1, pertenece a otro "
                       "Usuario")
            .arg(luis);
    // Counts only rows with this exact text written by LUIS, so ordinary log rows do not disturb
    // the number.
    const auto logRows = [&] {
        return db()
            .scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ? AND COD_USR = ?",
                    {refusedLog, luis})
            .toInt();
    };
    // Kept as one pointer, because the loop recognises this refusal by comparing pointers and not
    // texts.
    const char* taken = "La Clave Maestra especificada ya Pertenece a otro Usuario";
    // The wait doubles with each answer given: 500, then 1000, then 2000, of which 200 have
    // already passed, leaving 1800. That wait is then used up and the short key adds no answer, so
    // the next step starts at once. Storing a free key does count, which brings 4000. The last
    // step comes after 10000, more than the pending wait.
    const struct Step {
        int user;
        const char *old, *key;
        int idle;                // milliseconds since the step before
        std::vector<int> waited; // the waits of this step's checks
        const char* refusal;
    } steps[] = {
        {luis, UserPassword, "llave-rosa", 0, {}, taken},
        {luis, UserPassword, "llave-rosa", 0, {500}, taken},
        {rosa, "malo", "", 0, {1000}, "La Contraseña Anterior es Incorrecta"},
        // Too short: refused before any lookup.
        {luis,
         UserPassword,
         "12345",
         200,
         {1800},
         "La Clave Maestra tiene que tener al menos 6 caracteres"},
        {luis, UserPassword, "llave-nueva", 0, {}, nullptr},
        // The free key just stored was an answer too.
        {luis, UserPassword, "llave-otra", 0, {4000}, nullptr},
        // Long after the last check: at once.
        {luis, UserPassword, "llave-final", 10000, {}, nullptr},
    };
    // Grows only with keys that belong to another user; a wrong password and a short key are not
    // logged with this text.
    int refusals = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.old) + " / " + step.key);
        // Lets time pass between two steps without recording it as a wait.
        now += std::chrono::milliseconds(step.idle);
        sleeps.clear();
        goTo(step.user);
        TfrmMan_USR2* form = list->cmdEditarClick();
        ASSERT_NE(form, nullptr);
        form->txtContrasenaAnt->setText(QString::fromLatin1(step.old));
        form->txtClaveMaestra->setText(QString::fromLatin1(step.key));
        if (step.refusal)
            dialogs.expectError(QString::fromUtf8(step.refusal));
        // Counted before accepting, as the log row must exist right after the refusal.
        if (step.refusal == taken)
            ++refusals;
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(form->saved(), step.refusal == nullptr);
        EXPECT_EQ(std::vector<int>(sleeps.begin(), sleeps.end()), step.waited);
        EXPECT_EQ(logRows(), refusals);
        // A refused form stays open and would keep the list locked; an accepted one needs no
        // closing.
        if (step.refusal)
            form->close();
        // Removes the closed form now, so the next step begins without it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only the last key remains, hashed with the secret of the installation. ROSA's key is still
    // her own after the attempts made with it.
    EXPECT_EQ(userValue(luis, "CVM_USR").toString(),
              HashMasterKey(p.data->installationSecret(), "llave-final"));
    EXPECT_EQ(userValue(rosa, "CVM_USR").toString(),
              HashMasterKey(p.data->installationSecret(), "llave-rosa"));
}

TEST_F(UsersTest, SaveDecidesRightsWhateverTheFormHolds) {
    // In spite of the login, this user is in group 3: he may edit and add users but not hand out
    // groups or rights.
    const int super = AddUser({.login = "SUPER", .group = 3, .rights = {"SGAC_EST", "SGMT_EST"}});
    const int boss = AddUser({.login = "BOSS", .group = 1});
    startAs("SUPER");
    // A tampered form: the disabled widgets enabled and set.
    auto tamper = [](TfrmMan_USR2* form) {
        // The widgets are enabled first, since click() has no effect on a box whose page is
        // disabled. Then a right and group 1 are set, just as an administrator could do it.
        form->cbxGrupo->setEnabled(true);
        form->pctUsuarios->setTabEnabled(1, true);
        tick(form->chkDerechos.value("CDAC_EST"), true);
        form->dataset().setValue("COD_USG", 1);
    };
    goTo(super);
    TfrmMan_USR2* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    tamper(form);
    // Without his old password the save would stop at that check and say nothing about the rights.
    form->txtContrasenaAnt->setText(UserPassword);
    form->cmdAceptarClick();
    // The stored group and rights are those from before, not the ones in the form.
    EXPECT_EQ(userValue(super, "COD_USG").toInt(), 3);
    EXPECT_EQ(rightsOf(super), (QStringList{"SGAC_EST", "SGMT_EST"}));

    form = list->cmdAgregarClick();
    tamper(form);
    p.data->DAT_USR->setValue("USN_USR", "NUEVO");
    form->cmdAceptarClick();
    // This save does go through under the new login, but with group 3 and no rights in place of
    // the group 1 and the right that were asked for.
    const int fresh = p.data->DAT_USR->field("ID_USR").asInt();
    EXPECT_EQ(userValue(fresh, "USN_USR").toString(), "NUEVO");
    EXPECT_EQ(userValue(fresh, "COD_USG").toInt(), 3);
    EXPECT_TRUE(rightsOf(fresh).isEmpty());

    // User 1 and a group-1 row: the list refuses, and so does the save itself.
    for (const auto& [target, refusal] :
         {std::pair{1, "Solo el Administrador General del Sistema Puede EDITARSE a si Mismo"},
          std::pair{boss, "Solo un Administrador Puede EDITAR a Otro"}}) {
        // Every column of every user, so a change to anyone would be noticed, not just one to the
        // target.
        const QString before = WholeRows("DAT_USR", "ID_USR");
        goTo(target);
        // Starts the edit on the dataset and opens the form by hand, past the list's own refusal,
        // so that the form's accept is left to refuse on its own.
        p.data->DAT_USR->edit();
        auto* forced = new TfrmMan_USR2(*p);
        list->openEditor(forced, "Usuarios - Edicion");
        tamper(forced);
        forced->txtContrasenaAnt->setText(UserPassword);
        dialogs.expectInfo(refusal);
        forced->cmdAceptarClick();
        dialogs.verify();
        forced->close();
        EXPECT_EQ(WholeRows("DAT_USR", "ID_USR"), before) << target;
    }
}

TEST_F(UsersTest, WarehousesAreStagedUntilAccepted) {
    const int north = addWarehouse("Norte");
    const int south = addWarehouse("Sur");
    startAsAdmin();
    // Adds one warehouse through the dialog. The first accept comes with no warehouse chosen and
    // must be refused with the dialog still usable; the second one stages it.
    auto addTo = [&](TfrmMan_USR2* form, int warehouse) {
        form->cmdAnadirClick();
        auto* dialog = p->findChild<TfrmMan_AUSR2*>();
        ASSERT_NE(dialog, nullptr);
        dialogs.expectError("Tiene que especificar el Almacen");
        dialog->cmdAceptarClick();
        dialogs.verify();
        p.data->ALM_DTA->setValue("COD_ALM", warehouse);
        dialog->cmdAceptarClick();
        // The accepted dialog is deleted now. Otherwise findChild could return it at the next call
        // instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Cancelled while creating: nothing stays.
    TfrmMan_USR2* form = list->cmdAgregarClick();
    p.data->DAT_USR->setValue("USN_USR", "NADIE");
    addTo(form, north);
    // Closing without accepting gives up the new user and with him his staged warehouse.
    form->close();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ALM_DTA").toInt(), 0);
    // Saved: they belong to the new user.
    form = list->cmdAgregarClick();
    p.data->DAT_USR->setValue("USN_USR", "ALMACENISTA");
    addTo(form, north);
    addTo(form, south);
    // The user and both warehouses are stored together, and the rows take the id he gets in this
    // save.
    form->cmdAceptarClick();
    const int user = p.data->DAT_USR->field("ID_USR").asInt();
    EXPECT_EQ(warehousesOf(user), (QList<int>{north, south}));
    // No row may be left under a negative user number once the real id is known.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ALM_DTA WHERE COD_USR < 0").toInt(), 0);
    // Removed then cancelled: still there.
    goTo(user);
    form = list->cmdEditarClick();
    // Two removals empty the staged list, so a third finds nothing, and neither does the button to
    // modify.
    form->cmdRemoverClick();
    form->cmdRemoverClick();
    dialogs.expectError("No hay Almacenes para REMOVER");
    form->cmdRemoverClick();
    dialogs.expectError("No hay Almacenes para MODIFICAR");
    form->cmdModificarClick();
    dialogs.verify();
    form->close();
    // The database still has both, as the removals were never accepted.
    EXPECT_EQ(warehousesOf(user), (QList<int>{north, south}));
}

TEST_F(UsersTest, RightsGivenHereAreStoredAndTakeEffect) {
    // The form stores exactly the ticked rights; each program reads them
    // from these columns (their own tests give users such rows directly).
    startAsAdmin();
    // Creates a user through the form as an administrator would and returns the id looked up by
    // login. Rights not named stay at the default of 0.
    auto create = [&](const QString& login, const QStringList& rights) {
        TfrmMan_USR2* form = list->cmdAgregarClick();
        p.data->DAT_USR->setValue("USN_USR", login);
        form->txtNuevaContrasena->setText("clave");
        form->txtConfirmarContrasena->setText("clave");
        for (const QString& right : rights)
            tick(form->chkDerechos.value(right), true);
        form->cmdAceptarClick();
        return db().scalar("SELECT ID_USR FROM DAT_USR WHERE USN_USR = ?", {login}).toInt();
    };
    const int conta = create("CONTA", {"CPAC_EST", "CPMT_EST"});
    const int ninguno = create("NINGUNO", {});
    // The program is stopped before the rights are read, so they come from the database and not
    // from an open form.
    p.stop();
    EXPECT_EQ(rightsOf(conta), (QStringList{"CPAC_EST", "CPMT_EST"}));
    EXPECT_EQ(rightsOf(ninguno), QStringList{});
    {
        auto s = StartSecurity();
        // The login and password are right but SGAC_EST is 0, so the module itself turns the user
        // away and no session opens.
        dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Seguridad");
        s.login("NINGUNO", "clave");
        EXPECT_FALSE(s->sessionOpen());
        dialogs.verify();
    }
}

} // namespace

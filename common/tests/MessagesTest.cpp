// Internal messages: composing with recipients, the outbox, the inbox, their
// searches and the message timer of a main window, driven through a stand-in
// module program on the real database.

#include "common/DataModule.h"
#include "common/INC_SEG.h"
#include "common/INC_SIS.h"
#include "common/MSJ_BMSJ.h"
#include "common/MSJ_BMSJ2.h"
#include "common/MSJ_MDMSJ2.h"
#include "common/MSJ_MMSJ.h"
#include "common/MSJ_MMSJ2.h"
#include "common/MSJ_MMSJ21.h"
#include "common/MSJ_MMSJ22.h"
#include "common/MainForm.h"
#include "common/Program.h"
#include "common/tests/StandInModule.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora;
using namespace tallora::testing;

namespace {

using Program = tallora::testing::RunningProgram<StandInModule, TDataModule>;

// Closed windows wait for a deferred delete event, and the tests run no event loop that would
// handle it. Calling this after a close makes the main window's pointers to them go null, which
// many checks below rely on.
void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses a user in a recipient window as the user would.
void choose(TfrmMan_DMSJ2& window, int user) {
    // findData gives -1 for a user who is not listed. The assertion then leaves this function but
    // not the test that called it, so the caller goes on with nothing chosen.
    const int index = window.cbxUsuario->findData(user);
    ASSERT_GE(index, 0) << "user " << user << " is not in the list";
    window.cbxUsuario->setCurrentIndex(index);
    // Changing the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand to reach the window's handler.
    emit window.cbxUsuario->activated(index);
}

// Gives every test empty message tables, four known users and a program that is not yet started.
// Tests put rows in with send, start a session with startAs, then call the windows' handlers
// directly and compare the rows with recipients and count.
class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        auto& t = TestInstallation::get();
        t.clearTables({"DAT_MSJ", "MSJ_DTA", "USR_BTR", "DAT_SES", "DAT_TKN", "DAT_SMOD"});
        ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler([] {});
        // The first three users hold the right CDAC_EST and Carla holds none. The last test of the
        // file depends on that difference to have her refused by the module.
        ana = AddUser({.login = "ANA", .name = "Ana Diaz", .rights = {"CDAC_EST"}});
        luis = AddUser({.login = "LUIS", .name = "Luis Perez", .rights = {"CDAC_EST"}});
        beto = AddUser({.login = "BETO", .name = "Beto Cruz", .rights = {"CDAC_EST"}});
        carla = AddUser({.login = "CARLA", .name = "Carla Soto"});
    }
    void TearDown() override {
        // The program is stopped while the empty handler is still in place, and the handler is
        // removed afterwards.
        program.stop();
        SetEndProgramHandler({});
    }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    // A saved message with one recipient row per (user, state).
    int send(int from, const QString& subject, const QList<QPair<int, int>>& to,
             const QDate& date = QDate::currentDate(), const QString& time = "08:00:00",
             int outboxState = 1) {
        // Writes the rows directly, without the composing window, so a test can choose date, time
        // and states freely. In a recipient row 1 is unread, 2 is read and 3 is deleted from the
        // inbox; in the message itself 1 is listed in the outbox and 3 is deleted from it.
        data::Command cmd(
            db(),
            "INSERT INTO DAT_MSJ (FCH_MSJ, HRA_MSJ, COD_USR, AST_MSJ, MSJ_MSJ, EST_MSJ, COD_EDM) "
            "VALUES (?, ?, ?, ?, ?, ?, 0)");
        cmd.bind(date)
            .bind(time)
            .bind(from)
            .bind(subject)
            .bind("Texto de " + subject)
            .bind(outboxState)
            .exec();
        // The recipient rows need the key of the message, so it is read right after the insert. A
        // call such as send(ana, "Segundo", {{luis, 2}}) leaves one MSJ_DTA row under this key,
        // already read by Luis.
        const int id = int(cmd.lastInsertId());
        for (const auto& [user, state] : to)
            db().exec(
                "INSERT INTO MSJ_DTA (COD_MSJ, COD_USR, EST_MSJ, COD_EDM) VALUES (?, ?, ?, 0)",
                {id, user, state});
        return id;
    }

    // The program started and `login` in session.
    StandInModule& startAs(const QString& login) {
        // Logs in through the real login window with the password "pw". The reference returned
        // stays good until the fixture stops the program or starts another one.
        program = Program::start({"CONTABILIDAD"});
        program->loginForm->txtUsuario->setText(login);
        program->loginForm->txtContrasena->setText("pw");
        program->loginForm->cmdAceptarClick();
        // The timer's handler is called directly instead of waiting for the timer, so the session
        // is ready when the function returns.
        program->tmrProgramaTimer();
        processDeletes();
        return *program.main;
    }

    // Recipient rows as "user:state" under a message key.
    QStringList recipients(int key) {
        QStringList rows;
        // A message unread by user 5 and read by user 6 gives "5:1" and "6:2". Rows come in order
        // of user key, and the expected lists name users in the order they were added, so users
        // added later must have higher keys.
        data::Command q(db(),
                        "SELECT COD_USR, EST_MSJ FROM MSJ_DTA WHERE COD_MSJ = ? ORDER BY COD_USR");
        q.bind(key).exec();
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return rows;
    }
    // Returns whatever single number the query yields, so it also serves to read one state or
    // code. NULL or an empty result becomes 0.
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }

    int ana = 0, luis = 0, beto = 0, carla = 0;
    Program program;
    ui::ScriptedDialogs dialogs;
};

TEST_F(Messages, ComposeChecksAddsRecipientsAndSavesUnderTheMessageKey) {
    StandInModule& main = startAs("ANA");
    main.NuevoMensaje1Click();
    TfrmMan_MSJ2* f = main.frmMan_MSJ2;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Mensaje Nuevo");
    EXPECT_FALSE(main.NuevoMensaje1->isEnabled());
    EXPECT_FALSE(main.BandejadeSalida1->isEnabled());
    // Until the message is saved its recipients are stored under a negative temporary key, which
    // cannot be mistaken for the key of a saved message.
    EXPECT_LT(f->DTA_COD, 0);

    // The three checks, in their order.
    dialogs.expectError("Tiene que especificar un Asunto");
    // One error is scripted for each click. Subject, text and recipients are all missing at first,
    // and filling in one at a time shows that the checks stop at the first one that fails.
    f->cmdAceptarClick();
    QTest::keyClicks(f->txtAsunto, "Reunion");
    dialogs.expectError("Tiene que escribir un Mensaje");
    f->cmdAceptarClick();
    QTest::keyClicks(f->memMensaje, "A las diez");
    dialogs.expectError("Tiene que especificar un Destinatario");
    f->cmdAceptarClick();
    // Two errors are queued for the two clicks below and are expected in that order.
    dialogs.expectError("No hay Destinatarios para MODIFICAR")
        .expectError("No hay Destinatarios para REMOVER");
    f->cmdModificarClick();
    f->cmdRemoverClick();
    dialogs.verify();

    // Two recipients; the first choice of the window is no user at all.
    for (int user : {luis, beto}) {
        f->cmdAnadirClick();
        ASSERT_TRUE(f->recipientWindow);
        EXPECT_EQ(f->recipientWindow->windowTitle(), QString::fromUtf8("Destinatarios - Añadir"));
        EXPECT_FALSE(f->isEnabled());
        // Done in the first round alone: accepting before any choice is refused, and the same
        // window is then used to choose Luis.
        if (user == luis) {
            dialogs.expectError("Tiene que especificar un Usuario");
            f->recipientWindow->cmdAceptarClick();
        }
        choose(*f->recipientWindow, user);
        f->recipientWindow->cmdAceptarClick();
        processDeletes();
        EXPECT_FALSE(f->recipientWindow);
        EXPECT_TRUE(f->isEnabled());
    }
    // The same user twice is refused and the window stays; cancelling drops the row.
    f->cmdAnadirClick();
    // The window for the repeated user is left open by the refusal, so cancelling it is a separate
    // step. The two rows checked afterwards show that the cancelled third one was not kept.
    choose(*f->recipientWindow, luis);
    dialogs.expectError("Este Usuario ya esta en la Lista de Destinatarios");
    f->recipientWindow->cmdAceptarClick();
    ASSERT_TRUE(f->recipientWindow);
    f->recipientWindow->cmdCancelarClick();
    processDeletes();
    EXPECT_EQ(recipients(f->DTA_COD),
              QStringList({QString("%1:1").arg(luis), QString("%1:1").arg(beto)}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_MSJ"), 0)
        << "nothing of the message before it is saved";

    // The window is destroyed by the steps that follow, so its temporary key is copied first for
    // the last check of the test.
    const int temporary = f->DTA_COD;
    f->cmdAceptarClick();
    processDeletes();
    EXPECT_FALSE(main.frmMan_MSJ2);
    EXPECT_TRUE(main.NuevoMensaje1->isEnabled());
    EXPECT_TRUE(main.BandejadeSalida1->isEnabled());

    data::Command m(db(), "SELECT ID_MSJ, COD_USR, AST_MSJ, MSJ_MSJ, EST_MSJ, FCH_MSJ, HRA_MSJ, "
                          "COD_EDM FROM DAT_MSJ");
    // No condition is needed, because the table was cleared in SetUp and this is the only message
    // saved.
    m.exec();
    ASSERT_TRUE(m.next());
    const int id = m.value(0).toInt();
    EXPECT_EQ(m.value(1).toInt(), ana);
    EXPECT_EQ(m.value(2).toString(), "Reunion");
    EXPECT_EQ(m.value(3).toString(), "A las diez");
    EXPECT_EQ(m.value(4).toInt(), 1);
    EXPECT_EQ(m.value(5).toDate(), QDate::currentDate());
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(m.value(6).toString()).hasMatch());
    // The code lies between 1 and 10000000. Rows written by send carry 0, so a code of at least 1
    // shows that the program itself saved the row.
    EXPECT_GE(m.value(7).toInt(), 1);
    EXPECT_LE(m.value(7).toInt(), 10000000);
    // On saving, the recipients move to the key of the message with their states as they were, and
    // nothing stays behind under the temporary key.
    EXPECT_EQ(recipients(id), QStringList({QString("%1:1").arg(luis), QString("%1:1").arg(beto)}));
    EXPECT_TRUE(recipients(temporary).isEmpty());
}

TEST_F(Messages, UnsavedMessageLeavesNoRows) {
    // Both rounds share one session: the first ends with the cancel button, so the user is still
    // logged in when the second begins, and that one ends the session.
    StandInModule& main = startAs("ANA");
    // Closed with "&Cancelar", and dropped by a change of user.
    for (bool changeUser : {false, true}) {
        main.NuevoMensaje1Click();
        TfrmMan_MSJ2* f = main.frmMan_MSJ2;
        QTest::keyClicks(f->txtAsunto, "Borrador");
        for (int user : {luis, beto}) {
            f->cmdAnadirClick();
            choose(*f->recipientWindow, user);
            f->recipientWindow->cmdAceptarClick();
            processDeletes();
        }
        // The recipients are in the database before the message exists. That is why leaving the
        // window has to delete them and cannot just forget them.
        ASSERT_EQ(count("SELECT COUNT(*) FROM MSJ_DTA"), 2);
        if (changeUser)
            main.CambiardeUsuario1Click();
        else
            f->cmdCancelarClick();
        processDeletes();
        EXPECT_FALSE(main.frmMan_MSJ2) << changeUser;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MSJ_DTA"), 0) << changeUser;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_MSJ"), 0) << changeUser;
        EXPECT_TRUE(main.NuevoMensaje1->isEnabled()) << changeUser;
    }
}

TEST_F(Messages, EditingASentMessageKeepsOrResetsRecipientStates) {
    const int dario = AddUser({.login = "DARIO", .name = "Dario Gil"});
    // Luis has read the message and Beto has deleted it. Two different states other than unread
    // let the test see whether editing keeps them or sets them back.
    const int id = send(ana, "Inventario", {{luis, 2}, {beto, 3}});
    send(ana, "Borrado de la bandeja", {{luis, 1}}, QDate::currentDate(), "08:00:00", 3);
    StandInModule& main = startAs("ANA");
    main.BandejadeSalida1Click();
    TfrmMan_MSJ* outbox = main.frmMan_MSJ;
    ASSERT_TRUE(outbox);
    EXPECT_EQ(outbox->DAT_MSJ.recordCount(), 1)
        << "a message deleted from the outbox is not listed";
    outbox->cmdEditarClick();
    // The edit window is found among the children of the MDI area, not through the main window's
    // own pointer, which the composing test uses.
    auto* f = main.mdiArea()->findChild<TfrmMan_MSJ2*>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Mensajes - Edicion");
    EXPECT_FALSE(outbox->isEnabled());
    ASSERT_TRUE(f->MSJ_DTA.locate("COD_USR", luis));

    // The recipients are edited in a working set; the stored ones wait for "&Aceptar".
    const QStringList stored{QString("%1:2").arg(luis), QString("%1:3").arg(beto)};
    // The working set starts as a copy of the stored recipients, states included, under the key
    // held in DTA_COD.
    EXPECT_EQ(recipients(f->DTA_COD), stored);

    // The same user again is no duplicate, and the row keeps its state.
    f->cmdModificarClick();
    EXPECT_EQ(f->recipientWindow->windowTitle(), "Destinatarios - Modificar");
    // Choosing the user the row already has must not trip the duplicate check, nor turn Luis's 2
    // back into 1.
    choose(*f->recipientWindow, luis);
    f->recipientWindow->cmdAceptarClick();
    processDeletes();
    EXPECT_EQ(recipients(f->DTA_COD), stored);

    // Another user already listed is refused; a new one gets the message unread.
    ASSERT_TRUE(f->MSJ_DTA.locate("COD_USR", luis));
    f->cmdModificarClick();
    // The refusal leaves the window open, so the next choice is made in the same window without
    // pressing the button again.
    choose(*f->recipientWindow, beto);
    dialogs.expectError("Este Usuario ya esta en la Lista de Destinatarios");
    f->recipientWindow->cmdAceptarClick();
    choose(*f->recipientWindow, carla);
    f->recipientWindow->cmdAceptarClick();
    processDeletes();
    // Luis's row now belongs to Carla and starts at 1, since she has not seen the message. Beto's
    // row was not touched and stays at 3.
    EXPECT_EQ(recipients(f->DTA_COD),
              QStringList({QString("%1:3").arg(beto), QString("%1:1").arg(carla)}));
    // The stored rows still show Luis and Beto, as the change has been made in the working set
    // alone.
    EXPECT_EQ(recipients(id), stored);

    f->cmdAnadirClick();
    choose(*f->recipientWindow, dario);
    f->recipientWindow->cmdAceptarClick();
    processDeletes();
    // Set through the window's dataset, in place of typing in the subject field.
    f->DAT_MSJ.setValue("AST_MSJ", "Inventario anual");
    f->cmdAceptarClick();
    processDeletes();
    const QStringList saved{QString("%1:3").arg(beto), QString("%1:1").arg(carla),
                            QString("%1:1").arg(dario)};
    // Accepting replaces the stored recipients with the working set: Luis is gone, Beto keeps 3,
    // and Carla and Dario begin at 1.
    EXPECT_EQ(recipients(id), saved);
    EXPECT_TRUE(outbox->isEnabled());
    EXPECT_EQ(outbox->DAT_MSJ.value("AST_MSJ").toString(), "Inventario anual")
        << "the outbox is read again";
    // Negative keys belong to working sets, so a count of 0 means that none was left after the
    // save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MSJ_DTA WHERE COD_MSJ < 0"), 0);

    // A recipient removed and then "&Cancelar": the stored message keeps it.
    outbox->cmdEditarClick();
    // The first edit window has been destroyed by now, so the pointer has to be looked up again.
    f = main.mdiArea()->findChild<TfrmMan_MSJ2*>();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->MSJ_DTA.locate("COD_USR", beto));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Destinatario de la Lista?", true);
    f->cmdRemoverClick();
    // The removal shows in the working set at once, while the stored message is compared after the
    // cancel and still has all three recipients.
    EXPECT_EQ(recipients(f->DTA_COD),
              QStringList({QString("%1:1").arg(carla), QString("%1:1").arg(dario)}));
    f->cmdCancelarClick();
    processDeletes();
    EXPECT_EQ(recipients(id), saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MSJ_DTA WHERE COD_MSJ < 0"), 0);
}

TEST_F(Messages, OutboxDeleteLeavesTheRecipientsTheirCopy) {
    StandInModule& main = startAs("ANA");
    main.BandejadeSalida1Click();
    TfrmMan_MSJ* outbox = main.frmMan_MSJ;
    // An open outbox blocks the composing of new messages, and the menu items come back when it
    // closes.
    EXPECT_FALSE(main.NuevoMensaje1->isEnabled());
    // On an empty outbox both buttons inform and do nothing else, so two messages are queued for
    // two clicks.
    dialogs.expectInfo("No hay Mensajes para EDITAR").expectInfo("No hay Mensajes para ELIMINAR");
    outbox->cmdEditarClick();
    outbox->cmdEliminarClick();
    dialogs.verify();
    outbox->close();
    processDeletes();
    EXPECT_TRUE(main.NuevoMensaje1->isEnabled());
    EXPECT_TRUE(main.BandejadeSalida1->isEnabled());

    // A fixed date makes the question predictable to the letter: 5 March 2024 at 10:20:30 appears
    // as [05/03/2024][10:20:30] followed by the subject.
    const QDate day(2024, 3, 5);
    const int first = send(ana, "Primero", {{luis, 1}}, day, "09:15:00");
    const int second = send(ana, "Segundo", {{luis, 2}}, day, "10:20:30");
    main.BandejadeSalida1Click();
    outbox = main.frmMan_MSJ;
    outbox->cmdSiguienteClick();
    ASSERT_EQ(outbox->DAT_MSJ.value("ID_MSJ").toInt(), second);
    // The same question is asked twice. The first answer is no and leaves both messages listed,
    // the second is yes and leaves one.
    dialogs
        .expectConfirm(
            "Esta seguro que quiere eleminar este Mensaje?\n[05/03/2024][10:20:30]Segundo", false)
        .expectConfirm(
            "Esta seguro que quiere eleminar este Mensaje?\n[05/03/2024][10:20:30]Segundo", true);
    outbox->cmdEliminarClick();
    EXPECT_EQ(outbox->DAT_MSJ.recordCount(), 2);
    outbox->cmdEliminarClick();
    EXPECT_EQ(outbox->DAT_MSJ.recordCount(), 1);
    EXPECT_EQ(outbox->DAT_MSJ.value("ID_MSJ").toInt(), first);
    // The row is not deleted but marked 3 in the message itself, which takes it off the sender's
    // list. The other message keeps 1.
    EXPECT_EQ(count("SELECT EST_MSJ FROM DAT_MSJ WHERE ID_MSJ = ?", {second}), 3);
    EXPECT_EQ(count("SELECT EST_MSJ FROM DAT_MSJ WHERE ID_MSJ = ?", {first}), 1);
    // send stored 0 here, so a value of at least 1 shows that the delete wrote a new code along
    // with the state.
    EXPECT_GE(count("SELECT COD_EDM FROM DAT_MSJ WHERE ID_MSJ = ?", {second}), 1);
    EXPECT_EQ(recipients(second), QStringList{QString("%1:2").arg(luis)})
        << "the recipient keeps it";
}

TEST_F(Messages, InboxReadsAndDeletesWithRequeryAndRelocation) {
    StandInModule& main = startAs("ANA");
    main.BandejadeEntrada1Click();
    TfrmMan_MSJ21* inbox = main.frmMan_MSJ21;
    ASSERT_TRUE(inbox);
    EXPECT_FALSE(main.BandejadeEntrada1->isEnabled());
    dialogs.expectInfo("No hay Mensajes para LEER").expectInfo("No hay Mensajes para BORRAR");
    inbox->cmdLeerClick();
    inbox->cmdBorrarClick();
    dialogs.verify();
    inbox->close();
    processDeletes();
    EXPECT_TRUE(main.BandejadeEntrada1->isEnabled());

    const QDate day(2024, 7, 1);
    // Of the five messages three belong in Ana's inbox. "Ya borrado" is marked 3 for her and "Para
    // otro" has no row for her, so neither counts.
    const int a = send(luis, "Uno", {{ana, 1}, {beto, 1}}, day, "08:00:00");
    const int b = send(luis, "Dos", {{ana, 1}}, day, "08:05:00");
    const int c = send(beto, "Tres", {{ana, 1}}, day, "08:10:00");
    send(luis, "Ya borrado", {{ana, 3}}, day, "08:20:00");
    send(luis, "Para otro", {{beto, 1}}, day, "08:30:00");
    main.BandejadeEntrada1Click();
    inbox = main.frmMan_MSJ21;
    EXPECT_EQ(inbox->DAT_MSJ.recordCount(), 3);
    // The list opens on its first message, "Uno", which carries the sender's full name and the
    // state in words.
    EXPECT_EQ(inbox->DAT_MSJ.value("NMR_USR").toString(), "Luis Perez");
    EXPECT_EQ(inbox->DAT_MSJ.value("DSC_EST").toString(), "No Leido");

    // The middle message is chosen on purpose: reading it makes the list query again, and coming
    // back to it cannot be confused with landing on the first or the last row.
    ASSERT_TRUE(inbox->DAT_MSJ.locate("ID_MSJ", b));
    inbox->cmdLeerClick();
    ASSERT_TRUE(inbox->readWindow);
    EXPECT_EQ(inbox->readWindow->windowTitle(), "Mensajes - Lectura");
    EXPECT_EQ(inbox->readWindow->txtEnviadopor->text(), "Luis Perez");
    EXPECT_EQ(inbox->readWindow->txtFecha->text(), "01/07/2024");
    EXPECT_EQ(inbox->readWindow->txtHora->text(), "08:05:00");
    EXPECT_EQ(inbox->readWindow->txtAsunto->text(), "Dos");
    EXPECT_EQ(inbox->readWindow->memMensaje->toPlainText(), "Texto de Dos");
    EXPECT_FALSE(inbox->isEnabled());
    EXPECT_EQ(inbox->DAT_MSJ.value("ID_MSJ").toInt(), b) << "back on the message read";
    EXPECT_EQ(inbox->DAT_MSJ.value("DSC_EST").toString(), "Leido") << "the list was read again";
    // Reading turned Ana's row of this message from 1 to 2, and her row of the first message is
    // still 1.
    EXPECT_EQ(recipients(b), QStringList{QString("%1:2").arg(ana)});
    EXPECT_EQ(recipients(a), QStringList({QString("%1:1").arg(ana), QString("%1:1").arg(beto)}));
    inbox->readWindow->cmdAceptarClick();
    processDeletes();
    EXPECT_TRUE(inbox->isEnabled());

    ASSERT_TRUE(inbox->DAT_MSJ.locate("ID_MSJ", a));
    // The inbox names the sender before the subject, where the outbox question shows the subject
    // alone.
    dialogs.expectConfirm(
        "Esta seguro que quiere borrar este Mensaje?\n[01/07/2024][08:00:00]Luis Perez - Uno",
        true);
    inbox->cmdBorrarClick();
    EXPECT_EQ(inbox->DAT_MSJ.recordCount(), 2);
    // With "Uno" gone the list stands on "Dos", the message that followed it.
    EXPECT_EQ(inbox->DAT_MSJ.value("ID_MSJ").toInt(), b);
    EXPECT_EQ(recipients(a), QStringList({QString("%1:3").arg(ana), QString("%1:1").arg(beto)}))
        << "only this recipient's copy goes";
    // The third message matters for the record counts alone, so its key is not compared anywhere.
    Q_UNUSED(c);
}

TEST_F(Messages, SearchesFindByIdOrByTheSubjectTextLiterally) {
    // The subjects are picked around the wildcards of LIKE. Taken as a pattern, "100%" would also
    // find "1000 listo" and "a_b" would also find "axb"; taken literally they do not.
    const int pct = send(ana, "100% listo", {{luis, 1}});
    const int thousand = send(ana, "1000 listo", {{luis, 1}});
    // Luis has deleted this one from his inbox, so the outbox search finds it and his inbox search
    // does not.
    const int underscore = send(ana, "a_b", {{luis, 3}});
    const int other = send(ana, "axb", {{luis, 1}});
    const int gone =
        send(ana, "100% fuera de la bandeja", {{luis, 1}}, QDate::currentDate(), "08:00:00", 3);
    // Sent by Beto to Ana, so it fits neither Ana's outbox nor Luis's inbox and must be missing
    // from every result, although its subject matches.
    send(beto, "100% de otro", {{ana, 1}});

    // Walks the result from first to last and leaves it at its end. The keys are compared in that
    // order, so the expected lists follow the order in which the messages were sent.
    auto found = [](TMessageSearch& s) {
        QList<int> ids;
        for (s.Resultado.first(); !s.Resultado.eof(); s.Resultado.next())
            ids << s.Resultado.value("ID_MSJ").toInt();
        return ids;
    };
    // Each case names the list to search, the field to search by, and the keys expected. An empty
    // subject text finds everything the user's own list of messages allows.
    struct Case {
        bool inbox;
        bool byId;
        QString text;
        int id;
        QList<int> expected;
    } cases[] = {
        {false, false, "100%", 0, {pct, gone}}, // the outbox search does not filter by state
        {false, false, "a_b", 0, {underscore}},
        {false, false, "", 0, {pct, thousand, underscore, other, gone}},
        {false, true, "", thousand, {thousand}},
        // Another user's, and those deleted from this inbox, are not found; one
        // deleted from the sender's outbox is.
        {true, false, "100%", 0, {pct, gone}},
        {true, false, "a_b", 0, {}},
        {true, true, "", other, {other}},
        {true, true, "", underscore, {}},
    };
    StandInModule& outboxUser = startAs("ANA");
    outboxUser.BandejadeSalida1Click();
    TfrmMan_MSJ* outbox = outboxUser.frmMan_MSJ;
    outbox->Buscar1Click();
    ASSERT_TRUE(outbox->search);
    EXPECT_FALSE(outbox->Buscar1->isEnabled());
    TMessageSearch& outboxSearch = *outbox->search;
    EXPECT_EQ(outboxSearch.windowTitle(), "Buscar - Mensaje");
    for (const Case& c : cases) {
        if (c.inbox)
            continue;
        // Index 0 searches by key and 1 by subject. Setting the index does not count as a user's
        // choice, so the handler is called next to switch the fields and the label.
        outboxSearch.cbxBuscarpor->setCurrentIndex(c.byId ? 0 : 1);
        outboxSearch.cbxBuscarporClick();
        EXPECT_EQ(outboxSearch.lblBuscar->text(), c.byId ? "ID. Mensaje:" : "Asunto:");
        // Both fields are filled in whatever the mode, so a search that read the wrong one would
        // miss its expected result: subject cases carry the key 0, and key cases an empty text.
        outboxSearch.speIDMensaje->setValue(c.id);
        outboxSearch.txtAsunto->setText(c.text);
        outboxSearch.cmdBuscarClick();
        EXPECT_EQ(found(outboxSearch), c.expected) << c.text.toStdString() << " " << c.id;
    }
    // "&Seleccionar" moves the outbox to the message chosen, while it is enabled.
    outboxSearch.cbxBuscarpor->setCurrentIndex(1);
    outboxSearch.cbxBuscarporClick();
    outboxSearch.txtAsunto->clear();
    QTest::keyClicks(outboxSearch.txtAsunto, "a_b"); // typed: any text, not digits only
    // No search button is pressed here. The last result was the message found by its key, so
    // getting the "a_b" message shows that the Return key started the search.
    QTest::keyClick(outboxSearch.txtAsunto, Qt::Key_Return);
    ASSERT_EQ(found(outboxSearch), QList<int>{underscore});
    // A disabled outbox ignores the selection and stays on its first message. Once enabled, the
    // same click moves it.
    outbox->setEnabled(false);
    outboxSearch.cmdSeleccionarClick();
    EXPECT_EQ(outbox->DAT_MSJ.value("ID_MSJ").toInt(), pct);
    outbox->setEnabled(true);
    outboxSearch.cmdSeleccionarClick();
    EXPECT_EQ(outbox->DAT_MSJ.value("ID_MSJ").toInt(), underscore);
    outboxSearch.close();
    processDeletes();
    EXPECT_TRUE(outbox->Buscar1->isEnabled());

    // The inbox cases need Luis as the user, so the session changes within the same program. The
    // login steps are those of startAs, without starting the program again.
    outboxUser.CambiardeUsuario1Click();
    outboxUser.loginForm->txtUsuario->setText("LUIS");
    outboxUser.loginForm->txtContrasena->setText("pw");
    outboxUser.loginForm->cmdAceptarClick();
    outboxUser.tmrProgramaTimer();
    outboxUser.BandejadeEntrada1Click();
    TfrmMan_MSJ21* inbox = outboxUser.frmMan_MSJ21;
    inbox->Buscar1Click();
    TMessageSearch& inboxSearch = *inbox->search;
    for (const Case& c : cases) {
        if (!c.inbox)
            continue;
        inboxSearch.cbxBuscarpor->setCurrentIndex(c.byId ? 0 : 1);
        inboxSearch.cbxBuscarporClick();
        inboxSearch.speIDMensaje->setValue(c.id);
        inboxSearch.txtAsunto->setText(c.text);
        inboxSearch.cmdBuscarClick();
        EXPECT_EQ(found(inboxSearch), c.expected) << c.text.toStdString() << " " << c.id;
    }
    // The last inbox case found nothing, so there is no message to move to and the inbox stays on
    // its first one.
    inboxSearch.cmdSeleccionarClick();
    EXPECT_EQ(inbox->DAT_MSJ.value("ID_MSJ").toInt(), pct) << "an empty result moves nothing";
    inboxSearch.cbxBuscarpor->setCurrentIndex(0);
    inboxSearch.speIDMensaje->setValue(other);
    inboxSearch.cmdBuscarClick();
    inboxSearch.cmdSeleccionarClick();
    EXPECT_EQ(inbox->DAT_MSJ.value("ID_MSJ").toInt(), other);
    // Closing the list closes its search with it.
    const QPointer<TMessageSearch> search = inbox->search;
    inbox->close();
    processDeletes();
    EXPECT_FALSE(search);
}

// Both lists keep their own placing rule on a resize (the layout of the other
// lists does not take over), and their buttons and pop-up work on their own
// dataset.
TEST_F(Messages, ListsFollowTheirOwnRuleOnTheirOwnMessages) {
    const QDate day(2024, 7, 1);
    // Ana writes to herself, so the same two messages fill both her outbox and her inbox, and one
    // loop can check both lists.
    const int first = send(ana, "Uno", {{ana, 1}}, day, "08:00:00");
    const int last = send(ana, "Dos", {{ana, 1}}, day, "09:00:00");
    StandInModule& main = startAs("ANA");
    main.show(); // a hidden window gets its resize events only once shown
    main.BandejadeSalida1Click();
    main.BandejadeEntrada1Click();
    const struct {
        TMessageList* list;
        QPushButton *action1, *action2;
    } cases[] = {
        {main.frmMan_MSJ, main.frmMan_MSJ->cmdEditar, main.frmMan_MSJ->cmdEliminar},
        {main.frmMan_MSJ21, main.frmMan_MSJ21->cmdLeer, main.frmMan_MSJ21->cmdBorrar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->windowTitle().toStdString());
        c.list->resize(700, 420);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.list->size(), QSize(700, 420));
        // The buttons keep their distance from the right and bottom edges. At 700 by 420 the first
        // stands at 530, 357 and the second at 611, 357; both measure 75 by 25, which leaves 6
        // pixels between them.
        EXPECT_EQ(c.action1->geometry(), QRect(700 - 170, 420 - 63, 75, 25));
        EXPECT_EQ(c.action2->geometry(), QRect(700 - 89, 420 - 63, 75, 25));
        EXPECT_EQ(c.list->cmdPrimero->geometry(), QRect(8, 420 - 63, 30, 25));
        // The grid follows the height of the window, 420 - 69 = 351, and so ends 6 pixels above
        // the buttons' top edge at 357 if it starts at the top.
        EXPECT_EQ(c.list->grdDatos->height(), 420 - 69);
        EXPECT_EQ(c.list->actionButtons(), (QList<QPushButton*>{c.action1, c.action2}));

        // The real button is clicked here, so the test covers the connection to its handler and
        // the dataset it moves, not just the handler.
        c.list->cmdUltimo->click();
        EXPECT_EQ(c.list->DAT_MSJ.value("ID_MSJ").toInt(), last);
        c.list->cmdPrimero->click();
        EXPECT_EQ(c.list->DAT_MSJ.value("ID_MSJ").toInt(), first);
        ASSERT_EQ(c.list->ppmDatos->actions(), QList<QAction*>{c.list->Buscar1});
        EXPECT_EQ(c.list->Buscar1->text(), "Buscar");
        c.list->Buscar1->trigger();
        ASSERT_TRUE(c.list->search);
        EXPECT_EQ(c.list->search->windowTitle(), "Buscar - Mensaje");
        EXPECT_FALSE(c.list->Buscar1->isEnabled());
    }
}

// Adds nothing to the fixture. Its own name groups the timer tests apart from the others in the
// test report and in filters.
class MessageTimer : public Messages {};

TEST_F(MessageTimer, FirstMessageOfAnEmptyInboxIsAnnounced) {
    StandInModule& main = startAs("ANA");
    EXPECT_TRUE(main.tmrMensajeria.isActive());
    // The timer fires every 20 seconds. The tests do not wait for it and call its handler
    // directly, so the moment of each check is known.
    EXPECT_EQ(main.tmrMensajeria.interval(), 20000);
    EXPECT_EQ(main.stbMensajeria->text(0), "Ultimo Mensaje: No hay Mensajes");
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 0");
    send(luis, "Primero", {{ana, 1}});
    dialogs.expectConfirm(
        "Tiene un Mensaje Nuevo: Luis Perez - Primero\nDesea leer el mensaje ahora?", false);
    main.tmrMensajeriaTimer();
    dialogs.verify();
    // Answering no leaves the message unread, and it is counted.
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 1");
}

TEST_F(MessageTimer, StatusTextsQuestionAndUnreadCount) {
    // Messages there when the session starts are shown, not announced.
    const QDate today = QDate::currentDate();
    // Sent yesterday and before the login, so the session starts with it as the last message
    // already known.
    send(luis, "Viejo", {{ana, 1}}, today.addDays(-1), "17:00:00");
    StandInModule& main = startAs("ANA");
    EXPECT_EQ(main.stbMensajeria->text(0), "Ultimo Mensaje: Luis Perez - Viejo (No Leido)");
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 1");
    main.tmrMensajeriaTimer();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A later message whose time reads smaller as text is still the last one.
    send(beto, "Diez", {{ana, 2}}, today, "10:00:01");
    // Sent after "Diez" although its hour is earlier, 9:59:59 against 10:00:01. The handler must
    // take it as the newest, which its key in IDA_MSJ confirms below.
    const int nine = send(luis, "Nueve", {{ana, 1}, {beto, 1}}, today, "9:59:59");
    dialogs.expectConfirm(
        "Tiene un Mensaje Nuevo: Luis Perez - Nueve\nDesea leer el mensaje ahora?", false);
    main.tmrMensajeriaTimer();
    dialogs.verify();
    EXPECT_EQ(main.IDA_MSJ, nine);
    EXPECT_EQ(main.stbMensajeria->text(0), "Ultimo Mensaje: Luis Perez - Nueve (No Leido)");
    // "Viejo" and "Nueve" are unread. "Diez" was stored as read, so it is not counted.
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 2");
    main.tmrMensajeriaTimer(); // the same message is not announced twice
    EXPECT_TRUE(dialogs.shown().size() == 1);

    // A new message already read, and recipients of an unsaved message, raise nothing.
    send(luis, "Leido ya", {{ana, 2}}, today, "11:00:00");
    // A recipient row under a negative key with no message behind it, as an open composing window
    // leaves them. The unread count has to skip it and stay at 2.
    db().exec("INSERT INTO MSJ_DTA (COD_MSJ, COD_USR, EST_MSJ, COD_EDM) VALUES (-77, ?, 1, 0)",
              {ana});
    main.tmrMensajeriaTimer();
    EXPECT_EQ(dialogs.shown().size(), 1);
    // A message that is already read still becomes the last one in the status bar, though it
    // raises no question.
    EXPECT_EQ(main.stbMensajeria->text(0), "Ultimo Mensaje: Luis Perez - Leido ya (Leido)");
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 2");

    // Yes opens the inbox on the message and reads it.
    const int fresh = send(beto, "Urgente", {{ana, 1}}, today, "12:00:00");
    dialogs.expectConfirm(
        "Tiene un Mensaje Nuevo: Beto Cruz - Urgente\nDesea leer el mensaje ahora?", true);
    main.tmrMensajeriaTimer();
    dialogs.verify();
    ASSERT_TRUE(main.frmMan_MSJ21);
    EXPECT_EQ(main.frmMan_MSJ21->DAT_MSJ.value("ID_MSJ").toInt(), fresh);
    ASSERT_TRUE(main.frmMan_MSJ21->readWindow);
    EXPECT_EQ(main.frmMan_MSJ21->readWindow->txtAsunto->text(), "Urgente");
    EXPECT_EQ(recipients(fresh), QStringList{QString("%1:2").arg(ana)});
    // The answer yes marks the message read within the same call, so the status bar says so at
    // once and the unread count stays at 2 instead of rising to 3.
    EXPECT_EQ(main.stbMensajeria->text(0), "Ultimo Mensaje: Beto Cruz - Urgente (Leido)");
    EXPECT_EQ(main.stbMensajeria->text(1), "Menjs. no Leidos: 2");

    // With the inbox already open, the next one is read there.
    main.frmMan_MSJ21->readWindow->close();
    processDeletes();
    TfrmMan_MSJ21* inbox = main.frmMan_MSJ21;
    const int next = send(luis, "Otro", {{ana, 1}}, today, "12:30:00");
    dialogs.expectConfirm("Tiene un Mensaje Nuevo: Luis Perez - Otro\nDesea leer el mensaje ahora?",
                          true);
    main.tmrMensajeriaTimer();
    // The same window is used again: the pointer has not changed, and the MDI area holds a single
    // inbox.
    EXPECT_EQ(main.frmMan_MSJ21, inbox);
    EXPECT_EQ(inbox->DAT_MSJ.value("ID_MSJ").toInt(), next);
    EXPECT_EQ(recipients(next), QStringList{QString("%1:2").arg(ana)});
    EXPECT_EQ(main.mdiArea()->findChildren<TfrmMan_MSJ21*>().size(), 1);

    // Change of user stops the timer and the windows of the session go.
    main.CambiardeUsuario1Click();
    processDeletes();
    EXPECT_FALSE(main.tmrMensajeria.isActive());
    EXPECT_FALSE(main.frmMan_MSJ21);
}

TEST_F(MessageTimer, RefusedUserGetsNoMessagesNorQuestion) {
    send(luis, "Para Carla", {{carla, 1}});
    StandInModule& main = startAs("ANA");
    // The program starts with a user who is admitted, and Carla logs in afterwards. The test thus
    // also shows that nothing of the earlier session keeps the timer going.
    main.CambiardeUsuario1Click();
    dialogs.expectInfo("Este Usuario no tiene Acceso al Modulo de Contabilidad");
    main.loginForm->txtUsuario->setText("CARLA");
    main.loginForm->txtContrasena->setText("pw");
    main.loginForm->cmdAceptarClick();
    main.tmrProgramaTimer();
    dialogs.verify();
    // Carla counts as the current user even though the module turned her away, so the timer's
    // handler cannot tell from the user key alone that there is nothing to announce.
    EXPECT_EQ(main.IDU_Act, carla);
    EXPECT_FALSE(main.tmrMensajeria.isActive());
    // With the last known message set to -1, her unread message would look new to the handler,
    // which is then called by hand because the timer is stopped.
    main.IDA_MSJ = -1; // even a message it had not seen
    main.tmrMensajeriaTimer();
    // The one dialog shown is the refusal at login; the handler added no question and opened no
    // inbox.
    EXPECT_TRUE(dialogs.shown().size() == 1);
    EXPECT_FALSE(main.frmMan_MSJ21);
}

} // namespace

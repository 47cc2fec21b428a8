/*
 * Exercises the dialog layer through its free functions: info, confirm, error, warning and
 * chooseFolder reach whichever presenter is currently installed. A ScriptedDialogs object takes
 * that place for its own scope, so a test first scripts the dialogs it expects, then runs code
 * that raises them. Later tests let exceptions escape click handlers, timers and plain callables,
 * and expect each to arrive as an error dialog. The presenter and the application title are shared
 * by the whole process, so a test that changes either must leave it as it was.
 */
#include "ui/Dialogs.h"
#include "data/DataError.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include "Printing.h"
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

#include <gtest/gtest.h>

using namespace tallora::ui;

// The bool passed to expectConfirm is the answer confirm() later returns, and the path passed to
// expectFolderChoice is what chooseFolder() returns.
TEST(ScriptedDialogs, RecordsKindsAndTextsAndAnswersConfirmationsInOrder) {
    ScriptedDialogs dialogs;
    dialogs.expectInfo("No hay Cuentas para EDITAR")
        .expectConfirm("Esta seguro que quiere eleminar esta Cuenta?", true)
        .expectConfirm("Desea leer el mensaje ahora?", false)
        .expectError("Tiene que introducir una Contrasena")
        .expectWarning("Esta Cuenta es INMODIFICABLE")
        .expectFolderChoice("Seleccione el Directorio", "/tmp/docs");

    info("No hay Cuentas para EDITAR");
    EXPECT_TRUE(confirm("Esta seguro que quiere eleminar esta Cuenta?"));
    EXPECT_FALSE(confirm("Desea leer el mensaje ahora?"));
    error("Tiene que introducir una Contrasena");
    warning("Esta Cuenta es INMODIFICABLE");
    EXPECT_EQ(chooseFolder("Seleccione el Directorio"), "/tmp/docs");

    EXPECT_EQ(dialogs.pending(), 0);
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(dialogs.shown().size(), 6);
    EXPECT_EQ(dialogs.shown()[0],
              (ShownDialog{DialogKind::Information, "No hay Cuentas para EDITAR"}));
    EXPECT_EQ(dialogs.shown()[3].kind, DialogKind::Error);
}

TEST(ScriptedDialogs, FailsTheTestOnADialogNotExpected) {
    // Each of these would be a modal window waiting in a real program.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            info("Nombre de Usuario Y/O Contraseña Incorrecto");
        },
        "Unexpected information dialog: \"Nombre de Usuario Y/O Contraseña Incorrecto\"");
    // The macro accepts exactly one failure, so a confirm() that returned true would add a second
    // from EXPECT_FALSE and fail the test.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            // Unscripted questions answer No, the answer that changes nothing.
            EXPECT_FALSE(confirm("Esta seguro?"));
        },
        "Unexpected confirmation dialog");
}

// A mismatch must count once: if the unmet expectation were reported again at the end of the
// scope, there would be two failures and the macro would reject them.
TEST(ScriptedDialogs, FailsOnAWrongKindOrTextAndOnAnExpectedDialogNeverShown) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expectInfo("Tiene que introducir un nombre de usuario");
            error("Tiene que introducir un nombre de usuario");
        },
        "expected information dialog");
    // The texts differ only in the capital U of "Usuario", so matching is case-sensitive.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expectInfo("Tiene que introducir un nombre de usuario");
            info("Tiene que introducir un nombre de Usuario");
        },
        "expected information dialog");
    // No dialog is raised here, so the failure can only come when the object is destroyed; the
    // inner braces keep that inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expectError("Tiene que introducir una Clave Maestra");
        },
        "was not shown: \"Tiene que introducir una Clave Maestra\"");
}

TEST(ScriptedDialogs, RestoresThePreviousPresenterWhenItEnds) {
    DialogPresenter* outer = &presenter();
    {
        ScriptedDialogs inner;
        EXPECT_EQ(&presenter(), &inner);
    }
    EXPECT_EQ(&presenter(), outer);
}

TEST(DefaultPresenter, StopsTheProgramRatherThanWaitOnAModalWindowOffscreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    // The statement runs in a child process, so clearing the presenter there doesn't affect the
    // tests that follow.
    EXPECT_DEATH(
        {
            setPresenter(nullptr);
            confirm("Desea leer el mensaje ahora?");
        },
        "Modal confirmation dialog with no one to answer it: Desea leer el mensaje ahora?");
}

// --- the default error dialog -----------------------------------------------

TEST(DefaultErrorDialog, ShowsAnExceptionLeavingAClickHandlerAndTheLoopGoesOn) {
    QPushButton button("&Aceptar");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // Counted before the throw, so the total shows that the second click still reached the
        // handler after the first one threw.
        ++clicks;
        throw tallora::data::DataError("Lost connection to server during query", "HY000", 2013);
    });
    button.show();

    ScriptedDialogs dialogs;
    dialogs.expectError("Lost connection to server during query")
        .expectError("Lost connection to server during query");
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST(DefaultErrorDialog, ATimerWhoseHandlerThrowsKeepsRunning) {
    QTimer timer;
    timer.setInterval(1);
    int ticks = 0;
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // quit() has to precede the throw, as nothing after it would run. The third tick therefore
        // also throws, which is why three errors are scripted for three ticks.
        if (++ticks == 3)
            loop.quit();
        throw std::runtime_error("El campo COD_X no existe en DAT_X");
    });
    ScriptedDialogs dialogs;
    for (int i = 0; i < 3; ++i)
        dialogs.expectError("El campo COD_X no existe en DAT_X");
    timer.start();
    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(timer.isActive());
}

TEST(DefaultErrorDialog, ReportsWhatLeavesCodeRunOutsideTheEventLoop) {
    ScriptedDialogs dialogs;
    dialogs.expectError("No se pudo leer el archivo de configuracion");
    // The result tells whether the callable finished: false once its exception has been shown as
    // an error, true for the empty lambda, which must raise no dialog.
    EXPECT_FALSE(runReportingErrors(
        [] { throw tallora::data::DataError("No se pudo leer el archivo de configuracion"); }));
    EXPECT_TRUE(runReportingErrors([] {}));
}

TEST(Application, FixesTheTitleAndTheNumberFormats) {
    EXPECT_EQ(Application::title(), "Pruebas");
    Application::setTitle("-Integrador-");
    EXPECT_EQ(Application::title(), "-Integrador-");
    // Puts back the title that the first check relies on, since it outlives this test.
    Application::setTitle("Pruebas");
    // Whatever the machine's locale: "," groups thousands and "." marks decimals.
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), "1,234,567.50");
}

TEST(QtDialogs, SpeakSpanish) {
    // Qt's own file dialog, as the employee photo's "Abrir..." opens it.
    QFileDialog dialog(nullptr, QStringLiteral("Abrir"));
    // A native dialog wouldn't have the child widgets that are looked up by object name below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // findChild returns null when no child has the name, so this stops the test before the
    // pointers are used.
    ASSERT_TRUE(lookIn && fileName && buttons);
    EXPECT_EQ(lookIn->text(), "Ver en:");
    EXPECT_EQ(fileName->text(), "&Nombre de fichero:");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "&Abrir");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancelar");
}

/*
 * Runs the login window and the growing delay between failed attempts. The window marks the
 * session as not opened, then looks for a matching user by name and password or by master key,
 * depending on the current tab. A match fills the session and clears the refusals; a miss adds
 * one, which lengthens the wait before the next query. The session's EST_Ses field links the
 * steps: closing the window while it is still 1 ends the program.
 */
#include "common/INC_SEG.h"

#include "common/ENC_DAT.h"
#include "common/Program.h"
#include "data/Command.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <thread>

using tallora::data::Command;

namespace {

// Built on first use, so setTime() can be called at any point of the start-up. An empty function
// means the real clock.
LoginPace::Clock& paceClock() {
    static LoginPace::Clock clock;
    return clock;
}

LoginPace::Sleep& paceSleep() {
    static LoginPace::Sleep sleep;
    return sleep;
}

std::chrono::steady_clock::time_point paceNow() {
    return paceClock() ? paceClock()() : std::chrono::steady_clock::now();
}

} // namespace

// Doubles FirstWait once for each refusal after the first, so three refusals give four times
// FirstWait unless LongestWait is lower. The loop stops at the limit, which keeps a large count
// from overflowing, and the final min() trims a last doubling that went past it.
std::chrono::milliseconds LoginPace::waitAfter(int refusals) {
    if (refusals <= 0)
        return std::chrono::milliseconds{0};
    std::chrono::milliseconds wait = FirstWait;
    for (int i = 1; i < refusals && wait < LongestWait; ++i)
        wait *= 2;
    return std::min(wait, LongestWait);
}

void LoginPace::waitTurn() const {
    if (refusals_ == 0)
        return;
    // The wait counts from the last refusal, so time spent typing again is already part of it.
    const auto due = lastRefusal_ + waitAfter(refusals_);
    const auto now = paceNow();
    if (now >= due)
        return;
    // Rounded up so that the sleep does not end before the turn is due: 1.2 ms left becomes 2 ms.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    if (paceSleep())
        paceSleep()(left);
    else
        std::this_thread::sleep_for(left);
}

void LoginPace::refused() {
    ++refusals_;
    lastRefusal_ = paceNow();
}

void LoginPace::accepted() {
    refusals_ = 0;
}

// Empty functions bring back the real clock and sleep. Replace both together, since the sleep
// length is worked out from the clock.
void LoginPace::setTime(Clock clock, Sleep sleep) {
    paceClock() = std::move(clock);
    paceSleep() = std::move(sleep);
}

TfrmInc_SEG::TfrmInc_SEG(TSession& session, tallora::data::Connection& connection,
                         const QByteArray& installationSecret, QWidget* parent)
    : ChildWindow(parent), Conexion(connection), session_(session), secret_(installationSecret) {
    setObjectName(QStringLiteral("frmInc_SEG"));
    setWindowTitle(QStringLiteral("Inicio de Sesion"));
    setFixedClientSize(209, 161);
    // 1 means no session yet; cmdAceptarClick() sets 0 on a match, and closeEvent() reads it.
    session_.EST_Ses = 1; // FormCreate

    pctDatosdeUsuarios = new QTabWidget(body());
    pctDatosdeUsuarios->setObjectName(QStringLiteral("pctDatosdeUsuarios"));
    pctDatosdeUsuarios->setDocumentMode(true);

    // Made without a parent: addTab() gives the page to the tab widget, and the page's layout
    // gives it the boxes.
    tstUsuarioContrasena = new QWidget;
    auto* page0 = new QGridLayout(tstUsuarioContrasena);
    txtUsuario = new QLineEdit;
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario->setMaxLength(20);
    // textEdited is not emitted by setText(), so the handler does not call itself. setText() moves
    // the cursor to the end, hence the saved position.
    connect(txtUsuario, &QLineEdit::textEdited, txtUsuario, [this](const QString& text) {
        const int cursor = txtUsuario->cursorPosition();
        txtUsuario->setText(text.toUpper());
        txtUsuario->setCursorPosition(cursor);
    });
    txtContrasena = new QLineEdit;
    txtContrasena->setObjectName(QStringLiteral("txtContrasena"));
    txtContrasena->setMaxLength(20);
    txtContrasena->setEchoMode(QLineEdit::Password);
    page0->addWidget(new QLabel(QStringLiteral("Usuario:")), 0, 0);
    page0->addWidget(txtUsuario, 0, 1);
    page0->addWidget(new QLabel(QStringLiteral("Contraseña:")), 1, 0);
    page0->addWidget(txtContrasena, 1, 1);
    pctDatosdeUsuarios->addTab(tstUsuarioContrasena, QStringLiteral("&Usuarios"));

    tstClaveMestra = new QWidget;
    auto* page1 = new QGridLayout(tstClaveMestra);
    txtClaveMestra = new QLineEdit;
    txtClaveMestra->setObjectName(QStringLiteral("txtClaveMestra"));
    txtClaveMestra->setMaxLength(20);
    txtClaveMestra->setEchoMode(QLineEdit::Password);
    page1->addWidget(new QLabel(QStringLiteral("Clave Mestra:")), 0, 0);
    page1->addWidget(txtClaveMestra, 0, 1);
    // This page must stay at index 1, which cmdAceptarClick() and showEvent() test for.
    pctDatosdeUsuarios->addTab(tstClaveMestra, QStringLiteral("&Clave Mestra"));

    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pctDatosdeUsuarios);
    layout->addLayout(buttons);

    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmInc_SEG::cmdAceptarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmInc_SEG::cmdCancelarClick);
    for (QLineEdit* edit : {txtUsuario, txtContrasena, txtClaveMestra})
        edit->installEventFilter(this);
}

// Enter in the user name moves on; Enter in a password box acts as "&Aceptar".
bool TfrmInc_SEG::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtUsuario)
                txtContrasena->setFocus();
            else if (watched == txtContrasena || watched == txtClaveMestra)
                cmdAceptarClick();
            // The release of Enter stops here; other events go on to the base class.
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// Reached from the button and from Enter in a password box. The checks for empty boxes return
// before waitTurn(), so they neither wait nor count as refusals.
void TfrmInc_SEG::cmdAceptarClick() {
    namespace ui = tallora::ui;
    const bool masterKeyPage = pctDatosdeUsuarios->currentIndex() == 1;
    if (!masterKeyPage && txtUsuario->text().isEmpty()) {
        ui::info(QStringLiteral("Tiene que introducir un nombre de usuario"), this);
        return;
    }
    if (!masterKeyPage && txtContrasena->text().isEmpty()) {
        ui::error(QStringLiteral("Tiene que introducir una Contrasena"), this);
        return;
    }
    // HashMasterKey() turns an empty key into an empty text, so without this check the query would
    // search for users whose CVM_USR is empty.
    if (masterKeyPage && txtClaveMestra->text().isEmpty()) {
        ui::error(QStringLiteral("Tiene que introducir una Clave Maestra"), this);
        return;
    }
    // Passwords are verified against their hash; a master key is found by its
    // keyed hash. The first matching user opens the session.
    pace_.waitTurn();
    Command users(Conexion,
                  masterKeyPage
                      ? QStringLiteral("SELECT ID_USR, USN_USR, CNT_USR, COD_USG FROM DAT_USR "
                                       "WHERE CVM_USR = ? ORDER BY ID_USR")
                      : QStringLiteral("SELECT ID_USR, USN_USR, CNT_USR, COD_USG FROM DAT_USR "
                                       "WHERE USN_USR = ? ORDER BY ID_USR"));
    users.bind(masterKeyPage ? HashMasterKey(secret_, txtClaveMestra->text()) : txtUsuario->text());
    users.exec();
    // For a user name, a row whose password does not match is skipped and the next one tried, in
    // ID_USR order. For a master key the query has already done the matching, so the first row is
    // taken.
    while (users.next()) {
        if (!masterKeyPage && !PasswordMatches(users.value(2).toString(), txtContrasena->text()))
            continue;
        session_.USG_Act = users.value(3).toInt();
        session_.USN_Act = users.value(1).toString();
        session_.IDU_Act = users.value(0).toInt();
        // From here on closing the window no longer ends the program. The window is not closed
        // here; closeForSession() does that.
        session_.EST_Ses = 0;
        pace_.accepted();
        return;
    }
    // An unknown name, a wrong password and an unknown master key all end here with the same
    // message.
    pace_.refused();
    ui::info(QStringLiteral("Nombre de Usuario Y/O Contraseña Incorrecto"), this);
}

void TfrmInc_SEG::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // The cursor waits where the user types first.
    (pctDatosdeUsuarios->currentIndex() == 1 ? txtClaveMestra : txtUsuario)->setFocus();
}

void TfrmInc_SEG::cmdCancelarClick() {
    close();
}

// Takes the same path as cancelling; the value of EST_Ses decides in closeEvent() whether the
// program ends.
void TfrmInc_SEG::closeForSession() {
    close();
}

void TfrmInc_SEG::closeEvent(QCloseEvent* event) {
    // Closed with no session opened through it: the program ends.
    if (session_.EST_Ses == 1)
        EndProgram();
    ChildWindow::closeEvent(event);
}

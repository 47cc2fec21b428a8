#pragma once
// TfrmInc_SEG: the login form, the one way into every program. It checks a
// user name and password, or a master key alone, and writes the accepted user
// into the program's session record; the main window's session timer takes it
// from there and closes the form.

#include "ui/ChildWindow.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace tallora::data {
class Connection;
}

// The session record: written by the login form, read by the main window every
// second and when it closes, so it outlives the form.
struct TSession {
    int IDU_Act = 0;
    int EST_Ses = 1; // 1 no session opened, 0 a user accepted
    int USG_Act = 0;
    QString USN_Act;
};

// The pace of login checks: after a refused one the next waits, FirstWait
// after one refusal and twice as long after each further one, up to
// LongestWait, counted from the last refusal; an accepted check starts again.
// A guess on the master-key page is checked against every user's key, so both
// pages share the pace. The clock and the sleep are the process's: tests put
// their own with setTime().
class LoginPace {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds FirstWait{500};
    static constexpr std::chrono::milliseconds LongestWait{4000};

    // The wait after `refusals` refused checks in a row.
    static std::chrono::milliseconds waitAfter(int refusals);
    // Sleeps whatever is left of the wait before the next check.
    void waitTurn() const;
    void refused();
    void accepted();

    // For every pace of the process; empty functions bring back the steady
    // clock and the thread's sleep.
    static void setTime(Clock clock, Sleep sleep);

private:
    int refusals_ = 0;
    std::chrono::steady_clock::time_point lastRefusal_{};
};

class TfrmInc_SEG : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmInc_SEG(TSession& session, tallora::data::Connection& connection,
                const QByteArray& installationSecret, QWidget* parent = nullptr);

    tallora::data::Connection& Conexion;

    QTabWidget* pctDatosdeUsuarios;
    QWidget* tstUsuarioContrasena;
    QWidget* tstClaveMestra;
    QLineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    QLineEdit* txtClaveMestra;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();
    void cmdCancelarClick();
    // Closes the form for an accepted session (the program goes on).
    void closeForSession();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    TSession& session_;
    QByteArray secret_;
    LoginPace pace_;
};

#pragma once
// TfrmInc_SEG: the login form, the one way into every program. It checks a
// user name and password, or a master key alone, and writes the accepted user
// into the program's session record; the main window's session timer takes it
// from there and closes the form.

#include "ui/ChildWindow.h"

#include <QByteArray>
#include <QString>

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
};

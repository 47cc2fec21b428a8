#pragma once
// TfrmMen_ITG: the launcher's main window "Tallora®". Any user who logs in
// gets a session; the module buttons then show, each enabled when the user
// has the module's access right and its program file is in the launcher's
// folder. A button starts its program detached with the arguments "1" and
// the user id, and a one-time hand-over token of this launcher session in the
// environment (HandOverVariable), so the module opens the session without
// asking again.

#include "common/MainForm.h"

#include <QList>

class QPushButton;

namespace tallora::launcher {

class TfrmMen_ITG : public TfrmMen {
    Q_OBJECT
public:
    explicit TfrmMen_ITG(QWidget* parent = nullptr);

    QPushButton* cmdPEDIDOS;
    QPushButton* cmdAuditoria;
    QPushButton* cmdBanco;
    QPushButton* cmdPATRIMONIO;
    QPushButton* cmdContabildad;
    QPushButton* cmdClientes;
    QPushButton* cmdProveedores;
    QPushButton* cmdFaturacion;
    QPushButton* cmdInventario;
    QPushButton* cmdNomina;
    QPushButton* cmdPERSONAL;
    QPushButton* cmdSeguridad;
    QPushButton* cmdSalir;

    struct ModuleButton {
        QPushButton* button;
        ProgramId program;
    };
    // The twelve module buttons, row by row.
    const QList<ModuleButton>& moduleButtons() const { return modules_; }

    // The fixed window, centred on the desktop.
    void showProgramWindow() override;
    // The module buttons' handler: starts the module's program for the
    // session's user; a program that cannot be started is reported.
    void startModule(ProgramId program);
    void cmdSalirClick() { close(); }

    // The DAT_SES row of the open session (0 when none).
    int launcherSession() const { return launcherSession_; }

protected:
    // Shows the buttons and enables those the user may start.
    void applyRights(const UserRights& user) override;
    // Centred across the window and over the logo.
    QPoint loginPosition(const QSize& login) const override;
    void sessionStarted() override;
    // Hides the buttons and closes the launcher session.
    void sessionEnded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showButtons(bool visible);
    void fitCaptions();

    QWidget* pnlModulos;
    QList<ModuleButton> modules_;
    int launcherSession_ = 0;
};

} // namespace tallora::launcher

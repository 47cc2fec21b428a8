#pragma once
// TfrmMen: the main window every program's TfrmMen_<Module> derives from. It
// holds the session fields, the common menus, the logo, the two status bars,
// the session and message timers, change of user and the logged close (both
// close every child window first: the next user, or nobody, finds nothing of
// the session open). A
// program adds its own top menus in its constructor and then calls
// FormCreate(); it fills in the hooks for its rights and extras.
//
//   class TfrmMen_Con : public TfrmMen {
//   public:
//       TfrmMen_Con() : TfrmMen(ProgramId::Contabilidad, "Contabilidad") {
//           Mantenimientos1 = menuBar()->addMenu("&Mantenimientos");   // index 0 ...
//           FormCreate();                                              // common menus, estmenu
//       }
//   protected:
//       void applyRights(const UserRights& u) override {
//       Mantenimientos1->setEnabled(u.right("CDMT_EST")); }
//   };

#include "common/ActionRights.h"
#include "common/INC_SEG.h"
#include "common/ProgramContext.h"
#include "common/ProgramInfo.h"
#include "ui/MainWindow.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;
class TDataModule;
class TfrmMan_MSJ;
class TfrmMan_MSJ2;
class TfrmMan_MSJ21;
namespace tallora::data {
class Connection;
}

class TfrmMen : public tallora::ui::MdiMainWindow, public ProgramContext {
    Q_OBJECT
public:
    TfrmMen(ProgramId program, const QString& caption, QWidget* parent = nullptr);
    ~TfrmMen() override;

    // Public fields of every main form.
    int IDU_Act = 0;
    int ID_SMOD = 0;
    int IDA_MSJ = 0;
    int CON_PMT = 0;
    int EST_Inc = 0;
    int EST_Ses = 1;
    int USG_Act = 0;
    QString USN_Act;
    QString SIS_BD1;
    QString SIS_BD2;
    QString Wdir;

    TSession session;                // the record the login forms write
    QPointer<TfrmInc_SEG> loginForm; // the login form waiting, if any

    QMenu* MensajeriaInterna1 = nullptr;
    QAction* NuevoMensaje1 = nullptr;
    QAction* BandejadeEntrada1 = nullptr;
    QAction* BandejadeSalida1 = nullptr;
    QMenu* Usuarios1 = nullptr;
    QAction* CerrarSesion1 = nullptr;
    QAction* CambiardeUsuario1 = nullptr;
    QAction* Salir1 = nullptr;
    tallora::ui::StatusPanels* stbMensajeria = nullptr;
    tallora::ui::StatusPanels* stbPrograma = nullptr; // stb<Module>
    QTimer tmrPrograma;                               // tmr<Module>: the session timer
    QTimer tmrMensajeria;

    const ProgramInfo& program() const { return info_; }
    int lastTopIndex() const { return lastTopIndex_; }
    bool sessionOpen() const { return sessionOpen_; }
    // The session user's 0/1 rights column, read now (an action that needs a
    // right checks it when it runs, not only when the menus were enabled).
    bool hasRight(const QString& column) const;
    void setDataModule(TDataModule* data) { data_ = data; }
    TDataModule* dataModule() const { return data_; }

    // The program's context for its forms, from the session fields.
    tallora::data::Connection& connection() const override;
    TDataModule& programData() const override;
    bool mayDo(const QStringList& rights) const override;
    // Whether the session's user may run `action` of the program's table.
    template <class Action> bool mayDo(const ActionRights<Action>& table, Action action) const {
        return mayDo(table.rightsFor(action));
    }
    std::unique_ptr<tallora::report::ReportEngine>
    report(const QString& project, const ReportDatasets& datasets,
           tallora::data::Dataset* company) const override;
    QString programFolder() const override { return Wdir; }
    int bookNumber() const override { return CON_PMT; }
    int userId() const override { return IDU_Act; }
    int userGroup() const override { return USG_Act; }
    void showChild(tallora::ui::ChildWindow* child) override { MdiMainWindow::showChild(child); }
    QWidget* programWindow() const override { return const_cast<TfrmMen*>(this); }

    // Shows the window as the program's main window (maximised; the launcher
    // overrides this for its fixed window).
    virtual void showProgramWindow();
    void estmenu(bool state, int lastIndex);
    // The session timer (tmr<Module>Timer).
    void tmrProgramaTimer();
    void CambiardeUsuario1Click();
    void CerrarSesion1Click() { close(); }
    void Salir1Click() { close(); }
    // The message menu and the message timer (internal messages). The timer
    // runs only while a session is open: it starts with the session and stops
    // at change of user.
    void NuevoMensaje1Click();
    void BandejadeEntrada1Click();
    void BandejadeSalida1Click();
    void tmrMensajeriaTimer();
    // The message windows opened from the menu, while they are open.
    QPointer<TfrmMan_MSJ2> frmMan_MSJ2;
    QPointer<TfrmMan_MSJ> frmMan_MSJ;
    QPointer<TfrmMan_MSJ21> frmMan_MSJ21;

    // Creates a login form for the session record, placed by the program's rule.
    TfrmInc_SEG* createLoginForm();

    // Closes every child window, newest first, as its own "Cancelar" would:
    // its close handler runs and an unsaved edit is cancelled. A window that
    // refuses to close is destroyed all the same, so that nothing of the
    // session survives it; the print previews close too. Change of user, the
    // window's close and the end of the program (CloseProgram) call it.
    void closeChildWindows();

protected:
    // After the program's own top menus: the common menus, then every top item off.
    void FormCreate();
    // The menu items each right governs (module programs) or the module buttons (launcher).
    virtual void applyRights(const UserRights& user) { Q_UNUSED(user); }
    // Where the login form goes: the module programs' rule; the launcher's differs.
    virtual QPoint loginPosition(const QSize& login) const;
    // Hooks around a session, for the launcher's own bookkeeping.
    virtual void sessionStarted() {}
    virtual void sessionEnded() {}
    // Whether change of user stops the message timer.
    virtual bool changeUserStopsMessageTimer() const { return true; }
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void startSession();
    TfrmMan_MSJ21* openInbox();
    // Opens the inbox (or takes the open one) on the message and reads it.
    void readNewMessage(int messageId);

    const ProgramInfo& info_;
    TDataModule* data_ = nullptr;
    int lastTopIndex_ = -1;
    bool sessionOpen_ = false;
    bool messagesLooked_ = false; // the message timer ran in this session
};

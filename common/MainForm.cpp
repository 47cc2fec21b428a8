#include "common/MainForm.h"

#include "common/DataModule.h"
#include "common/MSJ_MMSJ.h"
#include "common/MSJ_MMSJ2.h"
#include "common/MSJ_MMSJ21.h"
#include "common/Program.h"
#include "common/ProgramReport.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Formats.h"
#include "report/ReportEngine.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTime>
#include <memory>

using namespace tallora;

TfrmMen::TfrmMen(ProgramId program, const QString& caption, QWidget* parent)
    : MdiMainWindow(parent), info_(programInfo(program)) {
    setWindowTitle(caption);
    const QString logo = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("Datos/Imagenes/logo.bmp"));
    setLogoFile(logo);
    stbMensajeria = addStatusPanels({{QStringLiteral("Ultimo Mensaje: No hay Mensajes"), 365},
                                     {QStringLiteral("Menjs. no Leidos: 0"), 120}},
                                    135);
    // The date and time panels are at least as wide as what they show in this font.
    const QFontMetrics metrics(font());
    const int date =
        std::max(105, metrics.horizontalAdvance(QStringLiteral("Fecha: 00/00/0000")) + 12);
    const int time =
        std::max(110, metrics.horizontalAdvance(QStringLiteral("Hora: 00:00:00")) + 12);
    stbPrograma = addStatusPanels({{QStringLiteral("Usuario:"), 270},
                                   {QStringLiteral("Fecha:"), date},
                                   {QStringLiteral("Hora:"), time}},
                                  date + time + 10);

    tmrPrograma.setInterval(1000);
    connect(&tmrPrograma, &QTimer::timeout, this, &TfrmMen::tmrProgramaTimer);
    tmrMensajeria.setInterval(20000);
    connect(&tmrMensajeria, &QTimer::timeout, this, [this] { tmrMensajeriaTimer(); });
}

TfrmMen::~TfrmMen() = default;

data::Connection& TfrmMen::connection() const {
    if (!data_)
        throw data::DataError(QStringLiteral("El módulo de datos no está creado"));
    return data_->SIS_BD();
}

void TfrmMen::FormCreate() {
    Wdir = QCoreApplication::applicationDirPath();
    MensajeriaInterna1 = menuBar()->addMenu(QStringLiteral("&Mensajeria Interna"));
    NuevoMensaje1 = MensajeriaInterna1->addAction(QStringLiteral("&Nuevo Mensaje"));
    BandejadeEntrada1 = MensajeriaInterna1->addAction(QStringLiteral("&Bandeja de Entrada"));
    BandejadeSalida1 = MensajeriaInterna1->addAction(QStringLiteral("B&andeja de Salida"));
    Usuarios1 = menuBar()->addMenu(QStringLiteral("&Usuarios"));
    CerrarSesion1 = Usuarios1->addAction(QStringLiteral("&Cerrar Sesion"));
    CerrarSesion1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    CambiardeUsuario1 = Usuarios1->addAction(QStringLiteral("C&ambiar de Usuario"));
    CambiardeUsuario1->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    Salir1 = menuBar()->addAction(QStringLiteral("&Salir"));
    connect(NuevoMensaje1, &QAction::triggered, this, [this] { NuevoMensaje1Click(); });
    connect(BandejadeEntrada1, &QAction::triggered, this, [this] { BandejadeEntrada1Click(); });
    connect(BandejadeSalida1, &QAction::triggered, this, [this] { BandejadeSalida1Click(); });
    connect(CerrarSesion1, &QAction::triggered, this, &TfrmMen::CerrarSesion1Click);
    connect(CambiardeUsuario1, &QAction::triggered, this, &TfrmMen::CambiardeUsuario1Click);
    connect(Salir1, &QAction::triggered, this, &TfrmMen::Salir1Click);
    lastTopIndex_ = int(menuBar()->actions().size()) - 1;
    estmenu(false, lastTopIndex_);
    tmrPrograma.start();
    // tmrMensajeria starts with a session: before it, or for a refused user,
    // there is nobody whose messages could be shown.
}

void TfrmMen::showProgramWindow() {
    // Without a window manager (a plain X display) maximising does nothing: take the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void TfrmMen::estmenu(bool state, int lastIndex) {
    ui::setTopMenusEnabled(menuBar(), state, lastIndex);
}

QPoint TfrmMen::loginPosition(const QSize& login) const {
    const QSize desktop = ui::desktopSize();
    const QSize logo = logoAreaSize();
    return {ui::truncatingDiv(desktop.width() - login.width(), 2),
            ui::truncatingDiv(desktop.height() + logo.height() - height() - login.height(), 2)};
}

TfrmInc_SEG* TfrmMen::createLoginForm() {
    auto* login = new TfrmInc_SEG(session, connection(), data_->installationSecret());
    showChild(login);
    const QPoint at = loginPosition(login->size());
    login->move(std::max(at.x(), 0), std::max(at.y(), 0));
    loginForm = login;
    return login;
}

void TfrmMen::tmrProgramaTimer() {
    const bool launcher = info_.accessColumn.isEmpty();
    // The launcher shows its status bar from the start; the modules once loaded.
    if (!launcher && EST_Inc != 1)
        return;
    stbPrograma->setText(0, QStringLiteral("Usuario: ") + USN_Act);
    stbPrograma->setText(1, QStringLiteral("Fecha: ") + data::formatDate(QDate::currentDate()));
    stbPrograma->setText(2, QStringLiteral("Hora: ") + data::formatTime(QTime::currentTime()));
    if (EST_Inc != 1)
        return;
    // A session starts once per accepted login: an explicit flag, not the
    // state of a menu item that the user's rights may leave disabled.
    if (session.EST_Ses == 0 && !sessionOpen_)
        startSession();
}

void TfrmMen::startSession() {
    EST_Ses = session.EST_Ses;
    USG_Act = session.USG_Act;
    USN_Act = session.USN_Act;
    IDU_Act = session.IDU_Act;
    const UserRights user = ReadUserRights(connection(), IDU_Act);
    if (!info_.accessColumn.isEmpty() && !user.right(info_.accessColumn)) {
        session.EST_Ses = 1;
        ui::info(info_.refusal, this);
        return;
    }
    sessionOpen_ = true;
    WriteUserLog(connection(), IDU_Act, info_.sessionStart);
    estmenu(true, lastTopIndex_);
    stbPrograma->setText(0, QStringLiteral("Usuario: ") + USN_Act);
    if (loginForm)
        loginForm->closeForSession();
    loginForm = nullptr; // it deletes itself once the event loop runs
    IDA_MSJ = 0;
    messagesLooked_ = false;
    tmrMensajeria.start();
    applyRights(user);
    sessionStarted();
    tmrMensajeriaTimer();
}

void TfrmMen::CambiardeUsuario1Click() {
    closeChildWindows();
    estmenu(false, lastTopIndex_);
    session.EST_Ses = 1;
    createLoginForm();
    const bool wasOpen = sessionOpen_;
    sessionOpen_ = false;
    if (wasOpen) {
        WriteUserLog(connection(), IDU_Act, info_.sessionEnd);
        sessionEnded();
    }
    IDU_Act = 0;
    // No one is in until the next login: the status bar names no one.
    USN_Act.clear();
    stbPrograma->setText(0, QStringLiteral("Usuario: "));
    IDA_MSJ = 0;
    if (changeUserStopsMessageTimer())
        tmrMensajeria.stop();
}

void TfrmMen::closeChildWindows() {
    // Newest first: an edit window goes before the list it was opened from,
    // a search before the window it searches for.
    const QList<QMdiSubWindow*> windows = mdiArea()->subWindowList(QMdiArea::CreationOrder);
    QList<QPointer<QMdiSubWindow>> open(windows.rbegin(), windows.rend());
    for (const QPointer<QMdiSubWindow>& window : open) {
        // Gone, or closed already (by another window's close) and waiting to be deleted.
        if (!window || window->isHidden())
            continue;
        if (window->close())
            continue;
        // Refused (a question answered, an error shown): the window cannot be
        // left to the next user, nor outlive the connection at the end. Its
        // destruction gives back what it held: a list enabled again, a pending
        // edit of its list's dataset cancelled.
        delete window.data();
    }
    // Previews belong to this window, not to the forms that asked for them
    // (ReportEngine::preview): they go with the session too.
    for (auto* preview : findChildren<tallora::report::ReportPreview*>(Qt::FindDirectChildrenOnly))
        preview->close();
}

void TfrmMen::closeEvent(QCloseEvent* event) {
    tmrPrograma.stop();
    tmrMensajeria.stop();
    closeChildWindows();
    if (sessionOpen_) {
        sessionOpen_ = false;
        // A failed log write is reported, and the program still ends.
        ui::runReportingErrors([this] {
            WriteUserLog(connection(), IDU_Act, info_.sessionEnd);
            sessionEnded();
        });
    }
    event->accept();
    EndProgram();
}

// ------------------------------------------------------------ internal messages

void TfrmMen::NuevoMensaje1Click() {
    auto form = std::make_unique<TfrmMan_MSJ2>(connection());
    form->setOpenedBy(NuevoMensaje1);
    form->Menu2 = BandejadeSalida1;
    form->disableWhileOpen(BandejadeSalida1);
    form->SIS_BD1 = SIS_BD1;
    form->SIS_BD2 = SIS_BD2;
    form->IDU_Act = IDU_Act;
    form->IDA_MSJ = 0;
    form->inicio1();
    frmMan_MSJ2 = form.get();
    ShowOver(this, form.release());
}

void TfrmMen::BandejadeSalida1Click() {
    auto form = std::make_unique<TfrmMan_MSJ>(connection());
    form->setOpenedBy(BandejadeSalida1);
    form->Menu2 = NuevoMensaje1;
    form->disableWhileOpen(NuevoMensaje1);
    form->SIS_BD1 = SIS_BD1;
    form->SIS_BD2 = SIS_BD2;
    form->IDU_Act = IDU_Act;
    form->IDA_MSJ = 0;
    form->inicio();
    frmMan_MSJ = form.get();
    ShowOver(this, form.release());
}

void TfrmMen::BandejadeEntrada1Click() {
    openInbox();
}

TfrmMan_MSJ21* TfrmMen::openInbox() {
    auto form = std::make_unique<TfrmMan_MSJ21>(connection());
    form->setOpenedBy(BandejadeEntrada1);
    form->SIS_BD1 = SIS_BD1;
    form->SIS_BD2 = SIS_BD2;
    form->IDU_Act = IDU_Act;
    form->IDA_MSJ = IDA_MSJ;
    form->inicio();
    frmMan_MSJ21 = form.get();
    ShowOver(this, form.release());
    return frmMan_MSJ21;
}

void TfrmMen::readNewMessage(int messageId) {
    // One inbox at a time: an open one is brought up to date and used.
    TfrmMan_MSJ21* inbox = frmMan_MSJ21;
    if (inbox) {
        inbox->DAT_MSJ.requery();
        mdiArea()->setActiveSubWindow(inbox);
    } else {
        inbox = openInbox();
    }
    // A read window already open keeps the inbox disabled: the message waits there.
    if (inbox->isEnabled() && inbox->DAT_MSJ.locate(QStringLiteral("ID_MSJ"), messageId))
        inbox->cmdLeerClick();
}

void TfrmMen::tmrMensajeriaTimer() {
    if (!sessionOpen_)
        return;
    // The last message received, by date and then by key: the time is text,
    // and as text "9:59:59" comes after "10:00:01".
    data::Command last(
        connection(),
        QStringLiteral("SELECT DAT_MSJ.ID_MSJ, COALESCE(DAT_USR.NMR_USR, ''), DAT_MSJ.AST_MSJ, "
                       "MSJ_DTA.EST_MSJ FROM DAT_MSJ "
                       "JOIN MSJ_DTA ON MSJ_DTA.COD_MSJ = DAT_MSJ.ID_MSJ "
                       "LEFT JOIN DAT_USR ON DAT_USR.ID_USR = DAT_MSJ.COD_USR "
                       "WHERE MSJ_DTA.COD_USR = ? "
                       "ORDER BY DAT_MSJ.FCH_MSJ DESC, DAT_MSJ.ID_MSJ DESC LIMIT 1"));
    last.bind(IDU_Act).exec();
    // The first look of a session, not IDA_MSJ 0, tells the messages already
    // there: a user who had none must still hear of the first one.
    const bool firstLook = !messagesLooked_;
    messagesLooked_ = true;
    if (!last.next()) {
        stbMensajeria->setText(0, QStringLiteral("Ultimo Mensaje: No hay Mensajes"));
    } else {
        const int id = last.value(0).toInt();
        const QString from =
            last.value(1).toString() + QStringLiteral(" - ") + last.value(2).toString();
        const bool unread = last.value(3).toInt() == 1;
        stbMensajeria->setText(
            0, QStringLiteral("Ultimo Mensaje: ") + from +
                   (unread ? QStringLiteral(" (No Leido)") : QStringLiteral(" (Leido)")));
        if (firstLook) {
            // Messages already there when the session starts are not announced.
            IDA_MSJ = id;
        } else if (IDA_MSJ != id) {
            // Noted before asking: a tick while the question is open does not ask again.
            IDA_MSJ = id;
            if (unread && ui::confirm(QStringLiteral("Tiene un Mensaje Nuevo: ") + from +
                                          QStringLiteral("\nDesea leer el mensaje ahora?"),
                                      this)) {
                readNewMessage(id);
                tmrMensajeriaTimer();
            }
        }
    }
    const QVariant unread = connection().scalar(
        QStringLiteral(
            "SELECT COUNT(*) FROM MSJ_DTA WHERE COD_USR = ? AND EST_MSJ = 1 AND COD_MSJ > 0"),
        {IDU_Act});
    stbMensajeria->setText(1,
                           QStringLiteral("Menjs. no Leidos: ") + QString::number(unread.toInt()));
}

bool TfrmMen::hasRight(const QString& column) const {
    return mayDo(QStringList{column});
}

bool TfrmMen::mayDo(const QStringList& rights) const {
    if (!sessionOpen())
        return false;
    return HasRights(ReadUserRights(connection(), IDU_Act, rights), rights);
}

TDataModule& TfrmMen::programData() const {
    if (!data_)
        throw data::DataError(QStringLiteral("El módulo de datos no está creado"));
    return *data_;
}

std::unique_ptr<report::ReportEngine> TfrmMen::report(const QString& project,
                                                      const ReportDatasets& datasets,
                                                      data::Dataset* company) const {
    return ProgramReport(Wdir, project, datasets, company);
}

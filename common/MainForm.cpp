#include "MainForm.h"

#include "DataModule.h"
#include "Program.h"
#include "SIS_SMOD.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Formats.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSqlRecord>
#include <QTime>

using namespace tallora;

bool UserRights::right(const QString& column) const { return BitToBool(value(column).toInt()); }

TfrmMen::TfrmMen(ProgramId program, const QString& caption, QWidget* parent)
    : MdiMainWindow(parent), info_(programInfo(program)) {
    setWindowTitle(caption);
    const QString logo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Datos/Imagenes/logo.png"));
    setLogo(QPixmap(logo));
    stbMensajeria = addStatusPanels({{QStringLiteral("Ultimo Mensaje: No hay Mensajes"), 365},
                                     {QStringLiteral("Menjs. no Leidos: 0"), 120}},
                                    135);
    stbPrograma = addStatusPanels(
        {{QStringLiteral("Usuario:"), 270}, {QStringLiteral("Fecha:"), 105}, {QStringLiteral("Hora:"), 110}}, 225);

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
    tmrMensajeria.start();
}

void TfrmMen::showProgramWindow() { showMaximized(); }

void TfrmMen::estmenu(bool state, int lastIndex) { ui::setTopMenusEnabled(menuBar(), state, lastIndex); }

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
    data::Command row(connection(), QStringLiteral("SELECT * FROM DAT_USR WHERE ID_USR = ?"));
    row.bind(IDU_Act).exec();
    QHash<QString, QVariant> columns;
    if (row.next()) {
        const QSqlRecord record = row.query().record();
        for (int i = 0; i < record.count(); ++i)
            columns.insert(record.fieldName(i).toUpper(), row.value(i));
    }
    const UserRights user(std::move(columns));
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
    tmrMensajeria.start();
    applyRights(user);
    sessionStarted();
    tmrMensajeriaTimer();
}

void TfrmMen::CambiardeUsuario1Click() {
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
    IDA_MSJ = 0;
    if (changeUserStopsMessageTimer())
        tmrMensajeria.stop();
}

void TfrmMen::closeEvent(QCloseEvent* event) {
    tmrPrograma.stop();
    tmrMensajeria.stop();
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

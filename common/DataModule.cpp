#include "common/DataModule.h"

#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "common/ParameterRow.h"
#include "common/Program.h"
#include "common/SIS_SMOD.h"
#include "common/SIS_TKN.h"
#include "common/WorkingSets.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <system_error>

using namespace tallora;

namespace {

// TALLORA_STARTUP_PROBE=1 (bench/StartupBench.cpp): once the login form and
// the logo behind it are both drawn and on the screen (or the logo read and
// nowhere to be seen, the area's children covering it), the program prints
// the steady clock and ends; otherwise nothing changes. Paint events reach the
// filter before the widget draws: the check runs after the whole repaint (the
// drawing and its flush to the screen) has returned to the event loop.
class OnScreenProbe : public QObject {
public:
    OnScreenProbe(QWidget* login, ui::LogoMdiArea* area) : QObject(login), area_(area) {
        login->installEventFilter(this);
        area->viewport()->installEventFilter(this);
        connect(area, &ui::LogoMdiArea::logoRead, this, &OnScreenProbe::scheduleCheck);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            if (watched == parent())
                loginPainted_ = true;
            scheduleCheck();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void scheduleCheck() {
        if (checkPending_ || done_)
            return;
        checkPending_ = true;
        QMetaObject::invokeMethod(this, &OnScreenProbe::check, Qt::QueuedConnection);
    }

    void check() {
        checkPending_ = false;
        if (done_ || !loginPainted_ || !area_ || !area_->logoSettled())
            return;
        done_ = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("tallora-first-paint %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QPointer<ui::LogoMdiArea> area_;
    bool loginPainted_ = false;
    bool checkPending_ = false;
    bool done_ = false;
};

void probeOnScreen(QWidget* login, ui::LogoMdiArea* area) {
    if (qEnvironmentVariable("TALLORA_STARTUP_PROBE") == QLatin1String("1"))
        new OnScreenProbe(login, area);
}

} // namespace

ProgramConnection OpenProgramConnection(const QString& programFolder) {
    // A configuration that would fail every save is refused here, before anyone works.
    const QString configPath = data::ConfigFile::pathIn(programFolder);
    ProgramConnection opened{data::ConfigFile::read(configPath), nullptr, {}};
    opened.config.check(configPath);
    const auto sources = data::DataSources::load();
    opened.connection = std::make_unique<data::Connection>(sources, opened.config);
    opened.config.checkMirrorOnServer(*opened.connection, configPath);
    PurgeAbandonedWorkingSets(*opened.connection); // lines left by programs that died mid-edit
    // Every program opens dozens of tables next. Read on this connection, not
    // on a second one: a client with one core would pay for both.
    opened.connection->readColumns();
    opened.secret = sources.installationSecret();
    return opened;
}

namespace {

struct OpeningAhead {
    QString programFolder;
    std::future<ProgramConnection> opening;
};

// Used on the program's main thread only.
std::optional<OpeningAhead>& openingAhead() {
    static std::optional<OpeningAhead> opening;
    return opening;
}

std::optional<OpeningAhead> takeOpeningAhead() {
    std::optional<OpeningAhead> taken = std::move(openingAhead());
    openingAhead().reset();
    return taken;
}

} // namespace

ProgramConnectionAhead::ProgramConnectionAhead(const QString& programFolder) {
    QThread* const mainThread = QThread::currentThread();
    try {
        openingAhead() =
            OpeningAhead{programFolder, std::async(std::launch::async, [programFolder, mainThread] {
                             ProgramConnection opened = OpenProgramConnection(programFolder);
                             opened.connection->moveToThread(mainThread);
                             return opened;
                         })};
    } catch (const std::system_error&) {
        // No thread to spare: the start-up opens the connection itself.
    }
}

ProgramConnectionAhead::~ProgramConnectionAhead() {
    std::optional<OpeningAhead> left = takeOpeningAhead();
    if (!left)
        return;
    try {
        left->opening.get(); // closed here, while the application lives
    } catch (...) {
        // Nobody asked for it: nothing to report.
    }
}

ProgramConnection TakeProgramConnection(const QString& programFolder) {
    std::optional<OpeningAhead> ahead = takeOpeningAhead();
    if (ahead && ahead->programFolder == programFolder)
        return ahead->opening.get();
    return OpenProgramConnection(programFolder);
}

TDataModule::TDataModule(TfrmMen& main, TfrmInc_SIS& splash, QStringList arguments)
    : main_(main), splash_(&splash), arguments_(std::move(arguments)),
      handOverToken_(TakeHandOverToken()) {
    main_.setDataModule(this);
}

TDataModule::~TDataModule() {
    // No virtual calls here: the program's part of the module is gone already.
    // Its tables were closed by DataModuleDestroy.
    dropSplash();
    main_.setDataModule(nullptr);
}

void TDataModule::DataModuleDestroy() {
    if (tablesClosed_)
        return;
    tablesClosed_ = true;
    if (!connection_)
        return;
    try {
        closeTables();
    } catch (...) {
        // Closing at program end: nothing left to report to.
    }
}

data::Connection& TDataModule::SIS_BD() const {
    if (!connection_)
        throw data::DataError(QStringLiteral("No hay conexión con la base de datos"));
    return *connection_;
}

void TDataModule::openDatasets(TfrmInc_SIS& splash, const std::vector<Opening>& openings,
                               int stepsEach) {
    data::Connection& db = SIS_BD();
    for (const Opening& o : openings) {
        if (!*o.dataset)
            *o.dataset = std::make_unique<data::Dataset>(db);
        data::Dataset& ds = **o.dataset;
        if (o.statement.isEmpty()) {
            // The login form comes first: no table's rows are needed before it.
            data::TableOptions options = o.options;
            options.firstPageWhenNeeded = true;
            ds.openTable(o.table, options);
        } else {
            // A query given a table as well is posted to that table.
            ds.openQuery(o.statement, {.updateTable = o.table, .firstPageWhenNeeded = true});
        }
        if (!o.flags.isEmpty()) {
            auto setFlags = [flags = o.flags](data::Dataset& d) {
                for (const QString& table : flags)
                    SetTableChanged(d.connection(), table);
            };
            ds.onAfterPost(setFlags);
            ds.onAfterDelete(setFlags);
        }
        opened_.push_back(&ds);
        if (o.ownStep)
            for (int i = 0; i < stepsEach; ++i)
                splash.Progreso();
    }
}

void TDataModule::closeOpened() {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        (*it)->close();
    opened_.clear();
}

void TDataModule::openTables(TfrmInc_SIS& splash) {
    for (int i = 0; i < 10; ++i)
        splash.Progreso();
}

void TDataModule::DataModuleCreate() {
    try {
        startUp();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The splash stays on top of every window: it would hide the message.
        dropSplash();
        ui::reportException(failure);
        EndProgram(FailedStartStatus);
    }
}

void TDataModule::dropSplash() {
    delete splash_.data();
    splash_ = nullptr;
}

void TDataModule::startUp() {
    splash_->setMaximum(gaugeMaximum());

    ProgramConnection opened = TakeProgramConnection(main_.Wdir);
    main_.SIS_BD1 = opened.config.databaseName;
    main_.SIS_BD2 = opened.config.mirrorDatabaseName;
    connection_ = std::move(opened.connection);
    secret_ = opened.secret;

    openTables(*splash_);
    main_.EST_Inc = 1;
    if (splash_)
        splash_->close();
    splash_ = nullptr;

    TfrmInc_SEG* login = main_.createLoginForm();
    probeOnScreen(login, main_.mdiArea());
    if (loginOnMasterKeyPage())
        login->pctDatosdeUsuarios->setCurrentIndex(1);

    main_.CON_PMT = ParameterRow(*connection_).book();
    if (main_.CON_PMT != 1) {
        ui::Application::setTitle(QLatin1Char('-') + ui::Application::title() + QLatin1Char('-'));
        main_.setWindowTitle(QLatin1Char('-') + main_.windowTitle() + QLatin1Char('-'));
    }

    handOver();
    afterStartUp();
}

// A program started by the launcher opens the session of the user it names,
// once the one-time token proves the launcher really did start it.
void TDataModule::handOver() {
    if (arguments_.size() < 2)
        return;
    const QString first = arguments_[1].trimmed();
    if (first.isEmpty())
        return;
    bool isNumber = false;
    const int mode = first.toInt(&isNumber);
    if (!isNumber) {
        ui::error(QStringLiteral("'%1' no es un valor entero válido").arg(first));
        return;
    }
    if (mode != 1 || arguments_.size() < 3)
        return;
    bool isId = false;
    const int userId = arguments_[2].trimmed().toInt(&isId);
    if (!isId)
        return;
    data::Command user(
        *connection_,
        QStringLiteral("SELECT ID_USR, USN_USR, COD_USG FROM DAT_USR WHERE ID_USR = ?"));
    user.bind(userId).exec();
    if (!user.next())
        return;
    if (!RedeemHandOverToken(*connection_, handOverToken_, userId))
        return;
    main_.session.USG_Act = user.value(2).toInt();
    main_.session.USN_Act = user.value(1).toString();
    main_.session.IDU_Act = user.value(0).toInt();
    main_.session.EST_Ses = 0;
    main_.tmrProgramaTimer();
}

#pragma once
// TDataModule: the data module every program's T<Module>_Dat derives from. Its
// creation runs the start-up sequence: configuration file, connection, the
// program's tables with the splash stepping between them, the login form, the
// book of the database, and the launcher's hand-over of a session. Before it
// is destroyed, DataModuleDestroy closes the tables (see CloseProgram in
// Program.h): a destructor cannot reach the program's own closeTables.
//
//   class TCon_Dat : public TDataModule {
//   protected:
//       int gaugeMaximum() const override { return 380; }
//       void openTables(TfrmInc_SIS& splash) override {
//           DAT_CTC = std::make_unique<Dataset>(SIS_BD());
//           DAT_CTC->openTable("DAT_CTC", {.filter = "ID_CTC>0", .orderBy = "IDO_CTC"});
//           splash.Progreso();
//           ...
//       }
//   };

#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class TfrmMen;
class TfrmInc_SIS;

// What the start-up opens before the program's tables: the configuration in
// the program's folder (checked), the connection it names (its mirror
// checked on the server, the working sets of programs that died purged, the
// columns of its tables read) and the installation's secret.
struct ProgramConnection {
    tallora::data::ConfigFile config;
    std::unique_ptr<tallora::data::Connection> connection;
    QByteArray secret;
};

// Opens it now; throws DataError on what is wrong.
ProgramConnection OpenProgramConnection(const QString& programFolder);

// While it lives, the program's connection is being opened on a worker thread
// (RunProgram holds one while it builds the windows): the data module's
// start-up takes it, waiting for it, and meets what went wrong as its own
// error. What nobody took is closed when it ends.
class ProgramConnectionAhead {
public:
    explicit ProgramConnectionAhead(const QString& programFolder);
    ~ProgramConnectionAhead();
    ProgramConnectionAhead(const ProgramConnectionAhead&) = delete;
    ProgramConnectionAhead& operator=(const ProgramConnectionAhead&) = delete;
};

// The connection being opened ahead for `programFolder`, else one opened now.
ProgramConnection TakeProgramConnection(const QString& programFolder);

class TDataModule {
public:
    TDataModule(TfrmMen& main, TfrmInc_SIS& splash, QStringList arguments);
    virtual ~TDataModule();
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;

    // The start-up sequence. A failure is shown in the default error dialog
    // and ends the program with FailedStartStatus.
    void DataModuleCreate();
    // Closes the program's tables while the module is whole and the connection
    // open; once, and before the module is destroyed. A failure is not shown:
    // the program is ending.
    void DataModuleDestroy();

    tallora::data::Connection& SIS_BD() const;
    bool isConnected() const { return connection_ != nullptr; }
    QByteArray installationSecret() const { return secret_; }
    TfrmMen& mainForm() const { return main_; }

    using DatasetPtr = std::unique_ptr<tallora::data::Dataset>;
    // The datasets openDatasets opened, in their order.
    const std::vector<tallora::data::Dataset*>& openedDatasets() const { return opened_; }

protected:
    // One dataset of the program: its table and settings, or a statement (with
    // a table as well: the statement's rows are posted to that table); the
    // change flags its posts and deletes set; whether it takes splash steps of
    // its own (a code table opened with the dataset that looks it up does not).
    struct Opening {
        DatasetPtr* dataset;
        QString table;
        tallora::data::TableOptions options = {};
        QString statement = {};
        QStringList flags = {};
        bool ownStep = true;
    };
    // Opens them in order, each followed by stepsEach splash steps, and keeps
    // them for closeOpened(), which closes them in reverse.
    void openDatasets(TfrmInc_SIS& splash, const std::vector<Opening>& openings, int stepsEach = 1);
    void closeOpened();

    virtual int gaugeMaximum() const { return 100; }
    // Opens the program's tables, stepping the splash after each.
    virtual void openTables(TfrmInc_SIS& splash);
    // Closes them again (DataModuleDestroy, before the connection closes).
    virtual void closeTables() {}
    // Extra steps at the end of the start-up.
    virtual void afterStartUp() {}
    // The workshop programs open the login form on its master-key page.
    virtual bool loginOnMasterKeyPage() const { return false; }

private:
    void startUp();
    void handOver();
    void dropSplash();

    TfrmMen& main_;
    QPointer<TfrmInc_SIS> splash_;
    QStringList arguments_;
    QString handOverToken_;
    std::unique_ptr<tallora::data::Connection> connection_;
    QByteArray secret_;
    bool tablesClosed_ = false;
    std::vector<tallora::data::Dataset*> opened_;
};

// Programs saving documents into one installation at the same time. Each
// writer is a process of its own, as each program is, with its own connection;
// all of them save for the same fixed time, in several rounds interleaved
// with rounds of one writer; the medians of the rounds are compared.
//
//  BM_ConcurrentDocumentSaves   the document of posting_bench: an invoice
//      header, 20 lines (typed into a working set first, moved under the new
//      key by the save), its journal entry of 20 lines, the mirror copy of
//      both, and the change flags a save sets, in one retried transaction.
//  BM_ConcurrentJournalEditor   a journal entry of 20 lines saved through its
//      editor ("&Aceptar" of TfrmMan_DRO2): the editor is opened, its lines
//      typed into the working set, and saved, with the mirror copy and flags.
//  BM_ConcurrentMixedSaves   both in turns in each writer, on the program's
//      one connection (half the writers begin with each).
//
// DAT_SMOD holds one row per writer. With clears:1 each writer also clears its
// own row's flags once a second, as a program polling for changes would (none
// does today): the next save then locks that row while it sets the flag again,
// and saves setting flags in different orders can meet in a deadlock, which
// is retried.
//
// items_per_second is documents per second, all writers together, over all
// rounds. Counters:
// documents_per_second    the median of the rounds, all writers together
// one_writer_per_second   the median of the interleaved one-writer rounds
// vs_1_writer     the first against the second
// deadlocks       the server's count while the writers saved
// lock_waits      the server's count of row lock waits
// retries         transactions started over after a deadlock or lock timeout
// failed          saves that reached the user as an error
// slowest_ms      the longest time one document took, retries included
// writer_cores    processor time the writers used per second: near the free
//                 cores, the machine, not the database, keeps more writers
//                 from saving more
// server_cores    processor time the server used per second, likewise (left
//                 out when its process cannot be read)
//
// Eight mixed writers without clears have a goal: at least 4 times the
// documents of one (program_per_s, baseline_per_s, ratio). A save that
// reaches the user as an error fails the benchmark.
//
// Run: <build>/bench/concurrency_bench [--seconds=N] [--rounds=N] (3 and 3 by
// default; needs the test server; scripts/bench does it).

#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "bench/ProgramSession.h"
#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/SIS_FUN.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tallora::accounting;

using namespace tallora;
using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::DatasetState;
using tallora::data::Money;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;
constexpr int FirstAccount = 880000;
int seconds = 3;
int rounds = 3;      // rounds of each configuration; medians are reported
bool clears = false; // writers clear their flags once a second

// The invoice as the mirror copy sees it (as in posting_bench).
const DocumentMirror InvoiceMirror{"DAT_FAC",
                                   "ID_FAC",
                                   {{"COD_DRO", "DAT_DRO", "", "ID_DRO"},
                                    {"COD_CLT", "DAT_CLT", "", "ID_CLT"},
                                    {"COD_VHC", "DAT_VHC", "", "ID_VHC"},
                                    {"COD_CLT2", "DAT_CLT", "DAT_CLT2", "ID_CLT"},
                                    {"COD_VND", "DAT_VND", "", "ID_VND"}},
                                   {{"FAC_DTA", "COD_FAC", {}, MirrorMode::LinesUnderTwin}}};

// ------------------------------------------------------------------ a writer

// What a writer did, as it prints it for the benchmark.
struct Tally {
    int saved = 0;
    int failed = 0;
    quint64 retries = 0;
    qint64 start = 0; // the clock's milliseconds when saving began and ended
    qint64 end = 0;
    double cpu = 0;           // seconds of processor time spent saving
    qint64 slowest = 0;       // milliseconds of the longest document
    std::vector<qint64> took; // milliseconds of each document, in order
    void timed(qint64 begun) {
        took.push_back(QDateTime::currentMSecsSinceEpoch() - begun);
        slowest = std::max(slowest, took.back());
    }
};

// Clears the writer's own flags once a second.
class FlagReader {
public:
    FlagReader(Connection& db, int row, QStringList tables)
        : db_(db), row_(row), tables_(std::move(tables)) {
        timer_.start();
    }
    void tick() {
        if (!clears || timer_.elapsed() < 1000)
            return;
        for (const QString& table : tables_)
            ClearTableChanged(db_, row_, table);
        timer_.restart();
    }

private:
    Connection& db_;
    int row_;
    QStringList tables_;
    QElapsedTimer timer_;
};

// Waits for the benchmark's go (a line on stdin) after saying it is ready.
void readyThenWait() {
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

QList<int> ids(Connection& db, const QString& sql, const QVariantList& params = {}) {
    Command q(db, sql);
    q.bindAll(params).exec();
    QList<int> result;
    while (q.next())
        result << q.value(0).toInt();
    return result;
}

// The document of posting_bench, saved as a save does it, one at a time.
class DocumentSaver {
public:
    explicit DocumentSaver(Connection& db) : db_(db) {
        accounts_ = ids(db,
                        "SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC >= ? AND IDN_CTC < ? ORDER "
                        "BY IDN_CTC",
                        {FirstAccount, FirstAccount + Lines});
        parties_ = ids(db, "SELECT ID_CLT FROM DAT_CLT WHERE NOM_CLT IN (?, ?) ORDER BY ID_CLT",
                       {"CLIENTE", "PROPIETARIO"});
        vendor_ = db.scalar("SELECT ID_VND FROM DAT_VND WHERE NOM_VND = ?", {"VENDEDOR"}).toInt();
        if (accounts_.size() != Lines || parties_.size() != 2)
            throw DataError(QStringLiteral("Faltan las cuentas o los clientes de la prueba"));
    }

    // One document saved; a failure is counted in `tally`.
    void save(Tally& tally) {
        Connection& db = db_;
        DocumentLines lines(db, "FAC_DTA", "COD_FAC");
        try {
            // Typed while the invoice is open: its working set.
            const int key = lines.open(0);
            QStringList rows;
            QVariantList values;
            for (int i = 0; i < Lines; ++i) {
                rows << QStringLiteral("(?, ?, ?, ?)");
                values << key << 100 + i << 1.0 << QVariant::fromValue(Money::fromInteger(100));
            }
            db.exec(QStringLiteral("INSERT INTO FAC_DTA (COD_FAC, COD_ATR, CTD_FAC, VAL_FAC) "
                                   "VALUES ") +
                        rows.join(", "),
                    values);

            Transaction::retrying(db, [&] {
                Command header(db, "INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CLT2, COD_VND, "
                                   "COD_NCCL, STOT_FAC, IMP2_FAC, TOT_FAC) VALUES (?, ?, ?, ?, ?, "
                                   "?, ?, ?)");
                header.bindAll({QDate(2013, 6, 1), parties_[0], parties_[1], vendor_, 0,
                                QVariant::fromValue(Money::fromInteger(2000)),
                                QVariant::fromValue(Money::fromInteger(360)),
                                QVariant::fromValue(Money::fromInteger(2360))});
                header.exec();
                const int invoice = int(header.lastInsertId());
                SetTableChanged(db, "DAT_FAC"); // the header's after-post
                lines.save(invoice, /*isNew*/ true);

                JournalEntry journal(QStringLiteral("[FAC][CXC][%1]").arg(invoice),
                                     QDate(2013, 6, 1), QStringLiteral("Factura %1").arg(invoice));
                for (int i = 0; i < Lines - 1; ++i)
                    journal.add(accounts_[i], Money(), Money::fromInteger(100));
                journal.add(accounts_.back(), Money::fromInteger(1900), Money());
                const int entry = journal.post(db);
                SetTableChanged(db, "DAT_DRO");
                SetTableChanged(db, "DRO_CTA");
                db.exec("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?", {entry, invoice});
                MirrorSave(db, JournalEntryMirror, entry, DatasetState::Insert);
                MirrorSave(db, InvoiceMirror, invoice, DatasetState::Insert);
            });
            ++tally.saved;
        } catch (const DataError& e) {
            std::cerr << "save failed: " << e.what() << std::endl;
            ++tally.failed;
        }
    }

private:
    Connection& db_;
    QList<int> accounts_, parties_;
    int vendor_ = 0;
};

// The journal entry program with the administrator logged in, saving entries
// through their editor one at a time.
class EditorSaver {
public:
    EditorSaver(const QString& folder) {
        ui::setPresenter(&dialogs_);
        SetEndProgramHandler([] {});
        main_ = std::make_unique<TfrmMen_Con>();
        main_->Wdir = folder;
        module_ = std::make_unique<TCon_Dat>(*main_, *new TfrmInc_SIS, QStringList{"CONTABILIDAD"});
        module_->DataModuleCreate();
        if (!tallora::bench::LogIn(*main_))
            throw std::runtime_error("the administrator could not log in");
        accounts_ = ids(db(),
                        "SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC >= ? AND IDN_CTC < ? "
                        "ORDER BY IDN_CTC",
                        {FirstAccount, FirstAccount + Lines});
    }
    ~EditorSaver() {
        for (QMdiSubWindow* w : main_->mdiArea()->subWindowList())
            w->close();
        flush();
        CloseProgram(*main_, *module_);
        module_.reset();
        main_.reset();
        ui::setPresenter(nullptr);
    }

    Connection& db() { return module_->SIS_BD(); }

    // One entry saved; a failure or refusal is counted in `tally`.
    void save(Tally& tally) {
        main_->Diario1Click();
        auto* editor = tallora::bench::OpenedWindow<TfrmMan_DRO2>(*main_);
        if (!editor)
            throw std::runtime_error("the journal entry editor did not open from its menu item");
        try {
            module_->DAT_DRO->setValue("REF_DRO", "CONCURRENCIA");
            module_->DAT_DRO->setValue("DTA_DRO", "Entrada de 20 lineas");
            QStringList rows;
            QVariantList values;
            for (int i = 0; i < Lines; ++i) {
                rows << QStringLiteral("(?, ?, ?, ?)");
                const bool debit = i < Lines / 2;
                values << editor->temporaryKey() << accounts_[i] << (debit ? 100 : 0)
                       << (debit ? 0 : 100);
            }
            db().exec(
                QStringLiteral("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES ") +
                    rows.join(", "),
                values);
            dialogs_.refusal.clear();
            editor->cmdAceptarClick();
            if (editor->saved()) {
                ++tally.saved;
            } else {
                std::cerr << "save refused: " << dialogs_.refusal.toStdString() << std::endl;
                ++tally.failed;
                editor->close();
            }
        } catch (const DataError& e) {
            std::cerr << "save failed: " << e.what() << std::endl;
            ++tally.failed;
            editor->close();
        }
        flush();
    }

private:
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    tallora::bench::NoQuestions dialogs_;
    std::unique_ptr<TfrmMen_Con> main_;
    std::unique_ptr<TCon_Dat> module_;
    QList<int> accounts_;
};

// Saves with `saveOne` for the fixed time from the benchmark's go.
Tally savingFor(const std::function<void(Tally&)>& saveOne, FlagReader& flags) {
    Tally tally;
    readyThenWait();
    tally.start = QDateTime::currentMSecsSinceEpoch();
    const std::clock_t cpuStart = std::clock();
    while (QDateTime::currentMSecsSinceEpoch() - tally.start < seconds * 1000) {
        flags.tick();
        const qint64 begun = QDateTime::currentMSecsSinceEpoch();
        saveOne(tally);
        tally.timed(begun);
    }
    tally.end = QDateTime::currentMSecsSinceEpoch();
    tally.cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    tally.retries = Transaction::retryCount();
    return tally;
}

Tally documentWriter(const QString& folder, int row) {
    Connection db(data::DataSources::load(),
                  data::ConfigFile::read(data::ConfigFile::pathIn(folder)));
    DocumentSaver documents(db);
    FlagReader flags(db, row, {"DAT_FAC", "DAT_DRO", "DRO_CTA"});
    return savingFor([&](Tally& tally) { documents.save(tally); }, flags);
}

Tally editorWriter(const QString& folder, int row) {
    EditorSaver editor(folder);
    FlagReader flags(editor.db(), row, {"DAT_DRO", "DRO_CTA"});
    return savingFor([&](Tally& tally) { editor.save(tally); }, flags);
}

// Documents and journal entries through the editor in turns, on the
// program's one connection, as a user of several windows saves them.
Tally mixedWriter(const QString& folder, int row) {
    EditorSaver editor(folder);
    DocumentSaver documents(editor.db());
    FlagReader flags(editor.db(), row, {"DAT_FAC", "DAT_DRO", "DRO_CTA"});
    bool document = row % 2 == 1;
    return savingFor(
        [&](Tally& tally) {
            if (document)
                documents.save(tally);
            else
                editor.save(tally);
            document = !document;
        },
        flags);
}

int runWriter(const QString& kind, const QString& folder, int row) {
    try {
        const Tally t = kind == "editor"  ? editorWriter(folder, row)
                        : kind == "mixed" ? mixedWriter(folder, row)
                                          : documentWriter(folder, row);
        std::cout << "times";
        for (qint64 ms : t.took)
            std::cout << ' ' << ms;
        std::cout << std::endl;
        std::cout << "result " << t.saved << ' ' << t.failed << ' ' << t.retries << ' ' << t.start
                  << ' ' << t.end << ' ' << t.cpu << ' ' << t.slowest << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "writer: " << e.what() << std::endl;
        return 1;
    }
}

// ------------------------------------------------------------ the benchmark

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    std::unique_ptr<Connection> admin = TestInstallation::get().adminConnection();

    static Fixture& get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        auto insert = [&](const QString& sql, const QVariantList& values) {
            Command cmd(db, sql);
            cmd.bindAll(values).exec();
            return int(cmd.lastInsertId());
        };
        insert("INSERT INTO DAT_CLT (NOM_CLT, IDC_DOC) VALUES (?, ?)", {"CLIENTE", 11});
        insert("INSERT INTO DAT_CLT (NOM_CLT, IDC_DOC) VALUES (?, ?)", {"PROPIETARIO", 12});
        insert("INSERT INTO DAT_VND (NOM_VND, IDC_DOC) VALUES (?, ?)", {"VENDEDOR", 13});
        const QString mirrorAccounts =
            Connection::qualified(TestInstallation::get().mirrorDatabase(), "DAT_CTC");
        for (int i = 0; i < Lines; ++i) {
            const QVariantList values{FirstAccount + i, FirstAccount + i,
                                      QStringLiteral("Cuenta %1").arg(i)};
            const int twin = insert(QStringLiteral("INSERT INTO %1 (IDN_CTC, IDO_CTC, NOM_CTC, "
                                                   "EST_CTC) VALUES (?, ?, ?, 'AC')")
                                        .arg(mirrorAccounts),
                                    values);
            insert(
                "INSERT INTO DAT_CTC (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC, IDC_DOC) VALUES (?, ?, "
                "?, 'AC', ?)",
                values + QVariantList{twin});
        }
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        db.exec("DELETE FROM DAT_SMOD");
        for (int row = 1; row <= 8; ++row)
            db.exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (?)", {row});
    }

    // Seconds of processor time the server's process has used, from its pid
    // file; below 0 when it cannot be read (another user's server).
    double serverCpuSeconds() {
        if (serverPid_ == 0) {
            QFile pidFile(admin->scalar("SELECT @@pid_file").toString());
            serverPid_ =
                pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : -1;
            if (serverPid_ <= 0)
                serverPid_ = -1;
        }
        if (serverPid_ < 0)
            return -1;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(serverPid_));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The name (field 2) is in parentheses and may hold spaces: count from after it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) /
               double(sysconf(_SC_CLK_TCK));
    }

    qlonglong serverStatus(const char* name) {
        return admin
            ->scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                     "VARIABLE_NAME = ?",
                     {QString::fromLatin1(name)})
            .toLongLong();
    }

private:
    int serverPid_ = 0;
};

// One round: starts `writers` writer processes, lets them all save for the
// fixed time from one go, and adds up what they did. An empty text when it
// went well, else what failed.
struct Round {
    Tally total;
    qlonglong deadlocks = 0, lockWaits = 0;
    double serverCpu = -1; // seconds, below 0 unknown
    QString error;
    qint64 span() const { return std::max<qint64>(1, total.end - total.start); }
    // Documents per second, all writers together, from the first writer's
    // start to the last one's end: writers that did not overlap fully cannot
    // pass for faster ones.
    double rate() const { return double(total.saved) * 1000 / double(span()); }
};

Round runRound(const QString& kind, int writers, qint64 clearing) {
    Fixture& f = Fixture::get();
    Round round;
    Tally& total = round.total;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer=%1").arg(kind),
                  QStringLiteral("--folder=%1").arg(TestInstallation::get().programFolder()),
                  QStringLiteral("--row=%1").arg(i + 1),
                  QStringLiteral("--seconds=%1").arg(seconds),
                  QStringLiteral("--clears=%1").arg(clearing)});
        processes.push_back(std::move(p));
    }
    for (auto& p : processes) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000)) {
                round.error = QStringLiteral("a writer did not start");
                return round;
            }
        p->readLine(); // "ready"
    }
    const qlonglong deadlocksBefore = f.serverStatus("INNODB_DEADLOCKS");
    const qlonglong waitsBefore = f.serverStatus("INNODB_ROW_LOCK_WAITS");
    const double serverCpuBefore = f.serverCpuSeconds();
    // Written out at once: a QProcess sends what it buffered only when
    // waited on, and the writers must start together.
    for (auto& p : processes) {
        p->write("go\n");
        p->waitForBytesWritten(10000);
    }
    for (auto& p : processes) {
        if (!p->waitForFinished((seconds + 60) * 1000) || p->exitCode() != 0) {
            round.error = QStringLiteral("a writer failed");
            return round;
        }
        // The last line is the result; a line of each document's time comes before it.
        const QStringList result =
            QString::fromLatin1(p->readAllStandardOutput()).trimmed().split('\n').last().split(' ');
        if (result.size() != 8 || result[0] != "result") {
            round.error = QStringLiteral("a writer gave no result");
            return round;
        }
        total.saved += result[1].toInt();
        total.failed += result[2].toInt();
        total.retries += result[3].toULongLong();
        const qint64 start = result[4].toLongLong(), end = result[5].toLongLong();
        total.start = total.start ? std::min(total.start, start) : start;
        total.end = std::max(total.end, end);
        total.cpu += result[6].toDouble();
        total.slowest = std::max(total.slowest, result[7].toLongLong());
    }
    round.deadlocks = f.serverStatus("INNODB_DEADLOCKS") - deadlocksBefore;
    round.lockWaits = f.serverStatus("INNODB_ROW_LOCK_WAITS") - waitsBefore;
    const double serverCpuAfter = f.serverCpuSeconds();
    if (serverCpuBefore >= 0 && serverCpuAfter >= 0)
        round.serverCpu = serverCpuAfter - serverCpuBefore;
    return round;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Rounds of `writers` writers interleaved with rounds of one writer (which
// goes first alternates), so that both see the same load on a shared
// machine; the rates reported are the medians of the rounds.
void runWriters(benchmark::State& state, const QString& kind) {
    const int writers = int(state.range(0));
    const qint64 clearing = state.range(1);
    std::vector<double> rates, oneRates, cores, serverCores;
    Tally total;
    qlonglong deadlocks = 0, lockWaits = 0;
    bool oneFirst = false;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            if (writers > 1 && oneFirst) {
                const Round one = runRound(kind, 1, clearing);
                if (!one.error.isEmpty())
                    return state.SkipWithError(one.error.toStdString().c_str());
                oneRates.push_back(one.rate());
            }
            const Round round = runRound(kind, writers, clearing);
            if (!round.error.isEmpty())
                return state.SkipWithError(round.error.toStdString().c_str());
            rates.push_back(round.rate());
            cores.push_back(round.total.cpu * 1000 / double(round.span()));
            if (round.serverCpu >= 0)
                serverCores.push_back(round.serverCpu * 1000 / double(round.span()));
            total.saved += round.total.saved;
            total.failed += round.total.failed;
            total.retries += round.total.retries;
            total.slowest = std::max(total.slowest, round.total.slowest);
            deadlocks += round.deadlocks;
            lockWaits += round.lockWaits;
            state.SetIterationTime(double(round.span()) / 1000);
            if (writers > 1 && !oneFirst) {
                const Round one = runRound(kind, 1, clearing);
                if (!one.error.isEmpty())
                    return state.SkipWithError(one.error.toStdString().c_str());
                oneRates.push_back(one.rate());
            }
            oneFirst = !oneFirst;
        }
    }
    state.SetItemsProcessed(total.saved);
    state.counters["documents_per_second"] = median(rates);
    if (writers > 1) {
        state.counters["one_writer_per_second"] = median(oneRates);
        state.counters["vs_1_writer"] = median(oneRates) > 0 ? median(rates) / median(oneRates) : 0;
    }
    state.counters["deadlocks"] = double(deadlocks);
    state.counters["lock_waits"] = double(lockWaits);
    state.counters["retries"] = double(total.retries);
    state.counters["failed"] = double(total.failed);
    state.counters["slowest_ms"] = double(total.slowest);
    state.counters["writer_cores"] = median(cores);
    if (!serverCores.empty())
        state.counters["server_cores"] = median(serverCores);
    if (kind == "mixed" && writers == 8 && clearing == 0) {
        state.counters["program_per_s"] = median(rates);
        state.counters["baseline_per_s"] = median(oneRates);
        state.counters["ratio"] = state.counters["vs_1_writer"];
        state.counters["goal_at_least"] = 4.0;
        state.SetLabel("8 mixed writers against one");
    }
    if (total.failed > 0)
        state.SkipWithError(
            QStringLiteral("%1 saves failed").arg(total.failed).toStdString().c_str());
}

void BM_ConcurrentDocumentSaves(benchmark::State& state) {
    runWriters(state, QStringLiteral("document"));
}
BENCHMARK(BM_ConcurrentDocumentSaves)
    ->ArgNames({"writers", "clears"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ConcurrentJournalEditor(benchmark::State& state) {
    runWriters(state, QStringLiteral("editor"));
}
BENCHMARK(BM_ConcurrentJournalEditor)
    ->ArgNames({"writers", "clears"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ConcurrentMixedSaves(benchmark::State& state) {
    runWriters(state, QStringLiteral("mixed"));
}
BENCHMARK(BM_ConcurrentMixedSaves)
    ->ArgNames({"writers", "clears"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own options go before the benchmark library sees the rest.
    QString writer, folder;
    int row = 0;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith("--writer="))
            writer = arg.mid(9);
        else if (arg.startsWith("--folder="))
            folder = arg.mid(9);
        else if (arg.startsWith("--row="))
            row = arg.mid(6).toInt();
        else if (arg.startsWith("--clears="))
            clears = arg.mid(9) == "1";
        else if (arg.startsWith("--seconds="))
            seconds = std::max(1, arg.mid(10).toInt());
        else if (arg.startsWith("--rounds="))
            rounds = std::max(1, arg.mid(9).toInt());
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    ui::Application app(restCount, rest.data(), QStringLiteral("Contabilidad"));
    if (!writer.isEmpty())
        return runWriter(writer, folder, row);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

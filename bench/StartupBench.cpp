// Start-up: each program from its process start to the moment its login form
// and the logo behind it are drawn on the screen, against a bare Qt Widgets
// program that opens one connection and shows a window (startup_bare), both
// started the same way as processes on one program folder, alternately, with
// QT_QPA_PLATFORM=offscreen and TALLORA_STARTUP_PROBE=1 (each prints the
// steady clock at that moment and ends). Every program runs free on the
// machine's cores and pinned to one core (a one-core client: the program's
// helper threads then share it); CONTABILIDAD also with 100 000 accounts more
// in the chart. Counters: medians of both in milliseconds, their ratio, and
// the statements (the server's Questions) and prepares of one start of each.
//
// The cores of a virtual machine need not be alike (on one of ours three of
// eight start every program about 30 % slower), and free on all cores a
// process starts on the core its parent runs on. So the pairs of starts go
// round the bench's cores twice, both starts of a pair on one core: pinned
// to it, or free and started from it (the bench's thread moved there; the
// started process may use every core from its first instruction). Both
// programs meet the same cores as often.
// Run: <build>/bench/startup_bench (needs the test server; scripts/bench does it).

#include "data/Command.h"
#include "data/Connection.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sched.h>
#include <unistd.h>
#include <vector>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// The program's folder: the installation's configuration beside links of the
// built binaries, and the images the main window shows.
QString programFolder() {
    static const QString folder = [] {
        const QString here = TestInstallation::get().programFolder();
        QStringList built = QString::fromLocal8Bit(TALLORA_PROGRAMS).split(QLatin1Char('|'));
        built << QString::fromLocal8Bit(TALLORA_BARE_PROGRAM);
        for (const QString& from : built) {
            const QString to = QDir(here).filePath(QFileInfo(from).fileName());
            QFile::remove(to);
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        // The installation made Datos/Imagenes: the pictures go in one by one.
        const QDir pictures(QStringLiteral(TALLORA_BIN_DIR "/Datos/Imagenes"));
        QDir(here).mkpath(QStringLiteral("Datos/Imagenes"));
        for (const QFileInfo& picture : pictures.entryInfoList(QDir::Files))
            QFile::link(
                picture.absoluteFilePath(),
                QDir(here).filePath(QStringLiteral("Datos/Imagenes/") + picture.fileName()));
        // The files of Datos/BD (INVENTARIO's scale settings) are copied: programs write them.
        const QDir files(QStringLiteral(TALLORA_BIN_DIR "/Datos/BD"));
        QDir(here).mkpath(QStringLiteral("Datos/BD"));
        for (const QFileInfo& file : files.entryInfoList(QDir::Files))
            QFile::copy(file.absoluteFilePath(),
                        QDir(here).filePath(QStringLiteral("Datos/BD/") + file.fileName()));
        return here;
    }();
    return folder;
}

// The cores the bench was given, in order.
const std::vector<int>& benchCores() {
    static const std::vector<int> cores = [] {
        cpu_set_t given;
        CPU_ZERO(&given);
        std::vector<int> found;
        if (::sched_getaffinity(0, sizeof given, &given) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &given))
                    found.push_back(cpu);
        return found.empty() ? std::vector<int>{0} : found;
    }();
    return cores;
}

cpu_set_t coreSet(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cores)
        CPU_SET(cpu, &set);
    return set;
}

// Where a start runs: free on all the bench's cores, or pinned to `core`;
// free, started from `core` when it is set.
struct Placement {
    bool pinned = false;
    std::optional<int> core;
};

// Milliseconds from the process start to its login form on the screen;
// nothing when it printed no time (a failed start).
std::optional<double> startOnce(const QString& binary, Placement placement = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TALLORA_UNATTENDED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TALLORA_STARTUP_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TALLORA_DATASOURCES"),
                       TestInstallation::get().dataSourcesPath());
    QProcess process;
    process.setProcessEnvironment(environment);
    const cpu_set_t all = coreSet(benchCores());
    const cpu_set_t child =
        placement.pinned ? coreSet({placement.core.value_or(benchCores().front())}) : all;
    // The child is forked from this thread: it begins on this thread's core.
    if (placement.core && !placement.pinned) {
        const cpu_set_t from = coreSet({*placement.core});
        ::sched_setaffinity(0, sizeof from, &from);
    }
    process.setChildProcessModifier([child] { ::sched_setaffinity(0, sizeof child, &child); });
    const auto started = std::chrono::steady_clock::now();
    process.start(QDir(programFolder()).filePath(binary), {});
    if (placement.core && !placement.pinned)
        ::sched_setaffinity(0, sizeof all, &all);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not end in 60 s\n", qPrintable(binary));
        return std::nullopt;
    }
    const QByteArray output = process.readAllStandardOutput();
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("tallora-first-paint "))
            continue;
        const qint64 painted = line.mid(20).trimmed().toLongLong();
        const auto since = std::chrono::nanoseconds(painted) - started.time_since_epoch();
        return std::chrono::duration<double, std::milli>(since).count();
    }
    std::fprintf(stderr, "%s ended (%d) without reaching its login form: %s %s\n",
                 qPrintable(binary), process.exitCode(), output.constData(),
                 process.readAllStandardError().constData());
    return std::nullopt;
}

struct Counters {
    qlonglong questions = 0;
    qlonglong prepares = 0;
    Counters operator-(const Counters& o) const {
        return {questions - o.questions, prepares - o.prepares};
    }
};

Counters serverCounters(Connection& admin) {
    Command status(admin, QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                         "('Questions', 'Com_stmt_prepare')"));
    status.exec();
    Counters c;
    while (status.next())
        (status.value(0).toString() == QLatin1String("Questions") ? c.questions : c.prepares) =
            status.value(1).toLongLong();
    return c;
}

// Statements and prepares the server counted for one start of the binary
// (the bench's own private server: nothing else runs there), less what the
// reading of the counters costs itself.
Counters statementsOfOneStart(const QString& binary) {
    auto admin = TestInstallation::get().adminConnection();
    const Counters first = serverCounters(*admin);
    const Counters reading = serverCounters(*admin) - first;
    const Counters before = serverCounters(*admin);
    startOnce(binary);
    return serverCounters(*admin) - before - reading;
}

// `extra` accounts in the chart besides the installed ones.
void setExtraAccounts(int extra) {
    static int current = 0;
    if (extra == current)
        return;
    auto admin = TestInstallation::get().adminConnection();
    admin->exec(QStringLiteral("DELETE FROM DAT_CTC WHERE IDN_CTC >= 900000000"));
    if (extra > 0) {
        admin->exec(QStringLiteral("INSERT INTO DAT_CTC (IDO_CTC, IDN_CTC, CTS_CTC, NOM_CTC, "
                                   "CSE_CTC, TIP_CTC, NIV_CTC, EST_CTC) "
                                   "SELECT 900000000 + seq, 900000000 + seq, 0, "
                                   "CONCAT('Cuenta ', seq), 1, 1, 1, 'A' FROM seq_1_to_%1")
                        .arg(extra));
        admin->exec(QStringLiteral("ANALYZE TABLE DAT_CTC"));
    }
    current = extra;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void startToLoginForm(benchmark::State& state, const QString& program, bool pinned,
                      int extraAccounts) {
    setExtraAccounts(extraAccounts);
    const QString bare = QFileInfo(QStringLiteral(TALLORA_BARE_PROGRAM)).fileName();
    if (!QFile::exists(QDir(programFolder()).filePath(QStringLiteral("Datos/Imagenes/logo.bmp")))) {
        state.SkipWithError("the program folder has no logo: the main window would draw less");
        return;
    }
    const std::vector<int>& cores = benchCores();
    const auto placement = [&](size_t pair) {
        return Placement{pinned, cores[pair % cores.size()]};
    };
    // One start of each first: files in the page cache, the server's tables open.
    if (!startOnce(bare, placement(0)) || !startOnce(program, placement(0))) {
        state.SkipWithError("a program did not reach its login form");
        return;
    }
    std::vector<double> programTimes, bareTimes;
    for (auto _ : state) {
        const Placement where = placement(programTimes.size());
        const auto b = startOnce(bare, where);
        const auto p = startOnce(program, where);
        if (!b || !p) {
            state.SkipWithError("a program did not reach its login form");
            return;
        }
        bareTimes.push_back(*b);
        programTimes.push_back(*p);
        state.SetIterationTime(*p / 1000.0);
    }
    const double p = median(programTimes), b = median(bareTimes);
    state.counters["program_ms"] = p;
    state.counters["baseline_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    state.counters["goal_at_most"] = 1.5;
    const Counters programCounters = statementsOfOneStart(program);
    const Counters bareCounters = statementsOfOneStart(bare);
    state.counters["program_statements"] = double(programCounters.questions);
    state.counters["program_prepares"] = double(programCounters.prepares);
    state.counters["bare_statements"] = double(bareCounters.questions);
    state.counters["bare_prepares"] = double(bareCounters.prepares);
}

void registerStarts() {
    for (const QString& built : QString::fromLocal8Bit(TALLORA_PROGRAMS).split(QLatin1Char('|'))) {
        const QString program = QFileInfo(built).fileName();
        const bool chart = program == QLatin1String("CONTABILIDAD");
        for (const int extra : chart ? std::vector<int>{0, 100000} : std::vector<int>{0})
            for (const bool pinned : {false, true}) {
                const std::string name = "BM_StartToLoginForm/" + program.toStdString() +
                                         (extra ? "/accounts:+100000" : "") +
                                         (pinned ? "/one_core" : "/all_cores");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [program, pinned, extra](benchmark::State& state) {
                                                 startToLoginForm(state, program, pinned, extra);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(2 * int(benchCores().size()));
            }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerStarts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

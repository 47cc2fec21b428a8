// Start-up: a program from its process start to the first paint of its login
// form, against a bare Qt Widgets program that opens one connection and shows
// a window (startup_bare), both started the same way as processes on one
// program folder, alternately, with QT_QPA_PLATFORM=offscreen and
// TALLORA_STARTUP_PROBE=1 (each prints the steady clock at that first paint
// and ends). Run with the chart of accounts as installed and with 100 000
// accounts more. Counters: medians of both in milliseconds, their ratio, and
// the statements (the server's Questions) and prepares of one start of each.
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
#include <optional>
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
        for (const char* built : {TALLORA_PROGRAM, TALLORA_BARE_PROGRAM}) {
            const QString from = QString::fromLocal8Bit(built);
            const QString to = QDir(here).filePath(QFileInfo(from).fileName());
            QFile::remove(to);
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        // The installation made Datos/Imagenes: the pictures go in one by one.
        const QDir pictures(QStringLiteral(TALLORA_BIN_DIR "/Datos/Imagenes"));
        QDir(here).mkpath(QStringLiteral("Datos/Imagenes"));
        for (const QFileInfo& picture : pictures.entryInfoList(QDir::Files))
            QFile::link(picture.absoluteFilePath(),
                        QDir(here).filePath(QStringLiteral("Datos/Imagenes/") + picture.fileName()));
        return here;
    }();
    return folder;
}

// Milliseconds from the process start to its first paint; nothing when it
// printed no time (a failed start).
std::optional<double> startOnce(const QString& binary) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TALLORA_UNATTENDED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TALLORA_STARTUP_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TALLORA_DATASOURCES"),
                       TestInstallation::get().dataSourcesPath());
    QProcess process;
    process.setProcessEnvironment(environment);
    const auto started = std::chrono::steady_clock::now();
    process.start(QDir(programFolder()).filePath(binary), {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("tallora-first-paint "))
            continue;
        const qint64 painted = line.mid(20).trimmed().toLongLong();
        const auto since = std::chrono::nanoseconds(painted) - started.time_since_epoch();
        return std::chrono::duration<double, std::milli>(since).count();
    }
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

void BM_StartToLoginForm(benchmark::State& state) {
    setExtraAccounts(int(state.range(0)));
    const QString program = QFileInfo(QStringLiteral(TALLORA_PROGRAM)).fileName();
    const QString bare = QFileInfo(QStringLiteral(TALLORA_BARE_PROGRAM)).fileName();
    if (!QFile::exists(QDir(programFolder()).filePath(QStringLiteral("Datos/Imagenes/logo.png")))) {
        state.SkipWithError("the program folder has no logo: the main window would draw less");
        return;
    }
    // One start of each first: files in the page cache, the server's tables open.
    if (!startOnce(bare) || !startOnce(program)) {
        state.SkipWithError("a program did not reach its first paint");
        return;
    }
    std::vector<double> programTimes, bareTimes;
    for (auto _ : state) {
        const auto b = startOnce(bare);
        const auto p = startOnce(program);
        if (!b || !p) {
            state.SkipWithError("a program did not reach its first paint");
            return;
        }
        bareTimes.push_back(*b);
        programTimes.push_back(*p);
        state.SetIterationTime(*p / 1000.0);
    }
    const double p = median(programTimes), b = median(bareTimes);
    state.counters["program_ms"] = p;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    const Counters programCounters = statementsOfOneStart(program);
    const Counters bareCounters = statementsOfOneStart(bare);
    state.counters["program_statements"] = double(programCounters.questions);
    state.counters["program_prepares"] = double(programCounters.prepares);
    state.counters["bare_statements"] = double(bareCounters.questions);
    state.counters["bare_prepares"] = double(bareCounters.prepares);
}
BENCHMARK(BM_StartToLoginForm)
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

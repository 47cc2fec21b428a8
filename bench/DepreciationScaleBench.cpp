// A depreciation run of 100 assets against one of 1,000, through the
// fixed-assets program's windows as StressDepreciation.h drives them ("&Generar"
// > "&Depreciaciones", "&Recalcular", "&Aceptar": the lines worked out, the
// run's entry and its mirror copies); every asset has its twin. The runs are
// removed before each sample (not timed), so each one charges the same. The
// figure is the 1,000 assets' median over the 100's (bench/History.h): at most
// 12, about linear in the assets.
// Run: <build>/bench/depreciation_scale_bench (needs the test server; scripts/bench does it).

#include "bench/History.h"
#include "bench/StressDepreciation.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

constexpr int Prepared = 5;                            // the assets of PrepareDepreciation
constexpr int OwnKeys = 1000000, MirrorKeys = 2000000; // the other assets' keys

struct Fixture {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    std::unique_ptr<bench::DepreciationWriter> writer;
    int assets = 0;

    static std::unique_ptr<Fixture>& instance() {
        static std::unique_ptr<Fixture> f;
        return f;
    }
    static Fixture& get() {
        if (!instance())
            instance() = std::make_unique<Fixture>();
        return *instance();
    }

    Fixture() {
        TestInstallation::get().clearTables(
            {"DAT_ACT", "TDD_DTA", "DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA", "USR_BTR"});
        testing::ClearAccounts();
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        bench::PrepareDepreciation(db);
        writer =
            std::make_unique<bench::DepreciationWriter>(TestInstallation::get().programFolder());
    }

    QString inMirror(const char* table) const {
        return data::Connection::qualified(mirror, QString::fromLatin1(table));
    }

    // `n` active assets, each with its twin: the prepared ones and copies of
    // the first of them.
    void fill(int n) {
        db.exec("DELETE FROM DAT_ACT WHERE ID_ACT >= ?", {OwnKeys});
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ID_ACT >= ?").arg(inMirror("DAT_ACT")),
                {MirrorKeys});
        const int first = db.scalar("SELECT MIN(ID_ACT) FROM DAT_ACT").toInt();
        for (const bool twins : {true, false}) {
            db.exec(QStringLiteral("INSERT INTO %1 (ID_ACT, IDC_DOC, DSC_ACT, COD_CLS, FCH_ACT, "
                                   "VAL_ACT, COD_CTC, EST_ACT) SELECT ? + seq, ? + seq, "
                                   "CONCAT('Activo copia ', seq), COD_CLS, FCH_ACT, VAL_ACT, %2, "
                                   "EST_ACT FROM DAT_ACT JOIN seq_1_to_%3 WHERE ID_ACT = ?")
                        .arg(twins ? inMirror("DAT_ACT") : QStringLiteral("DAT_ACT"),
                             twins ? QStringLiteral("0") : QStringLiteral("COD_CTC"))
                        .arg(n - Prepared),
                    {twins ? MirrorKeys : OwnKeys, twins ? OwnKeys : MirrorKeys, first});
        }
        db.exec("ANALYZE TABLE DAT_ACT");
        assets = n;
    }

    // Every run gone, in both databases.
    void removeRuns() {
        for (const QString& database : {db.databaseName(), mirror})
            for (const char* table : {"ADA_DTA", "DAT_ADA"})
                db.exec(
                    QStringLiteral("DELETE FROM %1")
                        .arg(data::Connection::qualified(database, QString::fromLatin1(table))));
    }
};

void BM_DepreciationRunOverAssets(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::LargeOverSmall(
        state, {.small = 100, .large = 1000}, [&](int n) { f.fill(n); },
        [&] {
            f.removeRuns();
            try {
                const double ms = bench::MillisecondsOf([&] { f.writer->saveRun(); });
                // Every asset charged, a line each.
                return f.db.scalar("SELECT COUNT(*) FROM ADA_DTA").toInt() == f.assets ? ms : -1.0;
            } catch (const data::DataError&) {
                return -1.0;
            }
        },
        10, 12, "depreciation run", "the run was not saved with a line for every asset");
    f.removeRuns();
}
BENCHMARK(BM_DepreciationRunOverAssets)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv, QStringLiteral("Patrimonio"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture::instance().reset();
    return 0;
}

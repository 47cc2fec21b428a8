// A depreciation run of 100 assets saved as the fixed-assets program saves it
// ("&Depreciaciones", the run's date, "&Recalcular", "&Aceptar": the run and
// its lines, its entry, the twins of all of them) against the same rows
// written by plain statements. Both are checked to write the same rows first,
// then alternated; the medians are reported. The runs are removed before each
// save (not timed), so every one charges what the first did, as the raw path
// writes it, instead of less and less of assets the earlier runs used up.
// Run: <build>/bench/depreciation_bench (needs the test server; scripts/bench does it).

#include "assets/CDA_MADA2.h"
#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "bench/EditorSave.h"
#include "bench/StressDepreciation.h"
#include "data/Dataset.h"
#include "posting/JournalTags.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::assets;
using tallora::testing::TestInstallation;

namespace {

constexpr int Assets = 100;

// The fixed-assets program over 100 active assets with their accounts,
// brackets and twins, both mirror switches on. Ended by main() while the
// application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    std::optional<bench::ProgramUnderBench<TfrmMen_CDA, TCDA_Dat>> program;

    Fixture() {
        using namespace tallora::testing;
        const QStringList tables{"DAT_ADA", "ADA_DTA", "DAT_ACT", "TDD_DTA", "DAT_DRO", "DRO_CTA"};
        TestInstallation::get().clearTables(tables + QStringList{"USR_BTR", "DAT_SMOD"});
        for (const QString& table : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        ClearAccounts();
        AddSmallChart();
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1");
        bench::PrepareDepreciation(db, Assets);
        program.emplace(QStringLiteral("PATRIMONIO"));
    }

    // Every run gone, in both databases.
    void removeRuns() {
        for (const char* table : {"ADA_DTA", "DAT_ADA"}) {
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
            db.exec(QStringLiteral("DELETE FROM %1")
                        .arg(testing::MirrorTable(QString::fromLatin1(table))));
        }
    }

    // A run of every active asset on the 24th of December, worked out and
    // saved through its editor; its key, or 0 (the benchmark told why).
    int saved(benchmark::State& state, bench::Clock::duration* took) {
        removeRuns();
        TfrmMan_ADA2* editor =
            program->opened(state, program->main().Depreciaciones1Click(), "the run editor");
        if (!editor)
            return 0;
        program->data().DAT_ADA->setValue("FCH_ADA", QDate(2026, 12, 24));
        editor->cmdRecalcularClick();
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_ADA) FROM DAT_ADA").toInt();
    }
};

// The run's parts as the raw path writes them: the entry with its lines, the
// run with its lines; the entry's tag and detail name the run, so they are
// written once its key is known; then the change flags.
const bench::raw::Family& runFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_ADA",
        .parts = bench::raw::postedEntryThen("DAT_ADA", {{.table = "DAT_ADA",
                                                          .key = "ID_ADA",
                                                          .find = "ID_ADA = ?",
                                                          .links = {{"COD_DRO", "DAT_DRO"}},
                                                          .mirror = Mirror::Twin,
                                                          .translated = {{"COD_DRO", "DAT_DRO"}}},
                                                         {.table = "ADA_DTA",
                                                          .owner = "DAT_ADA",
                                                          .ownerColumn = "COD_ADA",
                                                          .mirror = Mirror::LinesUnderTwin,
                                                          .translated = {{"COD_ACT", "DAT_ACT"}}}}),
        .varying = {"REF_DRO", "DTA_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            const int run = keys.at(QStringLiteral("DAT_ADA"));
            db.exec("UPDATE DAT_DRO SET REF_DRO = ?, DTA_DRO = CONCAT(?, SUBSTR(DTA_DRO, "
                    "LOCATE(',', DTA_DRO))) WHERE ID_DRO = ?",
                    {JournalTag::DepreciationRun(QString::number(run)),
                     QStringLiteral("Depreciacion de Activos No.:%1").arg(run),
                     keys.at(QStringLiteral("DAT_DRO"))});
            // The change flags of the assets, which a run's save raises.
            db.exec("UPDATE DAT_SMOD SET DAT_ACT = TRUE, ACT_DTA = TRUE WHERE DAT_ACT = FALSE OR "
                    "ACT_DTA = FALSE");
        }};
    return family;
}

void BM_DepreciationRunSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, runFamily(), checked,
        [&](bench::Clock::duration* took) { return f.saved(state, took); },
        "depreciation run of 100 assets save against raw");
}
BENCHMARK(BM_DepreciationRunSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Patrimonio"),
                                              [] { Fixture::instance().reset(); });
}

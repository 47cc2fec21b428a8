// The first screen of the stock entries' and the stock exits' lists
// ("Mantenimiento - Entradas", "Mantenimiento - Materia Prima - Salidas" of
// INVENTARIO) and of the journal list ("Mantenimiento - Diario" of
// CONTABILIDAD), on a small and a large history (1,000 against 100,000
// documents, each with its lines, filled by the server itself): from the menu
// item's click to the list drawn, in a program started afresh before each
// sample (not timed). Each figure is the large history's median over the
// small one's (bench/History.h).
// Run: <build>/bench/list_history_bench (needs the test server; scripts/bench does it).

#include "accounting/CON_MDRO.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "bench/EditorSave.h"
#include "bench/History.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MEPT.h"
#include "inventory/INV_MSPT.h"
#include "testing/ScaleSettings.h"
#include "testing/TestInstallation.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

constexpr int Samples = 10;

data::Connection& db() {
    return TestInstallation::get().connection();
}

// A kind of document as the server fills it: the header table, its rows
// (over `seq` from 1 to n, `%1` standing for n), and its line tables, each
// with its rows (over `seq` from 0) and how many lines a document has.
struct Documents {
    QString header, headerRows;
    struct Lines {
        QString table, rows;
        int each;
    };
    QList<Lines> lines;
};

// The kind's tables emptied.
QStringList Clear(const Documents& kind) {
    QStringList tables{kind.header};
    for (const Documents::Lines& l : kind.lines)
        tables << l.table;
    TestInstallation::get().clearTables(tables);
    return tables;
}

// `n` documents of the kind dated over ten years, the newest last, with their lines.
void Fill(const Documents& kind, int n) {
    const QStringList tables = Clear(kind);
    db().exec(QStringLiteral("INSERT INTO %1 %2 FROM seq_1_to_%3")
                  .arg(kind.header, kind.headerRows.arg(n))
                  .arg(n));
    for (const Documents::Lines& l : kind.lines)
        db().exec(QStringLiteral("INSERT INTO %1 %2 FROM seq_0_to_%3")
                      .arg(l.table, l.rows)
                      .arg(l.each * n - 1));
    for (const QString& table : tables)
        db().exec(QStringLiteral("ANALYZE TABLE %1").arg(table));
}

// Stock entries with two article lines and two account lines each.
const Documents Entries{
    "DAT_EPT",
    "(ID_EPT, FCH_EPT, NFAC_EPT, COD_CND, STOT_EPT, TOT_EPT, EST_EPT) SELECT seq, DATE "
    "'2016-01-01' + INTERVAL (seq * 3650 DIV %1) DAY, seq, 1, 1000, 1180, IF(seq MOD 3, 'FC', "
    "'PR')",
    {{"EPT_DTA",
      "(COD_EPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_ATR) SELECT seq DIV 2 + 1, seq MOD 2 + 1, 1, "
      "500, 500",
      2},
     {"EPT_CTA", "(COD_EPT, COD_CTC, VAL_CTC) SELECT seq DIV 2 + 1, seq MOD 2 + 1, 590", 2}}};

// Stock exits with two lines each.
const Documents Exits{
    "DAT_SPT",
    "(ID_SPT, FCH_SPT, COD_TIP, TOT_SPT, NOT_SPT) SELECT seq, DATE '2016-01-01' + INTERVAL (seq "
    "* 3650 DIV %1) DAY, 1, 1000, 'Salida'",
    {{"SPT_DTA",
      "(COD_SPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_SPT) SELECT seq DIV 2 + 1, seq MOD 2 + 1, 1, "
      "500, 500",
      2}}};

// Journal entries with four lines each.
const Documents Journal{
    "DAT_DRO",
    "(ID_DRO, FCH_DRO, DTA_DRO) SELECT seq, DATE '2016-01-01' + INTERVAL (seq * 3650 DIV %1) "
    "DAY, 'Factura'",
    {{"DRO_CTA",
      "(COD_DRO, COD_CTC, DR_CTA, CR_CTA) SELECT seq DIV 4 + 1, seq MOD 4 + 1, IF(seq MOD 2, 0, "
      "580), IF(seq MOD 2, 580, 0)",
      4}}};

// A list's first screen over documents of `kind`: the program `name`
// started afresh for each sample (its data module just made, no row read
// yet), then from `open` (the menu item's click) to the window of type
// Window drawn on the screen.
template <class Main, class Data, class Window>
void FirstScreen(benchmark::State& state, const QString& name, const Documents& kind,
                 const std::function<void(Main&)>& open, const char* label) {
    std::optional<bench::ProgramUnderBench<Main, Data>> program;
    bench::LargeOverSmall(
        state, {}, [&](int n) { Fill(kind, n); },
        [&] {
            program.reset();
            program.emplace(name);
            program->main().resize(1280, 800);
            program->main().show();
            if (!program->loggedIn())
                return -1.0;
            return bench::MillisecondsToScreen([&]() -> QWidget* {
                open(program->main());
                return bench::OpenedWindow<Window>(program->main());
            });
        },
        Samples, 1.5, label, "the list did not open from its menu item");
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clear(kind);
}

void BM_StockEntryListFirstScreen(benchmark::State& state) {
    InstallScaleSettings(); // the program does not start without them
    FirstScreen<inventory::TfrmMen_Inv, inventory::TInv_Dat, inventory::TfrmMan_EPT>(
        state, QStringLiteral("INVENTARIO"), Entries,
        [](inventory::TfrmMen_Inv& main) { main.Entradas2Click(); },
        "first screen of the stock entries' list");
}
BENCHMARK(BM_StockEntryListFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_StockExitListFirstScreen(benchmark::State& state) {
    InstallScaleSettings();
    FirstScreen<inventory::TfrmMen_Inv, inventory::TInv_Dat, inventory::TfrmMan_SPT>(
        state, QStringLiteral("INVENTARIO"), Exits,
        [](inventory::TfrmMen_Inv& main) { main.Salidas2Click(); },
        "first screen of the stock exits' list");
}
BENCHMARK(BM_StockExitListFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_JournalListFirstScreen(benchmark::State& state) {
    FirstScreen<accounting::TfrmMen_Con, accounting::TCon_Dat, accounting::TfrmMan_DRO>(
        state, QStringLiteral("CONTABILIDAD"), Journal,
        [](accounting::TfrmMen_Con& main) { main.Diario2Click(); },
        "first screen of the journal list");
}
BENCHMARK(BM_JournalListFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Listas"), [] {});
}

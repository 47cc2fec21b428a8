// The chart of accounts list's first screen ("Catalogo de Cuentas" of
// CONTABILIDAD): from the menu click to the list drawn on the screen, with
// 100 000 accounts in the chart against 1 000. Start-up reads no account, so
// this is where a big chart costs. Each sample starts from a data module just
// made, as after a start (its datasets opened, no row read yet); making it is
// not timed. Counters: medians in milliseconds and their ratio.
// Run: <build>/bench/chart_list_bench (needs the test server; scripts/bench does it).

#include "accounting/CON_MCTC.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "bench/History.h"
#include "bench/ProgramSession.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <string>

using namespace tallora;
using namespace tallora::accounting;
using tallora::testing::TestInstallation;

namespace {

struct Fixture {
    std::unique_ptr<TfrmMen_Con> main;
    int installed = 0; // accounts as installed

    Fixture() {
        SetEndProgramHandler([] {});
        main = std::make_unique<TfrmMen_Con>();
        main->Wdir = TestInstallation::get().programFolder();
        main->resize(1024, 768);
        main->show();
        installed =
            TestInstallation::get().connection().scalar("SELECT COUNT(*) FROM DAT_CTC").toInt();
    }

    // `total` accounts in the chart: the installed ones and numbered ones past them.
    void setAccounts(int total) {
        auto admin = TestInstallation::get().adminConnection();
        admin->exec(QStringLiteral("DELETE FROM DAT_CTC WHERE IDN_CTC >= 900000000"));
        if (total > installed) {
            admin->exec(QStringLiteral("INSERT INTO DAT_CTC (IDO_CTC, IDN_CTC, CTS_CTC, NOM_CTC, "
                                       "CSE_CTC, TIP_CTC, NIV_CTC, EST_CTC) "
                                       "SELECT 900000000 + seq, 900000000 + seq, 0, "
                                       "CONCAT('Cuenta ', seq), 1, 1, 1, 'A' FROM seq_1_to_%1")
                            .arg(total - installed));
        }
        admin->exec(QStringLiteral("ANALYZE TABLE DAT_CTC"));
    }

    // Milliseconds from the menu click to the list on the screen; null with
    // `error` set when the list did not open.
    std::optional<double> openList(std::string& error) {
        auto data =
            std::make_unique<TCon_Dat>(*main, *new TfrmInc_SIS, QStringList{"CONTABILIDAD"});
        data->DataModuleCreate();
        const bool in = bench::LogIn(*main);
        const double ms = bench::MillisecondsToScreen([&]() -> QWidget* {
            if (in)
                main->CatalogodeCuentas1Click();
            return bench::OpenedWindow<TfrmMan_CTC>(*main);
        });
        closeAll(*data);
        if (ms < 0) {
            error = in ? "the chart of accounts list did not open from its menu item"
                       : "the administrator could not log in";
            return std::nullopt;
        }
        return ms;
    }

    void closeAll(TCon_Dat& data) {
        for (QMdiSubWindow* child : main->mdiArea()->subWindowList())
            delete child;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        data.DataModuleDestroy();
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::unique_ptr<Fixture>& fixture() {
    static std::unique_ptr<Fixture> f;
    return f;
}

void BM_ChartListFirstScreen(benchmark::State& state) {
    if (!fixture())
        fixture() = std::make_unique<Fixture>();
    Fixture& f = *fixture();
    constexpr int Samples = 9;
    std::vector<double> small, big;
    std::string error;
    // The first of each size reads the server's pages of that chart once.
    const auto sample = [&](std::vector<double>* into) {
        const std::optional<double> ms = f.openList(error);
        if (ms && into)
            into->push_back(*ms);
        return ms.has_value();
    };
    const auto measure = [&](int accounts, std::vector<double>& into) {
        f.setAccounts(accounts);
        if (!sample(nullptr))
            return false;
        for (int i = 0; i < Samples; ++i)
            if (!sample(&into))
                return false;
        return true;
    };
    for (auto _ : state) {
        if (!measure(1000, small) || !measure(100000, big)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(median(big) / 1000.0);
    }
    f.setAccounts(0);
    if (!error.empty())
        return;
    const double b = median(big), s = median(small);
    state.counters["program_ms"] = b;
    state.counters["baseline_ms"] = s;
    state.counters["ratio"] = s > 0 ? b / s : 0;
    state.counters["goal_at_most"] = 1.5;
    state.SetLabel("100000 accounts against 1000");
}
BENCHMARK(BM_ChartListFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv, QStringLiteral("Contabilidad"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().reset();
    return 0;
}

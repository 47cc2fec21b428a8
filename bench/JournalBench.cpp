// The cost of saving a manual journal entry of 50 lines through its editor
// ("&Aceptar" of TfrmMan_DRO2): the checks (lock, lines, balance), the header
// post, the lines replaced and re-keyed, and the mirror copy of header and
// lines, in one transaction. Filling the editor is not timed. A second case
// opens a stored 50-line entry for editing (its lines copied to the working
// set) and saves it again. items_per_second is entries per second.
// BM_SaveNewEntryOverHistory saves a new entry on a small and a large journal.
// Run: <build>/bench/journal_bench (needs the test server; scripts/bench does it).

#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "bench/History.h"
#include "bench/ProgramSession.h"
#include "bench/RawSave.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "data/Command.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

using namespace tallora::accounting;

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 50;

struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    std::unique_ptr<TfrmMen_Con> main;
    std::unique_ptr<TCon_Dat> data;
    std::vector<int> accounts;
    tallora::bench::NoQuestions dialogs;
    bool loggedIn = false;

    // Made by the first benchmark, ended by main() while the application and
    // the installation it relies on are still there.

    Fixture() {
        ui::setPresenter(&dialogs);
        SetEndProgramHandler([] {});
        const QString mirrorAccounts =
            data::Connection::qualified(TestInstallation::get().mirrorDatabase(), "DAT_CTC");
        for (int i = 0; i < Lines; ++i) {
            data::Command twin(
                db,
                QStringLiteral(
                    "INSERT INTO %1 (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC) VALUES (?, ?, ?, 'AC')")
                    .arg(mirrorAccounts));
            twin.bindAll({990000 + i, 990000 + i, QStringLiteral("Cuenta %1").arg(i)}).exec();
            data::Command own(db, "INSERT INTO DAT_CTC (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC, "
                                  "IDC_DOC) VALUES (?, ?, ?, 'AC', ?)");
            own.bindAll({990000 + i, 990000 + i, QStringLiteral("Cuenta %1").arg(i),
                         twin.lastInsertId()})
                .exec();
            accounts.push_back(int(own.lastInsertId()));
        }
        main = std::make_unique<TfrmMen_Con>();
        main->Wdir = TestInstallation::get().programFolder();
        data = std::make_unique<TCon_Dat>(*main, *new TfrmInc_SIS, QStringList{"CONTABILIDAD"});
        data->DataModuleCreate();
        loggedIn = bench::LogIn(*main);
    }

    void setMirror(bool on) {
        db.exec("UPDATE DAT_PMT SET EBD_PMT = ?, CGM_PMT = ?", {on ? 1 : 0, on ? 1 : 0});
    }

    // The editor of a new entry holding 50 balanced lines in its working set;
    // null, the benchmark told why, when the editor did not open.
    TfrmMan_DRO2* filledNewEntry(benchmark::State& state) {
        if (!loggedIn) {
            state.SkipWithError("the administrator could not log in");
            return nullptr;
        }
        main->Diario1Click();
        auto* editor = bench::OpenedWindow<TfrmMan_DRO2>(*main);
        if (!editor) {
            state.SkipWithError("the journal entry editor did not open from its menu item");
            return nullptr;
        }
        data->DAT_DRO->setValue("REF_DRO", "BENCH");
        data->DAT_DRO->setValue("DTA_DRO", "Entrada de 50 lineas");
        QStringList rows;
        QVariantList values;
        for (int i = 0; i < Lines; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?)");
            const bool debit = i < Lines / 2;
            values << editor->temporaryKey() << accounts[size_t(i)] << (debit ? 100 : 0)
                   << (debit ? 0 : 100);
        }
        db.exec(QStringLiteral("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES ") +
                    rows.join(", "),
                values);
        // Shown in the editor's grid, as the line dialog leaves each line.
        data->DRO_CTA->requery();
        QCoreApplication::processEvents();
        return editor;
    }

    // False, the benchmark told why, when the save was refused; the timing
    // must then be left alone.
    bool save(benchmark::State& state, TfrmMan_DRO2* editor) {
        dialogs.refusal.clear();
        editor->cmdAceptarClick();
        if (dialogs.refusal.isEmpty())
            return true;
        state.SkipWithError(dialogs.refusal.toStdString().c_str());
        return false;
    }

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

void BM_SaveNewEntry50Lines(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        TfrmMan_DRO2* editor = f.filledNewEntry(state);
        if (!editor)
            break;
        state.ResumeTiming();
        if (!f.save(state, editor))
            break;
        state.PauseTiming();
        Fixture::flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveNewEntry50Lines)
    ->ArgName("mirror")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A stored entry opened for editing (50 lines copied to the working set) and
// saved again: stored lines replaced, twin updated, twin lines replaced.
void BM_EditAndSaveStoredEntry50Lines(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(true);
    TfrmMan_DRO2* first = f.filledNewEntry(state);
    if (!first)
        return;
    if (!f.save(state, first))
        return;
    Fixture::flush();
    const int id = f.db.scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt();
    for (auto _ : state) {
        state.PauseTiming();
        f.data->DAT_DRO->locate("ID_DRO", id);
        f.data->DAT_DRO->edit();
        state.ResumeTiming();
        auto* editor = new TfrmMan_DRO2(*f.main);
        if (!f.save(state, editor))
            break;
        state.PauseTiming();
        Fixture::flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditAndSaveStoredEntry50Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entry's parts as the raw path writes them: the header and its lines,
// each copied to the mirror, and the change flags of both tables.
const bench::raw::Family& entryFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_DRO",
        .parts =
            {{.table = "DAT_DRO", .key = "ID_DRO", .find = "ID_DRO = ?", .mirror = Mirror::Twin},
             {.table = "DRO_CTA",
              .owner = "DAT_DRO",
              .ownerColumn = "COD_DRO",
              .mirror = Mirror::LinesUnderTwin,
              .translated = {{"COD_CTC", "DAT_CTC"}}}},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>&) {
            db.exec("UPDATE DAT_SMOD SET DAT_DRO = TRUE, DRO_CTA = TRUE WHERE DAT_DRO = FALSE OR "
                    "DRO_CTA = FALSE");
        }};
    return family;
}

// A new 50-line entry saved through its editor, the save timed into `took`;
// its key, or 0 (the benchmark told why) when it was not saved.
int savedNewEntry(Fixture& f, benchmark::State& state, std::chrono::steady_clock::duration* took) {
    TfrmMan_DRO2* editor = f.filledNewEntry(state);
    if (!editor)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const bool saved = f.save(state, editor);
    if (took)
        *took = std::chrono::steady_clock::now() - start;
    Fixture::flush();
    return saved ? f.db.scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt() : 0;
}

// The editor's save of a new entry against the same rows written by plain
// statements, alternated, after both were checked to write the same rows.
void BM_SaveNewEntryVersusRaw(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(true);
    static std::optional<bench::raw::Checked> checked;
    if (!checked) {
        const int first = savedNewEntry(f, state, nullptr);
        if (first == 0)
            return;
        checked.emplace(bench::raw::checkedPath(f.db, TestInstallation::get().mirrorDatabase(),
                                                entryFamily(), first));
    }
    bench::raw::saveVersusRaw(
        state, *checked,
        [&](std::chrono::steady_clock::duration* took) {
            return savedNewEntry(f, state, took) != 0;
        },
        0, "journal entry save against raw");
}
BENCHMARK(BM_SaveNewEntryVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

// The editor's save of a new entry over a small and a large journal (1,000
// against 100,000 entries of four lines each, dated over ten years before
// today, with their twins and the twins' lines in the mirror, filled by the
// server itself); the large journal's median over the small one's.
void BM_SaveNewEntryOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(true);
    constexpr int HistoryKeys = 1000000; // the history's entries (and twins): keys from here on
    const QString own = f.db.databaseName();
    const QString mirror = TestInstallation::get().mirrorDatabase();
    bench::LargeOverSmall(
        state, {},
        [&](int n) {
            for (const QString& database : {own, mirror}) {
                const QString lines = data::Connection::qualified(database, "DRO_CTA");
                const QString entries = data::Connection::qualified(database, "DAT_DRO");
                f.db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_DRO >= ?").arg(lines),
                          {HistoryKeys});
                f.db.exec(QStringLiteral("DELETE FROM %1 WHERE ID_DRO >= ?").arg(entries),
                          {HistoryKeys});
                // Each entry its own database's key and its twin's the same.
                f.db.exec(QStringLiteral("INSERT INTO %1 (ID_DRO, IDC_DOC, REF_DRO, FCH_DRO, "
                                         "DTA_DRO) SELECT ? + seq, ? + seq, 'HISTORIA', "
                                         "CURDATE() - INTERVAL 3650 DAY + INTERVAL (seq * 3650 "
                                         "DIV %2) DAY, 'Entrada' FROM seq_0_to_%3")
                              .arg(entries)
                              .arg(n)
                              .arg(n - 1),
                          {HistoryKeys, HistoryKeys});
                // Line l of entry seq: the (4 seq + l)th account, 100 debit or credit;
                // the mirror's names the accounts' twins.
                const QString account =
                    database == own ? QStringLiteral("ID_CTC") : QStringLiteral("IDC_DOC");
                f.db.exec(QStringLiteral("INSERT INTO %1 (COD_DRO, COD_CTC, DR_CTA, CR_CTA) "
                                         "SELECT ? + seq DIV 4, A.%2, IF(seq MOD 2, 0, 100), "
                                         "IF(seq MOD 2, 100, 0) FROM seq_0_to_%3 JOIN (SELECT "
                                         "%2, ROW_NUMBER() OVER (ORDER BY ID_CTC) - 1 AS N FROM "
                                         "DAT_CTC WHERE IDN_CTC >= 990000 AND IDN_CTC < %4) AS A "
                                         "ON A.N = seq MOD %5")
                              .arg(lines, account)
                              .arg(4 * n - 1)
                              .arg(990000 + Lines)
                              .arg(Lines),
                          {HistoryKeys});
                f.db.exec(QStringLiteral("ANALYZE TABLE %1, %2").arg(entries, lines));
            }
        },
        [&] {
            std::chrono::steady_clock::duration took{};
            if (savedNewEntry(f, state, &took) == 0)
                return -1.0;
            return std::chrono::duration<double, std::milli>(took).count();
        },
        20, 1.2, "journal entry save", "the entry was not saved", 3);
}
BENCHMARK(BM_SaveNewEntryOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv, QStringLiteral("Contabilidad"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture::instance().reset();
    ui::setPresenter(nullptr);
    return 0;
}

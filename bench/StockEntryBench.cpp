// The cost of saving a stock entry of 20 product lines with its supplier
// invoice, as the entry form's save does it in one transaction: the stock
// side (20 moves and cost rows in both databases, each line's average cost,
// the articles' average cost in both) and the invoice side (invoice, account
// lines, journal entry, payable with its own application, every mirror copy).
// items_per_second is entries per second.
//
// BM_StockEntrySaveVersusRaw and BM_StockExitSaveVersusRaw save through the
// program's editors ("&Aceptar" of a new 20-line entry, its stock side only,
// and of a new 20-line exit to a side-A work order) against the same rows
// written by plain statements: the document and its lines, the stock moves
// (and an entry's cost rows) in both databases, the exit's twin with its
// lines, then the articles' average cost set in both databases. Both paths
// are checked to write the same rows first, then alternated.
// BM_StockExitSaveOverHistory times the exit's save with its stock check on
// a small and a large history of moves, BM_StockEntrySaveOverHistory the
// entry's save on a small and a large history of entries.
// Run: <build>/bench/stock_entry_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/History.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/INV_MSPT2.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "testing/Fixtures.h"
#include "testing/ScaleSettings.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    int supplier = 0;
    int nextEntry = 1;

    static Fixture& get() {
        static Fixture f;
        return f;
    }
    Fixture() {
        auto& installation = TestInstallation::get();
        installation.clearTables({"DAT_ATR", "DAT_EPT", "EPT_DTA", "EPT_CTA", "ATR_EXT", "ATR_HCV",
                                  "DAT_FDC", "FDC_CTA", "FDC_CXP", "CXP_ABN", "DAT_DRO", "DRO_CTA",
                                  "DAT_PVD"});
        tallora::testing::ClearAccounts();
        const auto chart = tallora::testing::AddSmallChart();
        db.exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, CXP1_CTC = ?, "
                "IMP2_CTC = ?, IMP3_CTC = ?, CPP1_CTC = ?",
                {chart.payables, chart.currentAssets, chart.currentLiabilities, chart.cash});
        supplier = tallora::testing::AddSupplier();
        tallora::testing::AddTwin("DAT_PVD", "ID_PVD", supplier, "NOM_PVD", {"Proveedor"});
        for (int a = 1; a <= Lines; ++a) {
            db.exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (?, ?, ?, 3)",
                    {a, QStringLiteral("A%1").arg(a), QStringLiteral("Articulo %1").arg(a)});
            tallora::testing::AddTwin("DAT_ATR", "ID_ATR", a, "IDN_ATR, COD_CSA",
                                      {QStringLiteral("A%1").arg(a), 3});
        }
        db.exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT) VALUES (1, 1, '2026-01-01')");
        nextEntry = 2;
    }
};

void BM_StockEntrySave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    Dataset invoice(f.db);
    for (auto _ : state) {
        const int entry = f.nextEntry++;
        // Dated before the editor's entries of the benchmarks after this one:
        // an entry dated before others re-averages their costs, work the raw
        // path they are measured against does not do.
        const QDate date = QDate(2026, 1, 1).addDays(entry % 60);
        Transaction::retrying(f.db, [&] {
            f.db.exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT, COD_PVD, COD_CND, COD_ORG, "
                      "STOT_EPT, IMP_EPT, TOT_EPT, EST_EPT) VALUES (?, ?, ?, ?, 2, 1, 2000, 360, "
                      "2360, 'FC')",
                      {entry, entry, date, f.supplier});
            for (int a = 1; a <= Lines; ++a)
                f.db.exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, "
                          "VAL_ATR, CNT2_ATR) VALUES (?, ?, 10, 10, 10, 100, 10)",
                          {entry, a});
            f.db.exec("INSERT INTO EPT_CTA (COD_EPT, COD_CTC, VAL_CTC) SELECT ?, CPP1_CTC, 2000 "
                      "FROM DAT_PMT UNION ALL SELECT ?, IMP2_CTC, 360 FROM DAT_PMT",
                      {entry, entry});
            stock::SaveEntryStock(f.db, entry, entry);
            invoice.openTable("DAT_FDC", {.filter = "ID_FDC = 0"});
            invoice.append();
            const struct {
                const char* column;
                QVariant value;
            } values[] = {{"FCH_FDC", date},
                          {"COD_EPT", entry},
                          {"COD_PVD", f.supplier},
                          {"NFAC_FDC", entry},
                          {"NCF_FDC", "B0100000001"},
                          {"COD_CND", 2},
                          {"COD_ORG", 1},
                          {"COD_TPG", 0},
                          {"COD_MND", 0},
                          {"STOT_FDC", 2000},
                          {"IMP_FDC", 360},
                          {"TOT_FDC", 2360},
                          {"EST_FDC", "PR"},
                          {"SIS_FDC", 1}};
            for (const auto& v : values)
                invoice.setValue(QString::fromLatin1(v.column), v.value);
            PurchaseInvoiceSave save;
            save.supplierName = QStringLiteral("Proveedor");
            save.saveLines = [&](int id, bool) {
                f.db.exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) SELECT ?, COD_CTC, "
                          "VAL_CTC FROM EPT_CTA WHERE COD_EPT = ?",
                          {id, entry});
            };
            SavePurchaseInvoice(f.db, invoice, save);
            return entry;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StockEntrySave)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- through the editors

using namespace tallora;
using namespace tallora::inventory;

const QDate Day(2026, 3, 10);
constexpr int SideAOrder = 31, Worker = 4;

// The inventory program with the administrator logged in, over the data of
// Fixture and a side-A work order. Made by the first benchmark that needs
// it, ended by main() while the application is still there.
struct ProgramFixture {
    Fixture& f = Fixture::get();
    QString mirror = TestInstallation::get().mirrorDatabase();
    std::optional<bench::ProgramUnderBench<TfrmMen_Inv, TInv_Dat>> program;

    static std::unique_ptr<ProgramFixture>& instance() {
        static std::unique_ptr<ProgramFixture> p;
        return p;
    }
    static ProgramFixture& get() {
        if (!instance())
            instance() = std::make_unique<ProgramFixture>();
        return *instance();
    }

    ProgramFixture() {
        TestInstallation::get().clearTables({"DAT_SPT", "SPT_DTA", "DAT_ORD", "USR_BTR"});
        f.db.exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2")
                      .arg(data::Connection::qualified(mirror, "DAT_PMT")));
        f.db.exec("INSERT INTO DAT_ORD (ID_ORD, EST_AUD) VALUES (?, 'A')", {SideAOrder});
        InstallScaleSettings();
        program.emplace(QStringLiteral("INVENTARIO"));
    }

    // A new entry of 20 lines (10 units at 10.00 each) registered through its
    // editor; its key, or 0 (the benchmark told why) when it was not saved.
    int savedEntry(benchmark::State& state, bench::Clock::duration* took) {
        auto* editor =
            program->opened(state, program->main().Entradas1Click(), "the stock entry editor");
        if (!editor)
            return 0;
        editor->dataset().setValue("FCH_EPT", Day);
        typeLines("EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, VAL_ATR, CNT2_ATR)",
                  "(?, ?, 10, 10, 10, 100, 10)", editor->temporaryKey(), *program->data().EPT_DTA);
        if (!program->accepted(state, editor, took))
            return 0;
        return f.db.scalar("SELECT MAX(ID_EPT) FROM DAT_EPT").toInt();
    }

    // A new exit of 20 lines (1 unit at 2.50 each) to the side-A order.
    int savedExit(benchmark::State& state, bench::Clock::duration* took) {
        auto* editor = program->opened(state, program->main().Salidas1Click(), "the exit editor");
        if (!editor)
            return 0;
        editor->dataset().setValue("FCH_SPT", Day);
        editor->dataset().setValue("COD_ORD", SideAOrder);
        editor->dataset().setValue("COD_AJR", Worker);
        typeLines("SPT_DTA (COD_SPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_SPT)", "(?, ?, 1, 2.5, 2.5)",
                  editor->temporaryKey(), *program->data().SPT_DTA);
        if (!program->accepted(state, editor, took))
            return 0;
        return f.db.scalar("SELECT MAX(ID_SPT) FROM DAT_SPT").toInt();
    }

    // One line per article into an editor's working set, as the line dialog
    // leaves them: posted, and shown in the editor's grid (`lines`) with
    // their articles looked up.
    void typeLines(const char* into, const char* row, int key, data::Dataset& lines) {
        QStringList rows;
        QVariantList values;
        for (int a = 1; a <= Lines; ++a) {
            rows << QString::fromLatin1(row);
            values << key << a;
        }
        f.db.exec(QStringLiteral("INSERT INTO %1 VALUES %2")
                      .arg(QString::fromLatin1(into), rows.join(QStringLiteral(", "))),
                  values);
        lines.requery();
        QCoreApplication::processEvents();
    }
};

// The articles of the lines (1 to 20) and their twins, which the mirror's
// running stock names.
const std::vector<int>& articles() {
    static const std::vector<int> all = [] {
        std::vector<int> a;
        for (int i = 1; i <= Lines; ++i)
            a.push_back(i);
        return a;
    }();
    return all;
}
const std::vector<int>& articleTwins() {
    static const std::vector<int> twins = [] {
        std::vector<int> t;
        data::Command q(TestInstallation::get().connection(),
                        "SELECT IDC_DOC FROM DAT_ATR WHERE ID_ATR BETWEEN 1 AND ? ORDER BY ID_ATR");
        q.bind(Lines).exec();
        while (q.next())
            t.push_back(q.value(0).toInt());
        return t;
    }();
    return twins;
}

// The running stock of the lines' articles moved by `quantity` each, in both
// databases, as every save of moves keeps it.
void moveRunningStock(data::Connection& db, double quantity) {
    bench::raw::addToRunningStock(db, {}, articles(), quantity);
    bench::raw::addToRunningStock(db, TestInstallation::get().mirrorDatabase(), articleTwins(),
                                  quantity);
}

// The stock entry's parts as the raw path writes them: the entry marked as
// its own copy, its lines, its moves and cost rows here and under its own key
// in the mirror (the articles' twins), the articles' running stock, then each
// article's average cost in both databases.
const bench::raw::Family& entryFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_EPT",
        .parts = {{.table = "DAT_EPT", .key = "ID_EPT", .find = "ID_EPT = ?"},
                  {.table = "EPT_DTA", .owner = "DAT_EPT", .ownerColumn = "COD_EPT"},
                  {.table = "ATR_EXT",
                   .owner = "DAT_EPT",
                   .ownerColumn = "COD_DOC",
                   .filter = "COD_TIP = 1",
                   .mirror = Mirror::ValuesUnderKey},
                  {.table = "ATR_HCV",
                   .owner = "DAT_EPT",
                   .ownerColumn = "COD_EPT",
                   .mirror = Mirror::ValuesUnderKey}},
        .updates = {{.table = "DAT_ATR",
                     .key = "ID_ATR",
                     .columns = {"PRU2_ATR"},
                     .find = "ID_ATR IN (SELECT COD_ATR FROM EPT_DTA WHERE COD_EPT = ?)",
                     .mirrored = true}},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            db.exec("UPDATE DAT_EPT SET IDC_DOC = ID_EPT WHERE ID_EPT = ?", {keys.at("DAT_EPT")});
            moveRunningStock(db, 10);
        }};
    return family;
}

// The exit's parts: the exit and its lines with their twins, its moves here
// and under the twin's key in the mirror, the articles' running stock, and
// the user log's row with its change flag.
const bench::raw::Family& exitFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_SPT",
        .parts = {{.table = "DAT_SPT",
                   .key = "ID_SPT",
                   .find = "ID_SPT = ?",
                   .mirror = Mirror::Twin,
                   .translated = {{"COD_DRO", "DAT_DRO"},
                                  {"COD_ORD", "DAT_ORD"},
                                  {"COD_AJR", "DAT_AJR"}}},
                  {.table = "SPT_DTA",
                   .owner = "DAT_SPT",
                   .ownerColumn = "COD_SPT",
                   .mirror = Mirror::LinesUnderTwin,
                   .translated = {{"COD_ATR", "DAT_ATR"}}},
                  {.table = "ATR_EXT",
                   .owner = "DAT_SPT",
                   .ownerColumn = "COD_DOC",
                   .filter = "COD_TIP = 2",
                   .mirror = Mirror::ValuesUnderTwin}},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            db.exec("INSERT INTO USR_BTR (COD_USR, ACC_BTR, FCH_BTR, HRA_BTR) VALUES (?, ?, "
                    "DATE(NOW()), DATE_FORMAT(NOW(), '%H:%i:%s'))",
                    {1, QStringLiteral("Creacion de la Salida de Materiales, con el ID: %1.")
                            .arg(keys.at("DAT_SPT"))});
            db.exec("UPDATE DAT_SMOD SET USR_BTR = TRUE WHERE USR_BTR = FALSE");
            moveRunningStock(db, -1);
        }};
    return family;
}

void BM_StockEntrySaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    ProgramFixture& p = ProgramFixture::get();
    bench::EditorVersusRaw(
        state, p.f.db, p.mirror, entryFamily(), checked,
        [&](bench::Clock::duration* took) { return p.savedEntry(state, took); },
        "stock entry save against raw");
}
BENCHMARK(BM_StockEntrySaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

void BM_StockExitSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    ProgramFixture& p = ProgramFixture::get();
    bench::EditorVersusRaw(
        state, p.f.db, p.mirror, exitFamily(), checked,
        [&](bench::Clock::duration* took) { return p.savedExit(state, took); },
        "stock exit save against raw");
}
BENCHMARK(BM_StockExitSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

// The exit's save with its stock check (every article marked VEX_ATR) over
// a small and a large history of the 20 articles' moves (1,000 against
// 100,000 entries of ten years before the exit's date, the running stock
// worked out from them as the setup tool does), saved through the editor;
// the large history's median over the small one's.
void BM_StockExitSaveOverHistory(benchmark::State& state) {
    ProgramFixture& p = ProgramFixture::get();
    Connection& db = p.f.db;
    constexpr int HistoryKeys = 1000000; // the history's entries: keys from here on
    db.exec("UPDATE DAT_ATR SET VEX_ATR = 1");
    bench::LargeOverSmall(
        state, {},
        [&](int n) {
            db.exec("DELETE FROM ATR_EXT WHERE COD_TIP = 1 AND COD_DOC >= ?", {HistoryKeys});
            db.exec(QStringLiteral("INSERT INTO ATR_EXT (COD_CON, COD_TIP, COD_DOC, FCH_EXT, "
                                   "CNT_EXT, COD_ATR) SELECT 1, 1, ? + seq, DATE '2016-03-10' + "
                                   "INTERVAL (seq * 3650 DIV %1) DAY, 100, seq MOD %2 + 1 FROM "
                                   "seq_0_to_%3")
                        .arg(n)
                        .arg(Lines)
                        .arg(n - 1),
                    {HistoryKeys});
            db.exec("DELETE FROM ATR_EXA");
            db.exec("INSERT INTO ATR_EXA (COD_ATR, CNT_EXA) SELECT COD_ATR, SUM(CASE WHEN COD_TIP "
                    "IN (1, 12, 4, 5) THEN CNT_EXT WHEN COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 "
                    "END) FROM ATR_EXT WHERE COD_DOC > 0 AND FCH_EXT IS NOT NULL GROUP BY COD_ATR");
            db.exec("ANALYZE TABLE ATR_EXT");
        },
        [&] {
            bench::Clock::duration took{};
            if (p.savedExit(state, &took) == 0)
                return -1.0;
            return std::chrono::duration<double, std::milli>(took).count();
        },
        20, 1.2, "stock exit save with its stock check", "the exit was not saved", 3);
    db.exec("UPDATE DAT_ATR SET VEX_ATR = 0");
}
BENCHMARK(BM_StockExitSaveOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The entry's save (its stock side: moves, cost rows and each line's average
// cost in both databases) over a small and a large history of stock entries
// (1,000 against 100,000 entries of two lines each, over ten years before
// the new entry's date, with their moves and cost rows in both databases and
// the running stock worked out from them), saved through the editor; the
// large history's median over the small one's.
void BM_StockEntrySaveOverHistory(benchmark::State& state) {
    ProgramFixture& p = ProgramFixture::get();
    Connection& db = p.f.db;
    constexpr int HistoryKeys = 1000000; // the history's entries: keys from here on
    const QString own = db.databaseName();
    const QString mirror = p.mirror;
    const auto in = [](const QString& database, const char* table) {
        return Connection::qualified(database, QString::fromLatin1(table));
    };
    bench::LargeOverSmall(
        state, {},
        [&](int n) {
            for (const QString& database : {own, mirror}) {
                db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_TIP = 1 AND COD_DOC >= ?")
                            .arg(in(database, "ATR_EXT")),
                        {HistoryKeys});
                db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_EPT >= ?")
                            .arg(in(database, "ATR_HCV")),
                        {HistoryKeys});
            }
            db.exec("DELETE FROM EPT_DTA WHERE COD_EPT >= ?", {HistoryKeys});
            db.exec("DELETE FROM DAT_EPT WHERE ID_EPT >= ?", {HistoryKeys});
            const QString dated =
                QStringLiteral("DATE '2016-03-10' + INTERVAL (seq * 3650 DIV %1) DAY").arg(n);
            db.exec(QStringLiteral("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT, COD_PVD, "
                                   "COD_CND, COD_ORG, STOT_EPT, TOT_EPT, EST_EPT) SELECT ? + seq, "
                                   "? + seq, %1, ?, 1, 1, 200, 200, 'FC' FROM seq_0_to_%2")
                        .arg(dated)
                        .arg(n - 1),
                    {HistoryKeys, HistoryKeys, p.f.supplier});
            // Line l of entry seq: article (2 seq + l) mod 20 + 1.
            const QString lines =
                QStringLiteral("SELECT seq, l, (2 * seq + l) MOD %1 + 1 AS article, %2 AS day "
                               "FROM seq_0_to_%3 JOIN (SELECT 0 AS l UNION ALL SELECT 1) AS L")
                    .arg(Lines)
                    .arg(dated)
                    .arg(n - 1);
            db.exec(QStringLiteral("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, "
                                   "PRU_ATR, VAL_ATR, CNT2_ATR) SELECT ? + seq, article, 10, 10, "
                                   "10, 100, 10 FROM (%1) AS H")
                        .arg(lines),
                    {HistoryKeys});
            // The mirror's rows name the articles' twins.
            for (const QString& database : {own, mirror}) {
                const QString article = database == own
                                            ? QStringLiteral("article")
                                            : QStringLiteral("(SELECT IDC_DOC FROM DAT_ATR "
                                                             "WHERE ID_ATR = article)");
                db.exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, "
                                       "CNT_EXT, COD_ATR) SELECT 1, 1, ? + seq, day, 10, %2 "
                                       "FROM (%3) AS H")
                            .arg(in(database, "ATR_EXT"), article, lines),
                        {HistoryKeys});
                db.exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_ATR, COD_EPT, FCH_HCV, "
                                       "CDV_ATR) SELECT 1, %2, ? + seq, day, 10 FROM (%3) AS H "
                                       "ORDER BY seq, l")
                            .arg(in(database, "ATR_HCV"), article, lines),
                        {HistoryKeys});
                db.exec(QStringLiteral("DELETE FROM %1").arg(in(database, "ATR_EXA")));
                db.exec(QStringLiteral("INSERT INTO %1 (COD_ATR, CNT_EXA) SELECT COD_ATR, "
                                       "SUM(CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT WHEN "
                                       "COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 END) FROM %2 "
                                       "WHERE COD_DOC > 0 AND FCH_EXT IS NOT NULL GROUP BY "
                                       "COD_ATR")
                            .arg(in(database, "ATR_EXA"), in(database, "ATR_EXT")));
                for (const char* table : {"ATR_EXT", "ATR_HCV"})
                    db.exec(QStringLiteral("ANALYZE TABLE %1").arg(in(database, table)));
            }
            db.exec("ANALYZE TABLE DAT_EPT, EPT_DTA");
        },
        [&] {
            bench::Clock::duration took{};
            if (p.savedEntry(state, &took) == 0)
                return -1.0;
            return std::chrono::duration<double, std::milli>(took).count();
        },
        20, 1.2, "stock entry save", "the entry was not saved", 3);
}
BENCHMARK(BM_StockEntrySaveOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Inventario"),
                                              [] { ProgramFixture::instance().reset(); });
}

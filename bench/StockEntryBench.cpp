// The cost of saving a stock entry of 20 product lines with its supplier
// invoice, as the entry form's save does it in one transaction: the stock
// side (20 moves and cost rows in both databases, each line's average cost,
// the articles' average cost in both) and the invoice side (invoice, account
// lines, journal entry, payable with its own application, every mirror copy).
// items_per_second is entries per second.
// Run: <build>/bench/stock_entry_bench (needs the test server; scripts/bench does it).

#include "data/Dataset.h"
#include "data/Transaction.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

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
        const QDate date = QDate(2026, 1, 1).addDays(entry % 300);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The cost of saving a customer invoice of 20 lines on credit whose work
// order has an advance, with the mirror copy on, as invoicing saves it
// (SaveInvoice: the totals from the lines, the credit check, the header
// through its dataset, the lines moved from their working set, the entry with
// JournalEntry, the order's state here and on its twin, the receivable with
// its advance application, every twin), in one transaction. Typing the lines
// and making the order with its advance are not timed. items_per_second is
// invoices per second.
//
// Beside it, the same rows written by plain statements sent one after the
// other in one transaction (the values the save wrote for the first invoice,
// the mirror copies made on the server with their foreign keys translated).
// BM_SalesInvoiceSaveVersusRaw first checks that both write the same rows,
// then alternates the two and reports the medians and the statements each
// sends (round trips).
// Run: <build>/bench/sales_invoice_bench (needs the test server; scripts/bench does it).

#include "bench/RawSave.h"
#include "bench/SaveHistory.h"
#include "common/ChangeStamps.h"
#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "invoicing/InvoicePosting.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

using namespace tallora;
using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int customer = 0, vehicle = 0;
    std::vector<int> articles;
    Dataset invoices{db};

    static Fixture& get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        using namespace tallora::testing;
        const QStringList tables{"DAT_FAC", "FAC_DTA", "FAC_CXC", "CXC_ABN", "DAT_DRO", "DRO_CTA",
                                 "DAT_REC", "DAT_ORD", "DAT_CLT", "DAT_VHC", "DAT_ATR"};
        TestInstallation::get().clearTables(tables);
        for (const QString& t : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        const int receivables = AddAccount({.code = 1201, .superior = chart.currentAssets});
        const int credit = AddAccount({.code = 2201, .superior = chart.currentLiabilities});
        const int itbis = AddAccount({.code = 2202, .superior = chart.currentLiabilities});
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, ANC_PMT = 0, "
                "CXC_CTC = ?, CCLT_CTC = ?, IMP_CTC = ?, IVC_CTC = ?",
                {receivables, credit, itbis, chart.sales});
        customer = AddCustomer({.name = "Ana Diaz"});
        AddTwin("DAT_CLT", "ID_CLT", customer, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        db.exec("INSERT INTO DAT_VHC (COD_CLT, PLC_VHC) VALUES (?, 'A123456')", {customer});
        vehicle = db.scalar("SELECT MAX(ID_VHC) FROM DAT_VHC").toInt();
        AddTwin("DAT_VHC", "ID_VHC", vehicle);
        for (int i = 0; i < Lines; ++i) {
            db.exec("INSERT INTO DAT_ATR (NOM_ATR, PEI_ATR) VALUES (?, ?)",
                    {QStringLiteral("Pieza %1").arg(i), i % 5 == 0 ? 1 : 0});
            articles.push_back(db.scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt());
            AddTwin("DAT_ATR", "ID_ATR", articles.back());
        }
        // As the invoicing editor has it: the one invoice being typed.
        invoices.openTable("DAT_FAC", {.filter = "ID_FAC = ?", .params = {0}});
    }

    // A closed order with an advance of 300.00 and its twin.
    int newOrder() {
        db.exec("INSERT INTO DAT_ORD (COD_TIP, EST_ORD, COD_CLT, COD_VHC) VALUES (1, 'CE', ?, ?)",
                {customer, vehicle});
        const int order = db.scalar("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        tallora::testing::AddTwin("DAT_ORD", "ID_ORD", order, "EST_ORD", {QStringLiteral("CE")});
        db.exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC) VALUES (1, ?, ?, 300)",
                {order, customer});
        return order;
    }

    void fill(Dataset& fac, int order) {
        fac.setValue("FCH_FAC", QDate(2026, 3, 14));
        fac.setValue("COD_TIP", 1);
        fac.setValue("COD_CLT", customer);
        fac.setValue("COD_CLT2", customer);
        fac.setValue("COD_VHC", vehicle);
        fac.setValue("COD_ORD", order);
        fac.setValue("COD_CND", 2);
        fac.setValue("IMP_FAC", 18);
        fac.setValue("DES_FAC", 10.0);
        fac.setValue("TDC2_FAC", 58.0);
        fac.setValue("NUM_SIN", QStringLiteral("S-1"));
        fac.setValue("EST_FAC", QStringLiteral("PR"));
    }
};

int saveWithTheUnit(Fixture& f, benchmark::State* state = nullptr,
                    std::chrono::steady_clock::duration* took = nullptr) {
    if (state)
        state->PauseTiming();
    const int order = f.newOrder();
    DocumentLines lines(f.db, "FAC_DTA", "COD_FAC");
    const int key = lines.open(0);
    QStringList rows;
    QVariantList values;
    for (int i = 0; i < Lines; ++i) {
        rows << QStringLiteral("(?, 1, 1, ?, ' ', 59, 59, ?, 0)");
        values << key << f.articles[size_t(i)] << (i % 4 == 3 ? 3 : 1);
    }
    f.db.exec(QStringLiteral("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_TIP, COD_ATR, DSC_ATR, "
                             "PRE_FAC, VAL_FAC, COD_CLF, COD_EDM) VALUES ") +
                  rows.join(QStringLiteral(", ")),
              values);
    f.invoices.append();
    f.fill(f.invoices, order);
    if (state)
        state->ResumeTiming();
    return bench::raw::timed(took, [&] {
        return Transaction::retrying(f.db, [&] {
            return tallora::invoicing::SaveInvoice(
                f.db, f.invoices,
                {.ownerName = QStringLiteral("Ana Diaz"),
                 .saveLines = [&](int invoice, bool isNew) { lines.save(invoice, isNew); },
                 .workingKey = key});
        });
    });
}

// ---------------------------------------------------------------- raw baseline

// The invoice's parts as the raw path writes them: the entry and its lines,
// the invoice (on a new order) and its lines, the receivable and its advance
// application in both databases; then the entry's tag (it names the invoice)
// and the order's state here and on its twin (stamps renewed).
const bench::raw::Family& invoiceFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_FAC",
        .parts = bench::raw::postedEntryThen(
            "DAT_FAC", {{.table = "DAT_FAC",
                         .key = "ID_FAC",
                         .find = "ID_FAC = ?",
                         .links = {{"COD_DRO", "DAT_DRO"}, {"COD_ORD", "DAT_ORD"}},
                         .mirror = Mirror::Twin,
                         .translated = {{"COD_ORD", "DAT_ORD"},
                                        {"COD_DRO", "DAT_DRO"},
                                        {"COD_CLT", "DAT_CLT"},
                                        {"COD_VHC", "DAT_VHC"},
                                        {"COD_CLT2", "DAT_CLT"},
                                        {"COD_VND", "DAT_VND"},
                                        {"COD_NCCL", "NCF_CTL.ID_NCCL"}}},
                        {.table = "FAC_DTA",
                         .owner = "DAT_FAC",
                         .ownerColumn = "COD_FAC",
                         .mirror = Mirror::LinesUnderTwin,
                         .translated = {{"COD_ATR", "DAT_ATR"}}},
                        {.table = "FAC_CXC",
                         .key = "ID_CXC",
                         .owner = "DAT_FAC",
                         .ownerColumn = "COD_FAC",
                         .mirror = Mirror::Twin,
                         .translated = {{"COD_FAC", "DAT_FAC"}}},
                        {.table = "CXC_ABN",
                         .owner = "FAC_CXC",
                         .ownerColumn = "COD_CXC",
                         .mirror = Mirror::RowsUnderTwin},
                        {.table = "DAT_ORD",
                         .key = "ID_ORD",
                         .find = "ID_ORD IN (SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ?)",
                         .mirror = Mirror::Twin,
                         .existing = true}}),
        .varying = {"REF_DRO"},
        .afterInserts =
            [](Connection& db, const std::map<QString, int>& keys) {
                bench::raw::tagEntry(db, keys, "[FAC][CXC][%1]", "DAT_FAC");
                db.exec(QStringLiteral("UPDATE DAT_ORD SET EST_ORD = 'FC', %1 WHERE ID_ORD = ?")
                            .arg(ChangeStampRenewal()),
                        {keys.at("DAT_ORD")});
                db.exec(QStringLiteral("UPDATE %1 SET EST_ORD = 'FC', %2 WHERE IDC_DOC = ? ORDER "
                                       "BY ID_ORD LIMIT 1")
                            .arg(Connection::qualified(db.mirrorDatabaseName(), "DAT_ORD"),
                                 ChangeStampRenewal()),
                        {keys.at("DAT_ORD")});
            },
        .prepare = [](Connection&) -> std::map<QString, int> {
            return {{"DAT_ORD", Fixture::get().newOrder()}};
        }};
    return family;
}

bench::raw::Checked& checkedPath(Fixture& f) {
    static bench::raw::Checked checked =
        bench::raw::checkedPath(f.db, f.mirror, invoiceFamily(), saveWithTheUnit(f));
    return checked;
}

void BM_SalesInvoiceSave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    for (auto _ : state)
        saveWithTheUnit(f, &state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SalesInvoiceSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternated, after both were checked to write the same rows.
void BM_SalesInvoiceSaveVersusRaw(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::raw::saveVersusRaw(
        state, checkedPath(f),
        [&](std::chrono::steady_clock::duration* took) {
            saveWithTheUnit(f, nullptr, took);
            return true;
        },
        0.8, "sales invoice save against raw");
}
BENCHMARK(BM_SalesInvoiceSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The save on a small and a large history of invoices, each of the
// history's for a customer of its own (its order one of its own too).
void BM_SalesInvoiceSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(state, f.db, f.mirror, invoiceFamily(),
                           [&](std::chrono::steady_clock::duration* took) {
                               return saveWithTheUnit(f, nullptr, took);
                           },
                           "sales invoice save",
                           {{"COD_CLT", "1000000 + seq"}, {"COD_CLT2", "1000000 + seq"}});
}
BENCHMARK(BM_SalesInvoiceSaveOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The cost of saving a supplier invoice of 20 account lines on credit with
// the mirror copy on, as payables saves it (SavePurchaseInvoice: the invoice
// row through its dataset, the lines moved from their working set, the entry
// with JournalEntry, the payable and its own application, every twin), in
// one transaction. items_per_second is invoices per second.
//
// Beside it, the same rows written by plain statements sent one after the
// other in one transaction (the invoice, its lines, the entry and its lines,
// their twins, the payable, its twin and both own applications), so the cost
// of the shared save shows as the difference. BM_InvoiceSaveVersusRaw
// alternates the two, so their ratio is measured under the same load.
// Run: <build>/bench/invoice_bench (needs the test server; scripts/bench does it).

#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "services/payments/PurchaseInvoice.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int supplier = 0, supplierTwin = 0, payables = 0, withheld = 0;
    std::vector<int> accounts, accountTwins;
    Dataset invoices{db};

    static Fixture& get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        using namespace tallora::testing;
        TestInstallation::get().clearTables({"DAT_FDC", "FDC_CTA", "FDC_CXP", "CXP_ABN", "DAT_DRO",
                                             "DRO_CTA", "DAT_PVD", "NMN_DTA2"});
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        payables = chart.payables;
        withheld = AddAccount({.code = 2105, .superior = chart.currentLiabilities});
        for (int i = 0; i < Lines; ++i) {
            accounts.push_back(AddAccount({.code = 610000 + i, .superior = chart.currentAssets}));
            accountTwins.push_back(
                db.scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {accounts.back()})
                    .toInt());
        }
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CXP1_CTC = ?, IMP3_CTC = ?",
                {payables, withheld});
        supplier = AddSupplier({.name = "Pinturas del Cibao"});
        supplierTwin = AddTwin("DAT_PVD", "ID_PVD", supplier, "NOM_PVD",
                               {QStringLiteral("Pinturas del Cibao")});
        // As the payables window has it: the whole table.
        invoices.openTable("DAT_FDC");
    }

    // Invoice 20 × 59.00 = 1180.00, ITBIS 180.00 of which 54.00 withheld.
    void fill(Dataset& fdc) {
        fdc.setValue("FCH_FDC", QDate(2026, 3, 14));
        fdc.setValue("COD_PVD", supplier);
        fdc.setValue("NFAC_FDC", 4410);
        fdc.setValue("NCF_FDC", QStringLiteral("B01000000000000001"));
        fdc.setValue("COD_CND", 2);
        fdc.setValue("COD_ORG", 1);
        fdc.setValue("STOT_FDC", Money::fromInteger(1000));
        fdc.setValue("IMP_FDC", Money::fromInteger(180));
        fdc.setValue("IMP2_FDC", Money::fromInteger(54));
        fdc.setValue("TOT_FDC", Money::fromInteger(1180));
        fdc.setValue("EST_FDC", QStringLiteral("PR"));
    }
};

// The lines are typed into their working set while the window is open; the
// save (timed) moves them under the invoice.
void saveWithTheUnit(Fixture& f, benchmark::State* state = nullptr) {
    if (state)
        state->PauseTiming();
    DocumentLines lines(f.db, "FDC_CTA", "COD_FDC");
    const int key = lines.open(0);
    QStringList rows;
    QVariantList values;
    for (int account : f.accounts) {
        rows << QStringLiteral("(?, ?, ?, 0)");
        values << key << account << QVariant::fromValue(Money::fromInteger(59));
    }
    f.db.exec(QStringLiteral("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC, COD_EDM) VALUES ") +
                  rows.join(QStringLiteral(", ")),
              values);
    f.invoices.append();
    f.fill(f.invoices);
    if (state)
        state->ResumeTiming();
    Transaction::retrying(f.db, [&] {
        return SavePurchaseInvoice(f.db, f.invoices,
                                   {.supplierName = QStringLiteral("Pinturas del Cibao"),
                                    .saveLines = [&](int id, bool isNew) { lines.save(id, isNew); },
                                    .workingKey = key});
    });
}

// The same rows, statement after statement.
void saveRaw(Fixture& f) {
    Connection& db = f.db;
    const QString m = f.mirror;
    auto q = [&](const char* table) { return Connection::qualified(m, QString::fromLatin1(table)); };
    auto insert = [&](const QString& sql, const QVariantList& values) {
        Command cmd(db, sql);
        cmd.bindAll(values).exec();
        return int(cmd.lastInsertId());
    };
    const QDate date(2026, 3, 14);
    const QVariant total = QVariant::fromValue(Money::fromInteger(1180));
    const QVariant own = QVariant::fromValue(Money::fromInteger(54));
    const QVariant line = QVariant::fromValue(Money::fromInteger(59));
    const QVariant credit = QVariant::fromValue(Money::fromInteger(1126));
    Transaction tx(db);
    const QString header = "(FCH_FDC, COD_PVD, NFAC_FDC, NCF_FDC, COD_CND, COD_ORG, COD_CTC, "
                           "STOT_FDC, IMP_FDC, IMP2_FDC, TOT_FDC, EST_FDC, COD_DRO, IDC_DOC)";
    const int entry = insert("INSERT INTO DAT_DRO (REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES "
                             "('[FDC][]', ?, 'Factura', 1)",
                             {date});
    QStringList rows;
    QVariantList values;
    values << entry << f.payables << QVariant::fromValue(Money()) << credit;
    values << entry << f.withheld << QVariant::fromValue(Money()) << own;
    rows << "(?, ?, ?, ?)" << "(?, ?, ?, ?)";
    for (int account : f.accounts) {
        rows << "(?, ?, ?, ?)";
        values << entry << account << line << QVariant::fromValue(Money());
    }
    db.exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES " + rows.join(", "),
            values);
    const int entryTwin = insert("INSERT INTO " + q("DAT_DRO") +
                                     " (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES "
                                     "(?, '[FDC][]', ?, 'Factura', 1)",
                                 {entry, date});
    db.exec("UPDATE DAT_DRO SET IDC_DOC = ? WHERE ID_DRO = ?", {entryTwin, entry});
    db.exec("INSERT INTO " + q("DRO_CTA") +
                " (COD_DRO, COD_CTC, DR_CTA, CR_CTA) SELECT ?, c.IDC_DOC, l.DR_CTA, l.CR_CTA "
                "FROM DRO_CTA l JOIN DAT_CTC c ON c.ID_CTC = l.COD_CTC WHERE l.COD_DRO = ?",
            {entryTwin, entry});
    const int invoice = insert("INSERT INTO DAT_FDC " + header +
                                   " VALUES (?, ?, 4410, 'B01000000000000001', 2, 1, ?, 1000, "
                                   "180, 54, 1180, 'PC', ?, 0)",
                               {date, f.supplier, f.payables, entry});
    db.exec("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?",
            {QStringLiteral("[FDC][%1]").arg(invoice), entry});
    rows.clear();
    values.clear();
    for (int account : f.accounts) {
        rows << "(?, ?, ?)";
        values << invoice << account << line;
    }
    db.exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES " + rows.join(", "), values);
    const int invoiceTwin = insert("INSERT INTO " + q("DAT_FDC") + " " + header +
                                       " VALUES (?, ?, 4410, 'B01000000000000001', 2, 1, ?, 1000, "
                                       "180, 54, 1180, 'PC', ?, ?)",
                                   {date, f.supplierTwin, 0, entryTwin, invoice});
    db.exec("UPDATE DAT_FDC SET IDC_DOC = ? WHERE ID_FDC = ?", {invoiceTwin, invoice});
    db.exec("INSERT INTO " + q("FDC_CTA") +
                " (COD_FDC, COD_CTC, VAL_CTC) SELECT ?, c.IDC_DOC, l.VAL_CTC FROM FDC_CTA l JOIN "
                "DAT_CTC c ON c.ID_CTC = l.COD_CTC WHERE l.COD_FDC = ?",
            {invoiceTwin, invoice});
    const int payable =
        insert("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) VALUES (?, ?)", {invoice, total});
    const int payableTwin = insert("INSERT INTO " + q("FDC_CXP") +
                                       " (IDC_DOC, COD_FDC, MNT_CXP) VALUES (?, ?, ?)",
                                   {payable, invoiceTwin, total});
    db.exec("UPDATE FDC_CXP SET IDC_DOC = ? WHERE ID_CXP = ?", {payableTwin, payable});
    db.exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, -1, ?, ?)",
            {payable, date, own});
    db.exec("INSERT INTO " + q("CXP_ABN") +
                " (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, -1, ?, ?)",
            {payableTwin, date, own});
    tx.commit();
}

void BM_InvoiceSave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    for (auto _ : state)
        saveWithTheUnit(f, &state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvoiceSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InvoiceRaw(benchmark::State& state) {
    Fixture& f = Fixture::get();
    for (auto _ : state)
        saveRaw(f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvoiceRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternated; ratio is raw time over the unit's time (1.0: as fast as raw).
void BM_InvoiceSaveVersusRaw(benchmark::State& state) {
    Fixture& f = Fixture::get();
    double unit = 0, raw = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        saveWithTheUnit(f);
        const auto t1 = std::chrono::steady_clock::now();
        saveRaw(f);
        const auto t2 = std::chrono::steady_clock::now();
        unit += std::chrono::duration<double>(t1 - t0).count();
        raw += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["unit_per_second"] = unit > 0 ? double(state.iterations()) / unit : 0;
    state.counters["raw_per_second"] = raw > 0 ? double(state.iterations()) / raw : 0;
    state.counters["ratio"] = unit > 0 ? raw / unit : 0;
}
BENCHMARK(BM_InvoiceSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The cost of saving a supplier invoice of 20 account lines on credit with
// the mirror copy on, as payables saves it (SavePurchaseInvoice: the invoice
// row through its dataset, the lines moved from their working set, the entry
// with JournalEntry, the payable and its own application, every twin), in
// one transaction. Typing the lines into the working set is not timed.
// items_per_second is invoices per second.
//
// Beside it, the same rows written by plain statements sent one after the
// other in one transaction: every column of each row (the values the save
// wrote for the first invoice), the mirror copies made on the server with
// their foreign keys translated to the twins' keys. BM_InvoiceSaveVersusRaw
// first checks that both write the same rows, then alternates the two (which
// goes first alternates too) and reports the medians of the samples.
// Run: <build>/bench/invoice_bench (needs the test server; scripts/bench does it).

#include "bench/RawRows.h"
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <optional>

using namespace tallora::data;
using tallora::testing::TestInstallation;
using namespace raw_rows;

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
// save (timed) moves them under the invoice. Returns the invoice's key.
int saveWithTheUnit(Fixture& f, benchmark::State* state = nullptr,
                    std::chrono::steady_clock::duration* took = nullptr) {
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
    const auto start = std::chrono::steady_clock::now();
    Transaction::retrying(f.db, [&] {
        return SavePurchaseInvoice(f.db, f.invoices,
                                   {.supplierName = QStringLiteral("Pinturas del Cibao"),
                                    .saveLines = [&](int id, bool isNew) { lines.save(id, isNew); },
                                    .workingKey = key});
    });
    if (took)
        *took = std::chrono::steady_clock::now() - start;
    return f.invoices.field("ID_FDC").asInt();
}

// ---------------------------------------------------------------- raw baseline

// Every row a saved invoice made, in both databases, as text.
QStringList documentRows(Fixture& f, int invoice) {
    Connection& db = f.db;
    const auto rowsOf = [&db](const QString& table, const QString& where,
                              const QVariantList& values) {
        return raw_rows::rowsOf(db, table, where, values,
                                {"IDC_DOC", "COD_DRO", "COD_FDC", "COD_CXP", "REF_DRO", "COD_EDM"});
    };
    auto m = [&](const char* table) {
        return Connection::qualified(f.mirror, QString::fromLatin1(table));
    };
    const int entry = db.scalar("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {invoice}).toInt();
    const QString payables = "SELECT ID_CXP FROM FDC_CXP WHERE COD_FDC = ?";
    QStringList all;
    const auto add = [&](const QString& what, const QStringList& rows) {
        all << what + QStringLiteral(": %1 rows").arg(rows.size());
        for (const QString& row : rows)
            all << QStringLiteral("  ") + row;
    };
    add("DAT_FDC", rowsOf("DAT_FDC", "ID_FDC = ?", {invoice}));
    add("FDC_CTA", rowsOf("FDC_CTA", "COD_FDC = ?", {invoice}));
    add("DAT_DRO", rowsOf("DAT_DRO", "ID_DRO = ?", {entry}));
    add("DRO_CTA", rowsOf("DRO_CTA", "COD_DRO = ?", {entry}));
    add("FDC_CXP", rowsOf("FDC_CXP", "COD_FDC = ?", {invoice}));
    add("CXP_ABN", rowsOf("CXP_ABN", "COD_CXP IN (" + payables + ")", {invoice}));
    add("mirror DAT_FDC", rowsOf(m("DAT_FDC"), "IDC_DOC = ?", {invoice}));
    add("mirror FDC_CTA",
        rowsOf(m("FDC_CTA"),
               "COD_FDC IN (SELECT ID_FDC FROM " + m("DAT_FDC") + " WHERE IDC_DOC = ?)",
               {invoice}));
    add("mirror DAT_DRO", rowsOf(m("DAT_DRO"), "IDC_DOC = ?", {entry}));
    add("mirror DRO_CTA",
        rowsOf(m("DRO_CTA"),
               "COD_DRO IN (SELECT ID_DRO FROM " + m("DAT_DRO") + " WHERE IDC_DOC = ?)", {entry}));
    add("mirror FDC_CXP", rowsOf(m("FDC_CXP"), "IDC_DOC IN (" + payables + ")", {invoice}));
    add("mirror CXP_ABN", rowsOf(m("CXP_ABN"),
                                 "COD_CXP IN (SELECT ID_CXP FROM " + m("FDC_CXP") +
                                     " WHERE IDC_DOC IN (" + payables + "))",
                                 {invoice}));
    // The links: each part's twin found through its own key.
    all << QStringLiteral("twins linked: %1")
               .arg(db.scalar("SELECT COUNT(*) FROM DAT_FDC s JOIN " + m("DAT_FDC") +
                                  " t ON t.IDC_DOC = s.ID_FDC AND s.IDC_DOC = t.ID_FDC JOIN " +
                                  m("DAT_DRO") +
                                  " e ON e.ID_DRO = t.COD_DRO AND e.IDC_DOC = s.COD_DRO "
                                  "WHERE s.ID_FDC = ?",
                              {invoice})
                        .toInt());
    return all;
}

// The raw path's statements, made once from the first invoice the save wrote:
// every written column, with that invoice's values (keys aside).
struct RawPlan {
    QStringList fdc, fdcLines, dro, droLines, cxp, abn;
    QVariantList fdcValues, droValues, cxpValues, abnValues;
    std::vector<QVariantList> fdcLineValues, droLineValues;
};

RawPlan rawPlan(Fixture& f, int invoice) {
    Connection& db = f.db;
    RawPlan p;
    p.fdc = writtenColumns(db, "DAT_FDC");
    p.fdcLines = writtenColumns(db, "FDC_CTA");
    p.dro = writtenColumns(db, "DAT_DRO");
    p.droLines = writtenColumns(db, "DRO_CTA");
    p.cxp = writtenColumns(db, "FDC_CXP");
    p.abn = writtenColumns(db, "CXP_ABN");
    const int entry = db.scalar("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {invoice}).toInt();
    p.fdcValues = rowValues(db, p.fdc, "DAT_FDC", "ID_FDC = ?", {invoice});
    p.droValues = rowValues(db, p.dro, "DAT_DRO", "ID_DRO = ?", {entry});
    rowValues(db, p.fdcLines, "FDC_CTA", "COD_FDC = ? ORDER BY 1", {invoice}, &p.fdcLineValues);
    rowValues(db, p.droLines, "DRO_CTA", "COD_DRO = ? ORDER BY 1", {entry}, &p.droLineValues);
    p.cxpValues = rowValues(db, p.cxp, "FDC_CXP", "COD_FDC = ?", {invoice});
    p.abnValues = rowValues(db, p.abn, "CXP_ABN",
                            "COD_CXP IN (SELECT ID_CXP FROM FDC_CXP WHERE COD_FDC = ?)", {invoice});
    return p;
}

// The same rows, statement after statement. Returns the invoice's key.
int saveRaw(Fixture& f, const RawPlan& p) {
    Connection& db = f.db;
    const QString m = f.mirror;
    const std::map<QString, QString> keyOf{
        {"DAT_DRO", "ID_DRO"}, {"DAT_PVD", "ID_PVD"}, {"DAT_CTC", "ID_CTC"}, {"DAT_FDC", "ID_FDC"}};
    Transaction tx(db);
    const int entry = insertRow(
        db, "DAT_DRO", p.dro,
        with(p.dro, p.droValues, {{"IDC_DOC", 0}, {"REF_DRO", QStringLiteral("[FDC][]")}}));
    insertRows(db, "DRO_CTA", p.droLines, p.droLineValues, {{"COD_DRO", entry}});
    const int invoice = insertRow(db, "DAT_FDC", p.fdc,
                                  with(p.fdc, p.fdcValues, {{"IDC_DOC", 0}, {"COD_DRO", entry}}));
    insertRows(db, "FDC_CTA", p.fdcLines, p.fdcLineValues, {{"COD_FDC", invoice}});
    db.exec("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?",
            {QStringLiteral("[FDC][%1]").arg(invoice), entry});

    QStringList droCopied = p.dro;
    droCopied.removeAll("IDC_DOC");
    const int entryTwin = copyToMirror(db, m, "DAT_DRO", QStringList{"IDC_DOC"} + droCopied, {},
                                       keyOf, {}, "s.ID_DRO = ?", {entry}, "ID_DRO");
    db.exec("UPDATE DAT_DRO SET IDC_DOC = ? WHERE ID_DRO = ?", {entryTwin, entry});
    copyToMirror(db, m, "DRO_CTA", p.droLines, {{"COD_CTC", "DAT_CTC"}}, keyOf, {"COD_DRO"},
                 "s.COD_DRO = ?", {entryTwin, entry});

    QStringList fdcCopied = p.fdc;
    fdcCopied.removeAll("IDC_DOC");
    const int invoiceTwin = copyToMirror(db, m, "DAT_FDC", QStringList{"IDC_DOC"} + fdcCopied,
                                         {{"COD_DRO", "DAT_DRO"},
                                          {"COD_PVD", "DAT_PVD"},
                                          {"COD_CTC", "DAT_CTC"},
                                          {"COD_CTC2", "DAT_CTC"}},
                                         keyOf, {}, "s.ID_FDC = ?", {invoice}, "ID_FDC");
    db.exec("UPDATE DAT_FDC SET IDC_DOC = ? WHERE ID_FDC = ?", {invoiceTwin, invoice});
    copyToMirror(db, m, "FDC_CTA", p.fdcLines, {{"COD_CTC", "DAT_CTC"}}, keyOf, {"COD_FDC"},
                 "s.COD_FDC = ?", {invoiceTwin, invoice});

    const int payable = insertRow(db, "FDC_CXP", p.cxp,
                                  with(p.cxp, p.cxpValues, {{"IDC_DOC", 0}, {"COD_FDC", invoice}}));
    QStringList cxpCopied = p.cxp;
    cxpCopied.removeAll("IDC_DOC");
    const int payableTwin =
        copyToMirror(db, m, "FDC_CXP", QStringList{"IDC_DOC"} + cxpCopied, {{"COD_FDC", "DAT_FDC"}},
                     keyOf, {}, "s.ID_CXP = ?", {payable}, "ID_CXP");
    db.exec("UPDATE FDC_CXP SET IDC_DOC = ? WHERE ID_CXP = ?", {payableTwin, payable});
    insertRow(db, "CXP_ABN", p.abn, with(p.abn, p.abnValues, {{"COD_CXP", payable}}));
    insertRow(db, Connection::qualified(m, "CXP_ABN"), p.abn,
              with(p.abn, p.abnValues, {{"COD_CXP", payableTwin}}));
    tx.commit();
    return invoice;
}

// The raw plan, from the first invoice the save wrote; empty when the two
// paths do not write the same rows (the message says where they differ).
struct Checked {
    std::optional<RawPlan> plan;
    std::string difference;
};

const Checked& checkedPlan(Fixture& f) {
    static const Checked checked = [&f] {
        Checked c;
        const int first = saveWithTheUnit(f);
        RawPlan plan = rawPlan(f, first);
        const QStringList unit = documentRows(f, first);
        const QStringList raw = documentRows(f, saveRaw(f, plan));
        if (unit != raw) {
            for (qsizetype i = 0; i < std::max(unit.size(), raw.size()); ++i)
                if (unit.value(i) != raw.value(i)) {
                    c.difference =
                        QStringLiteral("the raw path writes other rows: save '%1', raw '%2'")
                            .arg(unit.value(i), raw.value(i))
                            .toStdString();
                    break;
                }
            return c;
        }
        c.plan = std::move(plan);
        return c;
    }();
    return checked;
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
    const Checked& checked = checkedPlan(f);
    if (!checked.plan) {
        state.SkipWithError(checked.difference.c_str());
        return;
    }
    for (auto _ : state)
        saveRaw(f, *checked.plan);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvoiceRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternated (which goes first alternates too), each sample timed on
// its own; ratio is the raw path's median time over the save's (1.0: as fast
// as raw), after both were checked to write the same rows.
void BM_InvoiceSaveVersusRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& f = Fixture::get();
    const Checked& checked = checkedPlan(f);
    if (!checked.plan) {
        state.SkipWithError(checked.difference.c_str());
        return;
    }
    std::vector<double> unit, raw;
    bool rawFirst = false;
    for (auto _ : state) {
        Clock::duration took{};
        const auto timedRaw = [&] {
            const auto start = Clock::now();
            saveRaw(f, *checked.plan);
            raw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        if (rawFirst)
            timedRaw();
        saveWithTheUnit(f, nullptr, &took);
        unit.push_back(std::chrono::duration<double, std::milli>(took).count());
        if (!rawFirst)
            timedRaw();
        rawFirst = !rawFirst;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    const double u = median(unit), r = median(raw);
    state.counters["program_ms"] = u;
    state.counters["baseline_ms"] = r;
    state.counters["ratio"] = u > 0 ? r / u : 0;
    state.counters["goal_at_least"] = 0.8;
    state.SetLabel("purchase invoice save against raw");
}
BENCHMARK(BM_InvoiceSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

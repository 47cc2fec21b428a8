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

#include "bench/RawRows.h"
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

using namespace tallora::data;
using namespace raw_rows;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int customer = 0, vehicle = 0;
    std::vector<int> articles;
    Dataset invoices{db};
    int statements = 0; // counted while `counting`
    bool counting = false;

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
        db.setStatementHook([this](const QString&) {
            if (counting)
                ++statements;
        });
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
                    std::chrono::steady_clock::duration* took = nullptr,
                    int* statements = nullptr) {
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
    f.statements = 0;
    f.counting = true;
    const auto start = std::chrono::steady_clock::now();
    const int id = Transaction::retrying(f.db, [&] {
        return tallora::invoicing::SaveInvoice(
            f.db, f.invoices,
            {.ownerName = QStringLiteral("Ana Diaz"),
             .saveLines = [&](int invoice, bool isNew) { lines.save(invoice, isNew); },
             .workingKey = key});
    });
    if (took)
        *took = std::chrono::steady_clock::now() - start;
    f.counting = false;
    if (statements)
        *statements = f.statements;
    return id;
}

// ---------------------------------------------------------------- raw baseline

// Every row a saved invoice made, in both databases, as text.
QStringList documentRows(Fixture& f, int invoice) {
    Connection& db = f.db;
    auto m = [&](const char* table) {
        return Connection::qualified(f.mirror, QString::fromLatin1(table));
    };
    const auto rows = [&db](const QString& table, const QString& where,
                            const QVariantList& values) {
        return rowsOf(db, table, where, values,
                      {"IDC_DOC", "COD_DRO", "COD_FAC", "COD_CXC", "COD_ORD", "REF_DRO", "DTA_DRO",
                       "COD_EDM"});
    };
    const int entry = db.scalar("SELECT COD_DRO FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toInt();
    const int order = db.scalar("SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toInt();
    const QString receivable = "SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ?";
    QStringList all;
    const auto add = [&](const QString& what, const QStringList& found) {
        all << what + QStringLiteral(": %1 rows").arg(found.size());
        for (const QString& row : found)
            all << QStringLiteral("  ") + row;
    };
    add("DAT_FAC", rows("DAT_FAC", "ID_FAC = ?", {invoice}));
    add("FAC_DTA", rows("FAC_DTA", "COD_FAC = ?", {invoice}));
    add("DAT_DRO", rows("DAT_DRO", "ID_DRO = ?", {entry}));
    add("DRO_CTA", rows("DRO_CTA", "COD_DRO = ?", {entry}));
    add("FAC_CXC", rows("FAC_CXC", "COD_FAC = ?", {invoice}));
    add("CXC_ABN", rows("CXC_ABN", "COD_CXC IN (" + receivable + ")", {invoice}));
    add("DAT_ORD", rows("DAT_ORD", "ID_ORD = ?", {order}));
    add("mirror DAT_FAC", rows(m("DAT_FAC"), "IDC_DOC = ?", {invoice}));
    add("mirror FAC_DTA",
        rows(m("FAC_DTA"), "COD_FAC IN (SELECT ID_FAC FROM " + m("DAT_FAC") + " WHERE IDC_DOC = ?)",
             {invoice}));
    add("mirror DAT_DRO", rows(m("DAT_DRO"), "IDC_DOC = ?", {entry}));
    add("mirror DRO_CTA",
        rows(m("DRO_CTA"), "COD_DRO IN (SELECT ID_DRO FROM " + m("DAT_DRO") + " WHERE IDC_DOC = ?)",
             {entry}));
    add("mirror FAC_CXC", rows(m("FAC_CXC"), "IDC_DOC IN (" + receivable + ")", {invoice}));
    add("mirror CXC_ABN", rows(m("CXC_ABN"),
                               "COD_CXC IN (SELECT ID_CXC FROM " + m("FAC_CXC") +
                                   " WHERE IDC_DOC IN (" + receivable + "))",
                               {invoice}));
    add("mirror DAT_ORD", rows(m("DAT_ORD"), "IDC_DOC = ?", {order}));
    all << QStringLiteral("twins linked: %1")
               .arg(db.scalar("SELECT COUNT(*) FROM DAT_FAC s JOIN " + m("DAT_FAC") +
                                  " t ON t.IDC_DOC = s.ID_FAC AND s.IDC_DOC = t.ID_FAC JOIN " +
                                  m("DAT_DRO") +
                                  " e ON e.ID_DRO = t.COD_DRO AND e.IDC_DOC = s.COD_DRO "
                                  "WHERE s.ID_FAC = ?",
                              {invoice})
                        .toInt());
    return all;
}

struct RawPlan {
    QStringList fac, facLines, dro, droLines, cxc, abn;
    QVariantList facValues, droValues, cxcValues, abnValues;
    std::vector<QVariantList> facLineValues, droLineValues;
};

RawPlan rawPlan(Fixture& f, int invoice) {
    Connection& db = f.db;
    RawPlan p;
    p.fac = writtenColumns(db, "DAT_FAC");
    p.facLines = writtenColumns(db, "FAC_DTA");
    p.dro = writtenColumns(db, "DAT_DRO");
    p.droLines = writtenColumns(db, "DRO_CTA");
    p.cxc = writtenColumns(db, "FAC_CXC");
    p.abn = writtenColumns(db, "CXC_ABN");
    const int entry = db.scalar("SELECT COD_DRO FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toInt();
    p.facValues = rowValues(db, p.fac, "DAT_FAC", "ID_FAC = ?", {invoice});
    p.droValues = rowValues(db, p.dro, "DAT_DRO", "ID_DRO = ?", {entry});
    rowValues(db, p.facLines, "FAC_DTA", "COD_FAC = ? ORDER BY 1", {invoice}, &p.facLineValues);
    rowValues(db, p.droLines, "DRO_CTA", "COD_DRO = ? ORDER BY 1", {entry}, &p.droLineValues);
    p.cxcValues = rowValues(db, p.cxc, "FAC_CXC", "COD_FAC = ?", {invoice});
    p.abnValues = rowValues(db, p.abn, "CXC_ABN",
                            "COD_CXC IN (SELECT ID_CXC FROM FAC_CXC WHERE COD_FAC = ?)", {invoice});
    return p;
}

// The same rows, statement after statement, for order `order`. Returns the invoice's key.
int saveRaw(Fixture& f, const RawPlan& p, int order, int* statements = nullptr) {
    Connection& db = f.db;
    const QString m = f.mirror;
    const std::map<QString, QString> keyOf{
        {"DAT_DRO", "ID_DRO"}, {"DAT_CLT", "ID_CLT"},  {"DAT_CTC", "ID_CTC"},
        {"DAT_FAC", "ID_FAC"}, {"DAT_ORD", "ID_ORD"},  {"DAT_VHC", "ID_VHC"},
        {"DAT_VND", "ID_VND"}, {"NCF_CTL", "ID_NCCL"}, {"DAT_ATR", "ID_ATR"}};
    f.statements = 0;
    f.counting = true;
    Transaction tx(db);
    const int entry = insertRow(
        db, "DAT_DRO", p.dro,
        with(p.dro, p.droValues, {{"IDC_DOC", 0}, {"REF_DRO", QStringLiteral("[FAC][CXC][]")}}));
    insertRows(db, "DRO_CTA", p.droLines, p.droLineValues, {{"COD_DRO", entry}});
    const int invoice = insertRow(
        db, "DAT_FAC", p.fac,
        with(p.fac, p.facValues, {{"IDC_DOC", 0}, {"COD_DRO", entry}, {"COD_ORD", order}}));
    insertRows(db, "FAC_DTA", p.facLines, p.facLineValues, {{"COD_FAC", invoice}});
    db.exec("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?",
            {QStringLiteral("[FAC][CXC][%1]").arg(invoice), entry});
    db.exec("UPDATE DAT_ORD SET EST_ORD = 'FC' WHERE ID_ORD = ?", {order});
    db.exec(QStringLiteral("UPDATE %1 t JOIN DAT_ORD s ON t.ID_ORD = s.IDC_DOC SET t.EST_ORD = "
                           "'FC' WHERE s.ID_ORD = ?")
                .arg(Connection::qualified(m, "DAT_ORD")),
            {order});

    QStringList droCopied = p.dro;
    droCopied.removeAll("IDC_DOC");
    const int entryTwin = copyToMirror(db, m, "DAT_DRO", QStringList{"IDC_DOC"} + droCopied, {},
                                       keyOf, {}, "s.ID_DRO = ?", {entry}, "ID_DRO");
    db.exec("UPDATE DAT_DRO SET IDC_DOC = ? WHERE ID_DRO = ?", {entryTwin, entry});
    copyToMirror(db, m, "DRO_CTA", p.droLines, {{"COD_CTC", "DAT_CTC"}}, keyOf, {"COD_DRO"},
                 "s.COD_DRO = ?", {entryTwin, entry});

    QStringList facCopied = p.fac;
    facCopied.removeAll("IDC_DOC");
    const int invoiceTwin = copyToMirror(db, m, "DAT_FAC", QStringList{"IDC_DOC"} + facCopied,
                                         {{"COD_ORD", "DAT_ORD"},
                                          {"COD_DRO", "DAT_DRO"},
                                          {"COD_CLT", "DAT_CLT"},
                                          {"COD_VHC", "DAT_VHC"},
                                          {"COD_CLT2", "DAT_CLT"},
                                          {"COD_VND", "DAT_VND"},
                                          {"COD_NCCL", "NCF_CTL"}},
                                         keyOf, {}, "s.ID_FAC = ?", {invoice}, "ID_FAC");
    db.exec("UPDATE DAT_FAC SET IDC_DOC = ? WHERE ID_FAC = ?", {invoiceTwin, invoice});
    copyToMirror(db, m, "FAC_DTA", p.facLines, {{"COD_ATR", "DAT_ATR"}}, keyOf, {"COD_FAC"},
                 "s.COD_FAC = ?", {invoiceTwin, invoice});

    const int receivable = insertRow(
        db, "FAC_CXC", p.cxc, with(p.cxc, p.cxcValues, {{"IDC_DOC", 0}, {"COD_FAC", invoice}}));
    QStringList cxcCopied = p.cxc;
    cxcCopied.removeAll("IDC_DOC");
    const int receivableTwin =
        copyToMirror(db, m, "FAC_CXC", QStringList{"IDC_DOC"} + cxcCopied, {{"COD_FAC", "DAT_FAC"}},
                     keyOf, {}, "s.ID_CXC = ?", {receivable}, "ID_CXC");
    db.exec("UPDATE FAC_CXC SET IDC_DOC = ? WHERE ID_CXC = ?", {receivableTwin, receivable});
    insertRow(db, "CXC_ABN", p.abn, with(p.abn, p.abnValues, {{"COD_CXC", receivable}}));
    insertRow(db, Connection::qualified(m, "CXC_ABN"), p.abn,
              with(p.abn, p.abnValues, {{"COD_CXC", receivableTwin}}));
    tx.commit();
    f.counting = false;
    if (statements)
        *statements = f.statements;
    return invoice;
}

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
        const QStringList raw = documentRows(f, saveRaw(f, plan, f.newOrder()));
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

void BM_SalesInvoiceSave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    for (auto _ : state)
        saveWithTheUnit(f, &state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SalesInvoiceSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternated (which goes first alternates too), each sample timed on
// its own; ratio is the raw path's median time over the save's (1.0: as fast
// as raw), after both were checked to write the same rows.
void BM_SalesInvoiceSaveVersusRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& f = Fixture::get();
    const Checked& checked = checkedPlan(f);
    if (!checked.plan) {
        state.SkipWithError(checked.difference.c_str());
        return;
    }
    std::vector<double> unit, raw;
    int unitStatements = 0, rawStatements = 0;
    bool rawFirst = false;
    for (auto _ : state) {
        Clock::duration took{};
        const auto timedRaw = [&] {
            const int order = f.newOrder();
            const auto start = Clock::now();
            saveRaw(f, *checked.plan, order, &rawStatements);
            raw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        if (rawFirst)
            timedRaw();
        saveWithTheUnit(f, nullptr, &took, &unitStatements);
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
    state.counters["program_statements"] = unitStatements;
    state.counters["baseline_statements"] = rawStatements;
    state.SetLabel("sales invoice save against raw");
}
BENCHMARK(BM_SalesInvoiceSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

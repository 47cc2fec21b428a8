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
// BM_PaymentSaveVersusRaw and BM_ReturnSaveVersusRaw do the same for a
// supplier payment and a supplier return on the invoice.
// Run: <build>/bench/invoice_bench (needs the test server; scripts/bench does it).

#include "bench/RawSave.h"
#include "bench/SaveHistory.h"
#include "common/ChangeStamps.h"
#include "common/DocumentLines.h"
#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "payables/SupplierPayments.h"
#include "payables/returns/SupplierReturn.h"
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

using namespace tallora;
using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int supplier = 0, supplierTwin = 0, payables = 0, withheld = 0, cash = 0;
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
        cash = chart.cash;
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
    bench::raw::timed(took, [&] {
        return Transaction::retrying(f.db, [&] {
            return SavePurchaseInvoice(
                f.db, f.invoices,
                {.supplierName = QStringLiteral("Pinturas del Cibao"),
                 .saveLines = [&](int id, bool isNew) { lines.save(id, isNew); },
                 .workingKey = key});
        });
    });
    return f.invoices.field("ID_FDC").asInt();
}

// ---------------------------------------------------------------- raw baseline

// The invoice's parts as the raw path writes them: the entry and its lines,
// the invoice and its lines, the payable and its own application; the entry's
// tag names the invoice, so it is written once the invoice's key is known.
const bench::raw::Family& invoiceFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_FDC",
        .parts = bench::raw::postedEntryThen(
            "DAT_FDC", bench::raw::joined(bench::raw::purchaseInvoiceParts("ID_FDC = ?"),
                                          {{.table = "FDC_CXP",
                                            .key = "ID_CXP",
                                            .owner = "DAT_FDC",
                                            .ownerColumn = "COD_FDC",
                                            .mirror = Mirror::Twin,
                                            .translated = {{"COD_FDC", "DAT_FDC"}}},
                                           {.table = "CXP_ABN",
                                            .owner = "FDC_CXP",
                                            .ownerColumn = "COD_CXP",
                                            .mirror = Mirror::RowsUnderTwin}})),
        .varying = {"REF_DRO"},
        .afterInserts = [](Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[FDC][%1]", "DAT_FDC");
        }};
    return family;
}

bench::raw::Checked& checkedPath(Fixture& f) {
    static bench::raw::Checked checked =
        bench::raw::checkedPath(f.db, f.mirror, invoiceFamily(), saveWithTheUnit(f));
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
    bench::raw::Checked& checked = checkedPath(f);
    if (!checked.path) {
        state.SkipWithError(checked.difference.c_str());
        return;
    }
    for (auto _ : state)
        checked.path->save();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvoiceRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternated, after both were checked to write the same rows.
void BM_InvoiceSaveVersusRaw(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::raw::saveVersusRaw(
        state, checkedPath(f),
        [&](std::chrono::steady_clock::duration* took) {
            saveWithTheUnit(f, nullptr, took);
            return true;
        },
        0.8, "purchase invoice save against raw");
}
BENCHMARK(BM_InvoiceSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// ---------------------------------------------------------------- supplier payment

// A payment of 1.00 in general cash on one credit invoice, as the payments
// window saves it (SavePayment: the entry, the application to the invoice's
// payable, the invoice's state in both databases, the payment row, every
// twin), against the same rows written by plain statements.
struct PaymentFixture {
    Fixture& f = Fixture::get();
    int invoice = 0, invoiceTwin = 0;
    Dataset payments{f.db};

    static PaymentFixture& get() {
        static PaymentFixture p;
        return p;
    }

    PaymentFixture() {
        TestInstallation::get().clearTables({"DAT_RPP"});
        f.db.exec("UPDATE DAT_PMT SET CCG_CTC = ?", {f.cash});
        invoice = saveWithTheUnit(f);
        f.db.exec("UPDATE DAT_FDC SET EST_FDC = 'PC' WHERE ID_FDC = ?", {invoice});
        invoiceTwin =
            f.db.scalar("SELECT IDC_DOC FROM DAT_FDC WHERE ID_FDC = ?", {invoice}).toInt();
        payments.openTable("DAT_RPP");
    }

    // The invoice's state in both databases, stamps renewed, as a payment
    // or return on it leaves them (it still owes).
    void remark(Connection& db) const {
        db.exec("UPDATE DAT_FDC SET EST_FDC = 'PC', COD_EDM = ? WHERE ID_FDC = ?",
                {NewChangeStamp(0), invoice});
        db.exec(QStringLiteral("UPDATE %1 SET EST_FDC = 'PC', %2 WHERE ID_FDC = ?")
                    .arg(Connection::qualified(f.mirror, "DAT_FDC"), ChangeStampRenewal()),
                {invoiceTwin});
    }

    // Returns the payment's key.
    int save(std::chrono::steady_clock::duration* took) {
        payments.append();
        payments.setValue("TIP_RPP", 3);
        payments.setValue("COD_DOC", invoice);
        payments.setValue("COD_PVD", f.supplier);
        payments.setValue("FCH_RPP", QDate(2026, 4, 2));
        payments.setValue("MNT_RPP", Money::fromInteger(1));
        payments.setValue("TDC2_RPP", 1.0);
        payments.setValue("COD_TPG", 2);
        payments.setValue("CCT_RPP", QStringLiteral("Abono"));
        bench::raw::timed(took, [&] {
            return Transaction::retrying(f.db,
                                         [&] { return payables::SavePayment(f.db, payments); });
        });
        return payments.field("ID_RPP").asInt();
    }

    // The payment's parts as the raw path writes them: the entry with its
    // lines and its application, the payment row; then the invoice's state
    // in both databases (stamps renewed).
    const bench::raw::Family& family() {
        using bench::raw::Mirror;
        static const bench::raw::Family family{
            .root = "DAT_RPP",
            .parts =
                bench::raw::postedEntryThen("DAT_RPP", {{.table = "CXP_ABN",
                                                         .owner = "DAT_DRO",
                                                         .ownerColumn = "COD_DRO",
                                                         .mirror = Mirror::LinesUnderTwin,
                                                         .translated = {{"COD_CXP", "FDC_CXP"}}},
                                                        {.table = "DAT_RPP",
                                                         .key = "ID_RPP",
                                                         .find = "ID_RPP = ?",
                                                         .links = {{"COD_DRO", "DAT_DRO"}},
                                                         .mirror = Mirror::Twin,
                                                         .translated = {{"COD_DRO", "DAT_DRO"},
                                                                        {"COD_PVD", "DAT_PVD"},
                                                                        {"COD_DOC", "DAT_FDC"}}}}),
            .afterInserts = [this](Connection& db, const std::map<QString, int>&) { remark(db); }};
        return family;
    }

    bench::raw::Checked& checked() {
        static bench::raw::Checked c =
            bench::raw::checkedPath(f.db, f.mirror, family(), save(nullptr));
        return c;
    }
};

void BM_PaymentSaveVersusRaw(benchmark::State& state) {
    PaymentFixture& p = PaymentFixture::get();
    bench::raw::saveVersusRaw(
        state, p.checked(),
        [&](std::chrono::steady_clock::duration* took) { return p.save(took) > 0; }, 0,
        "supplier payment save against raw");
}
BENCHMARK(BM_PaymentSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// ---------------------------------------------------------------- supplier return

// A return of 1.00 on the same invoice, as the returns window saves it
// (SaveSupplierReturn: the return row and its account lines moved from their
// working sets, the entry, the application, the invoice's state, every twin).
struct ReturnFixture {
    PaymentFixture& p = PaymentFixture::get();
    Fixture& f = p.f;
    Dataset returns{f.db};

    static ReturnFixture& get() {
        static ReturnFixture r;
        return r;
    }

    ReturnFixture() {
        TestInstallation::get().clearTables({"DAT_DVP", "DVP_CTA", "DVP_DTA"});
        f.db.exec("UPDATE DAT_PMT SET DPP_CTC = ?", {f.cash});
        returns.openTable("DAT_DVP");
    }

    // Returns the return's key.
    int save(std::chrono::steady_clock::duration* took) {
        DocumentLines products(f.db, "DVP_DTA", "COD_DVP");
        DocumentLines accounts(f.db, "DVP_CTA", "COD_DVP");
        products.open(0);
        const int working = accounts.open(0);
        payables::RebuildReturnAccountLines(
            f.db, working,
            {.paymentType = 3, .origin = 1, .terms = 2, .total = Money::fromInteger(1)});
        returns.append();
        returns.setValue("FCH_DVP", QDate(2026, 4, 3));
        returns.setValue("COD_FDC", p.invoice);
        returns.setValue("COD_PVD", f.supplier);
        returns.setValue("NFAC_DVP", 4410);
        returns.setValue("NCF_DVP", QStringLiteral("B040000000000000077"));
        returns.setValue("COD_ORG", 1);
        returns.setValue("COD_TPG", 3);
        returns.setValue("STOT_DVP", Money::fromInteger(1));
        returns.setValue("TOT_DVP", Money::fromInteger(1));
        bench::raw::timed(took, [&] {
            return Transaction::retrying(f.db, [&] {
                return payables::SaveSupplierReturn(
                    f.db, returns,
                    {.supplierName = QStringLiteral("Pinturas del Cibao"),
                     .saveLines =
                         [&](int id, bool isNew) {
                             products.save(id, isNew);
                             accounts.save(id, isNew);
                         },
                     .accountsKey = working});
            });
        });
        return returns.field("ID_DVP").asInt();
    }

    // The return's parts as the raw path writes them: the entry with its
    // lines and its application, the return row and its account lines; then
    // the entry's tag (it names the return) and the invoice's state.
    const bench::raw::Family& family() {
        using bench::raw::Mirror;
        static const bench::raw::Family family{
            .root = "DAT_DVP",
            .parts =
                bench::raw::postedEntryThen("DAT_DVP", {{.table = "CXP_ABN",
                                                         .owner = "DAT_DRO",
                                                         .ownerColumn = "COD_DRO",
                                                         .mirror = Mirror::LinesUnderTwin,
                                                         .translated = {{"COD_CXP", "FDC_CXP"}}},
                                                        {.table = "DAT_DVP",
                                                         .key = "ID_DVP",
                                                         .find = "ID_DVP = ?",
                                                         .links = {{"COD_DRO", "DAT_DRO"}},
                                                         .mirror = Mirror::Twin,
                                                         .translated = {{"COD_DRO", "DAT_DRO"},
                                                                        {"COD_FDC", "DAT_FDC"},
                                                                        {"COD_PVD", "DAT_PVD"},
                                                                        {"COD_CTC", "DAT_CTC"}}},
                                                        {.table = "DVP_CTA",
                                                         .owner = "DAT_DVP",
                                                         .ownerColumn = "COD_DVP",
                                                         .mirror = Mirror::LinesUnderTwin,
                                                         .translated = {{"COD_CTC", "DAT_CTC"}}}}),
            .varying = {"REF_DRO"},
            .afterInserts = [this](Connection& db, const std::map<QString, int>& keys) {
                bench::raw::tagEntry(db, keys, "[DVP][%1]", "DAT_DVP");
                p.remark(db);
            }};
        return family;
    }

    bench::raw::Checked& checked() {
        static bench::raw::Checked c =
            bench::raw::checkedPath(f.db, f.mirror, family(), save(nullptr));
        return c;
    }
};

void BM_ReturnSaveVersusRaw(benchmark::State& state) {
    ReturnFixture& r = ReturnFixture::get();
    bench::raw::saveVersusRaw(
        state, r.checked(),
        [&](std::chrono::steady_clock::duration* took) { return r.save(took) > 0; }, 0,
        "supplier return save against raw");
}
BENCHMARK(BM_ReturnSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// Each save on a small and a large history of its documents: invoices each
// of a supplier of its own, payments and returns each on an invoice and
// payable of their own.
void BM_InvoiceSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(state, f.db, f.mirror, invoiceFamily(),
                           [&](std::chrono::steady_clock::duration* took) {
                               return saveWithTheUnit(f, nullptr, took);
                           },
                           "purchase invoice save", {{"COD_PVD", "1000000 + seq"}});
}
BENCHMARK(BM_InvoiceSaveOverHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PaymentSaveOverHistory(benchmark::State& state) {
    PaymentFixture& p = PaymentFixture::get();
    bench::SaveOverHistory(state, p.f.db, p.f.mirror, p.family(),
                           [&](std::chrono::steady_clock::duration* took) { return p.save(took); },
                           "supplier payment save",
                           {{"COD_DOC", "1000000 + seq"}, {"COD_CXP", "1000000 + seq"}});
}
BENCHMARK(BM_PaymentSaveOverHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ReturnSaveOverHistory(benchmark::State& state) {
    ReturnFixture& r = ReturnFixture::get();
    bench::SaveOverHistory(state, r.f.db, r.f.mirror, r.family(),
                           [&](std::chrono::steady_clock::duration* took) { return r.save(took); },
                           "supplier return save",
                           {{"COD_FDC", "1000000 + seq"}, {"COD_CXP", "1000000 + seq"}});
}
BENCHMARK(BM_ReturnSaveOverHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

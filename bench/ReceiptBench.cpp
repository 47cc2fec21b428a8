// A customer's income receipt saved as the receivables program saves it (an
// advance in cash on a work order, through the chooser, the order picker and
// "&Aceptar" of its editor: the receipt row, its journal entry, both twins)
// against the same rows written by plain statements. Beside it, a collection
// of a credit invoice (through the accounts-receivable chooser, its "Pago"
// list and the collection receipt: the receipt, its entry, the application
// to the invoice's receivable, every twin). Each is
// checked to write the same rows first, then alternated; the medians are
// reported.
// Run: <build>/bench/receipt_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/SaveHistory.h"
#include "data/Dataset.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/CollectionChoice.h"
#include "receivables/CollectionReceipt.h"
#include "receivables/DAT_CPC.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/DataControls.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::receivables;
using tallora::testing::TestInstallation;

namespace {

// The receivables program over the receipts' posting accounts (each with its
// twin), both mirror switches on, a customer, a work order and a credit
// invoice with its receivable on side A with their twins. Ended by main()
// while the application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int order = 0, invoice = 0;
    std::optional<bench::ProgramUnderBench<TfrmMen_CPC, TCPC_Dat>> program;

    Fixture() {
        using namespace tallora::testing;
        const QStringList tables{"DAT_REC", "CLT_BIC", "DAT_FAC", "FAC_CXC", "CXC_ABN",
                                 "DAT_DRO", "DRO_CTA", "DAT_ORD", "DAT_CLT"};
        TestInstallation::get().clearTables(tables + QStringList{"USR_BTR", "DAT_SMOD"});
        for (const QString& table : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        const int receivables = AddAccount({.code = 1201, .superior = chart.currentAssets});
        const int credit = AddAccount({.code = 2201, .superior = chart.currentLiabilities});
        const int itbis = AddAccount({.code = 2202, .superior = chart.currentLiabilities});
        const int cashSales = AddAccount({.code = 4201, .superior = chart.salesIncome});
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, TDC_PMT = 58, "
                "TDC2_PMT = 58.4737, IMP_PMT = 16, CXC_CTC = ?, CCLT_CTC = ?, IMP_CTC = ?, "
                "IVD_CTC = ?, CCG_CTC = ?",
                {receivables, credit, itbis, cashSales, chart.cash});
        const int customer = AddCustomer({.name = "Ana Diaz"});
        AddTwin("DAT_CLT", "ID_CLT", customer, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        // Room for every advance the benchmark takes.
        db.exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, IMP_ORD, EST_ORD, "
                "EST_AUD) VALUES ('2026-03-01', ?, ?, 100000000, 16, 'PR', 'A')",
                {customer, customer});
        order = db.scalar("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        AddTwin("DAT_ORD", "ID_ORD", order, "TOT_ORD", {100000000});
        // A credit invoice owing more than every collection the benchmark takes.
        db.exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, TOT_FAC, EST_FAC) VALUES "
                "('2026-02-01', ?, 2, 100000000, 'PC')",
                {customer});
        invoice = db.scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        const int invoiceTwin = AddTwin("DAT_FAC", "ID_FAC", invoice, "EST_FAC, TOT_FAC",
                                        {QStringLiteral("PC"), 100000000});
        db.exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, 100000000)", {invoice});
        const int receivable = db.scalar("SELECT MAX(ID_CXC) FROM FAC_CXC").toInt();
        AddTwin("FAC_CXC", "ID_CXC", receivable, "MNT_CXC, COD_FAC", {100000000, invoiceTwin});
        db.exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) VALUES (?, -1, 0)", {receivable});
        program.emplace(QStringLiteral("Clientes"));
    }

    // An advance of 580.00 in cash on the order, saved through its editor;
    // its key, or 0 (the benchmark told why) when it was not saved.
    int saved(benchmark::State& state, bench::Clock::duration* took) {
        TfrmGen_Rec* chooser =
            program->opened(state, program->main().RecibodeIngreso1Click(), "the receipt chooser");
        if (!chooser)
            return 0;
        TfrmGen_Rec2* picker = chooser->cmdAdelantoClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!picker || !picker->list().locate("ID_ORD", order)) {
            state.SkipWithError("the order picker does not list the order");
            return 0;
        }
        TfrmMan_Rec2* editor =
            program->opened(state, picker->cmdSeleccionarClick(), "the receipt editor");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!editor)
            return 0;
        data::Dataset& rec = *program->data().DAT_REC;
        rec.setValue("MNT_REC", data::Money::parse("580"));
        rec.setValue("MNT_RPD", data::Money());
        editor->chxEfectivo->click();
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    }

    // A collection of 580.00 in cash on the credit invoice, chosen in the
    // "Pago" list of the accounts-receivable chooser and saved through the
    // collection receipt; its key, or 0 (the benchmark told why).
    int savedCollection(benchmark::State& state, bench::Clock::duration* took) {
        TfrmGen_CXC* chooser = program->opened(state, program->main().CuentasporCobrar1Click(),
                                               "the accounts-receivable chooser");
        if (!chooser)
            return 0;
        CollectionChoice* choice = chooser->cmdPagoClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!choice || !choice->list().locate("ID_FAC", invoice)) {
            state.SkipWithError("the invoice list does not list the invoice");
            return 0;
        }
        choice->CXC_ABN().setValue("MNT_ABN", data::Money::parse("580"));
        TfrmGen_CRec* editor =
            program->opened(state, choice->cmdAceptarClick(), "the collection receipt");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!editor)
            return 0;
        program->data().DAT_REC->setValue("MNT_RPD", data::Money());
        editor->chxEfectivo->click();
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    }
};

// The receipt row, its twin naming the twins of the entry, the customer,
// the seller and the document it pays (in `paid`).
bench::raw::Part receiptRow(const QString& paid) {
    return {.table = "DAT_REC",
            .key = "ID_REC",
            .find = "ID_REC = ?",
            .links = {{"COD_DRO", "DAT_DRO"}},
            .mirror = bench::raw::Mirror::Twin,
            .translated = {{"COD_DRO", "DAT_DRO"},
                           {"COD_CLT", "DAT_CLT"},
                           {"COD_VND", "DAT_VND"},
                           {"COD_DOC", paid}}};
}

// The receipt's parts as the raw path writes them: the entry with its lines,
// the receipt; the entry's tag names the receipt, so it is written once the
// receipt's key is known.
const bench::raw::Family& receiptFamily() {
    static const bench::raw::Family family{
        .root = "DAT_REC",
        .parts = bench::raw::postedEntryThen("DAT_REC", {receiptRow("DAT_ORD")}),
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[REC][%1]", "DAT_REC");
        }};
    return family;
}

void BM_ReceiptSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, receiptFamily(), checked,
        [&](bench::Clock::duration* took) { return f.saved(state, took); },
        "customer receipt save against raw");
}
BENCHMARK(BM_ReceiptSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The collection's parts as the raw path writes them: the entry (its tag
// names the customer) with its lines, the receipt, the application (under
// the entry, naming the receipt). The invoice keeps owing, so its state
// stays as it was and neither path writes it.
const bench::raw::Family& collectionFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_REC",
        .parts = bench::raw::postedEntryThen(
            "DAT_REC", {receiptRow("DAT_FAC"),
                        {.table = "CXC_ABN",
                         .owner = "DAT_DRO",
                         .ownerColumn = "COD_DRO",
                         .links = {{"COD_DOC", "DAT_REC"}},
                         .mirror = Mirror::LinesUnderTwin,
                         .translated = {{"COD_CXC", "FAC_CXC"}, {"COD_DOC", "DAT_REC"}}}})};
    return family;
}

void BM_CollectionSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, collectionFamily(), checked,
        [&](bench::Clock::duration* took) { return f.savedCollection(state, took); },
        "customer collection save against raw");
}
BENCHMARK(BM_CollectionSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The receipt's save on a small and a large history of receipts, each
// advance of the history on an order of its own.
void BM_ReceiptSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(state, f.db, f.mirror, receiptFamily(),
                           [&](bench::Clock::duration* took) { return f.saved(state, took); },
                           "customer receipt save", {{"COD_DOC", "1000000 + seq"}});
}
BENCHMARK(BM_ReceiptSaveOverHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Clientes"),
                                              [] { Fixture::instance().reset(); });
}

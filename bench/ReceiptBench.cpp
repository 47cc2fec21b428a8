// A customer's income receipt saved as the receivables program saves it (an
// advance in cash on a work order, through the chooser, the order picker and
// "&Aceptar" of its editor: the receipt row, its journal entry, both twins)
// against the same rows written by plain statements. Both are checked to
// write the same rows first, then alternated; the medians are reported.
// Run: <build>/bench/receipt_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/SaveHistory.h"
#include "data/Dataset.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC2.h"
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
// twin), both mirror switches on, a customer and a work order on side A with
// their twins. Ended by main() while the application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int order = 0;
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
};

// The receipt's parts as the raw path writes them: the entry with its lines,
// the receipt; the entry's tag names the receipt, so it is written once the
// receipt's key is known.
const bench::raw::Family& receiptFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_REC",
        .parts = bench::raw::postedEntryThen("DAT_REC", {{.table = "DAT_REC",
                                                          .key = "ID_REC",
                                                          .find = "ID_REC = ?",
                                                          .links = {{"COD_DRO", "DAT_DRO"}},
                                                          .mirror = Mirror::Twin,
                                                          .translated = {{"COD_DRO", "DAT_DRO"},
                                                                         {"COD_CLT", "DAT_CLT"},
                                                                         {"COD_VND", "DAT_VND"},
                                                                         {"COD_DOC", "DAT_ORD"}}}}),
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

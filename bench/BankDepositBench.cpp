// A bank deposit saved as the bank program saves it ("&Aceptar" of a new
// deposit crediting a ledger account: the deposit row, its journal entry, the
// entry's and the deposit's twins, the bank-ledger row in both databases)
// against the same rows written by plain statements. Both are checked to write
// the same rows first, then alternated; the medians are reported.
// Run: <build>/bench/bank_deposit_bench (needs the test server; scripts/bench does it).

#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MEN.h"
#include "bank/DAT_BAN.h"
#include "bench/EditorSave.h"
#include "bench/SaveHistory.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::bank;
using tallora::testing::TestInstallation;

namespace {

// The bank program over a chart with a bank account and its twin, both
// mirror switches on. Ended by main() while the application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int bankAccount = 0, credited = 0;
    std::optional<bench::ProgramUnderBench<TfrmMen_Ban, TBan_Dat>> program;

    Fixture() {
        using namespace tallora::testing;
        const QStringList tables{"DAT_DPO", "CBN_LBN", "DAT_DRO", "DRO_CTA", "DAT_CBN", "DAT_BAN"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        credited = chart.sales;
        bankAccount = AddBankAccount({.account = chart.bank});
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db.scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, CCG_CTC = ?, "
                "TDC2_PMT = 0",
                {chart.cash});
        program.emplace(QStringLiteral("BANCO"));
        program->data().CNS_CTC->requery();
        program->data().DAT_CBN->requery();
    }

    // A new deposit of 1,250.00 crediting the sales account, saved through
    // its editor; its key, or 0 (the benchmark told why) when it was not saved.
    int saved(benchmark::State& state, bench::Clock::duration* took) {
        auto* editor =
            program->opened(state, program->main().Depositos1Click(), "the deposit editor");
        if (!editor)
            return 0;
        data::Dataset& dpo = *program->data().DAT_DPO;
        dpo.setValue("COD_CBN", bankAccount);
        dpo.setValue("FCH_DPO", QDate(2026, 2, 3));
        dpo.setValue("NUM_DPO", 77);
        dpo.setValue("CCT_DPO", "Ventas del dia");
        dpo.setValue("COD_TIP", 1);
        editor->cbxTipoClick();
        dpo.setValue("COD_CTC", credited);
        dpo.setValue("MNT_DPO", data::Money::parse("1250"));
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_DPO) FROM DAT_DPO").toInt();
    }
};

// The deposit's parts as the raw path writes them: the entry with its lines,
// the deposit, the bank-ledger row here and under the twin in the mirror;
// the entry's tag names the deposit, so it is written once its key is known.
const bench::raw::Family& depositFamily() {
    static const bench::raw::Family family{
        .root = "DAT_DPO",
        .parts = bench::raw::postedEntryThen("DAT_DPO", bench::raw::depositParts("ID_DPO = ?")),
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[DPO][%1]", "DAT_DPO");
            bench::raw::raiseChangeFlags(db, {"DAT_DPO", "DAT_DRO", "DRO_CTA"});
        }};
    return family;
}

void BM_DepositSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, depositFamily(), checked,
        [&](bench::Clock::duration* took) { return f.saved(state, took); },
        "bank deposit save against raw");
}
BENCHMARK(BM_DepositSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The deposit's save on a small and a large history of deposits.
void BM_DepositSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(
        state, f.db, f.mirror, depositFamily(),
        [&](bench::Clock::duration* took) { return f.saved(state, took); }, "bank deposit save");
}
BENCHMARK(BM_DepositSaveOverHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Banco"),
                                              [] { Fixture::instance().reset(); });
}

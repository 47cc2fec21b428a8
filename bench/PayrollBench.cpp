// A payroll run of 100 employees saved as the payroll program saves it
// ("&Generar" > "&Nomina", its type and period, "&Regenerar", "&Aceptar": the
// run's lines, deductions and journal lines, its loan records, its entry, the
// twins of the entry and the run) against the same rows written by plain
// statements; both are checked to write the same rows first, then alternated.
// Beside it, the generation ("&Regenerar") of 1,000 employees against 100:
// at most 12 times, about linear in the employees.
// Run: <build>/bench/payroll_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/History.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MEN.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/NOM_MNMN3.h"
#include "posting/JournalTags.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::payroll;
using tallora::testing::TestInstallation;

namespace {

constexpr int Employees = 100;
constexpr int Type = 2, Period = 4; // quincenal, its first fortnight

// The payroll program in one book (the mirror the other), over `Employees`
// active employees of every payment form, half of them with a standing
// deduction (a percent or an amount) and every fifth one with a long loan
// (the same instalment in every run), and the parameter row with an
// account, with its twin, for each posted pair. Ended by main() while the
// application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    std::optional<bench::ProgramUnderBench<TfrmMen_Nom, TNom_Dat>> program;
    int employees = 0;

    Fixture() {
        TestInstallation::get().clearTables(
            {"DAT_EMP", "EMP_DTA5", "NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA", "DAT_NMN",
             "DAT_NPMT", "DAT_PTEM", "PTEM_NMN", "DAT_PGS", "PGS_DTA", "DAT_AJR", "DAT_ORD",
             "DAT_DRO", "DRO_CTA", "USR_BTR", "DAT_SMOD"});
        testing::ClearAccounts();
        db.exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0");
        db.exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2, EBD_PMT = 0, CGM_PMT = 0")
                    .arg(inMirror("DAT_PMT")));
        for (const QString& table : {QStringLiteral("NMN_PNM"), inMirror("NMN_PNM")})
            db.exec(QStringLiteral("INSERT IGNORE INTO %1 (ID_PNM, COD_TIP, DSC_PNM) VALUES (4, "
                                   "2, 'Primera Quincena'), (5, 2, 'Segunda Quincena')")
                        .arg(table));
        QStringList columns, accounts;
        for (const JournalPair& pair : JournalPairs())
            for (const char* column : {pair.debit, pair.credit}) {
                columns << QString::fromLatin1(column);
                accounts << QString::number(testing::AddAccount(
                    {.code = 62000 + qint64(columns.size()),
                     .name = QStringLiteral("Nomina %1").arg(QString::fromLatin1(column))}));
            }
        db.exec(QStringLiteral("INSERT INTO DAT_NPMT (IFTP_NPMT, COD_TCP, DAFP_NPMT, COD_TCP2, "
                               "DARS_NPMT, COD_TCP3, %1) VALUES (1, 1, 2.87, 1, 3.04, 1, %2)")
                    .arg(columns.join(", "), accounts.join(", ")));
        fill(Employees);
        program.emplace(QStringLiteral("Nomina"));
    }

    QString inMirror(const char* table) const {
        return data::Connection::qualified(mirror, QString::fromLatin1(table));
    }
    QString inMirror(const QString& table) const {
        return data::Connection::qualified(mirror, table);
    }

    // `n` employees with their deductions and loans, and no run.
    void fill(int n) {
        for (const char* table :
             {"DAT_EMP", "EMP_DTA5", "DAT_PTEM", "PTEM_NMN", "NMN_DTA", "NMN_DTA2", "NMN_CTA"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db.exec(QStringLiteral("INSERT INTO DAT_EMP (ID_EMP, NOM_EMP, APE_EMP, COD_TIP, COD_TPG, "
                               "SUBR_EMP, EST_EMP, CTA_EMP) SELECT seq, CONCAT('Empleado ', seq), "
                               "'Nomina', ?, seq MOD 3, 18000 + 750 * (seq MOD 40), 'AC', "
                               "LPAD(seq, 9, '0') FROM seq_1_to_%1")
                    .arg(n),
                {Type});
        db.exec(QStringLiteral("INSERT INTO EMP_DTA5 (COD_EMP, DSC_DDC, COD_TCP, VAL_DDC) SELECT "
                               "seq, 'Cooperativa', IF(seq MOD 4 = 1, 1, 2), IF(seq MOD 4 = 1, "
                               "2.5, 300) FROM seq_1_to_%1 WHERE seq MOD 2 = 1")
                    .arg(n));
        db.exec(QStringLiteral("INSERT INTO DAT_PTEM (FCH_PTEM, COD_EMP, VAL_PTEM, CNT_PTEM, "
                               "EST_PTEM) SELECT '2020-01-02', seq, 5000000, 100000, 'PC' FROM "
                               "seq_1_to_%1 WHERE seq MOD 5 = 0")
                    .arg(n));
        db.exec("ANALYZE TABLE DAT_EMP, EMP_DTA5, DAT_PTEM");
        employees = n;
    }

    // A new run's form with its type and period; null when it did not open.
    TfrmMan_NMN2* opened(benchmark::State* state) {
        TfrmMan_NMN2* form = program->main().Nomina1Click();
        if (!form) {
            if (state)
                program->opened(*state, form, "the run form");
            return nullptr;
        }
        data::Dataset& nmn = *program->data().DAT_NMN;
        nmn.setValue("COD_TIP", Type);
        form->cbxTipoNominaClick();
        nmn.setValue("COD_PNM", Period);
        return form;
    }

    // A run generated and saved through its form (only "&Aceptar" timed);
    // its key, or 0 (the benchmark told why).
    int saved(benchmark::State& state, bench::Clock::duration* took) {
        TfrmMan_NMN2* form = opened(&state);
        if (!form)
            return 0;
        form->cmdRegenerarClick();
        if (!program->accepted(state, form, took))
            return 0;
        // The print options the save offers, closed unused.
        while (auto* options = bench::OpenedWindow<TfrmMan_NMN3>(program->main())) {
            options->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return db.scalar("SELECT MAX(ID_NMN) FROM DAT_NMN").toInt();
    }

    // "&Regenerar" of a new run, timed, the form closed unsaved afterwards;
    // its milliseconds, or -1 when the lines were not every employee's.
    double generation() {
        TfrmMan_NMN2* form = opened(nullptr);
        if (!form)
            return -1;
        const double ms = bench::MillisecondsOf([&] { form->cmdRegenerarClick(); });
        const int lines = db.scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN = ?",
                                    {form->run().temporaryKey()})
                              .toInt();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return lines == employees ? ms : -1;
    }
};

// The run's parts as the raw path writes them: the entry with its lines, the
// run with its lines, deductions, journal lines and loan records; the entry's
// tag names the run, so it is written once the run's key is known.
const bench::raw::Family& runFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_NMN",
        .parts = bench::raw::postedEntryThen(
            "DAT_NMN", {{.table = "DAT_NMN",
                         .key = "ID_NMN",
                         .find = "ID_NMN = ?",
                         .links = {{"COD_DRO", "DAT_DRO"}},
                         .mirror = Mirror::Twin,
                         .translated = {{"COD_DRO", "DAT_DRO"}}},
                        {.table = "NMN_DTA", .owner = "DAT_NMN", .ownerColumn = "COD_NMN"},
                        {.table = "NMN_DTA2", .owner = "DAT_NMN", .ownerColumn = "COD_NMN"},
                        {.table = "NMN_CTA", .owner = "DAT_NMN", .ownerColumn = "COD_NMN"},
                        {.table = "PTEM_NMN", .owner = "DAT_NMN", .ownerColumn = "COD_NMN"}}),
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            const int run = keys.at(QStringLiteral("DAT_NMN"));
            db.exec("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?",
                    {JournalTag::PayrollRun(QString::number(run),
                                            db.scalar("SELECT PRD_NMN FROM DAT_NMN WHERE ID_NMN "
                                                      "= ?",
                                                      {run})
                                                .toString(),
                                            1),
                     keys.at(QStringLiteral("DAT_DRO"))});
        }};
    return family;
}

void BM_PayrollRunSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    if (f.employees != Employees)
        f.fill(Employees);
    bench::EditorVersusRaw(
        state, f.db, f.mirror, runFamily(), checked,
        [&](bench::Clock::duration* took) { return f.saved(state, took); },
        "payroll run of 100 employees save against raw");
}
BENCHMARK(BM_PayrollRunSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

void BM_PayrollGenerationOverEmployees(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::LargeOverSmall(
        state, {.small = 100, .large = 1000}, [&](int n) { f.fill(n); },
        [&] { return f.generation(); }, 5, 12, "payroll generation",
        "the run was not generated with a line for every employee");
}
BENCHMARK(BM_PayrollGenerationOverEmployees)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Nomina"),
                                              [] { Fixture::instance().reset(); });
}

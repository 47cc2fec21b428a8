// Windows a shop with years of invoices opens, on a small and a large
// history (1,000 against 100,000 invoices with two lines each, and as many
// journal entries with four lines each, filled by the server itself):
// reaching the newest and the oldest invoice in the credit-note and the
// debit-note choosers (each opened afresh), and "Último" in the invoice list
// and on the journal entries as their list holds them; the first screen of
// the invoice list and of the customer list (with as many customers), each
// in a program started afresh. Each figure is the
// large history's median over the small one's (bench/History.h).
// Run: <build>/bench/history_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/History.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QPointer>
#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::invoicing;
using tallora::testing::TestInstallation;

namespace {

constexpr int Samples = 10;

struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    int customer = 0;
    int size = 0;
    std::optional<bench::ProgramUnderBench<TfrmMen_FCT, TFCT_Dat>> program;

    Fixture() {
        TestInstallation::get().clearTables({"DAT_FAC", "FAC_DTA", "FAC_CXC", "DAT_NTC", "NTC_DTA",
                                             "DAT_NTD", "NTD_DTA", "DAT_DRO", "DRO_CTA", "DAT_CLT",
                                             "USR_BTR", "DAT_SMOD"});
        customer = tallora::testing::AddCustomer({.name = "Ana Diaz"});
        program.emplace(QStringLiteral("FACTURACION"));
    }
    ~Fixture() {
        TestInstallation::get().clearTables(
            {"DAT_FAC", "FAC_DTA", "DAT_DRO", "DRO_CTA", "DAT_CLT", "USR_BTR", "DAT_SMOD"});
    }

    // The invoices and journal entries made `n` long (with their lines),
    // dated over ten years, the newest last.
    void fill(int n) {
        if (n == size)
            return;
        TestInstallation::get().clearTables({"DAT_FAC", "FAC_DTA", "DAT_DRO", "DRO_CTA"});
        db.exec(QStringLiteral("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, COD_CLT, COD_CND, STOT1_FAC, "
                               "TOT_FAC, EST_FAC) SELECT seq, DATE '2016-01-01' + INTERVAL (seq "
                               "* 3650 DIV %1) DAY, ?, 1, 1000, 1160, 'PG' FROM seq_1_to_%1")
                    .arg(n),
                {customer});
        db.exec(QStringLiteral("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, PRE_FAC, VAL_FAC, COD_CLF) "
                               "SELECT seq DIV 2 + 1, 1, 500, 500, 3 FROM seq_0_to_%1")
                    .arg(2 * n - 1));
        db.exec(QStringLiteral("INSERT INTO DAT_DRO (ID_DRO, FCH_DRO, DTA_DRO) SELECT seq, DATE "
                               "'2016-01-01' + INTERVAL (seq * 3650 DIV %1) DAY, 'Factura' FROM "
                               "seq_1_to_%1")
                    .arg(n));
        db.exec(QStringLiteral("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) SELECT seq "
                               "DIV 4 + 1, seq MOD 4 + 1, IF(seq MOD 2, 0, 580), IF(seq MOD 2, "
                               "580, 0) FROM seq_0_to_%1")
                    .arg(4 * n - 1));
        // As many customers, the fixture's one among them.
        db.exec("DELETE FROM DAT_CLT WHERE ID_CLT <> ?", {customer});
        db.exec(QStringLiteral("INSERT INTO DAT_CLT (ID_CLT, NOM_CLT, DCL_CLT) SELECT ? + seq, "
                               "CONCAT('Cliente ', seq), LPAD(seq, 11, '0') FROM seq_1_to_%1")
                    .arg(n - 1),
                {customer});
        for (const char* table : {"DAT_FAC", "FAC_DTA", "DAT_DRO", "DRO_CTA", "DAT_CLT"})
            db.exec(QStringLiteral("ANALYZE TABLE %1").arg(QLatin1String(table)));
        size = n;
    }

    // The program started afresh (its data module just made, no row read
    // yet, as after a start), its main window on the screen.
    void restart() {
        program.reset();
        program.emplace(QStringLiteral("FACTURACION"));
        program->main().resize(1280, 800);
        program->main().show();
    }
};

// A chooser opened afresh, then the newest and the oldest invoice reached in it.
template <class Open> double ReachBothEnds(Open open) {
    Fixture& f = Fixture::get();
    QPointer<QWidget> window;
    data::Dataset* invoices = open(window);
    if (!invoices)
        return -1;
    const int newest = f.size, oldest = 1;
    bool found = true;
    const double ms = bench::MillisecondsOf([&] {
        found = invoices->locate("ID_FAC", newest) && invoices->field("ID_FAC").asInt() == newest &&
                invoices->locate("ID_FAC", oldest) && invoices->field("ID_FAC").asInt() == oldest;
    });
    if (window)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return found ? ms : -1;
}

void BM_CreditNoteChooserReachesBothEnds(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::LargeOverSmall(
        state, {}, [&](int n) { f.fill(n); },
        [&] {
            return ReachBothEnds([&](QPointer<QWidget>& window) -> data::Dataset* {
                TfrmGen_NTC* options = f.program->main().NotasdeCredito1Click();
                TfrmGen_NTC2* choice = options ? options->cmdFacturaClick() : nullptr;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                window = choice;
                return choice ? &choice->invoices() : nullptr;
            });
        },
        Samples, 1.5, "newest and oldest invoice in the credit-note chooser",
        "the chooser did not open or did not reach the invoice");
}
BENCHMARK(BM_CreditNoteChooserReachesBothEnds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_DebitNoteChooserReachesBothEnds(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::LargeOverSmall(
        state, {}, [&](int n) { f.fill(n); },
        [&] {
            return ReachBothEnds([&](QPointer<QWidget>& window) -> data::Dataset* {
                TfrmGen_NTD* choice = f.program->main().NotasdeDebito1Click();
                window = choice;
                return choice ? &choice->invoices() : nullptr;
            });
        },
        Samples, 1.5, "newest and oldest invoice in the debit-note chooser",
        "the chooser did not open or did not reach the invoice");
}
BENCHMARK(BM_DebitNoteChooserReachesBothEnds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// "Último" of the invoice list ("Mantenimiento - Facturas"), from its first row.
void BM_InvoiceListLast(benchmark::State& state) {
    Fixture& f = Fixture::get();
    QPointer<TfrmMan_FAC> list;
    bench::LargeOverSmall(
        state, {},
        [&](int n) {
            f.fill(n);
            if (list)
                list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            list = f.program->main().Facturas2Click();
            if (list)
                list->dataset().requery();
        },
        [&] {
            if (!list)
                return -1.0;
            list->dataset().first();
            const double ms = bench::MillisecondsOf([&] { list->cmdUltimoClick(); });
            return list->dataset().field("ID_FAC").asInt() == f.size ? ms : -1.0;
        },
        Samples, 1.5, "\"Último\" in the invoice list", "the list did not reach the last invoice");
    if (list)
        list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_InvoiceListLast)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// "Último" on the journal entries as the journal list holds them (the
// accounting data module's DAT_DRO: the table in its key's order).
void BM_JournalListLast(benchmark::State& state) {
    Fixture& f = Fixture::get();
    std::optional<data::Dataset> journal;
    bench::LargeOverSmall(
        state, {},
        [&](int n) {
            f.fill(n);
            journal.emplace(f.db);
            journal->openTable("DAT_DRO");
        },
        [&] {
            journal->first();
            const double ms = bench::MillisecondsOf([&] { journal->last(); });
            return journal->field("ID_DRO").asInt() == f.size ? ms : -1.0;
        },
        Samples, 1.5, "\"Último\" on the journal entries",
        "the journal did not reach the last entry");
}
BENCHMARK(BM_JournalListLast)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A list window's first screen, from its menu item's click to the list drawn,
// in a program started afresh before each sample (not timed).
template <class Window>
void ListFirstScreen(benchmark::State& state, Window* (TfrmMen_FCT::*click)(), const char* label) {
    Fixture& f = Fixture::get();
    bench::LargeOverSmall(
        state, {}, [&](int n) { f.fill(n); },
        [&] {
            f.restart();
            return bench::MillisecondsToScreen(
                [&]() -> QWidget* { return (f.program->main().*click)(); });
        },
        Samples, 1.5, label, "the list did not open from its menu item");
}

void BM_InvoiceListFirstScreen(benchmark::State& state) {
    ListFirstScreen(state, &TfrmMen_FCT::Facturas2Click, "first screen of the invoice list");
}
BENCHMARK(BM_InvoiceListFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_CustomerListFirstScreen(benchmark::State& state) {
    ListFirstScreen(state, &TfrmMen_FCT::Clientes1Click, "first screen of the customer list");
}
BENCHMARK(BM_CustomerListFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Facturacion"),
                                              [] { Fixture::instance().reset(); });
}

// A blank credit note of 20 spare parts saved as the invoicing program saves
// it ("&Aceptar" of its editor: the note and its lines, its journal entry,
// the twins of all three, the stock returns in both databases, the customer's
// credit) against the same rows written by plain statements. Both are checked
// to write the same rows first, then alternated; the medians are reported.
// Fiscal numbers are not assigned (ANC_PMT 0): the note claims none.
// Beside it, a debit note annulling a credit invoice of the same 20 parts
// (through the invoice choice and its editor: the note and its lines, its
// entry, the application to the invoice's receivable, the invoice annulled,
// the stock returns, every twin), each note on an invoice of its own made
// beforehand, untimed; and a master's save: a new customer through the
// customer list's "&Agregar" and its form (the customer and its twin).
// Run: <build>/bench/credit_note_bench (needs the test server; scripts/bench does it).

#include "bench/EditorSave.h"
#include "bench/SaveHistory.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/FCT_MNTC2.h"
#include "invoicing/FCT_MNTD2.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::invoicing;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

// The invoicing program over the notes' posting accounts, both mirror
// switches on, a customer and 20 spare parts with their twins. Ended by
// main() while the application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int customer = 0, customerTwin = 0, salesman = 0, salesmanTwin = 0;
    std::vector<int> articles, articleTwins;
    std::optional<bench::ProgramUnderBench<TfrmMen_FCT, TFCT_Dat>> program;

    Fixture() {
        using namespace tallora::testing;
        TestInstallation::get().clearTables({"DAT_NTC", "NTC_DTA", "DAT_NTD", "NTD_DTA", "DAT_FAC",
                                             "FAC_DTA", "FAC_CXC", "CXC_ABN", "DAT_DRO", "DRO_CTA",
                                             "ATR_EXT", "DAT_CLT", "DAT_VND", "DAT_ATR", "USR_BTR",
                                             "DAT_SMOD"});
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        const int cxc = AddAccount({.code = 1201, .superior = chart.currentAssets});
        const int cclt = AddAccount({.code = 2201, .superior = chart.currentLiabilities});
        const int itbis = AddAccount({.code = 2301, .superior = chart.currentLiabilities});
        const int dpv = AddAccount({.code = 4201, .superior = chart.salesIncome});
        db.exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 0, "
                "IMP_PMT = 16, TDC_PMT = 58, TDC2_PMT = 59, CXC_CTC = ?, CCLT_CTC = ?, "
                "IMP_CTC = ?, DPV_CTC = ?, NTC_CTC = ?, NTD_CTC = ?",
                {cxc, cclt, itbis, dpv, chart.sales, chart.sales});
        customer = AddCustomer({.name = "Ana Diaz"});
        customerTwin =
            AddTwin("DAT_CLT", "ID_CLT", customer, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        db.exec("INSERT INTO DAT_VND (NOM_VND) VALUES ('Rosa Pena')");
        salesman = db.scalar("SELECT MAX(ID_VND) FROM DAT_VND").toInt();
        salesmanTwin =
            AddTwin("DAT_VND", "ID_VND", salesman, "NOM_VND", {QStringLiteral("Rosa Pena")});
        for (int i = 1; i <= Lines; ++i) {
            const QString code = QStringLiteral("P%1").arg(i);
            db.exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR, COD_CSA) VALUES (?, ?, 1)",
                    {code, code});
            articles.push_back(db.scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt());
            articleTwins.push_back(
                AddTwin("DAT_ATR", "ID_ATR", articles.back(), "NOM_ATR, COD_CSA", {code, 1}));
        }
        program.emplace(QStringLiteral("FACTURACION"));
    }

    // One line of each part under `owner`: `insert` with a row `line` (the
    // owner's and the article's keys as ?) for each.
    void insertLines(const QString& insert, const QString& line, int owner) {
        QStringList rows;
        QVariantList values;
        for (int article : articles) {
            rows << line;
            values << owner << article;
        }
        db.exec(insert + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", ")), values);
    }

    // A blank note of 20 lines (2 units at 150.00 each) for the customer,
    // saved through its editor; its key, or 0 (the benchmark told why) when
    // it was not saved.
    int saved(benchmark::State& state, bench::Clock::duration* took) {
        TfrmGen_NTC* options = program->opened(state, program->main().NotasdeCredito1Click(),
                                               "the credit note options");
        if (!options)
            return 0;
        TfrmMan_NTC2* editor =
            program->opened(state, options->cmdBlancoClick(), "the credit note editor");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!editor)
            return 0;
        data::Dataset& note = *program->data().DAT_NTC;
        note.setValue("COD_CLT", customer);
        editor->cbxClienteClick();
        insertLines("INSERT INTO NTC_DTA (COD_NTC, CTD_NTC, COD_ATR, PRE_NTC, VAL_NTC, COD_CLF)",
                    "(?, 2, ?, 150, 300, 1)", editor->DTA_COD());
        editor->pctDetallesChange();
        editor->recompute();
        note.setValue("ENA_NTC", QStringLiteral("Juan Rosario"));
        if (!program->accepted(state, editor, took))
            return 0;
        // The question the save leaves open (print or not) is answered by closing it.
        for (TfrmMan_NTC7* question : program->main().findChildren<TfrmMan_NTC7*>())
            question->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return db.scalar("SELECT MAX(ID_NTC) FROM DAT_NTC").toInt();
    }

    // The running stock of the 20 parts, here and in the mirror, as a note
    // returning 2 units of each leaves it.
    void returned(data::Connection& db) const {
        bench::raw::addToRunningStock(db, {}, articles, 2);
        bench::raw::addToRunningStock(db, db.mirrorDatabaseName(), articleTwins, 2);
    }

    // A credit invoice of the customer for the 20 parts (2 units at 150.00
    // each, ITBIS 16 %), owing its whole total, with its receivable and their
    // twins (the invoice's a copy of it, as its save leaves it): what a debit note annuls. Its keys
    // by table, its twin's under "twin DAT_FAC".
    std::map<QString, int> newInvoice() {
        using tallora::testing::AddTwin;
        db.exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_VND, ENA_FAC, STOT2_FAC, "
                "IMP_FAC, IMP2_FAC, TOT_FAC, EST_FAC) VALUES ('2026-03-02', ?, 2, ?, "
                "'Juan Rosario', 6000, 16, 960, 6960, 'PC')",
                {customer, salesman});
        const int invoice = db.scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        insertLines("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_ATR, DSC_ATR, PRE_FAC, VAL_FAC, "
                    "COD_CLF)",
                    "(?, 2, ?, ' ', 150, 300, 3)", invoice);
        const int twin =
            AddTwin("DAT_FAC", "ID_FAC", invoice,
                    "FCH_FAC, COD_CLT, COD_CND, COD_VND, ENA_FAC, STOT2_FAC, IMP_FAC, "
                    "IMP2_FAC, TOT_FAC, EST_FAC",
                    {QStringLiteral("2026-03-02"), customerTwin, 2, salesmanTwin,
                     QStringLiteral("Juan Rosario"), 6000, 16, 960, 6960, QStringLiteral("PC")});
        db.exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, 6960)", {invoice});
        const int receivable = db.scalar("SELECT MAX(ID_CXC) FROM FAC_CXC").toInt();
        AddTwin("FAC_CXC", "ID_CXC", receivable, "COD_FAC, MNT_CXC", {twin, 6960});
        db.exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, -1, "
                "'2026-03-02', 0)",
                {receivable});
        return {{QStringLiteral("DAT_FAC"), invoice},
                {QStringLiteral("FAC_CXC"), receivable},
                {QStringLiteral("twin DAT_FAC"), twin}};
    }

    // A debit note annulling a new invoice, chosen in the invoice choice and
    // saved through its editor; its key, or 0 (the benchmark told why).
    int savedDebitNote(benchmark::State& state, bench::Clock::duration* took) {
        const int invoice = newInvoice().at(QStringLiteral("DAT_FAC"));
        TfrmGen_NTD* choice = program->opened(state, program->main().NotasdeDebito1Click(),
                                              "the debit note's invoice choice");
        if (!choice)
            return 0;
        if (!choice->invoices().locate("ID_FAC", invoice)) {
            state.SkipWithError("the invoice choice does not list the invoice");
            return 0;
        }
        TfrmMan_NTD2* editor =
            program->opened(state, choice->cmdSeleccionarClick(), "the debit note editor");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!editor)
            return 0;
        program->data().DAT_NTD->setValue("COD_VND", salesman);
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_NTD) FROM DAT_NTD").toInt();
    }

    // A new customer typed into the form the customer list's "&Agregar"
    // opened; its key, or 0 (the benchmark told why) when it was not saved.
    int savedCustomer(benchmark::State& state, bench::Clock::duration* took) {
        TfrmMan_CLT31* list =
            program->opened(state, program->main().Clientes1Click(), "the customer list");
        if (!list)
            return 0;
        TfrmMan_CLT32* editor =
            program->opened(state, list->cmdAgregarClick(), "the customer form");
        if (!editor)
            return 0;
        data::Dataset& customer = editor->dataset();
        customer.setValue("NOM_CLT", QStringLiteral("Talleres Unidos"));
        customer.setValue("DCL_CLT", QStringLiteral("131245678"));
        customer.setValue("DIR_CLT", QStringLiteral("Av. Duarte 12"));
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_CLT) FROM DAT_CLT").toInt();
    }
};

// The note's parts as the raw path writes them: the entry with its lines,
// the note with its lines, the return moves here and under the twin in the
// mirror; the entry's tag names the note, so it is written once its key is
// known, with the returns added to the running stock in both databases.
const bench::raw::Family& noteFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_NTC",
        .parts = bench::raw::postedEntryThen("DAT_NTC", {{.table = "DAT_NTC",
                                                          .key = "ID_NTC",
                                                          .find = "ID_NTC = ?",
                                                          .links = {{"COD_DRO", "DAT_DRO"}},
                                                          .mirror = Mirror::Twin,
                                                          .translated = {{"COD_FAC", "DAT_FAC"},
                                                                         {"COD_DRO", "DAT_DRO"},
                                                                         {"COD_CLT", "DAT_CLT"}}},
                                                         {.table = "NTC_DTA",
                                                          .owner = "DAT_NTC",
                                                          .ownerColumn = "COD_NTC",
                                                          .mirror = Mirror::LinesUnderTwin,
                                                          .translated = {{"COD_ATR", "DAT_ATR"}}},
                                                         {.table = "ATR_EXT",
                                                          .owner = "DAT_NTC",
                                                          .ownerColumn = "COD_DOC",
                                                          .filter = "COD_TIP = 4",
                                                          .mirror = Mirror::ValuesUnderTwin}}),
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[NTC][CXC][%1]", "DAT_NTC");
            Fixture::get().returned(db);
        }};
    return family;
}

void BM_CreditNoteSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, noteFamily(), checked,
        [&](bench::Clock::duration* took) { return f.saved(state, took); },
        "credit note save against raw");
}
BENCHMARK(BM_CreditNoteSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

// The debit note's parts as the raw path writes them: the entry with its
// lines, the note with its lines, the application under the entry, the
// return moves here and under the twin in the mirror; the invoice (made
// beforehand for each note) is compared, annulled here and in its twin once
// the entry is tagged with the note's key, and the returns added to the
// running stock in both databases.
const bench::raw::Family& debitNoteFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_NTD",
        .parts = bench::raw::postedEntryThen(
            "DAT_NTD", {{.table = "DAT_FAC",
                         .key = "ID_FAC",
                         .find = "ID_FAC IN (SELECT COD_FAC FROM DAT_NTD WHERE ID_NTD = ?)",
                         .mirror = Mirror::Twin,
                         .existing = true},
                        {.table = "DAT_NTD",
                         .key = "ID_NTD",
                         .find = "ID_NTD = ?",
                         .links = {{"COD_DRO", "DAT_DRO"}, {"COD_FAC", "DAT_FAC"}},
                         .mirror = Mirror::Twin,
                         .translated = {{"COD_FAC", "DAT_FAC"},
                                        {"COD_DRO", "DAT_DRO"},
                                        {"COD_CLT", "DAT_CLT"},
                                        {"COD_VND", "DAT_VND"},
                                        {"COD_NCCL", "NCF_CTL.ID_NCCL"}}},
                        {.table = "NTD_DTA",
                         .owner = "DAT_NTD",
                         .ownerColumn = "COD_NTD",
                         .mirror = Mirror::LinesUnderTwin,
                         .translated = {{"COD_ATR", "DAT_ATR"}}},
                        {.table = "CXC_ABN",
                         .owner = "DAT_DRO",
                         .ownerColumn = "COD_DRO",
                         .links = {{"COD_CXC", "FAC_CXC"}, {"COD_DOC", "DAT_NTD"}},
                         .mirror = Mirror::LinesUnderTwin,
                         .translated = {{"COD_CXC", "FAC_CXC"}, {"COD_DOC", "DAT_NTD"}}},
                        {.table = "ATR_EXT",
                         .owner = "DAT_NTD",
                         .ownerColumn = "COD_DOC",
                         .filter = "COD_TIP = 5",
                         .mirror = Mirror::ValuesUnderTwin}}),
        .varying = {"REF_DRO"},
        .afterInserts =
            [](data::Connection& db, const std::map<QString, int>& keys) {
                bench::raw::tagEntry(db, keys, "[NTD][CXC][%1]", "DAT_NTD");
                Fixture::get().returned(db);
                db.exec("UPDATE DAT_FAC SET EST_FAC = 'AN' WHERE ID_FAC = ?",
                        {keys.at(QStringLiteral("DAT_FAC"))});
                db.exec(QStringLiteral("UPDATE %1 SET EST_FAC = 'AN' WHERE ID_FAC = ?")
                            .arg(data::Connection::qualified(db.mirrorDatabaseName(), "DAT_FAC")),
                        {keys.at(QStringLiteral("twin DAT_FAC"))});
            },
        .prepare = [](data::Connection&) { return Fixture::get().newInvoice(); }};
    return family;
}

void BM_DebitNoteSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, debitNoteFamily(), checked,
        [&](bench::Clock::duration* took) { return f.savedDebitNote(state, took); },
        "debit note save against raw");
}
BENCHMARK(BM_DebitNoteSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

const bench::raw::Family& customerFamily() {
    static const bench::raw::Family family{.root = "DAT_CLT",
                                           .parts = {{.table = "DAT_CLT",
                                                      .key = "ID_CLT",
                                                      .find = "ID_CLT = ?",
                                                      .mirror = bench::raw::Mirror::Twin}}};
    return family;
}

void BM_CustomerSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, customerFamily(), checked,
        [&](bench::Clock::duration* took) { return f.savedCustomer(state, took); },
        "customer (a master) save against raw");
}
BENCHMARK(BM_CustomerSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The note's save on a small and a large history of notes, each of the
// history's for a customer of its own; a new customer's on as many customers.
void BM_CreditNoteSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(state, f.db, f.mirror, noteFamily(),
                           [&](bench::Clock::duration* took) { return f.saved(state, took); },
                           "credit note save", {{"COD_CLT", "1000000 + seq"}});
}
BENCHMARK(BM_CreditNoteSaveOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_CustomerSaveOverHistory(benchmark::State& state) {
    Fixture& f = Fixture::get();
    bench::SaveOverHistory(
        state, f.db, f.mirror, customerFamily(),
        [&](bench::Clock::duration* took) { return f.savedCustomer(state, took); },
        "customer (a master) save");
}
BENCHMARK(BM_CustomerSaveOverHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Facturacion"),
                                              [] { Fixture::instance().reset(); });
}

// The bank's documents saved as the bank program saves them ("&Aceptar" of a
// new check, transfer, bank credit note, loan payment, card deposit... through its editor, its
// lines through the line editor: the document and its lines, its journal entry, the bank-ledger
// row, the twins of all of them) against the same rows written by plain statements. Each is checked
// to write the same rows first, then the two are alternated; the medians are reported. Run:
// <build>/bench/bank_saves_bench (needs the test server; scripts/bench does it).

#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MEN.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MPBC2.h"
#include "bank/BAN_MPDP2.h"
#include "bank/BAN_MTCE2.h"
#include "bank/DAT_BAN.h"
#include "bench/EditorSave.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>

using namespace tallora;
using namespace tallora::bank;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 5;

// The bank program over a chart with a bank account and its twin, both
// mirror switches on. Ended by main() while the application is still there.
struct Fixture : bench::OneFixture<Fixture> {
    data::Connection& db = TestInstallation::get().connection();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int bankAccount = 0, expenses = 0, creditConcept = 0, loan = 0, cardCompany = 0,
        cardDeposits = 0;
    std::optional<bench::ProgramUnderBench<TfrmMen_Ban, TBan_Dat>> program;

    Fixture() {
        using namespace tallora::testing;
        const QStringList tables{"DAT_CHQ", "CHQ_CTA", "DAT_TCE", "TCE_CTA", "DAT_NCB",
                                 "NCB_DTA", "DAT_CCT", "CBN_LBN", "DAT_DRO", "DRO_CTA",
                                 "DAT_CBN", "DAT_BAN", "DAT_DPT", "DAT_FDC", "FDC_CTA",
                                 "FDC_CXP", "CXP_ABN", "DAT_DPO", "DAT_PVD"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        expenses = chart.cash;
        bankAccount = AddBankAccount({.account = chart.bank});
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db.scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // A bank credit note's creditConcept, posting to the cash, with its twin.
        db.exec("INSERT INTO DAT_CCT (NOM_CCT, COD_CTC) VALUES ('Intereses', ?)", {chart.cash});
        creditConcept = db.scalar("SELECT MAX(ID_CCT) FROM DAT_CCT").toInt();
        AddTwin("DAT_CCT", "ID_CCT", creditConcept, "COD_CTC",
                {db.scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.cash})});
        // A card company (its account the payables) with its twin.
        cardCompany = AddSupplier({.name = "TARJETAS DEL CARIBE"});
        db.exec("UPDATE DAT_PVD SET COD_TPV = 4, COD_CTC = ? WHERE ID_PVD = ?",
                {chart.payables, cardCompany});
        AddTwin("DAT_PVD", "ID_PVD", cardCompany);
        db.exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, CCG_CTC = ?, "
                "TDC2_PMT = 0, PBC1_CTC = ?, PBC2_CTC = ?, GFN_CTC = ?, CCC_CTC = ?, CPE_CTC = ?, "
                "IMP3_CTC = ?",
                {chart.cash, chart.payables, chart.currentLiabilities, chart.sales, chart.cash,
                 chart.salesIncome, chart.sales});
        program.emplace(QStringLiteral("BANCO"));
        program->data().CNS_CTC->requery();
        program->data().DAT_CBN->requery();
        program->data().DAT_CCT->requery();
        program->data().DAT_PVD->requery();
        // A loan large enough for every payment the benchmark makes, saved
        // through its editor (with its twin).
        if (TfrmMan_PBC2* editor = program->main().ListadoPBC1Click()) {
            data::Dataset& pbc = *program->data().DAT_PBC;
            pbc.setValue("COD_CBN", bankAccount);
            pbc.setValue("FCH_PBC", QDate(2026, 3, 2));
            pbc.setValue("NUM_PBC", "P-77");
            pbc.setValue("COD_TIP", 1);
            pbc.setValue("MNT_PBC", data::Money::parse("100000000"));
            pbc.setValue("NTS_PBC", "Capital");
            editor->cmdAceptarClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            loan = db.scalar("SELECT COALESCE(MAX(ID_PBC), 0) FROM DAT_PBC").toInt();
        }
    }

    // `editor`'s lines through its line editor (`lines` the line dataset),
    // then "&Aceptar"; the saved key (MAX of `key` in `table`), or 0 (the
    // benchmark told why) when it was not saved.
    template <class Editor>
    int withLines(benchmark::State& state, Editor* editor, data::Dataset& lines,
                  const QString& table, bench::Clock::duration* took) {
        for (int i = 1; i <= Lines; ++i) {
            EditWindow* line = editor->cmdAnadirClick();
            if (!line) {
                state.SkipWithError("the line editor did not open");
                return 0;
            }
            lines.setValue("COD_CTC", expenses);
            lines.setValue("VAL_CTC", data::Money::parse("250"));
            line->cmdAceptarClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!program->accepted(state, editor, took))
            return 0;
        return db
            .scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(bench::raw::keyOf(table), table))
            .toInt();
    }

    // A check or a transfer (`suffix` CHQ or TCE: its columns' and tables'
    // ending) of 1,250.00 in five lines, in the editor its menu item opened.
    template <class Editor>
    int savedPayment(benchmark::State& state, Editor* opened, const QString& suffix,
                     bench::Clock::duration* took) {
        auto* editor = program->opened(state, opened, "the check or transfer editor");
        if (!editor)
            return 0;
        data::Dataset& header = editor->dataset();
        header.setValue("COD_CBN", bankAccount);
        header.setValue("FCH_" + suffix, QDate(2026, 2, 3));
        header.setValue("NUM_" + suffix, 101);
        header.setValue("BNF_" + suffix, "PINTURAS DEL ESTE");
        header.setValue("MNT_" + suffix, data::Money::parse("1250"));
        header.setValue("CCT_" + suffix, "Pintura");
        data::Dataset& lines =
            suffix == QLatin1String("CHQ") ? *program->data().CHQ_CTA : *program->data().TCE_CTA;
        return withLines(state, editor, lines, "DAT_" + suffix, took);
    }

    // A bank credit note of five concept lines of 250.00.
    int savedBankNote(benchmark::State& state, bench::Clock::duration* took) {
        auto* editor = program->opened(state, program->main().NotasdeCredito1Click(),
                                       "the bank credit note editor");
        if (!editor)
            return 0;
        editor->dataset().setValue("COD_CBN", bankAccount);
        editor->dataset().setValue("FCH_NCB", QDate(2026, 2, 3));
        data::Dataset& lines = *program->data().NCB_DTA;
        for (int i = 1; i <= Lines; ++i) {
            EditWindow* line = editor->cmdAnadirClick();
            if (!line) {
                state.SkipWithError("the line editor did not open");
                return 0;
            }
            lines.setValue("COD_CCT", creditConcept);
            lines.setValue("MNT_NCB", data::Money::parse("250"));
            line->cmdAceptarClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_NCB) FROM DAT_NCB").toInt();
    }

    // A card deposit of 1,000.00 of card sales less 35.00 of charges and 6.30
    // of retained ITBIS, each with an invoice number and fiscal number of
    // its own.
    int savedCardDeposit(benchmark::State& state, bench::Clock::duration* took) {
        auto* editor = program->opened(state, program->main().DepositoTarjetasCr1Click(),
                                       "the card deposit editor");
        if (!editor)
            return 0;
        ++cardDeposits;
        data::Dataset& dpt = *program->data().DAT_DPT;
        dpt.setValue("COD_CBN", bankAccount);
        dpt.setValue("FCH_DPT", QDate(2026, 2, 3));
        dpt.setValue("NDPO_DPT", 808);
        dpt.setValue("COD_PVD", cardCompany);
        dpt.setValue("NFAC_DPT", cardDeposits);
        dpt.setValue("NCF_DPT", QStringLiteral("B01%1").arg(cardDeposits, 8, 10, QLatin1Char('0')));
        dpt.setValue("MNT_DPT", data::Money::parse("1000"));
        dpt.setValue("DYC_DPT", data::Money::parse("35"));
        dpt.setValue("IMP_DPT", data::Money::parse("6.30"));
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_DPT) FROM DAT_DPT").toInt();
    }

    // A payment in cash of 5,000.00 of the loan, with 800.00 of interest and
    // 200.00 of charges.
    int savedLoanPayment(benchmark::State& state, bench::Clock::duration* took) {
        if (loan == 0) {
            state.SkipWithError("the loan was not saved");
            return 0;
        }
        TfrmGen_PDP* choice =
            program->opened(state, program->main().PagosPDP1Click(), "the loan chooser");
        if (!choice)
            return 0;
        if (!choice->loans().locate("ID_PBC", loan)) {
            state.SkipWithError("the loan chooser does not show the loan");
            return 0;
        }
        choice->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmMan_PDP2* editor =
            program->opened(state, program->main().newPayment(), "the loan payment editor");
        if (!editor)
            return 0;
        data::Dataset& pdp = *program->data().DAT_PDP;
        pdp.setValue("FCH_PDP", QDate(2026, 3, 10));
        pdp.setValue("MNT_PDP", data::Money::parse("5000"));
        pdp.setValue("INT_PDP", data::Money::parse("800"));
        pdp.setValue("OCF_PDP", data::Money::parse("200"));
        pdp.setValue("COD_TPG", 1);
        if (!program->accepted(state, editor, took))
            return 0;
        return db.scalar("SELECT MAX(ID_PDP) FROM DAT_PDP").toInt();
    }
};

// The change flags the saves raise: the bank's check and transfer datasets
// raise the checks', its deposit datasets the deposits'.
const QStringList CheckFlags{"DAT_CHQ", "DAT_DRO", "DRO_CTA"};
const QStringList DepositFlags{"DAT_DPO", "DAT_DRO", "DRO_CTA"};

// A bank document's parts as the raw path writes them: the entry with its
// lines, the document (its twin's links translated) with its account lines,
// the bank-ledger row of `ledgerType` here and under the twin in the mirror;
// the entry's tag names the document, so it is written once its key is known,
// and the change `flags` raised.
bench::raw::Family bankDocument(const QString& root, const QString& lines, int ledgerType,
                                const QString& tag, const QStringList& flags,
                                std::map<QString, QString> translatedInLines = {
                                    {"COD_CTC", "DAT_CTC"}}) {
    using bench::raw::Mirror;
    const QString key = bench::raw::keyOf(root);
    return {.root = root,
            .parts = bench::raw::postedEntryThen(
                root, {{.table = root,
                        .key = key,
                        .find = key + " = ?",
                        .links = {{"COD_DRO", "DAT_DRO"}},
                        .mirror = Mirror::Twin,
                        .translated = {{"COD_DRO", "DAT_DRO"}, {"COD_CBN", "DAT_CBN"}}},
                       {.table = lines,
                        .owner = root,
                        .ownerColumn = "COD_" + root.section('_', 1),
                        .mirror = Mirror::LinesUnderTwin,
                        .translated = std::move(translatedInLines)},
                       {.table = "CBN_LBN",
                        .owner = root,
                        .ownerColumn = "COD_DOC",
                        .filter = QStringLiteral("COD_TIP = %1").arg(ledgerType),
                        .mirror = Mirror::ValuesUnderTwin}}),
            .varying = {"REF_DRO"},
            .afterInserts = [root, tag, flags](data::Connection& db,
                                               const std::map<QString, int>& keys) {
                bench::raw::tagEntry(db, keys, tag, root);
                bench::raw::raiseChangeFlags(db, flags);
            }};
}

void BM_CheckSaveVersusRaw(benchmark::State& state) {
    static const bench::raw::Family family =
        bankDocument("DAT_CHQ", "CHQ_CTA", 3, "[CHQ][%1]", CheckFlags);
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, family, checked,
        [&](bench::Clock::duration* took) {
            return f.savedPayment(state, f.program->main().Cheques1Click(), "CHQ", took);
        },
        "bank check save against raw");
}
BENCHMARK(BM_CheckSaveVersusRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void BM_TransferSaveVersusRaw(benchmark::State& state) {
    static const bench::raw::Family family =
        bankDocument("DAT_TCE", "TCE_CTA", 4, "[TCE][%1]", CheckFlags);
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, family, checked,
        [&](bench::Clock::duration* took) {
            return f.savedPayment(state, f.program->main().Transferencias1Click(), "TCE", took);
        },
        "transfer save against raw");
}
BENCHMARK(BM_TransferSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

void BM_BankNoteSaveVersusRaw(benchmark::State& state) {
    static const bench::raw::Family family =
        bankDocument("DAT_NCB", "NCB_DTA", 5, "[NCB][%1]", {"DAT_NCB"}, {{"COD_CCT", "DAT_CCT"}});
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, family, checked,
        [&](bench::Clock::duration* took) { return f.savedBankNote(state, took); },
        "bank credit note save against raw");
}
BENCHMARK(BM_BankNoteSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

// The payment's parts: the entry with its lines, the payment (its twin's
// links translated); the loan's state set last, here and in its twin.
const bench::raw::Family& loanPaymentFamily() {
    using bench::raw::Mirror;
    static const bench::raw::Family family{
        .root = "DAT_PDP",
        .parts = bench::raw::postedEntryThen("DAT_PDP", {{.table = "DAT_PDP",
                                                          .key = "ID_PDP",
                                                          .find = "ID_PDP = ?",
                                                          .links = {{"COD_DRO", "DAT_DRO"}},
                                                          .mirror = Mirror::Twin,
                                                          .translated = {{"COD_DRO", "DAT_DRO"},
                                                                         {"COD_PBC", "DAT_PBC"},
                                                                         {"COD_CBN", "DAT_CBN"},
                                                                         {"COD_CTC", "DAT_CTC"}}}}),
        .updates = {{.table = "DAT_PBC",
                     .key = "ID_PBC",
                     .columns = {"EST_PBC"},
                     .find = "ID_PBC IN (SELECT COD_PBC FROM DAT_PDP WHERE ID_PDP = ?)",
                     .mirrored = true}},
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[PDP][%1]", "DAT_PDP");
            bench::raw::raiseChangeFlags(db, DepositFlags);
        }};
    return family;
}

void BM_LoanPaymentSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, loanPaymentFamily(), checked,
        [&](bench::Clock::duration* took) { return f.savedLoanPayment(state, took); },
        "loan payment save against raw");
}
BENCHMARK(BM_LoanPaymentSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

// The card deposit's parts as the raw path writes them: the entry with its
// lines, the card company's invoice with its account lines, the system
// deposit of the net with its bank-ledger row (both posted to the entry),
// the card deposit; the entry's tag names the invoice, so it is written once
// the invoice's key is known.
const bench::raw::Family& cardDepositFamily() {
    using bench::raw::Mirror;
    const QString onTheEntry = "COD_DRO IN (SELECT COD_DRO FROM DAT_DPT WHERE ID_DPT = ?)";
    static const bench::raw::Family family{
        .root = "DAT_DPT",
        .parts = bench::raw::postedEntryThen(
            "DAT_DPT",
            bench::raw::joined(bench::raw::joined(bench::raw::purchaseInvoiceParts(onTheEntry),
                                                  bench::raw::depositParts(onTheEntry)),
                               {{.table = "DAT_DPT",
                                 .key = "ID_DPT",
                                 .find = "ID_DPT = ?",
                                 .links = {{"COD_DRO", "DAT_DRO"}},
                                 .mirror = Mirror::Twin,
                                 .translated = {{"COD_DRO", "DAT_DRO"},
                                                {"COD_CBN", "DAT_CBN"},
                                                {"COD_PVD", "DAT_PVD"}}}})),
        .varying = {"REF_DRO"},
        .afterInserts = [](data::Connection& db, const std::map<QString, int>& keys) {
            bench::raw::tagEntry(db, keys, "[FDC][%1]", "DAT_FDC");
            bench::raw::raiseChangeFlags(db, DepositFlags);
        }};
    return family;
}

void BM_CardDepositSaveVersusRaw(benchmark::State& state) {
    static std::optional<bench::raw::Checked> checked;
    Fixture& f = Fixture::get();
    bench::EditorVersusRaw(
        state, f.db, f.mirror, cardDepositFamily(), checked,
        [&](bench::Clock::duration* took) { return f.savedCardDeposit(state, took); },
        "card deposit save against raw");
}
BENCHMARK(BM_CardDepositSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    return tallora::bench::RunWithApplication(argc, argv, QStringLiteral("Banco"),
                                              [] { Fixture::instance().reset(); });
}

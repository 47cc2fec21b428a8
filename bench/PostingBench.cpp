// The cost of a document save as the posting modules make it: an invoice header
// with 20 lines, its journal entry with 20 lines, and the mirror copy of both
// (headers with their foreign keys translated, lines under the twins), in one
// transaction. items_per_second is documents per second.
// The entry is posted with JournalEntry and both documents are copied with
// MirrorSave.
// Run: <build>/bench/posting_bench (needs the test server; scripts/bench does it).

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/Posting.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Lines = 20;

// The invoice as the mirror copy sees it.
const DocumentMirror InvoiceMirror{"DAT_FAC",
                                   "ID_FAC",
                                   {{"COD_DRO", "DAT_DRO", "", "ID_DRO"},
                                    {"COD_CLT", "DAT_CLT", "", "ID_CLT"},
                                    {"COD_VHC", "DAT_VHC", "", "ID_VHC"},
                                    {"COD_CLT2", "DAT_CLT", "DAT_CLT2", "ID_CLT"},
                                    {"COD_VND", "DAT_VND", "", "ID_VND"}},
                                   {{"FAC_DTA", "COD_FAC", {}, MirrorMode::LinesUnderTwin}}};

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    QString main = TestInstallation::get().mainDatabase();
    QString mirror = TestInstallation::get().mirrorDatabase();
    int customer = 0, owner = 0, vendor = 0;
    std::vector<int> accounts;

    // Customers, a salesman and Lines accounts, all with twins, made once.
    static Fixture& get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        auto insert = [&](const QString& sql, const QVariantList& values) {
            Command cmd(db, sql);
            cmd.bindAll(values).exec();
            return int(cmd.lastInsertId());
        };
        customer = insert("INSERT INTO DAT_CLT (NOM_CLT, IDC_DOC) VALUES (?, ?)", {"CLIENTE", 11});
        owner = insert("INSERT INTO DAT_CLT (NOM_CLT, IDC_DOC) VALUES (?, ?)", {"PROPIETARIO", 12});
        vendor = insert("INSERT INTO DAT_VND (NOM_VND, IDC_DOC) VALUES (?, ?)", {"VENDEDOR", 13});
        for (int i = 0; i < Lines; ++i)
            accounts.push_back(insert("INSERT INTO DAT_CTC (IDN_CTC, IDC_DOC) VALUES (?, ?)",
                                      {880000 + i, 5000 + i}));
    }

    void setMirror(bool on) {
        db.exec("UPDATE DAT_PMT SET EBD_PMT = ?, CGM_PMT = ?", {on ? 1 : 0, on ? 1 : 0});
    }

    // Header, lines and journal entry; returns the invoice and its entry.
    std::pair<int, int> saveDocument() {
        Command header(
            db, "INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CLT2, COD_VND, COD_NCCL, STOT_FAC, "
                "IMP2_FAC, TOT_FAC) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        header.bindAll({QDate(2013, 6, 1), customer, owner, vendor, 0,
                        QVariant::fromValue(Money::fromInteger(2000)),
                        QVariant::fromValue(Money::fromInteger(360)),
                        QVariant::fromValue(Money::fromInteger(2360))});
        header.exec();
        const int invoice = int(header.lastInsertId());

        QStringList rows;
        QVariantList values;
        for (int i = 0; i < Lines; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?)");
            values << invoice << 100 + i << 1.0 << QVariant::fromValue(Money::fromInteger(100));
        }
        db.exec(QStringLiteral("INSERT INTO FAC_DTA (COD_FAC, COD_ATR, CTD_FAC, VAL_FAC) VALUES ") +
                    rows.join(", "),
                values);

        JournalEntry journal(QStringLiteral("[FAC][CXC][%1]").arg(invoice), QDate(2013, 6, 1),
                             QStringLiteral("Factura %1").arg(invoice));
        for (int i = 0; i < Lines - 1; ++i)
            journal.add(accounts[size_t(i)], Money(), Money::fromInteger(100));
        journal.add(accounts.back(), Money::fromInteger(1900), Money());
        const int entry = journal.post(db);
        db.exec("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?", {entry, invoice});
        return {invoice, entry};
    }

    void copyDocument(int invoice, int entry) {
        MirrorSave(db, JournalEntryMirror, entry, DatasetState::Insert);
        MirrorSave(db, InvoiceMirror, invoice, DatasetState::Insert);
    }
};

// A document save: header, lines, journal entry and (when the switches say so)
// the mirror copy of both, in one transaction. Argument: mirror on (1) or off (0);
// off, the copy calls only read the switches.
void BM_DocumentSave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(state.range(0) != 0);
    for (auto _ : state) {
        Transaction tx(f.db);
        const auto [invoice, entry] = f.saveDocument();
        f.copyDocument(invoice, entry);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DocumentSave)
    ->ArgName("mirror")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The mirror copy of an already saved document again (the update path).
void BM_MirrorCopyAgain(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(true);
    std::pair<int, int> saved;
    {
        Transaction tx(f.db);
        saved = f.saveDocument();
        f.copyDocument(saved.first, saved.second);
        tx.commit();
    }
    for (auto _ : state) {
        Transaction tx(f.db);
        f.copyDocument(saved.first, saved.second);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MirrorCopyAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Posting a check's bank-ledger row in both databases, as a check payment does.
void BM_BankLedgerBothDatabases(benchmark::State& state) {
    Fixture& f = Fixture::get();
    int check = 0;
    for (auto _ : state) {
        ++check;
        Transaction tx(f.db);
        PostBankLedger(f.db, f.main, 1, QDate(2013, 6, 1), check, 3, check, Money::fromInteger(50),
                       Money(), QStringLiteral("Pago Proveedor: %1").arg(check));
        PostBankLedger(f.db, f.mirror, 2, QDate(2013, 6, 1), check, 3, check,
                       Money::fromInteger(50), Money(),
                       QStringLiteral("Pago Proveedor: %1").arg(check));
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BankLedgerBothDatabases)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

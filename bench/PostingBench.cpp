// The cost of a document save as the posting modules make it: an invoice header
// with 20 lines (typed into their working set while the document is open, not
// timed; moved under the new key by the save), its journal entry with 20
// lines, the change flags a save raises, and the mirror copy of both (headers
// with their foreign keys translated, lines under the twins), in one
// transaction. items_per_second is documents per second.
// The entry is posted with JournalEntry and both documents are copied with
// MirrorSave.
//
// Beside it, the same rows written raw: the statements that write them, sent
// with the MariaDB C API on a connection of their own (each prepared once,
// executed once per document, one transaction), so the data layer's cost
// shows as the difference. Both report round_trips, the commands per document
// that wait for the server's answer, counted with the session's status
// counters: Queries (every command, prepares and resets included) less
// Com_stmt_close (no answer) less the counting statement itself.
// BM_DocumentSaveVersusRaw alternates the two, so that their ratio is measured
// under the same load on a shared machine.
// Run: <build>/bench/posting_bench (needs the test server; scripts/bench does it).

#include "common/DocumentLines.h"
#include "common/SIS_SMOD.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataSources.h"
#include "data/Transaction.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/Posting.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mysql.h>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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

    // The lines typed while the invoice is open: its working set.
    std::unique_ptr<DocumentLines> typeLines() {
        auto lines = std::make_unique<DocumentLines>(db, "FAC_DTA", "COD_FAC");
        const int key = lines->open(0);
        QStringList rows;
        QVariantList values;
        for (int i = 0; i < Lines; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?)");
            values << key << 100 + i << 1.0 << QVariant::fromValue(Money::fromInteger(100));
        }
        db.exec(QStringLiteral("INSERT INTO FAC_DTA (COD_FAC, COD_ATR, CTD_FAC, VAL_FAC) VALUES ") +
                    rows.join(", "),
                values);
        return lines;
    }

    // Header, lines moved from their working set, journal entry and the
    // change flags; returns the invoice and its entry.
    std::pair<int, int> saveDocument(DocumentLines& lines) {
        Command header(
            db, "INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CLT2, COD_VND, COD_NCCL, STOT_FAC, "
                "IMP2_FAC, TOT_FAC) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        header.bindAll({QDate(2013, 6, 1), customer, owner, vendor, 0,
                        QVariant::fromValue(Money::fromInteger(2000)),
                        QVariant::fromValue(Money::fromInteger(360)),
                        QVariant::fromValue(Money::fromInteger(2360))});
        header.exec();
        const int invoice = int(header.lastInsertId());
        SetTableChanged(db, "DAT_FAC"); // the header's after-post
        lines.save(invoice, /*isNew*/ true);

        JournalEntry journal(QStringLiteral("[FAC][CXC][%1]").arg(invoice), QDate(2013, 6, 1),
                             QStringLiteral("Factura %1").arg(invoice));
        for (int i = 0; i < Lines - 1; ++i)
            journal.add(accounts[size_t(i)], Money(), Money::fromInteger(100));
        journal.add(accounts.back(), Money::fromInteger(1900), Money());
        const int entry = journal.post(db);
        SetTableChanged(db, "DAT_DRO");
        SetTableChanged(db, "DRO_CTA");
        db.exec("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?", {entry, invoice});
        return {invoice, entry};
    }

    void copyDocument(int invoice, int entry) {
        MirrorSave(db, JournalEntryMirror, entry, DatasetState::Insert);
        MirrorSave(db, InvoiceMirror, invoice, DatasetState::Insert);
    }
};

// The session counters that count round trips.
using Counters = std::map<std::string, long long>;
const char* const CountersSql =
    "SHOW SESSION STATUS WHERE Variable_name IN "
    "('Queries', 'Com_stmt_close', 'Com_stmt_reset', 'Com_stmt_prepare')";

Counters counters(Connection& db) {
    Counters c;
    Command q(db, QString::fromLatin1(CountersSql));
    q.exec();
    while (q.next())
        c[q.value(0).toString().toStdString()] = q.value(1).toLongLong();
    return c;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Per document, between two readings of the counters.
void reportRoundTrips(benchmark::State& state, const Counters& before, const Counters& after) {
    const auto delta = [&](const char* name) { return after.at(name) - before.at(name); };
    const double documents = double(state.iterations());
    if (documents <= 0)
        return;
    state.counters["round_trips"] =
        double(delta("Queries") - delta("Com_stmt_close") - 1) / documents;
    state.counters["resets"] = double(delta("Com_stmt_reset")) / documents;
    state.counters["prepares"] = double(delta("Com_stmt_prepare")) / documents;
}

// Returns the invoice's key.
int saveWithTheDataLayer(Fixture& f, DocumentLines& lines) {
    Transaction tx(f.db);
    const auto [invoice, entry] = f.saveDocument(lines);
    f.copyDocument(invoice, entry);
    tx.commit();
    return invoice;
}

// Rows of one table as text, without the columns that hold the document's
// keys, its twins' keys or its number (they differ from one document to the
// next): each row one string, sorted.
QStringList rowsOf(Connection& db, const QString& table, const QString& where, int key) {
    const QString bare = table.section(QLatin1Char('.'), -1).remove(QLatin1Char('`'));
    QStringList compared;
    Command columns(db, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                        "DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION");
    columns.bind(bare).exec();
    while (columns.next()) {
        const QString column = columns.value(0).toString();
        if (!column.startsWith(QLatin1String("ID_")) &&
            !QStringList{"IDC_DOC", "COD_DRO", "COD_FAC", "REF_DRO", "DTA_DRO", "COD_EDM"}.contains(
                column))
            compared << column;
    }
    Command q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(compared.join(QStringLiteral(", ")), table, where));
    q.bind(key).exec();
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < compared.size(); ++i)
            row << compared[i] + QLatin1Char('=') + q.value(i).toString();
        rows << row.join(QStringLiteral(" "));
    }
    rows.sort();
    return rows;
}

// Every row a saved document made, in both databases, as text.
QStringList documentRows(Fixture& f, int invoice) {
    Connection& db = f.db;
    const auto m = [&](const char* table) {
        return Connection::qualified(f.mirror, QString::fromLatin1(table));
    };
    const int entry = db.scalar("SELECT COD_DRO FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toInt();
    QStringList all;
    const auto add = [&](const QString& what, const QStringList& rows) {
        all << what + QStringLiteral(": %1 rows").arg(rows.size()) << rows;
    };
    add("DAT_FAC", rowsOf(db, "DAT_FAC", "ID_FAC = ?", invoice));
    add("FAC_DTA", rowsOf(db, "FAC_DTA", "COD_FAC = ?", invoice));
    add("DAT_DRO", rowsOf(db, "DAT_DRO", "ID_DRO = ?", entry));
    add("DRO_CTA", rowsOf(db, "DRO_CTA", "COD_DRO = ?", entry));
    add("mirror DAT_FAC", rowsOf(db, m("DAT_FAC"), "IDC_DOC = ?", invoice));
    add("mirror FAC_DTA",
        rowsOf(db, m("FAC_DTA"),
               "COD_FAC IN (SELECT ID_FAC FROM " + m("DAT_FAC") + " WHERE IDC_DOC = ?)", invoice));
    add("mirror DAT_DRO", rowsOf(db, m("DAT_DRO"), "IDC_DOC = ?", entry));
    add("mirror DRO_CTA",
        rowsOf(db, m("DRO_CTA"),
               "COD_DRO IN (SELECT ID_DRO FROM " + m("DAT_DRO") + " WHERE IDC_DOC = ?)", entry));
    all << QStringLiteral("working sets left: %1")
               .arg(db.scalar("SELECT COUNT(*) FROM FAC_DTA WHERE COD_FAC < 0").toInt());
    return all;
}

// Where two documents' rows differ; empty when they do not.
std::string difference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("the raw path writes other rows: data layer '%1', raw '%2'")
                .arg(a.value(i), b.value(i))
                .toStdString();
    return {};
}

// ---------------------------------------------------------------- raw baseline

[[noreturn]] void fail(const char* what, const char* error) {
    throw std::runtime_error(std::string(what) + ": " + error);
}

// A value as the raw statements bind it: integer, double, text (amounts as
// their decimal text, as the data layer binds Money) or date.
using RawValue = std::variant<int, double, std::string, QDate>;

class RawStatement {
public:
    RawStatement(MYSQL* mysql, const QString& sql) : stmt_(mysql_stmt_init(mysql)) {
        const QByteArray text = sql.toUtf8();
        if (!stmt_ || mysql_stmt_prepare(stmt_, text.constData(), (unsigned long)text.size()))
            fail("prepare", stmt_ ? mysql_stmt_error(stmt_) : mysql_error(mysql));
    }
    ~RawStatement() { mysql_stmt_close(stmt_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Runs with `values` bound; returns the new autoincrement key.
    long long exec(const std::vector<RawValue>& values) {
        binds_.assign(values.size(), MYSQL_BIND{});
        times_.assign(values.size(), MYSQL_TIME{});
        for (size_t i = 0; i < values.size(); ++i) {
            MYSQL_BIND& b = binds_[i];
            if (const int* v = std::get_if<int>(&values[i])) {
                b.buffer_type = MYSQL_TYPE_LONG;
                b.buffer = const_cast<int*>(v);
            } else if (const double* d = std::get_if<double>(&values[i])) {
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = const_cast<double*>(d);
            } else if (const std::string* t = std::get_if<std::string>(&values[i])) {
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = const_cast<char*>(t->data());
                b.buffer_length = (unsigned long)t->size();
            } else {
                const QDate& date = std::get<QDate>(values[i]);
                times_[i].year = unsigned(date.year());
                times_[i].month = unsigned(date.month());
                times_[i].day = unsigned(date.day());
                times_[i].time_type = MYSQL_TIMESTAMP_DATE;
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &times_[i];
            }
        }
        if ((!values.empty() && mysql_stmt_bind_param(stmt_, binds_.data())) ||
            mysql_stmt_execute(stmt_))
            fail("execute", mysql_stmt_error(stmt_));
        return (long long)mysql_stmt_insert_id(stmt_);
    }

private:
    MYSQL_STMT* stmt_;
    std::vector<MYSQL_BIND> binds_;
    std::vector<MYSQL_TIME> times_;
};

// The document of Fixture::saveDocument and its mirror copy, as the INSERTs
// and UPDATEs that write its rows (the data layer sends as many statements
// for a new document: its twins' inserts also check the switches and that no
// twin exists).
class RawSave {
public:
    explicit RawSave(Fixture& f) : f_(f), mysql_(mysql_init(nullptr)) {
        auto& installation = TestInstallation::get();
        const DataSource source = DataSources::load(installation.dataSourcesPath())
                                      .dataSource(installation.mainDatabase());
        const unsigned timeout = 10;
        mysql_optionsv(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const QByteArray host = (source.host.isEmpty() ? QStringLiteral("localhost") : source.host)
                                    .toUtf8(),
                         user = source.user.toUtf8(), password = source.password.toUtf8(),
                         database = installation.mainDatabase().toUtf8(),
                         socket = source.socket.toUtf8();
        if (!mysql_real_connect(mysql_, host.constData(), user.constData(), password.constData(),
                                database.constData(), unsigned(source.port),
                                socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS))
            fail("connect", mysql_error(mysql_));
        query("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
              "NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION'");

        const QString main = f.main, mirror = f.mirror;
        auto in = [](const QString& database, const char* table) {
            return Connection::qualified(database, QString::fromLatin1(table));
        };
        // The invoice's translated foreign keys, as MirrorSave copies them.
        auto twinOf = [&](const char* table, const char* key, const char* column) {
            return QStringLiteral("COALESCE((SELECT GREATEST(r.IDC_DOC, 0) FROM %1 AS r WHERE "
                                  "r.`%2` = s.`%3` LIMIT 1), 0)")
                .arg(in(main, table), QLatin1String(key), QLatin1String(column));
        };
        QStringList entryRows;
        for (int i = 0; i < Lines; ++i) {
            entryRows << QStringLiteral("(?, ?, ?, ?, 0)");
        }
        header_ = prepare("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CLT2, COD_VND, COD_NCCL, "
                          "STOT_FAC, IMP2_FAC, TOT_FAC) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        lines_ = prepare("UPDATE FAC_DTA SET COD_FAC = ? WHERE COD_FAC = ?");
        forgetLines_ = prepare("DELETE FROM DAT_TWS WHERE COD_TMP = ? AND TBL_TWS = 'FAC_DTA'");
        flags_ = prepare("UPDATE DAT_SMOD SET `DAT_FAC` = TRUE, `DAT_DRO` = TRUE, `DRO_CTA` = TRUE "
                         "WHERE `DAT_FAC` = FALSE OR `DAT_DRO` = FALSE OR `DRO_CTA` = FALSE");
        entry_ = prepare(QStringLiteral("INSERT INTO %1 (IDC_DOC, REF_DRO, FCH_DRO, DTA_DRO, "
                                        "SIS_DRO, COD_EDM) VALUES (0, ?, ?, ?, ?, 0)")
                             .arg(in(main, "DAT_DRO")));
        entryLines_ = prepare(QStringLiteral("INSERT INTO %1 (COD_DRO, COD_CTC, DR_CTA, CR_CTA, "
                                             "COD_EDM) VALUES ")
                                  .arg(in(main, "DRO_CTA")) +
                              entryRows.join(", "));
        entryOfInvoice_ = prepare("UPDATE DAT_FAC SET COD_DRO = ? WHERE ID_FAC = ?");
        entryTwin_ = prepare(
            QStringLiteral("INSERT INTO %1 (IDC_DOC, `REF_DRO`, `FCH_DRO`, `DTA_DRO`, `SIS_DRO`, "
                           "`COD_EDM`) SELECT s.`ID_DRO`, s.`REF_DRO`, s.`FCH_DRO`, s.`DTA_DRO`, "
                           "s.`SIS_DRO`, s.`COD_EDM` FROM %2 AS s WHERE s.`ID_DRO` = ?")
                .arg(in(mirror, "DAT_DRO"), in(main, "DAT_DRO")));
        entryTwinLines_ = prepare(
            QStringLiteral("INSERT INTO %1 (`COD_DRO`, `COD_CTC`, `DR_CTA`, `CR_CTA`, `COD_EDM`) "
                           "SELECT ?, %2, s.`DR_CTA`, s.`CR_CTA`, s.`COD_EDM` FROM %3 AS s "
                           "WHERE s.`COD_DRO` = ?")
                .arg(in(mirror, "DRO_CTA"), twinOf("DAT_CTC", "ID_CTC", "COD_CTC"),
                     in(main, "DRO_CTA")));
        entryLink_ = prepare(QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE `ID_DRO` = ?")
                                 .arg(in(main, "DAT_DRO")));
        invoiceTwin_ = prepare(
            QStringLiteral(
                "INSERT INTO %1 (IDC_DOC, `FCH_FAC`, `COD_ORD`, `COD_DRO`, `COD_CLT`, `COD_VHC`, "
                "`COD_CLT2`, `COD_VND`, `COD_NCCL`, `STOT_FAC`, `SIMP_FAC`, `IMP2_FAC`, "
                "`TOT_FAC`, `COD_EDM`) SELECT s.`ID_FAC`, s.`FCH_FAC`, s.`COD_ORD`, %2, %3, %4, "
                "%5, %6, s.`COD_NCCL`, s.`STOT_FAC`, s.`SIMP_FAC`, s.`IMP2_FAC`, s.`TOT_FAC`, "
                "s.`COD_EDM` FROM %7 AS s WHERE s.`ID_FAC` = ?")
                .arg(in(mirror, "DAT_FAC"), twinOf("DAT_DRO", "ID_DRO", "COD_DRO"),
                     twinOf("DAT_CLT", "ID_CLT", "COD_CLT"), twinOf("DAT_VHC", "ID_VHC", "COD_VHC"),
                     twinOf("DAT_CLT", "ID_CLT", "COD_CLT2"),
                     twinOf("DAT_VND", "ID_VND", "COD_VND"), in(main, "DAT_FAC")));
        invoiceTwinLines_ =
            prepare(QStringLiteral(
                        "INSERT INTO %1 (`COD_FAC`, `COD_ATR`, `CTD_FAC`, `VAL_FAC`, `COD_EDM`) "
                        "SELECT ?, s.`COD_ATR`, s.`CTD_FAC`, s.`VAL_FAC`, s.`COD_EDM` FROM %2 AS "
                        "s WHERE s.`COD_FAC` = ?")
                        .arg(in(mirror, "FAC_DTA"), in(main, "FAC_DTA")));
        invoiceLink_ = prepare(QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE `ID_FAC` = ?")
                                   .arg(in(main, "DAT_FAC")));
    }
    ~RawSave() {
        statements_.clear();
        mysql_close(mysql_);
    }
    RawSave(const RawSave&) = delete;
    RawSave& operator=(const RawSave&) = delete;

    // `lines`: the working set the lines were typed into. Returns the invoice's key.
    int save(int lines) {
        const QDate date(2013, 6, 1);
        query("START TRANSACTION");
        const int invoice =
            int(header_->exec({date, f_.customer, f_.owner, f_.vendor, 0, std::string("2000.0000"),
                               std::string("360.0000"), std::string("2360.0000")}));
        lines_->exec({invoice, lines});
        forgetLines_->exec({lines});
        std::vector<RawValue> values;
        const std::string ref = "[FAC][CXC][" + std::to_string(invoice) + "]";
        const int entry = int(entry_->exec({ref, date, "Factura " + std::to_string(invoice), 1}));
        values.clear();
        for (int i = 0; i < Lines; ++i) {
            const bool last = i == Lines - 1;
            values.emplace_back(entry);
            values.emplace_back(f_.accounts[size_t(i)]);
            values.emplace_back(std::string(last ? "1900.0000" : "0.0000"));
            values.emplace_back(std::string(last ? "0.0000" : "100.0000"));
        }
        entryLines_->exec(values);
        entryOfInvoice_->exec({entry, invoice});
        const int entryTwin = int(entryTwin_->exec({entry}));
        entryTwinLines_->exec({entryTwin, entry});
        entryLink_->exec({entryTwin, entry});
        const int invoiceTwin = int(invoiceTwin_->exec({invoice}));
        invoiceTwinLines_->exec({invoiceTwin, invoice});
        invoiceLink_->exec({invoiceTwin, invoice});
        flags_->exec({});
        if (mysql_commit(mysql_))
            fail("commit", mysql_error(mysql_));
        return invoice;
    }

    Counters counters() {
        query(CountersSql);
        MYSQL_RES* result = mysql_store_result(mysql_);
        Counters c;
        while (MYSQL_ROW row = mysql_fetch_row(result))
            c[row[0]] = std::stoll(row[1]);
        mysql_free_result(result);
        return c;
    }

private:
    void query(const char* sql) {
        if (mysql_query(mysql_, sql))
            fail("query", mysql_error(mysql_));
    }
    RawStatement* prepare(const QString& sql) {
        statements_.push_back(std::make_unique<RawStatement>(mysql_, sql));
        return statements_.back().get();
    }

    Fixture& f_;
    MYSQL* mysql_;
    std::vector<std::unique_ptr<RawStatement>> statements_;
    RawStatement *header_, *lines_, *forgetLines_, *flags_, *entry_, *entryLines_, *entryOfInvoice_,
        *entryTwin_, *entryTwinLines_, *entryLink_, *invoiceTwin_, *invoiceTwinLines_,
        *invoiceLink_;
};

RawSave& rawSave() {
    static RawSave raw(Fixture::get());
    return raw;
}

// A document save: header, lines, journal entry and (when the switches say so)
// the mirror copy of both, in one transaction. Argument: mirror on (1) or off (0);
// off, the copy calls only read the switches.
void BM_DocumentSave(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(state.range(0) != 0);
    const Counters before = counters(f.db);
    // What typing and closing the working set send is left out of the count,
    // with the readings of the counters around them.
    Counters untimed{};
    const auto leftOut = [&](auto&& step) {
        const Counters c0 = counters(f.db);
        step();
        const Counters c1 = counters(f.db);
        for (const auto& [name, value] : c1)
            untimed[name] += value - c0.at(name);
        untimed["Queries"] += 1; // the reading after the step
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DocumentLines> lines;
        leftOut([&] { lines = f.typeLines(); });
        state.ResumeTiming();
        saveWithTheDataLayer(f, *lines);
        state.PauseTiming();
        leftOut([&] { lines.reset(); });
        state.ResumeTiming();
    }
    Counters after = counters(f.db);
    for (auto& [name, value] : after)
        value -= untimed[name];
    reportRoundTrips(state, before, after);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DocumentSave)
    ->ArgName("mirror")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same rows written raw (mirror copy included).
void BM_DocumentSaveRaw(benchmark::State& state) {
    try {
        Fixture& f = Fixture::get();
        RawSave& raw = rawSave();
        const Counters before = raw.counters();
        for (auto _ : state) {
            state.PauseTiming();
            auto lines = f.typeLines();
            state.ResumeTiming();
            raw.save(lines->temporaryKey());
            state.PauseTiming();
            lines.reset();
            state.ResumeTiming();
        }
        reportRoundTrips(state, before, raw.counters());
        state.SetItemsProcessed(state.iterations());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_DocumentSaveRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// One document through the data layer and one raw in each iteration (which
// goes first alternates, so neither always follows the other), mirror on,
// each timed on its own. framework_vs_raw (and ratio) is the raw path's
// median time over the data layer's: the data layer's speed as a share of raw.
void BM_DocumentSaveVersusRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    try {
        Fixture& f = Fixture::get();
        f.setMirror(true);
        RawSave& raw = rawSave();
        {
            auto lines = f.typeLines();
            const QStringList layer = documentRows(f, saveWithTheDataLayer(f, *lines));
            lines = f.typeLines();
            const std::string wrong =
                difference(layer, documentRows(f, raw.save(lines->temporaryKey())));
            if (!wrong.empty())
                return state.SkipWithError(wrong.c_str());
        }
        std::vector<double> framework, direct;
        bool rawFirst = false;
        const auto timed = [](std::vector<double>& times, auto&& save) {
            const auto start = Clock::now();
            save();
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        for (auto _ : state) {
            auto lines = f.typeLines(), rawLines = f.typeLines();
            if (rawFirst)
                timed(direct, [&] { raw.save(rawLines->temporaryKey()); });
            timed(framework, [&] { saveWithTheDataLayer(f, *lines); });
            if (!rawFirst)
                timed(direct, [&] { raw.save(rawLines->temporaryKey()); });
            rawFirst = !rawFirst;
            state.SetIterationTime(framework.back() / 1000);
        }
        const double fw = median(framework), r = median(direct);
        state.counters["program_ms"] = fw;
        state.counters["baseline_ms"] = r;
        state.counters["framework_vs_raw"] = state.counters["ratio"] = fw > 0 ? r / fw : 0;
        state.counters["goal_at_least"] = 0.8;
        state.SetLabel("sales invoice and entry (posting layer) against raw");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_DocumentSaveVersusRaw)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The mirror copy of an already saved document again (the update path).
void BM_MirrorCopyAgain(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.setMirror(true);
    std::pair<int, int> saved;
    {
        auto lines = f.typeLines();
        Transaction tx(f.db);
        saved = f.saveDocument(*lines);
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

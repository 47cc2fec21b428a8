// The running stock of each article (ATR_EXA) against the stock-move ledger
// it stands for: after any sequence of saves, saves again and removals of the
// documents that move stock, in both databases, and the stock on hand read
// through it at any date.

#include "data/Command.h"
#include "data/Transaction.h"
#include "inventory/ExitStock.h"
#include "inventory/INV_MEEPT2.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"
#include "services/stock/LedgerStock.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QDate Day(2026, 3, 10);

// Article -> quantity, as "article=quantity ..." in article order, zeros left out.
using Figures = std::string;

// The ledger's sum per article of `database`, by the sign each move type has
// in the stock on hand; moves of working copies and undated ones do not count.
Figures Ledger(const QString& database) {
    data::Command sums(db(), QStringLiteral("SELECT COD_ATR, SUM(CASE WHEN COD_TIP IN (1, 12, 4, "
                                            "5) THEN CNT_EXT WHEN COD_TIP IN (2, 3) THEN -CNT_EXT "
                                            "ELSE 0 END) AS S FROM %1 WHERE COD_DOC > 0 AND "
                                            "FCH_EXT IS NOT NULL GROUP BY COD_ATR HAVING S <> 0 "
                                            "ORDER BY COD_ATR")
                                 .arg(data::Connection::qualified(database, "ATR_EXT")));
    sums.exec();
    QStringList f;
    while (sums.next())
        f << sums.value(0).toString() + "=" + QString::number(sums.value(1).toDouble());
    return f.join(' ').toStdString();
}

Figures Running(const QString& database) {
    data::Command rows(db(), QStringLiteral("SELECT COD_ATR, CNT_EXA FROM %1 WHERE CNT_EXA <> 0 "
                                            "ORDER BY COD_ATR")
                                 .arg(data::Connection::qualified(database, "ATR_EXA")));
    rows.exec();
    QStringList f;
    while (rows.next())
        f << rows.value(0).toString() + "=" + QString::number(rows.value(1).toDouble());
    return f.join(' ').toStdString();
}

// The stock of `article` at `date` summed from every move, as the stock on
// hand was read before the running stock (no opening stock in this fixture).
double LedgerAt(int article, const QDate& date) {
    return db()
        .scalar("SELECT COALESCE(SUM(CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT WHEN "
                "COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 END), 0) FROM ATR_EXT WHERE COD_ATR = ? "
                "AND FCH_EXT <= ? AND COD_DOC > 0",
                {article, date})
        .toDouble();
}

class RunningStockTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_EPT", "EPT_DTA", "ATR_EXT", "ATR_HCV",
                                             "DAT_SPT", "SPT_DTA", "DAT_EEPT", "EEPT_DTA",
                                             "NTC_DTA"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        // Articles 5 and 6 have twins in the mirror; article 7 has none.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 50, 'MAS', 'Masilla', 3), (6, 60, 'LIJ', 'Lija', 3), "
                  "(7, 0, 'TIN', 'Tinte', 3)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) "
                                 "VALUES (50, 5, 'MAS', 'Masilla', 3), (60, 6, 'LIJ', 'Lija', 3)")
                      .arg(MirrorTable("DAT_ATR")));
    }
};

// A random mix of entries, exits, customer-note returns, special entries and
// supplier returns (and a working copy's moves), each saved, saved again with
// other lines and another date, or removed; every few steps the running
// stock of both databases is the ledger's sum, and the stock on hand at
// dates around the moves is the ledger's at that date.
TEST_F(RunningStockTest, EqualsTheMoveLedgerAfterAnySequenceOfSaves) {
    std::mt19937 random(20261224);
    const auto pick = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    struct Line {
        int article;
        double quantity;
    };
    const auto someLines = [&] {
        std::vector<Line> lines;
        for (int n = pick(1, 3); n > 0; --n)
            lines.push_back({pick(5, 7), pick(1, 80) / 4.0});
        return lines;
    };
    const auto replaceLines = [&](const char* table, const char* key, const char* quantity, int id,
                                  const std::vector<Line>& lines) {
        db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {id});
        for (const Line& l : lines)
            db().exec(QStringLiteral("INSERT INTO %1 (%2, COD_ATR, %3) VALUES (?, ?, ?)")
                          .arg(table, key, quantity),
                      {id, l.article, l.quantity});
    };
    const auto inTransaction = [](const std::function<void()>& work) {
        data::Transaction tx(db());
        work();
        tx.commit();
    };
    const QString own = db().databaseName();
    const QString mirror = db().mirrorDatabaseName();

    // Each kind: saved (id, date, lines) and removed (id).
    struct Kind {
        const char* name;
        std::function<void(int, QDate, const std::vector<Line>&)> save;
        std::function<void(int)> remove;
    };
    const Kind kinds[] = {
        {"entry",
         [&](int id, QDate date, const std::vector<Line>& lines) {
             db().exec("REPLACE INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT) VALUES (?, ?, ?)",
                       {id, id, date});
             db().exec("DELETE FROM EPT_DTA WHERE COD_EPT = ?", {id});
             for (const Line& l : lines)
                 db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, "
                           "VAL_ATR, CNT2_ATR) VALUES (?, ?, ?, 10, 10, ?, ?)",
                           {id, l.article, l.quantity, 10 * l.quantity, l.quantity});
             inTransaction([&] { stock::SaveEntryStock(db(), id, id); });
         },
         [&](int id) { inTransaction([&] { stock::RemoveEntryStock(db(), id, id); }); }},
        {"exit",
         [&](int id, QDate date, const std::vector<Line>& lines) {
             db().exec("REPLACE INTO DAT_SPT (ID_SPT, FCH_SPT) VALUES (?, ?)", {id, date});
             replaceLines("SPT_DTA", "COD_SPT", "CNT_ATR", id, lines);
             inventory::SaveExitStock(db(), id);
         },
         [&](int id) { inventory::RemoveExitStock(db(), id, 0); }},
        {"customer-note return",
         [&](int id, QDate date, const std::vector<Line>& lines) {
             replaceLines("NTC_DTA", "COD_NTC", "CTD_NTC", id, lines);
             inTransaction([&] {
                 for (const QString& database : {own, mirror})
                     stock::DeleteMoves(db(), database, 1, 4, id);
                 stock::InsertReturnMoves(db(), {"NTC_DTA", "COD_NTC"}, "CTD_NTC", id, 4, date, 1,
                                          1, id);
             });
         },
         [&](int id) {
             inTransaction([&] {
                 for (const QString& database : {own, mirror})
                     stock::DeleteMoves(db(), database, 1, 4, id);
             });
         }},
        {"special entry",
         [&](int id, QDate date, const std::vector<Line>& lines) {
             db().exec("REPLACE INTO DAT_EEPT (ID_EEPT, IDC_DOC, FCH_EEPT) VALUES (?, ?, ?)",
                       {id, id, date});
             replaceLines("EEPT_DTA", "COD_EEPT", "CNT_ATR", id, lines);
             inventory::SaveSpecialEntryStock(db(), id);
         },
         [&](int id) { inventory::DeleteSpecialEntry(db(), id); }},
        // Not part of the stock on hand, and a working copy's moves never
        // count: neither may move the running stock.
        {"supplier return or working copy",
         [&](int id, QDate date, const std::vector<Line>& lines) {
             QList<stock::Move> moves;
             for (const Line& l : lines)
                 moves << stock::Move{l.article, l.quantity};
             const int type = id % 2 ? stock::SupplierReturnMove : inventory::ExitMove;
             const int document = id % 2 ? id : -id;
             inTransaction([&] {
                 stock::DeleteMoves(db(), own, 1, type, document);
                 stock::WriteMoves(db(), own, 1, type, document, date, moves);
             });
         },
         [&](int id) {
             const int type = id % 2 ? stock::SupplierReturnMove : inventory::ExitMove;
             inTransaction([&] { stock::DeleteMoves(db(), own, 1, type, id % 2 ? id : -id); });
         }},
    };

    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Running(own), Ledger(own));
        EXPECT_EQ(Running(mirror), Ledger(mirror));
        for (int article = 5; article <= 7; ++article)
            for (const int days : {-31, -5, 0, 12, 31}) {
                const QDate date = Day.addDays(days);
                EXPECT_DOUBLE_EQ(stock::LedgerStock(db(), article, date), LedgerAt(article, date))
                    << article << " at " << date.toString(Qt::ISODate).toStdString();
            }
    };
    for (int step = 1; step <= 240; ++step) {
        const Kind& kind = kinds[pick(0, int(std::size(kinds)) - 1)];
        SCOPED_TRACE(kind.name);
        const int id = pick(1, 6);
        if (pick(1, 10) <= 7)
            kind.save(id, Day.addDays(pick(-30, 30)), someLines());
        else
            kind.remove(id);
        if (step % 40 == 0)
            check(step);
    }
    EXPECT_NE(Ledger(own), "") << "the sequence moved some stock";
    EXPECT_NE(Ledger(mirror), "");
}

} // namespace

#include "services/stock/EntryStock.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "services/stock/LedgerStock.h"

#include <QHash>
#include <vector>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Money;
using tallora::data::Transaction;

namespace stock {

namespace {

Money MoneyOf(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

QString In(const QString& database, const char* table) {
    return Connection::qualified(database, QString::fromLatin1(table));
}

double StockBefore(Connection& db, const CostLine& l) {
    // Entries (1, 12) and customer returns (4, 5) add, exits (2, 3) take;
    // another entry's move of the line's date counts when that entry comes
    // first: a lower key, or the same key in a lower book.
    return db
        .scalar(QStringLiteral(
                    "SELECT COALESCE(SUM(CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT "
                    "WHEN COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 END), 0) FROM ATR_EXT "
                    "WHERE COD_ATR = ? AND FCH_EXT <= ? AND NOT (COD_TIP = 1 AND (COD_DOC <= 0 OR "
                    "(FCH_EXT = ? AND (COD_DOC > ? OR (COD_DOC = ? AND COD_CON >= ?)))))"),
                {l.article, l.date, l.date, l.entry, l.entry, l.book})
        .toDouble();
}

double ReturnedOfOtherInvoices(Connection& db, const CostLine& l) {
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(CNT_EXT), 0) FROM ATR_EXT WHERE COD_CON = ? "
                               "AND COD_TIP = 32 AND COD_ATR = ? AND FCH_EXT <= ? AND COD_DOC "
                               "NOT IN (SELECT ID_DVP FROM DAT_DVP WHERE COD_FDC = ? AND "
                               "COD_FDC > 0)"),
                {l.book, l.article, l.date, l.invoice})
        .toDouble();
}

double ReturnedOfThisInvoice(Connection& db, const CostLine& l) {
    if (l.invoice <= 0)
        return 0;
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(CNT_EXT), 0) FROM ATR_EXT WHERE COD_CON = ? "
                               "AND COD_TIP = 32 AND COD_ATR = ? AND COD_DOC IN (SELECT ID_DVP "
                               "FROM DAT_DVP WHERE COD_FDC = ?)"),
                {l.book, l.article, l.invoice})
        .toDouble();
}

std::optional<double> CostBefore(Connection& db, const CostLine& l) {
    if (l.earlierCost)
        return l.earlierCost;
    Command row(db, QStringLiteral(
                        "SELECT CDV_ATR FROM ATR_HCV WHERE COD_ATR = ? AND (FCH_HCV < ? OR "
                        "(FCH_HCV = ? AND (COD_EPT < ? OR (COD_EPT = ? AND COD_CON < ?)))) "
                        "ORDER BY FCH_HCV DESC, COD_EPT DESC, COD_CON DESC, SEQ_HCV DESC LIMIT 1"));
    row.bindAll({l.article, l.date, l.date, l.entry, l.entry, l.book}).exec();
    if (!row.next())
        return std::nullopt;
    return row.value(0).toDouble();
}

void DeleteRows(Connection& db, const QString& database, int book, int entry) {
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_TIP = 1 AND COD_DOC = ?")
                .arg(In(database, "ATR_EXT")),
            {book, entry});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_EPT = ?")
                .arg(In(database, "ATR_HCV")),
            {book, entry});
}

// The articles with rows of the entry in `database`.
QList<int> ArticlesWithRows(Connection& db, const QString& database, int book, int entry) {
    Command rows(db, QStringLiteral("SELECT DISTINCT COD_ATR FROM %1 WHERE COD_CON = ? AND "
                                    "COD_EPT = ?")
                         .arg(In(database, "ATR_HCV")));
    rows.bindAll({book, entry}).exec();
    QList<int> articles;
    while (rows.next())
        articles << rows.value(0).toInt();
    return articles;
}

int TwinOf(Connection& db, int article) {
    return db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_ATR WHERE ID_ATR = ?"), {article})
        .toInt();
}

} // namespace

int Book(Connection& db) {
    return db.scalar(QStringLiteral("SELECT CON_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")).toInt();
}

Money AverageCostAfter(Connection& db, const CostLine& l) {
    const double before = StockBefore(db, l) - ReturnedOfOtherInvoices(db, l) + l.earlierQuantity;
    if (before <= 0)
        return l.unitCost;
    const auto cost = CostBefore(db, l);
    if (!cost)
        return l.unitCost;
    const double returned = ReturnedOfThisInvoice(db, l);
    const double after = l.quantity - returned + before;
    // Nothing left to spread the value over: the cost stays what it was.
    if (after <= 0)
        return Money::fromDouble(*cost);
    // Returned units go back with the value they came in with.
    const double kept =
        l.value.toDouble() - (l.quantity > 0 ? l.value.toDouble() * returned / l.quantity : 0);
    return Money::fromDouble((*cost * before + kept) / after);
}

void RefreshAverageCost(Connection& db, const QString& database, int article) {
    if (article <= 0)
        return;
    const QVariant last = db.scalar(
        QStringLiteral("SELECT CDV_ATR FROM %1 WHERE COD_ATR = ? AND CDV_ATR > 0 ORDER BY "
                       "FCH_HCV DESC, COD_EPT DESC, COD_CON DESC, SEQ_HCV DESC LIMIT 1")
            .arg(In(database, "ATR_HCV")),
        {article});
    db.exec(
        QStringLiteral("UPDATE %1 SET PRU2_ATR = ? WHERE ID_ATR = ?").arg(In(database, "DAT_ATR")),
        {QVariant::fromValue(Money::fromDouble(last.isNull() ? 0 : last.toDouble())), article});
}

void SaveEntryStock(Connection& db, int entry, int mirrorKey) {
    Transaction tx(db);
    const QString own = db.databaseName();
    const QString mirror = db.mirrorDatabaseName();
    Command header(db, QStringLiteral("SELECT FCH_EPT, COD_MND, TDC2_EPT FROM DAT_EPT WHERE "
                                      "ID_EPT = ?"));
    header.bind(entry).exec();
    if (!header.next())
        return;
    const QDate date = header.value(0).toDate();
    const double rate = header.value(1).toInt() != 0 ? header.value(2).toDouble() : 1.0;
    const int book = entry == 1 ? 0 : Book(db);
    const int invoice =
        entry == 1 ? 0
                   : db.scalar(QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE COD_EPT = ? "
                                              "ORDER BY ID_FDC LIMIT 1"),
                               {entry})
                         .toInt();

    QList<int> ownArticles = ArticlesWithRows(db, own, book, entry);
    QList<int> mirrorArticles = ArticlesWithRows(db, mirror, book, mirrorKey);

    struct Line {
        int article;
        double quantity;
        Money value;
        Money unitCost;
    };
    std::vector<Line> lines;
    Command read(db, QStringLiteral("SELECT COD_ATR, CNT2_ATR, VAL_ATR, PRU_ATR FROM EPT_DTA "
                                    "WHERE COD_EPT = ?"));
    read.bind(entry).exec();
    while (read.next())
        lines.push_back({read.value(0).toInt(), read.value(1).toDouble(),
                         MoneyOf(read.value(2)).multipliedBy(rate),
                         MoneyOf(read.value(3)).multipliedBy(rate)});
    // The cost of an article is computed by one save at a time, each reading
    // the rows the one before committed: the same costs whatever the order.
    QList<int> articles = ownArticles;
    for (const Line& line : lines)
        articles << line.article;
    LockArticles(db, articles, own);
    DeleteRows(db, own, book, entry);
    DeleteRows(db, mirror, book, mirrorKey);

    const QString insertMove = QStringLiteral(
        "INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR, COD_EDM) "
        "VALUES (?, 1, ?, ?, ?, ?, 0)");
    const QString insertCost =
        QStringLiteral("INSERT INTO %1 (COD_CON, COD_ATR, COD_EPT, FCH_HCV, CDV_ATR, COD_EDM) "
                       "VALUES (?, ?, ?, ?, ?, 0)");
    QHash<int, std::pair<double, double>> earlier; // article -> quantity so far, last cost
    for (const Line& line : lines) {
        const int twin = TwinOf(db, line.article);
        db.exec(insertMove.arg(In(own, "ATR_EXT")),
                {book, entry, date, line.quantity, line.article});
        // An article with no twin has no row to stand for it in the mirror.
        if (twin > 0)
            db.exec(insertMove.arg(In(mirror, "ATR_EXT")),
                    {book, mirrorKey, date, line.quantity, twin});

        CostLine cost;
        cost.article = line.article;
        cost.entry = entry;
        cost.book = book;
        cost.date = date;
        cost.quantity = line.quantity;
        cost.value = line.value;
        cost.unitCost = line.unitCost;
        cost.invoice = invoice;
        if (const auto it = earlier.constFind(line.article); it != earlier.cend()) {
            cost.earlierQuantity = it->first;
            cost.earlierCost = it->second;
        }
        const Money average = AverageCostAfter(db, cost);
        earlier[line.article] = {cost.earlierQuantity + line.quantity, average.toDouble()};

        db.exec(insertCost.arg(In(own, "ATR_HCV")),
                {book, line.article, entry, date, average.toDouble()});
        if (twin > 0)
            db.exec(insertCost.arg(In(mirror, "ATR_HCV")),
                    {book, twin, mirrorKey, date, average.toDouble()});
        ownArticles << line.article;
        mirrorArticles << twin;
    }
    for (int article : QSet<int>(ownArticles.begin(), ownArticles.end()))
        RefreshAverageCost(db, own, article);
    for (int article : QSet<int>(mirrorArticles.begin(), mirrorArticles.end()))
        RefreshAverageCost(db, mirror, article);
    tx.commit();
}

void RemoveEntryStock(Connection& db, int entry, int mirrorKey) {
    Transaction tx(db);
    const QString own = db.databaseName();
    const QString mirror = db.mirrorDatabaseName();
    const int book = entry == 1 ? 0 : Book(db);
    const QList<int> ownArticles = ArticlesWithRows(db, own, book, entry);
    const QList<int> mirrorArticles = ArticlesWithRows(db, mirror, book, mirrorKey);
    LockArticles(db, ownArticles, own);
    DeleteRows(db, own, book, entry);
    DeleteRows(db, mirror, book, mirrorKey);
    for (int article : ownArticles)
        RefreshAverageCost(db, own, article);
    for (int article : mirrorArticles)
        RefreshAverageCost(db, mirror, article);
    tx.commit();
}

} // namespace stock

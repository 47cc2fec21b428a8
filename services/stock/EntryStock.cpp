#include "services/stock/EntryStock.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "services/stock/LedgerStock.h"

#include <QHash>
#include <algorithm>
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

// What the average cost of a line reads from the rows ordered before it.
struct RowsBefore {
    double stock = 0;
    double returnedOfOtherInvoices = 0;
    double returnedOfThisInvoice = 0;
    std::optional<double> cost; // the latest cost row's, none without one
};

Money AverageFrom(const CostLine& l, const RowsBefore& rows) {
    const double before = rows.stock - rows.returnedOfOtherInvoices + l.earlierQuantity;
    if (before <= 0)
        return l.unitCost;
    const auto cost = l.earlierCost ? l.earlierCost : rows.cost;
    if (!cost)
        return l.unitCost;
    const double returned = rows.returnedOfThisInvoice;
    const double after = l.quantity - returned + before;
    // Nothing left to spread the value over: the cost stays what it was.
    if (after <= 0)
        return Money::fromDouble(*cost);
    // Returned units go back with the value they came in with.
    const double kept =
        l.value.toDouble() - (l.quantity > 0 ? l.value.toDouble() * returned / l.quantity : 0);
    return Money::fromDouble((*cost * before + kept) / after);
}

// "(SELECT ? AS K UNION ALL SELECT ? ...)": the keys as a derived table K,
// so that a key with no row still gets its own result row.
QString KeyTable(const QList<int>& keys) {
    QStringList selects;
    for (qsizetype i = 0; i < keys.size(); ++i)
        selects << (i == 0 ? QStringLiteral("SELECT ? AS K") : QStringLiteral("SELECT ?"));
    return QStringLiteral("(%1) AS KEYS_").arg(selects.join(QStringLiteral(" UNION ALL ")));
}

QVariantList Values(const QList<int>& keys) {
    QVariantList values;
    for (int key : keys)
        values << key;
    return values;
}

QList<int> Distinct(const QList<int>& keys) {
    QList<int> distinct;
    for (int key : keys)
        if (key > 0 && !distinct.contains(key))
            distinct << key;
    return distinct;
}

struct ArticleBefore {
    int twin = 0;
    RowsBefore rows;
};

// Every article's twin and rows before the entry's lines, in one read: the
// stock before (entries and customer returns add, exits take; another
// entry's move of the line's date counts when that entry comes first: a
// lower key, or the same key in a lower book), what was returned to
// suppliers on other invoices and on the entry's own, and the latest cost
// row before the entry. Earlier lines of the entry never count in these
// reads (its own moves and cost rows are left out by entry and book), so
// one read serves every line.

QHash<int, ArticleBefore> ReadArticlesBefore(Connection& db, const QList<int>& articles,
                                             const CostLine& l) {
    QHash<int, ArticleBefore> found;
    if (articles.isEmpty())
        return found;
    QVariantList values = {l.date, l.date,    l.entry,   l.entry, l.book,  // stock
                           l.book, l.date,    l.invoice,                   // other returns
                           l.book, l.invoice, l.invoice,                   // this invoice's
                           l.date, l.date,    l.entry,   l.entry, l.book}; // cost
    values << Values(articles);
    Command rows(
        db,
        QStringLiteral(
            "SELECT KEYS_.K, (SELECT IDC_DOC FROM DAT_ATR WHERE ID_ATR = KEYS_.K), "
            "(SELECT COALESCE(SUM(CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT "
            "WHEN COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 END), 0) FROM ATR_EXT "
            "WHERE COD_ATR = KEYS_.K AND FCH_EXT <= ? AND NOT (COD_TIP = 1 AND (COD_DOC <= 0 OR "
            "(FCH_EXT = ? AND (COD_DOC > ? OR (COD_DOC = ? AND COD_CON >= ?)))))), "
            "(SELECT COALESCE(SUM(CNT_EXT), 0) FROM ATR_EXT WHERE COD_CON = ? "
            "AND COD_TIP = 32 AND COD_ATR = KEYS_.K AND FCH_EXT <= ? AND COD_DOC "
            "NOT IN (SELECT ID_DVP FROM DAT_DVP WHERE COD_FDC = ? AND COD_FDC > 0)), "
            "(SELECT COALESCE(SUM(CNT_EXT), 0) FROM ATR_EXT WHERE COD_CON = ? "
            "AND COD_TIP = 32 AND COD_ATR = KEYS_.K AND ? > 0 AND COD_DOC IN (SELECT ID_DVP "
            "FROM DAT_DVP WHERE COD_FDC = ?)), "
            "(SELECT CDV_ATR FROM ATR_HCV WHERE COD_ATR = KEYS_.K AND (FCH_HCV < ? OR "
            "(FCH_HCV = ? AND (COD_EPT < ? OR (COD_EPT = ? AND COD_CON < ?)))) "
            "ORDER BY FCH_HCV DESC, COD_EPT DESC, COD_CON DESC, SEQ_HCV DESC LIMIT 1) "
            "FROM %1")
            .arg(KeyTable(articles)));
    rows.bindAll(values).exec();
    while (rows.next()) {
        ArticleBefore& a = found[rows.value(0).toInt()];
        a.twin = rows.value(1).toInt();
        a.rows.stock = rows.value(2).toDouble();
        a.rows.returnedOfOtherInvoices = rows.value(3).toDouble();
        a.rows.returnedOfThisInvoice = rows.value(4).toDouble();
        if (!rows.value(5).isNull())
            a.rows.cost = rows.value(5).toDouble();
    }
    return found;
}

// Inserts into `table`'s `columns` the rows of `values`, `width` values a
// row in order, each written as `row` ("(?, ?, 0)"); many rows a statement.
void InsertRows(Connection& db, const QString& table, const QString& columns, const QString& row,
                int width, const QVariantList& values) {
    constexpr qsizetype RowsAStatement = 500;
    const qsizetype count = values.size() / width;
    for (qsizetype first = 0; first < count; first += RowsAStatement) {
        const qsizetype n = std::min(RowsAStatement, count - first);
        QStringList marks;
        for (qsizetype i = 0; i < n; ++i)
            marks << row;
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(table, columns, marks.join(QStringLiteral(", "))),
                values.mid(first * width, n * width));
    }
}

// RefreshAverageCost for several articles: one read of their last costs and
// one update.
void RefreshAverageCosts(Connection& db, const QString& database, const QList<int>& keys) {
    const QList<int> articles = Distinct(keys);
    if (articles.isEmpty())
        return;
    Command last(db, QStringLiteral("SELECT KEYS_.K, (SELECT CDV_ATR FROM %1 WHERE COD_ATR = "
                                    "KEYS_.K AND CDV_ATR > 0 ORDER BY FCH_HCV DESC, COD_EPT "
                                    "DESC, COD_CON DESC, SEQ_HCV DESC LIMIT 1) FROM %2")
                         .arg(In(database, "ATR_HCV"), KeyTable(articles)));
    last.bindAll(Values(articles)).exec();
    QStringList whens;
    QVariantList values;
    while (last.next()) {
        const QVariant cost = last.value(1);
        whens << QStringLiteral("WHEN ? THEN ?");
        values << last.value(0).toInt()
               << QVariant::fromValue(Money::fromDouble(cost.isNull() ? 0 : cost.toDouble()));
    }
    values << Values(articles);
    QStringList marks(articles.size(), QStringLiteral("?"));
    db.exec(QStringLiteral("UPDATE %1 SET PRU2_ATR = CASE ID_ATR %2 END WHERE ID_ATR IN (%3)")
                .arg(In(database, "DAT_ATR"), whens.join(QLatin1Char(' ')),
                     marks.join(QStringLiteral(", "))),
            values);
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

} // namespace

int Book(Connection& db) {
    return db.scalar(QStringLiteral("SELECT CON_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")).toInt();
}

Money AverageCostAfter(Connection& db, const CostLine& l) {
    return AverageFrom(l, ReadArticlesBefore(db, {l.article}, l).value(l.article).rows);
}

void RefreshAverageCost(Connection& db, const QString& database, int article) {
    RefreshAverageCosts(db, database, {article});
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

    CostLine common;
    common.entry = entry;
    common.book = book;
    common.date = date;
    common.invoice = invoice;
    QList<int> lineArticles;
    for (const Line& line : lines)
        lineArticles << line.article;
    const QHash<int, ArticleBefore> before = ReadArticlesBefore(db, Distinct(lineArticles), common);

    QVariantList ownMoves, mirrorMoves, ownCosts, mirrorCosts;
    QHash<int, std::pair<double, double>> earlier; // article -> quantity so far, last cost
    for (const Line& line : lines) {
        const ArticleBefore found = before.value(line.article);
        const int twin = found.twin;
        ownMoves << book << entry << date << line.quantity << line.article;
        // An article with no twin has no row to stand for it in the mirror.
        if (twin > 0)
            mirrorMoves << book << mirrorKey << date << line.quantity << twin;

        CostLine cost = common;
        cost.article = line.article;
        cost.quantity = line.quantity;
        cost.value = line.value;
        cost.unitCost = line.unitCost;
        if (const auto it = earlier.constFind(line.article); it != earlier.cend()) {
            cost.earlierQuantity = it->first;
            cost.earlierCost = it->second;
        }
        const Money average = AverageFrom(cost, found.rows);
        earlier[line.article] = {cost.earlierQuantity + line.quantity, average.toDouble()};

        ownCosts << book << line.article << entry << date << average.toDouble();
        if (twin > 0)
            mirrorCosts << book << twin << mirrorKey << date << average.toDouble();
        ownArticles << line.article;
        mirrorArticles << twin;
    }
    const QString moveColumns =
        QStringLiteral("COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR, COD_EDM");
    const QString moveRow = QStringLiteral("(?, 1, ?, ?, ?, ?, 0)");
    const QString costColumns =
        QStringLiteral("COD_CON, COD_ATR, COD_EPT, FCH_HCV, CDV_ATR, COD_EDM");
    const QString costRow = QStringLiteral("(?, ?, ?, ?, ?, 0)");
    InsertRows(db, In(own, "ATR_EXT"), moveColumns, moveRow, 5, ownMoves);
    InsertRows(db, In(mirror, "ATR_EXT"), moveColumns, moveRow, 5, mirrorMoves);
    InsertRows(db, In(own, "ATR_HCV"), costColumns, costRow, 5, ownCosts);
    InsertRows(db, In(mirror, "ATR_HCV"), costColumns, costRow, 5, mirrorCosts);
    RefreshAverageCosts(db, own, ownArticles);
    RefreshAverageCosts(db, mirror, mirrorArticles);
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
    RefreshAverageCosts(db, own, ownArticles);
    RefreshAverageCosts(db, mirror, mirrorArticles);
    tx.commit();
}

} // namespace stock

#include "services/stock/EntryStock.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "schema/StockMoves.h"
#include "services/stock/DocumentStock.h"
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
//
// The stock before is the stock on hand's (LedgerStock.h): the running stock
// (ATR_EXA) less the moves dated after the line and the later entries' moves
// of its date. Each figure is one part of the read (its kind, the article,
// the figure), over the articles at once, so that the server reads each by
// its index range: a few rows, however long the articles' history.

enum class Before { Twin, Running, After, LaterOfItsDate, Other, This, Cost };

QHash<int, ArticleBefore> ReadArticlesBefore(Connection& db, const QList<int>& articles,
                                             const CostLine& l) {
    QHash<int, ArticleBefore> found;
    if (articles.isEmpty())
        return found;
    const QString in = QStringList(articles.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QString quantity = QString::fromLatin1(tallora::schema::StockMoveQuantity);
    const QVariantList keys = Values(articles);
    struct Part {
        Before kind;
        QString sql;                // its rows: the article, the figure
        QVariantList before, after; // values before and after the articles' keys
    };
    // Each part's rows: the article, the figure.
    const auto over = [&](const char* sql) { return QString::fromLatin1(sql).arg(in); };
    const auto signedOver = [&](const char* sql) {
        return QString::fromLatin1(sql).arg(in, quantity);
    };
    const Part parts[] = {
        {Before::Twin, over("ID_ATR, IDC_DOC FROM DAT_ATR WHERE ID_ATR IN (%1)"), {}, {}},
        {Before::Running, over("COD_ATR, CNT_EXA FROM ATR_EXA WHERE COD_ATR IN (%1)"), {}, {}},
        {Before::After,
         signedOver(
             "COD_ATR, SUM(%2) FROM ATR_EXT WHERE COD_ATR IN (%1) AND FCH_EXT > ? AND COD_DOC > "
             "0 GROUP BY COD_ATR"),
         {},
         {l.date}},
        {Before::LaterOfItsDate,
         over("COD_ATR, SUM(CNT_EXT) FROM ATR_EXT WHERE COD_ATR IN (%1) AND FCH_EXT = ? AND "
              "COD_TIP = 1 AND COD_DOC > 0 AND (COD_DOC > ? OR (COD_DOC = ? AND COD_CON >= ?)) "
              "GROUP BY COD_ATR"),
         {},
         {l.date, l.entry, l.entry, l.book}},
        {Before::Other,
         over("COD_ATR, SUM(CNT_EXT) FROM ATR_EXT WHERE COD_CON = ? AND COD_TIP = 32 AND COD_ATR "
              "IN (%1) AND FCH_EXT <= ? AND COD_DOC NOT IN (SELECT ID_DVP FROM DAT_DVP WHERE "
              "COD_FDC = ? AND COD_FDC > 0) GROUP BY COD_ATR"),
         {l.book},
         {l.date, l.invoice}},
        {Before::This,
         over("COD_ATR, SUM(CNT_EXT) FROM ATR_EXT WHERE COD_CON = ? AND COD_TIP = 32 AND COD_ATR "
              "IN (%1) AND ? > 0 AND COD_DOC IN (SELECT ID_DVP FROM DAT_DVP WHERE COD_FDC = ?) "
              "GROUP BY COD_ATR"),
         {l.book},
         {l.invoice, l.invoice}},
        {Before::Cost,
         QStringLiteral("KEYS_.K, (SELECT CDV_ATR FROM ATR_HCV WHERE COD_ATR = KEYS_.K AND "
                        "(FCH_HCV < ? OR (FCH_HCV = ? AND (COD_EPT < ? OR (COD_EPT = ? AND "
                        "COD_CON < ?)))) ORDER BY FCH_HCV DESC, COD_EPT DESC, COD_CON DESC, "
                        "SEQ_HCV DESC LIMIT 1) FROM %1")
             .arg(KeyTable(articles)),
         {l.date, l.date, l.entry, l.entry, l.book},
         {}},
    };
    QStringList selects;
    QVariantList values;
    for (const Part& part : parts) {
        selects << QStringLiteral("(SELECT %1, %2)").arg(int(part.kind)).arg(part.sql);
        values << part.before << keys << part.after;
    }
    Command rows(db, selects.join(QStringLiteral(" UNION ALL ")));
    rows.bindAll(values).exec();
    for (int article : articles)
        found[article];
    while (rows.next()) {
        ArticleBefore& a = found[rows.value(1).toInt()];
        const QVariant figure = rows.value(2);
        switch (Before(rows.value(0).toInt())) {
        case Before::Twin:
            a.twin = figure.toInt();
            break;
        case Before::Running:
            a.rows.stock += figure.toDouble();
            break;
        case Before::After:
        case Before::LaterOfItsDate:
            a.rows.stock -= figure.toDouble();
            break;
        case Before::Other:
            a.rows.returnedOfOtherInvoices = figure.toDouble();
            break;
        case Before::This:
            a.rows.returnedOfThisInvoice = figure.toDouble();
            break;
        case Before::Cost:
            if (!figure.isNull())
                a.rows.cost = figure.toDouble();
            break;
        }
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
    DeleteMoves(db, database, book, EntryMove, entry);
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
    // The parameter row's one column, not the row's hundred (ParameterRow).
    return db.scalar(QStringLiteral("SELECT CON_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1")).toInt();
}

Money AverageCostAfter(Connection& db, const CostLine& l) {
    return AverageFrom(l, ReadArticlesBefore(db, {l.article}, l).value(l.article).rows);
}

void RefreshAverageCost(Connection& db, const QString& database, int article) {
    RefreshAverageCosts(db, database, {article});
}

namespace {

// What an entry's stock rows are made of: its header and its lines.
struct EntryLine {
    int article;
    double quantity;
    Money value;
    Money unitCost;
};
struct StockEntry {
    CostLine common; // entry, book, date and invoice of every line
    std::vector<EntryLine> lines;
};

// The entry's header and lines as its stock rows take them, money in local
// currency; none when the entry does not exist. `databaseBook` is the
// database's own (Book); `withInvoice` false: the entry has no invoice yet.
// `known`: the header as its save holds it, not read again.
std::optional<StockEntry> ReadEntry(Connection& db, int entry, int databaseBook,
                                    bool withInvoice = true,
                                    std::optional<EntryHeader> known = std::nullopt) {
    if (!known) {
        Command header(db, QStringLiteral("SELECT FCH_EPT, COD_MND, TDC2_EPT FROM DAT_EPT WHERE "
                                          "ID_EPT = ?"));
        header.bind(entry).exec();
        if (!header.next())
            return std::nullopt;
        known = EntryHeader{header.value(0).toDate(), header.value(1).toInt(),
                            header.value(2).toDouble()};
    }
    StockEntry e;
    const double rate = known->currency != 0 ? known->rate : 1.0;
    e.common.entry = entry;
    e.common.date = known->date;
    e.common.book = entry == 1 ? 0 : databaseBook;
    e.common.invoice =
        entry == 1 || !withInvoice
            ? 0
            : db.scalar(QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE COD_EPT = ? ORDER BY "
                                       "ID_FDC LIMIT 1"),
                        {entry})
                  .toInt();
    Command read(db, QStringLiteral("SELECT COD_ATR, CNT2_ATR, VAL_ATR, PRU_ATR FROM EPT_DTA "
                                    "WHERE COD_EPT = ?"));
    read.bind(entry).exec();
    while (read.next())
        e.lines.push_back({read.value(0).toInt(), read.value(1).toDouble(),
                           MoneyOf(read.value(2)).multipliedBy(rate),
                           MoneyOf(read.value(3)).multipliedBy(rate)});
    return e;
}

// The cost rows of the entry's lines of `articles` (every line when empty),
// each with the article's twin, in line order.
struct CostRow {
    int article;
    int twin;
    double cost;
};
std::vector<CostRow> CostRows(Connection& db, const StockEntry& e, const QList<int>& articles) {
    QList<int> lineArticles;
    for (const EntryLine& line : e.lines)
        if (articles.isEmpty() || articles.contains(line.article))
            lineArticles << line.article;
    const QHash<int, ArticleBefore> before =
        ReadArticlesBefore(db, Distinct(lineArticles), e.common);
    std::vector<CostRow> rows;
    QHash<int, std::pair<double, double>> earlier; // article -> quantity so far, last cost
    for (const EntryLine& line : e.lines) {
        if (!articles.isEmpty() && !articles.contains(line.article))
            continue;
        const ArticleBefore found = before.value(line.article);
        CostLine cost = e.common;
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
        rows.push_back({line.article, found.twin, average.toDouble()});
    }
    return rows;
}

// Writes `rows` as the entry's cost rows in both databases (the mirror's
// under `mirrorKey` and the articles' twins).
void InsertCostRows(Connection& db, const StockEntry& e, int mirrorKey,
                    const std::vector<CostRow>& rows) {
    QVariantList own, mirror;
    for (const CostRow& r : rows) {
        own << e.common.book << r.article << e.common.entry << e.common.date << r.cost;
        // An article with no twin has no row to stand for it in the mirror.
        if (r.twin > 0)
            mirror << e.common.book << r.twin << mirrorKey << e.common.date << r.cost;
    }
    const QString columns = QStringLiteral("COD_CON, COD_ATR, COD_EPT, FCH_HCV, CDV_ATR, COD_EDM");
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, 0)");
    InsertRows(db, In(db.databaseName(), "ATR_HCV"), columns, row, 5, own);
    InsertRows(db, In(db.mirrorDatabaseName(), "ATR_HCV"), columns, row, 5, mirror);
}

// An entry's cost row weighs the rows ordered before it, so a save or removal
// changes the cost of every later line of its articles: the cost rows of
// this database's entries after position (date, entry, book) are written
// again, entry by entry in their order, for those articles only. Rows the
// other book copied in are that book's to compute (`databaseBook` is this
// database's). Returns the twins of the articles rewritten in the mirror.
QList<int> RewriteLaterCosts(Connection& db, const CostLine& from, const QList<int>& keys,
                             int databaseBook) {
    const QList<int> articles = Distinct(keys);
    if (articles.isEmpty())
        return {};
    const QString own = db.databaseName();
    const QString mirror = db.mirrorDatabaseName();
    const QStringList marks(articles.size(), QStringLiteral("?"));
    Command later(db, QStringLiteral("SELECT COD_EPT FROM %1 WHERE COD_CON = ? AND COD_EPT <> 1 "
                                     "AND COD_ATR IN (%2) AND (FCH_HCV > ? OR (FCH_HCV = ? AND "
                                     "(COD_EPT > ? OR (COD_EPT = ? AND COD_CON > ?)))) GROUP BY "
                                     "FCH_HCV, COD_EPT ORDER BY FCH_HCV, COD_EPT")
                          .arg(In(own, "ATR_HCV"), marks.join(QStringLiteral(", "))));
    later
        .bindAll(QVariantList{databaseBook} + Values(articles) +
                 QVariantList{from.date, from.date, from.entry, from.entry, from.book})
        .exec();
    QList<int> entries;
    while (later.next())
        entries << later.value(0).toInt();
    QList<int> twins;
    for (int entry : entries) {
        const std::optional<StockEntry> e = ReadEntry(db, entry, databaseBook);
        if (!e)
            continue;
        const std::vector<CostRow> rows = CostRows(db, *e, articles);
        QList<int> entryTwins;
        for (const CostRow& r : rows)
            if (r.twin > 0)
                entryTwins << r.twin;
        db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_EPT = ? AND COD_ATR IN "
                               "(%2)")
                    .arg(In(own, "ATR_HCV"), marks.join(QStringLiteral(", "))),
                QVariantList{e->common.book, entry} + Values(articles));
        if (!entryTwins.isEmpty())
            db.exec(
                QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_EPT = ? AND COD_ATR "
                               "IN (%2)")
                    .arg(In(mirror, "ATR_HCV"), QStringList(entryTwins.size(), QStringLiteral("?"))
                                                    .join(QStringLiteral(", "))),
                QVariantList{e->common.book, entry} + Values(entryTwins));
        InsertCostRows(db, *e, entry, rows);
        twins << entryTwins;
    }
    return twins;
}

void SaveEntry(Connection& db, int entry, int mirrorKey, bool isNew,
               const std::optional<EntryHeader>& header) {
    Transaction tx(db);
    const QString own = db.databaseName();
    const QString mirror = db.mirrorDatabaseName();
    const int databaseBook = Book(db);
    // A new entry's invoice is written after its stock side.
    const std::optional<StockEntry> read = ReadEntry(db, entry, databaseBook, !isNew, header);
    if (!read)
        return;
    const StockEntry& e = *read;
    const int book = e.common.book;

    // A new entry's key has no rows yet to replace, here or in the mirror.
    QList<int> ownArticles = isNew ? QList<int>() : ArticlesWithRows(db, own, book, entry);
    QList<int> mirrorArticles =
        isNew ? QList<int>() : ArticlesWithRows(db, mirror, book, mirrorKey);
    // The cost of an article is computed by one save at a time, each reading
    // the rows the one before committed: the same costs whatever the order.
    QList<int> articles = ownArticles;
    for (const EntryLine& line : e.lines)
        articles << line.article;
    LockArticles(db, articles, own);
    if (!isNew) {
        DeleteRows(db, own, book, entry);
        DeleteRows(db, mirror, book, mirrorKey);
    }

    const std::vector<CostRow> rows = CostRows(db, e, {});
    QList<Move> ownMoves, mirrorMoves;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EntryLine& line = e.lines[i];
        ownMoves << Move{line.article, line.quantity};
        // An article with no twin has no row to stand for it in the mirror.
        if (rows[i].twin > 0)
            mirrorMoves << Move{rows[i].twin, line.quantity};
        ownArticles << line.article;
        mirrorArticles << rows[i].twin;
    }
    WriteMoves(db, own, book, EntryMove, entry, e.common.date, ownMoves);
    WriteMoves(db, mirror, book, EntryMove, mirrorKey, e.common.date, mirrorMoves);
    InsertCostRows(db, e, mirrorKey, rows);
    mirrorArticles << RewriteLaterCosts(db, e.common, ownArticles, databaseBook);
    RefreshAverageCosts(db, own, ownArticles);
    RefreshAverageCosts(db, mirror, mirrorArticles);
    tx.commit();
}

} // namespace

void SaveEntryStock(Connection& db, int entry, int mirrorKey, bool isNew) {
    SaveEntry(db, entry, mirrorKey, isNew, std::nullopt);
}

void SaveEntryStock(Connection& db, int entry, int mirrorKey, bool isNew,
                    const EntryHeader& header) {
    SaveEntry(db, entry, mirrorKey, isNew, header);
}

void RemoveEntryStock(Connection& db, int entry, int mirrorKey) {
    Transaction tx(db);
    const QString own = db.databaseName();
    const QString mirror = db.mirrorDatabaseName();
    const int databaseBook = Book(db);
    const int book = entry == 1 ? 0 : databaseBook;
    const QList<int> ownArticles = ArticlesWithRows(db, own, book, entry);
    QList<int> mirrorArticles = ArticlesWithRows(db, mirror, book, mirrorKey);
    LockArticles(db, ownArticles, own);
    // Where the entry stood among the rows of its articles.
    const QVariant date =
        db.scalar(QStringLiteral("SELECT FCH_HCV FROM %1 WHERE COD_CON = ? AND COD_EPT = ? LIMIT 1")
                      .arg(In(own, "ATR_HCV")),
                  {book, entry});
    DeleteRows(db, own, book, entry);
    DeleteRows(db, mirror, book, mirrorKey);
    if (date.isValid()) {
        CostLine from;
        from.entry = entry;
        from.book = book;
        from.date = date.toDate();
        mirrorArticles << RewriteLaterCosts(db, from, ownArticles, databaseBook);
    }
    RefreshAverageCosts(db, own, ownArticles);
    RefreshAverageCosts(db, mirror, mirrorArticles);
    tx.commit();
}

} // namespace stock

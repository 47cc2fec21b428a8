#pragma once
// The stock moves of any document with lines, and the check of its lines
// against the stock on hand: one way to write a document's ATR_EXT rows in
// both databases and one way to ask whether its lines fit, used by the
// exits to a work order and by the special entries and exits.
//
// Every write of stock moves, of every document (entries, exits, special
// entries, customer-note and supplier returns, their edits and deletes), goes
// through DeleteMoves and WriteMoves: with the moves they keep each
// article's running stock (ATR_EXA) in the same database and transaction, so
// the stock check reads one row and the moves dated after its date.
//
// A line table handed here has the columns COD_ATR (article) and CNT_ATR
// (quantity in stock units) beside its header-key column. Table and column
// names are our own constants; every value is bound.

#include "data/Connection.h"
#include "services/stock/LedgerStock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace stock {

// The lines of one document: rows of `table` whose `keyColumn` is the key.
struct LineTable {
    QString table;
    QString keyColumn;
};

// Deletes the moves of (book, type, document) in `database` (own or mirror).
void DeleteMoves(tallora::data::Connection& db, const QString& database, int book, int type,
                 int document);

// One move of a document: its article and quantity in stock units.
struct Move {
    int article = 0;
    double quantity = 0;
};

// Writes `moves` of (book, type, document) dated `date` in `database` (own or
// mirror). The caller deletes what the document had first.
void WriteMoves(tallora::data::Connection& db, const QString& database, int book, int type,
                int document, const QDate& date, const QList<Move>& moves);

// Writes one move of `type` dated `date` per line of `lines` under `document`:
// in the own database under (book, document) with the article, in the mirror
// under (mirrorBook, mirrorKey) with the article's twin (0 when it has none).
// The caller deletes what the document had first.
void InsertMoves(tallora::data::Connection& db, const LineTable& lines, int document, int type,
                 const QDate& date, int book, int mirrorBook, int mirrorKey);

// The return moves of a customer note (types 4 and 5): as InsertMoves, with
// the quantity read from `quantityColumn`, only for lines whose article keeps
// stock (every kind but 2, "Servicio", as the exits count them), and in the
// mirror only for an article with a twin (never under article 0).
void InsertReturnMoves(tallora::data::Connection& db, const LineTable& lines,
                       const QString& quantityColumn, int document, int type, const QDate& date,
                       int book, int mirrorBook, int mirrorKey);

// The check of articles marked VEX_ATR: the first article of the lines under
// any of `keys` (summed per article) taking more than its stock on hand at
// `date`, `leftOut` moves not counted (a stored document's own). Returns the
// message to show, or nothing when every line fits. Inside a transaction the
// lines' articles stay locked until it ends (LockArticles), so the save that
// checked writes its moves before another check of those articles reads.
std::optional<QString> LinesShortage(tallora::data::Connection& db, const LineTable& lines,
                                     const QList<int>& keys, const QDate& date,
                                     const std::optional<DocumentMoves>& leftOut = std::nullopt);

} // namespace stock

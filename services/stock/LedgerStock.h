#pragma once
// The stock on hand of an article at a date, as the stock-move ledger
// (ATR_EXT) of the connection's own database gives it. Every stock check and
// stock query reads it from here, so they all agree.
//
// Stock at D = the opening stock + entries (types 1 and 12) - (exits (type 2)
// - customer-note returns (types 4 and 5)) - special exits (type 3), over the
// moves dated on or before D of every book. Returns to suppliers (type 32)
// are not part of it: the callers that need them subtract them themselves.
//
// The opening stock DAT_ATR.BLI_ATR counts only while the opening entry (key
// 1) has no line for the article: once it has, its type-1 move carries that
// stock and counting both would count it twice. Moves under keys of 0 or
// below belong to documents still being typed and never count.
//
// One article's figure is read from its running stock (ATR_EXA, kept by the
// writers of DocumentStock.h) less the moves dated after D, so it costs the
// same on a book of ten years as on one of ten days.
//
// The same figures exist for every article at once, as a derived table the
// queries join (LedgerStockTable), and, apart from the ledger, the
// document-line stock the stock and replenishment queries show
// (DocumentStockTable): opening stock + entry lines - exit lines - special
// exit lines, which leaves out special entries and customer and supplier
// returns, and counts special exits the ledger does not see.

#include "data/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace stock {

// The opening-inventory entry: once it has a line for an article, that line
// carries the article's opening stock instead of DAT_ATR.BLI_ATR.
constexpr int OpeningEntry = 1;

// One document's stored moves, left out of the figure: an exit being edited
// checks its lines against the stock without what it took itself.
struct DocumentMoves {
    int type = 0;     // COD_TIP
    int document = 0; // COD_DOC
    int book = 0;     // COD_CON
};

double LedgerStock(tallora::data::Connection& db, int article, const QDate& date,
                   const std::optional<DocumentMoves>& leftOut = std::nullopt);

// Locks the articles' DAT_ATR rows in `database` (the connection's own when
// empty), in key order, until the open transaction ends. Every save that checks
// an article's stock or computes its cost takes it first, so that two saves of
// one article run their check (or cost) and their writes one after the other:
// the second reads the stock and costs the first committed.
void LockArticles(tallora::data::Connection& db, const QList<int>& articles,
                  const QString& database = {});

// A derived table's SQL with the values its placeholders take, in order.
struct StockTable {
    QString sql;
    QVariantList params;
};

// Every article's ledger stock at `date`: columns COD_ATR and EXT_ATR, one
// row per article of DAT_ATR.
StockTable LedgerStockTable(const QDate& date);

// Every article's document-line stock at `date`, one row per article of
// DAT_ATR: ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, BLI_ATR (the opening stock that counts: the
// opening entry's lines dated by `date` when it has any for the article,
// else DAT_ATR.BLI_ATR), TENT_ATR (lines of the other entries), TSAL_ATR
// (exit lines, both kinds), TSLE_ATR (special-exit lines), EXT_ATR (the
// stock), PRU2_ATR, BLM_ATR, COD_UND, COD_UND2. Only documents with a
// header count, so lines under a working copy's negative key never do.
StockTable DocumentStockTable(const QDate& date);

} // namespace stock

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

#include "data/Connection.h"

#include <QDate>
#include <optional>

namespace stock {

// One document's stored moves, left out of the figure: an exit being edited
// checks its lines against the stock without what it took itself.
struct DocumentMoves {
    int type = 0;     // COD_TIP
    int document = 0; // COD_DOC
    int book = 0;     // COD_CON
};

double LedgerStock(tallora::data::Connection& db, int article, const QDate& date,
                   const std::optional<DocumentMoves>& leftOut = std::nullopt);

} // namespace stock

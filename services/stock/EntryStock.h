#pragma once
// The stock side of a stock entry: its stock moves (ATR_EXT, type 1), its
// cost rows (ATR_HCV) and the articles' average cost (DAT_ATR.PRU2_ATR), in
// the database and in the mirror database, and their removal.
//
// The average cost is one routine, used by the entry's save and delete and by
// the returns to suppliers, in both databases. Cost rows and stock moves are
// ordered by date, then entry, then book, then the order they were written
// (SEQ_HCV). A save or removal writes again the cost rows of this database's
// later entries of its articles, so the rows are those of saving every entry
// once, one at a time in that order, whatever order the saves committed in.
//
// Books and keys: a move or cost row carries the book C of the writing
// database (DAT_PMT.CON_PMT) and the entry's key, in the own database and,
// with the article's twin, in the mirror. The opening entry (key 1) of each
// database uses book 0; its copy in the other database is that database's
// twin entry, so there its rows carry the twin's key, never 1: each database
// keeps its own opening rows.
//
// Every function runs in a transaction (the caller's when there is one) and
// binds every value.

#include "data/Connection.h"
#include "data/Money.h"

#include <QDate>
#include <QSet>

namespace stock {

// The stock-entry movement type.
constexpr int EntryMove = 1;
// A return to a supplier.
constexpr int SupplierReturnMove = 32;

// The book the database writes its stock rows in (DAT_PMT.CON_PMT).
int Book(tallora::data::Connection& db);

// One entry line as the average cost sees it.
struct CostLine {
    int article = 0;               // in the database the cost is computed in
    int entry = 0;                 // ID_EPT
    int book = 0;                  // its rows' book
    QDate date;                    // FCH_EPT
    double quantity = 0;           // CNT2_ATR, stock units
    tallora::data::Money value;    // VAL_ATR, in local money
    tallora::data::Money unitCost; // PRU_ATR, in local money
    int invoice = 0;               // the entry's supplier invoice ID_FDC, 0 none
    // Earlier lines of the same article in the same entry: their quantity and
    // the cost after the last of them (none when there is no earlier line).
    double earlierQuantity = 0;
    std::optional<double> earlierCost;
};

// The article's average unit cost after the line, in the connection's own
// database: the cost before it (the latest cost row ordered before the line)
// weighted by the stock before it (moves ordered before it, less returns to
// suppliers of other invoices), plus the line's value less that of the units
// returned of this invoice, over the stock after it (less those units). No stock before: the line's
// own cost. A stock after that is not above 0 keeps the cost before.
tallora::data::Money AverageCostAfter(tallora::data::Connection& db, const CostLine& line);

// DAT_ATR.PRU2_ATR of `article` in `database` (own or mirror) := the last
// cost above 0 of its cost rows, 0 when it has none.
void RefreshAverageCost(tallora::data::Connection& db, const QString& database, int article);

// Writes the entry's moves and cost rows (replacing those it had) in both
// databases, writes again the cost rows after them of its articles, and
// refreshes the average cost of every article it has or had.
// `mirrorKey` is the entry's key in the mirror's rows: its own key, or for the
// opening entry its twin's. `isNew`: the entry was inserted by this save and
// has neither rows nor invoice yet, so none is looked for.
void SaveEntryStock(tallora::data::Connection& db, int entry, int mirrorKey, bool isNew = false);
// The entry's header as the save that has just stored it holds it.
struct EntryHeader {
    QDate date;       // FCH_EPT
    int currency = 0; // COD_MND, 0 local
    double rate = 0;  // TDC2_EPT
};
// The same for that save: the header is not read back.
void SaveEntryStock(tallora::data::Connection& db, int entry, int mirrorKey, bool isNew,
                    const EntryHeader& header);

// Removes the entry's moves and cost rows in both databases, writes again the
// cost rows after them of its articles, and refreshes their average cost.
void RemoveEntryStock(tallora::data::Connection& db, int entry, int mirrorKey);

} // namespace stock

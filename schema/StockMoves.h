#pragma once
// How a stock move (a row of ATR_EXT) counts in the stock on hand, as SQL over
// that row's columns: the one rule the stock checks, the running stock
// (ATR_EXA) and the setup tool that works it out again all use.
//
// Entries (1), special entries (12) and customer-note returns (4, 5) add;
// exits (2) and special exits (3) take; returns to suppliers (32) are not
// part of it (their callers subtract them themselves). Moves under keys of 0
// or below belong to documents still being typed, and undated moves are at no
// date: neither counts.

namespace tallora::schema {

// The signed quantity of a move of ATR_EXT (its columns unqualified).
inline constexpr const char* StockMoveQuantity =
    "CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT WHEN COD_TIP IN (2, 3) THEN -CNT_EXT "
    "ELSE 0 END";

// Whether a move counts at all.
inline constexpr const char* CountedStockMove = "COD_DOC > 0 AND FCH_EXT IS NOT NULL";

// The sign of a move of `type` in the stock: 1, -1 or 0.
inline constexpr int StockMoveSign(int type) {
    return type == 1 || type == 12 || type == 4 || type == 5 ? 1 : type == 2 || type == 3 ? -1 : 0;
}

} // namespace tallora::schema

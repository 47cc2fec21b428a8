#include "inventory/LedgerStock.h"

namespace stock {

double LedgerStock(tallora::data::Connection& db, int article, const QDate& date,
                   const std::optional<DocumentMoves>& leftOut) {
    // With nothing left out the exclusion matches no row: type 0 is never written.
    const DocumentMoves out = leftOut.value_or(DocumentMoves{});
    return db
        .scalar(QStringLiteral(
                    "SELECT COALESCE((SELECT BLI_ATR FROM DAT_ATR WHERE ID_ATR = ? AND NOT EXISTS "
                    "(SELECT 1 FROM EPT_DTA WHERE COD_EPT = 1 AND COD_ATR = ?)), 0) + "
                    "COALESCE((SELECT SUM(CASE WHEN COD_TIP IN (1, 12, 4, 5) THEN CNT_EXT "
                    "WHEN COD_TIP IN (2, 3) THEN -CNT_EXT ELSE 0 END) FROM ATR_EXT "
                    "WHERE COD_ATR = ? AND FCH_EXT <= ? AND COD_DOC > 0 "
                    "AND NOT (COD_TIP = ? AND COD_DOC = ? AND COD_CON = ?)), 0)"),
                {article, article, article, date, out.type, out.document, out.book})
        .toDouble();
}

} // namespace stock

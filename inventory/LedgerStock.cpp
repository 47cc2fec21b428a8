/*
 * Works out stock at a date in three ways: one article's figure from the move ledger, the same
 * figure for every article as a query, and a breakdown by opening stock, entries and exits taken
 * from the document lines. The first two share the same expressions for the opening stock and for
 * the sign of a move, so a change to either reaches both. The table functions run nothing
 * themselves; they return SQL with its parameters in placeholder order.
 */
#include "inventory/LedgerStock.h"

namespace stock {

namespace {

// The signed quantity a move adds to the ledger stock.
const QString MoveQuantity =
    QStringLiteral("CASE WHEN ATR_EXT.COD_TIP IN (1, 12, 4, 5) THEN ATR_EXT.CNT_EXT "
                   "WHEN ATR_EXT.COD_TIP IN (2, 3) THEN -ATR_EXT.CNT_EXT ELSE 0 END");

// DAT_ATR.BLI_ATR unless the opening entry carries the article's opening stock.
QString OpeningStock() {
    // The inner query refers to DAT_ATR.ID_ATR, so this text works only inside a SELECT that has
    // DAT_ATR in its FROM.
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM EPT_DTA AS OPN WHERE OPN.COD_EPT = %1 "
                          "AND OPN.COD_ATR = DAT_ATR.ID_ATR) THEN 0 ELSE DAT_ATR.BLI_ATR END")
        .arg(OpeningEntry);
}

} // namespace

// With an opening stock of 10, an entry of 5 and an exit of 3 the result is 12; with that exit
// left out it is 15. An unknown article or one without moves adds 0 instead of making the sum
// null.
double LedgerStock(tallora::data::Connection& db, int article, const QDate& date,
                   const std::optional<DocumentMoves>& leftOut) {
    // With nothing left out the exclusion matches no row: type 0 is never written.
    const DocumentMoves out = leftOut.value_or(DocumentMoves{});
    return db
        .scalar(QStringLiteral("SELECT COALESCE((SELECT %1 FROM DAT_ATR WHERE ID_ATR = ?), 0) + "
                               "COALESCE((SELECT SUM(%2) FROM ATR_EXT "
                               "WHERE COD_ATR = ? AND FCH_EXT <= ? AND COD_DOC > 0 "
                               "AND NOT (COD_TIP = ? AND COD_DOC = ? AND COD_CON = ?)), 0)")
                    .arg(OpeningStock(), MoveQuantity),
                {article, article, date, out.type, out.document, out.book})
        .toDouble();
}

// The left join keeps articles that never moved; they show their opening stock alone.
StockTable LedgerStockTable(const QDate& date) {
    return {QStringLiteral("SELECT DAT_ATR.ID_ATR AS COD_ATR, %1 + COALESCE(MOV.CNT, 0) AS EXT_ATR "
                           "FROM DAT_ATR LEFT JOIN (SELECT ATR_EXT.COD_ATR, SUM(%2) AS CNT "
                           "FROM ATR_EXT WHERE ATR_EXT.FCH_EXT <= ? AND ATR_EXT.COD_DOC > 0 "
                           "GROUP BY ATR_EXT.COD_ATR) AS MOV ON MOV.COD_ATR = DAT_ATR.ID_ATR")
                .arg(OpeningStock(), MoveQuantity),
            {date}};
}

// The opening entry's lines replace BLI_ATR as soon as they exist, even when dated after the date
// asked for. The CASE inside the sum then gives 0 but keeps the row; a date test in WHERE would
// drop the row and bring BLI_ATR back.
StockTable DocumentStockTable(const QDate& date) {
    // Each kind of line summed once per article, then joined: one pass over
    // each line table, whatever the number of articles.
    const QString opening =
        QStringLiteral("CASE WHEN OPN.COD_ATR IS NULL THEN DAT_ATR.BLI_ATR ELSE OPN.CNT END");
    // The opening expression is used twice, so the BLI_ATR shown is the one that EXT_ATR starts
    // from. The opening entry is kept out of ENT, or its quantity would count twice.
    const QString sql =
        QStringLiteral(
            "SELECT DAT_ATR.ID_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, DAT_ATR.COD_CSA, %1 AS BLI_ATR, COALESCE(ENT.CNT, 0) AS TENT_ATR, "
            "COALESCE(SAL.CNT, 0) AS TSAL_ATR, COALESCE(SLE.CNT, 0) AS TSLE_ATR, "
            "%1 + COALESCE(ENT.CNT, 0) - COALESCE(SAL.CNT, 0) - COALESCE(SLE.CNT, 0) AS EXT_ATR, "
            "DAT_ATR.PRU2_ATR, DAT_ATR.BLM_ATR, DAT_ATR.COD_UND, DAT_ATR.COD_UND2 FROM DAT_ATR "
            "LEFT JOIN (SELECT EPT_DTA.COD_ATR, SUM(CASE WHEN DAT_EPT.FCH_EPT <= ? "
            "THEN EPT_DTA.CNT2_ATR ELSE 0 END) AS CNT FROM EPT_DTA INNER JOIN DAT_EPT ON "
            "DAT_EPT.ID_EPT = EPT_DTA.COD_EPT WHERE EPT_DTA.COD_EPT = %2 GROUP BY EPT_DTA.COD_ATR) "
            "AS OPN ON OPN.COD_ATR = DAT_ATR.ID_ATR "
            "LEFT JOIN (SELECT EPT_DTA.COD_ATR, SUM(EPT_DTA.CNT2_ATR) AS CNT FROM EPT_DTA "
            "INNER JOIN DAT_EPT ON DAT_EPT.ID_EPT = EPT_DTA.COD_EPT WHERE DAT_EPT.FCH_EPT <= ? "
            "AND EPT_DTA.COD_EPT <> %2 GROUP BY EPT_DTA.COD_ATR) AS ENT "
            "ON ENT.COD_ATR = DAT_ATR.ID_ATR "
            "LEFT JOIN (SELECT SPT_DTA.COD_ATR, SUM(SPT_DTA.CNT_ATR) AS CNT FROM SPT_DTA "
            "INNER JOIN DAT_SPT ON DAT_SPT.ID_SPT = SPT_DTA.COD_SPT WHERE DAT_SPT.FCH_SPT <= ? "
            "GROUP BY SPT_DTA.COD_ATR) AS SAL ON SAL.COD_ATR = DAT_ATR.ID_ATR "
            "LEFT JOIN (SELECT SEPT_DTA.COD_ATR, SUM(SEPT_DTA.CNT_ATR) AS CNT FROM SEPT_DTA "
            "INNER JOIN DAT_SEPT ON DAT_SEPT.ID_SEPT = SEPT_DTA.COD_SEPT WHERE "
            "DAT_SEPT.FCH_SEPT <= ? GROUP BY SEPT_DTA.COD_ATR) AS SLE "
            "ON SLE.COD_ATR = DAT_ATR.ID_ATR")
            .arg(opening)
            .arg(OpeningEntry);
    // One date for each joined sum, in the order OPN, ENT, SAL, SLE.
    return {sql, {date, date, date, date}};
}

} // namespace stock

#include "services/stock/LedgerStock.h"

#include "schema/StockMoves.h"

namespace stock {

namespace {

// The signed quantity a move adds to the ledger stock.
const QString MoveQuantity =
    QStringLiteral("CASE WHEN ATR_EXT.COD_TIP IN (1, 12, 4, 5) THEN ATR_EXT.CNT_EXT "
                   "WHEN ATR_EXT.COD_TIP IN (2, 3) THEN -ATR_EXT.CNT_EXT ELSE 0 END");

// DAT_ATR.BLI_ATR unless the opening entry carries the article's opening stock.
QString OpeningStock() {
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM EPT_DTA AS OPN WHERE OPN.COD_EPT = %1 "
                          "AND OPN.COD_ATR = DAT_ATR.ID_ATR) THEN 0 ELSE DAT_ATR.BLI_ATR END")
        .arg(OpeningEntry);
}

} // namespace

double LedgerStock(tallora::data::Connection& db, int article, const QDate& date,
                   const std::optional<DocumentMoves>& leftOut) {
    // The running stock less what is dated after `date` (by the article's
    // date index: nothing, for a document of today) and less the left-out
    // document's own moves (by the document's index): a few rows, however
    // long the article's history.
    const DocumentMoves out = leftOut.value_or(DocumentMoves{});
    const QString quantity = QString::fromLatin1(tallora::schema::StockMoveQuantity);
    return db
        .scalar(QStringLiteral("SELECT COALESCE((SELECT %1 FROM DAT_ATR WHERE ID_ATR = ?), 0) + "
                               "COALESCE((SELECT CNT_EXA FROM ATR_EXA WHERE COD_ATR = ?), 0) - "
                               "COALESCE((SELECT SUM(%2) FROM ATR_EXT WHERE COD_ATR = ? AND "
                               "FCH_EXT > ? AND COD_DOC > 0), 0) - "
                               "COALESCE((SELECT SUM(%2) FROM ATR_EXT WHERE COD_CON = ? AND "
                               "COD_TIP = ? AND COD_DOC = ? AND COD_ATR = ? AND FCH_EXT <= ? AND "
                               "COD_DOC > 0), 0)")
                    .arg(OpeningStock(), quantity),
                {article, article, article, date, out.book, out.type, out.document, article, date})
        .toDouble();
}

void LockArticles(tallora::data::Connection& db, const QList<int>& articles,
                  const QString& database) {
    QList<int> keys;
    for (int article : articles)
        if (article > 0)
            keys << article;
    if (!keys.isEmpty())
        db.lockRows(database, QStringLiteral("DAT_ATR"), QStringLiteral("ID_ATR"), keys);
}

StockTable LedgerStockTable(const QDate& date) {
    return {QStringLiteral("SELECT DAT_ATR.ID_ATR AS COD_ATR, %1 + COALESCE(MOV.CNT, 0) AS EXT_ATR "
                           "FROM DAT_ATR LEFT JOIN (SELECT ATR_EXT.COD_ATR, SUM(%2) AS CNT "
                           "FROM ATR_EXT WHERE ATR_EXT.FCH_EXT <= ? AND ATR_EXT.COD_DOC > 0 "
                           "GROUP BY ATR_EXT.COD_ATR) AS MOV ON MOV.COD_ATR = DAT_ATR.ID_ATR")
                .arg(OpeningStock(), MoveQuantity),
            {date}};
}

StockTable DocumentStockTable(const QDate& date) {
    // Every kind of line summed per article and kind (0 the opening entry's
    // lines, 1 other entries, 2 exits, 3 special exits) where it is read, so
    // that what is gathered afterwards is a few rows per article, never the
    // lines themselves: it stays in memory whatever the number of lines.
    const QString opening =
        QStringLiteral("CASE WHEN LNS.OPN IS NULL OR LNS.OPN = 0 THEN DAT_ATR.BLI_ATR ELSE "
                       "LNS.ENT0 END");
    const QString sql =
        QStringLiteral(
            "SELECT DAT_ATR.ID_ATR, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, DAT_ATR.COD_CSA, %1 AS "
            "BLI_ATR, "
            "COALESCE(LNS.ENT, 0) AS TENT_ATR, COALESCE(LNS.SAL, 0) AS TSAL_ATR, "
            "COALESCE(LNS.SLE, 0) AS TSLE_ATR, "
            "%1 + COALESCE(LNS.ENT, 0) - COALESCE(LNS.SAL, 0) - COALESCE(LNS.SLE, 0) AS EXT_ATR, "
            "DAT_ATR.PRU2_ATR, DAT_ATR.BLM_ATR, DAT_ATR.COD_UND, DAT_ATR.COD_UND2 FROM DAT_ATR "
            "LEFT JOIN (SELECT L.COD_ATR, MAX(L.K = 0) AS OPN, SUM(IF(L.K = 0, L.CNT, 0)) AS ENT0, "
            "SUM(IF(L.K = 1, L.CNT, 0)) AS ENT, SUM(IF(L.K = 2, L.CNT, 0)) AS SAL, "
            "SUM(IF(L.K = 3, L.CNT, 0)) AS SLE FROM ("
            "SELECT EPT_DTA.COD_ATR, IF(EPT_DTA.COD_EPT = %2, 0, 1) AS K, "
            "SUM(IF(DAT_EPT.FCH_EPT <= ?, EPT_DTA.CNT2_ATR, 0)) AS CNT FROM EPT_DTA INNER JOIN "
            "DAT_EPT ON DAT_EPT.ID_EPT = EPT_DTA.COD_EPT WHERE DAT_EPT.FCH_EPT <= ? OR "
            "EPT_DTA.COD_EPT = %2 GROUP BY EPT_DTA.COD_ATR, IF(EPT_DTA.COD_EPT = %2, 0, 1) "
            "UNION ALL SELECT SPT_DTA.COD_ATR, 2, SUM(SPT_DTA.CNT_ATR) FROM SPT_DTA INNER JOIN "
            "DAT_SPT ON DAT_SPT.ID_SPT = SPT_DTA.COD_SPT WHERE DAT_SPT.FCH_SPT <= ? "
            "GROUP BY SPT_DTA.COD_ATR "
            "UNION ALL SELECT SEPT_DTA.COD_ATR, 3, SUM(SEPT_DTA.CNT_ATR) FROM SEPT_DTA INNER JOIN "
            "DAT_SEPT ON DAT_SEPT.ID_SEPT = SEPT_DTA.COD_SEPT WHERE DAT_SEPT.FCH_SEPT <= ? "
            "GROUP BY SEPT_DTA.COD_ATR) AS L "
            "GROUP BY L.COD_ATR) AS LNS ON LNS.COD_ATR = DAT_ATR.ID_ATR")
            .arg(opening)
            .arg(OpeningEntry);
    return {sql, {date, date, date, date}};
}

} // namespace stock

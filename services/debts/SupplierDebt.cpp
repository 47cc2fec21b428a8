/*
 * Builds the SQL for what suppliers are owed, as text plus values in placeholder order; nothing is
 * executed here. The payable's balance expression is the common piece: the invoice list shows it
 * per invoice, and the supplier summary adds it up per supplier beside opening balances and their
 * payments.
 */
#include "services/debts/SupplierDebt.h"

DebtStatement PayableBalance(const QDate& asOf) {
    DebtStatement s{QStringLiteral("(FDC_CXP.MNT_CXP - COALESCE((SELECT SUM(CXP_ABN.MNT_ABN) "
                                   "FROM CXP_ABN WHERE CXP_ABN.COD_CXP = FDC_CXP.ID_CXP"),
                    {}};
    if (asOf.isValid()) {
        s.sql += QStringLiteral(" AND CXP_ABN.FCH_ABN <= ?");
        s.params << asOf;
    }
    // With no applications SUM is NULL, and the COALESCE turns it into 0 so that the full MNT_CXP
    // stays owed.
    s.sql += QStringLiteral("), 0))");
    return s;
}

// Balances are not filtered, so a settled invoice is still listed with BAL_FDC 0; callers wanting
// only open ones must add that condition.
DebtStatement CreditInvoices(const QString& idcComparison, const QString& where,
                             const QVariantList& params) {
    const DebtStatement balance = PayableBalance();
    DebtStatement s{
        QStringLiteral("(SELECT DAT_FDC.ID_FDC, DAT_FDC.NFAC_FDC, DAT_FDC.COD_PVD, "
                       "DAT_PVD.NOM_PVD, DAT_FDC.FCH_FDC, DAT_FDC.TOT_FDC, DAT_FDC.COD_MND, "
                       "FDC_CXP.ID_CXP, DAT_FDC.EST_FDC, ") +
            balance.sql +
            QStringLiteral(" AS BAL_FDC FROM DAT_FDC INNER JOIN FDC_CXP ON FDC_CXP.COD_FDC = "
                           "DAT_FDC.ID_FDC LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = "
                           "DAT_FDC.COD_PVD WHERE DAT_FDC.COD_CND > 1 AND DAT_FDC.EST_FDC IN "
                           "('PC', 'PG') AND DAT_FDC.IDC_DOC") +
            idcComparison,
        balance.params};
    if (!where.isEmpty())
        s.sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
    s.params += params;
    s.sql += QLatin1Char(')');
    return s;
}

// Sums invoices, opening balances and payments by supplier before joining them, so that several
// rows on one side cannot multiply another. An opening balance of 1000 with payments of 300 and
// invoices owing 500 gives BAL_PBI 700 and BAL_PVD 1200.
DebtStatement SupplierDebts(const DebtChoice& choice) {
    const QString c = choice.idcComparison;
    const bool dated = choice.asOf.isValid();
    DebtStatement s;
    // Invoices: each credit invoice's payable less its applications.
    const DebtStatement balance = PayableBalance(choice.asOf);
    // Bound ahead of the parts, since the balance's date placeholder precedes the invoices'
    // currency and date.
    s.params << balance.params;
    // Each part in the currency and book asked for, dated up to asOf when given.
    auto part = [&](const QString& sql, const QString& dateColumn, const QString& tail) {
        // Building a part also appends its values, currency first and then the date, as its text
        // has them.
        s.params << choice.currency;
        if (dated)
            s.params << choice.asOf;
        return sql + c +
               (dated ? QStringLiteral(" AND ") + dateColumn + QStringLiteral(" <= ?")
                      : QString()) +
               tail;
    };
    // This call and the next two must run in the order in which the final statement joins their
    // texts; swapping them would bind values to the wrong placeholders.
    const QString invoices =
        part(QStringLiteral("SELECT DAT_FDC.COD_PVD, SUM(") + balance.sql +
                 QStringLiteral(") AS BAL FROM DAT_FDC INNER JOIN FDC_CXP ON FDC_CXP.COD_FDC = "
                                "DAT_FDC.ID_FDC WHERE DAT_FDC.COD_CND > 1 AND DAT_FDC.EST_FDC IN "
                                "('PC', 'PG') AND DAT_FDC.COD_MND = ? AND DAT_FDC.IDC_DOC"),
             QStringLiteral("DAT_FDC.FCH_FDC"), QStringLiteral(" GROUP BY DAT_FDC.COD_PVD"));
    const QString opening =
        part(QStringLiteral("SELECT COD_PVD, MIN(ID_BIP) AS ID_BIP, SUM(VAL_BIP) AS VAL FROM "
                            "PVD_BIP WHERE COD_MND = ? AND IDC_DOC"),
             QStringLiteral("FCH_BIP"), QStringLiteral(" GROUP BY COD_PVD"));
    const QString payments =
        part(QStringLiteral("SELECT COD_PVD, SUM(MNT_RPP) AS MNT FROM DAT_RPP WHERE TIP_RPP = 5 "
                            "AND COD_MND = ? AND IDC_DOC"),
             QStringLiteral("FCH_RPP"), QStringLiteral(" GROUP BY COD_PVD"));
    // Opening-balance payments count only for a supplier with an opening
    // balance in the currency.
    const QString pbi = QStringLiteral(
        "CASE WHEN BIP.COD_PVD IS NULL THEN 0 ELSE BIP.VAL - COALESCE(RPP.MNT, 0) END");
    // Starts from DAT_PVD with left joins, so a supplier without documents still gets a row, with
    // zeros. The opening-balance expression appears twice, which is harmless to the binding
    // because it holds no placeholders.
    s.sql =
        QStringLiteral("(SELECT DAT_PVD.ID_PVD, DAT_PVD.NOM_PVD, ") + pbi +
        QStringLiteral(" AS BAL_PBI, COALESCE(FDC.BAL, 0) AS BAL_FDC, COALESCE(FDC.BAL, 0) + ") +
        pbi +
        QStringLiteral(" AS BAL_PVD, COALESCE(BIP.ID_BIP, 0) AS ID_BIP FROM DAT_PVD "
                       "LEFT JOIN (") +
        invoices + QStringLiteral(") AS FDC ON FDC.COD_PVD = DAT_PVD.ID_PVD LEFT JOIN (") +
        opening + QStringLiteral(") AS BIP ON BIP.COD_PVD = DAT_PVD.ID_PVD LEFT JOIN (") +
        payments + QStringLiteral(") AS RPP ON RPP.COD_PVD = DAT_PVD.ID_PVD)");
    return s;
}

/*
 * Works out customer debt, advances and credit, mostly as SQL fragments that travel with their
 * bound values. The fragment builders feed both the derived tables for lists and the functions
 * that read a single amount through a Connection, so one formula serves both. Since placeholders
 * are positional, each builder must append values in the order in which their question marks
 * appear in the final text. Invoice advances take another path: rows are read first, then summed
 * and converted in memory.
 */
#include "services/debts/CustomerDebt.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"

#include <algorithm>
#include <map>

using tallora::data::Connection;
using tallora::data::Money;

namespace {

// A null becomes zero money, so callers can add and subtract the result without testing it.
Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// Amount plus discount of the receipt aliased R5, in the currency of the
// opening balance aliased CLT_BIC, through the local currency at its sell rate.
const QString ReceiptInBalanceCurrency = QStringLiteral(
    "CASE WHEN R5.COD_MND = CLT_BIC.COD_MND THEN R5.MNT_REC + R5.MNT_RPD "
    "WHEN CLT_BIC.COD_MND = 0 THEN ROUND((R5.MNT_REC + R5.MNT_RPD) * R5.TDC2_REC, 4) "
    "ELSE ROUND((R5.MNT_REC + R5.MNT_RPD) / NULLIF(R5.TDC2_REC, 0), 4) END");

// What is owed of the opening balance aliased CLT_BIC: its value less its
// receipts of kind 5 (but `exceptReceipt`'s), those dated up to `asOf` when
// given.
DebtStatement OpeningBalanceOwedSql(const QDate& asOf, const QString& exceptReceipt = {}) {
    // The text in exceptReceipt lands inside the subquery ahead of the date condition. Its value
    // is not added to params, so the caller binds it, before any date. In the conversion, a zero
    // rate on the dividing branch gives NULL, which SUM skips.
    DebtStatement s{QStringLiteral("(CLT_BIC.VAL_BIC - COALESCE((SELECT SUM(") +
                        ReceiptInBalanceCurrency +
                        QStringLiteral(") FROM DAT_REC R5 WHERE R5.TIP_REC = 5 AND R5.COD_DOC = "
                                       "CLT_BIC.ID_BIC") +
                        exceptReceipt,
                    {}};
    // Without a date the condition is left out altogether, so receipts with no date count too;
    // with one, a NULL FCH_REC fails the comparison and the receipt is ignored.
    if (asOf.isValid()) {
        s.sql += QStringLiteral(" AND R5.FCH_REC <= ?");
        s.params << asOf;
    }
    // SUM over no receipts is NULL, and without the COALESCE the whole balance would become NULL.
    // Example: 1000 local, less a receipt of 150 + 50 and one of US$ 1 at 58.50, leaves 1000 - 200
    // - 58.50 = 741.50.
    s.sql += QStringLiteral("), 0))");
    return s;
}

// The result is not floored at zero: applications beyond MNT_CXC make it negative. For 1660 with
// applications of 830 and 29.99 it gives 800.01.
DebtStatement ReceivableBalanceSql(const QDate& asOf) {
    DebtStatement s{QStringLiteral("(FAC_CXC.MNT_CXC - COALESCE((SELECT SUM(CXC_ABN.MNT_ABN) FROM "
                                   "CXC_ABN WHERE CXC_ABN.COD_CXC = FAC_CXC.ID_CXC"),
                    {}};
    if (asOf.isValid()) {
        s.sql += QStringLiteral(" AND CXC_ABN.FCH_ABN <= ?");
        s.params << asOf;
    }
    s.sql += QStringLiteral("), 0))");
    return s;
}

// The credit invoices that can owe: a receivable, not annulled. The FROM and
// WHERE of a statement, the IDC_DOC comparison to follow.
const QString CreditInvoicesFrom =
    QStringLiteral(" FROM DAT_FAC INNER JOIN FAC_CXC ON FAC_CXC.COD_FAC = DAT_FAC.ID_FAC WHERE "
                   "DAT_FAC.COD_CND > 1 AND DAT_FAC.EST_FAC IN ('PC', 'PG') AND DAT_FAC.IDC_DOC");

} // namespace

DebtStatement ReceivableBalance(const QDate& asOf) {
    return ReceivableBalanceSql(asOf);
}

DebtStatement OpeningBalanceOwed(const QDate& asOf) {
    return OpeningBalanceOwedSql(asOf);
}

// The key is spliced in as SQL text, not bound, so it must be an expression written by the
// program. The ADV alias keeps the subquery's columns apart from a DAT_REC in the surrounding
// statement.
QString OrderAdvancesSql(const QString& orderKey) {
    return QStringLiteral("COALESCE((SELECT SUM(ADV.MNT_REC + ADV.MNT_RPD) FROM DAT_REC ADV "
                          "WHERE ADV.TIP_REC = 1 AND ADV.COD_DOC = ") +
           orderKey + QStringLiteral("), 0)");
}

// Stacks three selects, each filling one of FAC, BIC and DVC and putting 0 in the others, then
// sums them by customer and currency. UNION ALL matters: a plain UNION would merge two equal
// invoices of one customer. Invoices owing 600, 500 and 80, an opening balance of 250 and a check
// of 75 give 1180, 250 and 75, together 1505. Settled documents still produce a row, so callers
// filter out zero balances themselves.
DebtStatement CustomerDebts(const CustomerDebtChoice& choice, const QDate& asOf) {
    const QString c = choice.idcComparison;
    const bool dated = asOf.isValid();
    const DebtStatement balance = ReceivableBalanceSql(asOf);
    const DebtStatement owed = OpeningBalanceOwedSql(asOf);
    DebtStatement s;
    s.sql = QStringLiteral(
                "(SELECT D.COD_CLT AS ID_CLT, DAT_CLT.NOM_CLT, D.COD_MND, SUM(D.FAC) AS BAL_FAC, "
                "SUM(D.BIC) AS BAL_BIC, SUM(D.DVC) AS BAL_DVC, SUM(D.FAC) + SUM(D.BIC) + "
                "SUM(D.DVC) AS BAL_CLT FROM (SELECT DAT_FAC.COD_CLT, DAT_FAC.COD_MND, ") +
            balance.sql + QStringLiteral(" AS FAC, 0 AS BIC, 0 AS DVC") + CreditInvoicesFrom + c;
    // The balance expression stands in the select list, so its date binds before the invoice date
    // of the WHERE. With a date and a currency the full order is applications, invoices, receipts,
    // opening balances, checks, currency.
    s.params << balance.params;
    if (dated) {
        s.sql += QStringLiteral(" AND DAT_FAC.FCH_FAC <= ?");
        s.params << asOf;
    }
    s.sql += QStringLiteral(" UNION ALL SELECT CLT_BIC.COD_CLT, CLT_BIC.COD_MND, 0, ") + owed.sql +
             QStringLiteral(", 0 FROM CLT_BIC WHERE CLT_BIC.IDC_DOC") + c;
    s.params << owed.params;
    if (dated) {
        s.sql += QStringLiteral(" AND CLT_BIC.FCH_BIC <= ?");
        s.params << asOf;
    }
    s.sql += QStringLiteral(" UNION ALL SELECT DAT_DVC.COD_CLT, DAT_DVC.COD_MND, 0, 0, "
                            "DAT_DVC.TOT_DVC FROM DAT_DVC WHERE DAT_DVC.IDC_DOC") +
             c;
    if (dated) {
        s.sql += QStringLiteral(" AND DAT_DVC.FCH_DVC <= ?");
        s.params << asOf;
    }
    // The left join keeps a debt whose customer row is missing, with a null name.
    s.sql += QStringLiteral(") AS D LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = D.COD_CLT");
    // Zero is the local currency and must filter like the others, hence the comparison with >= 0.
    if (choice.currency >= 0) {
        s.sql += QStringLiteral(" WHERE D.COD_MND = ?");
        s.params << choice.currency;
    }
    // The name is grouped only because it is selected; the customer key already fixes it, so it
    // splits no rows.
    s.sql += QStringLiteral(" GROUP BY D.COD_CLT, DAT_CLT.NOM_CLT, D.COD_MND)");
    return s;
}

// The inner select computes BAL_FAC under a name, so that the outer one can filter on it without
// repeating the expression and its values. Values bind as balance date, invoice date, then the
// caller's own.
DebtStatement OpenCustomerInvoices(const QString& idcComparison, const QString& where,
                                   const QVariantList& params, const QDate& asOf) {
    const DebtStatement balance = ReceivableBalanceSql(asOf);
    DebtStatement s{QStringLiteral("(SELECT O.* FROM (SELECT DAT_FAC.ID_FAC, DAT_FAC.COD_CLT, "
                                   "DAT_CLT.NOM_CLT, DAT_FAC.COD_VND, DAT_FAC.FCH_FAC, "
                                   "DAT_FAC.FCHV_FAC, DAT_FAC.TOT_FAC, DAT_FAC.COD_MND, "
                                   "DAT_FAC.EST_FAC, FAC_CXC.ID_CXC, ") +
                        balance.sql +
                        QStringLiteral(" AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON "
                                       "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON "
                                       "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT WHERE DAT_FAC.COD_CND > "
                                       "1 AND DAT_FAC.EST_FAC IN ('PC', 'PG') AND "
                                       "DAT_FAC.IDC_DOC") +
                        idcComparison,
                    balance.params};
    if (asOf.isValid()) {
        s.sql += QStringLiteral(" AND DAT_FAC.FCH_FAC <= ?");
        s.params << asOf;
    }
    // The parentheses keep an OR inside the caller's predicate from bypassing the conditions
    // before it.
    if (!where.isEmpty())
        s.sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
    s.params += params;
    // A settled invoice owes nothing; one paid beyond its total shows what it
    // is owed back, so that the rows add up to the debt.
    s.sql += QStringLiteral(") AS O WHERE O.BAL_FAC <> 0)");
    return s;
}

Money ReceivableBalance(Connection& db, int receivable) {
    return MoneyOf(db.scalar(QStringLiteral("SELECT ") + ReceivableBalanceSql({}).sql +
                                 QStringLiteral(" FROM FAC_CXC WHERE FAC_CXC.ID_CXC = ?"),
                             {receivable}));
}

// The excluded receipt's placeholder is inside the select list, so it binds before the balance's
// key. Leaving out a receipt of 150 + 50 raises 741.50 owed to 941.50.
Money OpeningBalanceOwed(Connection& db, int openingBalance, int exceptReceipt) {
    return MoneyOf(
        db.scalar(QStringLiteral("SELECT ") +
                      OpeningBalanceOwedSql({}, QStringLiteral(" AND R5.ID_REC <> ?")).sql +
                      QStringLiteral(" FROM CLT_BIC WHERE CLT_BIC.ID_BIC = ?"),
                  {exceptReceipt, openingBalance}));
}

Money OrderAdvances(Connection& db, int order, int exceptReceipt) {
    return MoneyOf(db.scalar(QStringLiteral("SELECT COALESCE(SUM(MNT_REC + MNT_RPD), 0) FROM "
                                            "DAT_REC WHERE TIP_REC = 1 AND COD_DOC = ? AND "
                                            "ID_REC <> ?"),
                             {order, exceptReceipt}));
}

// Needs one definite currency: with -1 the query yields a row per currency, while a scalar holds a
// single value. A customer without documents in that currency owes zero.
Money CustomerDebt(Connection& db, int customer, int currency, const QString& idcComparison) {
    const DebtStatement debts =
        CustomerDebts({.currency = currency, .idcComparison = idcComparison});
    // The customer's placeholder follows the whole derived table, so its value goes after the
    // statement's own.
    QVariantList params = debts.params;
    params << customer;
    return MoneyOf(db.scalar(QStringLiteral("SELECT BAL_CLT FROM ") + debts.sql +
                                 QStringLiteral(" AS DEU WHERE DEU.ID_CLT = ?"),
                             params));
}

// Advances and invoices are each grouped by order before the join, which stops two invoices from
// counting the same receipts twice. The inner join drops orders with no live invoice, and the
// floor per order keeps one order's shortfall from consuming another's surplus. Advances of 1150
// against an invoice of 1000 give 150; once a receipt has used 100, 50 remains.
Money AvailableCredit(Connection& db, int customer, int currency, int exceptReceipt) {
    // Each invoiced order's advances beyond what its invoices applied (an
    // order may be billed by its invoice and the deductible's).
    const Money beyond = MoneyOf(db.scalar(
        QStringLiteral(
            "SELECT COALESCE(SUM(GREATEST(A.ADV - F.TOT, 0)), 0) FROM (SELECT COD_DOC, "
            "SUM(MNT_REC + MNT_RPD) AS ADV FROM DAT_REC WHERE TIP_REC = 1 AND COD_CLT = ? AND "
            "COD_MND = ? GROUP BY COD_DOC) AS A INNER JOIN (SELECT COD_ORD, SUM(TOT_FAC) AS TOT "
            "FROM DAT_FAC WHERE EST_FAC <> 'AN' AND COD_ORD > 0 GROUP BY COD_ORD) AS F ON "
            "F.COD_ORD = A.COD_DOC"),
        {customer, currency}));
    // The rests of credit notes turned into the customer's credit.
    const Money notes = MoneyOf(db.scalar(
        QStringLiteral("SELECT COALESCE(SUM(CCLT_NTC), 0) FROM DAT_NTC WHERE COD_CLT = ? AND "
                       "COD_MND = ? AND EST_NTC <> 'AN'"),
        {customer, currency}));
    const Money used = MoneyOf(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(CCLT_REC), 0) FROM DAT_REC WHERE COD_CLT = ? "
                                 "AND COD_MND = ? AND ID_REC <> ?"),
                  {customer, currency, exceptReceipt}));
    return beyond + notes - used;
}

// An equal currency or a zero amount returns before the rate is looked at, so a missing rate
// matters only when something is really converted. With local currency on one side just one of the
// two steps changes the amount: US$ 10 at 60 becomes 600, and 585 local at 58.5 becomes 10.
Money ConvertedAt(Money amount, int from, int to, double rate) {
    if (from == to || amount.isZero())
        return amount;
    // Written as a negation so that a NaN rate is refused as well.
    if (!(rate > 0))
        throw tallora::data::DataError(QStringLiteral("Tiene que especificar la Tasa"));
    const Money local = from == 0 ? amount : amount.multipliedBy(rate);
    return to == 0 ? local : local.dividedBy(rate);
}

// The invoice is bound three times: to exclude itself, to test for 0, and to keep only lower keys.
// With 0 the last condition passes for each invoice of the order. The trailing columns go into
// both selects because a union needs equal column counts.
DebtStatement InvoiceAdvanceRows(int order, int invoice, const QString& trailingColumns) {
    return {QStringLiteral("SELECT 1 AS K, COD_MND, MNT_REC + MNT_RPD AS AMT") + trailingColumns +
                QStringLiteral(" FROM DAT_REC WHERE TIP_REC = 1 AND COD_DOC = ? UNION ALL SELECT "
                               "2, COD_MND, TOT_FAC") +
                trailingColumns +
                QStringLiteral(" FROM DAT_FAC WHERE COD_ORD = ? AND EST_FAC <> 'AN' AND ID_FAC "
                               "<> ? AND (? = 0 OR ID_FAC < ?)"),
            {order, order, invoice, invoice, invoice}};
}

// Advances of 1050 local and US$ 10 at 60 make 1650; an earlier invoice of 900 leaves 750, and
// another of 116 leaves 634. Any kind other than 1 is subtracted.
Money InvoiceAdvancesOf(const std::vector<InvoiceAdvanceRow>& rows, int currency, double rate) {
    // Each currency's amounts are added before the one conversion, so that
    // the result does not depend on how the rows were split.
    std::map<std::pair<int, int>, Money> byCurrency;
    for (const InvoiceAdvanceRow& row : rows)
        byCurrency[{row.kind, row.currency}] += row.amount;
    Money advances, earlier;
    for (const auto& [key, amount] : byCurrency)
        (key.first == 1 ? advances : earlier) += ConvertedAt(amount, key.second, currency, rate);
    // Earlier invoices larger than the advances leave nothing to apply, not a negative advance.
    return std::max(Money(), advances - earlier);
}

Money InvoiceAdvances(Connection& db, int order, int invoice, int currency, double rate) {
    // Without an order there is nothing to read, and the rate is not checked either.
    if (order <= 0)
        return Money();
    const DebtStatement read = InvoiceAdvanceRows(order, invoice);
    tallora::data::Command q(db, read.sql);
    q.bindAll(read.params);
    q.exec();
    std::vector<InvoiceAdvanceRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), MoneyOf(q.value(2))});
    return InvoiceAdvancesOf(rows, currency, rate);
}

#include "services/books/BalanceEngine.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Money;

namespace {

Money moneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// A line's nature-signed amount, for a query that joins CTC_CSE.
const QString SignedAmount = QStringLiteral(
    "IF(CTC_CSE.ORG_CSE=0,(DRO_CTA.DR_CTA-DRO_CTA.CR_CTA),(DRO_CTA.CR_CTA-DRO_CTA.DR_CTA))");

// Work areas of one process: each owner its own key.
std::atomic<int> lastKey{0};

// The session's work tables. COD_SES is the owner's key.
const char* const WorkTables[] = {"CTC_BAL1", "CTC_BAL31", "CTC_BAL32", "CTC_BAL33"};

// The own balances of one computation, one row per account and figure
// (several rows for an account when value rows are added): BAL_TB the trial
// balance, BAL_INC the income statement, BAL_BS the balance sheet, BAL_PRE
// what lay before the period.
const QString OwnBalances = QStringLiteral("CTC_BALC");
// Each account with itself and every superior up to level 1.
const QString Ancestors = QStringLiteral("CTC_ANC");

} // namespace

std::vector<Money> CentsAddingUp(const std::vector<Money>& parts) {
    Money exact;
    for (const Money& part : parts)
        exact += part;
    return CentsAddingUpTo(parts, exact.roundedToCents());
}

std::vector<Money> CentsAddingUpTo(const std::vector<Money>& parts, Money total) {
    std::vector<int64_t> cents;  // each part rounded on its own
    std::vector<int64_t> errors; // exact - rounded, in ten-thousandths
    cents.reserve(parts.size());
    errors.reserve(parts.size());
    int64_t rounded = 0;
    for (const Money& part : parts) {
        cents.push_back(part.roundedToCents().units() / 100);
        errors.push_back(part.units() - cents.back() * 100);
        rounded += cents.back();
    }
    // What the rounded parts lack (or have too much) against the total, one
    // cent each to the parts that rounding moved farthest the other way, in
    // turn as often as it takes. Against their own exact sum there are always
    // enough of them, so no part moves a cent or more from its exact value.
    const int64_t missing = total.roundedToCents().units() / 100 - rounded;
    const int64_t step = missing > 0 ? 1 : -1;
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return errors[a] * step > errors[b] * step; });
    for (int64_t i = 0; !order.empty() && i < missing * step; ++i)
        cents[order[size_t(i) % order.size()]] += step;
    std::vector<Money> shown;
    shown.reserve(parts.size());
    for (int64_t c : cents)
        shown.push_back(Money::fromCents(c));
    return shown;
}

LedgerBalances LedgerBalance(Connection& connection, int account, QDate from, QDate to,
                             const Consolidation& consolidation) {
    if (to < from)
        std::swap(from, to);
    Command q(connection,
              QStringLiteral("SELECT SUM(IF(DAT_DRO.FCH_DRO<?,%1,0)) AS BINI_CTC, SUM(%1) AS "
                             "BFIN_CTC FROM DAT_DRO INNER JOIN DRO_CTA ON DAT_DRO.ID_DRO = "
                             "DRO_CTA.COD_DRO INNER JOIN DAT_CTC ON DRO_CTA.COD_CTC = "
                             "DAT_CTC.ID_CTC INNER JOIN CTC_CSE ON DAT_CTC.CSE_CTC = "
                             "CTC_CSE.ID_CSE WHERE %2 AND DRO_CTA.COD_CTC=? AND DAT_DRO.FCH_DRO<=?")
                  .arg(SignedAmount, consolidation.condition()));
    q.bind(from).bind(account).bind(to).exec();
    LedgerBalances b;
    if (q.next()) {
        b.opening = moneyOf(q.value(0)).roundedToCents();
        b.final = moneyOf(q.value(1)).roundedToCents();
    }
    return b;
}

QString LedgerLinesSql(const Consolidation& consolidation, LedgerOrder order) {
    // Each line's nature-signed amount is a part of final - opening (the
    // first value), shown by CentsAddingUp's rule in one pass: L rounds each
    // line to the cent, halves to even (RC, in cents) and keeps what that
    // moved it by (ERR); R ranks the lines by how far rounding moved them
    // against what the rounded lines lack (MISS); S moves the first MISS of
    // them a cent. Ties go to the earlier entry, whatever the order shown.
    // The side of the line that carries it shows the amount; the other side
    // (when a line has both) is rounded on its own.
    return QStringLiteral(
               "SELECT S.ID_CTC, S.ID_DRO, S.FCH_DRO, S.REF_DRO, IF(S.DR>=S.CR, ROUND(S.CR,2) + "
               "S.SGN*S.SHOWN, ROUND(S.DR,2)) AS DR_CTA, IF(S.DR>=S.CR, ROUND(S.CR,2), "
               "ROUND(S.DR,2) - S.SGN*S.SHOWN) AS CR_CTA, S.SHOWN AS BAL_CTC FROM (SELECT R.*, "
               "(R.RC + IF(R.RN <= ABS(R.MISS), SIGN(R.MISS), 0)) / 100 AS SHOWN FROM (SELECT "
               "M.*, ROW_NUMBER() OVER (ORDER BY IF(M.MISS>=0, M.ERR, -M.ERR) DESC, M.ID_DRO, "
               "M.DR, M.CR) AS RN FROM (SELECT L.*, CAST(? AS DECIMAL(19,4))*100 - SUM(L.RC) "
               "OVER () AS MISS FROM (SELECT C.*, C.X*100 - C.RC AS ERR FROM (SELECT B.*, B.FC + "
               "IF(B.X*100 - B.FC > 0.5 OR (B.X*100 - B.FC = 0.5 AND MOD(B.FC,2)<>0), 1, 0) AS "
               "RC FROM (SELECT A.*, FLOOR(A.X*100) AS FC FROM (SELECT DAT_CTC.ID_CTC, "
               "DAT_DRO.ID_DRO, DAT_DRO.FCH_DRO, DAT_DRO.REF_DRO, DRO_CTA.DR_CTA AS DR, "
               "DRO_CTA.CR_CTA AS CR, IF(CTC_CSE.ORG_CSE=0,1,-1) AS SGN, %1 AS X FROM DAT_DRO "
               "INNER JOIN DRO_CTA ON DAT_DRO.ID_DRO = DRO_CTA.COD_DRO INNER JOIN DAT_CTC ON "
               "DRO_CTA.COD_CTC = DAT_CTC.ID_CTC INNER JOIN CTC_CSE ON DAT_CTC.CSE_CTC = "
               "CTC_CSE.ID_CSE WHERE %2 AND DAT_DRO.FCH_DRO>=? AND DAT_DRO.FCH_DRO<=? AND "
               "DRO_CTA.COD_CTC=? AND DRO_CTA.COD_CTC<>0) AS A) AS B) AS C) AS L) AS M) AS R) AS "
               "S ORDER BY %3")
        .arg(SignedAmount, consolidation.condition(),
             order == LedgerOrder::ByReference ? QStringLiteral("S.REF_DRO, S.FCH_DRO, S.ID_DRO")
                                               : QStringLiteral("S.FCH_DRO, S.ID_DRO"));
}

QVariantList LedgerLinesParams(int account, QDate from, QDate to, const LedgerBalances& balances) {
    if (to < from)
        std::swap(from, to);
    return {(balances.final - balances.opening).toSqlText(), from, to, account};
}

StatementAccounts StatementAccounts::read(Connection& connection) {
    const ParameterRow q(connection);
    StatementAccounts a;
    if (q.found()) {
        a.purchases = q.account("CPS_CTC");
        a.costOfSales = q.account("CDV_CTC");
        a.result = q.account("RDP_CTC");
        a.inventory = q.account("INV_CTC");
    }
    return a;
}

std::vector<AccountBalance> PeriodBalances(Connection& connection, QDate from, QDate to,
                                           const QString& consolidation, int exceptEntry,
                                           const QList<int>& classes) {
    QStringList marks;
    QVariantList params{exceptEntry, from, to};
    for (int c : classes) {
        marks << QStringLiteral("?");
        params << c;
    }
    Command q(connection,
              QStringLiteral(
                  "SELECT DAT_CTC.ID_CTC, DAT_CTC.CSE_CTC, IF(CTC_CSE.ORG_CSE=0,"
                  "(SUM(DRO_CTA.DR_CTA)-SUM(DRO_CTA.CR_CTA)),(SUM(DRO_CTA.CR_CTA)-SUM(DRO_CTA."
                  "DR_CTA))) AS BAL_CTC FROM DAT_DRO INNER JOIN DRO_CTA ON DAT_DRO.ID_DRO = "
                  "DRO_CTA.COD_DRO INNER JOIN DAT_CTC ON DRO_CTA.COD_CTC = DAT_CTC.ID_CTC INNER "
                  "JOIN CTC_CSE ON DAT_CTC.CSE_CTC = CTC_CSE.ID_CSE WHERE %1 AND "
                  "DAT_DRO.ID_DRO<>? AND DAT_DRO.FCH_DRO>=? AND DAT_DRO.FCH_DRO<=? AND "
                  "DAT_CTC.CSE_CTC IN (%2) GROUP BY DAT_CTC.ID_CTC, DAT_CTC.CSE_CTC, "
                  "DAT_CTC.IDO_CTC, CTC_CSE.ORG_CSE ORDER BY DAT_CTC.IDO_CTC")
                  .arg(consolidation, marks.join(QLatin1Char(','))));
    q.bindAll(params).exec();
    std::vector<AccountBalance> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), moneyOf(q.value(2))});
    return rows;
}

int PeriodEntryCount(Connection& connection, QDate from, QDate to, const QString& consolidation,
                     int exceptEntry) {
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_DRO WHERE %1 AND DAT_DRO.ID_DRO<>? AND "
                               "DAT_DRO.FCH_DRO>=? AND DAT_DRO.FCH_DRO<=?")
                    .arg(consolidation),
                {exceptEntry, from, to})
        .toInt();
}

QString BalanceWork::tableName(Table table) {
    switch (table) {
    case Table::TrialBalance:
        return QStringLiteral("CTC_BAL1");
    case Table::BalanceSheet:
        return QStringLiteral("CTC_BAL31");
    case Table::Income:
        return QStringLiteral("CTC_BAL32");
    case Table::Costs:
        return QStringLiteral("CTC_BAL33");
    }
    return {};
}

BalanceWork::BalanceWork(Connection& connection) : connection_(connection), key_(++lastKey) {}

BalanceWork::~BalanceWork() {
    try {
        clear();
    } catch (...) {
        // The session is gone, and its temporary tables with it.
    }
}

void BalanceWork::clear() {
    for (const char* table : WorkTables)
        connection_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_SES=?").arg(QLatin1String(table)),
                         {key_});
    connection_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_SES=?").arg(OwnBalances), {key_});
}

void BalanceWork::prepare() {
    ensureTables();
    clear();
    // The chart as it stands now: every account with itself and its superiors
    // (a chain broken by a missing superior ends there; 64 levels at most).
    connection_.exec(QStringLiteral("DELETE FROM %1").arg(Ancestors));
    connection_.exec(
        QStringLiteral(
            "INSERT INTO %1 (COD_CTC, ANC_CTC) WITH RECURSIVE UP_CTC (COD_CTC, ANC_CTC, NIV) AS "
            "(SELECT ID_CTC, ID_CTC, 0 FROM DAT_CTC WHERE ID_CTC<>0 UNION ALL SELECT "
            "UP_CTC.COD_CTC, DAT_CTC.CTS_CTC, UP_CTC.NIV+1 FROM UP_CTC INNER JOIN DAT_CTC ON "
            "DAT_CTC.ID_CTC = UP_CTC.ANC_CTC WHERE DAT_CTC.CTS_CTC<>0 AND UP_CTC.NIV<64) "
            "SELECT COD_CTC, ANC_CTC FROM UP_CTC")
            .arg(Ancestors));
}

void BalanceWork::ensureTables() {
    // Created on first use in the session (again after a reconnection).
    for (const char* table : WorkTables)
        connection_.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (COD_SES INT NOT "
                                        "NULL DEFAULT 0, COD_CTC INT NOT NULL DEFAULT 0, CTC_BAL "
                                        "DECIMAL(19,4) NOT NULL DEFAULT 0, KEY COD_SES (COD_SES, "
                                        "COD_CTC))")
                             .arg(QLatin1String(table)));
    connection_.exec(
        QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (COD_SES INT NOT NULL DEFAULT 0, "
                       "COD_CTC INT NOT NULL DEFAULT 0, BAL_TB DECIMAL(19,4) NOT NULL DEFAULT 0, "
                       "BAL_INC DECIMAL(19,4) NOT NULL DEFAULT 0, BAL_BS DECIMAL(19,4) NOT NULL "
                       "DEFAULT 0, BAL_PRE DECIMAL(19,4) NOT NULL DEFAULT 0, KEY COD_SES (COD_SES, "
                       "COD_CTC))")
            .arg(OwnBalances));
    connection_.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (COD_CTC INT NOT NULL "
                                    "DEFAULT 0, ANC_CTC INT NOT NULL DEFAULT 0, KEY COD_CTC "
                                    "(COD_CTC), KEY ANC_CTC (ANC_CTC))")
                         .arg(Ancestors));
}

void BalanceWork::rollUp(Table table, const QString& column) {
    connection_.exec(QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, CTC_BAL) SELECT ?, "
                                    "%3.ANC_CTC, SUM(%2.%4) FROM %2 INNER JOIN %3 ON %2.COD_CTC = "
                                    "%3.COD_CTC WHERE %2.COD_SES=? GROUP BY %3.ANC_CTC")
                         .arg(tableName(table), OwnBalances, Ancestors, column),
                     {key_, key_});
}

Money BalanceWork::subtreeSum(const QString& column, int account) {
    if (account == 0)
        return {};
    return moneyOf(connection_.scalar(
        QStringLiteral("SELECT SUM(%1.%3) FROM %1 INNER JOIN %2 ON %1.COD_CTC = %2.COD_CTC WHERE "
                       "%1.COD_SES=? AND %2.ANC_CTC=?")
            .arg(OwnBalances, Ancestors, column),
        {key_, account}));
}

namespace {

// The balances of the level-1 accounts of codes 1 to 6, read by code: a code
// the chart lacks counts 0.
std::map<qint64, Money> codeTotals(Connection& db, const QString& sql, const QVariantList& params) {
    std::map<qint64, Money> totals;
    Command q(db, sql);
    q.bindAll(params).exec();
    while (q.next())
        totals[q.value(0).toLongLong()] = moneyOf(q.value(1));
    return totals;
}

} // namespace

void BalanceWork::trialBalance(const Consolidation& consolidation) {
    prepare();
    // Every entry that meets the choice, whatever its date.
    connection_.exec(
        QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, BAL_TB) SELECT ?, MOV.COD_CTC, "
                       "IF(CTC_CSE.ORG_CSE=0, MOV.BAL, -MOV.BAL) FROM (SELECT DRO_CTA.COD_CTC, "
                       "SUM(DRO_CTA.DR_CTA-DRO_CTA.CR_CTA) AS BAL FROM DAT_DRO INNER JOIN DRO_CTA "
                       "ON DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE %2 GROUP BY DRO_CTA.COD_CTC) AS "
                       "MOV INNER JOIN DAT_CTC ON DAT_CTC.ID_CTC = MOV.COD_CTC INNER JOIN CTC_CSE "
                       "ON CTC_CSE.ID_CSE = DAT_CTC.CSE_CTC")
            .arg(OwnBalances, consolidation.condition()),
        {key_});
    rollUp(Table::TrialBalance, QStringLiteral("BAL_TB"));
    showInCents(Table::TrialBalance, {});
}

StatementTotals BalanceWork::statements(QDate from, QDate to, const Consolidation& consolidation,
                                        const StatementAccounts& accounts) {
    if (to < from)
        std::swap(from, to);
    prepare();
    // One pass over the journal up to the end date gives every figure: each
    // account's debits less credits by whether the entry lies before the
    // start and whether it is a closing entry (the COD_DRO of a close), at
    // most four rows per account; the figures are sums of those. A closing
    // entry counts in the trial balance; in the balance sheet only when dated
    // before the start (it closed results that lie before the period); never
    // in the income statement.
    connection_.exec(
        QStringLiteral(
            "INSERT INTO %1 (COD_SES, COD_CTC, BAL_TB, BAL_INC, BAL_BS, BAL_PRE) SELECT ?, "
            "MOV.COD_CTC, IF(CTC_CSE.ORG_CSE=0, 1, -1) * SUM(MOV.BAL), IF(CTC_CSE.ORG_CSE=0, 1, "
            "-1) * SUM(IF(MOV.CIERRE=0 AND MOV.ANTES=0, MOV.BAL, 0)), IF(CTC_CSE.ORG_CSE=0, 1, -1) "
            "* SUM(IF(MOV.CIERRE=0 OR MOV.ANTES=1, MOV.BAL, 0)), IF(CTC_CSE.ORG_CSE=0, 1, -1) * "
            "SUM(IF(MOV.ANTES=1, MOV.BAL, 0)) FROM (SELECT DRO_CTA.COD_CTC, "
            "(DAT_DRO.FCH_DRO<?) AS ANTES, (CRE.COD_DRO IS NOT NULL) AS CIERRE, "
            "SUM(DRO_CTA.DR_CTA-DRO_CTA.CR_CTA) AS BAL FROM DAT_DRO INNER JOIN DRO_CTA ON "
            "DAT_DRO.ID_DRO = DRO_CTA.COD_DRO LEFT JOIN (SELECT DISTINCT COD_DRO FROM DAT_CRE) "
            "AS CRE ON CRE.COD_DRO = DAT_DRO.ID_DRO WHERE %2 AND DAT_DRO.FCH_DRO<=? GROUP BY "
            "DRO_CTA.COD_CTC, ANTES, CIERRE) AS MOV INNER JOIN DAT_CTC ON DAT_CTC.ID_CTC = "
            "MOV.COD_CTC INNER JOIN CTC_CSE ON CTC_CSE.ID_CSE = DAT_CTC.CSE_CTC GROUP BY "
            "MOV.COD_CTC, CTC_CSE.ORG_CSE")
            .arg(OwnBalances, consolidation.condition()),
        {key_, from, to});
    // The accounts of levels 1 and 2 always show, with 0.00 when nothing moved.
    connection_.exec(QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC) SELECT ?, ID_CTC FROM "
                                    "DAT_CTC WHERE NIV_CTC>=1 AND NIV_CTC<=2")
                         .arg(OwnBalances),
                     {key_});
    rollUp(Table::TrialBalance, QStringLiteral("BAL_TB"));
    rollUp(Table::Income, QStringLiteral("BAL_INC"));

    const QString byCode = QStringLiteral(
        "SELECT DAT_CTC.IDN_CTC, SUM(%1.CTC_BAL) FROM %1 INNER JOIN DAT_CTC ON DAT_CTC.ID_CTC = "
        "%1.COD_CTC WHERE %1.COD_SES=? AND DAT_CTC.IDN_CTC IN (%2) GROUP BY DAT_CTC.IDN_CTC");
    auto income = codeTotals(connection_,
                             byCode.arg(tableName(Table::Income), QStringLiteral("4,5,6")), {key_});
    // What the accounts of codes 4, 5 and 6 held before the period, closes
    // dated before it included: results no such close carried to the result
    // account, which the balance sheet's capital still owes them.
    auto before = codeTotals(
        connection_,
        QStringLiteral("SELECT DAT_CTC.IDN_CTC, SUM(%1.BAL_PRE) FROM %1 INNER JOIN %2 ON "
                       "%1.COD_CTC = %2.COD_CTC INNER JOIN DAT_CTC ON DAT_CTC.ID_CTC = %2.ANC_CTC "
                       "WHERE %1.COD_SES=? AND DAT_CTC.IDN_CTC IN (4,5,6) GROUP BY DAT_CTC.IDN_CTC")
            .arg(OwnBalances, Ancestors),
        {key_});

    // Inventory at book value: II before the start, IF at the end, over the
    // entries the balance sheet counts. What ordinary entries moved the
    // inventory account by inside the period is already on the sheet with its
    // counterpart, so the cost of sales takes it as goods received; it counts
    // once.
    const Money purchases = subtreeSum(QStringLiteral("BAL_INC"), accounts.purchases);
    const Money opening = subtreeSum(QStringLiteral("BAL_PRE"), accounts.inventory);
    const Money closing = subtreeSum(QStringLiteral("BAL_BS"), accounts.inventory);
    const Money booked = closing - opening;
    const Money costOfSales = opening + purchases + booked - closing;
    const Money costs = income[5] - purchases + costOfSales;
    const Money result = income[4] - (costs + income[6]);
    const Money earlier = before[4] - before[5] - before[6];
    // IF less the inventory account as the sheet carries it before adjustment.
    const Money adjustment = closing - subtreeSum(QStringLiteral("BAL_BS"), accounts.inventory);

    // Income statement: the purchases account always has a row; the cost
    // statement is it and every account below it; then the costs show as one
    // row on the cost-of-sales account.
    const QString income32 = tableName(Table::Income);
    if (accounts.purchases != 0) {
        connection_.exec(
            QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, CTC_BAL) VALUES (?, ?, 0)")
                .arg(income32),
            {key_, accounts.purchases});
        connection_.exec(
            QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, CTC_BAL) SELECT ?, %2.COD_CTC, "
                           "%2.CTC_BAL FROM %2 INNER JOIN %3 ON %3.COD_CTC = %2.COD_CTC WHERE "
                           "%2.COD_SES=? AND %3.ANC_CTC=?")
                .arg(tableName(Table::Costs), income32, Ancestors),
            {key_, key_, accounts.purchases});
    }
    connection_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_SES=? AND COD_CTC IN (SELECT ID_CTC "
                                    "FROM DAT_CTC WHERE CSE_CTC=4)")
                         .arg(income32),
                     {key_});
    if (accounts.costOfSales != 0)
        connection_.exec(
            QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, CTC_BAL) VALUES (?, ?, ?)")
                .arg(income32),
            {key_, accounts.costOfSales, QVariant::fromValue(costs)});

    // Balance sheet: the period's result and the earlier results on the result
    // account, the inventory adjustment on the inventory account; rolled up.
    const QString valueRow =
        QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, BAL_BS) VALUES (?, ?, ?)")
            .arg(OwnBalances);
    if (accounts.result != 0)
        connection_.exec(valueRow, {key_, accounts.result, QVariant::fromValue(result + earlier)});
    if (accounts.inventory != 0)
        connection_.exec(valueRow, {key_, accounts.inventory, QVariant::fromValue(adjustment)});
    rollUp(Table::BalanceSheet, QStringLiteral("BAL_BS"));
    auto sheet = codeTotals(
        connection_, byCode.arg(tableName(Table::BalanceSheet), QStringLiteral("1,2,3")), {key_});

    StatementTotals t;
    t.assets = sheet[1].roundedToCents();
    const auto sheetParts = CentsAddingUp({sheet[2], sheet[3]});
    t.liabilities = sheetParts[0];
    t.capital = sheetParts[1];
    t.liabilitiesAndCapital = t.liabilities + t.capital;
    const auto incomeParts = CentsAddingUp({income[4], -income[6], -costs});
    t.income = incomeParts[0];
    t.expenses = -incomeParts[1];
    t.costs = -incomeParts[2];
    t.netIncome = t.income - (t.expenses + t.costs);

    // Every row in cents adding up to the row above it; the heads' rows show
    // what their boxes show (a head whose box took a cent from its neighbour
    // takes it in its row too), and so does the costs' row.
    const std::map<qint64, int> heads = headAccounts();
    auto head = [&](qint64 code) {
        const auto h = heads.find(code);
        return h == heads.end() ? 0 : h->second;
    };
    showInCents(Table::BalanceSheet,
                {{head(1), t.assets}, {head(2), t.liabilities}, {head(3), t.capital}});
    showInCents(Table::Income,
                {{head(4), t.income}, {head(6), t.expenses}, {accounts.costOfSales, t.costs}});
    showInCents(Table::Costs, {});
    showInCents(Table::TrialBalance, {});
    // The trial balance's boxes: its level-1 rows as shown, debits and
    // credits, which add up to the cent.
    Command tb(connection_, trialBalanceTotalsSql(Table::TrialBalance));
    tb.bind(key_).exec();
    if (tb.next()) {
        t.debits = moneyOf(tb.value(0));
        t.credits = moneyOf(tb.value(1));
    }
    t.balance = t.debits - t.credits;
    t.openingInventory = opening.roundedToCents();
    t.purchases = purchases.roundedToCents();
    t.closingInventory = closing.roundedToCents();
    t.costOfSales = costOfSales.roundedToCents();
    return t;
}

std::map<qint64, int> BalanceWork::headAccounts() {
    std::map<qint64, int> heads;
    Command q(connection_, QStringLiteral("SELECT IDN_CTC, MIN(ID_CTC) FROM DAT_CTC WHERE "
                                          "NIV_CTC=1 AND IDN_CTC IN (1,2,3,4,5,6) GROUP BY "
                                          "IDN_CTC"));
    q.exec();
    while (q.next())
        heads[q.value(0).toLongLong()] = q.value(1).toInt();
    return heads;
}

void BalanceWork::showInCents(Table table, const std::map<int, Money>& targets) {
    // The rows as the grids sum them, in chart order, with their superiors.
    struct Row {
        int account;
        int superior;
        int sign; // +1 nature 0, -1 the others: how a level-1 row counts in the totals
        Money exact;
        Money shown;
        std::vector<size_t> below;
    };
    std::vector<Row> rows;
    std::map<int, size_t> at;
    Command q(connection_,
              QStringLiteral("SELECT T.COD_CTC, DAT_CTC.CTS_CTC, CTC_CSE.ORG_CSE, SUM(T.CTC_BAL) "
                             "FROM %1 T INNER JOIN DAT_CTC ON DAT_CTC.ID_CTC = T.COD_CTC INNER "
                             "JOIN CTC_CSE ON CTC_CSE.ID_CSE = DAT_CTC.CSE_CTC WHERE "
                             "T.COD_SES=? GROUP BY T.COD_CTC, DAT_CTC.CTS_CTC, CTC_CSE.ORG_CSE, "
                             "DAT_CTC.IDO_CTC ORDER BY DAT_CTC.IDO_CTC, T.COD_CTC")
                  .arg(tableName(table)));
    q.bind(key_).exec();
    while (q.next()) {
        at[q.value(0).toInt()] = rows.size();
        rows.push_back({q.value(0).toInt(),
                        q.value(1).toInt(),
                        q.value(2).toInt() == 0 ? 1 : -1,
                        moneyOf(q.value(3)),
                        {},
                        {}});
    }
    // Each row under its superior's row; a row whose superior has none heads
    // a tree of its own.
    std::vector<size_t> roots;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto up = at.find(rows[i].superior);
        if (up == at.end() || up->second == i)
            roots.push_back(i);
        else
            rows[up->second].below.push_back(i);
    }
    // The trees' heads: the trial balance's as the parts of debits less
    // credits; the statements' as their boxes, or their own rounding.
    if (table == Table::TrialBalance) {
        std::vector<Money> signedParts;
        for (size_t r : roots)
            signedParts.push_back(rows[r].exact * rows[r].sign);
        const std::vector<Money> shown = CentsAddingUp(signedParts);
        for (size_t k = 0; k < roots.size(); ++k)
            rows[roots[k]].shown = shown[k] * rows[roots[k]].sign;
    } else {
        for (size_t r : roots) {
            const auto target = targets.find(rows[r].account);
            rows[r].shown =
                target != targets.end() ? target->second : rows[r].exact.roundedToCents();
        }
    }
    // Down the trees: what a row shows is shared among the rows under it by
    // CentsAddingUp's rule, with what the account holds of its own as one
    // more part, which no row shows.
    std::vector<size_t> pending = roots;
    while (!pending.empty()) {
        const Row& row = rows[pending.back()];
        pending.pop_back();
        if (row.below.empty())
            continue;
        std::vector<Money> parts;
        Money own = row.exact;
        for (size_t b : row.below) {
            parts.push_back(rows[b].exact);
            own -= rows[b].exact;
        }
        parts.push_back(own);
        const std::vector<Money> shown = CentsAddingUpTo(parts, row.shown);
        for (size_t k = 0; k < row.below.size(); ++k) {
            rows[row.below[k]].shown = shown[k];
            pending.push_back(row.below[k]);
        }
    }
    // What makes each row show its cents, as rows of its own.
    QStringList marks;
    QVariantList values;
    auto flush = [&] {
        if (marks.isEmpty())
            return;
        connection_.exec(QStringLiteral("INSERT INTO %1 (COD_SES, COD_CTC, CTC_BAL) VALUES ")
                                 .arg(tableName(table)) +
                             marks.join(QLatin1Char(',')),
                         values);
        marks.clear();
        values.clear();
    };
    for (const Row& row : rows) {
        if (row.shown == row.exact)
            continue;
        marks << QStringLiteral("(?,?,?)");
        values << key_ << row.account << QVariant::fromValue(row.shown - row.exact);
        if (marks.size() == 200)
            flush();
    }
    flush();
}

QString BalanceWork::accountRowsSql(Table table, int accountClass) {
    return QStringLiteral(
               "SELECT DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC, SUM(IF(DAT_CTC.TIP_CTC=1,%1.CTC_BAL,0)) "
               "AS BAL_GEN, SUM(IF(DAT_CTC.TIP_CTC=2,%1.CTC_BAL,0)) AS BAL_DET FROM DAT_CTC INNER "
               "JOIN %1 ON DAT_CTC.ID_CTC = %1.COD_CTC WHERE %1.COD_SES=?%2 GROUP BY "
               "DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC, DAT_CTC.IDO_CTC ORDER BY DAT_CTC.IDO_CTC")
        .arg(tableName(table),
             accountClass == 0 ? QString() : QStringLiteral(" AND DAT_CTC.CSE_CTC=?"));
}

QVariantList BalanceWork::accountRowsParams(int accountClass) const {
    if (accountClass == 0)
        return {key_};
    return {key_, accountClass};
}

QString BalanceWork::trialBalanceRowsSql(Table table) {
    return QStringLiteral(
               "SELECT DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC, IF(CTC_CSE.ORG_CSE=0,SUM(%1.CTC_BAL),0) "
               "AS BAL_DR, IF(CTC_CSE.ORG_CSE=0,0,SUM(%1.CTC_BAL)) AS BAL_CR FROM CTC_CSE INNER "
               "JOIN (DAT_CTC INNER JOIN %1 ON DAT_CTC.ID_CTC = %1.COD_CTC) ON CTC_CSE.ID_CSE = "
               "DAT_CTC.CSE_CTC WHERE %1.COD_SES=? GROUP BY DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC, "
               "DAT_CTC.IDO_CTC, CTC_CSE.ORG_CSE ORDER BY DAT_CTC.IDO_CTC")
        .arg(tableName(table));
}

QString BalanceWork::trialBalanceTotalsSql(Table table) {
    return QStringLiteral(
               "SELECT COALESCE(SUM(BAL1_CTC.BAL_DR),0) AS TOT_DR, "
               "COALESCE(SUM(BAL1_CTC.BAL_CR),0) "
               "AS TOT_CR FROM (SELECT IF(CTC_CSE.ORG_CSE=0,SUM(%1.CTC_BAL),0) AS BAL_DR, "
               "IF(CTC_CSE.ORG_CSE=0,0,SUM(%1.CTC_BAL)) AS BAL_CR FROM CTC_CSE INNER JOIN (DAT_CTC "
               "INNER JOIN %1 ON DAT_CTC.ID_CTC = %1.COD_CTC) ON CTC_CSE.ID_CSE = DAT_CTC.CSE_CTC "
               "WHERE %1.COD_SES=? AND DAT_CTC.NIV_CTC=1 GROUP BY DAT_CTC.ID_CTC, "
               "CTC_CSE.ORG_CSE) AS BAL1_CTC")
        .arg(tableName(table));
}

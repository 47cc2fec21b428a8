#pragma once
// The books' balance engine: every balance of the ledger, the trial balance,
// the financial statements and the accounting close is worked out here, in
// the server, by set-based SQL over the journal (DAT_DRO, DRO_CTA) and the
// chart (DAT_CTC, CTC_CSE). Nothing loops over journal lines in C++; only the
// cents each account's row shows are placed here, over the chart's rows.
//
// Balances are nature-signed: debit - credit for the accounts of a class of
// nature 0 (CTC_CSE.ORG_CSE), credit - debit otherwise. The level roll-up
// gives each superior account the sum of every account below it (the root,
// key 0, takes nothing).
//
// Work tables. CTC_BAL1 (trial balance), CTC_BAL31 (balance sheet),
// CTC_BAL32 (income statement) and CTC_BAL33 (cost statement) hold, for one
// owner, rows (COD_CTC, CTC_BAL): an account's balance is the sum of its rows.
// They are temporary tables of the session (they hide the shared tables of
// the same names), and each owner's rows carry its key in COD_SES, so two
// programs never see each other's rows and a window that closes takes only
// its own. A BalanceWork is one owner: a window holds one for as long as it
// shows figures.
//
// Every row shown is in cents and adds up: each head shows its box (or its
// own rounding), and the rows under any row share what it shows by
// CentsAddingUp's rule, so a row is the sum of the rows under it (with what
// the account holds of its own, when it holds anything, as a part no row
// shows). The heads of the trial balance are the parts of its debits less
// credits, so its boxes, the sums of its level-1 rows, add up too.
//
//   BalanceWork work(db);
//   const StatementTotals t = work.statements(desde, hasta, chk->choice(),
//                                             StatementAccounts::read(db));
//   grid.openQuery(BalanceWork::accountRowsSql(BalanceWork::Table::BalanceSheet, 1),
//                  {.params = work.accountRowsParams(1)});

#include "data/Connection.h"
#include "data/Money.h"
#include "services/books/Consolidation.h"

#include <QDate>
#include <QVariantList>
#include <map>
#include <vector>

// What the books show adds up to the cent. A total shown is its exact
// (four-decimal) sum rounded once, halves to even. The parts shown with it
// are each rounded the same way; when they do not add up to the total, the
// cents they lack (or have too much) go one each to the parts that rounding
// moved farthest the other way. Among parts moved equally far the one
// earlier in `parts` takes the cent: the income statement passes {income,
// -expenses, -costs}, so income takes a tie's cent before expenses and
// expenses before costs; the balance sheet passes {liabilities, capital}, so
// the liabilities take it. So a part shows its own rounding unless the total
// needs a cent from it, and never moves a cent or more from its exact value.
// `parts` are signed as they add up (a part subtracted is passed negative);
// the result is in the same order and sign, and adds up to the total shown.
std::vector<tallora::data::Money> CentsAddingUp(const std::vector<tallora::data::Money>& parts);
// The same adding up to `total` (rounded to the cent), which another rule
// showed (a row above that took a neighbour's cent): the cents go round the
// parts in the same order as often as it takes, so a part may then move a
// cent or more from its exact value.
std::vector<tallora::data::Money> CentsAddingUpTo(const std::vector<tallora::data::Money>& parts,
                                                  tallora::data::Money total);

// The ledger's two figures for one account: everything dated before `from`,
// and everything up to `to` (both nature-signed, rounded to the cent).
struct LedgerBalances {
    tallora::data::Money opening;
    tallora::data::Money final;
};
// `from` and `to` in any order: the earlier is the start.
LedgerBalances LedgerBalance(tallora::data::Connection& connection, int account, QDate from,
                             QDate to, const Consolidation& consolidation);

// The ledger's lines of one account dated from `from` to `to` (both
// included): ID_CTC, ID_DRO, FCH_DRO, REF_DRO, DR_CTA, CR_CTA and BAL_CTC
// (the line's nature-signed amount), ordered by date or by reference (then
// date and entry). Each line's amounts are shown to the cent by
// CentsAddingUp's rule, the lines being the parts of final - opening, so
// that opening + the lines shown = the final balance shown. Values:
// LedgerLinesParams with the balances LedgerBalance gave for the same
// account, dates and choice.
enum class LedgerOrder { ByDate, ByReference };
QString LedgerLinesSql(const Consolidation& consolidation, LedgerOrder order);
QVariantList LedgerLinesParams(int account, QDate from, QDate to, const LedgerBalances& balances);

// The parameter accounts (DAT_PMT, first row) the statements rely on; 0: none.
struct StatementAccounts {
    int purchases = 0;   // CPS_CTC
    int costOfSales = 0; // CDV_CTC
    int result = 0;      // RDP_CTC
    int inventory = 0;   // INV_CTC
    static StatementAccounts read(tallora::data::Connection& connection);
};

// The fifteen totals of the statements, in the order of their boxes. Each is
// rounded to the cent, halves to even; the three that are worked out from
// others (liabilities and capital, net income, balance) are their exact
// sums rounded once, and the boxes they are worked out from are shown by
// CentsAddingUp's rule, so that what the boxes show adds up: assets and
// liabilities and capital, both rounded once from sums that are equal, are
// always equal.
struct StatementTotals {
    tallora::data::Money assets, liabilities, capital, liabilitiesAndCapital;
    tallora::data::Money income, costs, expenses, netIncome;
    tallora::data::Money debits, credits, balance;
    tallora::data::Money openingInventory, purchases, closingInventory, costOfSales;
};

// One account's own balance over a period (the close's lines).
struct AccountBalance {
    int account = 0;
    int accountClass = 0; // CSE_CTC
    tallora::data::Money balance;
};

// Every account of classes `classes` with lines in entries dated from `from` to
// `to` (both included) that meet `consolidation` ("(DAT_DRO.IDC_DOC)=0"-style,
// from Consolidation::condition), the entry `exceptEntry` left out; in chart
// order. One aggregate.
std::vector<AccountBalance> PeriodBalances(tallora::data::Connection& connection, QDate from,
                                           QDate to, const QString& consolidation, int exceptEntry,
                                           const QList<int>& classes);
// How many entries such a period holds.
int PeriodEntryCount(tallora::data::Connection& connection, QDate from, QDate to,
                     const QString& consolidation, int exceptEntry);

class BalanceWork {
public:
    enum class Table { TrialBalance, BalanceSheet, Income, Costs };
    static QString tableName(Table table); // "CTC_BAL1", "CTC_BAL31", ...

    explicit BalanceWork(tallora::data::Connection& connection);
    // Takes its rows out of the work tables (when the connection still has them).
    ~BalanceWork();
    BalanceWork(const BalanceWork&) = delete;
    BalanceWork& operator=(const BalanceWork&) = delete;

    int key() const { return key_; }
    tallora::data::Connection& connection() const { return connection_; }

    // CTC_BAL1: every entry that meets `consolidation`, rolled up.
    void trialBalance(const Consolidation& consolidation);
    // The four statements of the period from the earlier to the later date.
    StatementTotals statements(QDate from, QDate to, const Consolidation& consolidation,
                               const StatementAccounts& accounts);
    // Empties this owner's rows of every work table.
    void clear();
    // Creates the session's work tables when they are missing, so that the
    // result queries can be opened (on no rows) before any computation.
    void ensureTables();

    // Result queries over this owner's rows (values: the params functions).
    // The accounts of class `accountClass` (0: every class) with a row in
    // `table`: IDN_CTC, NOM_CTC, BAL_GEN (general accounts), BAL_DET (detail).
    static QString accountRowsSql(Table table, int accountClass);
    QVariantList accountRowsParams(int accountClass) const;
    // Every account with a row in `table`, IDN_CTC, NOM_CTC, BAL_DR (nature 0)
    // and BAL_CR (the others); and the sums TOT_DR, TOT_CR over level 1.
    static QString trialBalanceRowsSql(Table table);
    static QString trialBalanceTotalsSql(Table table);
    QVariantList keyParams() const { return {key_}; }

private:
    void prepare();
    void rollUp(Table table, const QString& column);
    tallora::data::Money subtreeSum(const QString& column, int account);
    // The level-1 accounts of codes 1 to 6 by code (the first of a code).
    std::map<qint64, int> headAccounts();
    // Adds to `table` what makes every row show whole cents that add up: a
    // row whose superior has no row shows its `targets` value (the statements'
    // boxes) or its own rounding, the trial balance's such rows together the
    // parts of its debits less credits; the rows under a row share what it
    // shows by CentsAddingUp's rule, the account's own amount one more part.
    void showInCents(Table table, const std::map<int, tallora::data::Money>& targets);

    tallora::data::Connection& connection_;
    int key_;
};

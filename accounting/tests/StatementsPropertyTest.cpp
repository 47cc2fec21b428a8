// The statements balance whatever the books hold: random charts of up to four
// levels, random balanced entries (some on the inventory and result
// accounts, some copied from the other book; amounts in whole cents, in four
// decimals, and converted from dollars at rates of two and four decimals as
// the documents post them), closes made by the close's own form (and entries
// posted into closed periods afterwards), random periods, either book and
// consolidation choices. Assets = liabilities + capital (the period's result
// included) to the cent, the trial balance's debits = credits, and every
// total shown is what its parts shown add up to; every row of the statements
// and of the trial balance is in cents and, unless its account holds
// something of its own, the sum of the rows under it; the ledger of random
// accounts and periods shows opening + its lines = its final balance.
// The seed is printed with every failure; TALLORA_SEED repeats a run.

#include "accounting/CON_MCRE.h"
#include "accounting/CON_MCRE2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/BooksFixture.h"
#include "services/books/BalanceEngine.h"

#include <QDate>
#include <random>
#include <set>

using namespace tallora::accounting;

using namespace books_test;

namespace {

class StatementsPropertyTest : public BooksTestBase {};

struct RandomBooks {
    std::mt19937 random;
    explicit RandomBooks(quint32 seed) : random(seed) {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[size_t(between(0, int(items.size()) - 1))];
    }
};

void addLines(int entry, const std::vector<std::tuple<int, Money, Money>>& lines) {
    for (const auto& [account, debit, credit] : lines)
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, ?)",
                  {entry, account, QVariant::fromValue(debit), QVariant::fromValue(credit)});
}

// The balance-sheet and income heads (codes 1 to 6) as their grids show them.
std::map<qint64, Money> headRows(const BalanceWork& work) {
    std::map<qint64, Money> heads;
    for (auto [table, accountClass] : {std::pair{BalanceWork::Table::BalanceSheet, 1},
                                       {BalanceWork::Table::BalanceSheet, 2},
                                       {BalanceWork::Table::BalanceSheet, 3},
                                       {BalanceWork::Table::Income, 6},
                                       {BalanceWork::Table::Income, 5}}) {
        data::Command q(db(), BalanceWork::accountRowsSql(table, accountClass));
        q.bindAll(work.accountRowsParams(accountClass)).exec();
        while (q.next())
            if (q.value(0).toLongLong() <= 6)
                heads[q.value(0).toLongLong()] =
                    Money::parse(q.value(2).toString()) + Money::parse(q.value(3).toString());
    }
    return heads;
}

// Every row of `table` as its grid shows it, by account code.
std::map<qint64, Money> gridRows(const BalanceWork& work, BalanceWork::Table table) {
    const bool trial = table == BalanceWork::Table::TrialBalance;
    data::Command q(db(), trial ? BalanceWork::trialBalanceRowsSql(table)
                                : BalanceWork::accountRowsSql(table, 0));
    q.bindAll(trial ? work.keyParams() : work.accountRowsParams(0)).exec();
    std::map<qint64, Money> rows;
    while (q.next())
        rows[q.value(0).toLongLong()] =
            Money::parse(q.value(2).toString()) + Money::parse(q.value(3).toString());
    return rows;
}

int lineCount(int account, QDate from, QDate to, const Consolidation& choice) {
    if (to < from)
        std::swap(from, to);
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_DRO INNER JOIN DRO_CTA ON "
                               "DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE %1 AND "
                               "DAT_DRO.FCH_DRO>=? AND DAT_DRO.FCH_DRO<=? AND "
                               "DRO_CTA.COD_CTC=?")
                    .arg(choice.condition()),
                {from, to, account})
        .toInt();
}

TEST_F(StatementsPropertyTest, BalanceSheetAndTrialBalanceBalanceForAnyBooks) {
    const quint32 seed = qEnvironmentVariableIsSet("TALLORA_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TALLORA_SEED"))
                             : std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "TALLORA_SEED=" << seed);
    RandomBooks r(seed);
    const QDate yearStart(2024, 1, 1);
    const std::vector<Money> rates{money("58.27"), money("58.6543"), money("60.1"),
                                   money("1.0001")};

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "DAT_CRE"});
        ClearAccounts();
        // Six heads, each with a random tree below it, classes inherited.
        const int classes[] = {1, 2, 3, 6, 4, 5};
        std::vector<std::vector<int>> byHead(6);
        std::vector<int> all;
        for (int h = 0; h < 6; ++h) {
            std::vector<std::pair<int, qint64>> level{{addAccount(h + 1, 0, classes[h], 1), h + 1}};
            byHead[size_t(h)].push_back(level.front().first);
            for (int depth = 2; depth <= 4; ++depth) {
                std::vector<std::pair<int, qint64>> next;
                for (const auto& [id, code] : level)
                    for (int i = 1, n = r.between(depth == 2 ? 1 : 0, 3); i <= n; ++i) {
                        const qint64 child = code * (depth == 2 ? 10 : 100) + i;
                        next.push_back({addAccount(child, id), child});
                        byHead[size_t(h)].push_back(next.back().first);
                    }
                level = next;
                if (level.empty())
                    break;
            }
            all.insert(all.end(), byHead[size_t(h)].begin(), byHead[size_t(h)].end());
        }
        const int inventory = r.pick(byHead[0]);
        const int result = r.pick(byHead[2]);
        db().exec("UPDATE DAT_PMT SET CPS_CTC=?, CDV_CTC=?, RDP_CTC=?, INV_CTC=?, CON_PMT=?",
                  {r.pick(byHead[4]), r.pick(byHead[4]), result, inventory, r.between(1, 2)});

        // Balanced entries: a few debits, the total credited on one or two lines.
        auto addEntries = [&](int count, int lastDay) {
            std::vector<QDate> ownDates;
            for (int e = 0; e < count; ++e) {
                const QDate date = yearStart.addDays(r.between(0, lastDay));
                const int twin = r.between(0, 3) == 0 ? r.between(1, 999) : 0;
                data::Command header(db(), "INSERT INTO DAT_DRO (IDC_DOC, REF_DRO, FCH_DRO, "
                                           "SIS_DRO) VALUES (?, 'RND', ?, 0)");
                header.bind(twin).bind(date).exec();
                std::vector<std::tuple<int, Money, Money>> lines;
                Money total;
                auto account = [&] {
                    const int k = r.between(0, 9);
                    return k == 0 ? inventory : k == 1 ? result : r.pick(all);
                };
                // Whole cents, four decimals, or dollars at a rate.
                const int kind = r.between(0, 2);
                const Money rate = r.pick(rates);
                auto amount = [&] {
                    if (kind == 1)
                        return Money::fromUnits(r.between(1, 50000000));
                    if (kind == 2)
                        return Money::fromCents(r.between(1, 90000)).multipliedBy(rate);
                    return Money::fromCents(r.between(1, 500000));
                };
                for (int i = 0, n = r.between(1, 3); i < n; ++i) {
                    const Money a = amount();
                    total += a;
                    lines.push_back({account(), a, {}});
                }
                const Money part = kind == 0
                                       ? Money::fromCents(r.between(0, int(total.units() / 100)))
                                       : Money::fromUnits(r.between(0, int(total.units() / 2)));
                lines.push_back({account(), {}, part});
                lines.push_back({account(), {}, total - part});
                addLines(int(header.lastInsertId()), lines);
                if (twin == 0)
                    ownDates.push_back(date);
            }
            return ownDates;
        };
        std::vector<QDate> dates = addEntries(r.between(10, 30), 300);
        std::sort(dates.begin(), dates.end());

        // Closes on the dates of some of this book's entries, in order.
        {
            auto a = start();
            a->CierreContable1Click();
            QDate last;
            for (int c = 0, n = r.between(0, 2); c < n && !dates.empty(); ++c) {
                const QDate date = r.pick(dates);
                if (last.isValid() && date <= last)
                    continue;
                newest<TfrmMan_CRE>(a)->cmdGenerarClick();
                a.data->DAT_CRE->setValue("FCH_CRE", date);
                auto* form = newest<TfrmMan_CRE2>(a);
                ASSERT_TRUE(form->cmdRegenerarClick());
                form->cmdAceptarClick();
                flush();
                last = date;
            }
        }
        // Entries posted afterwards, some into closed periods.
        addEntries(r.between(3, 10), 365);

        // Each account's superior, by code; the accounts holding something of
        // their own (lines, or the value rows of inventory, result and costs).
        std::map<qint64, qint64> superior;
        std::set<qint64> holdsItsOwn;
        {
            data::Command chart(db(), "SELECT a.IDN_CTC, s.IDN_CTC, (SELECT COUNT(*) FROM "
                                      "DRO_CTA WHERE COD_CTC = a.ID_CTC), a.ID_CTC FROM DAT_CTC "
                                      "a LEFT JOIN DAT_CTC s ON s.ID_CTC = a.CTS_CTC WHERE "
                                      "a.ID_CTC <> 0");
            chart.exec();
            const StatementAccounts own = StatementAccounts::read(db());
            while (chart.next()) {
                const qint64 code = chart.value(0).toLongLong();
                if (!chart.value(1).isNull())
                    superior[code] = chart.value(1).toLongLong();
                const int id = chart.value(3).toInt();
                if (chart.value(2).toInt() > 0 || id == own.inventory || id == own.result ||
                    id == own.costOfSales)
                    holdsItsOwn.insert(code);
            }
        }
        for (int check = 0; check < 6; ++check) {
            const QDate from = yearStart.addDays(r.between(-20, 380));
            const QDate to = yearStart.addDays(r.between(-20, 380));
            const int book = db().scalar("SELECT CON_PMT FROM DAT_PMT").toInt();
            const Consolidation choice = Consolidation::forBook(book, r.between(0, 1) == 1);
            SCOPED_TRACE(::testing::Message() << from.toString(Qt::ISODate).toStdString() << " "
                                              << to.toString(Qt::ISODate).toStdString() << " book "
                                              << book << " " << choice.mark().toStdString());
            BalanceWork work(db());
            const StatementTotals t =
                work.statements(from, to, choice, StatementAccounts::read(db()));
            EXPECT_EQ(t.assets, t.liabilitiesAndCapital);
            EXPECT_EQ(t.debits, t.credits);
            EXPECT_EQ(t.balance, Money());
            // What the boxes show adds up, to the cent.
            for (const Money& m :
                 {t.assets, t.liabilities, t.capital, t.liabilitiesAndCapital, t.income, t.costs,
                  t.expenses, t.netIncome, t.debits, t.credits, t.balance})
                EXPECT_EQ(m, m.roundedToCents());
            EXPECT_EQ(t.liabilities + t.capital, t.liabilitiesAndCapital);
            EXPECT_EQ(t.income - (t.expenses + t.costs), t.netIncome);
            EXPECT_EQ(t.debits - t.credits, t.balance);
            // The heads' rows show what their boxes show.
            const std::map<qint64, Money> heads = headRows(work);
            EXPECT_EQ(heads.at(1), t.assets);
            EXPECT_EQ(heads.at(2), t.liabilities);
            EXPECT_EQ(heads.at(3), t.capital);
            EXPECT_EQ(heads.at(4), t.income);
            EXPECT_EQ(heads.at(6), t.expenses);
            // Every row in cents, and the sum of the rows under it.
            for (const auto table : {BalanceWork::Table::BalanceSheet, BalanceWork::Table::Income,
                                     BalanceWork::Table::Costs, BalanceWork::Table::TrialBalance}) {
                SCOPED_TRACE(BalanceWork::tableName(table).toStdString());
                const std::map<qint64, Money> shown = gridRows(work, table);
                std::map<qint64, Money> below;
                std::map<qint64, bool> hasRowsBelow;
                for (const auto& [code, value] : shown) {
                    EXPECT_EQ(value, value.roundedToCents()) << code;
                    const auto up = superior.find(code);
                    if (up != superior.end() && shown.count(up->second)) {
                        below[up->second] += value;
                        hasRowsBelow[up->second] = true;
                    }
                }
                for (const auto& [code, value] : shown) {
                    if (hasRowsBelow[code] && !holdsItsOwn.count(code)) {
                        EXPECT_EQ(value, below[code]) << code;
                    }
                }
            }
            data::Command totals(
                db(), BalanceWork::trialBalanceTotalsSql(BalanceWork::Table::TrialBalance));
            totals.bindAll(work.keyParams()).exec();
            ASSERT_TRUE(totals.next());
            EXPECT_EQ(Money::parse(totals.value(0).toString()), t.debits);
            EXPECT_EQ(Money::parse(totals.value(1).toString()), t.credits);

            // The ledger of a few accounts over the same period.
            for (int l = 0; l < 4; ++l) {
                const int account = r.pick(all);
                SCOPED_TRACE(::testing::Message() << "ledger of " << account);
                const LedgerBalances b = LedgerBalance(db(), account, from, to, choice);
                data::Command q(db(), LedgerLinesSql(choice, r.between(0, 1) == 1
                                                                 ? LedgerOrder::ByReference
                                                                 : LedgerOrder::ByDate));
                q.bindAll(LedgerLinesParams(account, from, to, b)).exec();
                Money shown;
                int count = 0;
                while (q.next()) {
                    const Money debit = Money::parse(q.value(4).toString());
                    const Money credit = Money::parse(q.value(5).toString());
                    const Money line = Money::parse(q.value(6).toString());
                    EXPECT_EQ(line, line.roundedToCents());
                    EXPECT_EQ(debit, debit.roundedToCents());
                    EXPECT_EQ(credit, credit.roundedToCents());
                    EXPECT_EQ(line.abs(), (debit - credit).abs());
                    shown += line;
                    ++count;
                }
                EXPECT_EQ(b.opening + shown, b.final);
                EXPECT_EQ(count, lineCount(account, from, to, choice));
            }
        }
    }
}

} // namespace

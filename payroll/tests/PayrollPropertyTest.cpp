// Random installations and runs (seeded): whatever is generated, edited
// (lines removed, receivables typed lower), discarded, saved and saved again,
// every stored line adds up to the cent, the entries balance pair by pair, a
// run records for each employee's loans what his lines deducted beyond the
// invoices charged to him, a loan never records more than it owes and is paid
// when its records add up to it, a pending charge is pending or in exactly
// one saved run, and nothing is left under a temporary key.

#include "PayrollFixture.h"

#include <QRandomGenerator>
#include <set>

using namespace payrolltest;

namespace {

// install fills the databases and notes the keys it made, runSome generates, edits, saves or
// discards runs over them, and check compares the stored rows with those notes. The vectors
// therefore have to match the installation in the databases, and they are emptied whenever it is
// set up again.
class PayrollProperty : public PayrollTest {
protected:
    // The bound is exclusive: the result runs from 0.00 to one cent below maxWhole, so callers
    // that can't use zero have to add to it.
    Money cents(QRandomGenerator& rng, int maxWhole) {
        return Money::fromCents(rng.bounded(maxWhole * 100));
    }
    // The fixture's helpers take C strings, so the text needs an owner that outlives the call.
    // texts_ is a list because adding to it leaves earlier strings where they are; in a vector,
    // growth could move them and break pointers still in use.
    const char* text(Money m) {
        texts_.push_back(m.toSqlText().toStdString());
        return texts_.back().c_str();
    }

    void install(QRandomGenerator& rng) {
        // The upper bound is exclusive, so this sets 1 or 2. Where each book lives is then read
        // back through ReadBooks rather than assumed.
        setBooks(int(rng.bounded(1, 3)));
        const RunBooks books = ReadBooks(db());
        // Employees of book A, most with a twin in book B under another key,
        // and some in book B alone.
        const int count = int(rng.bounded(2, 6));
        for (int k = 0; k < count; ++k) {
            // With at most five employees, book A's keys run from 10 to 14 and book B's from 40 to
            // 52 in steps of three, with 90 and 91 for those in book B alone. No key is used in
            // both books, so a lookup that skips the twin link finds nobody instead of the wrong
            // person.
            const int a = 10 + k, b = 40 + 3 * k;
            const bool twin = books.two && rng.bounded(4) != 0;
            // Types 1 and 2 are mixed and about one employee in six is "IC", so some of them get
            // no line in a run; edit has to ask hasLine for that reason.
            addEmployee(books.a, {.id = a,
                                  .name = QStringLiteral("A%1").arg(k),
                                  .salary = text(cents(rng, 60000)),
                                  .type = int(rng.bounded(1, 3)),
                                  .paymentForm = int(rng.bounded(3)),
                                  .twin = twin ? b : 0,
                                  .state = rng.bounded(6) ? "AC" : "IC"});
            if (twin)
                addEmployee(books.b, {.id = b,
                                      .name = QStringLiteral("B%1").arg(k),
                                      .salary = text(cents(rng, 20000)),
                                      .type = 2,
                                      .paymentForm = int(rng.bounded(3)),
                                      .twin = a});
            employeesA_.push_back(a);
            if (twin)
                employeesB_.push_back(b);
        }
        if (books.two)
            for (int k = 0; k < 2; ++k) {
                // These have no twin. check finds no book A key for them and leaves their
                // receivables out of the loan comparison.
                addEmployee(books.b, {.id = 90 + k, .salary = text(cents(rng, 20000)), .type = 2});
                employeesB_.push_back(90 + k);
            }
        for (const QString& d : {books.a, books.b}) {
            if (d.isEmpty())
                continue;
            const std::vector<int>& list = d == books.a ? employeesA_ : employeesB_;
            // Up to two deductions each. The kind and the value are drawn apart, so a percentage
            // may come from the larger range, such as 300 %, and push net pay below 0; that is one
            // way runs here come to be refused.
            for (int e : list)
                for (int n = int(rng.bounded(3)); n > 0; --n)
                    addStandingDeduction(d, e, rng.bounded(2) ? 1 : 2,
                                         rng.bounded(2) ? text(Money::fromUnits(rng.bounded(80000)))
                                                        : text(cents(rng, 500)));
            addParameters(d, text(Money::fromUnits(rng.bounded(30000))),
                          text(Money::fromUnits(rng.bounded(50000))),
                          text(Money::fromUnits(rng.bounded(50000))), rng.bounded(2) ? 1 : 2);
        }
        // The extra 1.00 keeps a loan from being zero, which would count as fully paid before any
        // run. Instalments of 0 and start months up to April, while runs stop at March, add loans
        // from which a run must take nothing.
        for (int n = int(rng.bounded(4)); n > 0; --n)
            loans_.push_back(addLoan(books.a, employeesA_[rng.bounded(int(employeesA_.size()))],
                                     text(cents(rng, 5000) + Money::fromInteger(1)),
                                     int(rng.bounded(4)), QDate(2026, int(rng.bounded(1, 5)), 1)));
        // Worker payments in the own database, to own employees.
        const std::vector<int>& ownEmployees = books.own == books.a ? employeesA_ : employeesB_;
        for (int n = int(rng.bounded(4)); n > 0 && !ownEmployees.empty(); --n) {
            RunHeader h = Header(int(rng.bounded(1, 4)), int(rng.bounded(4, 6)));
            addWorkerPayment(ownEmployees[rng.bounded(int(ownEmployees.size()))],
                             rng.bounded(2) ? "A" : "B", text(cents(rng, 3000)), h);
        }
        for (const QString& d : {books.a, books.b}) {
            if (d.isEmpty() || (d == books.b && !books.two))
                continue;
            const std::vector<int>& list = d == books.a ? employeesA_ : employeesB_;
            // The database is kept beside the invoice key, because check has to look for the
            // pending row in the book that received the charge.
            for (int n = int(rng.bounded(4)); n > 0 && !list.empty(); --n)
                charges_.push_back(
                    {d, addCharge(d, list[rng.bounded(int(list.size()))], text(cents(rng, 2000)),
                                  int(rng.bounded(1, 4)), int(rng.bounded(4, 6)))});
        }
        // Invoices charged without a pending row, in book A's database.
        for (int n = int(rng.bounded(4)); n > 0; --n)
            addCharge(books.a, employeesA_[rng.bounded(int(employeesA_.size()))],
                      text(cents(rng, 2000)), int(rng.bounded(1, 4)), int(rng.bounded(4, 6)),
                      false);
    }

    // What a user may do to the lines before saving: remove one, or type its
    // receivables lower.
    void edit(QRandomGenerator& rng, PayrollRun& run) {
        const RunBooks books = ReadBooks(db());
        for (int n = int(rng.bounded(3)); n > 0; --n) {
            // With a single book the draw is skipped and book A is used. Book B is picked only
            // when there are two, and then its list holds at least 90 and 91, so the index below
            // always has something to choose from.
            const Book book = books.two && rng.bounded(2) ? Book::B : Book::A;
            const std::vector<int>& list = book == Book::A ? employeesA_ : employeesB_;
            const int employee = list[rng.bounded(int(list.size()))];
            // The employee may have had no line from the start, or an earlier pass of this loop
            // may have removed it.
            if (!run.hasLine(book, employee))
                continue;
            if (rng.bounded(2)) {
                run.removeEmployeeLine(book, employee);
                continue;
            }
            LineValues v = run.lineOf(book, employee);
            // The division turns units into cents, and the + 1 lets the present amount be drawn
            // too: 200.00 is 20,000 cents, so the result lies between 0.00 and 200.00. A
            // receivable of zero gives a bound of 1 and stays zero.
            v.PRE = Money::fromCents(rng.bounded(int(v.PRE.units() / 100) + 1));
            // Changing PRE alone would leave the deduction total, net pay and payment column at
            // their old values, so the line is recomputed before it is written.
            run.writeLine(book, employee, run.recomputeLine(book, employee, v));
        }
        run.totales(); // as the run form does when an editor closes
    }

    void runSome(QRandomGenerator& rng) {
        const RunBooks books = ReadBooks(db());
        for (int n = 0; n < 5; ++n) {
            RunHeader h = Header(int(rng.bounded(1, 4)), int(rng.bounded(4, 6)));
            // Choice 0 discards the run at the end and 3 reopens a saved one, if there is any yet;
            // otherwise a new run is saved.
            const int choice = int(rng.bounded(4));
            const int existing =
                !saved_.empty() && choice == 3 ? saved_[rng.bounded(int(saved_.size()))] : 0;
            // A reopened run keeps the month, period and date it was saved with; the random header
            // would move it to another period.
            if (existing)
                h = storedHeader(existing);
            // Temporary keys are negative and count on from run to run, so a row left by one run
            // cannot be taken for the next one's, and check can find leftovers with COD_NMN < 0.
            PayrollRun run(db(), -int(5000000 + (++keys_)));
            run.open(existing);
            // The adjustment is put under the temporary key before generate, which reads it there.
            // The employee is named by the own database's key, like the worker payments.
            if (books.two && rng.bounded(2) && !employeesB_.empty())
                db().exec("INSERT INTO NMN_DTA3 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT) VALUES (?, "
                          "?, ?, ?)",
                          {run.temporaryKey(),
                           books.own == books.b ? employeesB_[0] : employeesA_[0],
                           int(rng.bounded(1, 3)), QVariant::fromValue(cents(rng, 500))});
            run.generate(h);
            if (rng.bounded(2))
                edit(rng, run);
            if (choice == 0) {
                run.discard();
                continue;
            }
            try {
                const int id = run.save(h, HeaderPost(db(), h));
                // A run saved again is already in the list; adding it twice would have check go
                // over it twice.
                if (!existing)
                    saved_.push_back(id);
            } catch (const RunRefused&) {
                run.discard(); // nothing to post, a net pay below 0, an account unset: refused
                               // whole
            }
        }
    }

    // Reads the header back from the database, so check uses the month and period the run was
    // really stored with. The id must be that of a saved run, since the first row is read without
    // asking whether there is one.
    RunHeader storedHeader(int id) {
        tallora::data::Command q(db(), "SELECT FCH_NMN, PAN_NMN, COD_MES, COD_TIP, COD_PNM FROM "
                                       "DAT_NMN WHERE ID_NMN = ?");
        q.bind(id).exec();
        q.next();
        RunHeader h;
        h.id = id;
        h.date = q.value(0).toDate();
        h.year = q.value(1).toString();
        h.month = q.value(2).toInt();
        h.type = q.value(3).toInt();
        h.period = q.value(4).toInt();
        return h;
    }

    void check() {
        const RunBooks books = ReadBooks(db());
        std::vector<Book> list{Book::A};
        if (books.two)
            list.push_back(Book::B);
        for (int run : saved_) {
            // By employee of book A: what his lines deducted as receivables.
            std::map<int, Money> deducted;
            // Keyed by the book A employee, so that what a person's lines in both books deducted
            // falls into one sum. Loans and unlisted invoices are kept in book A's database and
            // can be compared only that way.
            for (Book b : list) {
                const QString d = books.of(b);
                tallora::data::Command q(
                    db(), QStringLiteral("SELECT COD_EMP, PNB_EMP, NHE_EMP, BNS_EMP, INS_EMP, "
                                         "ALM1_EMP, CXP_EMP, TING_EMP, TSR_EMP, ARS_EMP, AFP_EMP, "
                                         "SAM_EMP, PRE_EMP, ASA_EMP, PAT_EMP, ALM2_EMP, TDDC_EMP, "
                                         "TEGR_EMP, PNN_EMP, PEE_EMP, PEC_EMP, PTE_EMP FROM %1 "
                                         "WHERE COD_NMN = ?")
                              .arg(in(d, "NMN_DTA")));
                q.bind(run).exec();
                while (q.next()) {
                    // The index is the column's place in the SELECT: 7 is total income, 12
                    // receivables, 16 the deductions kept row by row, 17 total deductions, 18 net
                    // pay and 19 to 21 the payment columns. Element 0 stays unused, as that column
                    // is the employee.
                    Money v[22];
                    for (int i = 1; i < 22; ++i)
                        v[i] = MoneyOf(q.value(i));
                    const int employee = q.value(0).toInt();
                    SCOPED_TRACE(QStringLiteral("run %1 employee %2 in %3")
                                     .arg(run)
                                     .arg(employee)
                                     .arg(d)
                                     .toStdString());
                    EXPECT_EQ(v[7], v[1] + v[2] + v[3] + v[4] + v[5] + v[6]);
                    EXPECT_EQ(v[17],
                              v[8] + v[9] + v[10] + v[11] + v[12] + v[13] + v[14] + v[15] + v[16]);
                    // Christmas salary does not appear in this sum because the runs here fall in
                    // January to March and it is paid in December.
                    EXPECT_EQ(v[18], v[7] - v[17]);
                    EXPECT_EQ(v[19] + v[20] + v[21], v[18]);
                    EXPECT_LE(int(!v[19].isZero()) + int(!v[20].isZero()) + int(!v[21].isZero()),
                              1);
                    // The stored total must equal its detail rows; COALESCE makes it zero for a
                    // line that has none.
                    EXPECT_EQ(v[16], MoneyOf(db().scalar(
                                         QStringLiteral("SELECT COALESCE(SUM(VAL2_DDC), 0) FROM "
                                                        "%1 WHERE COD_NMN = ? AND COD_EMP = ?")
                                             .arg(in(d, "NMN_DTA2")),
                                         {run, employee})));
                    // A book B line reaches book A through its twin link. Employees without a twin
                    // give 0 and are left out below.
                    const int inA = b == Book::A
                                        ? employee
                                        : db().scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE "
                                                                     "ID_EMP = ?")
                                                          .arg(in(d, "DAT_EMP")),
                                                      {employee})
                                              .toInt();
                    if (inA > 0)
                        deducted[inA] += v[12];
                }
                // The entry: balanced, each pair its column's sum.
                const int entry = entryOf(run, b == Book::A ? "COD_DRO" : "COD_DRO2");
                if (entry > 0) {
                    EXPECT_EQ(entrySide(d, entry, "DR_CTA"), entrySide(d, entry, "CR_CTA"));
                    for (size_t k = 0; k < JournalPairs().size(); ++k) {
                        const Money total = MoneyOf(db().scalar(
                            QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE COD_NMN = ?")
                                .arg(QString::fromLatin1(JournalPairs()[k].total),
                                     in(d, "NMN_DTA")),
                            {run}));
                        // Each pair has its own debit account in this fixture, so what was debited
                        // to it must be that pair's column sum. A sum of zero or below posts
                        // nothing.
                        const Money posted = MoneyOf(db().scalar(
                            QStringLiteral("SELECT COALESCE(SUM(DR_CTA), 0) FROM %1 WHERE "
                                           "COD_DRO = ? AND COD_CTC = ?")
                                .arg(in(d, "DRO_CTA")),
                            {entry, DebitAccount(int(k))}));
                        EXPECT_EQ(posted, total > Money() ? total : Money())
                            << JournalPairs()[k].label;
                    }
                }
            }
            // Each employee's loans recorded what his lines deducted beyond
            // the invoices charged to him without a pending row (counted once).
            const RunHeader h = storedHeader(run);
            // The month from its first day to its last, both included: for February 2026 the 1st
            // to the 28th.
            const QDate first(h.year.toInt(), h.month, 1);
            tallora::data::Command charged(
                db(), QStringLiteral("SELECT f.COD_EMP, SUM(f.TOT_FDC) FROM %1 AS f WHERE "
                                     "f.CCE_FDC = 1 AND f.FCH_FDC BETWEEN ? AND ? AND f.COD_PNM = "
                                     "? AND NOT EXISTS (SELECT 1 FROM %2 AS p WHERE p.COD_FDC = "
                                     "f.ID_FDC) GROUP BY f.COD_EMP")
                          .arg(in(books.a, "DAT_FDC"), in(books.a, "NMN_DTA2")));
            charged.bind(first).bind(first.addMonths(1).addDays(-1)).bind(h.period).exec();
            // Invoices with no pending row were deducted as receivables next to the loan
            // instalments. Taking them off leaves what should have gone to loans. Employees with
            // no line are passed over, so nothing is added to the map.
            while (charged.next())
                if (auto it = deducted.find(charged.value(0).toInt()); it != deducted.end())
                    it->second -= MoneyOf(charged.value(1));
            tallora::data::Command recorded(
                db(), QStringLiteral("SELECT p.COD_EMP, SUM(r.VAL_CUO) FROM %1 AS r INNER JOIN %2 "
                                     "AS p ON p.ID_PTEM = r.COD_PTEM WHERE r.COD_NMN = ? GROUP BY "
                                     "p.COD_EMP")
                          .arg(in(books.a, "PTEM_NMN"), in(books.a, "DAT_PTEM")));
            recorded.bind(run).exec();
            std::map<int, Money> records;
            while (recorded.next())
                records[recorded.value(0).toInt()] = MoneyOf(recorded.value(1));
            // An editor may have typed receivables below the invoices, say 150.00 against 400.00.
            // The rest is then -250.00, and the loans must have recorded zero rather than a
            // negative amount.
            for (const auto& [employee, left] : deducted)
                EXPECT_EQ(records[employee], std::max(left, Money()))
                    << "run " << run << " employee " << employee;
            // The loop above adds zero records just for employees in deducted, so anyone else
            // found here was charged a loan instalment without having a line.
            for (const auto& [employee, amount] : records)
                EXPECT_TRUE(deducted.count(employee)) << "run " << run << " employee " << employee;
        }
        for (int loan : loans_) {
            // The LEFT JOIN keeps a loan that no run has touched: it comes back with a sum of 0
            // and must be "PC".
            tallora::data::Command q(db(),
                                     QStringLiteral("SELECT p.CNT_PTEM, p.VAL_PTEM, "
                                                    "p.EST_PTEM, COUNT(r.COD_NMN), "
                                                    "COALESCE(SUM(r.VAL_CUO), 0) FROM %1 AS "
                                                    "p LEFT JOIN %2 AS r ON r.COD_PTEM = "
                                                    "p.ID_PTEM WHERE p.ID_PTEM = ? GROUP BY "
                                                    "p.ID_PTEM")
                                         .arg(in(books.a, "DAT_PTEM"), in(books.a, "PTEM_NMN")));
            q.bind(loan).exec();
            ASSERT_TRUE(q.next());
            EXPECT_LE(MoneyOf(q.value(4)), MoneyOf(q.value(1))) << "loan " << loan;
            EXPECT_EQ(q.value(2).toString(), MoneyOf(q.value(4)) == MoneyOf(q.value(1))
                                                 ? QStringLiteral("PG")
                                                 : QStringLiteral("PC"))
                << "loan " << loan;
        }
        const std::set<int> runs(saved_.begin(), saved_.end());
        for (const auto& [database, invoice] : charges_) {
            tallora::data::Command q(db(),
                                     QStringLiteral("SELECT COD_NMN FROM %1 WHERE COD_FDC = ?")
                                         .arg(in(database, "NMN_DTA2")));
            q.bind(invoice).exec();
            int rows = 0;
            while (q.next()) {
                ++rows;
                const int run = q.value(0).toInt();
                // 0 marks a charge still pending. Discarded and refused runs must have left it so,
                // and must neither have lost the row nor made a second one.
                EXPECT_TRUE(run == 0 || runs.count(run)) << "charge " << invoice << " in " << run;
            }
            EXPECT_EQ(rows, 1) << "charge " << invoice;
        }
        // Both databases are searched even with one book, so a row written to the wrong one is
        // found as well.
        for (const QString& d : {own(), mirror()})
            for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA"})
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN < 0")
                                          .arg(in(d, table)))
                              .toInt(),
                          0)
                    << table;
    }

    // saved_ holds the run keys that save returned; loans_ holds loan keys in book A's database.
    std::vector<int> employeesA_, employeesB_, loans_, saved_;
    // Just the charges made with a pending row; the unlisted invoices are found by query instead.
    std::vector<std::pair<QString, int>> charges_;
    std::list<std::string> texts_;
};

} // namespace

TEST_F(PayrollProperty, RandomInstallationsAndRuns) {
    int savedRuns = 0, twoBooks = 0;
    // Some runs are refused (nets below 0 among them): enough seeds to save many.
    constexpr quint32 Seeds = 16;
    for (quint32 seed = 1; seed <= Seeds; ++seed) {
        SCOPED_TRACE(seed);
        // The framework has already run SetUp for the first seed. Later seeds need a fresh
        // installation, and the noted keys go with the old one.
        if (seed > 1) {
            PayrollTest::SetUp();
            employeesA_.clear();
            employeesB_.clear();
            loans_.clear();
            saved_.clear();
            charges_.clear();
        }
        QRandomGenerator rng(seed);
        install(rng);
        runSome(rng);
        check();
        savedRuns += int(saved_.size());
        twoBooks += ReadBooks(db()).two ? 1 : 0;
        // Stops at the first failing seed, so that the trace names it and later seeds don't bury
        // its messages.
        if (HasFailure())
            break;
    }
    // The seeds cover saved runs in one book and in two.
    EXPECT_GT(savedRuns, 12);
    EXPECT_GT(twoBooks, 2);
    EXPECT_LT(twoBooks, int(Seeds));
}

#pragma once
// PayrollRun: a payroll run being edited, in one or two books. Book A is the
// database whose DAT_PMT.CON_PMT is 1, book B the other; with the program's
// own CON_PMT 1 only book A is kept.
//
// The run's rows (lines NMN_DTA and deductions NMN_DTA2 per book, journal
// lines NMN_CTA per book, adjustments NMN_DTA3 in the own database) are a
// working set under a temporary key: a saved run is edited on a copy, and
// discarding the run leaves the stored run exactly as it was.
//
//   PayrollRun run(db, NewTemporaryKey(db));
//   run.open(savedId);                         // 0 for a new run
//   run.generate(header);                      // lines of both books, journal lines
//   const int id = run.save(header, [&] { return postHeader(); });
//
// Pending deductions (NMN_DTA2 rows a purchase invoice charged to an
// employee, COD_NMN 0) of the run's month and period are adopted by the
// generation in the book whose database holds them, for employees with a
// line there: the working set holds a copy, the row itself stays pending
// until the save claims it. A save that finds one claimed meanwhile by
// another run is refused. The charged invoices a pending row carries are not
// counted again in the receivables.
//
// Loans (DAT_PTEM, read in book A's database) give one instalment per run:
// in book A when the employee has a line there, else in book B through the
// employee's twin, as the invoices charged to him without a pending row do;
// VAL_PTEM / CNT_PTEM each, the CNT_PTEM-th (and any later) what is still
// owed. PTEM_NMN records what each saved run deducted for each loan, as its
// saved lines have it (a line removed, or its receivables typed lower,
// deducted less); the loan is 'PG' once the records add up to it.
//
// Inputs kept in another database than the line's (worker payments and
// adjustments for book A, loans and invoices for book B) reach the line
// through the employee's twin (DAT_EMP.IDC_DOC), never by the raw key.
//
// The class is defined in three files, as its declarations are grouped:
// PayrollRun.cpp the working set, PayrollGeneration.cpp the generation,
// PayrollPosting.cpp the save and its postings.

#include "data/Connection.h"
#include "data/Money.h"
#include "payroll/PayrollLine.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace tallora::payroll {

// A run the program refuses to generate or save, with the message to show.
class RunRefused : public std::runtime_error {
public:
    explicit RunRefused(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

struct RunBooks {
    QString own, a, b;
    bool two = false; // the own CON_PMT is 2: book B is kept too
    QString of(Book book) const { return book == Book::A ? a : b; }
};
// The books of the connection's databases.
RunBooks ReadBooks(tallora::data::Connection& db);
// The same when the own parameter row says the own database keeps `ownBook` (CON_PMT).
RunBooks BooksOf(tallora::data::Connection& db, int ownBook);

// The run's header as the form holds it.
struct RunHeader {
    int id = 0; // 0 until saved
    QDate date;
    QString year; // PAN_NMN
    int month = 0;
    int type = 0;
    int period = 0;
    QString periodText() const; // PRD_NMN: 201203
};

// One automatic journal pair: a run total posted from the debit to the credit
// account of the book's parameter row.
struct JournalPair {
    const char* total; // the NMN_DTA column summed
    const char* debit; // DAT_NPMT columns
    const char* credit;
    const char* label; // named by the refusal of an unset account
};
const std::vector<JournalPair>& JournalPairs();

class PayrollRun {
public:
    PayrollRun(tallora::data::Connection& db, int temporaryKey);

    const RunBooks& books() const { return books_; }
    tallora::data::Connection& connection() const { return db_; }
    int temporaryKey() const { return key_; }
    int runId() const { return runId_; }

    // The working set (PayrollRun.cpp).

    // Opens saved run `id` (0: a new one): its rows copied under the
    // temporary key, its journal lines rebuilt.
    void open(int id);
    // Removes the working set (closing without saving).
    void discard();

    // A journal line entered by hand in `book` on the own database's account
    // `account` (its twin when the book is the other database), replacing the
    // line of that account and amounts when `replacing` names one. Kept
    // through the rebuilds of the automatic lines. Throws RunRefused when the
    // book's database has no such account.
    void putHandLine(Book book, int account, Money debit, Money credit,
                     const std::optional<std::tuple<int, Money, Money>>& replacing);
    // Removes one line of `book` (the account as the book's database has it).
    void removeLine(Book book, int bookAccount, Money debit, Money credit);
    // The account of `book`'s database as the own database has it, and back.
    int ownAccount(Book book, int bookAccount);
    int bookAccount(Book book, int ownAccount);

    // The deductions of `employee` in `book` under the working set.
    Money deductionsOf(Book book, int employee);
    // The year's gross of `employee` in `book` before this run: the book's
    // lines of the other saved runs of the year.
    Money yearToDateGross(Book book, int employee, const QString& year);

    // The contributions of the own parameter row.
    Contributions contributions();
    // The line of `employee` in `book` under the working set (zeroes when none).
    LineValues lineOf(Book book, int employee);
    // The line editor's recompute of the boxes `typed` of `employee`'s line:
    // the employee's deductions of the run, book A's contributions on the
    // gross, the Christmas salary the stored line received. Nothing is
    // written. Throws RunRefused for a payment form outside 0-2.
    LineValues recomputeLine(Book book, int employee, LineValues typed);
    bool hasLine(Book book, int employee);
    // Writes `employee`'s line (a new one when the run has none) with a new stamp.
    void writeLine(Book book, int employee, const LineValues& values);
    // Removes `employee`'s line and its hand-made deductions.
    void removeEmployeeLine(Book book, int employee);
    // The employee of a new line: its hand-made deductions of the run become
    // its standing deductions, each with its real value on `income`; the rows
    // payables charged and the run adopted stay.
    void chooseEmployee(Book book, int employee, Money income);

    // One deduction row of the working set.
    struct DeductionRow {
        int employee = 0;
        int invoice = 0; // COD_FDC
        QString description;
        int calcType = 2;
        Money value, real;
        int month = 0, period = 0; // COD_PMES, COD_PNMN
        int stamp = 0;
    };
    std::vector<DeductionRow> deductionRows(Book book, int employee);
    // Writes `row` (with a new stamp), replacing `replacing` when given.
    void putDeduction(Book book, const DeductionRow& row,
                      const std::optional<DeductionRow>& replacing);
    void removeDeduction(Book book, const DeductionRow& row);
    // The distinct deduction descriptions of `book`.
    QStringList deductionDescriptions(Book book);

    // One adjustment of the run (own database).
    struct Adjustment {
        int employee = 0; // the own database's
        int type = 0;     // 1: A to B, 2: B to A
        Money value;
        int stamp = 0;
    };
    // Records a new adjustment: the value moves between the employee's lines
    // and both are recomputed (book A's contributions on total income, the
    // Christmas salary when the run pays it). With no book-A line nothing is
    // recomputed.
    void addAdjustment(const Adjustment& adjustment, const RunHeader& header);
    // Replaces `old` by `now`: the lines are left as they are, the next
    // generation applies the new value.
    void modifyAdjustment(const Adjustment& old, const Adjustment& now);
    void removeAdjustment(const Adjustment& adjustment);

    // The generation (PayrollGeneration.cpp).

    // Builds every line of the run's type in each book anew (adjustments and
    // journal lines entered by hand stay), then the journal lines. Throws
    // RunRefused naming an employee whose payment form is not 0-2; nothing
    // is written then.
    void generate(const RunHeader& header);
    // Rebuilds the automatic journal lines of each book from its lines.
    void totales();

    // The save (PayrollPosting.cpp).

    // Saves the run in one transaction: `postHeader` posts DAT_NMN and
    // returns its key; the working set becomes the run's rows, pending rows
    // are claimed, loan instalments recorded and each book's entry written
    // in its database. With one book the entry and the run's header are
    // copied to the mirror database, whatever its switches say. Throws
    // RunRefused (nothing written) for a run without lines or journal lines,
    // without type or period, with a net pay below 0, with a posted total on
    // an account the parameters leave unset, or with a pending row or loan
    // instalment another run took meanwhile.
    int save(const RunHeader& header, const std::function<int()>& postHeader);

private:
    QString t(Book book, const char* table) const;
    QString own(const char* table) const;
    // "DELETE ... WHERE COD_NMN = ?[ AND <also>]" on one of the run tables of
    // `database`, reaching the run's rows through their key whatever the
    // table's size: a scan would wait on the rows other programs' open saves
    // hold, and deadlock with them.
    static QString RunDelete(const QString& database, const char* table,
                             const char* also = nullptr);
    QStringList ownTables() const;
    void copyStored(int id);

    struct LoanShare {
        int loan = 0;
        int employee = 0; // book A's
        Money amount;
    };
    std::vector<LoanShare> loanShares(const RunHeader& header, bool lock);
    void generateBook(Book book, const RunHeader& header, const std::map<int, int>& aToB,
                      const std::map<int, int>& ownToA, const std::map<int, int>& ownToB,
                      const std::map<int, Money>& christmas);
    // The invoices charged to each employee of book A in the run's month and
    // period that no pending row carries.
    std::map<int, Money> charges(const RunHeader& header);
    void adopt(Book book, const RunHeader& header);
    void buildJournal(Book book);

    void claimPending(Book book, int id, bool stored);
    // `negativeInA`: book A has a line paying below 0 (its names are read only then).
    void refuseNegativeNets(const std::vector<Book>& books, bool negativeInA);
    void recordLoans(const RunHeader& header, int id);
    // `detail`: the entry's detail ("Nomina <period> de <month>").
    int postEntry(Book book, const RunHeader& header, int id, int entry, const QString& detail);

    tallora::data::Connection& db_;
    RunBooks books_;
    int key_;
    int runId_ = 0;
    std::vector<LoanShare> shares_;
};

} // namespace tallora::payroll

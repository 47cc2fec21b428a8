// A payroll run's generation: the lines of each book built anew from the
// employees, their inputs and the loans, and the automatic journal lines built
// from the lines' totals.

#include "payroll/PayrollRun.h"

#include "common/ChangeStamps.h"
#include "data/Transaction.h"
#include "payroll/PayrollRunRows.h"

#include <algorithm>
#include <set>

namespace tallora::payroll {

using namespace runrows;
using data::Command;
using data::Transaction;

const std::vector<JournalPair>& JournalPairs() {
    static const std::vector<JournalPair> pairs{
        {"PEE_EMP", "PEE1_CTC", "PEE2_CTC", "Pagos en Efetivo"},
        {"PEC_EMP", "PEC1_CTC", "PEC2_CTC", "Pagos en Cheques"},
        {"PTE_EMP", "PTE1_CTC", "PTE2_CTC", "Pagos en ACH"},
        {"TSR_EMP", "TSR1_CTC", "TSR2_CTC", "Tesoreria"},
        {"INF_EMP", "INF1_CTC", "INF2_CTC", "Infotep"},
        {"AFP_EMP", "AFP1_CTC", "AFP2_CTC", "Pagos AFP"},
        {"ARS_EMP", "ARS1_CTC", "ARS2_CTC", "Pagos ARS"},
        {"PRE_EMP", "PRE1_CTC", "PRE2_CTC", "Prestamos"},
        {"SAM_EMP", "SAM1_CTC", "SAM2_CTC", "SAM"},
        {"ASA_EMP", "ASA1_CTC", "ASA2_CTC", "Inasistencia"},
        {"PAT_EMP", "PAT1_CTC", "PAT2_CTC", "Otras Deducciones a Terceros"},
        {"ALM2_EMP", "ALM1_CTC", "ALM2_CTC", "Des. Almuerzo"},
        {"TDDC_EMP", "TDDC1_CTC", "TDDC2_CTC", "Otras Deducciones"},
    };
    return pairs;
}

std::vector<PayrollRun::LoanShare> PayrollRun::loanShares(const RunHeader& header, bool lock) {
    // Each loan's instalment from what the other runs recorded for it: its
    // part, the last one (or any after it) what is still owed, never more.
    std::vector<LoanShare> shares;
    Command loans(db_, QStringLiteral("SELECT ID_PTEM, COD_EMP, VAL_PTEM, CNT_PTEM FROM %1 "
                                      "WHERE CNT_PTEM > 0 AND COD_EMP > 0 AND FCH_PTEM <= ? AND "
                                      "(EST_PTEM = 'PC' OR ID_PTEM IN (SELECT COD_PTEM FROM %2 "
                                      "WHERE COD_NMN = ?)) ORDER BY ID_PTEM%3")
                           .arg(t(Book::A, "DAT_PTEM"), t(Book::A, "PTEM_NMN"),
                                lock ? QStringLiteral(" FOR UPDATE") : QString()));
    loans.bind(header.date).bind(header.id > 0 ? header.id : 0).exec();
    struct Loan {
        int id, employee, count;
        Money value;
    };
    std::vector<Loan> read;
    QStringList ids;
    while (loans.next()) {
        read.push_back({loans.value(0).toInt(), loans.value(1).toInt(), loans.value(3).toInt(),
                        money(loans.value(2))});
        ids << QString::number(read.back().id);
    }
    if (read.empty())
        return shares;
    // What the other runs recorded, for all the loans in one read.
    std::map<int, std::pair<int, Money>> taken;
    Command recorded(db_, QStringLiteral("SELECT COD_PTEM, COUNT(*), COALESCE(SUM(VAL_CUO), 0) "
                                         "FROM %1 WHERE COD_PTEM IN (%2) AND COD_NMN <> ? GROUP "
                                         "BY COD_PTEM")
                              .arg(t(Book::A, "PTEM_NMN"), ids.join(QLatin1Char(','))));
    recorded.bind(header.id).exec();
    while (recorded.next())
        taken[recorded.value(0).toInt()] = {recorded.value(1).toInt(), money(recorded.value(2))};
    for (const Loan& loan : read) {
        const auto [before, paid] = taken[loan.id];
        const Money owed = loan.value - paid;
        const Money amount =
            before >= loan.count - 1
                ? owed
                : std::min(Kept(loan.value.dividedBy(Money::fromInteger(loan.count))), owed);
        if (amount > Money())
            shares.push_back({loan.id, loan.employee, amount});
    }
    return shares;
}

void PayrollRun::adopt(Book book, const RunHeader& header) {
    // Rows this run already holds stay with it; pending rows of its month and
    // period join it for employees with a line in this book.
    db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, COD_PMES, "
                            "DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) SELECT ?, d.COD_FDC, "
                            "d.COD_EMP, d.COD_PNMN, d.COD_PMES, d.DSC_DDC, d.COD_TCP, d.VAL_DDC, "
                            "d.VAL2_DDC, d.COD_EDM FROM %1 AS d WHERE d.COD_FDC > 0 AND "
                            "((? > 0 AND d.COD_NMN = ?) OR (d.COD_NMN = 0 AND d.COD_PMES = ? AND "
                            "d.COD_PNMN = ? AND d.COD_EMP IN (SELECT COD_EMP FROM %2 WHERE "
                            "COD_NMN = ?)))")
                 .arg(t(book, "NMN_DTA2"), t(book, "NMN_DTA")),
             {key_, header.id, header.id, header.month, header.period, key_});
}

void PayrollRun::generate(const RunHeader& header) {
    Transaction::retrying(db_, [&] {
        std::vector<Book> bookList{Book::A};
        if (books_.two)
            bookList.push_back(Book::B);
        // A generation recomputes the lines: the Christmas salary they received stays.
        std::map<Book, std::map<int, Money>> christmas;
        if (PaysChristmas(header.month, header.period))
            for (Book b : bookList) {
                Command q(db_, QStringLiteral("SELECT COD_EMP, XMS_EMP FROM %1 WHERE COD_NMN = ? "
                                              "AND XMS_EMP <> 0")
                                   .arg(t(b, "NMN_DTA")));
                q.bind(key_).exec();
                while (q.next())
                    christmas[b][q.value(0).toInt()] = money(q.value(1));
            }
        for (Book b : bookList) {
            db_.exec(RunDelete(books_.of(b), "NMN_DTA"), {key_});
            db_.exec(RunDelete(books_.of(b), "NMN_DTA2"), {key_});
            // The lines first, with their gross only: adoption needs them.
            db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_EDM) SELECT ?, ID_EMP, "
                                    "0 FROM %2 WHERE COD_TIP = ? AND EST_EMP = 'AC'")
                         .arg(t(b, "NMN_DTA"), t(b, "DAT_EMP")),
                     {key_, header.type});
            adopt(b, header);
        }
        const std::map<int, int> aToB =
            books_.two ? TwinMap(db_, books_.a, books_.b) : std::map<int, int>{};
        const std::map<int, int> ownToA = TwinMap(db_, books_.own, books_.a);
        const std::map<int, int> ownToB =
            books_.two ? TwinMap(db_, books_.own, books_.b) : std::map<int, int>{};
        shares_ = loanShares(header, false);
        for (Book b : bookList)
            generateBook(b, header, aToB, ownToA, ownToB, christmas[b]);
        totales();
        return 0;
    });
}

void PayrollRun::generateBook(Book book, const RunHeader& header, const std::map<int, int>& aToB,
                              const std::map<int, int>& ownToA, const std::map<int, int>& ownToB,
                              const std::map<int, Money>& christmas) {
    const std::map<int, int>& ownMap = book == Book::A ? ownToA : ownToB;
    auto mapped = [](const std::map<int, int>& m, int key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };
    std::map<int, LineInputs> inputs;
    std::map<int, QString> names;
    {
        Command emp(db_, QStringLiteral("SELECT e.ID_EMP, e.SUBR_EMP, e.COD_TPG, "
                                        "CONCAT(e.NOM_EMP, ' ', e.APE_EMP) FROM %1 AS e "
                                        "INNER JOIN %2 AS l ON l.COD_EMP = e.ID_EMP WHERE "
                                        "l.COD_NMN = ?")
                             .arg(t(book, "DAT_EMP"), t(book, "NMN_DTA")));
        emp.bind(key_).exec();
        while (emp.next()) {
            LineInputs& in = inputs[emp.value(0).toInt()];
            in.salary = Money::fromDouble(emp.value(1).toDouble());
            in.payrollType = header.type;
            in.paymentForm = emp.value(2).toInt();
            names[emp.value(0).toInt()] = emp.value(3).toString();
        }
    }
    auto add = [&](int employee, Money LineInputs::*field, Money amount) {
        auto it = inputs.find(employee);
        if (it != inputs.end())
            it->second.*field += amount;
    };
    // Worker payments of the book's side, in the own database.
    {
        Command q(db_, QStringLiteral("SELECT a.COD_EMP, SUM(d.VAL_PGS) FROM %1 AS p INNER JOIN "
                                      "%2 AS d ON d.COD_PGS = p.ID_PGS INNER JOIN %3 AS o ON "
                                      "o.ID_ORD = d.COD_ORD INNER JOIN %4 AS a ON a.ID_AJR = "
                                      "p.COD_AJR WHERE p.PAN_PGS = ? AND p.COD_MES = ? AND "
                                      "p.COD_PNM = ? AND o.EST_AUD = ? GROUP BY a.COD_EMP")
                           .arg(own("DAT_PGS"), own("PGS_DTA"), own("DAT_ORD"), own("DAT_AJR")));
        q.bind(header.year)
            .bind(header.month)
            .bind(header.period)
            .bind(book == Book::A ? QStringLiteral("A") : QStringLiteral("B"))
            .exec();
        while (q.next())
            add(mapped(ownMap, q.value(0).toInt()), &LineInputs::workerPayments, money(q.value(1)));
    }
    // Adjustments of the run, in the own database.
    {
        Command q(db_, QStringLiteral("SELECT COD_EMP, COD_TAJ, SUM(VAL_AJT) FROM %1 WHERE "
                                      "COD_NMN = ? GROUP BY COD_EMP, COD_TAJ")
                           .arg(own("NMN_DTA3")));
        q.bind(key_).exec();
        while (q.next()) {
            const int taj = q.value(1).toInt();
            if (taj == 1 || taj == 2)
                add(mapped(ownMap, q.value(0).toInt()),
                    taj == 1 ? &LineInputs::adjustmentAtoB : &LineInputs::adjustmentBtoA,
                    money(q.value(2)));
        }
    }
    // The invoices charged to employees and the loan instalments, both of
    // book A's database, each deducted once: in book A when the employee has
    // a line there, else in book B through his twin.
    {
        std::set<int> aLines;
        Command q(
            db_,
            QStringLiteral("SELECT COD_EMP FROM %1 WHERE COD_NMN = ?").arg(t(Book::A, "NMN_DTA")));
        q.bind(key_).exec();
        while (q.next())
            aLines.insert(q.value(0).toInt());
        auto once = [&](int employee, Money LineInputs::*field, Money amount) {
            const bool inA = aLines.count(employee) > 0;
            if (book == Book::A && inA)
                add(employee, field, amount);
            else if (book == Book::B && !inA)
                add(mapped(aToB, employee), field, amount);
        };
        for (const auto& [employee, amount] : charges(header))
            once(employee, &LineInputs::invoices, amount);
        for (const LoanShare& s : shares_)
            once(s.employee, &LineInputs::loanInstalments, s.amount);
    }
    const Contributions rates = contributions();
    // Each employee's standing deductions and the deductions the run holds for
    // him already (the adopted ones), each read once for all the lines.
    std::map<int, std::vector<Deduction>> standingOf;
    {
        Command s(db_, QStringLiteral("SELECT COD_EMP, DSC_DDC, COD_TCP, VAL_DDC FROM %1 WHERE "
                                      "COD_EMP IN (SELECT COD_EMP FROM %2 WHERE COD_NMN = ?)")
                           .arg(t(book, "EMP_DTA5"), t(book, "NMN_DTA")));
        s.bind(key_).exec();
        while (s.next())
            standingOf[s.value(0).toInt()].push_back(
                {s.value(1).toString(), s.value(2).toInt(), money(s.value(3)), Money()});
    }
    std::map<int, Money> held;
    {
        Command d(db_, QStringLiteral("SELECT COD_EMP, COALESCE(SUM(VAL2_DDC), 0) FROM %1 WHERE "
                                      "COD_NMN = ? GROUP BY COD_EMP")
                           .arg(t(book, "NMN_DTA2")));
        d.bind(key_).exec();
        while (d.next())
            held[d.value(0).toInt()] = money(d.value(1));
    }
    // Every line worked out before anything is written: a refusal writes nothing.
    std::vector<std::pair<int, LineValues>> lines;
    for (auto& [employee, in] : inputs) {
        std::vector<Deduction>& standing = standingOf[employee];
        const auto other = held.find(employee);
        if (auto kept = christmas.find(employee); kept != christmas.end())
            in.christmas = kept->second;
        try {
            lines.emplace_back(employee,
                               GenerateLine(book, in, standing,
                                            other == held.end() ? Money() : other->second, rates));
        } catch (const PaymentFormError&) {
            throw PaymentFormRefused(names[employee]);
        }
    }
    // The standing deductions, then the lines in place of the ones adoption
    // needed, in employee order, a few hundred rows a statement.
    constexpr size_t Rows = 400;
    QStringList tuples;
    QVariantList values;
    const auto flush = [&](const QString& insert) {
        if (tuples.isEmpty())
            return;
        db_.exec(insert.arg(tuples.join(QStringLiteral(", "))), values);
        tuples.clear();
        values.clear();
    };
    const QString deductions = QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, "
                                              "COD_PNMN, COD_PMES, DSC_DDC, COD_TCP, VAL_DDC, "
                                              "VAL2_DDC, COD_EDM) VALUES %2")
                                   .arg(t(book, "NMN_DTA2"));
    for (const auto& [employee, standing] : standingOf)
        for (const Deduction& d : standing) {
            tuples << QStringLiteral("(?, 0, ?, 0, 0, ?, ?, ?, ?, 0)");
            values << key_ << employee << d.description << d.calcType << bound(d.value)
                   << bound(d.real);
            if (size_t(tuples.size()) == Rows)
                flush(deductions);
        }
    flush(deductions);
    db_.exec(RunDelete(books_.of(book), "NMN_DTA"), {key_});
    QStringList columns;
    for (const char* c : LineColumns)
        columns << QString::fromLatin1(c);
    const QString tuple =
        QStringLiteral("(?, ?, %1, ?)")
            .arg(QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const QString insertLines = QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, %2, COD_EDM) "
                                               "VALUES %3")
                                    .arg(t(book, "NMN_DTA"), columns.join(QStringLiteral(", ")));
    for (const auto& [employee, line] : lines) {
        tuples << tuple;
        values << key_ << employee << LineValuesList(line) << NewChangeStamp(0);
        if (size_t(tuples.size()) == Rows)
            flush(insertLines);
    }
    flush(insertLines);
}

std::map<int, Money> PayrollRun::charges(const RunHeader& header) {
    // A charge a pending row carries is deducted through that row alone.
    std::map<int, Money> charged;
    const QDate first(header.year.toInt(), header.month, 1);
    if (!first.isValid())
        return charged;
    Command q(db_, QStringLiteral("SELECT f.COD_EMP, f.TOT_FDC, f.COD_MND, f.TDC_FDC FROM %1 AS f "
                                  "WHERE f.CCE_FDC = 1 AND f.FCH_FDC >= ? AND f.FCH_FDC <= ? AND "
                                  "f.COD_PNM = ? AND NOT EXISTS (SELECT 1 FROM %2 AS d WHERE "
                                  "d.COD_FDC = f.ID_FDC)%3")
                       .arg(t(Book::A, "DAT_FDC"), t(Book::A, "NMN_DTA2"),
                            books_.two ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS e "
                                                        "WHERE e.COD_FDC = f.ID_FDC)")
                                             .arg(t(Book::B, "NMN_DTA2"))
                                       : QString()));
    q.bind(first).bind(first.addMonths(1).addDays(-1)).bind(header.period).exec();
    while (q.next()) {
        Money total = money(q.value(1));
        if (q.value(2).toInt() != 0)
            total = total.multipliedBy(q.value(3).toDouble());
        charged[q.value(0).toInt()] += Kept(total);
    }
    return charged;
}

void PayrollRun::totales() {
    Transaction::retrying(db_, [&] {
        buildJournal(Book::A);
        if (books_.two)
            buildJournal(Book::B);
    });
}

void PayrollRun::buildJournal(Book book) {
    db_.exec(RunDelete(books_.of(book), "NMN_CTA", "AUT_CTA = 1"), {key_});
    const PairTotals read = ReadPairTotals(db_, t(book, "NMN_DTA"), t(book, "DAT_NPMT"), key_);
    for (size_t i = 0; i < JournalPairs().size(); ++i) {
        const Money total = read.totals[i];
        if (!(total > Money()))
            continue;
        const int debit = read.hasRow ? read.accounts[i].first : 0;
        const int credit = read.hasRow ? read.accounts[i].second : 0;
        const QString insert = QStringLiteral("INSERT INTO %1 (COD_NMN, COD_CTC, DR_CTA, CR_CTA, "
                                              "AUT_CTA, COD_EDM) VALUES (?, ?, ?, ?, 1, ?)")
                                   .arg(t(book, "NMN_CTA"));
        db_.exec(insert, {key_, debit, bound(total), bound(Money()), NewChangeStamp(0)});
        db_.exec(insert, {key_, credit, bound(Money()), bound(total), NewChangeStamp(0)});
    }
}

} // namespace tallora::payroll

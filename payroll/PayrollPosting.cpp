// A payroll run's save: its rows moved from the working set to the run, the
// pending deductions claimed, the loan instalments recorded and each book's
// journal entry posted, with the mirror copy of a run kept in one book.

#include "payroll/PayrollRun.h"

#include "common/NamedMasters.h"
#include "common/WorkingSets.h"
#include "data/Transaction.h"
#include "payroll/PayrollRunRows.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"

#include <algorithm>
#include <set>

namespace tallora::payroll {

using namespace runrows;
using data::Command;
using data::Connection;
using data::Transaction;

namespace {

// The run's header in the mirror: its entries are the entries' twins.
const DocumentMirror RunMirror{
    QStringLiteral("DAT_NMN"),
    QStringLiteral("ID_NMN"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_DRO2"), QStringLiteral("DAT_DRO"), QStringLiteral("DAT_DRO2"),
      QStringLiteral("ID_DRO")}},
    {}};

} // namespace

void PayrollRun::claimPending(Book book, int id, bool stored) {
    // Claimed in one order by every run, so that two saves never wait on each other in turn.
    Command rows(db_, QStringLiteral("SELECT DISTINCT COD_FDC FROM %1 WHERE COD_NMN = ? AND "
                                     "COD_FDC > 0 ORDER BY COD_FDC")
                          .arg(t(book, "NMN_DTA2")));
    rows.bind(key_).exec();
    QVariantList invoices;
    while (rows.next())
        invoices << rows.value(0);
    for (const QVariant& invoice : invoices) {
        const int claimed = db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_FDC = ? "
                                                    "AND COD_NMN = 0")
                                         .arg(t(book, "NMN_DTA2")),
                                     {id, invoice});
        if (claimed == 0 &&
            !db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE COD_FDC = ? AND COD_NMN = ?")
                            .arg(t(book, "NMN_DTA2")),
                        {invoice, id})
                 .isValid())
            throw RunRefused(QStringLiteral("La deduccion de la Factura %1 ya fue tomada por otra "
                                            "Nomina; tiene que Regenerar la Nomina")
                                 .arg(invoice.toInt()));
    }
    // Rows the stored run held and no longer carries go back to pending.
    if (stored) {
        QString keep = QStringLiteral("0");
        for (const QVariant& invoice : invoices)
            keep += QLatin1Char(',') + QString::number(invoice.toInt());
        db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = 0 WHERE COD_NMN = ? AND COD_FDC > 0 AND "
                                "COD_FDC NOT IN (%2)")
                     .arg(t(book, "NMN_DTA2"), keep),
                 {id});
    }
    // The working set's copies of the claimed rows.
    if (!invoices.isEmpty())
        db_.exec(RunDelete(books_.of(book), "NMN_DTA2", "COD_FDC > 0"), {key_});
}

void PayrollRun::recordLoans(const RunHeader& header, int id) {
    RunHeader asSaved = header;
    asSaved.id = id;
    const std::vector<LoanShare> now = loanShares(asSaved, true);
    // Each loan, in loan order, takes what is left of it up to its instalment:
    // the one the generation gave, else the one it takes now.
    std::map<int, LoanShare> loans;
    for (const LoanShare& n : now)
        loans[n.loan] = n;
    for (const LoanShare& s : shares_)
        loans[s.loan] = s;
    // What the saved lines deducted for loans, per employee of book A: his
    // receivables in both books less the invoices charged to him.
    std::map<int, Money> deducted;
    if (!loans.empty()) {
        Command a(db_, QStringLiteral("SELECT COD_EMP, PRE_EMP FROM %1 WHERE COD_NMN = ? AND "
                                      "PRE_EMP <> 0")
                           .arg(t(Book::A, "NMN_DTA")));
        a.bind(id).exec();
        while (a.next())
            deducted[a.value(0).toInt()] += money(a.value(1));
        if (books_.two) {
            const std::map<int, int> bToA = TwinMap(db_, books_.b, books_.a);
            Command b(db_, QStringLiteral("SELECT COD_EMP, PRE_EMP FROM %1 WHERE COD_NMN = ? AND "
                                          "PRE_EMP <> 0")
                               .arg(t(Book::B, "NMN_DTA")));
            b.bind(id).exec();
            while (b.next())
                if (auto twin = bToA.find(b.value(0).toInt()); twin != bToA.end())
                    deducted[twin->second] += money(b.value(1));
        }
        if (!deducted.empty())
            for (const auto& [employee, amount] : charges(header))
                if (auto it = deducted.find(employee); it != deducted.end())
                    it->second -= amount;
    }
    std::vector<LoanShare> records;
    for (const auto& [loan, share] : loans) {
        auto left = deducted.find(share.employee);
        if (left == deducted.end() || !(left->second > Money()))
            continue;
        const Money taken = std::min(share.amount, left->second);
        left->second -= taken;
        const auto current = std::find_if(now.begin(), now.end(),
                                          [&](const LoanShare& n) { return n.loan == loan; });
        if (current == now.end() || current->amount != share.amount)
            throw RunRefused(QStringLiteral("La cuota del Prestamo %1 ya no es la de esta Nomina; "
                                            "tiene que Regenerar la Nomina")
                                 .arg(loan));
        records.push_back({loan, share.employee, taken});
    }
    const QString recorded = t(Book::A, "PTEM_NMN");
    std::set<int> touched;
    // A new run has recorded nothing yet.
    if (header.id > 0) {
        Command before(db_,
                       QStringLiteral("SELECT COD_PTEM FROM %1 WHERE COD_NMN = ?").arg(recorded));
        before.bind(id).exec();
        while (before.next())
            touched.insert(before.value(0).toInt());
        db_.exec(RunDelete(books_.of(Book::A), "PTEM_NMN"), {id});
    }
    if (!records.empty()) {
        QStringList tuples;
        QVariantList values;
        for (const LoanShare& r : records) {
            tuples << QStringLiteral("(?, ?, ?)");
            values << r.loan << id << bound(r.amount);
            touched.insert(r.loan);
        }
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_PTEM, COD_NMN, VAL_CUO) VALUES %2")
                     .arg(recorded, tuples.join(QStringLiteral(", "))),
                 values);
    }
    if (touched.empty())
        return;
    // A loan is paid when what the runs recorded adds up to it (the loans
    // locked in key order, as the generation read them).
    QStringList paid;
    for (int loan : touched)
        paid << QString::number(loan);
    db_.exec(QStringLiteral("UPDATE %1 AS p SET EST_PTEM = IF((SELECT COALESCE(SUM(r.VAL_CUO), "
                            "0) FROM %2 AS r WHERE r.COD_PTEM = p.ID_PTEM) >= p.VAL_PTEM, 'PG', "
                            "'PC') WHERE p.ID_PTEM IN (%3)")
                 .arg(t(Book::A, "DAT_PTEM"), recorded, paid.join(QLatin1Char(','))));
}

int PayrollRun::postEntry(Book book, const RunHeader& header, int id, int entry,
                          const QString& detail) {
    const QString database = books_.of(book);
    Command lines(db_, QStringLiteral("SELECT COD_CTC, SUM(DR_CTA), 0 FROM %1 WHERE COD_NMN = ? "
                                      "AND DR_CTA > 0 GROUP BY COD_CTC UNION ALL SELECT COD_CTC, "
                                      "0, SUM(CR_CTA) FROM %1 WHERE COD_NMN = ? AND CR_CTA > 0 "
                                      "GROUP BY COD_CTC")
                           .arg(t(book, "NMN_CTA")));
    lines.bind(id).bind(id).exec();
    const QString tag =
        JournalTag::PayrollRun(QString::number(id), header.periodText(), book == Book::A ? 1 : 2);
    const bool exists =
        entry > 0 &&
        db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID_DRO = ?")
                       .arg(Connection::qualified(database, QStringLiteral("DAT_DRO"))),
                   {entry})
            .isValid();
    JournalEntry journal = exists ? JournalEntry::replacing(entry, tag, header.date, detail)
                                  : JournalEntry(tag, header.date, detail);
    bool any = false;
    while (lines.next()) {
        journal.add(lines.value(0).toInt(), money(lines.value(1)), money(lines.value(2)));
        any = true;
    }
    if (!any) {
        if (exists)
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_DRO = ?")
                         .arg(Connection::qualified(database, QStringLiteral("DRO_CTA"))),
                     {entry});
        return exists ? entry : 0;
    }
    return journal.post(db_, database);
}

void PayrollRun::refuseNegativeNets(const std::vector<Book>& bookList, bool negativeInA) {
    // A net pay below 0 would post less to the bank than its file pays.
    QStringList names;
    for (Book b : bookList) {
        if (b == Book::A && !negativeInA)
            continue;
        Command q(db_, QStringLiteral("SELECT COALESCE(CONCAT(e.NOM_EMP, ' ', e.APE_EMP), "
                                      "CONCAT('ID# ', l.COD_EMP)) FROM %1 AS l LEFT JOIN %2 AS e "
                                      "ON e.ID_EMP = l.COD_EMP WHERE l.COD_NMN = ? AND l.PNN_EMP "
                                      "< 0 ORDER BY l.COD_EMP")
                           .arg(t(b, "NMN_DTA"), t(b, "DAT_EMP")));
        q.bind(key_).exec();
        while (q.next())
            names << q.value(0).toString() +
                         (b == Book::B ? QStringLiteral(" (Nomina B)") : QString());
    }
    if (!names.isEmpty())
        throw RunRefused(
            QStringLiteral("El Pago Neto de %1 es menor que 0; no se puede Guardar la Nomina")
                .arg(names.join(QStringLiteral(", "))));
}

int PayrollRun::save(const RunHeader& header, const std::function<int()>& postHeader) {
    return Transaction::retrying(db_, [&] {
        // An employee deleted since his line was made refuses the run.
        LockNamedMastersOfRows(db_, ownTables(), QStringLiteral("COD_NMN"), key_);
        // Whether book A has lines, journal lines, an automatic one on no
        // account, and a line paying below 0; the names of the run's period
        // and month, which its entries' detail gives.
        Command held(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE COD_NMN = ?), "
                                         "EXISTS (SELECT 1 FROM %2 WHERE COD_NMN = ?), EXISTS "
                                         "(SELECT 1 FROM %2 WHERE COD_NMN = ? AND COD_CTC = 0 AND "
                                         "AUT_CTA = 1), EXISTS (SELECT 1 FROM %1 WHERE COD_NMN = "
                                         "? AND PNN_EMP < 0), (SELECT DSC_PNM FROM %3 WHERE "
                                         "ID_PNM = ?), (SELECT DSC_MES FROM %4 WHERE ID_MES = ?)")
                              .arg(t(Book::A, "NMN_DTA"), t(Book::A, "NMN_CTA"), own("NMN_PNM"),
                                   own("DAT_MES")));
        held.bind(key_).bind(key_).bind(key_).bind(key_).bind(header.period).bind(header.month);
        held.exec();
        held.next();
        const QString detail = QStringLiteral("Nomina %1 de %2")
                                   .arg(held.value(4).toString(), held.value(5).toString());
        const bool unsetInA = held.value(2).toInt() != 0;
        const bool negativeInA = held.value(3).toInt() != 0;
        if (held.value(0).toInt() == 0)
            throw RunRefused(QStringLiteral(
                "Tiene que especificar al Menos un Empleado para Guardar la Nomina"));
        if (held.value(1).toInt() == 0)
            throw RunRefused(
                QStringLiteral("Tiene que especificar el Registro Contable de la Nomina"));
        if (header.type == 0)
            throw RunRefused(QStringLiteral("Tiene que especificar el Tipo de Nomina"));
        if (header.period == 0)
            throw RunRefused(QStringLiteral("Tiene que especificar el Periodo de Nomina"));
        std::vector<Book> bookList{Book::A};
        if (books_.two)
            bookList.push_back(Book::B);
        refuseNegativeNets(bookList, negativeInA);
        // A posted total on an account the parameters leave unset.
        for (Book b : bookList) {
            bool unset = unsetInA;
            if (b == Book::B) {
                Command q(db_, QStringLiteral("SELECT 1 FROM %1 WHERE COD_NMN = ? AND COD_CTC = 0 "
                                              "AND AUT_CTA = 1 LIMIT 1")
                                   .arg(t(b, "NMN_CTA")));
                q.bind(key_).exec();
                unset = q.next();
            }
            if (unset) {
                const PairTotals read =
                    ReadPairTotals(db_, t(b, "NMN_DTA"), t(b, "DAT_NPMT"), key_);
                for (size_t i = 0; i < JournalPairs().size(); ++i) {
                    const bool missing =
                        !read.hasRow || read.accounts[i].first == 0 || read.accounts[i].second == 0;
                    if (read.totals[i] > Money() && missing)
                        throw UnsetAccount(
                            QStringLiteral("las Cuentas de %1 en los Parametros de Nomina%2")
                                .arg(QString::fromLatin1(JournalPairs()[i].label),
                                     b == Book::B ? QStringLiteral(" (Nomina B)") : QString()));
                }
            }
        }
        const int id = postHeader();
        // A stored run's rows give way to the working set's; a new run has none.
        const bool stored = header.id > 0;
        for (Book b : bookList)
            claimPending(b, id, stored);
        for (Book b : bookList) {
            if (stored) {
                db_.exec(RunDelete(books_.of(b), "NMN_DTA"), {id});
                db_.exec(RunDelete(books_.of(b), "NMN_DTA2", "COD_FDC = 0"), {id});
                db_.exec(RunDelete(books_.of(b), "NMN_CTA"), {id});
            }
            for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                db_.exec(
                    QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_NMN = ?").arg(t(b, table)),
                    {id, key_});
        }
        if (stored)
            db_.exec(RunDelete(books_.own, "NMN_DTA3"), {id});
        db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_NMN = ?").arg(own("NMN_DTA3")),
                 {id, key_});
        recordLoans(header, id);
        ForgetWorkingSets(db_, key_, ownTables());

        // A new run's header was posted without entries.
        int entryA = 0, entryB = 0;
        if (stored) {
            Command entries(db_, QStringLiteral("SELECT COD_DRO, COD_DRO2 FROM %1 WHERE ID_NMN = ?")
                                     .arg(own("DAT_NMN")));
            entries.bind(id).exec();
            entries.next();
            entryA = entries.value(0).toInt();
            entryB = entries.value(1).toInt();
        }
        entryA = postEntry(Book::A, header, id, entryA, detail);
        if (books_.two)
            entryB = postEntry(Book::B, header, id, entryB, detail);
        db_.exec(QStringLiteral("UPDATE %1 SET COD_DRO = ?, COD_DRO2 = ? WHERE ID_NMN = ?")
                     .arg(own("DAT_NMN")),
                 {entryA, entryB, id});
        // One book: the mirror gets the entry and the run, forced. With two,
        // each book's entry is in its own database already.
        if (!books_.two && books_.a == books_.own && !books_.b.isEmpty()) {
            const data::DatasetState state =
                header.id > 0 ? data::DatasetState::Edit : data::DatasetState::Insert;
            if (entryA > 0)
                MirrorSave(db_, JournalEntryMirror, entryA, state, true);
            MirrorSave(db_, RunMirror, id, state, true);
        }
        runId_ = id;
        return id;
    });
}

} // namespace tallora::payroll

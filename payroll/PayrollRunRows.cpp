/*
 * Turns payroll lines into SQL and back for the run's working set, generation and save. The SET
 * list and its bound values are built separately and meet only by position, while journal totals
 * are read by position and their accounts by column name. Nothing is kept between calls; each
 * query goes through the connection passed in.
 */
#include "payroll/PayrollRunRows.h"

namespace tallora::payroll::runrows {

using data::Command;
using data::Connection;

QString LineAssignments() {
    QStringList sets;
    for (const char* c : LineColumns)
        sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(c));
    return sets.join(QStringLiteral(", "));
}

// Nothing checks this order against LineColumns: two amounts swapped here would be stored under
// each other's column without an error. A new column needs its entry at the same place in both
// lists.
QVariantList LineValuesList(const LineValues& l) {
    return {bound(l.PNB),  bound(l.NHE), bound(l.BNS), bound(l.INS),  bound(l.ALM1), bound(l.CXP),
            bound(l.TING), bound(l.TSR), bound(l.INF), bound(l.ARS),  bound(l.AFP),  bound(l.SAM),
            bound(l.PRE),  bound(l.ASA), bound(l.PAT), bound(l.ALM2), bound(l.TDDC), bound(l.TEGR),
            bound(l.PNN),  bound(l.PEE), bound(l.PEC), bound(l.PTE),  bound(l.XMS)};
}

std::map<int, int> TwinMap(Connection& db, const QString& from, const QString& to) {
    std::map<int, int> map;
    // Within one database each employee is his own twin, whatever his IDC_DOC holds.
    if (from == to) {
        Command all(db, QStringLiteral("SELECT ID_EMP FROM %1")
                            .arg(Connection::qualified(from, QStringLiteral("DAT_EMP"))));
        all.exec();
        while (all.next())
            map[all.value(0).toInt()] = all.value(0).toInt();
        return map;
    }
    // The employee's own link wins over a link back to him: if 7 has IDC_DOC 12, the result is 12
    // when that row exists, else a row whose IDC_DOC is 7. An IDC_DOC of 0 or less links nobody.
    Command q(db, QStringLiteral("SELECT f.ID_EMP, COALESCE(t1.ID_EMP, t2.ID_EMP) FROM %1 AS f "
                                 "LEFT JOIN %2 AS t1 ON f.IDC_DOC > 0 AND t1.ID_EMP = f.IDC_DOC "
                                 "LEFT JOIN %2 AS t2 ON t2.IDC_DOC = f.ID_EMP")
                      .arg(Connection::qualified(from, QStringLiteral("DAT_EMP")),
                           Connection::qualified(to, QStringLiteral("DAT_EMP"))));
    q.exec();
    // Employees without a twin get no entry, so look them up with find rather than operator[].
    // When several rows link back to one employee, emplace keeps the first one read.
    while (q.next())
        if (!q.value(1).isNull())
            map.emplace(q.value(0).toInt(), q.value(1).toInt());
    return map;
}

int PaymentFormOf(Connection& db, const QString& employees, int employee, QString& name) {
    Command q(db, QStringLiteral("SELECT COD_TPG, CONCAT(NOM_EMP, ' ', APE_EMP) FROM %1 WHERE "
                                 "ID_EMP = ?")
                      .arg(employees));
    q.bind(employee).exec();
    // An unknown employee gives 0, as a null COD_TPG does, and leaves `name` untouched.
    if (!q.next())
        return 0;
    name = q.value(1).toString();
    return q.value(0).toInt();
}

RunRefused PaymentFormRefused(const QString& name) {
    return RunRefused(QStringLiteral("El Empleado %1 no tiene una Forma de Pago valida (Efectivo, "
                                     "Cheque o Transferencia)")
                          .arg(name));
}

PairTotals ReadPairTotals(Connection& db, const QString& lines, const QString& parameters,
                          int key) {
    PairTotals read;
    QStringList sums;
    for (const JournalPair& p : JournalPairs())
        sums << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QString::fromLatin1(p.total));
    Command totals(db, QStringLiteral("SELECT %1 FROM %2 WHERE COD_NMN = ?")
                           .arg(sums.join(QStringLiteral(", ")), lines));
    // An aggregate without GROUP BY returns one row even when the run has no lines, and COALESCE
    // then makes each total 0.
    totals.bind(key).exec();
    totals.next();
    Command accounts(db,
                     QStringLiteral("SELECT * FROM %1 ORDER BY ID_NPMT LIMIT 1").arg(parameters));
    accounts.exec();
    read.hasRow = accounts.next();
    int i = 0;
    for (const JournalPair& p : JournalPairs()) {
        // The totals follow JournalPairs' order, so index i means the same pair in `totals` and,
        // when hasRow is set, in `accounts`. A null account reads as 0.
        read.totals.push_back(money(totals.value(i++)));
        if (read.hasRow)
            read.accounts.emplace_back(accounts.value(QString::fromLatin1(p.debit)).toInt(),
                                       accounts.value(QString::fromLatin1(p.credit)).toInt());
    }
    return read;
}

} // namespace tallora::payroll::runrows

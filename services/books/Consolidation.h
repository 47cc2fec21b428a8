#pragma once
// The consolidation choice of the books' queries (ledger, trial balance,
// statements, and any query over the journal that offers "Datos
// Consolidados"). A database of book 1 (DAT_PMT.CON_PMT 1) shows every entry
// with IDC_DOC >= 0 and offers no choice; the other book offers the check box:
// checked, the entries with IDC_DOC >= 0 ("*+" for the reports' parameter
// PDContabilidad); unchecked, its own entries only, IDC_DOC = 0 ("*").
// Queries without the check box ask the question "Desea ver los Datos
// Consolidados?" instead: Yes is the checked box, No the unchecked one.
//
//   auto* chkConsolidados = new ConsolidationCheck(main.CON_PMT, this);
//   const Consolidation c = chkConsolidados->choice();
//   sql += " WHERE " + c.condition();                   // "(DAT_DRO.IDC_DOC)>=0"
//   report.setParameter("PDContabilidad", c.mark());

#include <QCheckBox>
#include <QString>

class Consolidation {
public:
    enum class Entries { Consolidated, OwnBook };

    // The choice of a database of book `conPmt` with the check box `checked`
    // (ignored for book 1, which shows it hidden).
    static Consolidation forBook(int conPmt, bool checked);
    // The choice asked of the user (no question for book 1).
    static Consolidation asked(int conPmt, QWidget* parent = nullptr);
    Entries entries() const { return entries_; }
    // Our own SQL condition on an IDC_DOC column (no value is bound).
    QString condition(const QString& column = QStringLiteral("DAT_DRO.IDC_DOC")) const;
    // The same condition without its column: ">=0" or "=0".
    QString comparison() const;
    // The report parameter PDContabilidad: "", "*+" or "*".
    QString mark() const { return mark_; }

private:
    Entries entries_ = Entries::Consolidated;
    QString mark_;
};

// "Datos Consolidados": checked when made, shown only when the book is not 1.
class ConsolidationCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit ConsolidationCheck(int conPmt, QWidget* parent = nullptr);
    int book() const { return book_; }
    Consolidation choice() const { return Consolidation::forBook(book_, isChecked()); }

private:
    int book_;
};

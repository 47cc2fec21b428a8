/*
 * Turns a database's book number and the user's answer into the SQL condition and report mark for
 * journal queries; the check box and the question both end in forBook, so they give the same
 * choice.
 */
#include "services/books/Consolidation.h"

#include "ui/Dialogs.h"

Consolidation Consolidation::forBook(int conPmt, bool checked) {
    Consolidation c;
    // Book 1 keeps the member defaults: it filters with >=0 like a consolidated choice, but its
    // mark stays empty instead of "*+".
    if (conPmt == 1)
        return c;
    c.entries_ = checked ? Entries::Consolidated : Entries::OwnBook;
    c.mark_ = checked ? QStringLiteral("*+") : QStringLiteral("*");
    return c;
}

Consolidation Consolidation::asked(int conPmt, QWidget* parent) {
    if (conPmt == 1)
        return forBook(conPmt, true);
    return forBook(
        conPmt, tallora::ui::confirm(QStringLiteral("Desea ver los Datos Consolidados?"), parent));
}

QString Consolidation::comparison() const {
    return entries_ == Entries::OwnBook ? QStringLiteral("=0") : QStringLiteral(">=0");
}

QString Consolidation::condition(const QString& column) const {
    return QStringLiteral("(%1)%2").arg(column, comparison());
}

ConsolidationCheck::ConsolidationCheck(int conPmt, QWidget* parent)
    : QCheckBox(QStringLiteral("Datos Consolidados"), parent), book_(conPmt) {
    setObjectName(QStringLiteral("chkConsolidados"));
    setChecked(true);
    // Hidden for book 1; otherwise shown with its window.
    if (conPmt == 1)
        setHidden(true);
}

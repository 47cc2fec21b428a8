/*
 * Builds the tabs of posting accounts from the list PostingAccounts() returns. One pass creates a
 * page whenever the caption changes and adds a labelled picker bound to the account's column; a
 * second pass gives the pages a common label width. The pickers are also kept by column name,
 * which is how picker() finds them.
 */
#include "accounting/PostingAccountPages.h"

#include "services/accounts/AccountPicker.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

namespace tallora::accounting {

using namespace tallora;

std::span<const PostingAccount> PostingAccounts() {
    return ParameterAccountLabels();
}

PostingAccountPages::PostingAccountPages(data::Dataset& row, data::Dataset& accounts,
                                         QWidget* parent)
    : QTabWidget(parent) {
    setObjectName(QStringLiteral("pgcCuentas"));
    QGridLayout* page = nullptr;
    QString caption;
    for (const PostingAccount& account : PostingAccounts()) {
        // Accounts of one page must be neighbours in the list: captions A, A, B give two tabs, but
        // A, B, A would give three.
        if (!page || caption != QLatin1String(account.page)) {
            caption = QString::fromUtf8(account.page);
            auto* sheet = new QWidget;
            page = new QGridLayout(sheet);
            page->setColumnStretch(1, 1);
            page->addWidget(new QLabel(QStringLiteral("Codigo:")), 0, 1);
            addTab(sheet, caption);
        }
        auto* picker = new AccountPicker(accounts);
        picker->setObjectName(QStringLiteral("picker_") + QLatin1String(account.column));
        picker->bind(row, QString::fromUtf8(account.column));
        // Row 0 holds the "Codigo:" heading, so a page's first account goes to row 1.
        const int line = page->rowCount();
        page->addWidget(new QLabel(QString::fromUtf8(account.label)), line, 0);
        page->addWidget(picker, line, 1);
        pickers_.insert(QString::fromUtf8(account.column), picker);
    }
    // Every page lines its code boxes up with the other pages' and starts its
    // rows at the top, whatever the longest label and the tallest page.
    int labelWidth = 0;
    for (const PostingAccount& account : PostingAccounts())
        labelWidth =
            std::max(labelWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(account.label)));
    for (int i = 0; i < count(); ++i) {
        auto* page = static_cast<QGridLayout*>(widget(i)->layout());
        page->setColumnMinimumWidth(0, labelWidth + 8);
        // The stretch goes to an empty row below the last account.
        page->setRowStretch(page->rowCount(), 1);
    }
}

} // namespace tallora::accounting

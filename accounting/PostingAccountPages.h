#pragma once
// PostingAccountPages: the account pages of the parameter forms (TfrmMan_PMT
// and TfrmMan_PMT2), one tab per page of PostingAccounts(), one AccountPicker
// per account, bound to a parameter row.

#include "data/Dataset.h"
#include "posting/SettingAccounts.h"

#include <QHash>
#include <QTabWidget>
#include <span>

class AccountPicker;

namespace tallora::accounting {

// One posting account of DAT_PMT and DAT_PMT2: the page that shows it, its
// label and its column.
using PostingAccount = ParameterAccountLabel;

// Every posting account, in the order of the pages and of the rows on each.
std::span<const PostingAccount> PostingAccounts();

class PostingAccountPages : public QTabWidget {
    Q_OBJECT
public:
    PostingAccountPages(tallora::data::Dataset& row, tallora::data::Dataset& accounts,
                        QWidget* parent = nullptr);
    // The picker of a column (CCC_CTC, ...); nullptr for another name.
    AccountPicker* picker(const QString& column) const { return pickers_.value(column); }

private:
    QHash<QString, AccountPicker*> pickers_;
};

} // namespace tallora::accounting

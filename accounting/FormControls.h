#pragma once
// Small controls the accounting forms build alike: a query's date picker
// (today, "dd/MM/yyyy", calendar), a read-only money total bound to the
// header, and a header's number, date and year boxes.

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QDate>
#include <QDateEdit>

namespace tallora::accounting {

inline QDateEdit* QueryDatePicker() {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// A field shown and never typed (the document's number, its period).
inline tallora::ui::LineEdit* ShownBox(tallora::data::Dataset& header, const QString& field,
                                       const QString& name, int width) {
    auto* box = new tallora::ui::LineEdit;
    box->setObjectName(name);
    box->bind(header, field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(width);
    return box;
}

inline tallora::ui::LineEdit* MoneyTotalBox(tallora::data::Dataset& header, const QString& field) {
    auto* box = new tallora::ui::LineEdit;
    box->setDisplayFormat(tallora::data::DisplayFormat::Money);
    box->bind(header, field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(130);
    return box;
}

// A date typed as dd/mm/yyyy.
inline tallora::ui::LineEdit* DateBox(tallora::data::Dataset& header, const QString& field,
                                      const QString& name) {
    auto* box = new tallora::ui::LineEdit;
    box->setObjectName(name);
    box->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    box->bind(header, field);
    box->setFixedWidth(90);
    return box;
}

// A year of four digits.
inline tallora::ui::LineEdit* YearBox(tallora::data::Dataset& header, const QString& field,
                                      const QString& name, int width) {
    auto* box = new tallora::ui::LineEdit;
    box->setObjectName(name);
    box->setEditMask(QStringLiteral("!0000;0;_"));
    box->bind(header, field);
    box->setFixedWidth(width);
    return box;
}

} // namespace tallora::accounting

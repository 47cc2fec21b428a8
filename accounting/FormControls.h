#pragma once
// Small controls the accounting forms build alike: a query's date picker
// (today, "dd/MM/yyyy", calendar), a document form's line button ("Añadir",
// "Remover", "Modificar") and a read-only money total bound to the header.

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QDate>
#include <QDateEdit>
#include <QToolButton>

inline QDateEdit* QueryDatePicker() {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

inline QToolButton* LineButton(const QString& caption) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setToolTip(caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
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

#include "inventory/FormControls.h"

#include <QToolButton>

using namespace tallora;

ui::LineEdit* FieldBox(data::Dataset& dataset, const char* field, data::DisplayFormat format) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(field));
    edit->bind(dataset, QString::fromLatin1(field));
    if (format != data::DisplayFormat::Plain) {
        edit->setDisplayFormat(format);
        edit->setAlignment(Qt::AlignRight);
    }
    return edit;
}

QToolButton* NamedButton(const QString& caption, const char* name) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

/*
 * Builds three kinds of line edit for the assets forms, bound to one field of the dataset the
 * caller passes. Each box is created without a parent, so whoever calls must put it in a layout or
 * under a widget that will own it.
 */
#include "assets/FormControls.h"

namespace tallora::assets {

using namespace tallora;

ui::LineEdit* ShownBox(data::Dataset& header, const QString& field, const QString& name,
                       int width) {
    auto* box = new ui::LineEdit;
    box->setObjectName(name);
    box->bind(header, field);
    box->setReadOnly(true);
    // Read-only alone would still let Tab and the mouse stop here.
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(width);
    return box;
}

ui::LineEdit* MoneyTotalBox(data::Dataset& header, const QString& field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->bind(header, field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(130);
    return box;
}

ui::LineEdit* DateBox(data::Dataset& header, const QString& field, const QString& name) {
    auto* box = new ui::LineEdit;
    box->setObjectName(name);
    box->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    box->bind(header, field);
    box->setFixedWidth(90);
    return box;
}

} // namespace tallora::assets

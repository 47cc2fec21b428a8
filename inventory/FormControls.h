#pragma once
// The controls the inventory forms build alike: an edit bound to a field of a
// dataset (named as the field, amounts right-aligned in their format) and a
// small named tool button.

#include "data/Formats.h"
#include "ui/DataControls.h"

class QToolButton;

tallora::ui::LineEdit* FieldBox(tallora::data::Dataset& dataset, const char* field,
                                tallora::data::DisplayFormat format = tallora::data::DisplayFormat::Plain);
QToolButton* NamedButton(const QString& caption, const char* name);
